#pragma once
// The score views outside the level: the main menu's best score, the result screens' your-score line, one row
// per period and the table that fills them from the score service after a completed level. The hosting
// screens call their operations. Localised labels are looked up without waiting; a key not found shows as
// the lookup returns it and the number is appended all the same. Main loop only.
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "app/ports/score/i_score_service.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tasks/task.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::game::presentation {

class BestScoreView : public engine::scene::Component {
public:
    static constexpr const char* BestScore = "BestScoreMainScreen";
    engine::ui::Text* score = nullptr;

    // Started without awaiting by the caller.
    engine::tasks::Task<void> SetupView(int value);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
};

class YourScoreView : public engine::scene::Component {
public:
    static constexpr const char* YourScore = "Your Score";
    engine::ui::Text* yourScore = nullptr;
    engine::scene::SceneObject* labelView = nullptr;

    engine::tasks::Task<void> SetupView(int value, bool isLabelEnable);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
};

class ScoreRowView : public engine::scene::Component {
public:
    engine::ui::Text* value = nullptr;
    engine::scene::SceneObject* label = nullptr;

    void Initialize(int scoreValue, bool isLabelEnable);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
};

class ScoreView : public engine::scene::Component {
public:
    ScoreRowView* todayScore = nullptr;
    ScoreRowView* weeklyScore = nullptr;
    ScoreRowView* monthlyScore = nullptr;
    ScoreRowView* allTimeScore = nullptr;
    YourScoreView* yourScoreView = nullptr;

    void Initialize(std::shared_ptr<app::ports::score::IScoreService> scoreService);
    void SetupView();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

private:
    std::shared_ptr<app::ports::score::IScoreService> _scoreService;
};

}  // namespace tessaline::game::presentation
