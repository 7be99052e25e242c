#pragma once
// The two-colour background of the play screen. Colours come from the stored background number
// ("BackgroundNumber" in the key-value store, 0 when missing) when enabled; 2000 ms after each level
// completion a random number is stored and the images are coloured again, so the next level shows the new
// pair. Where the two halves meet, kBlendStrips strips over the middle kBlendSpan of the height step from one
// colour to the other, so no hard edge runs across the field. Main loop only; a pending recolouring stops
// when the view is destroyed.
#include <functional>
#include <memory>
#include <vector>

#include "app/content/presentation_configs.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/tasks/task.hpp"
#include "engine/ui/image.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::game::views {

class Background : public engine::scene::Component {
public:
    static constexpr const char* BackgroundNumber = "BackgroundNumber";
    static constexpr int Delay = 2000;  // ms
    static constexpr int kBlendStrips = 24;
    static constexpr float kBlendSpan = 0.4f;  // of the height, centred on the edge

    using Dependencies = engine::di::Deps<engine::signals::SignalBus, app::content::BackgroundSettings,
                                          platform::storage::IKeyValueStore>;

    engine::ui::Image* imageUp = nullptr;
    engine::ui::Image* imageDown = nullptr;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    void Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<app::content::BackgroundSettings> settings,
                std::shared_ptr<platform::storage::IKeyValueStore> store);
    // A value in [0, n); a uniform random draw unless set.
    void SetRandom(std::function<int(int)> draw) { _draw = std::move(draw); }

    void SetUpColors();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::tasks::Task<void> ChangeAfterLevel();
    void ColourBlend(engine::scene::Color up, engine::scene::Color down);

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::content::BackgroundSettings> _settings;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::function<int(int)> _draw;
    engine::signals::Subscription _levelCompleted;
    std::vector<engine::scene::ObjectPtr<engine::ui::Image>> _blend;
};

}  // namespace tessaline::game::views
