/*
 * Fills the score texts shown outside a level. ScoreView reads the score service and hands its
 * values to one row per period and to the your-score line; the best-score view is set up
 * separately. Rows are written at once, while the two labelled lines wait for a localised label
 * and join it to the number.
 */
#include "game/presentation/score_table_views.hpp"

#include <fmt/format.h>

#include "engine/scene/until_destroyed.hpp"
#include "foundation/localization/localization_entry_extensions.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation {

namespace {
using foundation::localization::LocalizationEntryExtensions;

// The localised label; on a failed lookup the key itself, so the number still reads.
engine::tasks::Task<std::string> Label(std::string key) {
    // Catching here lets the awaiting views carry on and write their number even when the lookup
    // throws.
    try {
        co_return co_await LocalizationEntryExtensions::GetLocalizedString(key);
    } catch (const std::exception& e) {
        foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger("ScoreViews"),
                                        "Lookup of {0} failed: {1}", key, e.what());
        co_return key;
    }
}
}  // namespace

engine::tasks::Task<void> BestScoreView::SetupView(int value) {
    const std::string label = co_await engine::scene::UntilDestroyed(*this, Label(BestScore));
    // The text target is checked after the wait, just before it is used.
    if (!score) co_return;
    score->SetText(fmt::format("{0} {1}", label, value));
}

void BestScoreView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    score = fields::ComponentAt<engine::ui::Text>(f, "score", ctx);
}

engine::tasks::Task<void> YourScoreView::SetupView(int value, bool isLabelEnable) {
    const std::string label = co_await engine::scene::UntilDestroyed(*this, Label(YourScore));
    if (yourScore) yourScore->SetText(fmt::format("{0} {1}", label, value));
    // The label object keeps its earlier state until the lookup has finished, then changes
    // together with the text.
    fields::SetActive(labelView, isLabelEnable);
}

void YourScoreView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    yourScore = fields::ComponentAt<engine::ui::Text>(f, "yourScore", ctx);
    labelView = fields::ObjectAt(f, "labelView", ctx);
}

// Needs no lookup, so the number and the label's visibility are set before the call returns.
void ScoreRowView::Initialize(int scoreValue, bool isLabelEnable) {
    if (value) value->SetText(std::to_string(scoreValue));
    fields::SetActive(label, isLabelEnable);
}

void ScoreRowView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    value = fields::ComponentAt<engine::ui::Text>(f, "value", ctx);
    label = fields::ObjectAt(f, "label", ctx);
}

void ScoreView::Initialize(std::shared_ptr<app::ports::score::IScoreService> scoreService) {
    // The service is stored so that SetupView can be called again later to show fresh values.
    _scoreService = std::move(scoreService);
    SetupView();
}

void ScoreView::SetupView() {
    // Called before Initialize, this changes nothing.
    if (!_scoreService) return;
    // The your-score line takes the latest score, but its label depends on whether today's score
    // is new. The task is not awaited, so the rows below do not wait for it.
    if (yourScoreView)
        yourScoreView->SetupView(_scoreService->ScoreValue(), _scoreService->TodayScore().IsNew).Forget();
    // Each period is judged by its own IsNew flag, so several rows can show their label at once. A
    // row that was not authored is skipped.
    const auto row = [](ScoreRowView* view, const app::ports::score::ScoreViewData& data) {
        if (view) view->Initialize(data.Value, data.IsNew);
    };
    row(todayScore, _scoreService->TodayScore());
    row(weeklyScore, _scoreService->WeeklyScore());
    row(monthlyScore, _scoreService->MonthlyScore());
    row(allTimeScore, _scoreService->AllTimeScore());
}

void ScoreView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    todayScore = fields::ComponentAt<ScoreRowView>(f, "todayScore", ctx);
    weeklyScore = fields::ComponentAt<ScoreRowView>(f, "weeklyScore", ctx);
    monthlyScore = fields::ComponentAt<ScoreRowView>(f, "monthlyScore", ctx);
    allTimeScore = fields::ComponentAt<ScoreRowView>(f, "allTimeScore", ctx);
    yourScoreView = fields::ComponentAt<YourScoreView>(f, "yourScoreView", ctx);
}

}  // namespace tessaline::game::presentation
