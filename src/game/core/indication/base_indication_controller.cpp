/*
 * Turns a selection result into calls on the indicator in use: its scene object is activated
 * first, then it is told to blink or switch. A merged chain and a completed category both arrive
 * at SelectedState and differ in the clip they bring. While ActiveIndicator is null, the state
 * methods return without doing anything.
 */
#include "game/core/indication/base_indication_controller.hpp"

#include "engine/scene/scene_object.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::game::indication {

void BaseIndicationController::SetActive(MatchIndicator* indicator, bool on) {
    // TryGetSceneObject is asked first, so an indicator not attached to an object is skipped.
    if (indicator && indicator->TryGetSceneObject()) indicator->GetSceneObject().SetActive(on);
}

void BaseIndicationController::SetOwnActive(bool on) {
    if (TryGetSceneObject()) GetSceneObject().SetActive(on);
}

void BaseIndicationController::SelectedState(Presenter* presenter, const ClipId& audioClipId, bool) {
    if (!ActiveIndicator) return;
    SetActive(ActiveIndicator, true);
    ActiveIndicator->BlinkIndicator(presenter, audioClipId);
}

void BaseIndicationController::GroupSelectedState(Presenter* presenter, const std::vector<Presenter*>& words) {
    if (!ActiveIndicator || !presenter) return;
    SetActive(ActiveIndicator, true);
    // A default bubble blinks with an empty clip id and no words. Another tile with a chain blinks
    // silently (nullopt) and passes the chain on; a lone one only switches the indicator.
    if (presenter->PresenterType == WordPresenterType::DefaultBubble) {
        ActiveIndicator->BlinkIndicator(presenter, std::string());
    } else if (!words.empty()) {
        ActiveIndicator->BlinkIndicator(presenter, std::nullopt, words);
    } else {
        ActiveIndicator->SwitchIndicator(presenter);
    }
}

void BaseIndicationController::IncorrectState() {
    if (!ActiveIndicator) return;
    SetActive(ActiveIndicator, true);
    ActiveIndicator->BlinkIndicator(nullptr, std::string(IncorrectClip));
}

void BaseIndicationController::DisableActiveIndicator() {
    if (ActiveIndicator) ActiveIndicator->SwitchOff();
}

}  // namespace tessaline::game::indication
