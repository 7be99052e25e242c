#pragma once
// The device's advertising id and whether the player allows ad personalisation. Bound under its class,
// single; served by the ads module. Main thread only.
#include <string>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::ads {

class AdsIdentifierService {
public:
    virtual ~AdsIdentifierService() = default;
    // Whether ad personalisation is allowed, as last read; a read also asks for a fresh value.
    virtual bool IsEnabled() { return false; }
    virtual std::string AdsId() const { return _adsId; }
    virtual void SetAdsId(std::string id) { _adsId = std::move(id); }
    // Reads the values; completes once they are read.
    virtual engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken) { co_return; }

private:
    std::string _adsId;
};

}  // namespace tessaline::app::ports::ads
