#include "game/core/field/broom_sweep.hpp"

#include <functional>

#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/core/field/boosters/booster_game_play_manager.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/words/garbage_word_presenter.hpp"
#include "game/core/words/presenter.hpp"
#include "game/core/words/word_types.hpp"

namespace tessaline::game {

namespace sig = app::signals;
namespace tasks = engine::tasks;
using engine::scene::UntilDestroyed;
using engine::scene::Vector2;
using engine::scene::Vector3;

BroomSweep::BroomSweep(GamePlayFieldManager& field, BroomSweepContext context)
    : _field(field), _context(std::move(context)) {
    if (!_context.signalBus) _context.signalBus = field.Bus();
}

bool BroomSweep::IsCanBroomBoosterUsing() {
    _trashCanWordPresenter = nullptr;
    _broomWordPresenters.clear();
    auto service = _field.Service();
    if (!service) return true;
    const auto tiles =
        service->GettingEnabledWordPresenters(service->GettingEnableRows(_field.CreatedRowsWithWordPresenter()));
    std::vector<Presenter*> candidates;
    for (Presenter* t : tiles) {
        if (t->IsTrashCan)
            _trashCanWordPresenter = t;
        else if (t->Category == kTrashCategory)
            candidates.push_back(t);
    }
    // Words are marked only when a sweep will run, so a trash can still hidden in a batch leaves them playable.
    if (!_trashCanWordPresenter || candidates.empty()) return true;
    _broomWordPresenters = std::move(candidates);
    for (Presenter* t : _broomWordPresenters) {
        if (auto* garbage = dynamic_cast<GarbageWordPresenter*>(t)) garbage->BroomBooster();
        auto* rect = &t->GetTransform();
        engine::tween::TweenManager::Current()
            .To([rect] { return rect->GetLocalScale(); }, [rect](const Vector3& v) { rect->SetLocalScale(v); },
                Vector3(Scale, Scale, Scale), DurationScale)
            ->SetLink(std::weak_ptr<const void>(t->GetLifeToken()));
    }
    return false;
}

tasks::Task<void> BroomSweep::OnBroomBoosterUsedAsync() {
    const auto token = _field.LevelToken();
    auto& bus = *_context.signalBus;
    if (_context.onBroomBoosterApplied) _context.onBroomBoosterApplied();
    bus.Fire<sig::BroomBoosterSignal::SetButtonState>();
    bus.Fire<sig::GameplaySignal::BlockPauseButton>();
    const std::vector<Presenter*> marked = _broomWordPresenters;
    Presenter* trashCan = _trashCanWordPresenter;
    try {
        co_await UntilDestroyed(_field, tasks::Delay(Delay, token));
        for (Presenter* t : marked) {
            co_await UntilDestroyed(_field, tasks::Delay(DelayMove, token));
            MoveTowardsTarget(t, trashCan).Forget();
        }
        bus.Fire(sig::GameplaySignal::ClearBroomWords{sig::PresenterPtr(trashCan), ToPresenterList(marked)});
        const size_t n = marked.size();
        std::function<bool()> swept = [this, n] { return static_cast<size_t>(_broomWordsCount) >= n; };
        co_await UntilDestroyed(_field, tasks::WaitUntil(std::move(swept), token));
        for (Presenter* t : marked) t->Disabled();
    } catch (const engine::OperationCanceledException&) {
        // The level was left, or the field went, during the sweep.
        if (_context.boosters && _context.boosters->IsBroomBoosterUsed) _context.boosters->ResetBroomBooster();
    }
    EndSweep();
}

void BroomSweep::EndSweep() {
    _broomWordPresenters.clear();
    _broomWordsCount = 0;
    if (_context.signalBus) _context.signalBus->Fire<sig::GameplaySignal::UnblockPauseButton>();
}

namespace {
// Catmull-Rom through three points, the end points doubled; t from 0 to 1, half the way to the middle point.
Vector2 ArcPoint(const Vector2& a, const Vector2& b, const Vector2& c, float t) {
    const bool first = t < 0.5f;
    const Vector2 p0 = a, p1 = first ? a : b, p2 = first ? b : c, p3 = c;
    const float u = first ? t * 2.f : t * 2.f - 1.f, u2 = u * u, u3 = u2 * u;
    auto axis = [&](float v0, float v1, float v2, float v3) {
        return 0.5f * (2.f * v1 + (v2 - v0) * u + (2.f * v0 - 5.f * v1 + 4.f * v2 - v3) * u2 +
                       (3.f * v1 - v0 - 3.f * v2 + v3) * u3);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}
}  // namespace

tasks::Task<void> BroomSweep::MoveTowardsTarget(Presenter* tile, Presenter* trashCan) {
    if (auto* garbage = dynamic_cast<GarbageWordPresenter*>(tile)) garbage->BroomBoosterAnimation();
    const auto token = _field.LevelToken();
    const auto target = trashCan->GetLifeToken();
    const unsigned generation = trashCan->BorrowGeneration();
    {
        // Up over the field and down into the trash can, speeding up; the flight ends with the trash can. The
        // word's look flies: its slot in the row stays until the sweep disables it.
        auto* rect = &tile->GetTransform();
        const Vector2 from = rect->GetPosition().XY(), to = trashCan->GetTransform().GetPosition().XY();
        const Vector2 top{(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f + JumpHeight};
        engine::tween::TweenManager::Current()
            .FromTo<float>(
                [tile, rect, from, top, to](const float& t) {
                    const Vector2 at = rect->InverseTransformPoint(ArcPoint(from, top, to, t));
                    const Vector2 origin = rect->InverseTransformPoint(from);
                    tile->SetLookOffset({at.x - origin.x, at.y - origin.y});
                },
                0.f, 1.f, DurationMoveMs / 1000.f)
            ->SetEase(engine::tween::Ease::InQuad)
            .SetLink(std::weak_ptr<const void>(target));
    }
    try {
        // The flight ends with the trash can or the field: a tile whose target went away does not land.
        co_await UntilDestroyed(*trashCan, UntilDestroyed(_field, tasks::Delay(DurationMoveMs, token)));
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    // A trash can returned to its pool and borrowed again is another target.
    if (trashCan->BorrowGeneration() != generation) co_return;
    ++_broomWordsCount;
}

}  // namespace tessaline::game
