#pragma once
// What a word tile takes from the rest of the game, injected when its pool makes it (Presenter::Inject).
// A tile made outside a field has none of them: it reads as "off" (no tutorial, default settings, no sound).
#include <memory>
#include <string>

#include "app/config/remote_configs.hpp"
#include "app/content/presentation_configs.hpp"
#include "engine/signals/signal_bus.hpp"
#include "game/core/field/i_field_rules.hpp"
#include "game/core/field/i_field_save.hpp"
#include "game/core/field/i_field_tutorial.hpp"
#include "game/core/field/i_tile_services.hpp"

namespace tessaline::game {

struct PresenterServices {
    std::shared_ptr<engine::signals::SignalBus> SignalBus;
    std::shared_ptr<const app::content::GameplayWordConfig> GameplayWordConfig;
    std::shared_ptr<field::IFieldRules> Rules;        // the live general settings
    std::shared_ptr<field::IFieldTutorial> Tutorial;  // the first tutorial's state
    std::shared_ptr<field::IFieldSave> Save;          // the one-time celebration flag
    std::shared_ptr<field::ITileServices> Tiles;      // sound effects, icons and quotes

    bool NewControlLogic() const { return Rules && Rules->GeneralSettings().new_control_logic; }
    bool GameField() const { return Rules && Rules->GeneralSettings().game_field; }
    bool TutorialActive() const { return Tutorial && Tutorial->IsTutorialActive(); }
    // True without a save: the celebration is not shown.
    bool AnimationPlayed() const { return !Save || Save->AnimationPlayed(); }
    void SetUpAnimationPlayedState(bool played) const {
        if (Save) Save->SetUpAnimationPlayedState(played);
    }
    std::string GetGroupIcon(const std::string& category) const {
        return Tiles ? Tiles->GetGroupIcon(category) : std::string();
    }
    void PlaySfx(const std::string& clipId, float volume) const {
        if (Tiles) Tiles->PlaySfx(clipId, volume);
    }
    levels::QuoteData GetQuoteDataById(int id) const {
        return Tiles ? Tiles->GetQuoteDataById(id) : levels::QuoteData();
    }
    std::string GetQuoteIcon(const std::string& quoteName) const {
        return Tiles ? Tiles->GetQuoteIcon(quoteName) : std::string();
    }
    void UpdateActiveQuoteIDs(int id) const {
        if (Tiles) Tiles->UpdateActiveQuoteIDs(id);
    }
};

}  // namespace tessaline::game
