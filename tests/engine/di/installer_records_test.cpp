// Which installer made each binding, contracts bound twice, and overrides.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/di/container.hpp"

namespace dir {

using namespace tessaline::engine;
using namespace tessaline::engine::di;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct IFoo {
    virtual ~IFoo() = default;
    virtual int Value() const = 0;
};
struct IBar {
    virtual ~IBar() = default;
};
struct Foo : IFoo, IBar {
    int Value() const override { return 1; }
};
// Returns 2, which sets an override apart from Foo with 1 and Probe with 3.
struct FakeFoo : IFoo {
    int Value() const override { return 2; }
};
// TargetA and TargetB differ in type alone, so a conditional binding can be aimed at one and miss
// the other.
struct TargetA {
    using Dependencies = Deps<IBar>;
    explicit TargetA(std::shared_ptr<IBar>) {}
};
struct TargetB {
    using Dependencies = Deps<IBar>;
    explicit TargetB(std::shared_ptr<IBar>) {}
};

// Counts creations and lifecycle calls of every instance.
struct Probe : IFoo, IInitializable, IDisposable {
    // The counters are static and outlast a test, so tests that read them set them to zero first.
    static inline int made = 0;
    static inline int initialized = 0;
    Probe() { ++made; }
    int Value() const override { return 3; }
    void Initialize() override { ++initialized; }
    void Dispose() override {}
};

struct FooInstaller : Installer {
    void InstallBindings(Container& c) override { c.Bind<IFoo>().To<Foo>().AsSingle(); }
};
// Shares IFoo with FooInstaller and IBar with NamedInstaller, so it can clash with either.
struct OtherFooInstaller : Installer {
    void InstallBindings(Container& c) override { c.Bind<IFoo, IBar>().To<Foo>().AsSingle(); }
};
struct NamedInstaller : Installer {
    void InstallBindings(Container& c) override { c.Bind<IBar>().To<Foo>().AsSingle(); }
    // Replaces the default name, which is derived from the type.
    std::string Name() const override { return "Named"; }
};
struct OuterInstaller : Installer {
    void InstallBindings(Container& c) override {
        c.Bind<Foo>().ToSelf().AsSingle();
        // Nested between two bindings of the outer installer. The binding made inside is credited
        // to FooInstaller and the next one to OuterInstaller again, so the current installer has
        // to be restored when the nested call returns.
        Installer::Install<FooInstaller>(c);
        c.Bind<IBar>().To<Foo>().AsSingle();
    }
};
// One service contract plus two lifecycle contracts, which conflict checks and overrides treat
// differently.
struct ProbeInstaller : Installer {
    void InstallBindings(Container& c) override { c.Bind<IFoo, IInitializable, IDisposable>().To<Probe>().AsSingle(); }
};
// Throws before binding anything, so it adds no record of its own.
struct ThrowingInstaller : Installer {
    void InstallBindings(Container&) override { throw InvalidOperationException("broken"); }
};

using Row = std::tuple<std::string, std::string, std::string>;  // contract, concrete, installer

// Reduces each record to three strings that can be compared as a list; the lifecycle and override
// fields are checked separately where they matter.
std::vector<Row> Rows(const Container& c) {
    std::vector<Row> rows;
    for (const auto& r : c.Bindings()) rows.emplace_back(r.contract, r.concrete, r.installer);
    return rows;
}

TEST(DiInstallerRecords, EachContractIsListedWithTheInstallerThatBoundIt) {
    Container c;
    c.Install<OuterInstaller>();  // by type: nested installers record their own bindings
    NamedInstaller named;
    c.Install(named);  // by reference: the name it gives
    // The reference extends the temporary's life to the end of the test. Its static type is the
    // base, so the recorded name has to come from the object itself.
    Installer&& dynamic = OtherFooInstaller();
    Container other;
    other.Install(dynamic);  // by reference to the base: the dynamic type's name
    c.Bind<IInitializable>().To<Probe>().AsSingle();

    // One row per contract, in binding order, with nested bindings where they were made. IBar
    // appears twice because listing does not reject duplicates; that is left to Start.
    EXPECT_THAT(
        Rows(c),
        ElementsAre(Row{"dir.Foo", "dir.Foo", "dir.OuterInstaller"}, Row{"dir.IFoo", "dir.Foo", "dir.FooInstaller"},
                    Row{"dir.IBar", "dir.Foo", "dir.OuterInstaller"}, Row{"dir.IBar", "dir.Foo", "Named"},
                    Row{"tessaline.engine.di.IInitializable", "dir.Probe", "(no installer)"}));
    // The last record is the IInitializable contract and the first is the plain Foo contract, so
    // the flag describes the contract and not the class behind it.
    EXPECT_TRUE(c.Bindings().back().lifecycle);
    EXPECT_FALSE(c.Bindings().front().lifecycle);
    EXPECT_THAT(Rows(other), ElementsAre(Row{"dir.IFoo", "dir.Foo", "dir.OtherFooInstaller"},
                                         Row{"dir.IBar", "dir.Foo", "dir.OtherFooInstaller"}));
}

namespace {
// Lives in an unnamed namespace, which shows up as an {anonymous} segment in its name. Both ways
// of installing must spell it alike.
struct LocalInstaller : Installer {
    void InstallBindings(Container& c) override { c.Bind<IFoo>().To<Foo>(); }
};
}  // namespace

TEST(DiInstallerRecords, AnInstallerIsNamedAlikeByTypeAndByReference) {
    Container byType;
    byType.Install<LocalInstaller>();
    Container byReference;
    LocalInstaller local;
    byReference.Install(static_cast<Installer&>(local));
    EXPECT_EQ(byType.Bindings().at(0).installer, "dir.{anonymous}.LocalInstaller");
    EXPECT_EQ(byReference.Bindings().at(0).installer, byType.Bindings().at(0).installer);
}

TEST(DiInstallerRecords, AThrowingInstallerLeavesLaterBindingsUnattributed) {
    Container c;
    // The exception passes through Install to the caller. The current installer has to be cleared
    // on this path too, or the next binding would be credited to ThrowingInstaller.
    EXPECT_THROW(c.Install<ThrowingInstaller>(), InvalidOperationException);
    c.Bind<IFoo>().To<Foo>();
    EXPECT_THAT(Rows(c), ElementsAre(Row{"dir.IFoo", "dir.Foo", "(no installer)"}));
}

struct ConflictCase {
    std::string name;
    // Runs on a container that already holds one IInitializable binding to Probe.
    std::function<void(Container&)> bind;
    std::string error;  // empty: Start succeeds
};

// GoogleTest finds this through argument-dependent lookup and prints the case name instead of the
// raw bytes of the object.
void PrintTo(const ConflictCase& c, std::ostream* os) { *os << c.name; }

class DiBindingConflicts : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(DiBindingConflicts, StartRejectsAContractBoundTwiceBeforeCreatingAnything) {
    Probe::made = 0;
    Container c;
    // Start would create this Probe for its lifecycle contract, so a count of 0 after a rejected
    // Start shows that the conflict check ran before any creation.
    c.Bind<IInitializable>().To<Probe>().AsSingle();
    GetParam().bind(c);
    if (GetParam().error.empty()) {
        EXPECT_NO_THROW(c.Start());
        EXPECT_TRUE(c.IsStarted());
        return;
    }
    try {
        c.Start();
        FAIL() << "expected BindingConflictException";
    } catch (const BindingConflictException& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
    // A rejected Start leaves the container in its unstarted state.
    EXPECT_FALSE(c.IsStarted());
    EXPECT_EQ(Probe::made, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiBindingConflicts,
    ::testing::Values(
        ConflictCase{"TwoInstallers",
                     [](Container& c) {
                         c.Install<FooInstaller>();
                         c.Install<OtherFooInstaller>();
                     },
                     "Contract 'dir.IFoo' is bound twice in one container: by dir.FooInstaller and by "
                     "dir.OtherFooInstaller"},
        ConflictCase{"OneInstallerTwice",
                     [](Container& c) {
                         c.Install<FooInstaller>();
                         c.Install<FooInstaller>();
                     },
                     "Contract 'dir.IFoo' is bound twice in one container: by dir.FooInstaller and by "
                     "dir.FooInstaller"},
        ConflictCase{"ThreeBindingsAndABareOne",
                     [](Container& c) {
                         c.Install<FooInstaller>();
                         // OuterInstaller runs FooInstaller itself, so IFoo has three bindings:
                         // two from FooInstaller and the bare one below. The message joins the
                         // first two with a comma and the last with a conjunction.
                         c.Install<OuterInstaller>();
                         c.Bind<IFoo>().To<Foo>();
                     },
                     "Contract 'dir.IFoo' is bound twice in one container: by dir.FooInstaller, by "
                     "dir.FooInstaller and by (no installer)"},
        ConflictCase{"EveryConflictOnItsOwnLine",
                     [](Container& c) {
                         // This one binds IFoo and IBar, and each of the next two clashes with it
                         // on one contract. Both conflicts land in a single exception, one line
                         // per contract.
                         c.Install<OtherFooInstaller>();
                         c.Install<FooInstaller>();
                         c.Install<NamedInstaller>();
                     },
                     "Contract 'dir.IFoo' is bound twice in one container: by dir.OtherFooInstaller and by "
                     "dir.FooInstaller\n"
                     "Contract 'dir.IBar' is bound twice in one container: by dir.OtherFooInstaller and by Named"},
        ConflictCase{"LifecycleContractsTakeAnyNumber",
                     [](Container& c) {
                         // Together with the Probe bound by the test body, IInitializable now has
                         // three bindings and IDisposable two, and neither counts as a conflict.
                         // IFoo is bound once.
                         c.Install<ProbeInstaller>();
                         c.Bind<IInitializable, IDisposable>().To<Probe>().AsSingle();
                     },
                     ""},
        ConflictCase{"ConditionalBindingsForDifferentTargets",
                     [](Container& c) {
                         // The conditions name different classes, so no request can match both
                         // bindings.
                         c.Bind<IBar>().To<Foo>().WhenInjectedInto<TargetA>();
                         c.Bind<IBar>().To<Foo>().WhenInjectedInto<TargetB>();
                     },
                     ""},
        ConflictCase{"ConditionalBindingsForOneTarget",
                     [](Container& c) {
                         // A request from TargetA would match both, so an equal condition is as
                         // ambiguous as having none.
                         c.Bind<IBar>().To<Foo>().WhenInjectedInto<TargetA>();
                         c.Bind<IBar>().To<Foo>().WhenInjectedInto<TargetA>();
                     },
                     "Contract 'dir.IBar' is bound twice in one container: by (no installer) and by (no "
                     "installer)"},
        ConflictCase{"ConditionalBesideUnconditional",
                     [](Container& c) {
                         // For TargetA the plain binding and the conditional one both match, so
                         // the pair is rejected.
                         c.Install<NamedInstaller>();
                         c.Bind<IBar>().To<Foo>().WhenInjectedInto<TargetA>();
                     },
                     "Contract 'dir.IBar' is bound twice in one container: by Named and by (no installer)"},
        ConflictCase{"OverrideReplacesOneBinding",
                     [](Container& c) {
                         // The override takes the place of the installer's binding, so one IFoo
                         // remains and Start succeeds.
                         c.Install<FooInstaller>();
                         c.Override<IFoo>().To<FakeFoo>();
                     },
                     ""},
        ConflictCase{"OverrideOfNothing", [](Container& c) { c.Override<IFoo>().To<FakeFoo>(); },
                     "Override of 'dir.IFoo' by (no installer) replaces no binding"},
        ConflictCase{"TwoOverrides",
                     [](Container& c) {
                         // There is a real binding to replace, but the two overrides clash with
                         // each other, and the message differs from that of a doubled binding.
                         c.Install<FooInstaller>();
                         c.Override<IFoo>().To<FakeFoo>();
                         c.Override<IFoo>().To<FakeFoo>();
                     },
                     "Contract 'dir.IFoo' is overridden twice in one container: by (no installer) and by (no "
                     "installer)"}),
    [](const ::testing::TestParamInfo<ConflictCase>& info) { return info.param.name; });

TEST(DiInstallerRecords, ASubContainerMayBindWhatItsParentBinds) {
    Container root;
    root.Install<FooInstaller>();
    root.Start();
    auto child = root.CreateSubContainer();
    child->Install<FooInstaller>();
    // Conflicts are judged within one container, so repeating the parent's contract is allowed and
    // the child then serves its own object.
    EXPECT_NO_THROW(child->Start());
    EXPECT_NE(child->Resolve<IFoo>(), root.Resolve<IFoo>());
}

TEST(DiInstallerRecords, AnOverrideServesItsContractsWhicheverIsBoundFirst) {
    // The outcome must not depend on whether the override or the binding it replaces is made
    // first.
    for (bool overrideFirst : {false, true}) {
        // Adds the current order to failure messages, since both passes run the same assertions.
        SCOPED_TRACE(overrideFirst ? "override first" : "override last");
        Container c;
        auto fake = std::make_shared<FakeFoo>();
        if (overrideFirst) c.Override<IFoo>().FromInstance(fake);
        c.Install<OtherFooInstaller>();
        if (!overrideFirst) c.Override<IFoo>().FromInstance(fake);
        EXPECT_EQ(c.Resolve<IFoo>(), fake);  // before start too
        c.Start();
        EXPECT_EQ(c.Resolve<IFoo>(), fake);
        EXPECT_NE(dynamic_cast<Foo*>(c.Resolve<IBar>().get()), nullptr);  // the real binding's other contract

        std::vector<BindingRecord> records = c.Bindings();
        // IFoo was bound twice and IBar once, but the replaced IFoo is not listed, which leaves
        // two. ASSERT returns here on another size, before the indexing below.
        ASSERT_EQ(records.size(), 2u);
        // Records keep the order of binding, so the override is at index 0 when it was made first
        // and at 1 otherwise.
        const auto& over = records[overrideFirst ? 0 : 1];
        EXPECT_EQ(over.contract, "dir.IFoo");
        EXPECT_EQ(over.concrete, "dir.FakeFoo");
        EXPECT_TRUE(over.isOverride);
        // Names the installer whose binding was displaced, which stays traceable although its own
        // record is gone.
        EXPECT_THAT(over.replaces, ElementsAre("dir.OtherFooInstaller"));
        const auto& real = records[overrideFirst ? 1 : 0];
        EXPECT_EQ(real.contract, "dir.IBar");
        EXPECT_FALSE(real.isOverride);
        EXPECT_THAT(real.replaces, IsEmpty());
    }
}

TEST(DiInstallerRecords, ABindingLeftWithLifecycleContractsOnlyIsDropped) {
    Probe::made = Probe::initialized = 0;
    Container c;
    c.Install<ProbeInstaller>();
    // Takes IFoo away from the installer's binding. What remains is IInitializable and IDisposable
    // with no service contract, so the whole binding is dropped and no Probe is created.
    c.Override<IFoo>().To<FakeFoo>().AsSingle();
    c.Start();
    EXPECT_EQ(Probe::made, 0);
    EXPECT_EQ(Probe::initialized, 0);
    EXPECT_EQ(c.Resolve<IFoo>()->Value(), 2);
    EXPECT_THAT(Rows(c), ElementsAre(Row{"dir.IFoo", "dir.FakeFoo", "(no installer)"}));

    // A binding that keeps a service contract keeps its lifecycle calls.
    Container partly;
    // Listing Probe as a contract of its own leaves the binding something to serve once IFoo is
    // overridden.
    partly.Bind<Probe, IFoo, IInitializable>().To<Probe>().AsSingle();
    partly.Override<IFoo>().To<FakeFoo>().AsSingle();
    partly.Start();
    // The first container made no Probe, so both counters start from 0 here without another reset.
    EXPECT_EQ(Probe::made, 1);
    EXPECT_EQ(Probe::initialized, 1);
    // IFoo now leads to FakeFoo with 2, while the Probe contract still reaches the original object
    // with 3.
    EXPECT_EQ(partly.Resolve<IFoo>()->Value(), 2);
    EXPECT_EQ(partly.Resolve<Probe>()->Value(), 3);
}

}  // namespace dir
