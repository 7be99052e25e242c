/*
 * Implements the notification contract with just a channel and a permission request, so start-up
 * can wait for the player's answer.
 */
#pragma once
#include <memory>

#include "app/ports/events/i_notification_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "platform/sdk/notifications/notifications_sdk.hpp"

namespace tessaline::features::events {

// Least form over the notifications stand-in.
class LeastNotificationService : public app::ports::events::INotificationService {
public:
    using Dependencies = engine::di::Deps<platform::sdk::notifications::NotificationsSdk>;
    explicit LeastNotificationService(std::shared_ptr<platform::sdk::notifications::NotificationsSdk> sdk)
        : _sdk(std::move(sdk)) {}
    engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken) override {
        _sdk->RegisterChannel("reminders");
        engine::tasks::TaskCompletionSource<bool> answered;
        // The lambda is mutable because its captured copy of the source is changed when the answer
        // arrives. Either answer sets a result, so a refusal also lets Initialize finish.
        _sdk->RequestPermission([answered](bool granted) mutable { answered.TrySetResult(granted); });
        // The wait ends through the callback alone, as the token parameter is unnamed.
        co_await answered.GetTask();
    }

private:
    std::shared_ptr<platform::sdk::notifications::NotificationsSdk> _sdk;
};

}  // namespace tessaline::features::events
