#include "app/content/ui_screens.hpp"

#include "app/screens_placeholder/placeholder_screens.hpp"

namespace tessaline::app::content {

namespace screens = tessaline::app::screens_placeholder;
using foundation::ui_core::ScreenTable;
using Entry = foundation::ui_core::ScreenTableEntry;
using foundation::utils::di::RegisterComponent;

const ScreenTable& UIScreens::_ui_screens_info() {
    static const ScreenTable table{
        Entry::Of<screens::FailScreen>("6bbfabd82cc973f49bfab47a07f7c023"),
        Entry::Of<screens::WinScreen>("2976e8563015e394e91176752117e1c1"),
        Entry::Of<screens::NoMoreMovesScreen>("8368c8fc7206644d48aea3f498a3588d"),
        Entry::Of<screens::MainMenuScreen>("946f26a4fe346a64eba8a1084cb03ebf"),
        Entry::Of<screens::LikeTessalineDialog>("c55e77cdecacd4ccd81b78f3ee4eaa8a"),
        Entry::Of<screens::TutorialDialog>("08553121d7e00d1468e58ea7443b456d"),
        Entry::Of<screens::PauseDialog>("eb3c571a31c113941811e91e7b949d59"),
        Entry::Of<screens::RateUsDialog>("2cda121604f50425694ee879df9fe1bb"),
        Entry::Of<screens::CheckInternetConnectionDialog>("115999e1074c87c488f4ae1dd0a0096b"),
        Entry::Of<screens::TutorialWinScreen>("2b793f2c3aaf1432f8f2f81de0b63e8c"),
        Entry::Of<screens::TutorialScreen>("45d2be9c244b9c349a096feb125ecd14"),
        Entry::Of<screens::DailyChallengeWinScreen>("a65ba8b3d029adb40904dcdf9f670ad0"),
        Entry::Of<screens::DailyChallengeCalendarMini>("33dfb6e1b26cae943ad6e48c908f6b33"),
        Entry::Of<screens::DailyChallengeCalendar>("ed679de0192674444915e1651708d410"),
        Entry::Of<screens::DailyChallengeGreetingTutorial>("ffd9656b532db30429316a9b0c31c3e8"),
        Entry::Of<screens::DailyChallengeInLevelTutorial>("0093a93d0c335f7418419810c810d87d"),
        Entry::Of<screens::DailyChallengeMenuTutorial>("b394c07d14d3fbf40be72c1c1b571370"),
        Entry::Of<screens::HintShopDialog>("b731cc78caa8c4da78d14577cb691e6e"),
        Entry::Of<screens::GameplayUi>("7fcf24ee84c6f4d548b4fdbdb123c0e7"),
        Entry::Of<screens::TutorialBonusLevel>("1bdca7293f03347c4a69c98ac54ea418"),
        Entry::Of<screens::BonusLevelAnnouncementPopUp>("547505edcd700bb43b0636962d36b03d"),
        Entry::Of<screens::BonusLevelWinScreen>("3cbd4b00dc6a22646b6afadcff1d2bdb"),
        Entry::Of<screens::SettingsScreen>("75622b8ed3faa49d1a7e4abff31105fb"),
        Entry::Of<screens::DailyChallengeSkipScreen>("81ed977f78880f242a344085cafb8179"),
        Entry::Of<screens::BonusLevelSkipScreen>("727adf61b8c4ac8428fa6f51724bcf99"),
        Entry::Of<screens::uiScreens::LoadingScreen>("4a2846687cb95e54ab3efe32f63f8550"),
        Entry::Of<screens::UpdateDialog>("38a5c5b6ef02444b9981a90882cd6594"),
        Entry::Of<screens::TutorialEventScreen>("c627e5916adc242b8800f1c59e20bc34"),
        Entry::Of<screens::EventScreen>("8bca74152bdbd4529affabc9aed8aa6e"),
        Entry::Of<screens::EventStartScreen>("ae207281de0724343a0a4328e9212c2c"),
        Entry::Of<screens::EventFinishedScreen>("799da0a3f34394b8fbedd0e35cc5efa7"),
        Entry::Of<screens::RewardScreen>("ec0db71f2ffd14515ab8e85a938531d5"),
        Entry::Of<screens::TutorialGarbageDialog>("920118d026585464aacd129be63a4c3a"),
        Entry::Of<screens::CollectionsScreen>("6833c94dc022841c49f2b0cd7b4188de"),
        Entry::Of<screens::CollectionImageScreen>("a966c523a46e24923a619fde3433ff59"),
        Entry::Of<screens::ServerErrorDialog>("8a2d450b46f5a4362a9f211711983008"),
    };
    return table;
}

void UIScreens::RegisterInto(foundation::ui_core::ScreenResourcesTables& tables) {
    tables.Add("UIScreens", _ui_screens_info());
}

void UIScreens::RegisterScreenComponents(engine::scene::ComponentRegistry& registry,
                                         foundation::utils::di::ComponentInjectors& injectors) {
    RegisterComponent<screens::FailScreen>(registry, injectors);
    RegisterComponent<screens::WinScreen>(registry, injectors);
    RegisterComponent<screens::NoMoreMovesScreen>(registry, injectors);
    RegisterComponent<screens::MainMenuScreen>(registry, injectors);
    RegisterComponent<screens::LikeTessalineDialog>(registry, injectors);
    RegisterComponent<screens::TutorialDialog>(registry, injectors);
    RegisterComponent<screens::PauseDialog>(registry, injectors);
    RegisterComponent<screens::RateUsDialog>(registry, injectors);
    RegisterComponent<screens::CheckInternetConnectionDialog>(registry, injectors);
    RegisterComponent<screens::TutorialWinScreen>(registry, injectors);
    RegisterComponent<screens::TutorialScreen>(registry, injectors);
    RegisterComponent<screens::DailyChallengeWinScreen>(registry, injectors);
    RegisterComponent<screens::DailyChallengeCalendarMini>(registry, injectors);
    RegisterComponent<screens::DailyChallengeCalendar>(registry, injectors);
    RegisterComponent<screens::DailyChallengeGreetingTutorial>(registry, injectors);
    RegisterComponent<screens::DailyChallengeInLevelTutorial>(registry, injectors);
    RegisterComponent<screens::DailyChallengeMenuTutorial>(registry, injectors);
    RegisterComponent<screens::HintShopDialog>(registry, injectors);
    RegisterComponent<screens::GameplayUi>(registry, injectors);
    RegisterComponent<screens::TutorialBonusLevel>(registry, injectors);
    RegisterComponent<screens::BonusLevelAnnouncementPopUp>(registry, injectors);
    RegisterComponent<screens::BonusLevelWinScreen>(registry, injectors);
    RegisterComponent<screens::SettingsScreen>(registry, injectors);
    RegisterComponent<screens::DailyChallengeSkipScreen>(registry, injectors);
    RegisterComponent<screens::BonusLevelSkipScreen>(registry, injectors);
    RegisterComponent<screens::uiScreens::LoadingScreen>(registry, injectors);
    RegisterComponent<screens::UpdateDialog>(registry, injectors);
    RegisterComponent<screens::TutorialEventScreen>(registry, injectors);
    RegisterComponent<screens::EventScreen>(registry, injectors);
    RegisterComponent<screens::EventStartScreen>(registry, injectors);
    RegisterComponent<screens::EventFinishedScreen>(registry, injectors);
    RegisterComponent<screens::RewardScreen>(registry, injectors);
    RegisterComponent<screens::TutorialGarbageDialog>(registry, injectors);
    RegisterComponent<screens::CollectionsScreen>(registry, injectors);
    RegisterComponent<screens::CollectionImageScreen>(registry, injectors);
    RegisterComponent<screens::ServerErrorDialog>(registry, injectors);
}

}  // namespace tessaline::app::content
