/*
 * Plain value records that describe themselves: each has a Fields template which hands its keys
 * and members, one by one, to a visitor. The record type S is deduced, so the same list accepts a
 * const record or a mutable one, and reading and writing need no separate lists. A WordInfo nests
 * a ColorDTO, which is visited as one field.
 */
#pragma once

// Saved state of one word tile and the small value records of the level layout.

#include <string>

#include "app/save/json_record.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::app::save {

// A colour as four channels from 0 to 1; keys "R", "G", "B", "A".
struct ColorDTO {
    using JsonRecordTag = void;
    // The default is fully transparent black, since alpha also starts at 0.
    float R = 0, G = 0, B = 0, A = 0;

    ColorDTO() = default;
    ColorDTO(float r, float g, float b, float a) : R(r), G(g), B(b), A(a) {}
    // Explicit, so a scene colour becomes a saved one only where the code asks for it.
    explicit ColorDTO(const engine::scene::Color& c) : R(c.r), G(c.g), B(c.b), A(c.a) {}
    engine::scene::Color ToColor() const { return engine::scene::Color(R, G, B, A); }
    // Channels compare exactly, without a tolerance.
    bool operator==(const ColorDTO&) const = default;

    // The strings are the keys the visitor sees; renaming one breaks the match with data stored
    // under the old key.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("R", s.R);
        v("G", s.G);
        v("B", s.B);
        v("A", s.A);
    }
};

// One tile, written with its member names as keys.
struct WordInfo {
    using JsonRecordTag = void;
    std::string Word;
    std::string Category;
    bool GroupState = false;
    bool IsDisabled = false;
    int WordsCount = 0;
    ColorDTO Color;
    bool IsEvent = false;
    bool IsTrashCan = false;

    WordInfo() = default;
    // Mind the order of the bools: swapped arguments still compile.
    WordInfo(std::string word, std::string category, bool groupState, bool isDisabled, int wordsCount, ColorDTO color,
             bool isEvent, bool isTrashCan)
        : Word(std::move(word)),
          Category(std::move(category)),
          GroupState(groupState),
          IsDisabled(isDisabled),
          WordsCount(wordsCount),
          Color(color),
          IsEvent(isEvent),
          IsTrashCan(isTrashCan) {}
    bool operator==(const WordInfo&) const = default;

    // A new member must be added here too, or visitors skip it, while the defaulted equality picks
    // it up by itself.
    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("Word", s.Word);
        v("Category", s.Category);
        v("GroupState", s.GroupState);
        v("IsDisabled", s.IsDisabled);
        v("WordsCount", s.WordsCount);
        v("Color", s.Color);
        v("IsEvent", s.IsEvent);
        v("IsTrashCan", s.IsTrashCan);
    }
};

// Match-indication chip states.
enum class CategoryIndicatorState : int { Normal = 0, InProgress = 1, Selected = 2, Completed = 3, Hidden = 4 };

// One chip of the match indication.
struct CategoriesInfo {
    using JsonRecordTag = void;
    std::string Category;
    // The type is written in full because the member has the same name and would hide it inside
    // the class.
    tessaline::app::save::CategoryIndicatorState CategoryIndicatorState = CategoryIndicatorState::Normal;

    CategoriesInfo() = default;
    CategoriesInfo(std::string category, tessaline::app::save::CategoryIndicatorState state)
        : Category(std::move(category)), CategoryIndicatorState(state) {}
    bool operator==(const CategoriesInfo&) const = default;

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("Category", s.Category);
        v("CategoryIndicatorState", s.CategoryIndicatorState);
    }
};

}  // namespace tessaline::app::save
