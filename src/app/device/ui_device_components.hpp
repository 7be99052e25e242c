#pragma once
// UI components that give buttons their click sound and haptic tap.
#include <memory>
#include <string>

#include "app/device/audio_service.hpp"
#include "app/device/haptic_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/button.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::device {

// Base of the UI sound components: plays `sfx` through the UI source when the component `T` on the same
// object fires. An empty clip id is warned about once and the component removes itself.
template <class T>
class UIBehaviourSound : public engine::scene::Component {
public:
    using Dependencies = engine::di::Deps<IAudioService>;
    void Inject(std::shared_ptr<IAudioService> audioService) { audioService_ = std::move(audioService); }

    AudioClipReference sfx;

    void PlaySfx() {
        if (audioService_ && !sfx.Id().empty()) audioService_->PlayUiSfx(sfx);
    }

protected:
    void Awake() override { component_ = GetSceneObject().template GetComponent<T>(); }
    void Start() override {
        if (sfx.Id().empty()) {
            foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger<UIBehaviourSound>(),
                                            "{0} - Button click sfx is not assigned.", GetSceneObject().GetName());
            GetSceneObject().GetScene().Destroy(*this);
            return;
        }
        if (component_) AddListener(*component_);
    }
    virtual void AddListener(T& component) = 0;

    T* component_ = nullptr;
    std::shared_ptr<IAudioService> audioService_;
};

// Click sound of a button (one per object; the object must have a Button).
class UIButtonSound : public UIBehaviourSound<engine::ui::Button> {
public:
    // {"sfx": {"audioClipPack": "...", "id": "...", "volume": 1}}
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void AddListener(engine::ui::Button& button) override;
};

// A light haptic tap on each click of the button on the same object, through HapticService::Instance().
class UIHapticButton : public engine::scene::Component {
public:
    void PlayHaptic();

protected:
    void Start() override;
};

}  // namespace tessaline::app::device
