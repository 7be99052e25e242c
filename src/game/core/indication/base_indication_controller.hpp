#pragma once
// BaseIndicationController: one way of telling the player about a chain. The group panel forwards the play
// field's selection signals to the controller it chose; a controller decides which indicator is shown, in
// which state, and which sound plays. `ActiveIndicator` is the indicator in use (null until set).
// To activate an indicator is to make its scene object active. Main loop only.
#include <vector>

#include "app/content/level_records.hpp"
#include "engine/scene/component.hpp"
#include "game/core/indication/match_indicator.hpp"

namespace tessaline::game::indication {

class BaseIndicationController : public engine::scene::Component {
public:
    static constexpr const char* WordGroupMergeClip = "Answer/Word Group Merge";
    static constexpr const char* CorrectClip = "Answer/Correct";
    static constexpr const char* IncorrectClip = "Answer/Incorrect";

    MatchIndicator* ActiveIndicator = nullptr;

    virtual void Initialize(const levels::LevelInfoPtr& levelInfo) {}
    // A group tile touched (with the rest of the chain, empty when it is alone).
    virtual void GroupSelectedState(Presenter* presenter, const std::vector<Presenter*>& wordsInSelection);
    virtual void SelectedState(Presenter* presenter, const ClipId& audioClipId, bool completed);
    virtual void IncorrectState();
    virtual void Reset() { DisableActiveIndicator(); }

    // A chain merged.
    void WordsConnectedState(Presenter* presenter) { SelectedState(presenter, WordGroupMergeClip, false); }
    // A category completed.
    void GroupCompletedState(Presenter* presenter) { SelectedState(presenter, CorrectClip, true); }
    void DisableActiveIndicator();

protected:
    static void SetActive(MatchIndicator* indicator, bool on);
    void SetOwnActive(bool on);
};

}  // namespace tessaline::game::indication
