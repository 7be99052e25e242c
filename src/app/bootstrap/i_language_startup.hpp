#pragma once
// The language for this launch, as the start-up steps ask it of the localisation service.
#include <string>

#include "engine/tasks/task.hpp"

namespace tessaline::app::bootstrap {

class ILanguageStartup {
public:
    virtual ~ILanguageStartup() = default;
    virtual engine::tasks::Task<void> SetLanguage() = 0;
    virtual std::string GetCurrentLanguage() const = 0;
};

}  // namespace tessaline::app::bootstrap
