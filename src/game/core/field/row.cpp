/*
 * Holds plain pointers to the row's tiles from the moment they are added until the list is
 * emptied, and drives their animation and visibility meanwhile. Dropping a pointer neither
 * destroys the tile nor returns it to a pool.
 */
#include "game/core/field/row.hpp"

#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene_object.hpp"
#include "game/core/field/i_field_tutorial.hpp"
#include "game/core/field/word_pool.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::game {

void Row::Initialize(std::shared_ptr<const field::IFieldTutorial> tutorial) {
    _tutorial = std::move(tutorial);
    _wordPresenters.clear();
}

void Row::AddedWordPresenter(const std::vector<Presenter*>& tiles) {
    _wordPresenters.insert(_wordPresenters.end(), tiles.begin(), tiles.end());
}

void Row::Clear() { GetTransform().SetLocalScale({1, 1, 1}); }

void Row::PlayEnablingWordsAnimation() {
    for (auto* t : _wordPresenters) {
        if (t->IsDisabled) continue;
        t->GetSceneObject().SetActive(true);
        t->Default();
        t->PlayEnableStateAnimation();
    }
}

void Row::ReturnWordsInPool(WordPool& pool) {
    for (auto* t : _wordPresenters) pool.ReturnWordPresenterToPool(*t);
    // Emptied so that a second return finds nothing to hand back.
    _wordPresenters.clear();
}

void Row::ReturnWordsTutorialInPool(WordPool& pool) {
    for (auto* t : _wordPresenters) pool.ReturnWordPresenterTutorialToPool(*t);
    _wordPresenters.clear();
}

void Row::CheckActiveWordsInRowAsync(bool onLoadedSave) {
    // One tile still in play ends the check with nothing changed.
    for (auto* t : _wordPresenters)
        if (!t->IsDisabled) return;
    const bool tutorial = _tutorial && _tutorial->IsTutorialActive();
    // In the other cases only the row is switched off, so its tiles keep their own active flags.
    if (!tutorial && onLoadedSave)
        for (auto* t : _wordPresenters) t->GetSceneObject().SetActive(false);
    GetSceneObject().SetActive(false);
}

}  // namespace tessaline::game
