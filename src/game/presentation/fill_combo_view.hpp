#pragma once
// FillComboView: the combo meter of the gameplay screen. It follows the chain being drawn: after a short wait
// (cancellationTokenDelay, so a burst of chain changes shows only the last) it fills to the chain length's
// fill value, shows the multiplier text and, once a fill passes half its target, the triangle of the
// multiplier band; long chains (more than five tiles) add glare and effects. A wrong chain flashes the
// incorrect colour and empties slowly; the end of a selection empties it 110 ms later, a correct chain at once.
//
// Initialize must precede enabling; signals are heard while enabled. Tweens and pending displays stop with
// the component. Main loop only.
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/content/level_records.hpp"
#include "app/content/presentation_configs.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::engine::anim {
class AnimationComponent;
}

namespace tessaline::game::presentation {

class ComboTriangleView;

class FillComboView : public engine::scene::Component {
public:
    static constexpr float Duration = 0.2f;
    static constexpr float Duration1 = 0.4f;
    static constexpr float Duration2 = 0.5f;
    static constexpr float Duration3 = 0.8f;
    static constexpr float FillDuration = 0.275f;
    static constexpr int SelectionEndDelayMs = 110;
    static constexpr engine::scene::Color OrangeText{0.68f, 0.24f, 0.05f, 1.0f};

    // Authored.
    std::vector<engine::ui::Image*> fillImage;
    ComboTriangleView* comboX1Triangle = nullptr;
    ComboTriangleView* comboX2Triangle = nullptr;
    ComboTriangleView* comboX3Triangle = nullptr;
    ComboTriangleView* comboX4Triangle = nullptr;
    ComboTriangleView* comboX5Triangle = nullptr;
    engine::ui::Image* generalSmallTriangle = nullptr;
    engine::ui::Image* generalBigTriangle = nullptr;
    engine::ui::Text* comboText = nullptr;
    int cancellationTokenDelay = 150;  // ms
    engine::scene::SceneObject* fillGlare = nullptr;
    engine::scene::SceneObject* fxBigTriangle = nullptr;
    // The long-chain effects; each plays its clip particleClip.
    std::vector<engine::anim::AnimationComponent*> fxBigTrianglePS;
    std::string particleClip = "Play";

    void Initialize(std::shared_ptr<app::content::ComboSettings> comboSettings,
                    std::shared_ptr<engine::signals::SignalBus> signalBus, levels::LevelType levelType);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    // The display of a chain of n tiles, after the debounce; started by AllSelectedWords.
    engine::tasks::Task<void> ShowChainAsync(int n);
    void ResetView();
    void OnSelectionEnded();
    void OnIncorrectWordSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::vector<ComboTriangleView*> Triangles() const;
    bool TrianglesReady() const;
    void SetTrianglesActive(bool on);
    void ShowTriangleFor(int n);
    void SetGeneralTriangles(bool small, bool big);
    void SetEffects(bool on);
    void CancelPending();
    void Empty(float fillDuration, float fadeDuration);
    void KillTweens();
    void Track(engine::tween::TweenPtr tween);

    std::shared_ptr<app::content::ComboSettings> _comboSettings;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    levels::LevelType _levelType = levels::LevelType::Default;
    std::optional<engine::tasks::CancellationTokenSource> _comboCts;
    std::vector<engine::signals::Subscription> _subscriptions;
    std::vector<engine::tween::TweenPtr> _tweens;
};

}  // namespace tessaline::game::presentation
