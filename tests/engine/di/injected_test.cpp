/*
 * Checks a holder type that serves both as a class's dependency list and as the object carrying
 * the resolved pointers. The container resolves the entries in listed order and passes the filled
 * holder to a constructor or to Inject, and Get then reads one entry by type. First and Second
 * write to a Journal when constructed, which makes the resolving order observable.
 */
#include "engine/di/injected.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/di/container.hpp"

namespace tessaline::engine::di {
namespace {

struct Journal {
    std::vector<std::string> made;
};
struct IFirst {
    virtual ~IFirst() = default;
};
struct ISecond {
    virtual ~ISecond() = default;
};
struct IAbsent {
    virtual ~IAbsent() = default;
};
struct First : IFirst {
    explicit First(Journal& j) { j.made.push_back("first"); }
};
struct Second : ISecond {
    explicit Second(Journal& j) { j.made.push_back("second"); }
};

// Lists its dependencies once: the holder is the constructor's argument and the member.
class Service {
public:
    using Dependencies = Injected<IFirst, ISecond, Optional<IAbsent>>;
    // The holder arrives as one argument, however many entries it has, and extra arguments follow
    // it.
    Service(Dependencies deps, std::string name) : _deps(std::move(deps)), name(std::move(name)) {}
    const Dependencies& Deps() const { return _deps; }
    std::string name;

private:
    Dependencies _deps;
};

// A scene-component style class: built first, then given the holder.
class Injectee {
public:
    using Dependencies = Injected<ISecond, Parent<IFirst>>;
    // The member exists before Inject assigns it, so the holder has to be default-constructible.
    void Inject(Dependencies deps) { _deps = std::move(deps); }
    const Dependencies& Deps() const { return _deps; }

private:
    Dependencies _deps;
};

void BindBoth(Container& c, Journal& journal) {
    // Transient and made on resolve, so the order of making shows the order of resolving.
    c.Bind<IFirst>().FromMethod([&journal](InjectContext&) { return std::make_shared<First>(journal); });
    // The journal is captured by reference, so it must outlive any resolve made through these
    // bindings.
    c.Bind<ISecond>().FromMethod([&journal](InjectContext&) { return std::make_shared<Second>(journal); });
}

TEST(Injected, TheContainerFillsTheHolderInTheListedOrder) {
    Journal journal;
    Container c;
    BindBoth(c, journal);
    c.Bind<Service>().ToSelf().WithArguments(std::string("named")).AsSingle();
    auto service = c.Resolve<Service>();
    EXPECT_EQ(journal.made, (std::vector<std::string>{"first", "second"}));
    EXPECT_NE(service->Deps().Get<IFirst>(), nullptr);
    EXPECT_NE(service->Deps().Get<ISecond>(), nullptr);
    EXPECT_EQ(service->Deps().Get<IAbsent>(), nullptr);  // optional and unbound
    EXPECT_EQ(service->name, "named");
}

TEST(Injected, InjectMethodsTakeTheHolderWithItsMarkers) {
    Journal journal;
    Container parent;
    BindBoth(parent, journal);
    auto child = parent.CreateSubContainer();
    Injectee object;
    child->Inject(object);
    // Injectee lists ISecond first, so the order is the opposite of the one for Service.
    EXPECT_EQ(journal.made, (std::vector<std::string>{"second", "first"}));
    // Get takes the plain interface; the Parent marker affects the lookup and not the key.
    EXPECT_NE(object.Deps().Get<IFirst>(), nullptr);

    Container empty;
    Injectee unresolved;
    EXPECT_ANY_THROW(empty.Inject(unresolved));  // a required entry with nothing bound
}

TEST(Injected, TestsFillTheHolderByHand) {
    Journal journal;
    auto first = std::make_shared<First>(journal);
    // The holder takes one pointer per entry in listed order. Null is accepted even for ISecond,
    // which a container would have to resolve.
    Service service(Service::Dependencies(first, nullptr, nullptr), "by hand");
    EXPECT_EQ(service.Deps().Get<IFirst>(), first);
    EXPECT_EQ(service.Deps().Get<ISecond>(), nullptr);
}

}  // namespace
}  // namespace tessaline::engine::di
