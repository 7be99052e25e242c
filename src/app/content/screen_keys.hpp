#pragma once
// The keys of the screen table: one tag type per screen type of UIScreens, so code that may not name a screen
// class (the states, the start-up, the gameplay layers) still reaches it by type. A screen class names its
// key (`using Key = app::content::screen_keys::MainMenuScreen;`); ScreenKey::Of accepts a key or such a class.
//
//   flow.ShowScreen<screen_keys::MainMenuScreen>();
//   flow.IsScreenShown(ScreenKey::Of<screens::PauseDialog>());
#include <string_view>
#include <type_traits>

namespace tessaline::app::content {

struct ScreenKeyTag {};

// A screen of the table, as a value. Made only from a key type; its name is the screen type's simple name.
class ScreenKey {
public:
    template <class T>
    static constexpr ScreenKey Of() {
        if constexpr (std::is_base_of_v<ScreenKeyTag, T>)
            return ScreenKey(T::Name);
        else
            return ScreenKey(T::Key::Name);
    }

    constexpr std::string_view Name() const { return _name; }
    constexpr bool operator==(const ScreenKey& other) const { return _name == other._name; }

private:
    constexpr explicit ScreenKey(std::string_view name) : _name(name) {}
    std::string_view _name;
};

// Every screen type of the table, in table order.
#define TESSALINE_SCREEN_KEYS(X)      \
    X(FailScreen)                     \
    X(WinScreen)                      \
    X(NoMoreMovesScreen)              \
    X(MainMenuScreen)                 \
    X(LikeTessalineDialog)            \
    X(TutorialDialog)                 \
    X(PauseDialog)                    \
    X(RateUsDialog)                   \
    X(CheckInternetConnectionDialog)  \
    X(TutorialWinScreen)              \
    X(TutorialScreen)                 \
    X(DailyChallengeWinScreen)        \
    X(DailyChallengeCalendarMini)     \
    X(DailyChallengeCalendar)         \
    X(DailyChallengeGreetingTutorial) \
    X(DailyChallengeInLevelTutorial)  \
    X(DailyChallengeMenuTutorial)     \
    X(HintShopDialog)                 \
    X(GameplayUi)                     \
    X(TutorialBonusLevel)             \
    X(BonusLevelAnnouncementPopUp)    \
    X(BonusLevelWinScreen)            \
    X(SettingsScreen)                 \
    X(DailyChallengeSkipScreen)       \
    X(BonusLevelSkipScreen)           \
    X(LoadingScreen)                  \
    X(UpdateDialog)                   \
    X(TutorialEventScreen)            \
    X(EventScreen)                    \
    X(EventStartScreen)               \
    X(EventFinishedScreen)            \
    X(RewardScreen)                   \
    X(TutorialGarbageDialog)          \
    X(CollectionsScreen)              \
    X(CollectionImageScreen)          \
    X(ServerErrorDialog)              \
    X(UnsavedProgressDialog)          \
    X(ConsentDialog)

namespace screen_keys {

#define TESSALINE_SCREEN_KEY(NAME)                      \
    struct NAME : ScreenKeyTag {                        \
        static constexpr std::string_view Name = #NAME; \
    };
TESSALINE_SCREEN_KEYS(TESSALINE_SCREEN_KEY)
#undef TESSALINE_SCREEN_KEY

}  // namespace screen_keys

// Every key of the table, in table order.
#define TESSALINE_SCREEN_KEY_VALUE(NAME) ScreenKey::Of<screen_keys::NAME>(),
inline constexpr ScreenKey kScreenKeys[] = {TESSALINE_SCREEN_KEYS(TESSALINE_SCREEN_KEY_VALUE)};
#undef TESSALINE_SCREEN_KEY_VALUE

}  // namespace tessaline::app::content
