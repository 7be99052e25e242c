// The registries the installers fill in the running game: the components for templates and the signals of the
// bus, each registered once by the installer of the layer or module that owns it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/content/ui_screens.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/di/container.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/signals/signal_declarations.hpp"
#include "engine/ui/image.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::composition {
namespace {

using testing::AppContextFixture;

const std::string kEngine = "tessaline.engine.wiring.EngineInstaller";
const std::string kFoundation = "tessaline.foundation.wiring.FoundationInstaller";
const std::string kApp = "tessaline.app.wiring.AppInstaller";
const std::string kAppSignals = "tessaline.app.signals.SignalBusInstaller";
const std::string kGameCore = "tessaline.game.wiring.GameCoreInstaller";
const std::string kPresentation = "tessaline.game.presentation.wiring.GamePresentationInstaller";
const std::string kScreens = "tessaline.screens.wiring.ScreensInstaller";
const std::string kDaily = "tessaline.features.daily_bonus.wiring.DailyBonusInstaller";
const std::string kEvents = "tessaline.features.events.wiring.EventsInstaller";
const std::string kAds = "tessaline.services.ads.wiring.AdsInstaller";
const std::string kDebug = "tessaline.debug.wiring.DebugInstaller";

// The installer expected for a dotted type name: the one of the longest matching namespace prefix.
std::string Owner(const std::vector<std::pair<std::string, std::string>>& owners, const std::string& name) {
    std::string found, prefix;
    for (const auto& [p, installer] : owners) {
        if (name.rfind(p, 0) == 0 && p.size() > prefix.size()) {
            prefix = p;
            found = installer;
        }
    }
    return found;
}

// Every component class is registered for the templates by the installer of the layer or module whose namespace
// holds it; the screens among them by the installer that registered the screen.
TEST(Registries, EachComponentIsRegisteredByTheInstallerOfItsLayerOrModule) {
    AppContextFixture app;
    app.withPresentation = true;
    app.Build();
    const std::vector<std::pair<std::string, std::string>> owners{
        {"tessaline.engine.", kEngine},
        {"tessaline.foundation.", kFoundation},
        {"tessaline.app.", kApp},
        {"tessaline.game.views.", kGameCore},
        {"tessaline.game.", kPresentation},
        {"tessaline.gamePresentation.", kPresentation},
        {"tessaline.screens.", kScreens},
        {"tessaline.features.daily_bonus.", kDaily},
        {"tessaline.features.events.", kEvents},
        {"tessaline.services.ads.", kAds},
        {"tessaline.debug.", kDebug},
    };
    const auto& registry = app.Container().Registry<engine::scene::ComponentRegistry>();
    std::map<std::string, int> perInstaller;
    for (const auto& r : registry.Registrations()) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.installer, Owner(owners, r.name));
        ++perInstaller[r.installer];
    }
    for (const auto& installer :
         {kEngine, kFoundation, kApp, kGameCore, kPresentation, kScreens, kDaily, kEvents, kAds, kDebug})
        EXPECT_GT(perInstaller[installer], 0) << installer;
    // The screens are among them, under the installers that registered them.
    for (const auto& slot : app.Container().Registry<app::content::UIScreens>().Slots()) {
        const std::string name = slot.entry.screen.name;
        const auto all = registry.Registrations();
        auto it = std::find_if(all.begin(), all.end(), [&](const auto& r) { return r.name == name; });
        ASSERT_NE(it, all.end()) << name;
        EXPECT_EQ(it->installer, slot.installer) << name;
    }
    // The presentation's registry serves the templates with the same registrations.
    ASSERT_NE(app.Presentation(), nullptr);
    EXPECT_EQ(app.Container().Resolve<engine::scene::ComponentRegistry>()->Registrations().size(),
              registry.Registrations().size());
}

// Every signal of the bus is declared once, by the installer of the layer or module that owns its group.
TEST(Registries, EachSignalIsDeclaredByTheInstallerOfItsLayerOrModule) {
    AppContextFixture app;
    app.Build();
    // Each group by its full name: the game's groups in app/signals, a module's own groups in the module.
    const std::string appSignals = "tessaline.app.signals.";
    const std::map<std::string, std::string> groups{
        {appSignals + "GameplaySignal", kAppSignals},
        {appSignals + "DailyChallengeSignals", kAppSignals},
        {appSignals + "BoosterSignal", kAppSignals},
        {appSignals + "ShuffleBoosterSignals", kAppSignals},
        {appSignals + "BroomBoosterSignal", kAppSignals},
        {appSignals + "PlusButtonSignal", kGameCore},
        {appSignals + "LineRendererSignal", kGameCore},
        {appSignals + "TutorialSignals", kGameCore},
        {appSignals + "ScoreComboSignals", kGameCore},
        {appSignals + "SettingsSignal", kScreens},
        {appSignals + "EventsSignal", kEvents},
        {appSignals + "RemoveAdsSignal", kAds},
        {"tessaline.features.events.EventViewSignals", kEvents},
        {"tessaline.services.ads.SetUpRemoveAdsSignal", kAds},
    };
    std::map<std::string, int> perGroup;
    const auto& declarations = app.Container().Registry<engine::signals::SignalDeclarations>().Declarations();
    for (const auto& d : declarations) {
        SCOPED_TRACE(d.name);
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
            return d.name == g.first || d.name.rfind(g.first + ".", 0) == 0;
        });
        ASSERT_NE(group, groups.end());
        EXPECT_EQ(d.installer, group->second);
        ++perGroup[group->first];
    }
    EXPECT_EQ(perGroup.size(), groups.size());
    EXPECT_EQ(declarations.size(), 99u);
    // The bus knows each of them.
    auto bus = app.Container().Resolve<engine::signals::SignalBus>();
    EXPECT_TRUE(bus->IsDeclared<app::signals::GameplaySignal::LevelLoaded>());
    EXPECT_TRUE(bus->IsDeclared<app::signals::EventsSignal::StartEvent>());
}

// An installer that registers what another layer owns.
class Intruder : public engine::di::Installer {
public:
    std::string Name() const override { return "tests.Intruder"; }
    void InstallBindings(engine::di::Container& c) override {
        if (component) c.Registry<engine::scene::ComponentRegistry>().Register<engine::ui::Image>(c.CurrentInstaller());
        if (signal) engine::signals::SignalDeclarations::Declare<app::signals::GameplaySignal::LevelLoaded>(c);
    }
    bool component = false;
    bool signal = false;
};

// A second registration of a component or declaration of a signal stops the start naming both installers.
TEST(Registries, ASecondRegistrationNamesBothInstallers) {
    struct Case {
        bool component;
        std::string first;
        std::string what;
    };
    for (const auto& c :
         {Case{true, kEngine, "Component tessaline.engine.ui.Image is registered by "},
          Case{false, kAppSignals, "Signal tessaline.app.signals.GameplaySignal.LevelLoaded is declared by "}}) {
        SCOPED_TRACE(c.what);
        AppContextFixture app;
        app.Build();
        Intruder intruder;
        intruder.component = c.component;
        intruder.signal = !c.component;
        try {
            app.Container().Install(intruder);
            ADD_FAILURE() << "no error";
        } catch (const engine::InvalidOperationException& e) {
            EXPECT_EQ(std::string(e.what()), c.what + c.first + " and again by tests.Intruder") << e.what();
        }
    }
}

// The bus takes the declarations when it is made: a later one would be lost, and is refused.
TEST(Registries, ASignalDeclaredAfterTheBusWasMadeIsRefused) {
    engine::di::Container c;
    engine::signals::SignalDeclarations::Declare<app::signals::GameplaySignal::LevelLoaded>(c);
    engine::signals::SignalBus bus;
    c.Registry<engine::signals::SignalDeclarations>().DeclareInto(bus);
    EXPECT_TRUE(bus.IsDeclared<app::signals::GameplaySignal::LevelLoaded>());
    EXPECT_THROW(engine::signals::SignalDeclarations::Declare<app::signals::GameplaySignal::LevelUnloaded>(c),
                 engine::InvalidOperationException);
}

}  // namespace
}  // namespace tessaline::composition
