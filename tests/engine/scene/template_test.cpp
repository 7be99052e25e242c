/*
 * Parses JSON object templates and builds scene objects from them, checking the tree, the field
 * values and the order of the steps. ObjectTemplate::ParseText gives a reusable template or null
 * with a reason; TemplateInstantiator then creates the copy, looking up component types in the
 * ComponentRegistry it was given. Fields are read and references resolved first, then an optional
 * hook runs, and Awake comes after both. Greeter records what it saw in Awake to make that order
 * visible, and the fixture supplies the registry, the scene and a parent of known size.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/exceptions.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/scene/template_instantiator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/engine_components.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::engine::scene {
namespace {

// A game-side component: authored fields, a reference to another object's component, and what Awake saw.
class Greeter : public Component {
public:
    int count = 0;
    ObjectPtr<ui::Text> label;
    ObjectPtr<SceneObject> badge;
    bool injected = false;
    // Copy of injected taken in Awake. The flag itself would read true even if the hook had run
    // too late, so only this copy shows the order.
    bool injectedAtAwake = false;
    std::string labelAtAwake;

    // The count is read first with at(), which throws on a missing key or a wrong type; in that
    // case the two references below are not read either. Paths start from the root of the
    // template, as in Body/Title.
    void Deserialize(const nlohmann::json& f, const TemplateContext& ctx) override {
        count = f.at("count").get<int>();  // throws on a wrong type: logged, defaults kept
        std::string path;
        if (ReadField(f, "label", path)) label = ctx.GetComponent<ui::Text>(path);
        if (ReadField(f, "badge", path)) badge = ctx.GetObject(path);
    }

protected:
    void Awake() override {
        injectedAtAwake = injected;
        // Reads through the reference, so a non-empty result needs both the label resolved and the
        // Text's own fields applied before this Awake.
        labelAtAwake = label ? label->GetText() : "";
    }
};

// Mixes the accepted forms on purpose: fields beside the type or in a nested object, short and
// full type names, a child that starts inactive and a type that is not registered.
constexpr const char* kPopup = R"({
  "name": "Popup",
  "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [20, 30], "offsetMax": [-20, -30] },
  "components": [ { "type": "Greeter", "count": 3, "label": "Body/Title", "badge": "Body/Badge" } ],
  "children": [
    { "name": "Body", "rect": { "sizeDelta": [400, 300], "anchoredPosition": [0, 50], "scale": 2, "rotation": 0 },
      "components": [ { "type": "Image", "color": "#FF000080", "cornerRadius": 12 },
                      { "type": "tessaline.engine.ui.Button", "interactable": false } ],
      "children": [
        { "name": "Title", "components": [ { "type": "Text", "fields": { "text": "Hello", "fontSize": 48,
                                                                         "alignment": "UpperLeft" } } ] },
        { "name": "Badge", "active": false },
        { "name": "Odd", "components": [ { "type": "NoSuchComponent" } ] }
      ] }
  ]
})";

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::RegisterEngineComponents(registry);
        registry.Register<Greeter>();
        scene.SetWindowSize(1080, 1920);
        parent = &scene.CreateObject("Root");
        // The popup stretches to its parent through its anchors, so the size set here decides the
        // size expected of it.
        parent->GetTransform().SetSizeDelta({1080, 1920});
    }
    ComponentRegistry registry;
    Scene scene;
    // Owned by the scene; the fixture just points at it.
    SceneObject* parent = nullptr;
};

TEST_F(TemplateTest, InstantiatesTreeWithRectsComponentsAndReferences) {
    auto tmpl = ObjectTemplate::ParseText(kPopup, "Popup");
    ASSERT_TRUE(tmpl);
    TemplateInstantiator inst(registry);
    SceneObject& root = inst.Instantiate(*tmpl, scene, parent);

    EXPECT_EQ(root.GetParent(), parent);
    // The anchors span the whole parent and the offsets cut the edges: 1080 - 20 - 20 = 1040 wide,
    // and 1920 - 30 - 30 = 1860 high.
    EXPECT_EQ(root.GetTransform().GetRect().width, 1040);
    EXPECT_EQ(root.GetTransform().GetRect().height, 1860);
    SceneObject* body = root.Find("Body");
    ASSERT_NE(body, nullptr);
    // A single number for scale applies to all three axes.
    EXPECT_EQ(body->GetTransform().GetLocalScale(), (Vector3{2, 2, 2}));
    auto* image = body->GetComponent<ui::Image>();
    ASSERT_NE(image, nullptr);
    // The last two hex digits of the colour are alpha: 80 is 128 of 255.
    EXPECT_NEAR(image->color.a, 128 / 255.f, 1e-4);
    EXPECT_EQ(image->cornerRadius, 12);
    EXPECT_FALSE(body->GetComponent<ui::Button>()->GetInteractableSelf());
    EXPECT_EQ(root.Find("Body/Title")->GetComponent<ui::Text>()->GetText(), "Hello");
    EXPECT_FALSE(root.Find("Body/Badge")->IsActiveSelf());
    // The one component left is the transform; the rest of the tree is still built.
    EXPECT_EQ(root.Find("Body/Odd")->GetAllComponents().size(), 1u);  // the unknown type is skipped

    auto* g = root.GetComponent<Greeter>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count, 3);
    // Compares addresses, so the reference must point into this very copy of the tree and not at
    // an equal object elsewhere.
    EXPECT_EQ(g->label.Get(), root.Find("Body/Title")->GetComponent<ui::Text>());
    EXPECT_EQ(g->badge.Get(), root.Find("Body/Badge"));
    EXPECT_EQ(g->labelAtAwake, "Hello");  // references and fields are in place before Awake
}

TEST_F(TemplateTest, HookRunsBeforeAwakeAndAFailingHookLeavesNoObject) {
    auto tmpl = ObjectTemplate::ParseText(kPopup, "Popup");
    ASSERT_TRUE(tmpl);
    TemplateInstantiator inst(registry);
    SceneObject& root = inst.Instantiate(*tmpl, scene, nullptr, [](SceneObject& r) {
        // Passing true searches inactive objects as well, so the Greeter is found whatever the
        // active state of the copy is at this point.
        for (auto* g : r.GetComponentsInChildren<Greeter>(true)) g->injected = true;
    });
    EXPECT_TRUE(root.GetComponent<Greeter>()->injectedAtAwake);
    EXPECT_EQ(root.GetParent(), nullptr);

    // Two roots at this point: the fixture's Root and the copy built above with a null parent.
    const size_t rootsBefore = scene.GetRootObjects().size();
    EXPECT_THROW(inst.Instantiate(*tmpl, scene, parent, [](SceneObject&) { throw std::runtime_error("bind"); }),
                 std::runtime_error);
    EXPECT_EQ(scene.GetRootObjects().size(), rootsBefore);
    EXPECT_EQ(parent->GetChildCount(), 0u);
    // A copy that was only partly finished must not remain in the staging object either, where the
    // two checks above would not notice it.
    EXPECT_EQ(scene.Staging().GetChildCount(), 0u);
}

TEST_F(TemplateTest, BadFieldValuesKeepDefaults) {
    auto tmpl = ObjectTemplate::ParseText(R"({"name": "X", "components": [
        {"type": "Greeter", "count": "three"},
        {"type": "Image", "color": "red", "fillAmount": 0.5}]})",
                                          "X");
    ASSERT_TRUE(tmpl);
    SceneObject& root = TemplateInstantiator(registry).Instantiate(*tmpl, scene);
    // The text in place of a number makes Greeter's read throw, and the component stays on the
    // object with its default count.
    EXPECT_EQ(root.GetComponent<Greeter>()->count, 0);
    EXPECT_EQ(root.GetComponent<ui::Image>()->color, Color::White());
    // The bad colour costs only itself: the fill amount after it in the same component is still
    // read.
    EXPECT_EQ(root.GetComponent<ui::Image>()->fillAmount, 0.5f);
}

TEST_F(TemplateTest, MalformedTemplatesAreRejectedWithAReason) {
    // In order: text that does not parse, a root that is not an object, a name that is not a
    // string, children that are not an array, a component without a type, and a wrong rect in a
    // child, which shows that the checks go below the root.
    const char* cases[] = {
        "not json",
        "[1, 2]",
        R"({"name": 5})",
        R"({"name": "A", "children": {}})",
        R"({"name": "A", "components": [{"enabled": true}]})",
        R"({"name": "A", "children": [{"name": "B", "rect": []}]})",
    };
    for (const char* text : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check below.
        std::string error;
        EXPECT_EQ(ObjectTemplate::ParseText(text, "bad", &error), nullptr) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ComponentRegistry, ShortNamesResolveOnlyWhileUnambiguous) {
    struct A : Component {};
    ComponentRegistry r;
    r.Register("game.one.Widget", "Widget", [] { return std::make_unique<A>(); });
    EXPECT_NE(r.Create("Widget"), nullptr);
    r.Register("game.two.Widget", "Widget", [] { return std::make_unique<A>(); });
    // Two full names now claim the short one, so it resolves to neither of them, while the full
    // names go on working.
    EXPECT_EQ(r.Create("Widget"), nullptr);
    EXPECT_NE(r.Create("game.two.Widget"), nullptr);
    EXPECT_FALSE(r.Contains("Widget"));
}

// One parsed template serves many copies: each copy follows the registry it is built with, as that registry
// is at the time, and reads its rect values as a fresh read of the JSON would.
TEST_F(TemplateTest, CopiesFollowTheRegistryAtHand) {
    struct One : Component {};
    struct Two : Component {};
    auto tmpl = ObjectTemplate::ParseText(R"({"name": "W", "components": [{"type": "Widget"}]})", "W");
    ASSERT_TRUE(tmpl);
    ComponentRegistry first, second;
    first.Register("game.one.Widget", "Widget", [] { return std::make_unique<One>(); });
    second.Register("game.two.Widget", "Widget", [] { return std::make_unique<Two>(); });
    // The instantiator is a temporary, but the returned object belongs to the scene and outlives
    // it.
    auto build = [&](const ComponentRegistry& r) -> SceneObject& {
        return TemplateInstantiator(r).Instantiate(*tmpl, scene, parent);
    };
    EXPECT_NE(build(first).GetComponent<One>(), nullptr);
    EXPECT_NE(build(second).GetComponent<Two>(), nullptr);
    // Going back to the first registry after the second shows that a type resolved for one
    // registry is not kept in the template and used for another.
    EXPECT_NE(build(first).GetComponent<One>(), nullptr);

    // A name is registered once.
    EXPECT_THROW(first.Register("game.one.Widget", "Widget", [] { return std::make_unique<Two>(); }),
                 InvalidOperationException);
    EXPECT_NE(build(first).GetComponent<One>(), nullptr);

    ComponentRegistry copy = first;  // its own entries: a copy made from it must not reuse the original's
    first.Register("game.three.Widget", "Widget", [] { return std::make_unique<Two>(); });
    // Only the transform is left: an ambiguous name is skipped like an unknown one.
    EXPECT_EQ(build(first).GetAllComponents().size(), 1u);  // the short name became ambiguous
    // The copy was taken before the third name was added, so it still knows a single Widget and
    // resolves it.
    EXPECT_NE(build(copy).GetComponent<One>(), nullptr);
    ComponentRegistry moved = std::move(copy);
    EXPECT_NE(build(moved).GetComponent<One>(), nullptr);
}

TEST_F(TemplateTest, RectValuesApplyToEveryCopy) {
    struct Case {
        const char* rect;
        Vector2 sizeDelta;
        Vector3 scale;
        float z;
    };
    // Two scale values leave the z axis at 1. In the last case the lists have the wrong length,
    // one value for the size and four for the scale, so both keep their defaults while z is still
    // applied.
    const Case cases[] = {
        {R"({"sizeDelta": [10, 20], "scale": [2, 3], "z": 4})", {10, 20}, {2, 3, 1}, 4},
        {R"({"sizeDelta": [10, 20], "scale": [2, 3, 5]})", {10, 20}, {2, 3, 5}, 0},
        {R"({"sizeDelta": [10, 20], "scale": 2, "z": "high"})", {10, 20}, {2, 2, 2}, 0},  // bad z: others apply
        {R"({"sizeDelta": [10], "scale": [1, 2, 3, 4], "z": 1})", {0, 0}, {1, 1, 1}, 1},
    };
    for (const auto& c : cases) {
        auto tmpl = ObjectTemplate::ParseText(std::string(R"({"name": "R", "rect": )") + c.rect + "}", "R");
        ASSERT_TRUE(tmpl) << c.rect;
        // The second copy must match the first, so values kept from the first build have to give
        // the same result as reading them anew.
        for (int copy = 0; copy < 2; ++copy) {
            const RectTransform& t = TemplateInstantiator(registry).Instantiate(*tmpl, scene, parent).GetTransform();
            EXPECT_EQ(t.GetSizeDelta(), c.sizeDelta) << c.rect;
            EXPECT_EQ(t.GetLocalScale(), c.scale) << c.rect;
            EXPECT_EQ(t.GetLocalZ(), c.z) << c.rect;
        }
    }
}

}  // namespace
}  // namespace tessaline::engine::scene
