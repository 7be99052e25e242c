/*
 * Checks the factories that build scene objects and plain classes with dependencies from a
 * container, along with two small disposal helpers. The fixture writes a temporary catalog, makes
 * its content system current, and binds a scene, a component registry, the injectors and a
 * Greeting in one container. Its tests hand that container to a factory and look at what was
 * built. Greeting is bound but Extra is not, so an optional dependency can be seen both filled and
 * absent. The last two tests use no fixture.
 */
#include <gtest/gtest.h>

#include "engine/content/content_fixture.hpp"
#include "engine/content/content_system.hpp"
#include "engine/content/template_asset.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "foundation/utils/di/component_injectors.hpp"
#include "foundation/utils/di/instance_container.hpp"
#include "foundation/utils/di/plain_class_factory.hpp"
#include "foundation/utils/di/scene_object_factory.hpp"
#include "foundation/utils/di/simple_scene_factory.hpp"

namespace factories_test {
namespace {

namespace di = tessaline::engine::di;
namespace sc = tessaline::engine::scene;
namespace udi = tessaline::foundation::utils::di;

struct Greeting {
    std::string text;
};
struct Extra {
    int id = 0;
};

class Greeter : public sc::Component {
public:
    using Dependencies = di::Deps<Greeting>;
    void Inject(std::shared_ptr<Greeting> g) { greeting = std::move(g); }
    std::shared_ptr<Greeting> greeting;
};
// Inject runs even when no Extra is bound, with a null pointer. The injected flag records the call
// itself, since extra alone could not tell "called with null" from "never called".
class Receiver : public sc::Component {
public:
    using Dependencies = di::Deps<di::Optional<Extra>>;
    void Inject(std::shared_ptr<Extra> e) {
        extra = std::move(e);
        injected = true;
    }
    std::shared_ptr<Extra> extra;
    bool injected = false;
};
// Declares the same optional dependency as Receiver and sits on the same root, so a difference
// between their extra values can only come from how the factory treats the component it returns.
class Bystander : public sc::Component {
public:
    using Dependencies = di::Deps<di::Optional<Extra>>;
    void Inject(std::shared_ptr<Extra> e) {
        extra = std::move(e);
        injected = true;
    }
    std::shared_ptr<Extra> extra;
    bool injected = false;
};

// Not a component: its dependency arrives through the constructor, which takes what the Deps list
// names.
class Service {
public:
    using Dependencies = di::Deps<Greeting>;
    explicit Service(std::shared_ptr<Greeting> g) : greeting(std::move(g)) {}
    std::shared_ptr<Greeting> greeting;
};

// Receiver and Bystander are on the root and Greeter only on the child. Tests depend on that
// layout: a typed creation of Receiver succeeds, while one of Greeter must throw.
constexpr const char* kThing =
    R"({"name": "Thing", "components": [{"type": "Receiver"}, {"type": "Bystander"}],
  "children": [{"name": "child", "components": [{"type": "Greeter"}]}]})";

class FactoriesTest : public ::testing::Test {
protected:
    FactoriesTest() {
        // Thing and Built point at the same file and differ only in the entry type, so they reach
        // equal content by two load paths. Broken has an entry and a file, but its children value
        // is a number where thing.json has a list.
        dir.Write("catalog.json", R"({"entries": {"Things/Thing": {"file": "thing.json"},
                                                  "Things/Built": {"file": "thing.json", "type": "template"},
                                                  "Things/Broken": {"file": "broken.json"}}})");
        dir.Write("thing.json", kThing);
        dir.Write("broken.json", R"({"name": "Broken", "children": 3})");
        content = std::make_unique<tessaline::engine::content::ContentSystem>(dir.Root());
        // The content system is not bound in the container; it is published as the current one
        // instead, which must happen before a factory loads by name.
        tessaline::engine::content::ContentSystem::SetCurrent(content.get());
        udi::RegisterComponent<Greeter>(*registry, *injectors);
        udi::RegisterComponent<Receiver>(*registry, *injectors);
        udi::RegisterComponent<Bystander>(*registry, *injectors);
        container->Bind<sc::Scene>().FromInstance(scene);
        container->Bind<sc::ComponentRegistry>().FromInstance(registry);
        container->Bind<udi::ComponentInjectors>().FromInstance(injectors);
        container->Bind<Greeting>().FromInstance(std::make_shared<Greeting>(Greeting{"hello"}));
    }
    // Runs before the members are destroyed, so the current pointer does not outlast the content
    // system it refers to.
    ~FactoriesTest() override { tessaline::engine::content::ContentSystem::SetCurrent(nullptr); }

    // The aliasing constructor with an empty owner gives a shared_ptr that points at the container
    // without owning it. The fixture's unique_ptr stays the sole owner, so a factory holding this
    // pointer must not outlive the fixture.
    std::shared_ptr<di::Container> Container() { return {std::shared_ptr<void>(), container.get()}; }
    std::shared_ptr<const sc::ObjectTemplate> Thing() { return sc::ObjectTemplate::ParseText(kThing, "Thing"); }

    // Members are destroyed in reverse order: the container goes first, while the objects bound in
    // it still exist, and the folder goes last, after the content system that reads from it.
    tessaline::engine::content::test::TempContent dir;
    std::unique_ptr<tessaline::engine::content::ContentSystem> content;
    std::shared_ptr<sc::Scene> scene = std::make_shared<sc::Scene>();
    std::shared_ptr<sc::ComponentRegistry> registry = std::make_shared<sc::ComponentRegistry>();
    std::shared_ptr<udi::ComponentInjectors> injectors = std::make_shared<udi::ComponentInjectors>();
    std::unique_ptr<di::Container> container = std::make_unique<di::Container>();
};

TEST_F(FactoriesTest, ByNameCreationsLoadATemplateOnceAndInjectEveryComponent) {
    udi::SceneObjectFactory factory(Container());
    auto& a = factory.Create("Things/Thing");
    auto& b = factory.Create("Things/Thing", &a);
    EXPECT_EQ(content->ReferenceCount("Things/Thing"), 1) << "one load for two creations";
    EXPECT_EQ(b.GetParent(), &a);
    // The Greeter is on the child, so a filled greeting shows that injection goes below the root.
    auto* greeter = b.Find("child")->GetComponent<Greeter>();
    ASSERT_NE(greeter, nullptr);
    ASSERT_NE(greeter->greeting, nullptr);
    EXPECT_EQ(greeter->greeting->text, "hello");

    auto& typed = factory.Create<Receiver>("Things/Thing");
    EXPECT_TRUE(typed.injected);
    EXPECT_EQ(typed.GetSceneObject().GetName(), "Thing");
    EXPECT_THROW(factory.Create<Greeter>("Things/Thing"), tessaline::engine::InvalidCastException)
        << "the component is not on the root";

    // This overload takes a parsed template instead of a content key, so the catalog plays no part
    // here.
    auto& placed = factory.Create(Thing(), sc::Vector3{10, 20, 0}, 0.f, nullptr);
    EXPECT_FLOAT_EQ(placed.GetTransform().GetPosition().x, 10.f);
    EXPECT_FLOAT_EQ(placed.GetTransform().GetPosition().y, 20.f);
}

TEST_F(FactoriesTest, TemplateContentIsInstantiatedFromTheTemplateBuiltAtItsLoad) {
    udi::SceneObjectFactory factory(Container());
    auto& typed = factory.Create<Receiver>("Things/Built");
    EXPECT_TRUE(typed.injected);
    EXPECT_EQ(typed.GetSceneObject().GetName(), "Thing");
    auto asset = content->LoadAssetAsync<tessaline::engine::content::TemplateAsset>("Things/Built");
    asset.WaitForCompletion();
    ASSERT_NE(asset.Result(), nullptr);
    // Comparing shared pointers compares addresses. Two parses of the same text would give equal
    // content but different pointers, and the check would fail.
    EXPECT_EQ(factory["Things/Built"], asset.Result()->Template()) << "the loaded template itself, not a new parse";
    EXPECT_EQ(udi::TemplateFromAsset(asset.Result().get()), asset.Result()->Template());
}

TEST_F(FactoriesTest, AMissingTemplateFailsEveryTimeWithoutALoad) {
    udi::SceneObjectFactory factory(Container());
    // The names fail for different reasons: Broken has a catalog entry with a malformed template,
    // Unknown has no entry at all. Both must end in the same exception.
    for (const char* name : {"Things/Broken", "Things/Unknown"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(factory.Create(name), tessaline::engine::ArgumentNullException);
        // Counted after the first failure, which may have read the file. An unchanged count after
        // the second attempt means the failure was remembered.
        const auto reads = content->FileReads();
        EXPECT_THROW(factory.Create<Receiver>(name), tessaline::engine::ArgumentNullException);
        EXPECT_EQ(content->FileReads(), reads);
        EXPECT_EQ(factory[name], nullptr);
    }
    // A failed creation must leave no partly built object in the scene.
    EXPECT_TRUE(scene->GetRootObjects().empty());
}

TEST_F(FactoriesTest, TheExtraParameterReachesOnlyTheReturnedComponent) {
    udi::SimpleSceneFactory<Receiver, Extra> factory(Container());
    auto prototype = Thing();
    // The Extra is passed with the call and is not bound anywhere the fixture can see. Two calls
    // with ids 1 and 2 show that one creation's value does not leak into the next.
    auto& first = factory.Create(*prototype, nullptr, std::make_shared<Extra>(Extra{1}));
    auto& second = factory.Create(*prototype, nullptr, std::make_shared<Extra>(Extra{2}));
    ASSERT_NE(first.extra, nullptr);
    ASSERT_NE(second.extra, nullptr);
    EXPECT_EQ(first.extra->id, 1);
    EXPECT_EQ(second.extra->id, 2);
    auto* bystander = first.GetSceneObject().GetComponent<Bystander>();
    // Bystander was injected as well, but with null, because the extra value is meant for the
    // returned component alone.
    EXPECT_TRUE(bystander->injected);
    EXPECT_EQ(bystander->extra, nullptr);
    EXPECT_FALSE(container->HasBinding<Extra>()) << "the parent container never sees it";

    // With no type arguments the factory returns the scene object itself and takes no extra value.
    udi::SimpleSceneFactory<> plain(Container());
    auto& object = plain.Create(*prototype, &first.GetSceneObject());
    EXPECT_EQ(object.GetParent(), &first.GetSceneObject());
    EXPECT_NE(object.Find("child")->GetComponent<Greeter>()->greeting, nullptr);
}

TEST_F(FactoriesTest, PlainClassesAreBuiltByTheContainer) {
    udi::PlainClassFactory factory(Container());
    auto a = factory.Create<Service>();
    auto b = factory.Create<Service>();
    // The pointers differ, so a Service is built per call and not cached.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->greeting->text, "hello");
}

TEST(InstanceContainerTest, AHandleDetachesOnlyTheObjectItAttached) {
    udi::InstanceContainer<int> holder;
    EXPECT_EQ(holder.Instance(), nullptr);
    auto a = std::make_shared<int>(1), b = std::make_shared<int>(2);
    auto handleA = holder.Attach(a);
    auto handleB = holder.Attach(b);
    EXPECT_EQ(holder.Instance(), b);
    // The handle belongs to a, which b has already replaced, so disposing it must not clear the
    // holder.
    handleA->Dispose();
    EXPECT_EQ(holder.Instance(), b) << "a stale handle leaves the newer object";
    handleB->Dispose();
    EXPECT_EQ(holder.Instance(), nullptr);

    auto handleC = holder.Attach(a);
    holder.Dispose();
    EXPECT_EQ(holder.Instance(), nullptr);
    {
        udi::InstanceContainer<int> shortLived;
        // The handle is kept past the closing brace, where the container it came from is
        // destroyed.
        handleC = shortLived.Attach(a);
    }
    handleC->Dispose();  // outlives its container: nothing to do
}

// There is no run-once guard: two calls give a count of 2, so an action has to tolerate being
// repeated. A default-constructed object has no action, and its Dispose must still return
// normally.
TEST(DisposableTest, EveryDisposeRunsTheAction) {
    int runs = 0;
    udi::Disposable d([&] { ++runs; });
    d.Dispose();
    d.Dispose();
    EXPECT_EQ(runs, 2);
    udi::Disposable empty;
    empty.Dispose();
}

}  // namespace
}  // namespace factories_test
