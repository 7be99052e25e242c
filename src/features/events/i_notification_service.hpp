/*
 * Defines the notification start-up contract and a small implementation that registers a channel,
 * asks for permission and turns the callback's answer into a task the caller can await.
 */
#pragma once
#include <memory>

#include "engine/di/deps.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "platform/sdk/notifications/notifications_sdk.hpp"

namespace tessaline::features::events {

class INotificationService {
public:
    virtual ~INotificationService() = default;
    // Registers the reminder channel; completes when the permission request is no longer pending.
    virtual engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken token) = 0;
};

// Least form over the notifications stand-in.
class LeastNotificationService : public INotificationService {
public:
    using Dependencies = engine::di::Deps<platform::sdk::notifications::NotificationsSdk>;
    explicit LeastNotificationService(std::shared_ptr<platform::sdk::notifications::NotificationsSdk> sdk)
        : _sdk(std::move(sdk)) {}
    engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken) override {
        _sdk->RegisterChannel("reminders");
        // The callback holds a copy of this source, and completing that copy has to complete the
        // task awaited below.
        engine::tasks::TaskCompletionSource<bool> answered;
        _sdk->RequestPermission([answered](bool granted) mutable { answered.TrySetResult(granted); });
        // The answer's value is dropped: a grant and a refusal both end the wait. The token is not
        // used here.
        co_await answered.GetTask();
    }

private:
    std::shared_ptr<platform::sdk::notifications::NotificationsSdk> _sdk;
};

}  // namespace tessaline::features::events
