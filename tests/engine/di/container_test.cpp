/*
 * Exercises the dependency injection container with small fake types: a test makes bindings,
 * requests objects through Resolve, TryResolve, ResolveAll or Instantiate, and drives lifecycle
 * calls with Start, TickAll and Dispose. Services append to a shared ICalls log, which lets tests
 * assert the order of those calls. Classes list what they need in Dependencies, and the entries
 * match the constructor or Inject parameters in order. Later tests chain containers to pin down
 * which binding a request reaches and the exact text of failures.
 */
#include "engine/di/container.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace dit {

using namespace tessaline::engine;
using namespace tessaline::engine::di;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Shared by pointer among the services of a test, so one vector holds their calls in the order
// they really happened.
struct ICalls {
    std::vector<std::string> log;
};

struct IFoo {
    virtual ~IFoo() = default;
    virtual int Value() const = 0;
};
struct IBar {
    virtual ~IBar() = default;
};

// The two bases are unrelated, so an IFoo pointer and an IBar pointer to the same Foo hold
// different addresses and need a cast before comparison.
struct Foo : IFoo, IBar {
    int Value() const override { return 7; }
};

// The IBar entry is optional: without a binding for it the constructor receives null and the
// request still succeeds.
struct Needy {
    using Dependencies = Deps<IFoo, Optional<IBar>>;
    Needy(std::shared_ptr<IFoo> f, std::shared_ptr<IBar> b) : foo(std::move(f)), bar(std::move(b)) {}
    std::shared_ptr<IFoo> foo;
    std::shared_ptr<IBar> bar;
};

// Records its lifecycle calls into a shared log.
struct Service : IInitializable, ITickable, IDisposable {
    using Dependencies = Deps<ICalls>;
    // The Dependencies list covers the first parameter; the name follows it and comes from
    // WithArguments or from the extra arguments of Instantiate.
    Service(std::shared_ptr<ICalls> calls, std::string name) : calls_(std::move(calls)), name_(std::move(name)) {}
    void Initialize() override {
        // Logged before the throw, so a failing call still leaves its entry.
        calls_->log.push_back(name_ + ".Initialize");
        if (name_ == "throws") throw InvalidOperationException("boom");
    }
    void Tick() override {
        calls_->log.push_back(name_ + ".Tick");
        if (name_ == "throws") throw InvalidOperationException("tick");
    }
    void Dispose() override {
        calls_->log.push_back(name_ + ".Dispose");
        if (name_ == "throws") throw InvalidOperationException("dispose");
    }
    std::shared_ptr<ICalls> calls_;
    std::string name_;
};
// ServiceA, ServiceB and ServiceC share one implementation but are distinct types, so they can be
// bound side by side and told apart by name in log messages.
struct ServiceA : Service {
    using Service::Service;
};
struct ServiceB : Service {
    using Service::Service;
};
struct ServiceC : Service {
    using Service::Service;
};
struct IServiceC {
    virtual ~IServiceC() = default;
};
struct ServiceCWithIface : ServiceC, IServiceC {
    using ServiceC::ServiceC;
};

// Captures spdlog's default logger output for the duration of a test.
class LogCapture {
public:
    // Holds the former default logger so that the destructor can put it back.
    LogCapture() : previous_(spdlog::default_logger()) {
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
    }
    // The sink refers to out_, so the capturing logger has to stop being the default before out_
    // is destroyed. Doing it in the destructor also covers a test that returns early.
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    std::string Text() const { return out_.str(); }

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> previous_;
};

TEST(DiContainer, ContractsNameWhereABindingIsFound) {
    Container c;
    c.Bind<IFoo>().To<Foo>().AsSingle();
    EXPECT_EQ(c.Resolve<IFoo>()->Value(), 7);
    // Being the concrete type of a binding does not make Foo resolvable; the contracts listed in
    // Bind do.
    EXPECT_FALSE(c.HasBinding<Foo>());
    // TryResolve reports a missing binding as null, where Resolve throws.
    EXPECT_EQ(c.TryResolve<Foo>(), nullptr);
    EXPECT_EQ(c.TryResolve<IBar>(), nullptr);

    Container both;
    both.Bind<Foo, IFoo, IBar>().To<Foo>().AsSingle();
    auto self = both.Resolve<Foo>();
    // Each contract yields a pointer to its own base subobject, so self is cast to that base
    // before the addresses are compared.
    EXPECT_EQ(both.Resolve<IFoo>().get(), static_cast<IFoo*>(self.get()));
    EXPECT_EQ(both.Resolve<IBar>().get(), static_cast<IBar*>(self.get()));
}

TEST(DiContainer, SingleSharesOneObjectAcrossContractsTransientMakesNewOnes) {
    Container c;
    // The cached object belongs to the binding, not to a contract, so IFoo and IBar share one Foo.
    // Needy is bound without AsSingle and is built anew per request.
    c.Bind<IFoo, IBar>().To<Foo>().AsSingle();
    c.Bind<Needy>().ToSelf();
    auto a = c.Resolve<Needy>();
    auto b = c.Resolve<Needy>();
    EXPECT_NE(a, b);
    EXPECT_EQ(a->foo, b->foo);
    // IFoo and IBar pointers cannot be compared directly; casting both down to Foo shows that they
    // point into the same object.
    EXPECT_EQ(dynamic_cast<Foo*>(a->foo.get()), dynamic_cast<Foo*>(a->bar.get()));
}

TEST(DiContainer, SourcesInstanceMethodAndExtraArguments) {
    Container c;
    auto calls = std::make_shared<ICalls>();
    c.Bind<ICalls>().FromInstance(calls);
    c.Bind<ServiceA>().To<ServiceA>().WithArguments(std::string("a")).AsSingle();
    std::vector<std::string> seen;
    // With no AsSingle the method runs for each request, and it notes who asked and under which
    // contract.
    c.Bind<IFoo>().FromMethod([&](InjectContext& ctx) {
        seen.push_back(ctx.objectTypeName + "|" + ctx.objectTypeShortName + "|" + ctx.contractTypeName);
        return std::make_shared<Foo>();
    });
    c.Bind<Needy>().ToSelf();

    EXPECT_EQ(c.Resolve<ICalls>(), calls);
    EXPECT_EQ(c.Resolve<ServiceA>()->name_, "a");
    EXPECT_EQ(c.Resolve<ServiceA>()->calls_, calls);
    c.Resolve<Needy>();
    c.Resolve<IFoo>();
    // The first entry comes from building Needy, which is the requesting object. The direct
    // Resolve<IFoo> has no requesting object, so both object names are empty and the entry starts
    // with two bars.
    EXPECT_THAT(seen, ElementsAre("dit.Needy|Needy|dit.IFoo", "||dit.IFoo"));
}

TEST(DiContainer, InjectContextCarriesTheRequestingContainer) {
    Container root;
    // The context carries the container that was asked, here the child, although the binding lives
    // in the root. The root has no IBar, so the check would fail if the root were passed.
    root.Bind<IFoo>().FromMethod([](InjectContext& ctx) {
        EXPECT_TRUE(ctx.container.HasLocalBinding<IBar>());
        return std::make_shared<Foo>();
    });
    auto child = root.CreateSubContainer();
    child->Bind<IBar>().To<Foo>();
    // The expectation inside the method is evaluated during this call.
    child->Resolve<IFoo>();
}

// Default-constructed and then filled through Inject; the counter makes a missing or repeated
// injection visible.
struct Component {
    using Dependencies = Deps<IFoo>;
    void Inject(std::shared_ptr<IFoo> f) {
        foo = std::move(f);
        ++injected;
    }
    std::shared_ptr<IFoo> foo;
    int injected = 0;
};

TEST(DiContainer, FactorySourceInjectsWhatItMakesAndInjectFillsExistingObjects) {
    Container c;
    c.Bind<IFoo>().To<Foo>().AsSingle();
    int made = 0;
    // The factory returns a bare component and the container calls Inject on it afterwards.
    // AsSingle caches the result, so two resolves leave made at 1.
    c.Bind<Component>()
        .FromFactory([&](InjectContext&) {
            ++made;
            return std::make_shared<Component>();
        })
        .AsSingle();
    auto comp = c.Resolve<Component>();
    EXPECT_EQ(comp, c.Resolve<Component>());
    EXPECT_EQ(made, 1);
    // Still 1 after the second Resolve: a cached object is not injected again.
    EXPECT_EQ(comp->injected, 1);
    EXPECT_EQ(comp->foo, c.Resolve<IFoo>());

    // Inject takes an object that the caller owns, here one on the stack, and fills it from the
    // bindings.
    Component outside;
    c.Inject(outside);
    EXPECT_EQ(outside.foo, c.Resolve<IFoo>());

    // An unbound class with an Inject method is default-constructed and then injected.
    auto made2 = c.Instantiate<Component>();
    EXPECT_EQ(made2->injected, 1);
}

TEST(DiContainer, InstantiateBuildsAnUnboundClassWithExtraArguments) {
    Container c;
    auto calls = std::make_shared<ICalls>();
    c.Bind<ICalls>().FromInstance(calls);
    // ICalls comes from the binding and the string fills the parameter after it.
    auto s = c.Instantiate<ServiceB>(std::string("b"));
    EXPECT_EQ(s->calls_, calls);
    EXPECT_EQ(s->name_, "b");
    // Instantiate registers nothing, so the class is as unbound as before.
    EXPECT_FALSE(c.HasBinding<ServiceB>());
}

TEST(DiContainer, LifecycleOnlyUnderListedContractsInBindingOrder) {
    Container c;
    auto calls = std::make_shared<ICalls>();
    c.Bind<ICalls>().FromInstance(calls);
    // The lifecycle interfaces have to be listed as contracts next to the class; implementing them
    // is not enough to get the calls.
    c.Bind<ServiceB, IInitializable, ITickable, IDisposable>()
        .To<ServiceB>()
        .WithArguments(std::string("b"))
        .AsSingle();
    // Implements all three but is bound only behind its own interface: no calls, not even created.
    c.Bind<IServiceC>().To<ServiceCWithIface>().WithArguments(std::string("c")).AsSingle();
    // ITickable is left out here, which is why the ticks below show b alone.
    c.Bind<IInitializable, IDisposable>().To<ServiceA>().WithArguments(std::string("a")).AsSingle();
    c.Start();
    // Initialization follows the order of binding, and b was bound before a.
    EXPECT_THAT(calls->log, ElementsAre("b.Initialize", "a.Initialize"));
    calls->log.clear();

    c.TickAll();
    c.TickAll();
    EXPECT_THAT(calls->log, ElementsAre("b.Tick", "b.Tick"));
    calls->log.clear();

    c.Resolve<IServiceC>();  // created on request, still no lifecycle calls
    c.Dispose();
    // Repeating Dispose is allowed and must not call the services again.
    c.Dispose();
    // Disposal runs backwards through the bindings, so a goes before b although b was initialized
    // first.
    EXPECT_THAT(calls->log, ElementsAre("a.Dispose", "b.Dispose"));
}

TEST(DiContainer, ThrowingInitializeIsLoggedAndTheOthersStillRun) {
    // Declared before the container and therefore destroyed after it, so whatever the container
    // logs while going away is captured too.
    LogCapture capture;
    Container c;
    auto calls = std::make_shared<ICalls>();
    c.Bind<ICalls>().FromInstance(calls);
    c.Bind<IInitializable>().To<ServiceA>().WithArguments(std::string("first")).AsSingle();
    // The failing service sits between two working ones, so the log shows whether the loop goes on
    // past it.
    c.Bind<IInitializable>().To<ServiceB>().WithArguments(std::string("throws")).AsSingle();
    c.Bind<IInitializable>().To<ServiceC>().WithArguments(std::string("last")).AsSingle();
    c.Start();
    EXPECT_THAT(calls->log, ElementsAre("first.Initialize", "throws.Initialize", "last.Initialize"));
    // The message names the concrete class, not the IInitializable contract through which it was
    // bound.
    EXPECT_THAT(capture.Text(), HasSubstr("dit.ServiceB.Initialize failed: System.InvalidOperationException: boom"));
}

TEST(DiContainer, ThrowingTickAndDisposeAreLoggedAndTheOthersStillRun) {
    LogCapture capture;
    Container c;
    auto calls = std::make_shared<ICalls>();
    c.Bind<ICalls>().FromInstance(calls);
    c.Bind<ITickable, IDisposable>().To<ServiceA>().WithArguments(std::string("a")).AsSingle();
    c.Bind<ITickable, IDisposable>().To<ServiceB>().WithArguments(std::string("throws")).AsSingle();
    c.Bind<ITickable, IDisposable>().To<ServiceC>().WithArguments(std::string("c")).AsSingle();
    c.Start();
    c.TickAll();
    c.Dispose();
    // Ticks follow binding order and disposals reverse it. The service that threw in Tick is still
    // disposed, so a failure does not take it out of the lifecycle.
    EXPECT_THAT(calls->log, ElementsAre("a.Tick", "throws.Tick", "c.Tick", "c.Dispose", "throws.Dispose", "a.Dispose"));
    EXPECT_THAT(capture.Text(), HasSubstr("dit.ServiceB.Tick failed: System.InvalidOperationException: tick"));
    EXPECT_THAT(capture.Text(), HasSubstr("dit.ServiceB.Dispose failed: System.InvalidOperationException: dispose"));
    c.TickAll();  // a disposed container ticks nothing
    // Three ticks and three disposals make 6; the last TickAll adds nothing.
    EXPECT_EQ(calls->log.size(), 6u);
}

struct Counter {
    // Static, so the count carries over from one container to the next and has to be reset before
    // a test relies on it.
    static inline int made = 0;
    Counter() { ++made; }
};

TEST(DiContainer, StartCreatesNonLazyAndLifecycleBindingsEverythingElseOnRequest) {
    Counter::made = 0;
    {
        Container c;
        // A single without lifecycle contracts stays uncreated through Start.
        c.Bind<Counter>().ToSelf().AsSingle();
        c.Start();
        EXPECT_EQ(Counter::made, 0);
    }
    {
        Container c;
        // NonLazy moves creation into Start, and the Resolve afterwards returns that cached
        // object, so the count stays at 1.
        c.Bind<Counter>().ToSelf().AsSingle().NonLazy();
        c.Start();
        EXPECT_EQ(Counter::made, 1);
        c.Resolve<Counter>();
        EXPECT_EQ(Counter::made, 1);
    }
}

TEST(DiContainer, TransientUnderDisposableGetsOneObjectAtStartDisposedAtShutdown) {
    // Created outside the block, because the container writes to the log while it is destroyed and
    // the test reads it afterwards.
    auto calls = std::make_shared<ICalls>();
    {
        Container c;
        c.Bind<ICalls>().FromInstance(calls);
        // Without AsSingle each request gets a new object, but the IDisposable contract makes
        // Start create one that the container keeps until shutdown.
        c.Bind<ServiceA, IDisposable>().To<ServiceA>().WithArguments(std::string("t"));
        c.Start();
        EXPECT_NE(c.Resolve<ServiceA>(), c.Resolve<ServiceA>());
    }  // destruction of a started container disposes it
    // One entry, although two different objects were resolved above: disposal covers the object
    // kept from Start, not the ones made per request.
    EXPECT_THAT(calls->log, ElementsAre("t.Dispose"));
}

// A1 needs B1 and B1 needs C1. C1 is left unbound, so the failure arises two levels below the
// request.
struct C1 {};
struct B1 {
    using Dependencies = Deps<C1>;
    explicit B1(std::shared_ptr<C1>) {}
};
struct A1 {
    using Dependencies = Deps<B1>;
    explicit A1(std::shared_ptr<B1>) {}
};

TEST(DiContainer, UnboundTypeErrorNamesTheTypeAndThePath) {
    Container c;
    c.Bind<A1>().ToSelf();
    c.Bind<B1>().ToSelf();
    try {
        c.Resolve<A1>();
        // FAIL records the failure and returns from the test; it does not throw, so the catch
        // below cannot swallow it.
        FAIL() << "expected ResolveException";
    } catch (const ResolveException& e) {
        // The missing type is named first, and the path then leads from the requested type down to
        // it.
        EXPECT_STREQ(e.what(), "Unable to resolve 'dit.C1': no binding. Resolution path: dit.A1 -> dit.B1 -> dit.C1");
    }
    // The failed request leaves no stale frames behind.
    try {
        c.Resolve<C1>();
        FAIL();
    } catch (const ResolveException& e) {
        EXPECT_STREQ(e.what(), "Unable to resolve 'dit.C1': no binding. Resolution path: dit.C1");
    }
}

// Cy1 and Cy2 need each other, so one must be named before it is defined. An incomplete type is
// enough for Deps and for the shared_ptr parameter.
struct Cy2;
struct Cy1 {
    using Dependencies = Deps<Cy2>;
    explicit Cy1(std::shared_ptr<Cy2>) {}
};
struct Cy2 {
    using Dependencies = Deps<Cy1>;
    explicit Cy2(std::shared_ptr<Cy1>) {}
};

TEST(DiContainer, CircularDependencyIsReportedWithItsPath) {
    Container c;
    // One class is single and the other transient. The single cannot break the loop, since it is
    // not cached until its constructor has returned.
    c.Bind<Cy1>().ToSelf().AsSingle();
    c.Bind<Cy2>().ToSelf();
    try {
        c.Resolve<Cy1>();
        FAIL();
    } catch (const ResolveException& e) {
        EXPECT_STREQ(e.what(), "Circular dependency detected: dit.Cy1 -> dit.Cy2 -> dit.Cy1");
    }
    // Through a method that resolves from the container directly.
    Container m;
    // The method declares no dependency on IFoo. The loop is still noticed, because the nested
    // Resolve runs while the outer request for the same contract is open.
    m.Bind<IFoo>().FromMethod([](InjectContext& ctx) {
        ctx.container.Resolve<IFoo>();
        return std::make_shared<Foo>();
    });
    EXPECT_THROW(m.Resolve<IFoo>(), ResolveException);
}

TEST(DiContainer, TwoBindingsForOneObjectAreAmbiguousButResolveAllGetsBoth) {
    Container c;
    // Start is not called here, so the doubled contract surfaces at the request instead of being
    // rejected up front.
    c.Bind<IFoo>().To<Foo>().AsSingle();
    c.Bind<IFoo>().FromInstance(std::make_shared<Foo>());
    // The inner handler checks the text and rethrows, which leaves EXPECT_THROW to check the type.
    EXPECT_THROW(
        {
            try {
                c.Resolve<IFoo>();
            } catch (const ResolveException& e) {
                EXPECT_THAT(e.what(), HasSubstr("Found 2 bindings for 'dit.IFoo'"));
                throw;
            }
        },
        ResolveException);
    EXPECT_EQ(c.ResolveAll<IFoo>().size(), 2u);
}

TEST(DiContainer, BindingWithoutSourceFailsAtStart) {
    Container c;
    // A contract with no To, ToSelf or From call has nothing to build it. Bind accepts that, since
    // the source is given in a later call, and Start reports it.
    c.Bind<IFoo>();
    EXPECT_THROW(c.Start(), InvalidOperationException);
}

// The markers steer each lookup: OptionalParent skips the container that builds the object and
// gives null on a miss, while Local looks in that container alone and throws on a miss.
struct UsesParentOnly {
    using Dependencies = Deps<OptionalParent<IFoo>, Local<IBar>>;
    UsesParentOnly(std::shared_ptr<IFoo> f, std::shared_ptr<IBar> b) : foo(std::move(f)), bar(std::move(b)) {}
    std::shared_ptr<IFoo> foo;
    std::shared_ptr<IBar> bar;
};

TEST(DiContainer, SubContainersFallBackToTheParent) {
    Container root;
    root.Bind<IFoo>().To<Foo>().AsSingle();
    root.Bind<Needy>().ToSelf().AsSingle();
    auto child = root.CreateSubContainer();
    child->Bind<IBar>().To<Foo>().AsSingle();

    // The child has no IFoo yet, so the request climbs to the root and returns the root's cached
    // object.
    EXPECT_EQ(child->Resolve<IFoo>(), root.Resolve<IFoo>());
    // A parent binding builds from the parent's bindings: the child's IBar is not visible to it.
    EXPECT_EQ(child->Resolve<Needy>()->bar, nullptr);
    // Lookups climb towards the root and do not descend, so the child's IBar is invisible here.
    EXPECT_FALSE(root.HasBinding<IBar>());
    EXPECT_TRUE(child->HasBinding<IFoo>());
    // HasBinding searches the parents as well; HasLocalBinding stops at the container itself.
    EXPECT_FALSE(child->HasLocalBinding<IFoo>());

    // Local and parent-only sources.
    child->Bind<IFoo>().To<Foo>().AsSingle();
    auto p = child->Instantiate<UsesParentOnly>();
    EXPECT_EQ(p->foo, root.Resolve<IFoo>());
    // The child has an IFoo of its own by now, so this shows that the parent marker passed over
    // it.
    EXPECT_NE(p->foo, child->Resolve<IFoo>());
    EXPECT_EQ(p->bar, child->Resolve<IBar>());
    EXPECT_THROW(root.Instantiate<UsesParentOnly>(), ResolveException);  // no local IBar in the root
    // A container resolves to itself without a Bind, and the nearest one answers. The root lives
    // on the stack, so the returned shared_ptr cannot own it and must not be used after the
    // container is gone.
    EXPECT_EQ(root.Resolve<Container>().get(), &root);
    EXPECT_EQ(child->Resolve<Container>().get(), child.get());
}

// Records the container that built it and links to the instance one level up, so nested containers
// produce a chain of objects.
struct PerContainer {
    using Dependencies = Deps<Container, OptionalParent<PerContainer>>;
    PerContainer(std::shared_ptr<Container> c, std::shared_ptr<PerContainer> p) : owner(c.get()), parent(p) {}
    Container* owner;
    std::shared_ptr<PerContainer> parent;
};

TEST(DiContainer, CopiedBindingsBuildTheirOwnObjectPerSubContainer) {
    Container root;
    // Each sub-container gets its own copy of the binding with its own cached object. Without the
    // copy the child would be handed the root's object.
    root.Bind<PerContainer>().ToSelf().AsSingle().CopyIntoAllSubContainers();
    auto child = root.CreateSubContainer();
    // The copy is passed on in turn, so a container two levels down has one as well.
    auto grandchild = child->CreateSubContainer();
    auto r = root.Resolve<PerContainer>();
    auto c = child->Resolve<PerContainer>();
    auto g = grandchild->Resolve<PerContainer>();
    EXPECT_EQ(r->owner, &root);
    // Nothing lies above the root, and OptionalParent turns that miss into null.
    EXPECT_EQ(r->parent, nullptr);
    EXPECT_EQ(c->owner, child.get());
    EXPECT_EQ(c->parent, r);
    // The parent lookup stops at the nearest match, so the grandchild links to the child's object
    // and not to the root's.
    EXPECT_EQ(g->parent, c);
    EXPECT_TRUE(child->HasLocalBinding<PerContainer>());
}

// An empty tag that ties the template to BindOpenGeneric: Generic names it as its
// OpenGenericFamily, so one binding serves Generic<int> and Generic<double> alike.
struct Family {};
template <class T>
struct Generic {
    using OpenGenericFamily = Family;
    using Dependencies = Deps<IFoo>;
    explicit Generic(std::shared_ptr<IFoo> f) : foo(std::move(f)) {}
    std::shared_ptr<IFoo> foo;
};

TEST(DiContainer, OpenGenericBindingMakesANewObjectPerRequest) {
    Container c;
    c.Bind<IFoo>().To<Foo>().AsSingle();
    // Naming a family in the class is not enough; the family has to be bound first.
    EXPECT_FALSE(c.HasBinding<Generic<int>>());
    c.BindOpenGeneric<Family>();
    auto child = c.CreateSubContainer();
    // Family bindings are inherited like ordinary ones.
    EXPECT_TRUE(child->HasBinding<Generic<int>>());
    auto a = child->Resolve<Generic<int>>();
    auto b = c.Resolve<Generic<int>>();
    EXPECT_NE(a, b);
    // The generic object is new per request, but its dependency is the single IFoo.
    EXPECT_EQ(a->foo, c.Resolve<IFoo>());
    EXPECT_NE(c.Resolve<Generic<double>>(), nullptr);
}

// Not a Foo, so a dynamic_cast identifies the conditional binding as the source.
struct OnlyForNeedy : IBar {};

TEST(DiContainer, ConditionalBindingServesOnlyItsTarget) {
    Container c;
    c.Bind<IFoo>().To<Foo>().AsSingle();
    c.Bind<IBar>().To<OnlyForNeedy>().WhenInjectedInto<Needy>();
    // A direct request has no requesting class, so the condition cannot hold and the lookup finds
    // nothing.
    EXPECT_EQ(c.TryResolve<IBar>(), nullptr);
    // Needy has no binding, yet Instantiate counts as Needy asking, and that meets the condition.
    EXPECT_NE(dynamic_cast<OnlyForNeedy*>(c.Instantiate<Needy>()->bar.get()), nullptr);
}

struct CountingInstaller : Installer {
    void InstallBindings(Container& c) override { c.Bind<IFoo>().To<Foo>().AsSingle(); }
};

TEST(DiContainer, InstallersAndAssertions) {
    Container c;
    // The installer is given by type and its bindings are in place when the call returns.
    Installer::Install<CountingInstaller>(c);
    EXPECT_TRUE(c.HasBinding<IFoo>());
    try {
        // A false condition throws, with the given text placed after a fixed prefix.
        Assert(false, "Detected something");
        FAIL();
    } catch (const AssertException& e) {
        EXPECT_STREQ(e.what(), "Assert hit! Detected something");
    }
    EXPECT_NO_THROW(Assert(true, "fine"));
}

namespace lookup {

// The implementations differ in their number, so Value() alone tells which binding answered: Plain
// 1, Parental 2, Targeted 3, Late 4.
struct Plain : IFoo {
    int Value() const override { return 1; }
};
struct Parental : IFoo {
    int Value() const override { return 2; }
};
struct Targeted : IFoo {
    int Value() const override { return 3; }
};
struct Late : IFoo {
    int Value() const override { return 4; }
};

// The marker M changes the lookup but not the parameter type, so one constructor serves the plain,
// Local, Parent and Optional variants.
template <class M>
struct Asks {
    using Dependencies = Deps<M>;
    explicit Asks(std::shared_ptr<IFoo> f) : foo(std::move(f)) {}
    std::shared_ptr<IFoo> foo;
};
// A named subclass gives error paths a readable entry such as dit.lookup.AsksLocal; it inherits
// the Dependencies list along with the constructor.
struct AsksAny : Asks<IFoo> {
    using Asks::Asks;
};
struct AsksLocal : Asks<Local<IFoo>> {
    using Asks::Asks;
};
struct AsksParent : Asks<Parent<IFoo>> {
    using Asks::Asks;
};
struct AsksOptional : Asks<Optional<IFoo>> {
    using Asks::Asks;
};
// The target of the conditional binding in the middle container.
struct Target {
    using Dependencies = Deps<IFoo>;
    explicit Target(std::shared_ptr<IFoo> f) : foo(std::move(f)) {}
    std::shared_ptr<IFoo> foo;
};

// root: IFoo (Parental); middle: IFoo only for Target (Targeted); leaf: IFoo (Plain); bare: a child of middle
// with nothing of its own.
struct Tree {
    // Members are destroyed in reverse order, bare and leaf before middle and root last, so a
    // parent outlives the containers made from it.
    Container root;
    std::unique_ptr<Container> middle, leaf, bare;
    Tree() {
        root.Bind<IFoo>().To<Parental>().AsSingle();
        middle = root.CreateSubContainer();
        // Requests on behalf of Target can stop here, including those that climb up from leaf or
        // bare; other requests go on to the root.
        middle->Bind<IFoo>().To<Targeted>().AsSingle().WhenInjectedInto<Target>();
        leaf = middle->CreateSubContainer();
        leaf->Bind<IFoo>().To<Plain>().AsSingle();
        bare = middle->CreateSubContainer();
    }
};

}  // namespace lookup

// Which binding a request reaches, over a chain of containers with a conditional binding in the middle.
TEST(DiContainer, LookupsReachTheNearestMatchingBinding) {
    using namespace lookup;
    struct Case {
        const char* name;
        std::function<int(Tree&)> value;  // the Value() of the object reached; 0 when none
    };
    // Maps null to 0, a number that none of the implementations returns.
    auto value = [](const std::shared_ptr<IFoo>& f) { return f ? f->Value() : 0; };
    // A plain request at bare finds nothing there, passes over the conditional binding in middle
    // and ends at the root with 2. Target built from bare stops at middle with 3, but built from
    // leaf it meets Plain first and gets 1.
    const std::vector<Case> cases = {
        {"leaf serves itself", [&](Tree& t) { return value(t.leaf->Resolve<IFoo>()); }},
        {"a conditional binding is passed over", [&](Tree& t) { return value(t.bare->Resolve<IFoo>()); }},
        {"its target reaches it", [&](Tree& t) { return value(t.bare->Instantiate<Target>()->foo); }},
        {"the nearest plain binding wins over it", [&](Tree& t) { return value(t.leaf->Instantiate<Target>()->foo); }},
        {"another class asking does not", [&](Tree& t) { return value(t.bare->Instantiate<AsksAny>()->foo); }},
        {"in its own container", [&](Tree& t) { return value(t.middle->Instantiate<Target>()->foo); }},
        {"local", [&](Tree& t) { return value(t.leaf->Instantiate<AsksLocal>()->foo); }},
        {"parent skips the own binding", [&](Tree& t) { return value(t.leaf->Instantiate<AsksParent>()->foo); }},
        {"optional falls back to the root", [&](Tree& t) { return value(t.bare->Instantiate<AsksOptional>()->foo); }},
        {"try-resolve from the root", [&](Tree& t) { return value(t.root.TryResolve<IFoo>()); }},
    };
    // Paired with the cases by index, so a new case needs its number at the same position; the
    // size check below catches a missing one.
    const std::vector<int> expected = {1, 2, 3, 1, 2, 3, 1, 2, 2, 2};
    ASSERT_EQ(cases.size(), expected.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // A new tree per case keeps cached objects and bindings from leaking into the next.
        Tree tree;
        EXPECT_EQ(cases[i].value(tree), expected[i]) << cases[i].name;
    }
}

TEST(DiContainer, LocalAndParentMissesNameTheTypeAndThePath) {
    using namespace lookup;
    struct Case {
        const char* name;
        std::function<void(Tree&)> request;
        const char* message;
    };
    // A conditional binding for another class counts as absent, so middle reports a local miss
    // although it holds an IFoo binding. The path begins with the class being instantiated, even
    // though that class is unbound.
    const std::vector<Case> cases = {
        {"local without its own binding", [](Tree& t) { t.bare->Instantiate<AsksLocal>(); },
         "Unable to resolve 'dit.IFoo': no binding in this container. Resolution path: "
         "dit.lookup.AsksLocal -> dit.IFoo"},
        {"parent of the root", [](Tree& t) { t.root.Instantiate<AsksParent>(); },
         "Unable to resolve 'dit.IFoo': no binding in the parent containers. Resolution path: "
         "dit.lookup.AsksParent -> dit.IFoo"},
        {"only the conditional binding, locally", [](Tree& t) { t.middle->Instantiate<AsksLocal>(); },
         "Unable to resolve 'dit.IFoo': no binding in this container. Resolution path: "
         "dit.lookup.AsksLocal -> dit.IFoo"},
        {"unbound anywhere", [](Tree& t) { t.leaf->Resolve<IBar>(); },
         "Unable to resolve 'dit.IBar': no binding. Resolution path: dit.IBar"},
    };
    for (const auto& c : cases) {
        Tree tree;
        try {
            c.request(tree);
            // Unlike FAIL this does not return, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": expected ResolveException";
        } catch (const ResolveException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(DiContainer, BindingsMadeAfterAResolveAreFoundInBindingOrder) {
    using namespace lookup;
    Tree tree;
    // This lookup runs before bare has an IFoo of its own, and its outcome must not stick once one
    // is bound below.
    EXPECT_EQ(tree.bare->Resolve<IFoo>()->Value(), 2);
    EXPECT_FALSE(tree.bare->HasLocalBinding<IFoo>());
    tree.bare->Bind<IFoo>().To<Late>().AsSingle();
    EXPECT_EQ(tree.bare->Resolve<IFoo>()->Value(), 4);
    EXPECT_TRUE(tree.bare->HasLocalBinding<IFoo>());
    // Listed twice in one binding, served once.
    tree.bare->Bind<IFoo, IFoo>().To<Plain>().AsSingle();
    std::vector<int> all;
    for (const auto& f : tree.bare->ResolveAll<IFoo>()) all.push_back(f->Value());
    // The container's own bindings come first in the order they were made, 4 then 1, followed by
    // the root's 2.
    EXPECT_THAT(all, ElementsAre(4, 1, 2));  // the conditional binding serves no plain request
    // An override replaces what was bound before it, and the binding stays unlisted afterwards.
    tree.leaf->Override<IFoo>().To<Late>().AsSingle();
    EXPECT_EQ(tree.leaf->Resolve<IFoo>()->Value(), 4);
    // Had the override merely been added next to Plain, this would be 3.
    EXPECT_EQ(tree.leaf->ResolveAll<IFoo>().size(), 2u);  // the override and the root's
}

TEST(DiContainer, CopiedBindingsAreFoundInTheSubContainer) {
    Container root;
    root.Bind<IFoo>().To<Foo>().AsSingle().CopyIntoAllSubContainers();
    auto child = root.CreateSubContainer();
    EXPECT_TRUE(child->HasLocalBinding<IFoo>());
    // Both containers hold a single, but the copy caches separately, so the objects differ.
    EXPECT_NE(child->Resolve<IFoo>(), root.Resolve<IFoo>());
    // The child's copy does not hide the root's binding from ResolveAll, which collects from both
    // levels.
    EXPECT_EQ(child->ResolveAll<IFoo>().size(), 2u);
}
}  // namespace dit
