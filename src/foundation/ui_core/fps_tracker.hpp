#pragma once
// Writes the frame rate into the Text beside it: "FPS: " and the rate over the last refreshRate seconds of
// real (unscaled) time, to `decimals` places (0: a whole number; the play screen's label shows one), halves to
// even, invariant form. Runs when it starts and then every frame; the frame that writes the text is not counted.
#include <string>

#include "engine/scene/component.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::foundation::ui_core {

class FpsTracker : public engine::scene::Component {
public:
    float refreshRate = 0.5f;  // seconds, at least the smallest positive float
    int decimals = 0;          // 0 or 1

    // One step with the given frame duration (seconds); Start and Update call it with the unscaled delta.
    void Step(float unscaledDeltaTime);
    double Framerate() const { return _framerate; }
    // "FPS: " and value to decimals places (0 or 1), halves to even on the decimal value.
    static std::string FormatFramerate(double value, int decimals);

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::scene::ObjectPtr<engine::ui::Text> _presenter;
    int _frame_cache = 0;
    float _time_cache = 0;
    double _framerate = 0;
};

}  // namespace tessaline::foundation::ui_core
