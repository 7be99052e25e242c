/*
 * Checks how screens get into a container's UIScreens registry and how that registry then answers
 * guid lookups. Two small installers register screens through UIScreens::Register; both claim the
 * PauseDialog key, so either is fine alone but the second one installed into the same container
 * must be refused. The remaining cases call Add on a bare UIScreens, without a container, to check
 * mismatched keys and the list of keys still missing.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "app/content/ui_screens.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/di/container.hpp"
#include "engine/di/installer.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/screen_resources_resolver.hpp"
#include "foundation/ui_core/ui_dialog.hpp"
#include "foundation/ui_core/ui_screen.hpp"

namespace {

namespace uc = tessaline::foundation::ui_core;
namespace keys = tessaline::app::content::screen_keys;
namespace di = tessaline::engine::di;
using tessaline::app::content::UIScreens;

class PauseDialog final : public uc::UIDialog {
public:
    using Key = keys::PauseDialog;

protected:
    void OnConfirm() override {}
    void OnCancel() override {}
};
class WinScreen final : public uc::UIScreen {
public:
    using Key = keys::WinScreen;
};
// Names the key of another screen type.
class MisnamedScreen final : public uc::UIScreen {
public:
    using Key = keys::WinScreen;
};

// The order of the two calls matters: the first test reads the slots by index.
class ScreensOfALayer final : public di::Installer {
public:
    // This text is stored with each slot and quoted in the clash message, so the tests compare
    // against it literally.
    std::string Name() const override { return "LayerInstaller"; }
    void InstallBindings(di::Container& c) override {
        UIScreens::Register<PauseDialog>(c, "eb3c571a31c113941811e91e7b949d59");
        UIScreens::Register<WinScreen>(c, "2976e8563015e394e91176752117e1c1");
    }
};
// Claims a key that ScreensOfALayer also claims, so the test installs it second to provoke the
// clash.
class ScreensOfAModule final : public di::Installer {
public:
    std::string Name() const override { return "ModuleInstaller"; }
    void InstallBindings(di::Container& c) override {
        UIScreens::Register<PauseDialog>(c, "00000000000000000000000000000000");
    }
};

TEST(UIScreensTest, InstallersFillTheContainersTableInRegistrationOrder) {
    di::Container c;
    c.Install<ScreensOfALayer>();
    const auto& screens = c.Registry<UIScreens>();
    ASSERT_EQ(screens.Slots().size(), 2u);
    EXPECT_EQ(screens.Slots()[0].key.Name(), "PauseDialog");
    EXPECT_EQ(screens.Slots()[0].installer, "LayerInstaller");
    EXPECT_EQ(screens.Slots()[1].key.Name(), "WinScreen");

    auto tables = std::make_shared<uc::ScreenResourcesTables>();
    // The tables are filled before the resolver is initialised, and the guid lookups come last.
    screens.RegisterInto(*tables);
    uc::ScreenResourcesResolver resolver(tables);
    resolver.Initialize();
    EXPECT_EQ(resolver.GetScreenGuidByType(typeid(PauseDialog)), "eb3c571a31c113941811e91e7b949d59");
    EXPECT_EQ(resolver.GetScreenGuidByType(typeid(WinScreen)), "2976e8563015e394e91176752117e1c1");

    // A sub-container shares its root's table; another container has its own.
    auto child = c.CreateSubContainer();
    // Compares addresses, not contents, so a child holding an equal copy would fail.
    EXPECT_EQ(&child->Registry<UIScreens>(), &screens);
    di::Container other;
    EXPECT_TRUE(other.Registry<UIScreens>().Slots().empty());
}

TEST(UIScreensTest, ASecondRegistrationOfAKeyNamesBothInstallers) {
    di::Container c;
    c.Install<ScreensOfALayer>();
    try {
        c.Install<ScreensOfAModule>();
        // Reached only when Install does not throw; FAIL then ends the test at once.
        FAIL() << "a second PauseDialog was taken";
    } catch (const tessaline::engine::InvalidOperationException& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("PauseDialog"), std::string::npos) << message;
        EXPECT_NE(message.find("LayerInstaller"), std::string::npos) << message;
        EXPECT_NE(message.find("ModuleInstaller"), std::string::npos) << message;
    }
    // The count is still 2, so the refused registration neither added a slot nor removed the
    // earlier ones.
    EXPECT_EQ(c.Registry<UIScreens>().Slots().size(), 2u);
}

TEST(UIScreensTest, AScreenNamingAnotherTypesKeyFailsAndLeavesTheTable) {
    UIScreens screens;
    // MisnamedScreen carries the key of WinScreen, so the key's name and the type's name disagree
    // and Add throws.
    EXPECT_THROW(screens.Add<MisnamedScreen>("2976e8563015e394e91176752117e1c1", "X"),
                 tessaline::engine::InvalidOperationException);
    EXPECT_TRUE(screens.Table().empty());
}

TEST(UIScreensTest, MissingKeysListsEveryKeyNobodyRegistered) {
    UIScreens screens;
    EXPECT_EQ(screens.MissingKeys().size(), std::size(tessaline::app::content::kScreenKeys));
    screens.Add<WinScreen>("2976e8563015e394e91176752117e1c1", "X");
    const auto missing = screens.MissingKeys();
    // One registration must shorten the list by exactly one, and the loop below checks that
    // WinScreen is the key that went.
    EXPECT_EQ(missing.size(), std::size(tessaline::app::content::kScreenKeys) - 1);
    for (const auto& key : missing) EXPECT_NE(key.Name(), "WinScreen");
}

}  // namespace
