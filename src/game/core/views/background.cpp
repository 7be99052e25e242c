/*
 * Colours two images from a stored number and covers the line where they meet with blended strips.
 * Enabling the view subscribes to level completion and colours at once; a completion waits, stores
 * a newly drawn number and colours again through the same path. Images arrive through Deserialize
 * and services through Inject, and colouring is skipped while the settings or either image is
 * missing. The strips are built once and only recoloured afterwards.
 */
#include "game/core/views/background.hpp"

#include <algorithm>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "app/signals/gameplay_signals.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::game::views {

namespace {
// An absent key or a value that is not a string gives null.
engine::ui::Image* ImageAt(const nlohmann::json& f, const char* key, const engine::scene::TemplateContext& ctx) {
    auto it = f.find(key);
    return it != f.end() && it->is_string() ? ctx.GetComponent<engine::ui::Image>(it->get<std::string>()) : nullptr;
}
// The generator is seeded once, on first use. For n of 0 or less the answer is 0, because the
// distribution needs an upper bound no lower than its lower one.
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

// A recolouring already waiting still runs, since its delay is tied to destruction and not to
// disabling.
void Background::OnDisable() { _levelCompleted = {}; }

void Background::SetUpColors() {
    if (!_settings) return;
    const int number = _store ? _store->GetInt(BackgroundNumber, 0) : 0;
    const auto* pair = _settings->GetColors(number);
    if (!pair || !imageUp || !imageDown) return;
    imageUp->color = pair->colorUp;
    imageDown->color = pair->colorDown;
    ColourBlend(pair->colorUp, pair->colorDown);
}

void Background::ColourBlend(engine::scene::Color up, engine::scene::Color down) {
    auto& downObject = imageDown->GetSceneObject();
    auto* parent = downObject.GetParent();
    if (!parent) return;
    if (_blend.empty()) {
        // Drawn right after the lower half, beneath whatever the template puts over both halves.
        int index = std::max(downObject.GetSiblingIndex(), imageUp->GetSceneObject().GetSiblingIndex()) + 1;
        for (int i = 0; i < kBlendStrips; ++i) {
            auto& strip = GetSceneObject().GetScene().CreateObject("blend" + std::to_string(i), parent);
            // With 24 strips over 0.4 of the height, the stack spans 0.3 to 0.7 and strip 0 covers
            // 0.3 to about 0.317.
            const float y0 = 0.5f - kBlendSpan / 2 + kBlendSpan * static_cast<float>(i) / kBlendStrips;
            const float y1 = 0.5f - kBlendSpan / 2 + kBlendSpan * static_cast<float>(i + 1) / kBlendStrips;
            strip.GetTransform().SetAnchors({0.f, y0}, {1.f, y1});
            strip.GetTransform().SetOffsets({0.f, 0.f}, {0.f, 0.f});
            auto& image = strip.AddComponent<engine::ui::Image>();
            // The strips lie over the images and must not catch pointer hits.
            image.raycastTarget = false;
            strip.SetSiblingIndex(index++);
            _blend.emplace_back(&image);
        }
    }
    for (int i = 0; i < static_cast<int>(_blend.size()); ++i) {
        auto* image = _blend[static_cast<size_t>(i)].Get();
        // A strip that no longer exists is skipped; the others keep their shade because the list
        // keeps its size.
        if (!image) continue;
        // Strip i of n, bottom first: from the lower colour to the upper one.
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(_blend.size());
        // For 24 strips t runs from about 0.02 to 0.98, so the end strips come close to the plain
        // colours beside them.
        image->color = {down.r + (up.r - down.r) * t, down.g + (up.g - down.g) * t, down.b + (up.b - down.b) * t,
                        down.a + (up.a - down.a) * t};
    }
}

engine::tasks::Task<void> Background::ChangeAfterLevel() {
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(Delay, DestroyToken()));
    if (!_settings) co_return;
    // Stored before recolouring because SetUpColors reads the number back from the store; without
    // a store it uses number 0 again.
    if (_store) _store->SetInt(BackgroundNumber, _settings->GetRandomColors(_draw ? _draw : UniformDraw));
    SetUpColors();
}

}  // namespace tessaline::game::views
