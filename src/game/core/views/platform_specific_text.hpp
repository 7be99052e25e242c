#pragma once
// A label chosen by platform when the view starts: `android` on Android, `ios` on Apple phones; elsewhere
// the authored text stays. Needs a Text on its object.
#include <string>

#include "engine/scene/component.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::game::views {

enum class RuntimePlatform { Android, IPhone, Desktop };

class PlatformSpecificText : public engine::scene::Component {
public:
    std::string android;
    std::string ios;
    RuntimePlatform platform = CurrentPlatform();

    static RuntimePlatform CurrentPlatform();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Start() override;

private:
    engine::ui::Text* textComponent = nullptr;
};

}  // namespace tessaline::game::views
