#pragma once

// Pictures of the live events and of the collections gallery. Atlases are named by their content address;
// sprites by their names inside the atlas. Loading the atlases is the content system's part.

#include <string>
#include <vector>

#include "app/content/presentation_json.hpp"
#include "fmt/format.h"

namespace tessaline::app::content {

struct EventStage {
    using JsonRecordTag = void;
    engine::scene::Vector2 stickersSize;
    engine::scene::Vector3 stickerPosition;
    int layer = 0;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("stickersSize", s.stickersSize);
        v("stickerPosition", s.stickerPosition);
        v("layer", s.layer);
    }
};

// One per event, loaded by the event's "resources_id".
struct EventResources {
    using JsonRecordTag = void;
    static constexpr const char* BackgroundKey = "event_back_1";
    static constexpr const char* EventItem = "event_item";

    std::string eventResourcesAtlasAsset;  // address of the sprite atlas
    std::vector<EventStage> stages;

    bool Valid() const { return !eventResourcesAtlasAsset.empty(); }
    const std::vector<EventStage>& Stages() const { return stages; }
    static std::string BackgroundSprite() { return BackgroundKey; }
    static std::string LevelResourceSprite() { return EventItem; }
    // Stage stickers are numbered from 1: index 0 is "1_sticker_unlock".
    static std::string UnlockedStickerSprite(int index) { return fmt::format("{0}_sticker_unlock", index + 1); }
    static std::string LockedStickerSprite(int index) { return fmt::format("{0}_sticker_lock", index + 1); }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("eventResourcesAtlasAsset", s.eventResourcesAtlasAsset);
        v("stages", s.stages);
    }
};

struct EventsSharedResourcesConfig {
    using JsonRecordTag = void;
    std::string eventsSharedResourcesAtlas;  // address of the shared sprite atlas
    bool Valid() const { return !eventsSharedResourcesAtlas.empty(); }
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("eventsSharedResourcesAtlas", s.eventsSharedResourcesAtlas);
    }
};

struct TabScreenImageData {
    using JsonRecordTag = void;
    std::string image;  // sprite name
    engine::scene::Vector2 size;
    engine::scene::Vector3 position;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("image", s.image);
        v("size", s.size);
        v("position", s.position);
    }
};

struct CollectionsTabData {
    using JsonRecordTag = void;
    std::string id;
    std::string icon;  // sprite name
    TabScreenImageData leftImage, rightImage;
    std::string localizationId;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("id", s.id);
        v("icon", s.icon);
        v("leftImage", s.leftImage);
        v("rightImage", s.rightImage);
        v("localizationId", s.localizationId);
    }
};

struct CollectionsTabsConfig {
    using JsonRecordTag = void;
    std::vector<CollectionsTabData> tabsData;
    const std::vector<CollectionsTabData>& TabData() const { return tabsData; }
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("tabsData", s.tabsData);
    }
};

struct CollectionEventData {
    using JsonRecordTag = void;
    std::string resourcesId;
    std::vector<std::string> stagesImages;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("resourcesId", s.resourcesId);
        v("stagesImages", s.stagesImages);
    }
};

struct EventsCollectionConfig {
    using JsonRecordTag = void;
    std::vector<CollectionEventData> eventsCollection;
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("eventsCollection", s.eventsCollection);
    }
};

}  // namespace tessaline::app::content
