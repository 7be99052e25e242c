#pragma once
// The backend's deletion of the player's personal data (delete my data), served by the backend module.
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::backend {

enum class GdprStatus { Pending = 0, InProgress = 1, Completed = 2, Canceled = 3 };

class IConsentCleanerService {
public:
    virtual ~IConsentCleanerService() = default;
    // A server holds a copy of the player's data (this device has logged in to the backend).
    virtual bool HasServerCopy() const = 0;
    // Asks the backend to delete it (bounded by its time-out and retries): the backend's status, Canceled when
    // the request failed in any way.
    virtual engine::tasks::Task<GdprStatus> CleanGdprData() = 0;
    // Deletes what the backend client keeps of the player on this device (the analytics events not sent yet).
    virtual void ClearLocalData() = 0;
};

}  // namespace tessaline::app::ports::backend
