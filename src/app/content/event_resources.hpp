#pragma once

// Pictures of the live events and of the collections gallery. An atlas is a JSON asset of the content catalog
// ({"sprites": [names]}); a sprite is named by its name inside the atlas. Atlas loads and releases go through
// the content system, on the main loop.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/content/presentation_json.hpp"
#include "engine/content/content_system.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/task.hpp"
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

// How a sprite of an atlas is drawn without an image file: a filled shape with a symbol on it.
struct SpriteLook {
    using JsonRecordTag = void;
    std::string sprite;
    std::string color;       // "#RRGGBB" or "#RRGGBBAA" of the shape
    std::string glyph;       // a symbol drawn on the shape; "" for none
    std::string glyphColor;  // "#RRGGBB"; white when empty
    float cornerRadius = 0;  // share of the shorter side, 0 to 0.5
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("sprite", s.sprite);
        v("color", s.color);
        v("glyph", s.glyph);
        v("glyphColor", s.glyphColor);
        v("cornerRadius", s.cornerRadius);
    }
};

// A sprite atlas: the names of the sprites it carries, and how each is drawn.
struct SpriteAtlas {
    using JsonRecordTag = void;
    std::vector<std::string> sprites;
    std::vector<SpriteLook> looks;

    // The sprite of that name, or "" (no sprite) when the atlas does not carry it.
    std::string GetSprite(const std::string& name) const {
        return std::find(sprites.begin(), sprites.end(), name) != sprites.end() ? name : std::string();
    }
    // The look of a sprite, or null when the atlas gives none.
    const SpriteLook* GetLook(const std::string& name) const {
        for (const auto& look : looks)
            if (look.sprite == name) return &look;
        return nullptr;
    }
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("sprites", s.sprites);
        v("looks", s.looks);
    }
};

// The load handle of one referenced atlas.
class AtlasReference {
public:
    // Loads the atlas at `address`; throws when the load fails or the content is not an atlas (the handle is
    // then released).
    engine::tasks::Task<std::shared_ptr<SpriteAtlas>> Load(engine::content::ContentSystem& content,
                                                           std::string address) {
        Release();
        _handle = content.LoadAssetAsync<engine::content::JsonAsset>(address);
        std::shared_ptr<engine::content::JsonAsset> json;
        try {
            json = co_await _handle.Task();
        } catch (...) {
            Release();
            throw;
        }
        save::JsonReader reader;
        auto atlas = std::make_shared<SpriteAtlas>();
        const bool isObject = json->Json().is_object();
        if (isObject) save::FillFromJson(json->Json(), *atlas, reader);
        if (!isObject || !reader.Ok()) {
            Release();
            throw engine::FormatException("The content at \"" + address + "\" is not a sprite atlas");
        }
        co_return atlas;
    }
    // Releases the referenced asset when the load handle is valid; otherwise nothing.
    void Release() {
        if (_handle.IsValid()) _handle.Release();
    }
    bool HandleIsValid() const { return _handle.IsValid(); }

private:
    engine::content::AssetHandle<engine::content::JsonAsset> _handle;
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

    // Sprites of the loaded atlas: "" (no sprite) before a load, after a failed one, or when the atlas lacks it.
    std::string Background() const { return Sprite(BackgroundSprite()); }
    std::string LevelResource() const { return Sprite(LevelResourceSprite()); }
    std::string GetUnlockedSticker(int index) const { return Sprite(UnlockedStickerSprite(index)); }
    std::string GetLockedSticker(int index) const { return Sprite(LockedStickerSprite(index)); }
    const std::shared_ptr<SpriteAtlas>& EventResourcesAtlas() const { return _eventResourcesAtlas; }

    // Loads the atlas and keeps it; a failure throws and leaves the kept atlas as it was.
    engine::tasks::Task<void> LoadAtlas(engine::content::ContentSystem& content) {
        _eventResourcesAtlas = co_await _atlasReference.Load(content, eventResourcesAtlasAsset);
    }
    // Releases the atlas asset when its load handle is valid; the kept atlas stays.
    void ReleaseAtlas() { _atlasReference.Release(); }
    bool AtlasHandleIsValid() const { return _atlasReference.HandleIsValid(); }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("eventResourcesAtlasAsset", s.eventResourcesAtlasAsset);
        v("stages", s.stages);
    }

private:
    std::string Sprite(const std::string& name) const {
        return _eventResourcesAtlas ? _eventResourcesAtlas->GetSprite(name) : std::string();
    }
    std::shared_ptr<SpriteAtlas> _eventResourcesAtlas;
    AtlasReference _atlasReference;
};

struct EventsSharedResourcesConfig {
    using JsonRecordTag = void;
    std::string eventsSharedResourcesAtlas;  // address of the shared sprite atlas

    bool Valid() const { return !eventsSharedResourcesAtlas.empty(); }
    const std::shared_ptr<SpriteAtlas>& EventsSharedResourcesAtlas() const { return _resourcesAtlas; }
    engine::tasks::Task<void> LoadAtlas(engine::content::ContentSystem& content) {
        _resourcesAtlas = co_await _atlasReference.Load(content, eventsSharedResourcesAtlas);
    }
    void ReleaseAtlas() { _atlasReference.Release(); }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("eventsSharedResourcesAtlas", s.eventsSharedResourcesAtlas);
    }

private:
    std::shared_ptr<SpriteAtlas> _resourcesAtlas;
    AtlasReference _atlasReference;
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
