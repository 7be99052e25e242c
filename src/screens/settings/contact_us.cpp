/*
 * Lets the player pick a support topic and opens a prepared mail about it. ContactUs::Start shows
 * or hides the entry by the settings and hands the topic keys to SnapScrollRect, which builds one
 * ContactUsVariant for each. While the list is dragged, Update selects the topic nearest the
 * centre; after the release it eases the list onto that topic. OnSendEmailClick joins the selected
 * topic, the level and the device details into a mailto link, then closes the panel after the
 * animation delay.
 */
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/save/user.hpp"
#include "screens/settings/contact_us.hpp"

#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/content/level_records.hpp"
#include "engine/core/application.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/ui/canvas.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "screens/controls/localize_string_event.hpp"
#include "screens/controls/localized_text.hpp"
#include "screens/controls/template_refs.hpp"
#include "screens/controls/ui_build.hpp"
#include "platform/net/percent_encoding.hpp"

namespace tessaline::screens {

namespace {

auto Log() { return foundation::logging::LogManager::GetLogger<ContactUs>(); }

// Gives the system name and release, in the form "Linux 6.1.0", or just "Linux" when uname fails.
std::string OsDescription() {
    utsname info{};
    if (::uname(&info) != 0) return "Linux";
    return std::string(info.sysname) + " " + info.release;
}

}  // namespace

// ---- ContactUsVariant --------------------------------------------------------------------------------

void ContactUsVariant::Init(const std::string& key) {
    auto* label = text.Get();
    if (!label) return;
    auto* binding = label->GetSceneObject().GetComponent<LocalizeStringEvent>();
    // An event already on the label is reused, so a label never ends up with two of them writing
    // its text.
    if (!binding) binding = &label->GetSceneObject().AddComponent<LocalizeStringEvent>();
    binding->SetEntry(key, kTable);
}

void ContactUsVariant::SetColorText(engine::scene::Color color) {
    if (auto* label = text.Get()) label->color = color;
}

// Gives the text as displayed, in the current language, and an empty string without a label; this
// is what ends up in the mail subject.
std::string ContactUsVariant::Text() const { return text ? text->GetText() : std::string(); }

// ---- SnapScrollRect ----------------------------------------------------------------------------------

void SnapScrollRect::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    center = RefObject(fields, "center", ctx);
    content = RefObject(fields, "content", ctx);
}

void SnapScrollRect::AddElement(const std::string& key) {
    if (!content) return;
    // Taken before the topic is added, so the first one gets index 0 and sits highest.
    const int index = static_cast<int>(_elements.size());
    // Topic i sits on the centre line when the content is at i x spacing + ElementsPositionOffset.
    auto& object = ui_build::Placed(*content.Get(), "topic_" + std::to_string(index), {0.5f, 0.5f},
                                    {0, -ElementsPositionOffset - index * kElementHeight}, {760, kElementHeight});
    auto& label = ui_build::AddText(object, key, 50, {0.5f, 0.5f, 0.5f, 1}, true);
    auto& variant = object.AddComponent<ContactUsVariant>();
    variant.text = &label;
    variant.Init(key);
    _elements.emplace_back(&variant);
    // Kept at the same length as _elements, because Update writes both by the same index.
    _distance.assign(_elements.size(), 0.0f);
    // The first topic becomes the selection, and the content is put in its place directly, without
    // easing.
    if (_elements.size() == 1) {
        _elementSnapNum = 0;
        _elementSnapPosition = ElementsPositionOffset;
        auto& rect = content->GetTransform();
        rect.SetAnchoredPosition({rect.GetAnchoredPosition().x, static_cast<float>(ElementsPositionOffset)});
    }
    SelectElement();
}

// Paints the snapped topic black and the others grey, and remembers it for Selected(). An index
// outside the list changes nothing, and topics already destroyed are skipped.
void SnapScrollRect::SelectElement() {
    if (_elementSnapNum < 0 || _elementSnapNum >= static_cast<int>(_elements.size())) return;
    for (int i = 0; i < static_cast<int>(_elements.size()); ++i) {
        auto* variant = _elements[i].Get();
        if (!variant) continue;
        if (i == _elementSnapNum) {
            selectedContactUsVariant = variant;
            variant->SetColorText({0, 0, 0, 1});
        } else {
            variant->SetColorText({0.5f, 0.5f, 0.5f, 1});
        }
    }
}

void SnapScrollRect::OnBeginDrag(engine::input::PointerEventData&) { _dragging = true; }

void SnapScrollRect::OnDrag(engine::input::PointerEventData& e) {
    _dragging = true;
    if (!content) return;
    // Screen delta -> canvas delta through the canvas mapping.
    engine::scene::Matrix2D toScreen;
    if (auto* canvas = GetSceneObject().GetComponentInParent<engine::ui::Canvas>()) toScreen = canvas->WorldToScreen();
    // The movement is converted as a vector, so the canvas offset plays no part: at a canvas scale
    // of 2, a drag of 10 pixels moves the content by 5 units. Only the vertical part is used.
    const auto d = toScreen.Inverse().ApplyVector(e.delta);
    auto& rect = content->GetTransform();
    auto position = rect.GetAnchoredPosition();
    position.y += d.y;
    rect.SetAnchoredPosition(position);
}

void SnapScrollRect::OnEndDrag(engine::input::PointerEventData&) {
    _dragging = false;
    // The target for the easing in Update. With a spacing of 100 and topic 2 nearest, it is 200 +
    // ElementsPositionOffset. The spacing and the topic number both come from the Update calls
    // made during the drag.
    _elementSnapPosition = _elementsDistance * _elementSnapNum + ElementsPositionOffset;
    SelectElement();
}

void SnapScrollRect::Update() {
    if (_elements.empty() || !content) return;
    if (_dragging) {
        // With fewer than two topics there is no spacing: the first stays selected.
        if (_elements.size() < 2 || !_elements[0] || !_elements[1]) return;
        // The spacing is measured between the first two topics and holds for the rest because
        // AddElement places them evenly. The cast drops any fraction.
        _elementsDistance =
            static_cast<int>(std::fabs(_elements[1]->GetSceneObject().GetTransform().GetAnchoredPosition().y -
                                       _elements[0]->GetSceneObject().GetTransform().GetAnchoredPosition().y));
        // GetPosition is used here because the topics' anchored positions stay fixed inside the
        // content and would not show how far it has been dragged.
        const float centerY = center ? center->GetTransform().GetPosition().y : 0.0f;
        float nearest = std::numeric_limits<float>::max();
        for (size_t i = 0; i < _elements.size(); ++i) {
            // A destroyed topic gets the largest distance, so it cannot win against a living one.
            _distance[i] = _elements[i]
                               ? std::fabs(centerY - _elements[i]->GetSceneObject().GetTransform().GetPosition().y)
                               : std::numeric_limits<float>::max();
            nearest = std::min(nearest, _distance[i]);
        }
        // Exact comparison works because nearest is a copy of one of these very values. On a tie
        // the last match stays selected: distances of 40 and 40 give topic 1.
        for (size_t i = 0; i < _elements.size(); ++i)
            if (_distance[i] == nearest) {
                _elementSnapNum = static_cast<int>(i);
                SelectElement();
            }
        return;
    }
    auto* loop = engine::loop::FrameLoop::Current();
    // Without a running loop the step is zero and the list stays where it is.
    const float dt = loop ? loop->GetTime().deltaTime() : 0.0f;
    auto& rect = content->GetTransform();
    auto position = rect.GetAnchoredPosition();
    // Covers a share of the remaining way each frame: at 60 frames a second a third of it, so 90
    // units to go become 60, then 40. The clamp makes frames of 50 ms or longer land exactly on
    // the target instead of passing it.
    position.y += (static_cast<float>(_elementSnapPosition) - position.y) * std::clamp(dt * 20.0f, 0.0f, 1.0f);
    rect.SetAnchoredPosition(position);
}

// ---- ContactUs ---------------------------------------------------------------------------------------

void ContactUs::Inject(std::shared_ptr<app::save::User> user,
                       std::shared_ptr<app::ports::backend::IUserService> userService,
                       std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                       std::shared_ptr<app::config::ContactUsConfigProvider> contactUsConfigProvider,
                       std::shared_ptr<app::device::ILocalizationService> localizationService,
                       std::shared_ptr<app::ports::profile::IPlayerProfileService> playerProfileService,
                       std::shared_ptr<platform::os::IUrlOpener> urlOpener,
                       std::shared_ptr<app::device::SystemLanguage> systemLanguage,
                       std::shared_ptr<app::ports::daily_bonus::IDailyChallengeManager> dailyChallengeManager) {
    _user = std::move(user);
    _userService = std::move(userService);
    _analytics = std::move(analytics);
    _config = std::move(contactUsConfigProvider);
    _localizationService = std::move(localizationService);
    _playerProfileService = std::move(playerProfileService);
    _urlOpener = std::move(urlOpener);
    _systemLanguage = std::move(systemLanguage);
    _dailyChallengeManager = std::move(dailyChallengeManager);
}

void ContactUs::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    contactUsButton = RefComponent<engine::ui::Button>(fields, "contactUsButton", ctx);
    sendEmail = RefComponent<engine::ui::Button>(fields, "sendEmail", ctx);
    closeButton = RefComponent<engine::ui::Button>(fields, "closeButton", ctx);
    background = RefObject(fields, "background", ctx);
    snapScrollRect = RefComponent<SnapScrollRect>(fields, "snapScrollRect", ctx);
}

void ContactUs::Start() {
    if (!_config) return;
    const auto& config = _config->GetConfigInstance();
    GetSceneObject().SetActive(config.Enable());
    if (_topicsAdded || !snapScrollRect) return;
    // Set before the loop, so the topics are added only once even if Start is called again.
    _topicsAdded = true;
    for (const auto& key : config.ContactUsParameters()) snapScrollRect->AddElement(key);
}

void ContactUs::OnEnable() {
    _openBinding.Bind(contactUsButton.Get(), *this, [this] { OnContactUsClick(); });
    _sendBinding.Bind(sendEmail.Get(), *this, [this] { OnSendEmailClick(); });
    _closeBinding.Bind(closeButton.Get(), *this, [this] { OnCloseButtonClick(); });
}

void ContactUs::OnDisable() {
    _openBinding.Unbind();
    _sendBinding.Unbind();
    _closeBinding.Unbind();
}

void ContactUs::OnContactUsClick() {
    _analytics->t_support_contact({std::to_string(_user->LevelIndex())});
    if (auto* b = background.Get()) b->SetActive(true);
}

void ContactUs::OnCloseButtonClick() { CloseAsync().Forget(); }

// The panel stays up for DelayForAnimation before it is hidden. The close button and a sent mail
// both end here.
engine::tasks::Task<void> ContactUs::CloseAsync() {
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(DelayForAnimation, DestroyToken()));
    if (auto* b = background.Get()) b->SetActive(false);
}

// Prefers the id of the level in progress, and falls back to the level index as text, such as
// "12", when that id is missing or empty. With no progress it gives the previous level's id, or an
// empty string if there is none.
std::string ContactUs::LevelId() {
    if (_user->HasLevelProgress()) {
        const auto progress = _user->LevelProgress();
        // The conditional makes a new optional, and binding it to the reference keeps it alive
        // until the return.
        const auto& id = progress ? progress->LevelId() : std::optional<std::string>();
        return id && !id->empty() ? *id : std::to_string(_user->LevelIndex());
    }
    const auto& previous = _user->PreviousLevelInfo();
    return previous ? previous->id : std::string();
}

std::string ContactUs::Body(const std::string& sessionId, const std::string& levelId) const {
    const auto account = _userService->DefaultAccount();
    const std::string bonusLevel = _user->BonusLevelData().LastLevelId();
    std::string dailyId, dailyIndex;
    // Both daily values are filled together or not at all; without a saved challenge the line
    // keeps just its plus sign. The index is written counting from one, so a stored 4 appears as
    // 5.
    if (_user->DailyChallengeData().GetLastSave() && !_dailyChallengeManager->ActualLevelId().empty()) {
        dailyId = _dailyChallengeManager->ActualLevelId();
        dailyIndex = std::to_string(_dailyChallengeManager->ActualLevelIndex() + 1);
    }
    std::string body;
    body += "\n\n -\n Session_id:" + sessionId;
    body += "\n\n\n -\n Level_id:" + levelId + "\n";
    // A missing account is written as user id 0.
    body += "\n\n -\n User_id:" + std::to_string(account ? account->UserId : 0) + "\n";
    body += "Default Level:" + levelId + "\nBonus Level:" + bonusLevel + "\n";
    body += "Daily Level (Level id + Level index):" + dailyId + " + " + dailyIndex + "\n";
    body += "Device Language: " + _systemLanguage->EnglishName() + "\n ";
    body += "App Locale: " + _localizationService->GetCurrentLanguage() + "\n ";
    body += "Version: " + engine::ApplicationVersion() + " (" + std::to_string(_playerProfileService->BuildNumber()) +
            ")\n";
    body += "OS: " + OsDescription() + "\n Device: Desktop";
    return body;
}

void ContactUs::OnSendEmailClick() {
    // One new id for each tap goes into both the analytics event and the mail body, so the two can
    // be matched.
    const std::string sessionId = levels::NewRandomUuidText();
    const std::string levelId = LevelId();
    if (_analytics) _analytics->t_support_send({std::to_string(_user->LevelIndex()), sessionId});
    auto* topic = snapScrollRect ? snapScrollRect->Selected() : nullptr;
    // The event has already been sent by now; without a selected topic no mail is opened and the
    // panel stays up.
    if (!topic) return;
    const std::string mail = _config->GetConfigInstance().Mail();
    // The address goes into the link unescaped, unlike the subject and body, so it has to pass
    // this check first.
    if (!IsPlainMailAddress(mail)) {
        LogError(Log(), "The support address of the remote settings is not one plain address; no mail is opened");
        return;
    }
    // Prefix and topic are encoded together, because a bare "&" in the topic would end the subject
    // field early.
    const std::string subject = MyEscapeURL(kSubjectPrefix + topic->Text());
    const std::string body = MyEscapeURL(Body(sessionId, levelId));
    _urlOpener->OpenURL("mailto:" + mail + "?subject=" + subject + "&body=" + body);
    OnCloseButtonClick();
}

std::string ContactUs::MyEscapeURL(std::string_view text) { return platform::net::PercentEncode(text); }

// Requires exactly one "@", neither first nor last, and otherwise only letters, digits and . _ -
// +. This keeps out "?", "&" and "%", which have a meaning in a link, and the comma that would add
// a second recipient. It does not check that the domain exists.
bool ContactUs::IsPlainMailAddress(std::string_view mail) {
    const auto at = mail.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 >= mail.size() || mail.find('@', at + 1) != mail.npos)
        return false;
    // The parameter is unsigned because std::isalnum is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    return std::all_of(mail.begin(), mail.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '@' || c == '.' || c == '_' || c == '-' || c == '+';
    });
}

}  // namespace tessaline::screens
