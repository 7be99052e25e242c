#pragma once
// Delivers each pause or focus notice to the registered listeners level by level (High, Normal, Low), in
// registration order within a level, awaiting each listener before calling the next.
//
// - Each notice starts its own delivery task at once and is not queued; deliveries may interleave where
//   listeners wait.
// - A delivery walks the registrations present when its notice arrived: a listener registered meanwhile is
//   not called by it, one removed meanwhile is skipped (so a removed and destroyed listener is never called).
// - A listener that throws is reported to the unobserved-error handler and the delivery goes on with the next.
// - Every listener call gets the invoker's token; Dispose cancels it (ending deliveries in progress before
//   their next listener) and stops listening to the notices.
// Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tasks/cancellation.hpp"
#include "foundation/app_events/i_application_events_listener_collector.hpp"
#include "foundation/app_events/i_object_events_listener.hpp"

namespace tessaline::foundation::app_events {

class ApplicationEventsInvoker : public IApplicationEventsListenerCollector, public engine::di::IDisposable {
public:
    using Dependencies = engine::di::Deps<IObjectEventsListener>;
    explicit ApplicationEventsInvoker(std::shared_ptr<IObjectEventsListener> objectEventsListener);
    ~ApplicationEventsInvoker() override;

    void AddListener(IApplicationEventsListener* listener, ListenerPriorityLevel priorityLevel) override;
    void RemoveListener(IApplicationEventsListener* listener) override;
    void Dispose() override;

    struct Registration {
        std::uint64_t id;
        IApplicationEventsListener* listener;
    };
    struct Lists {
        std::array<std::vector<Registration>, 3> levels;  // High, Normal, Low
        std::uint64_t nextId = 1;
        bool Contains(std::uint64_t id) const;
    };

private:
    void Deliver(bool isPause, bool value);

    std::shared_ptr<IObjectEventsListener> _objectEventsListener;
    engine::tasks::CancellationTokenSource _cancellationTokenSource;
    std::shared_ptr<Lists> _lists = std::make_shared<Lists>();
    engine::signals::Subscription _pauseSubscription;
    engine::signals::Subscription _focusSubscription;
    bool _disposed = false;
};

}  // namespace tessaline::foundation::app_events
