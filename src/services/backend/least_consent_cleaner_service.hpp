#pragma once
#include "app/ports/backend/i_consent_cleaner_service.hpp"

namespace tessaline::services::backend {

// Least form until the backend client exists: no server holds a copy, so there is nothing to delete there.
class LeastConsentCleanerService : public app::ports::backend::IConsentCleanerService {
public:
    bool HasServerCopy() const override { return false; }
    engine::tasks::Task<bool> CleanGdprData() override { co_return true; }
};

}  // namespace tessaline::services::backend
