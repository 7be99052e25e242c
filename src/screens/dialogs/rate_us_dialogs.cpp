/*
 * Asks a yes-or-no question and turns the first tap into one answer. The base class binds both
 * buttons while enabled and sends each click through Answer, which admits a single one; the
 * subclass then decides in Confirmed or Declined what to report and how to hide. Both subclasses
 * share RateInStore for the positive answer.
 */
#include "screens/dialogs/rate_us_dialogs.hpp"

#include "screens/dialogs/notice_dialogs.hpp"
#include "screens/dialogs/update_dialog.hpp"

#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

using LikePopupAction = app::ports::analytics::LikePopupParams::Action;
using RateUsAction = app::ports::analytics::RateUsParams::Action;

void RateQuestionDialog::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                                std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                                std::shared_ptr<app::save::User> user,
                                std::shared_ptr<ILikeRateUsService> likeRateUsService,
                                std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEventsProvider,
                                std::shared_ptr<platform::os::IUrlOpener> urlOpener) {
    UIQuorvelDialog::Inject(std::move(uiService));
    _urlOpener = std::move(urlOpener);
    _analytics = std::move(analytics);
    _user = std::move(user);
    _likeRateUsService = std::move(likeRateUsService);
    _adsEventsProvider = std::move(adsEventsProvider);
}

void RateQuestionDialog::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIQuorvelDialog::Deserialize(fields, ctx);
    confirm = RefComponent<engine::ui::Button>(fields, "confirm", ctx);
    cancel = RefComponent<engine::ui::Button>(fields, "cancel", ctx);
}

void RateQuestionDialog::OnEnable() {
    UIQuorvelDialog::OnEnable();
    _confirmBinding.Bind(confirm.Get(), *this, [this] { OnConfirmClick(); });
    _cancelBinding.Bind(cancel.Get(), *this, [this] { OnCancelClick(); });
}

void RateQuestionDialog::OnDisable() {
    _confirmBinding.Unbind();
    _cancelBinding.Unbind();
    UIQuorvelDialog::OnDisable();
}

// Claims the right to answer. It refuses once an answer was given or the popup is already going
// away, so a late tap cannot report anything. Both buttons are disabled together, since a confirm
// must also rule out a cancel.
bool RateQuestionDialog::Answer() {
    if (_answered || IsHiding() || IsClosing()) return false;
    _answered = true;
    for (auto* button : {confirm.Get(), cancel.Get()})
        if (button) button->SetInteractable(false);
    return true;
}

void RateQuestionDialog::OnConfirmClick() {
    if (Answer()) Confirmed();
}

void RateQuestionDialog::OnCancelClick() {
    if (Answer()) Declined();
}

void RateQuestionDialog::RateInStore() {
    // Copied and then moved into the OpenLinkOrTell coroutine, which owns its parameters. The
    // attempt to open the page, and the notice if that fails, can therefore outlive this popup,
    // which both callers hide.
    auto service = _likeRateUsService;
    auto opener = _urlOpener;
    auto screens = UIService();
    service->ShowNativeRateUs();
    OpenLinkOrTell(std::move(opener), std::move(screens), UpdateDialog::kStorePage).Forget();
}

// ---- LikeTessalineDialog -----------------------------------------------------------------------------

void LikeTessalineDialog::OnShow() {
    // Marked at the showing, not at the answer, so the popup counts as shown even if the player
    // never taps a button.
    _user->SetIsLikeTessalineShowed(true);
    // LevelOrder is one less than the user's index, which has moved on after the win: with
    // LevelIndex() at 8 the report carries 7.
    _analytics->g_like_popup_show({LevelOrder()});
}

void LikeTessalineDialog::Confirmed() {
    _analytics->g_like_popup_action({LevelOrder(), LikePopupAction::Yes, AdsRemoved()});
    Hide(true);
    RateInStore();
}

void LikeTessalineDialog::Declined() {
    _analytics->g_like_popup_action({LevelOrder(), LikePopupAction::AskMeLater, AdsRemoved()});
    // Forget starts the closing and returns at once; nothing here depends on its end.
    OnHideScreenAsync().Forget();
}

// ---- RateUsDialog ------------------------------------------------------------------------------------

void RateUsDialog::OnShow() { _analytics->g_rateus_show({LevelOrder()}); }

void RateUsDialog::Confirmed() {
    RateInStore();
    Hide(true);
}

void RateUsDialog::Declined() {
    _analytics->g_rateus_popup_action({LevelOrder(), RateUsAction::Close, AdsRemoved()});
    OnHideScreenAsync().Forget();
}

}  // namespace tessaline::screens
