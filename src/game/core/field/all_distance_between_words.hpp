/*
 * Holds data for links between tiles: an id, a length and a point path fixed at construction, plus
 * tiles added one by one afterwards. The tile pointers are borrowed, so they hold only while the
 * tiles live.
 */
#pragma once
// One candidate link between two tiles (new control logic), and the result of the old logic's chain scan.
#include <string>
#include <vector>

#include "engine/scene/math_types.hpp"

namespace tessaline::game {

class Presenter;

class AllDistanceBetweenWords {
public:
    AllDistanceBetweenWords(int id, float length, std::vector<engine::scene::Vector3> points,
                            std::vector<std::string> pointNames)
        : _id(id), _length(length), _points(std::move(points)), _pointNames(std::move(pointNames)) {}

    int Id() const { return _id; }
    float Length() const { return _length; }
    const std::vector<engine::scene::Vector3>& Points() const { return _points; }
    const std::vector<std::string>& PointNames() const { return _pointNames; }
    const std::vector<Presenter*>& WordPresenters() const { return _wordPresenters; }
    void AddWordPresenter(Presenter* tile) { _wordPresenters.push_back(tile); }

private:
    int _id;
    float _length;
    std::vector<engine::scene::Vector3> _points;
    std::vector<std::string> _pointNames;
    std::vector<Presenter*> _wordPresenters;
};

struct WordsUnderLine {
    // Off unless a scan sets it, so a default result with no words asks for no clearing.
    bool ShouldClearSelection = false;
    std::vector<Presenter*> Words;
};

}  // namespace tessaline::game
