#pragma once
// Device (and social) login with the plain sender: a signed body of the thirteen keys, an empty "X-API-KEY". A
// success with an access token fills the login state; any failure (an answer without a usable token included)
// answers false and leaves it as it was. "install_date" is the Unix seconds of the first attempt, stored once; a
// stored value that is not a number is replaced by now. Main thread.
#include <memory>
#include <set>

#include "app/device/system_language.hpp"
#include "app/ports/backend/i_http_request_service.hpp"
#include "app/ports/backend/i_login_service.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "engine/di/deps.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/i_clock.hpp"
#include "services/backend/auth/authorized_request_builder.hpp"
#include "services/backend/auth/installation_token_provider.hpp"
#include "services/backend/backend_settings.hpp"

namespace tessaline::services::backend::auth {

struct SocialLoginInfo : app::ports::backend::LoginInfo {
    std::string SocialToken;
};

class LoginService : public app::ports::backend::ILoginService {
public:
    static constexpr const char* InstallDateKey = "install_date";
    using Dependencies = engine::di::Deps<app::ports::backend::IHttpRequestService, AuthorizedRequestBuilder,
                                          app::ports::backend::IUserUpdateService, InstallationTokenProvider,
                                          platform::storage::IKeyValueStore, platform::time::IClock,
                                          app::device::SystemLanguage, LoginSettings>;
    LoginService(std::shared_ptr<app::ports::backend::IHttpRequestService> httpRequestService,
                 std::shared_ptr<AuthorizedRequestBuilder> requestBuilder,
                 std::shared_ptr<app::ports::backend::IUserUpdateService> userUpdateService,
                 std::shared_ptr<InstallationTokenProvider> installationTokenProvider,
                 std::shared_ptr<platform::storage::IKeyValueStore> store,
                 std::shared_ptr<platform::time::IClock> clock, std::shared_ptr<app::device::SystemLanguage> language,
                 std::shared_ptr<LoginSettings> settings);

    engine::tasks::Task<bool> Login(app::ports::backend::LoginInfo loginInfo, engine::tasks::CancellationToken token,
                                    app::ports::backend::LoginConfiguration configuration) override;
    engine::tasks::Task<bool> Login(SocialLoginInfo loginInfo, engine::tasks::CancellationToken token,
                                    app::ports::backend::LoginConfiguration configuration);
    void Flush();

    // The login body's fields after "ts", in their order.
    nlohmann::ordered_json BuildContent(const app::ports::backend::LoginInfo& info, const std::string& socialToken);

    struct State;

private:
    std::int64_t InstallDate();
    engine::tasks::Task<bool> Send(app::ports::backend::LoginInfo info, std::string socialToken,
                                   engine::tasks::CancellationToken token,
                                   app::ports::backend::LoginConfiguration configuration);

    std::shared_ptr<State> _state;
    std::shared_ptr<InstallationTokenProvider> _installationTokenProvider;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<platform::time::IClock> _clock;
    std::shared_ptr<app::device::SystemLanguage> _language;
};

}  // namespace tessaline::services::backend::auth
