#pragma once
// The plus button's rules: whether the field has room for another batch of words, the view updates
// (PlusButtonSignal.PlusButtonUpdateView) and the spacing of the interstitials shown after a batch.
//
// The field hands its measurement in as FieldRows (the height of the rectangle the rows sit in and how many
// rows it has created, how many of them active); MeasureRows takes it from the scene. Main loop only.
#include <memory>
#include <optional>
#include <vector>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/level_records.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::engine::scene {
class RectTransform;
class SceneObject;
}  // namespace tessaline::engine::scene

namespace tessaline::game {
class Row;
}

namespace tessaline::game::field {

// A level's room questions take the level by address; null means no level.
struct FieldRows {
    float parentHeight = 0;  // height of the rectangle the rows are placed in
    int allRows = 0;         // every row the field created
    int activeRows = 0;      // rows whose scene object is active
};

// parent: the rectangle the rows are placed in; rows: the rows' scene objects (null entries count as inactive).
FieldRows MeasureRows(const engine::scene::RectTransform& parent,
                      const std::vector<const engine::scene::SceneObject*>& rows);
// The same over the field's rows (Row components; a row counts as active when its scene object is).
FieldRows MeasureRows(const engine::scene::RectTransform& parent, const std::vector<game::Row*>& rows);

class IPlusButtonService {
public:
    virtual ~IPlusButtonService() = default;
    virtual bool IsEnabledPlusButton() const = 0;
    // The auto-tester's room test; rowTemplateHeight is the height of a row template, none when it is missing.
    virtual bool IsPossibleAddWordsAutoTest(const levels::LevelInfo* level, const FieldRows& rows,
                                            std::optional<float> rowTemplateHeight) = 0;
    virtual bool IsEnoughSpaceOnTheField(const levels::LevelInfo* level, const FieldRows& rows, float spacing) = 0;
    // After a batch was revealed; wordsPlus is the number of batches the level still has.
    virtual void OnPlusButtonClick(const levels::LevelInfo* level, const FieldRows& rows, int wordsPlus,
                                   float spacing) = 0;
    // After an accepted connection.
    virtual void OnWordsConnected(const levels::LevelInfo* level, const FieldRows& rows, int wordsPlus,
                                  float spacing) = 0;
    // Measures, updates the view and answers the room rule.
    virtual bool UpdatedFieldSizeAndView(const levels::LevelInfo* level, const FieldRows& rows, int wordsPlus,
                                         float spacing) = 0;
};

class PlusButtonService final : public IPlusButtonService {
public:
    static constexpr int Column = 4;
    static constexpr int Row = 10;
    static constexpr int RowHeight = 100;

    using Dependencies = engine::di::Deps<engine::signals::SignalBus, app::save::User>;
    PlusButtonService(std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<app::save::User> user);

    bool IsEnabledPlusButton() const override { return _isEnabledPlusButton; }
    bool IsPossibleAddWordsAutoTest(const levels::LevelInfo* level, const FieldRows& rows,
                                    std::optional<float> rowTemplateHeight) override;
    bool IsEnoughSpaceOnTheField(const levels::LevelInfo* level, const FieldRows& rows, float spacing) override;
    void OnPlusButtonClick(const levels::LevelInfo* level, const FieldRows& rows, int wordsPlus,
                           float spacing) override;
    void OnWordsConnected(const levels::LevelInfo* level, const FieldRows& rows, int wordsPlus, float spacing) override;
    bool UpdatedFieldSizeAndView(const levels::LevelInfo* level, const FieldRows& rows, int wordsPlus,
                                 float spacing) override;

    float Size() const { return _size; }
    float SizeOnPlus() const { return _sizeOnPlus; }

private:
    bool TutorialActive() const;
    void UpdateView(int wordsPlus);

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::save::User> _user;
    float _size = 0;
    float _sizeOnPlus = 0;
    bool _isEnabledPlusButton = false;
};

// The least form, for a field without a game around it: no plus-button view to update, and a batch always
// has room.
class NoPlusButtonService final : public IPlusButtonService {
public:
    bool IsEnabledPlusButton() const override { return false; }
    bool IsPossibleAddWordsAutoTest(const levels::LevelInfo*, const FieldRows&, std::optional<float>) override {
        return true;
    }
    bool IsEnoughSpaceOnTheField(const levels::LevelInfo*, const FieldRows&, float) override { return true; }
    void OnPlusButtonClick(const levels::LevelInfo*, const FieldRows&, int, float) override {}
    void OnWordsConnected(const levels::LevelInfo*, const FieldRows&, int, float) override {}
    bool UpdatedFieldSizeAndView(const levels::LevelInfo*, const FieldRows&, int, float) override { return true; }
};

class IPlusButtonInterstitialTickableService {
public:
    virtual ~IPlusButtonInterstitialTickableService() = default;
    // True when the interval has passed since the last true answer (always the first time); a true answer
    // restarts the interval.
    virtual bool IsReady() = 0;
};

class PlusButtonInterstitialTickableService final : public IPlusButtonInterstitialTickableService {
public:
    using Dependencies = engine::di::Deps<app::config::GeneralSettingsConfigProvider, platform::time::IClock>;
    PlusButtonInterstitialTickableService(std::shared_ptr<app::config::GeneralSettingsConfigProvider> settings,
                                          std::shared_ptr<platform::time::IClock> clock);
    bool IsReady() override;

private:
    std::shared_ptr<app::config::GeneralSettingsConfigProvider> _generalSettingsConfigProvider;
    std::shared_ptr<platform::time::IClock> _clock;
    platform::time::DateTime _lastAdShowTime = platform::time::DateTime::MinValue();
    bool _answered = false;
};

}  // namespace tessaline::game::field
