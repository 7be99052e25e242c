#include "app/content/ui_screens.hpp"

#include <algorithm>

#include "app/screens_placeholder/placeholder_screens.hpp"
#include "engine/core/exceptions.hpp"

namespace tessaline::app::content {

namespace screens = tessaline::app::screens_placeholder;
using foundation::ui_core::ScreenTable;
using Entry = foundation::ui_core::ScreenTableEntry;
using foundation::utils::di::RegisterComponent;

namespace {

template <class TScreen>
UIScreens::Slot Stand(std::string guid) {
    return UIScreens::Slot{
        Entry::Of<TScreen>(std::move(guid)), ScreenKey::Of<typename TScreen::Key>(),
        [](engine::scene::ComponentRegistry& registry, foundation::utils::di::ComponentInjectors& injectors) {
            RegisterComponent<TScreen>(registry, injectors);
        }};
}

}  // namespace

std::vector<UIScreens::Slot>& UIScreens::Slots() {
    static std::vector<Slot> slots{
        Stand<screens::FailScreen>("6bbfabd82cc973f49bfab47a07f7c023"),
        Stand<screens::WinScreen>("2976e8563015e394e91176752117e1c1"),
        Stand<screens::NoMoreMovesScreen>("8368c8fc7206644d48aea3f498a3588d"),
        Stand<screens::MainMenuScreen>("946f26a4fe346a64eba8a1084cb03ebf"),
        Stand<screens::LikeTessalineDialog>("c55e77cdecacd4ccd81b78f3ee4eaa8a"),
        Stand<screens::TutorialDialog>("08553121d7e00d1468e58ea7443b456d"),
        Stand<screens::PauseDialog>("eb3c571a31c113941811e91e7b949d59"),
        Stand<screens::RateUsDialog>("2cda121604f50425694ee879df9fe1bb"),
        Stand<screens::CheckInternetConnectionDialog>("115999e1074c87c488f4ae1dd0a0096b"),
        Stand<screens::TutorialWinScreen>("2b793f2c3aaf1432f8f2f81de0b63e8c"),
        Stand<screens::TutorialScreen>("45d2be9c244b9c349a096feb125ecd14"),
        Stand<screens::DailyChallengeWinScreen>("a65ba8b3d029adb40904dcdf9f670ad0"),
        Stand<screens::DailyChallengeCalendarMini>("33dfb6e1b26cae943ad6e48c908f6b33"),
        Stand<screens::DailyChallengeCalendar>("ed679de0192674444915e1651708d410"),
        Stand<screens::DailyChallengeGreetingTutorial>("ffd9656b532db30429316a9b0c31c3e8"),
        Stand<screens::DailyChallengeInLevelTutorial>("0093a93d0c335f7418419810c810d87d"),
        Stand<screens::DailyChallengeMenuTutorial>("b394c07d14d3fbf40be72c1c1b571370"),
        Stand<screens::HintShopDialog>("b731cc78caa8c4da78d14577cb691e6e"),
        Stand<screens::GameplayUi>("7fcf24ee84c6f4d548b4fdbdb123c0e7"),
        Stand<screens::TutorialBonusLevel>("1bdca7293f03347c4a69c98ac54ea418"),
        Stand<screens::BonusLevelAnnouncementPopUp>("547505edcd700bb43b0636962d36b03d"),
        Stand<screens::BonusLevelWinScreen>("3cbd4b00dc6a22646b6afadcff1d2bdb"),
        Stand<screens::SettingsScreen>("75622b8ed3faa49d1a7e4abff31105fb"),
        Stand<screens::DailyChallengeSkipScreen>("81ed977f78880f242a344085cafb8179"),
        Stand<screens::BonusLevelSkipScreen>("727adf61b8c4ac8428fa6f51724bcf99"),
        Stand<screens::uiScreens::LoadingScreen>("4a2846687cb95e54ab3efe32f63f8550"),
        Stand<screens::UpdateDialog>("38a5c5b6ef02444b9981a90882cd6594"),
        Stand<screens::TutorialEventScreen>("c627e5916adc242b8800f1c59e20bc34"),
        Stand<screens::EventScreen>("8bca74152bdbd4529affabc9aed8aa6e"),
        Stand<screens::EventStartScreen>("ae207281de0724343a0a4328e9212c2c"),
        Stand<screens::EventFinishedScreen>("799da0a3f34394b8fbedd0e35cc5efa7"),
        Stand<screens::RewardScreen>("ec0db71f2ffd14515ab8e85a938531d5"),
        Stand<screens::TutorialGarbageDialog>("920118d026585464aacd129be63a4c3a"),
        Stand<screens::CollectionsScreen>("6833c94dc022841c49f2b0cd7b4188de"),
        Stand<screens::CollectionImageScreen>("a966c523a46e24923a619fde3433ff59"),
        Stand<screens::ServerErrorDialog>("8a2d450b46f5a4362a9f211711983008"),
    };
    return slots;
}

bool& UIScreens::Dirty() {
    static bool dirty = true;
    return dirty;
}

const ScreenTable& UIScreens::_ui_screens_info() {
    static ScreenTable table;
    if (Dirty()) {
        table.clear();
        for (const auto& slot : Slots()) table.push_back(slot.entry);
        Dirty() = false;
    }
    return table;
}

void UIScreens::UseScreen(ScreenKey key, foundation::ui_core::ScreenType type, const std::string& className,
                          Registrar registrar) {
    auto& slots = Slots();
    auto it = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.key == key; });
    if (it == slots.end())
        throw engine::InvalidOperationException("Screen " + className + " names the key " + std::string(key.Name()) +
                                                ", which the screen table lacks");
    if (className != key.Name())
        throw engine::InvalidOperationException("Screen " + className + " names the key " + std::string(key.Name()) +
                                                " of another screen type");
    it->entry.screen = std::move(type);
    Dirty() = true;
    it->registrar = std::move(registrar);
}

void UIScreens::RegisterInto(foundation::ui_core::ScreenResourcesTables& tables) {
    tables.Add("UIScreens", _ui_screens_info());
}

void UIScreens::RegisterScreenComponents(engine::scene::ComponentRegistry& registry,
                                         foundation::utils::di::ComponentInjectors& injectors) {
    for (const auto& slot : Slots()) slot.registrar(registry, injectors);
}

}  // namespace tessaline::app::content
