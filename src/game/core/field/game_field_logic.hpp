#pragma once
// The empty-cell grid behind the tiles: ceil(wordsOnStart / columns) rows of `columns` slots, from the
// 3-column templates when there are 3 columns; the slots draw nothing. Cleared (and hidden) on
// TutorialSignals.ClearField.
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"

namespace tessaline::game {

class GameFieldLogic : public engine::scene::Component {
public:
    engine::scene::SceneObject* transform = nullptr;  // parent of the grid rows
    // Cell and row looks: sizes in reference units (authored).
    engine::scene::Vector2 rowSize{1040, 100}, cellSize{245, 85};
    float cellSpacing = 15;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    void SetSignalBus(std::shared_ptr<engine::signals::SignalBus> bus) { _signalBus = std::move(bus); }

    void FillFieldByWords(int columnCount, int wordsOnStart);
    void ClearField();
    size_t RowCount() const { return _words.size(); }
    const std::vector<engine::scene::SceneObject*>& Rows() const { return _words; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    engine::signals::Subscription _clearField;
    std::vector<engine::scene::SceneObject*> _words;
};

}  // namespace tessaline::game
