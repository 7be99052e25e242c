/*
 * Builds and removes the ad screens under the UI root: the full-screen ad, the banner strip and
 * the debugger panel. PresentFullScreen stores the two callbacks and starts Countdown, which
 * unlocks the close button and calls watched at the end; the buttons and CloseAdScreen lead to
 * Close, which calls closed. ShowBanner shifts other objects on the canvases to make room, Tick
 * repeats this for objects added later, and HideBanner undoes it from the list in _raised.
 */
#include "services/ads/mediation/ad_screen_host.hpp"

#include <fmt/format.h>

#include "engine/core/exceptions.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::services::ads::mediation {

using namespace screens::ui_build;
using engine::scene::ObjectPtr;
using engine::scene::SceneObject;
using platform::sdk::mediation::AdFormatKind;

namespace {
// The advertised app of a network's creative.
struct Creative {
    const char* letter;
    const char* name;
    const char* pitch;
    const char* colour;
};
// Chosen by a case-sensitive search for AdMob anywhere in the network's name; other names, the
// empty one included, get the second creative.
Creative CreativeFor(const std::string& network) {
    if (network.find("AdMob") != std::string::npos)
        return {"S", "Star Harbour", "Build the brightest port in the bay", "#E0774A"};
    return {"W", "Word Garden", "Grow a garden, one word at a time", "#5B77DD"};
}

// A nested canvas follows its parent's order unless overrideSorting is set, so without it the
// sorting order would have no effect.
void OwnLayer(SceneObject& object, int sortingOrder) {
    auto& layer = object.AddComponent<engine::ui::Canvas>();
    layer.overrideSorting = true;
    layer.sortingOrder = sortingOrder;
}
}  // namespace

// The button listeners hold a raw this, so the screens must not outlive the host. Objects already
// gone give null from Get and are skipped.
AdScreenHost::~AdScreenHost() {
    for (auto* o : {_screen.Get(), _banner.Get(), _debugger.Get()})
        if (o) o->Destroy();
}

SceneObject* AdScreenHost::Root() const {
    auto* canvas = _uiService ? _uiService->UIRootCanvas() : nullptr;
    return canvas ? &canvas->GetSceneObject() : nullptr;
}

bool AdScreenHost::PresentFullScreen(const Request& request, std::function<void()> watched,
                                     std::function<void(bool)> closed) {
    auto* root = Root();
    // On false neither callback has been stored or called, so the caller has to end the ad itself.
    if (!root) return false;
    if (_screen) {
        // One ad at a time: a second one ends at once, unwatched.
        if (closed) closed(true);
        // True because the request has been dealt with: its closed callback has had its call and
        // its watched is dropped. The running ad keeps its own callbacks.
        return true;
    }
    _watched = std::move(watched);
    _closed = std::move(closed);
    _timeOver = false;
    const bool rewarded = request.format == AdFormatKind::Rewarded;

    auto& screen = Stretched(*root, kAdScreenName);
    screen.SetAsLastSibling();
    OwnLayer(screen, kAdSortingOrder);
    AddImage(screen, Hex("#0E1116"));
    auto& badge = Placed(screen, "badge", {0.0f, 1.0f}, {110, -80}, {120, 64});
    AddImage(badge, Hex("#F2B33D"), 14);
    AddText(Stretched(badge, "text"), "Ad", 36, Hex("#1A1D24"), true);
    AddText(Placed(screen, "timer", {0.5f, 1.0f}, {0, -80}, {600, 64}), "", 38, Hex("#8A93A6"));

    const auto creative = CreativeFor(request.network);
    auto& card = Placed(screen, "card", {0.5f, 0.56f}, {0, 0}, {900, 900});
    AddImage(card, Hex("#FFFFFF"), 48);
    auto& icon = Placed(card, "icon", {0.5f, 0.78f}, {0, 0}, {260, 260});
    AddImage(icon, Hex(creative.colour), 56);
    AddText(Stretched(icon, "letter"), creative.letter, 170, Hex("#FFFFFF"), true);
    AddText(Placed(card, "name", {0.5f, 0.54f}, {0, 0}, {820, 100}), creative.name, 72, Hex("#1A1D24"), true);
    AddText(Placed(card, "rating", {0.5f, 0.44f}, {0, 0}, {820, 70}), "4.8  \u2605\u2605\u2605\u2605\u2605", 46,
            Hex("#F2A516"));
    AddText(Placed(card, "pitch", {0.5f, 0.33f}, {0, 0}, {800, 90}), creative.pitch, 44, Hex("#5A5F70"));
    auto& install = Placed(card, "install", {0.5f, 0.13f}, {0, 0}, {600, 140});
    AddImage(install, Hex("#3DBB6B"), 70);
    AddText(Stretched(install, "label"), "Install", 60, Hex("#FFFFFF"), true);

    auto& close = Placed(screen, "closeButton", {0.5f, 0.14f}, {0, 0}, {560, 150});
    AddButton(close, "Close", Hex("#FFFFFF"), Hex("#292B38")).onClick.AddListener([this] { Close(!_timeOver); });
    close.SetActive(false);
    if (rewarded) {
        // Leaving a rewarded ad early gives up its reward.
        auto& skip = Placed(screen, "skipButton", {1.0f, 1.0f}, {-90, -80}, {110, 110});
        AddButton(skip, "\u00D7", Hex("#2A2F3A"), Hex("#C9CED9"), 64).onClick.AddListener([this] { Close(true); });
    }
    // Set before the countdown starts, because Countdown gives up when its screen is not the one
    // in _screen.
    _screen = &screen;
    Countdown(_screen, request.closeAfterMs, rewarded).Forget();
    return true;
}

// screen is taken by value: it lives in the coroutine's frame, so the reference in setTimer holds
// across the waits, and it marks which ad this countdown belongs to.
engine::tasks::Task<void> AdScreenHost::Countdown(ObjectPtr<SceneObject> screen, int closeAfterMs, bool rewarded) {
    // Rounds up to whole seconds: 5000 gives 5, 5001 gives 6. For 0 the loop is skipped and the ad
    // can be closed at once.
    int left = (closeAfterMs + 999) / 1000;
    auto setTimer = [&screen](const std::string& text) {
        if (auto* o = screen.Get())
            if (auto* timer = o->Find("timer"))
                if (auto* t = timer->GetComponent<engine::ui::Text>()) t->SetText(text);
    };
    while (left > 0) {
        setTimer(rewarded ? fmt::format("Reward in {} s", left) : fmt::format("{}", left));
        try {
            co_await engine::tasks::Delay(1000, {}, engine::tasks::DelayType::Unscaled);
        } catch (const engine::OperationCanceledException&) {
            co_return;
        }
        // The ad may have been closed during the wait and another one shown. Going on would set
        // _timeOver and call watched for the wrong ad.
        if (!screen || screen.Get() != _screen.Get()) co_return;
        --left;
    }
    // Set before watched is called, so that a close from inside that callback already counts as a
    // full view.
    _timeOver = true;
    setTimer(rewarded ? "Reward earned" : "");
    if (auto* o = screen.Get())
        if (auto* close = o->Find("closeButton")) close->SetActive(true);
    if (auto* o = screen.Get())
        if (auto* skip = o->Find("skipButton")) skip->SetActive(false);
    // Calls a copy, because watched may close the ad, and Close empties _watched while the
    // function would still be running.
    if (auto watched = _watched) watched();
}

void AdScreenHost::CloseAdScreen() { Close(!_timeOver); }

void AdScreenHost::Close(bool earlyClose) {
    if (!_screen) return;
    _screen.Get()->Destroy();
    _screen = nullptr;
    _watched = nullptr;
    // The callback is moved out and the state cleared first, so that closed may present the next
    // ad: PresentFullScreen then finds no screen in the way, and its new callbacks are not wiped
    // afterwards.
    auto closed = std::move(_closed);
    _closed = nullptr;
    if (closed) closed(earlyClose);
}

void AdScreenHost::ShowBanner(const std::string& unitId, platform::sdk::mediation::BannerPosition position) {
    auto* root = Root();
    // A shown banner stays as it is; a new position takes effect only after HideBanner.
    if (!root || _banner) return;
    const bool top = position == platform::sdk::mediation::BannerPosition::TopCenter;
    auto& strip = Placed(*root, kBannerName, {0.5f, top ? 1.0f : 0.0f},
                         {0, top ? -kBannerHeight / 2 : kBannerHeight / 2}, {1080, kBannerHeight});
    strip.SetAsLastSibling();
    OwnLayer(strip, kBannerSortingOrder);
    AddImage(strip, Hex("#F4F1EA"));
    auto& badge = Placed(strip, "badge", {0.0f, 0.5f}, {70, 0}, {90, 50});
    AddImage(badge, Hex("#F2B33D"), 10);
    AddText(Stretched(badge, "text"), "Ad", 30, Hex("#1A1D24"), true);
    auto& icon = Placed(strip, "icon", {0.0f, 0.5f}, {190, 0}, {110, 110});
    AddImage(icon, Hex("#5B77DD"), 24);
    AddText(Stretched(icon, "letter"), "W", 72, Hex("#FFFFFF"), true);
    AddText(Placed(strip, "name", {0.5f, 0.5f}, {40, 0}, {560, 100}), "Word Garden: grow your words", 40,
            Hex("#1A1D24"));
    auto& play = Placed(strip, "play", {1.0f, 0.5f}, {-130, 0}, {200, 90});
    AddImage(play, Hex("#3DBB6B"), 45);
    AddText(Stretched(play, "label"), "Play", 42, Hex("#FFFFFF"), true);
    // The strip takes no taps: what lies under it (the field's plus button) stays usable.
    for (auto* graphic : strip.GetComponentsInChildren<engine::ui::Graphic>(true)) graphic->raycastTarget = false;
    // Set before KeepBannerRoom, which skips the strip by this pointer; the strip is itself
    // anchored to the edge and would otherwise be moved too.
    _banner = &strip;
    _bannerAtTop = top;
    // At once, so that a field set up in this frame is laid out with the strip's room.
    KeepBannerRoom();
}

void AdScreenHost::HideBanner() {
    if (auto* b = _banner.Get()) b->Destroy();
    _banner = nullptr;
    ReleaseBannerRoom();
}

void AdScreenHost::Tick() {
    if (_banner) KeepBannerRoom();
}

void AdScreenHost::KeepBannerRoom() {
    auto* root = Root();
    if (!root) return;
    const float edge = _bannerAtTop ? 1.0f : 0.0f;
    const float shift = _bannerAtTop ? -kBannerHeight : kBannerHeight;
    // On every screen canvas (the UI root's screens, the play field): what is stretched over it ends at the strip,
    // what is anchored to the strip's edge moves off it.
    // Also a canvas switched off for now (the field's until a level loads): it is laid out with the room.
    for (const auto& top : root->GetScene().HiddenRoot().ChildrenView()) {
        if (!top || top->IsDestroyed() || !top->GetComponent<engine::ui::Canvas>()) continue;
        for (const auto& child : top->ChildrenView()) {
            auto* o = child.get();
            if (!o || o->IsDestroyed() || o == _banner.Get() || o == _screen.Get() || o == _debugger.Get()) continue;
            bool raised = false;
            // Objects already in _raised are passed over; otherwise the call from Tick would move
            // them by another 150 on each pass.
            for (const auto& r : _raised) raised = raised || r.object.Get() == o;
            if (raised) continue;
            auto& rect = o->GetTransform();
            const float low = rect.GetAnchorMin().y, high = rect.GetAnchorMax().y;
            // Stretched over the full height: the offset at the strip's side goes from 0 to 150 at
            // the bottom or to -150 at the top. An offset that is not 0 is left alone, which lets
            // ReleaseBannerRoom put back plain 0.
            if (low == 0.0f && high == 1.0f) {
                auto min = rect.GetOffsetMin(), max = rect.GetOffsetMax();
                float& side = _bannerAtTop ? max.y : min.y;
                if (side != 0.0f) continue;
                side = shift;
                rect.SetOffsets(min, max);
                _raised.push_back(Raised{o, true});
            } else if (low == edge && high == edge) {
                // Anchored to the strip's edge: at the bottom, y 40 becomes 190. Objects anchored
                // elsewhere, such as at the middle, stay put.
                const auto at = rect.GetAnchoredPosition();
                rect.SetAnchoredPosition({at.x, at.y + shift});
                _raised.push_back(Raised{o, false});
            }
        }
    }
}

void AdScreenHost::ReleaseBannerRoom() {
    // Has to match the shift KeepBannerRoom applied, so _bannerAtTop must not change while _raised
    // still has entries.
    const float shift = _bannerAtTop ? -kBannerHeight : kBannerHeight;
    for (auto& r : _raised)
        if (auto* o = r.object.Get()) {
            auto& rect = o->GetTransform();
            if (r.stretched) {
                auto min = rect.GetOffsetMin(), max = rect.GetOffsetMax();
                (_bannerAtTop ? max.y : min.y) = 0.0f;
                rect.SetOffsets(min, max);
            } else {
                const auto at = rect.GetAnchoredPosition();
                // Subtracts the shift instead of restoring a saved position, so a move made while
                // the banner was up is kept: 190 moved on to 200 goes back to 50.
                rect.SetAnchoredPosition({at.x, at.y - shift});
            }
        }
    _raised.clear();
}

void AdScreenHost::ShowDebugger(const std::vector<std::string>& lines) {
    auto* root = Root();
    if (!root) return;
    if (auto* d = _debugger.Get()) d->Destroy();
    auto& panel = Stretched(*root, kDebuggerName);
    panel.SetAsLastSibling();
    // One above the ad's order, 501 against 500, so the panel covers a running ad.
    OwnLayer(panel, kAdSortingOrder + 1);
    AddImage(panel, Hex("#FFFFFF"));
    AddText(Placed(panel, "title", {0.5f, 1.0f}, {0, -120}, {900, 90}), "Mediation Debugger", 60, Hex("#1A1D24"), true);
    float y = -260;
    int i = 0;
    for (const auto& line : lines) {
        AddText(Placed(panel, fmt::format("line{}", i++), {0.5f, 1.0f}, {0, y}, {960, 70}), line, 40, Hex("#3A3F4E"));
        y -= 80;
    }
    auto& close = Placed(panel, "closeButton", {0.5f, 0.1f}, {0, 0}, {560, 150});
    AddButton(close, "Close", Hex("#292B38"), Hex("#FFFFFF")).onClick.AddListener([this] {
        if (auto* d = _debugger.Get()) d->Destroy();
        _debugger = nullptr;
    });
    _debugger = &panel;
}

}  // namespace tessaline::services::ads::mediation
