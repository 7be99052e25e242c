#pragma once
// Where the mediation SDK draws in the desktop game: a full-screen ad on its own canvas above every screen
// (opaque, taking every tap; closable once its time is over; a rewarded ad also offers an early close without the
// reward), the banner strip at the bottom (the screens' layout leaves room for it while it shows), and the SDK's
// debugger panel. Without a UI root nothing is drawn and
// the SDK plays its ads unseen. Main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/di/deps.hpp"
#include "engine/di/initializable.hpp"
#include "engine/di/tickable.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "platform/sdk/mediation/mediation_sdk.hpp"

namespace tessaline::services::ads::mediation {

class AdScreenHost : public platform::sdk::mediation::IAdScreenHost,
                     public engine::di::IInitializable,
                     public engine::di::ITickable,
                     public std::enable_shared_from_this<AdScreenHost> {
public:
    static constexpr const char* kAdScreenName = "AdScreen";
    static constexpr const char* kBannerName = "AdBanner";
    static constexpr const char* kDebuggerName = "MediationDebugger";
    static constexpr int kAdSortingOrder = 500;
    static constexpr int kBannerSortingOrder = 400;
    static constexpr float kBannerHeight = 150.0f;

    // The screen service exists only with a UI root.
    using Dependencies =
        engine::di::Deps<engine::di::Optional<foundation::ui_core::IUiService>, platform::sdk::mediation::MediationSdk>;
    AdScreenHost(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                 std::shared_ptr<platform::sdk::mediation::MediationSdk> sdk)
        : _uiService(std::move(uiService)), _sdk(std::move(sdk)) {}
    ~AdScreenHost() override;
    // Hands itself to the SDK.
    void Initialize() override { _sdk->SetScreenHost(weak_from_this()); }
    // While the banner shows, what lies on a root canvas (the UI root's screens, the play field) keeps off its
    // strip, also what is made later.
    void Tick() override;

    bool PresentFullScreen(const Request& request, std::function<void()> watched,
                           std::function<void(bool earlyClose)> closed) override;
    void ShowBanner(const std::string& unitId, platform::sdk::mediation::BannerPosition position) override;
    void HideBanner() override;
    void ShowDebugger(const std::vector<std::string>& lines) override;

    engine::scene::SceneObject* AdScreen() const { return _screen.Get(); }
    engine::scene::SceneObject* BannerStrip() const { return _banner.Get(); }
    // Closes the shown ad as its close button does (the early close when its time is not over yet).
    void CloseAdScreen();

private:
    engine::scene::SceneObject* Root() const;
    engine::tasks::Task<void> Countdown(engine::scene::ObjectPtr<engine::scene::SceneObject> screen, int closeAfterMs,
                                        bool rewarded);
    void Close(bool earlyClose);
    void KeepBannerRoom();
    void ReleaseBannerRoom();

    std::shared_ptr<foundation::ui_core::IUiService> _uiService;
    std::shared_ptr<platform::sdk::mediation::MediationSdk> _sdk;
    engine::scene::ObjectPtr<engine::scene::SceneObject> _screen;
    engine::scene::ObjectPtr<engine::scene::SceneObject> _banner;
    engine::scene::ObjectPtr<engine::scene::SceneObject> _debugger;
    std::function<void()> _watched;
    std::function<void(bool)> _closed;
    bool _timeOver = false;
    bool _bannerAtTop = false;
    // What made room for the banner strip: shrunk (stretched over its canvas) or moved (anchored to the edge).
    struct Raised {
        engine::scene::ObjectPtr<engine::scene::SceneObject> object;
        bool stretched = false;
    };
    std::vector<Raised> _raised;
};

}  // namespace tessaline::services::ads::mediation
