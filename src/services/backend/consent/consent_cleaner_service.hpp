#pragma once
// Delete my data on the backend: one signed request {ts, type "delete"} on "api/gdpr/create" with the defaults
// (5 seconds, retries after 3 and 10 seconds) and the single token refresh; the answer's gdprStatus, or Canceled
// for any failure (no login, transport, backend error, an answer without a status). A server copy exists once
// this device has logged in (kept under "backend_account_known" until the data is deleted). Main thread.
#include <memory>

#include "app/ports/analytics/i_in_house_analytics.hpp"
#include "app/ports/backend/i_authorized_http_request_service.hpp"
#include "app/ports/backend/i_consent_cleaner_service.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "engine/di/deps.hpp"
#include "foundation/logging/i_logger.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "services/backend/auth/authorized_request_builder.hpp"

namespace tessaline::services::backend::consent {

inline constexpr const char* ServerCopyKey = "backend_account_known";
inline constexpr const char* GdprRoute = "api/gdpr/create";

class ConsentCleanerService : public app::ports::backend::IConsentCleanerService {
public:
    using Dependencies = engine::di::Deps<app::ports::backend::IAuthorizedHttpRequestService,
                                          auth::AuthorizedRequestBuilder, app::ports::backend::IUserService,
                                          platform::storage::IKeyValueStore, app::ports::analytics::IInHouseAnalytics>;
    ConsentCleanerService(std::shared_ptr<app::ports::backend::IAuthorizedHttpRequestService> requests,
                          std::shared_ptr<auth::AuthorizedRequestBuilder> requestBuilder,
                          std::shared_ptr<app::ports::backend::IUserService> userService,
                          std::shared_ptr<platform::storage::IKeyValueStore> store,
                          std::shared_ptr<app::ports::analytics::IInHouseAnalytics> inHouse);

    bool HasServerCopy() const override;
    engine::tasks::Task<app::ports::backend::GdprStatus> CleanGdprData() override;
    void ClearLocalData() override;

private:
    std::shared_ptr<app::ports::backend::IAuthorizedHttpRequestService> _requests;
    std::shared_ptr<auth::AuthorizedRequestBuilder> _requestBuilder;
    std::shared_ptr<app::ports::backend::IUserService> _userService;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<app::ports::analytics::IInHouseAnalytics> _inHouse;
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

}  // namespace tessaline::services::backend::consent
