/*
 * Counts launches and ties the focus tracker's registration to its own lifetime. The launch number
 * is raised once per Initialize, while the tracker numbers focus sessions separately in the same
 * store.
 */
#include "foundation/utils/session_tracker/session_service.hpp"

namespace tessaline::foundation::utils::session_tracker {

// The store is copied into its member before the parameter is moved into the tracker; this relies
// on _store being declared ahead of _focusSessionTracker.
SessionService::SessionService(std::shared_ptr<app_events::IApplicationEventsListenerCollector> eventsListenerCollector,
                               std::shared_ptr<platform::storage::IKeyValueStore> store,
                               std::shared_ptr<platform::time::IClock> clock)
    : _eventsListenerCollector(std::move(eventsListenerCollector)),
      _store(store),
      _focusSessionTracker(std::make_unique<FocusSessionTracker>(std::move(store), std::move(clock))) {}

SessionService::~SessionService() {
    if (_registered) _eventsListenerCollector->RemoveListener(_focusSessionTracker.get());
}

void SessionService::Initialize() {
    _eventsListenerCollector->AddListener(_focusSessionTracker.get(), app_events::ListenerPriorityLevel::High);
    _registered = true;
    // With 4 stored, this launch becomes 5; a second call in the same run would count another.
    _sessionNumber = _store->GetInt(SessionsNumberKey, 0) + 1;
    _store->SetInt(SessionsNumberKey, _sessionNumber);
    _focusSessionTracker->Initialize();
}

}  // namespace tessaline::foundation::utils::session_tracker
