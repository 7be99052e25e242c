/*
 * Drives buttons, grouped toggles and input fields the way a player would, through the scene's
 * pointer input and event system, and checks the colours, callbacks and text that result. The
 * fixture puts the widgets on one canvas whose centre is the window's centre, so a canvas position
 * becomes a pointer position by adding (540, 960). A tap records press and release, rebuilds the
 * layout, begins a pointer frame and only then processes events. Toggle state, focus and typed
 * text carry over from step to step within a test, so the steps cannot be reordered.
 */
#include <gtest/gtest.h>

#include "engine/input/event_system.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"

namespace tessaline::engine::ui {
namespace {

using scene::SceneObject;

class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        scene.SetWindowSize(1080, 1920);  // canvas units = pixels, centre (540, 960)
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // A 100 by 100 widget on the canvas. The Image goes on the same object, where the button test
    // fetches it to use as the target graphic.
    template <class T>
    T& Widget(const char* name, Vector2 pos) {
        auto& o = scene.CreateObject(name, canvas);
        o.GetTransform().SetAnchoredPosition(pos);
        o.GetTransform().SetSizeDelta({100, 100});
        o.AddComponent<Image>();
        return o.AddComponent<T>();
    }
    // A tap at (-200, 0) presses the window at (340, 960). Press and release are both recorded
    // before the frame begins, so one Process call sees the whole click.
    void Tap(Vector2 canvasPos) {
        auto& p = input::PointerInput::For(scene);
        p.Press({540 + canvasPos.x, 960 + canvasPos.y});
        p.Release();
        LayoutRebuilder::Run(scene);
        p.BeginFrame();
        input::EventSystem::For(scene).Process(scene, p);
    }
    scene::Scene scene;
    SceneObject* canvas = nullptr;
};

TEST_F(Widgets, AButtonsStateTintKeepsItsGraphicsOwnColour) {
    auto& button = Widget<Button>("Play", {0, 0});
    auto* image = button.GetSceneObject().GetComponent<Image>();
    const Color green{0.4f, 0.78f, 0.45f, 1};
    image->color = green;
    button.targetGraphic = image;
    button.tint = true;
    // Reads the colour from the draw command, because the tint shows only there; image->color
    // keeps the graphic's own value.
    auto drawn = [&] {
        render::DrawList list;
        image->Draw(list, {});
        return list.commands.at(0).color;
    };
    auto& p = input::PointerInput::For(scene);
    LayoutRebuilder::Run(scene);
    // Held down across a processed frame, unlike a Tap, so that the pressed state can be observed
    // before the release.
    p.Press({540, 960});
    p.BeginFrame();
    input::EventSystem::For(scene).Process(scene, p);
    EXPECT_NEAR(drawn().g, green.g * button.pressedColor.g, 1e-5);  // pressed: darker green, not grey
    p.Release();
    p.BeginFrame();
    input::EventSystem::For(scene).Process(scene, p);
    EXPECT_NEAR(drawn().g, green.g, 1e-5);
    button.SetInteractable(false);
    // The graphic's own alpha is 1, so the tinted alpha equals that of the disabled colour.
    EXPECT_NEAR(drawn().a, button.disabledColor.a, 1e-5);
    button.SetInteractable(true);
    EXPECT_EQ(image->color.r, green.r);
    EXPECT_NEAR(drawn().r, green.r, 1e-5);
}

TEST_F(Widgets, ToggleGroupKeepsOneOnAndReportsChanges) {
    auto& group = canvas->AddComponent<ToggleGroup>();
    auto& a = Widget<Toggle>("a", {-200, 0});
    auto& b = Widget<Toggle>("b", {200, 0});
    auto& check = scene.CreateObject("check", &a.GetSceneObject());
    // The check object is shown and hidden with the state of toggle a.
    a.graphic = &check;
    std::vector<std::string> log;
    a.onValueChanged.AddListener([&](bool on) { log.push_back(on ? "a+" : "a-"); });
    b.onValueChanged.AddListener([&](bool on) { log.push_back(on ? "b+" : "b-"); });
    // The toggles join after the listeners are attached, so a callback caused by joining would
    // show up in the log.
    a.SetGroup(&group);
    b.SetGroup(&group);

    Tap({-200, 0});
    EXPECT_TRUE(a.IsOn());
    EXPECT_TRUE(check.IsActiveSelf());
    Tap({200, 0});
    EXPECT_TRUE(b.IsOn());
    EXPECT_FALSE(a.IsOn());
    EXPECT_FALSE(check.IsActiveSelf());
    Tap({200, 0});  // the only one on cannot be clicked off
    EXPECT_TRUE(b.IsOn());
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+"}));  // the old one goes off first
    EXPECT_EQ(group.ActiveToggles(), std::vector<Toggle*>{&b});

    group.allowSwitchOff = true;
    // With switching off allowed, the same tap that was refused above leaves the group with
    // nothing on.
    Tap({200, 0});
    EXPECT_FALSE(group.AnyTogglesOn());

    b.SetInteractable(false);
    // The toggle was already off, so an accepted tap would have turned it on.
    Tap({200, 0});
    EXPECT_FALSE(b.IsOn());
    b.GetSceneObject().Destroy();
    // The group is checked after pending destruction has run; by then it must have let go of b, or
    // it would hold a dangling pointer.
    scene.DestroyPending();
    EXPECT_EQ(group.GetToggles(), std::vector<Toggle*>{&a});
}

TEST_F(Widgets, InputFieldTakesTextWhileFocusedWithinItsLimit) {
    auto& field = Widget<InputField>("field", {0, 0});
    auto& label = scene.CreateObject("label", &field.GetSceneObject()).AddComponent<Text>();
    auto& hint = scene.CreateObject("hint", &field.GetSceneObject());
    field.textComponent = &label;
    field.placeholder = &hint;
    field.characterLimit = 5;
    std::string ended;
    field.onEndEdit.AddListener([&](const std::string& s) { ended = s; });

    // The text functions take the scene rather than a field: input goes to whichever field has
    // focus, and is dropped when none has.
    InputField::ProcessTextInput(scene, "ignored");  // not focused yet
    EXPECT_EQ(field.GetText(), "");
    Tap({0, 0});
    EXPECT_TRUE(field.IsFocused());
    InputField::ProcessTextInput(scene, "h\xC3\xA9llo world");  // "héllo world": 5 code points kept
    EXPECT_EQ(field.GetText(), "h\xC3\xA9llo");
    EXPECT_EQ(label.GetText(), "h\xC3\xA9llo");
    EXPECT_FALSE(hint.IsActiveSelf());
    InputField::ProcessBackspace(scene);
    InputField::ProcessBackspace(scene);
    InputField::ProcessBackspace(scene);
    // Four steps remove o, l, l and é, taking the text from 6 bytes to 1.
    InputField::ProcessBackspace(scene);  // removes the two-byte é whole
    EXPECT_EQ(field.GetText(), "h");
    InputField::ProcessSubmit(scene);
    EXPECT_EQ(ended, "h");
    EXPECT_FALSE(field.IsFocused());

    Tap({0, 0});
    EXPECT_TRUE(field.IsFocused());
    // The text survives the end of an edit, so "i" is appended to the "h" left by the first one.
    InputField::ProcessTextInput(scene, "i");
    Tap({300, 300});  // a press elsewhere ends the edit
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, "hi");
}

}  // namespace
}  // namespace tessaline::engine::ui
