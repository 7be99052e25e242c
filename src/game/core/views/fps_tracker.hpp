#pragma once
// Frame-rate label: counts frames and their unscaled time until `refreshRate` seconds have passed, then shows
// "FPS: " and frames / seconds to one decimal and starts counting again (the showing frame is not counted).
// Needs a Text on its object.
#include <limits>

#include "engine/scene/component.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::game::views {

class FpsTracker : public engine::scene::Component {
public:
    float refreshRate = 0.5f;  // seconds, at least the smallest positive float

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    double Framerate() const { return framerate; }
    // "FPS: " and the value to one decimal, halves to even, invariant form.
    static std::string FormatFramerate(double value);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Count();

    engine::ui::Text* presenter = nullptr;
    int frameCache = 0;
    float timeCache = 0;
    double framerate = 0;
};

}  // namespace tessaline::game::views
