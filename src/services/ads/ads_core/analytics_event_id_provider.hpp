#pragma once
// The two persisted counters that number ad displays ("AdsUniqueEventId") and failure reports
// ("AdsFailedEventId"); both start at 0 on a new install. Main thread.
#include <cstdint>
#include <memory>

#include "engine/di/deps.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::services::ads {

class AnalyticsEventIdProvider {
public:
    static constexpr const char* EventIdKey = "AdsUniqueEventId";
    static constexpr const char* FailedEventIdKey = "AdsFailedEventId";

    using Dependencies = engine::di::Deps<platform::storage::IKeyValueStore>;
    explicit AnalyticsEventIdProvider(std::shared_ptr<platform::storage::IKeyValueStore> store)
        : _store(std::move(store)) {}

    std::int32_t EventId() const { return _eventId; }
    std::int32_t FailedEventId() const { return _failedEventId; }
    void Init() {
        _eventId = _store->GetInt(EventIdKey, 0);
        _failedEventId = _store->GetInt(FailedEventIdKey, 0);
    }
    void IncreaseId() { _store->SetInt(EventIdKey, ++_eventId); }
    void IncreaseFailedId() { _store->SetInt(FailedEventIdKey, ++_failedEventId); }

private:
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::int32_t _eventId = 0;
    std::int32_t _failedEventId = 0;
};

}  // namespace tessaline::services::ads
