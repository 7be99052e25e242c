#pragma once
// The seasonal-event collectible on a tile: an icon shown while the tile carries the resource, an indicator
// "+N" played when a group with marked tiles merges, and the event phase in which the tile was marked.
// The event view is authored as an icon image (`eventView`) with an indicator label. Main loop only.
#include <string>

#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::game {

class EventResourceComponent : public engine::scene::Component {
public:
    static constexpr int SortOrder = 15;

    engine::scene::SceneObject* eventView = nullptr;  // icon object
    engine::ui::Image* resourceIcon = nullptr;
    engine::ui::Text* indicatorText = nullptr;  // "+N"

    int Phase() const { return _phase; }
    bool IsEventShown() const { return _isEvent; }
    engine::ui::Canvas* TutorialCanvas() const { return _canvas; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void Initialize() {}
    void Clear();
    void InitializeEventView(const std::string& icon);
    void SetUpEventView();
    void PlayEventIndicatorAnimation(int count);
    void SetUpPhase(int phase) { _phase = phase; }
    void SetUpStateForEventTutorial(bool on);
    void ClearEventValue() { _isEvent = false; }
    // The selected language changed: a marked tile shows its icon exactly while events are active.
    void OnLanguageChanged(bool hasActiveEvents);

protected:
    void OnDisable() override;

private:
    void ShowIndicator(bool on);
    engine::ui::Canvas* _canvas = nullptr;
    bool _isEvent = false;
    int _phase = 0;
};

}  // namespace tessaline::game
