#pragma once
// One row of word tiles on the play field, left to right under the row's own rectangle. Pooled by RowPool.
// Main loop only.
#include <memory>
#include <vector>

#include "engine/scene/component.hpp"

namespace tessaline::game {

class Presenter;
class WordPool;
namespace field {
class IFieldTutorial;
}

class Row : public engine::scene::Component {
public:
    // The tutorial state (none: no tutorial).
    void Initialize(std::shared_ptr<const field::IFieldTutorial> tutorial);
    void AddedWordPresenter(const std::vector<Presenter*>& tiles);
    // Scale back to (1, 1, 1).
    void Clear();
    void PlayEnablingWordsAnimation();
    void ReturnWordsInPool(WordPool& pool);
    void ReturnWordsTutorialInPool(WordPool& pool);
    // Hides the row when none of its tiles is in play (a row without tiles counts as such). When restoring
    // saved progress outside the tutorial the tiles are switched off first. Synchronous.
    void CheckActiveWordsInRowAsync(bool onLoadedSave);

    const std::vector<Presenter*>& WordPresenters() const { return _wordPresenters; }

private:
    std::shared_ptr<const field::IFieldTutorial> _tutorial;
    std::vector<Presenter*> _wordPresenters;
};

}  // namespace tessaline::game
