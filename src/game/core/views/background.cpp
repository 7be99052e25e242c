#include "game/core/views/background.hpp"

#include <random>

#include <nlohmann/json.hpp>

#include "app/signals/gameplay_signals.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::game::views {

namespace {
engine::ui::Image* ImageAt(const nlohmann::json& f, const char* key, const engine::scene::TemplateContext& ctx) {
    auto it = f.find(key);
    return it != f.end() && it->is_string() ? ctx.GetComponent<engine::ui::Image>(it->get<std::string>()) : nullptr;
}
int UniformDraw(int n) {
    static std::mt19937 random{std::random_device{}()};
    return n > 0 ? std::uniform_int_distribution<int>(0, n - 1)(random) : 0;
}
}  // namespace

void Background::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    imageUp = ImageAt(f, "imageUp", ctx);
    imageDown = ImageAt(f, "imageDown", ctx);
}

void Background::Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                        std::shared_ptr<app::content::BackgroundSettings> settings,
                        std::shared_ptr<platform::storage::IKeyValueStore> store) {
    _signalBus = std::move(signalBus);
    _settings = std::move(settings);
    _store = std::move(store);
}

void Background::OnEnable() {
    if (_signalBus)
        _levelCompleted = _signalBus->Subscribe<app::signals::GameplaySignal::LevelCompleted>(
            [this] { ChangeAfterLevel().Forget(); });
    SetUpColors();
}

void Background::OnDisable() { _levelCompleted = {}; }

void Background::SetUpColors() {
    if (!_settings) return;
    const int number = _store ? _store->GetInt(BackgroundNumber, 0) : 0;
    const auto* pair = _settings->GetColors(number);
    if (!pair || !imageUp || !imageDown) return;
    imageUp->color = pair->colorUp;
    imageDown->color = pair->colorDown;
}

engine::tasks::Task<void> Background::ChangeAfterLevel() {
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(Delay, DestroyToken()));
    if (!_settings) co_return;
    if (_store) _store->SetInt(BackgroundNumber, _settings->GetRandomColors(_draw ? _draw : UniformDraw));
    SetUpColors();
}

}  // namespace tessaline::game::views
