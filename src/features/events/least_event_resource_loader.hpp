/*
 * Stands in for the event content loader by reporting that no content is present: loads finish
 * without doing work, and the cache and banner queries answer false.
 */
#pragma once
// The event content with events switched off: nothing is ever loaded.
#include <string>

#include "app/ports/events/event_resource_loader.hpp"

namespace tessaline::features::events {

class LeastEventResourceLoader : public app::ports::events::EventResourceLoader {
public:
    void Initialize(bool withUnusedResourcesRemove) override {
        (void)withUnusedResourcesRemove;
        // Records that the call was made; no other method here depends on it.
        initialized = true;
    }
    engine::tasks::Task<void> LoadRegularEvent(std::string eventId, bool eventHasAnyProgress) override {
        (void)eventId, (void)eventHasAnyProgress;
        co_return;
    }
    engine::tasks::Task<bool> TryLoadEventResources(std::string eventId) override {
        (void)eventId;
        // False tells the caller that the event's resources did not load.
        co_return false;
    }
    bool ResourcesInCache(const std::string&) const override { return false; }
    void FinishEvent(const std::string&, const std::string&) override {}
    // The output string is left untouched, so callers must test the result before using it.
    bool TryGetBannerImage(const std::string&, std::string&) const override { return false; }
    app::ports::events::ImagesCollections GetImagesCollections() const override { return EmptyImagesCollections(); }
    engine::tasks::Task<void> RemovedAllResources() override { co_return; }
    // Clears the inherited collection, which no method of this class fills.
    void Dispose() override { _currentEventsResources.clear(); }

    bool initialized = false;
};

}  // namespace tessaline::features::events
