/*
 * Drives a screen's life from registration through its fades to destruction. Showing registers the
 * screen and raises its alpha; a hide starts in BeginHide, which sets _hiding, and ends in
 * FinishHide, which destroys the object and settles _hidden, the completion source that HideAsync
 * callers share. An error from OnHide is held in _hide_error in between, so that destruction comes
 * first.
 */
#include "foundation/ui_core/ui_screen.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_task.hpp"
#include "foundation/ui_core/i_ui_service.hpp"

namespace tessaline::foundation::ui_core {

namespace tw = engine::tween;

void UIScreen::Inject(std::shared_ptr<IUiService> uiService) { _ui_service = std::move(uiService); }

void UIScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext&) {
    engine::scene::ReadField(fields, "fadeDuration", fadeDuration);
}

IUiService& UIScreen::RequireService() const {
    if (!_ui_service)
        throw engine::InvalidOperationException("The screen " + GetSceneObject().GetName() +
                                                " was not injected with the screen service");
    return *_ui_service;
}

float UIScreen::GetAlpha() const { return _canvas_group ? _canvas_group->alpha : 0.f; }

void UIScreen::SetAlpha(float alpha) {
    if (auto* cg = _canvas_group.Get()) cg->alpha = alpha;
}

void UIScreen::Awake() {
    auto& object = GetSceneObject();
    auto* cg = object.GetComponent<engine::ui::CanvasGroup>();
    if (!cg) cg = &object.AddComponent<engine::ui::CanvasGroup>();
    _canvas_group = cg;
    const float duration = fadeDuration;
    // The setter and getter capture this object pointer, not the raw component, and test it on
    // each call, so a tween step after the canvas group is gone writes nothing and reads 0.
    engine::scene::ObjectPtr<engine::ui::CanvasGroup> group = cg;
    auto setter = [group](const float& a) {
        if (auto* g = group.Get()) g->alpha = a;
    };
    auto getter = [group]() { return group ? group->alpha : 0.f; };

    _show_tween = tw::TweenManager::Current().FromTo<float>(setter, 0.f, 1.f, duration);
    _show_tween->Pause();
    _show_tween->SetLink(object.GetLifeToken());
    SetAlpha(0.f);

    _hide_tween = tw::TweenManager::Current().CreateSequence();
    _hide_tween->Pause();
    // Takes its start from the getter, unlike the fade-in's fixed 0, so a hide begun at alpha 0.4
    // fades from 0.4. With a duration of 0.25, OnHide is reached after 0.5 seconds.
    _hide_tween->Append(std::make_shared<tw::Tweener<float>>(getter, setter, 0.f, duration));
    _hide_tween->AppendInterval(duration);
    _hide_tween->OnComplete([this] { FinishHide(); });
    _hide_tween->SetLink(object.GetLifeToken());
}

void UIScreen::Show(bool animate) {
    RequireService().RegisterScreen(*this);
    if (animate && _show_tween)
        _show_tween->Play();
    else
        SetAlpha(1.f);
    OnShow();
}

engine::tasks::Task<void> UIScreen::ShowAsync(bool animate) {
    RequireService().RegisterScreen(*this);
    if (animate && _show_tween) {
        _show_tween->Play();
        // A screen destroyed during its show ends the show cancelled.
        co_await engine::scene::UntilDestroyed(*this, tw::AwaitCompletion(_show_tween));
    } else {
        SetAlpha(1.f);
    }
    if (_hiding) co_return;
    OnShow();
}

void UIScreen::Hide(bool animate) {
    if (_hiding) return;
    BeginHide(animate);
    if (!animate) {
        auto done = _hidden.GetTask();
        if (done.IsFaulted()) std::rethrow_exception(done.Exception());
    }
}

engine::tasks::Task<void> UIScreen::HideAsync(bool animate) {
    // Taken before BeginHide, because an immediate hide destroys the object in there; the await
    // below then uses only this local.
    auto done = _hidden.GetTask();
    if (!_hiding) BeginHide(animate);
    co_await done;
}

void UIScreen::BeginHide(bool animate) {
    // Set before anything else, so a Hide called from within OnHide returns at once and OnHide
    // cannot run twice.
    _hiding = true;
    // Done at the start of the fade-out, so the service no longer counts this screen as shown
    // while it is still fading.
    if (_ui_service) _ui_service->UnregisterScreen(*this);
    if (_show_tween && _show_tween->IsPlaying()) _show_tween->Kill();
    if (animate && _hide_tween && _hide_tween->IsActive()) {
        // Lands after the fade and the idle time, and before the sequence's OnComplete, which
        // calls FinishHide.
        _hide_tween->AppendCallback([this] { RunOnHide(); });
        _hide_tween->Play();
        return;
    }
    RunOnHide();
    FinishHide();
}

void UIScreen::RunOnHide() {
    try {
        OnHide();
    } catch (...) {
        _hide_error = std::current_exception();
    }
}

void UIScreen::FinishHide() {
    // Destruction is requested before _hidden is settled, so whoever waits for the hide resumes
    // after it.
    GetSceneObject().Destroy();
    if (_hide_error)
        _hidden.TrySetException(_hide_error);
    else
        _hidden.TrySetResult();
}

}  // namespace tessaline::foundation::ui_core
