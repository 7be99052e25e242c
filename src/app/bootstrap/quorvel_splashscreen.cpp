/*
 * Builds the splash objects in the scene and fades them out on request. Create puts the canvas and
 * its group on a root object, with the panel and title below it, so a single alpha value covers
 * the whole picture. HideLoader animates that alpha, and the state queries read the same scene
 * objects.
 */
#include "app/bootstrap/quorvel_splashscreen.hpp"

#include "engine/scene/rect_transform.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::app::bootstrap {

namespace {

// Anchors at the parent's opposite corners with zero offsets make the rectangle match the parent
// at whatever size it has.
void Stretch(engine::scene::SceneObject& object) {
    auto& rect = object.GetTransform();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsets({0, 0}, {0, 0});
}

}  // namespace

std::shared_ptr<QuorvelSplashscreen> QuorvelSplashscreen::Create(engine::scene::Scene& scene, float hideTime) {
    auto splash = std::make_shared<QuorvelSplashscreen>();
    splash->hideTime = hideTime;
    auto& root = scene.CreateObject(ObjectName);
    auto& canvas = root.AddComponent<engine::ui::Canvas>();
    canvas.sortingOrder = SortingOrder;
    auto& group = root.AddComponent<engine::ui::CanvasGroup>();

    auto& panel = scene.CreateObject("Panel", &root);
    Stretch(panel);
    panel.AddComponent<engine::ui::Image>().color = engine::scene::Color(0.07f, 0.10f, 0.14f);

    auto& title = scene.CreateObject("title", &panel);
    Stretch(title);
    auto& text = title.AddComponent<engine::ui::Text>();
    text.SetText("Tessaline");
    text.SetFontSize(120);
    text.SetBold(true);
    text.color = engine::scene::Color::White();

    splash->_object = &root;
    splash->_group = &group;
    return splash;
}

void QuorvelSplashscreen::HideLoader() {
    auto* group = _group.Get();
    // The tween pointer is never cleared, so a splash fades once and repeated calls do nothing.
    if (!group || _hideTween) return;
    engine::scene::ObjectPtr<engine::ui::CanvasGroup> weakGroup = _group;
    engine::scene::ObjectPtr<engine::scene::SceneObject> weakObject = _object;
    // The callbacks capture weak pointers instead of this, so the tween may outlive the splash
    // object.
    auto setter = [weakGroup](const float& a) {
        if (auto* g = weakGroup.Get()) g->alpha = a;
    };
    // The fade starts from the current alpha, and a negative hideTime, such as -1, becomes 0.
    _hideTween = engine::tween::TweenManager::Current().FromTo<float>(setter, group->alpha, 0.f,
                                                                      hideTime > 0.f ? hideTime : 0.f);
    _hideTween->SetEase(engine::tween::Ease::Linear);
    _hideTween->SetLink(_object.Get()->GetLifeToken());
    _hideTween->OnComplete([weakObject] {
        if (auto* o = weakObject.Get()) o->SetActive(false);
    });
}

bool QuorvelSplashscreen::IsShown() const {
    auto* object = _object.Get();
    return object && object->IsActiveSelf();
}

float QuorvelSplashscreen::Alpha() const {
    auto* group = _group.Get();
    // A destroyed group reads as fully transparent.
    return group ? group->alpha : 0.f;
}

}  // namespace tessaline::app::bootstrap
