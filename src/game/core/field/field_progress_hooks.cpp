/*
 * Both functions wrap a field supplier in a lambda that asks for the field at each call instead of
 * keeping one, so they can be wired up before a field exists. A missing supplier and a supplier
 * answering null are treated alike: the work runs on empty lists.
 */
#include "game/core/field/field_progress_hooks.hpp"

#include <algorithm>

namespace tessaline::game::field {

void ConnectFieldProgress(FieldManagerContext& context, std::function<GamePlayFieldManager*()> manager,
                          std::function<bool()> hasActiveEvents) {
    context.setupWordPresenters =
        [manager = std::move(manager), hasActiveEvents = std::move(hasActiveEvents)](
            const std::vector<app::save::WordInfo>& saved) -> engine::tasks::Task<void> {
        // The two lambdas below hold this raw pointer, so they must not be called once the field
        // is gone.
        GamePlayFieldManager* field = manager ? manager() : nullptr;
        if (!field) return FieldProgress::SetupWordPresenters({}, {}, {}, false, {});
        return FieldProgress::SetupWordPresenters(
            saved, field->AllWordPresenters(),
            [field](const std::string& category) {
                // A category the field doesn't know counts as 0 words.
                const int* count = field->Categories().Find(category);
                return count ? *count : 0;
            },
            hasActiveEvents && hasActiveEvents(),
            [field](Presenter* tile) { std::erase(field->MutableWordPresenters(), tile); });
    };
}

FieldProgress::TileSource FieldTiles(std::function<GamePlayFieldManager*()> manager) {
    return [manager = std::move(manager)]() -> std::vector<Presenter*> {
        GamePlayFieldManager* field = manager ? manager() : nullptr;
        return field ? field->AllWordPresenters() : std::vector<Presenter*>{};
    };
}

}  // namespace tessaline::game::field
