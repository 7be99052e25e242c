#pragma once
// Least form of the level reports until the analytics subsystem binds ILevelAnalytics: each report is logged
// and kept in order (name and parameters; the last kKeptEvents), with the loaded level's kind and id, so the
// flows can be checked.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/levels/i_level_loader.hpp"
#include "app/save/user.hpp"
#include "engine/di/deps.hpp"
#include "screens/screen_ports.hpp"

namespace tessaline::screens {

class RecordingLevelAnalytics : public ILevelAnalytics {
public:
    struct Event {
        std::string name;
        nlohmann::ordered_json parameters;
    };

    static constexpr size_t kKeptEvents = 1000;

    using Dependencies = engine::di::Deps<levels::ILevelLoader, app::save::User>;
    RecordingLevelAnalytics(std::shared_ptr<levels::ILevelLoader> levelLoader,
                            std::shared_ptr<app::save::User> user);

    void StartLevelEvent(StartLevelPlacement placement) override;
    void FailLevelEvent(app::save::Placement placement, levels::LevelType currentLevelType) override;
    void FailDailyLevelOnExit(const app::save::FailShowedInfo& info) override;
    void ContinueGame(const std::string& levelId) override;
    void SecondChanceShowEvent() override;
    void SecondChanceActionEvent() override;
    void g_shuffle_show(const ShuffleParams& params) override;
    void g_shuffle_action(const ShuffleParams& params, ShuffleAction action) override;
    void s_change_haptic(bool hapticNew, int levelOrder) override;

    const std::vector<Event>& Events() const { return _events; }
    // How many reports of that name were made.
    int Count(const std::string& name) const;
    void Clear() { _events.clear(); }

private:
    nlohmann::ordered_json LevelParameters(
        std::optional<levels::LevelType> fallbackType = std::nullopt) const;
    void Record(std::string name, nlohmann::ordered_json parameters);

    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::save::User> _user;
    std::vector<Event> _events;
};

}  // namespace tessaline::screens
