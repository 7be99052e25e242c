/*
 * Collects screen registrations and replays them at start-up. AddSlot checks each one and keeps it
 * twice: the full slot, and its entry in the table that RegisterInto hands over. MissingKeys
 * compares the slots with kScreenKeys, so it is meaningful once the installers have run.
 */
#include "app/content/ui_screens.hpp"

#include <algorithm>

#include "engine/core/exceptions.hpp"

namespace tessaline::app::content {

void UIScreens::AddSlot(Slot slot, const std::string& className) {
    // Catches a screen whose Key alias was copied from another class. Both checks run before
    // either list changes, so a throw leaves the registry as it was.
    if (className != slot.key.Name())
        throw engine::InvalidOperationException("Screen " + className + " names the key " +
                                                std::string(slot.key.Name()) + " of another screen type");
    auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.key == slot.key; });
    if (it != slots_.end())
        throw engine::InvalidOperationException("Screen " + std::string(slot.key.Name()) + " is registered by " +
                                                it->installer + " and again by " + slot.installer);
    // The entry must be copied before the slot is moved away below. Pushing to both lists together
    // keeps their order equal.
    table_.push_back(slot.entry);
    slots_.push_back(std::move(slot));
}

std::vector<ScreenKey> UIScreens::MissingKeys() const {
    std::vector<ScreenKey> missing;
    for (const auto& key : kScreenKeys) {
        if (std::none_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.key == key; }))
            missing.push_back(key);
    }
    return missing;
}

void UIScreens::RegisterInto(foundation::ui_core::ScreenResourcesTables& tables) const {
    tables.Add("UIScreens", table_);
}

void UIScreens::RegisterScreenComponents(engine::scene::ComponentRegistry& registry,
                                         foundation::utils::di::ComponentInjectors& injectors) const {
    for (const auto& slot : slots_) slot.registrar(registry, injectors, slot.installer);
}

}  // namespace tessaline::app::content
