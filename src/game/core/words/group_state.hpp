#pragma once
// The badge of a group tile: category icon and "collected/total", coloured by the tile's state.
// GroupStateView is the plain badge, GarbageGroupStateView the trash badge, QuoteGroupStateView the quote
// badge with its two faces. Main loop only.
#include <string>

#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/words/word_types.hpp"

namespace tessaline::engine::anim {
class AnimationComponent;
}

namespace tessaline::game {

class Presenter;
class QuoteWordPresenter;

class GroupState : public engine::scene::Component {
public:
    static constexpr const char* Slash = "/";

    engine::ui::Text* text = nullptr;
    engine::ui::Image* groupIcon = nullptr;
    // Over the icon: the initials of the category as its chip names it, so categories tell apart without art.
    engine::ui::Text* iconInitials = nullptr;
    engine::scene::SceneObject* groupState = nullptr;  // the badge body
    engine::ui::Image* backGroundImage = nullptr;
    std::string wordsGroupMerged = "Answer/Merged";  // sound id
    // Clip player and the clip played when the badge is (re)initialised; either may be absent.
    engine::anim::AnimationComponent* animation = nullptr;
    std::string groupAnimationClip = "merge";

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    virtual void Initialize(const GroupInfo& info);
    virtual void Selected() { SetColor(WordState::Selected); }
    virtual void Completed() { SetColor(WordState::Completed); }
    virtual void Default() { SetColor(WordState::Default); }
    virtual void Incorrect() { SetColor(WordState::Incorrect); }
    virtual void Booster() { SetColor(WordState::Booster); }
    virtual void Disabled() { SetColor(WordState::Disabled); }
    virtual void SetColor(WordState) {}

    // Label text as last set (tests and the screenshot read it).
    std::string LabelText() const { return text ? text->GetText() : std::string(); }
    // "Wedding words" -> "WW", "Hats" -> "Ha": the first letters of the first two words, else the first two.
    static std::string Initials(const std::string& name);

protected:
    // The tile wearing the badge (the nearest Presenter up the parents).
    Presenter* Owner() const;
    void PlaySound(const std::string& id, float volume) const;
    void PlayGroupClip();
};

class GroupStateView : public GroupState {
public:
    void Selected() override;
    void Completed() override;
    void Default() override;
    void Incorrect() override;
    void Booster() override;
    void Disabled() override;
    void SetColor(WordState state) override;

protected:
    void ShowBody(bool on) {
        if (groupState) groupState->SetActive(on);
    }
};

class GarbageGroupStateView : public GroupStateView {
public:
    engine::scene::SceneObject* garbage = nullptr;
    engine::scene::SceneObject* garbageGroup = nullptr;
    engine::ui::Text* garbageGroupText = nullptr;
    std::string backGroundTrashImage = "trash_badge";
    std::string backGroundTrashCanImage = "trash_can_badge";

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    void Initialize(const GroupInfo& info) override;
    void Completed() override;
};

class QuoteGroupSubView : public engine::scene::Component {
public:
    engine::ui::Image* categoryIconImage = nullptr;
    engine::ui::Image* quoteMarkImage = nullptr;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    void UpdateCategoryImage(const std::string& icon) {
        if (categoryIconImage) categoryIconImage->sprite = icon;
    }
    void UpdateMarkColor(engine::scene::Color c) {
        if (quoteMarkImage) quoteMarkImage->color = c;
    }
};

class QuoteGroupStateView : public GroupState {
public:
    QuoteWordPresenter* quotePresenter = nullptr;
    QuoteGroupSubView* groupView = nullptr;
    QuoteGroupSubView* quoteBubbleView = nullptr;

    QuoteGroupSubView* SubView();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    void Initialize(const GroupInfo& info) override;
    void InitializeQuoteView(const std::string& icon);
    void Selected() override { Apply(WordState::Selected); }
    void Completed() override { Apply(WordState::Completed); }
    void Default() override { Apply(WordState::Default); }
    void Incorrect() override { Apply(WordState::Incorrect); }
    void Booster() override { Apply(WordState::Booster); }
    void Disabled() override { Apply(WordState::Disabled); }
    void SetColor(WordState state) override;

private:
    void Apply(WordState state);
    QuoteGroupSubView* _subView = nullptr;
};

}  // namespace tessaline::game
