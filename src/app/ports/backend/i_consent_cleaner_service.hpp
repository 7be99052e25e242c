#pragma once
// The backend's deletion of the player's personal data (delete my data). Unbound while no backend serves
// it: the game then holds the only copy of the data.
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::backend {

class IConsentCleanerService {
public:
    virtual ~IConsentCleanerService() = default;
    // A server holds a copy of the player's data (a backend is configured and the player has an account).
    virtual bool HasServerCopy() const = 0;
    // Asks the backend to delete it; true once the backend confirmed (bounded by its time-out and retries).
    virtual engine::tasks::Task<bool> CleanGdprData() = 0;
};

}  // namespace tessaline::app::ports::backend
