/*
 * Fades a full overlay image in and out by driving the alpha of a CanvasGroup: fading in covers
 * what lies behind, fading out uncovers it. Awake builds one paused tween per direction, and each
 * fade finishes the opposite one, sets the starting alpha, color and speed, then restarts its own.
 * The group blocks raycasts only while a fade-in runs.
 */
#include "foundation/ui_core/screen_fade.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_task.hpp"

namespace tessaline::foundation::ui_core {

namespace tw = engine::tween;

void ScreenFade::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext&) {
    engine::scene::ReadField(fields, "fadeDuration", fadeDuration);
}

void ScreenFade::Awake() {
    auto& object = GetSceneObject();
    auto* cg = object.GetComponent<engine::ui::CanvasGroup>();
    if (!cg) cg = &object.AddComponent<engine::ui::CanvasGroup>();
    auto* image = object.GetComponent<engine::ui::Image>();
    if (!image) image = &object.AddComponent<engine::ui::Image>();
    _canvas_group = cg;
    _image = image;
    image->SetEnabled(false);
    // Read once here, so a color passed to one fade does not become the default for the next.
    _default_color = image->color;

    engine::scene::ObjectPtr<engine::ui::CanvasGroup> group = cg;
    // The setter holds an ObjectPtr and checks it on each call, so a step after the group is gone
    // does nothing.
    auto setter = [group](const float& a) {
        if (auto* g = group.Get()) g->alpha = a;
    };
    // Both tweens are built one second long and kept after completion so that later fades can
    // restart them; the link ties them to the object's life.
    for (auto* tween : {&_fade_in_tween, &_fade_out_tween}) {
        const bool in = tween == &_fade_in_tween;
        *tween = tw::TweenManager::Current().FromTo<float>(setter, in ? 0.f : 1.f, in ? 1.f : 0.f, 1.f);
        (*tween)->SetAutoKill(false);
        (*tween)->Pause();
        (*tween)->SetLink(object.GetLifeToken());
    }
    engine::scene::ObjectPtr<engine::ui::Image> img = image;
    _fade_out_tween->OnComplete([img] {
        if (auto* i = img.Get()) i->SetEnabled(false);
    });
}

// As the tweens last one second, the time scale is the reciprocal of the wanted length: 0.5 s
// gives 2, 4 s gives 0.25.
void ScreenFade::SetSpeed(tw::Tween& tween, std::optional<float> duration) const {
    const float d = duration.value_or(fadeDuration);
    // A zero or negative length ends the fade at its first step.
    tween.SetTimeScale(d > 0.f ? 1.f / d : 1e6f);
}

bool ScreenFade::IsImageShown() const { return _image && _image->IsEnabled(); }
float ScreenFade::GetAlpha() const { return _canvas_group ? _canvas_group->alpha : 0.f; }
bool ScreenFade::BlocksInput() const { return _canvas_group && _canvas_group->blocksRaycasts; }

void ScreenFade::PrepareFadeIn(std::optional<Color> color, std::optional<float> duration) {
    if (!_fade_in_tween) throw engine::InvalidOperationException("ScreenFade is not set up (its object never woke)");
    // A fade-out left running would keep writing the same alpha, and its completion would disable
    // the image this fade-in is about to show.
    if (_fade_out_tween->IsPlaying()) _fade_out_tween->Complete();
    _canvas_group->alpha = 0.f;
    _image->color = color.value_or(_default_color);
    SetSpeed(*_fade_in_tween, duration);
}

void ScreenFade::FadeIn(std::optional<Color> color, std::optional<float> duration, std::function<void()> onComplete) {
    PrepareFadeIn(color, duration);
    engine::scene::ObjectPtr<engine::ui::CanvasGroup> group = _canvas_group;
    _fade_in_tween->OnComplete([group, onComplete = std::move(onComplete)] {
        if (auto* g = group.Get()) g->blocksRaycasts = false;
        if (onComplete) onComplete();
    });
    // The image stays enabled after the fade-in ends; it is the fade-out's completion that
    // disables it.
    _image->SetEnabled(true);
    _canvas_group->blocksRaycasts = true;
    _fade_in_tween->Restart();
}

engine::tasks::Task<void> ScreenFade::FadeInAsync(std::optional<Color> color, std::optional<float> duration) {
    PrepareFadeIn(color, duration);
    engine::scene::ObjectPtr<engine::ui::CanvasGroup> group = _canvas_group;
    _fade_in_tween->OnComplete([group] {
        if (auto* g = group.Get()) g->blocksRaycasts = false;
    });
    _image->SetEnabled(true);
    _canvas_group->blocksRaycasts = true;
    _fade_in_tween->Restart();
    engine::tasks::Task<void> fading = tw::AwaitCompletion(_fade_in_tween);
    co_await fading;
    // The object may be destroyed during the wait, so the group is looked up again through its
    // ObjectPtr.
    if (auto* g = group.Get()) g->blocksRaycasts = false;
}

void ScreenFade::FadeOut(std::optional<Color> color, std::optional<float> duration, bool force) {
    if (!_fade_out_tween) throw engine::InvalidOperationException("ScreenFade is not set up (its object never woke)");
    // Without force, a fade-out with no overlay showing is skipped; running it would jump to full
    // alpha first.
    if (!IsImageShown() && !force) return;
    if (_fade_in_tween->IsPlaying()) _fade_in_tween->Complete();
    _canvas_group->alpha = 1.f;
    _image->color = color.value_or(_default_color);
    SetSpeed(*_fade_out_tween, duration);
    _image->SetEnabled(true);
    // Input passes through from the start of the fade-out, while the overlay is still visible.
    _canvas_group->blocksRaycasts = false;
    _fade_out_tween->Restart();
}

}  // namespace tessaline::foundation::ui_core
