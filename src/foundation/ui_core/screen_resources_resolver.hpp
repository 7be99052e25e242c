#pragma once
// Gathers every registered screen table into one class -> key map at start-up (Initialize, once). Within one
// table a class listed twice keeps its later key; a class present in two tables is an error that ends the
// gathering (InvalidOperationException, reported by the container as a start-up error). Main thread.
#include <map>
#include <memory>

#include "engine/di/deps.hpp"
#include "engine/di/initializable.hpp"
#include "foundation/ui_core/i_screen_resources_resolver.hpp"
#include "foundation/ui_core/screen_resources_tables.hpp"

namespace tessaline::foundation::ui_core {

class ScreenResourcesResolver : public IScreenResourcesResolver, public engine::di::IInitializable {
public:
    using Dependencies = engine::di::Deps<ScreenResourcesTables>;
    explicit ScreenResourcesResolver(std::shared_ptr<ScreenResourcesTables> tables);

    void Initialize() override;
    std::optional<std::string> GetScreenGuidByType(std::type_index type) const override;
    std::size_t Count() const { return _screens_info.size(); }

private:
    std::shared_ptr<ScreenResourcesTables> _tables;
    std::map<std::type_index, std::string> _screens_info;
};

}  // namespace tessaline::foundation::ui_core
