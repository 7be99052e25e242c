/*
 * Decides whether the field has height left for another batch and sends the outcome to the button
 * as a signal. A measuring call stores the free height, the height a batch needs and the verdict;
 * UpdateView then reads those stored heights, so a measurement has to come first for the signal to
 * match the current field. The interstitial timer at the end shares none of this state and keeps
 * only the time of its last true answer.
 */
#include "game/core/field/plus_button_service.hpp"

#include <cmath>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene_object.hpp"
#include "game/core/field/row.hpp"

namespace tessaline::game::field {

using app::signals::PlusButtonSignal;
using app::signals::TutorialSignals;

// allRows is the length of the list, so null entries count there: five entries with one null and
// one inactive give allRows 5 and activeRows 3.
FieldRows MeasureRows(const engine::scene::RectTransform& parent,
                      const std::vector<const engine::scene::SceneObject*>& rows) {
    FieldRows m;
    m.parentHeight = parent.GetRect().height;
    m.allRows = static_cast<int>(rows.size());
    for (const auto* row : rows)
        if (row && row->IsActiveSelf()) ++m.activeRows;
    return m;
}

FieldRows MeasureRows(const engine::scene::RectTransform& parent, const std::vector<game::Row*>& rows) {
    std::vector<const engine::scene::SceneObject*> objects;
    objects.reserve(rows.size());
    for (const auto* row : rows) objects.push_back(row ? row->TryGetSceneObject() : nullptr);
    return MeasureRows(parent, objects);
}

PlusButtonService::PlusButtonService(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                     std::shared_ptr<app::save::User> user)
    : _signalBus(std::move(signalBus)), _user(std::move(user)) {}

bool PlusButtonService::TutorialActive() const {
    return !_user->IsTutorialFinished() || _user->IsTutorialFromSettings();
}

bool PlusButtonService::IsEnoughSpaceOnTheField(const levels::LevelInfo* level, const FieldRows& rows, float spacing) {
    // Without a level the sizes and the flag of the previous measurement stay in place.
    if (!level) return false;
    const float active = static_cast<float>(rows.activeRows);
    // Each active row takes its height plus one spacing. With a parent of 1000, 6 active rows and
    // spacing 10, free is 1000 - 600 - 60 = 340; a batch of 12 words needs 12 / 4 * 100 = 300, so
    // it fits.
    const float free = rows.parentHeight - active * RowHeight - active * spacing;
    const float needed = static_cast<float>((level->wordsPerPlus / Column) * RowHeight);
    _size = free;
    _sizeOnPlus = needed;
    _isEnabledPlusButton = free >= needed;
    return _isEnabledPlusButton;
}

bool PlusButtonService::IsPossibleAddWordsAutoTest(const levels::LevelInfo* level, const FieldRows& rows,
                                                   std::optional<float> rowTemplateHeight) {
    if (!level || !rowTemplateHeight) return false;
    // An empty field accepts a batch without measuring, so the stored sizes and flag do not change
    // here.
    if (rows.allRows == 0) return true;
    const float h = *rowTemplateHeight;
    const float n = static_cast<float>(rows.allRows);
    const float k = static_cast<float>(level->wordsPerPlus / Column);
    // Counts created rows, active or not, with gaps of 10 between them. For a parent of 1000, h
    // 100 and n 6 this leaves 1000 - (600 + 50) = 350; three new rows need 300 + 20 = 320.
    _size = rows.parentHeight - (h * n + (n * 10 - 10));
    _sizeOnPlus = h * k + (k * 10 - 10);
    _isEnabledPlusButton = _size >= _sizeOnPlus;
    return _isEnabledPlusButton;
}

void PlusButtonService::UpdateView(int wordsPlus) {
    _signalBus->Fire(PlusButtonSignal::PlusButtonUpdateView{_size >= _sizeOnPlus && wordsPlus > 0, wordsPlus});
}

void PlusButtonService::OnPlusButtonClick(const levels::LevelInfo* level, const FieldRows& rows, int wordsPlus,
                                          float spacing) {
    if (TutorialActive()) {
        _signalBus->Fire(TutorialSignals::StepCompleted{});
        return;
    }
    // Called for the sizes it stores, which UpdateView reads next.
    IsEnoughSpaceOnTheField(level, rows, spacing);
    UpdateView(wordsPlus);
}

void PlusButtonService::OnWordsConnected(const levels::LevelInfo* level, const FieldRows& rows, int wordsPlus,
                                         float spacing) {
    if (TutorialActive()) return;
    IsEnoughSpaceOnTheField(level, rows, spacing);
    UpdateView(wordsPlus);
}

// Has no tutorial check, and the result covers room only: with space but wordsPlus 0 it returns
// true while the view is sent State false.
bool PlusButtonService::UpdatedFieldSizeAndView(const levels::LevelInfo* level, const FieldRows& rows, int wordsPlus,
                                                float spacing) {
    const bool room = IsEnoughSpaceOnTheField(level, rows, spacing);
    UpdateView(wordsPlus);
    return room;
}

PlusButtonInterstitialTickableService::PlusButtonInterstitialTickableService(
    std::shared_ptr<app::config::GeneralSettingsConfigProvider> settings, std::shared_ptr<platform::time::IClock> clock)
    : _generalSettingsConfigProvider(std::move(settings)), _clock(std::move(clock)) {}

bool PlusButtonInterstitialTickableService::IsReady() {
    const auto now = _clock->LocalNow();
    // Whole seconds are compared, so 59.9 elapsed counts as 59 and does not yet meet an interval
    // of 60.
    const double elapsed = std::floor((now - _lastAdShowTime).TotalSeconds());
    const bool ready =
        !_answered || elapsed >= _generalSettingsConfigProvider->GetConfigInstance().PlusButtonInterstitialInterval();
    if (ready) {
        // Moved only on a true answer, so asking often does not postpone the next one.
        _lastAdShowTime = now;
        _answered = true;
    }
    return ready;
}

}  // namespace tessaline::game::field
