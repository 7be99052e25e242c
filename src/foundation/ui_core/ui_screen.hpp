#pragma once
// Base of every screen and popup: a component on its own template, with a canvas group on its object (added
// when the template has none). It registers with the screen service when its show begins and unregisters when
// its hide begins, and fades itself in and out through the canvas group.
//
// Set-up (Awake; a subclass that overrides it must call UIScreen::Awake): alpha becomes 0, the fade-in (alpha
// 0 -> 1 over fadeDuration) and the hide sequence (alpha -> 0 over fadeDuration, then fadeDuration idle, then
// OnHide and the destruction of the object) are built paused and linked to the object. fadeDuration is read
// only here.
//
// A screen hides at most once: after its hide has begun, further Hide / HideAsync calls do nothing more
// (HideAsync waits for the hide already running), so OnHide runs once. A hide that begins during the fade-in
// stops the fade-in, and OnShow is then skipped. An error thrown by OnHide does not stop the destruction; it
// reaches whoever waits for the hide (Hide(false) rethrows it; an animated Hide nobody waits for hands it to
// the tasks' unobserved-error handler). Main thread only. Injecting a screen class needs the complete
// IUiService: include "foundation/ui_core/i_ui_service.hpp" there.
#include <memory>

#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tweener.hpp"
#include "engine/ui/canvas_group.hpp"

namespace tessaline::foundation::ui_core {

class IUiService;

class UIScreen : public engine::scene::Component {
public:
    using Dependencies = engine::di::Deps<IUiService>;

    // Length of the fade-in and of each half of the hide, seconds; authored per template.
    float fadeDuration = 0.25f;

    // Registers, starts the fade-in without waiting (or sets alpha 1), then runs OnShow.
    void Show(bool animate = true);
    // As Show, but with animate OnShow runs after the fade-in has ended, and the task ends after OnShow.
    engine::tasks::Task<void> ShowAsync(bool animate = true);
    // Unregisters; with animate starts the hide sequence and returns; without, runs OnHide and destroys at once.
    void Hide(bool animate = true);
    // As Hide; ends when the screen has run OnHide and been destroyed.
    engine::tasks::Task<void> HideAsync(bool animate = true);

    bool IsHiding() const { return _hiding; }
    float GetAlpha() const;
    // While shown, whether the screen covers the game view beneath the screens (the play field) and so takes
    // its input. Every screen does unless its class says otherwise; a dialog always does.
    virtual bool CoversGameView() const { return true; }
    // A screen that a player opens from a dialog (the settings from the pause popup) goes above the dialogs
    // shown when it opens; any other screen goes beneath them.
    virtual bool OpensAboveDialogs() const { return false; }

    void Inject(std::shared_ptr<IUiService> uiService);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;
    virtual void OnShow() {}
    virtual void OnHide() {}

    const std::shared_ptr<IUiService>& UIService() const { return _ui_service; }

private:
    IUiService& RequireService() const;
    void BeginHide(bool animate);
    void RunOnHide();
    void FinishHide();
    void SetAlpha(float alpha);

    std::shared_ptr<IUiService> _ui_service;
    engine::scene::ObjectPtr<engine::ui::CanvasGroup> _canvas_group;
    engine::tween::TweenerPtr<float> _show_tween;
    engine::tween::SequencePtr _hide_tween;
    bool _hiding = false;
    std::exception_ptr _hide_error;
    engine::tasks::TaskCompletionSource<void> _hidden;
};

}  // namespace tessaline::foundation::ui_core
