#pragma once
// The two questions after a win, opened by the popup order service.
//   LikeTessalineDialog  on show: marks the like popup as shown and reports it. `confirm` ("Yes"): reports,
//                        hides the popup and starts the store's review flow; `cancel`: reports "AskMeLater"
//                        and closes.
//   RateUsDialog         on show: reports it. `confirm`: the review flow, then hides the popup; `cancel`:
//                        reports "Close" and closes.
// Each answers once per showing, however often its buttons are tapped. level_order is the level just won.
#include <memory>

#include "app/content/screen_keys.hpp"
#include "app/save/user.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "engine/di/deps.hpp"
#include "engine/ui/button.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"
#include "platform/os/url_opener.hpp"
#include "screens/i_like_rate_us_service.hpp"

namespace tessaline::screens {

class RateQuestionDialog : public UIQuorvelDialog {
public:
    using Dependencies =
        engine::di::Deps<foundation::ui_core::IUiService, engine::di::Optional<app::ports::analytics::IAnalytics>,
                         app::save::User, ILikeRateUsService, engine::di::Optional<app::ports::ads::IAdsEventsProvider>,
                         platform::os::IUrlOpener>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                std::shared_ptr<app::ports::analytics::IAnalytics> analytics, std::shared_ptr<app::save::User> user,
                std::shared_ptr<ILikeRateUsService> likeRateUsService,
                std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
                std::shared_ptr<platform::os::IUrlOpener> urlOpener);

    // Authored: {"confirm": path, "cancel": path}.
    engine::scene::ObjectPtr<engine::ui::Button> confirm, cancel;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void OnConfirmClick();
    void OnCancelClick();

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void Confirmed() = 0;
    virtual void Declined() = 0;
    int LevelOrder() const { return _user->LevelIndex() - 1; }
    bool AdsRemoved() const { return _adsEventsProvider && _adsEventsProvider->IsAdsRemoved(); }
    // The store's review flow, and the store page in the browser: this desktop has no in-app review to show.
    void RateInStore();

    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<platform::os::IUrlOpener> _urlOpener;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<ILikeRateUsService> _likeRateUsService;
    std::shared_ptr<app::ports::ads::IAdsEventsProvider> _adsEventsProvider;

private:
    bool Answer();

    ButtonBinding _confirmBinding, _cancelBinding;
    bool _answered = false;
};

class LikeTessalineDialog final : public RateQuestionDialog {
public:
    using Key = app::content::screen_keys::LikeTessalineDialog;

protected:
    void OnShow() override;
    void Confirmed() override;
    void Declined() override;
};

class RateUsDialog final : public RateQuestionDialog {
public:
    using Key = app::content::screen_keys::RateUsDialog;

protected:
    void OnShow() override;
    void Confirmed() override;
    void Declined() override;
};

}  // namespace tessaline::screens
