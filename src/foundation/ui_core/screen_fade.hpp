#pragma once
// The full-screen colour overlay behind the screen service's fades. Its object carries a canvas group and an
// image. Two reusable fades of a nominal second, sped up to the asked duration (or fadeDuration):
//   FadeIn   alpha 0 -> 1 in the given colour (else the authored one); blocks pointer input while it runs and
//   lets it
//            through once complete (the overlay then covers the screen). Each FadeIn's on_complete replaces
//            the previous one's; FadeInAsync drops any earlier on_complete.
//   FadeOut  alpha 1 -> 0, input passing through; hides the image at the end. Only while the image shows, or
//   forced.
// Starting one fade while the other runs completes the other first (its completion actions run). Main thread only.
#include <functional>
#include <optional>

#include "engine/scene/component.hpp"
#include "engine/scene/math_types.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tween/tweener.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"

namespace tessaline::foundation::ui_core {

using engine::scene::Color;

class ScreenFade : public engine::scene::Component {
public:
    // Default length of a fade, seconds (above 0).
    float fadeDuration = 0.55f;

    void FadeIn(std::optional<Color> color = std::nullopt, std::optional<float> duration = std::nullopt,
                std::function<void()> onComplete = {});
    engine::tasks::Task<void> FadeInAsync(std::optional<Color> color = std::nullopt,
                                          std::optional<float> duration = std::nullopt);
    void FadeOut(std::optional<Color> color = std::nullopt, std::optional<float> duration = std::nullopt,
                 bool force = false);

    bool IsImageShown() const;
    float GetAlpha() const;
    bool BlocksInput() const;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;

private:
    void PrepareFadeIn(std::optional<Color> color, std::optional<float> duration);
    void SetSpeed(engine::tween::Tween& tween, std::optional<float> duration) const;

    engine::scene::ObjectPtr<engine::ui::CanvasGroup> _canvas_group;
    engine::scene::ObjectPtr<engine::ui::Image> _image;
    engine::tween::TweenerPtr<float> _fade_in_tween;
    engine::tween::TweenerPtr<float> _fade_out_tween;
    Color _default_color{0, 0, 0, 1};
};

}  // namespace tessaline::foundation::ui_core
