/*
 * Checks how indicators react to a match: the animation clip they play, the sounds they ask for,
 * the text of a quote and the size and look of a category chip. The blinking ones come from a
 * template helper that gives them three clips and an audio service that just records ids. A test
 * then calls the indicator directly and reads back the player's current clip or the recorded list.
 * Quote texts are built from a layout without a scene object, and the chip is assembled by hand,
 * its widths measured before its state is changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/device/audio_service.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/layout_group.hpp"
#include "game/core/words/quote_layout.hpp"
#include "game/presentation/indication/category_indicator.hpp"
#include "game/presentation/indication/correct_indicator.hpp"
#include "game/presentation/indication/incorrect_indicator.hpp"
#include "game/presentation/indication/quote_indicator.hpp"
#include "game/presentation/indication/selected_indicator.hpp"
#include "presentation_fixture.hpp"

namespace tessaline::game::presentation::indication {
namespace {

// Keeps the clips asked for by string id and ignores the other calls, so a sound requested through
// a clip reference would not appear in the list.
class RecordingAudio : public app::device::IAudioService {
public:
    void PlayUiSfx(const app::device::AudioClipReference&) override {}
    void PlaySfx(const app::device::AudioClipReference&) override {}
    void PlaySfx(const std::string& audioClipId, float) override { clips.push_back(audioClipId); }
    void EnableSound() override {}
    // Holds requests in order with repeats kept, which is how a test tells two requests from one.
    std::vector<std::string> clips;
};

class MatchIndicatorsTest : public testing::PresentationFixture {
protected:
    // T needs an animation pointer and the five-argument Inject. Three of those arguments are null
    // here, so a test that reaches code using them has to supply real ones.
    template <class T>
    T& Indicator(const std::string& name) {
        auto& o = Object(name);
        auto& clips = o.AddComponent<engine::anim::AnimationComponent>();
        // The tests compare against these clip names. No test here runs the driver, so a
        // one-second clip is still the current one when it is read.
        for (const char* clip : {"general", "showOnce", "hideOnce"})
            clips.Player().AddClip(engine::anim::AnimationClip{clip, 1.0f});
        auto& indicator = o.AddComponent<T>();
        indicator.animation = &clips;
        indicator.Inject(audio, nullptr, nullptr, nullptr, bus);
        return indicator;
    }
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
};

TEST_F(MatchIndicatorsTest, TheCorrectIndicatorAsksForItsClipTwiceAndTheSelectedOneNever) {
    auto& correct = Indicator<CorrectIndicator>("Correct");
    correct.BlinkIndicator(nullptr, std::string("Answer/Correct"));
    EXPECT_EQ(audio->clips, (std::vector<std::string>{"Answer/Correct", "Answer/Correct"}));
    audio->clips.clear();
    // Without a clip id there is nothing to ask for: the list stays empty, although the same
    // indicator asked twice just before.
    correct.BlinkIndicator(nullptr, std::nullopt);
    EXPECT_TRUE(audio->clips.empty());

    auto& selected = Indicator<SelectedIndicator>("Selected");
    selected.BlinkIndicator(nullptr, std::string("Answer/Correct"));
    // The call is tried with and without the third argument, because the selected indicator must
    // stay silent in both forms.
    selected.BlinkIndicator(nullptr, std::string("Answer/Correct"), {});
    EXPECT_TRUE(audio->clips.empty());

    // The controllers blink the incorrect indicator with three arguments: one request.
    auto& incorrect = Indicator<IncorrectIndicator>("Incorrect");
    incorrect.BlinkIndicator(nullptr, std::string("Answer/Incorrect"));
    EXPECT_EQ(audio->clips, (std::vector<std::string>{"Answer/Incorrect"}));
}

// State is the switch: show-once sets it, and a blink then leaves the current clip alone.
// Hide-once clears it, and the next blink plays the general clip again.
TEST_F(MatchIndicatorsTest, AShowOnceHoldsTheGeneralClipUntilTheHideOnce) {
    auto& selected = Indicator<SelectedIndicator>("Selected");
    auto& player = selected.animation->Player();
    selected.OnHideOnceAnimation();  // without a show-once: nothing
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(selected.State);

    selected.OnShowOnceAnimation();
    EXPECT_TRUE(selected.State);
    // State is true at this point, so the blink must not replace the show-once clip.
    selected.BlinkIndicator(nullptr, std::nullopt);
    EXPECT_EQ(player.CurrentClip(), "showOnce");
    selected.OnHideOnceAnimation();
    EXPECT_FALSE(selected.State);
    EXPECT_EQ(player.CurrentClip(), "hideOnce");
    selected.BlinkIndicator(nullptr, std::nullopt);
    EXPECT_EQ(player.CurrentClip(), "general");
}

TEST_F(MatchIndicatorsTest, TheQuoteTextMarksFoundWordsUntilTheQuoteIsWhole) {
    levels::QuoteData data;
    data.id = 4;
    data.quote = "to be free";
    // The braces mark a fixed word. The bubble layout starts with it found and prints it without
    // braces, so the text opens with the word instead of a gap.
    data.words = {"{to}", "be", "free"};
    QuoteLayout bubble(data, true);
    EXPECT_EQ(QuoteIndicator::BuildQuoteText(bubble), "to [...] [...] ");
    bubble.RevealWord("be");
    // A revealed word is bold while the quote has gaps; the fixed word stays plain. Each word is
    // followed by a space, the last one too.
    EXPECT_EQ(QuoteIndicator::BuildQuoteText(bubble), "to <b>be</b> [...] ");
    bubble.RevealWord("free");
    // The last gap is filled, so the bold marks go from the whole text, including the word
    // revealed earlier.
    EXPECT_EQ(QuoteIndicator::BuildQuoteText(bubble), "to be free ");
    // A word tile's layout starts with nothing found, fixed words included.
    EXPECT_EQ(QuoteIndicator::BuildQuoteText(QuoteLayout(data, false)), "[...] [...] [...] ");
}

TEST_F(MatchIndicatorsTest, AChipIsAsWideAsItsInProgressLookAndShowsOneLookAtATime) {
    auto& root = Object("Chip");
    // The starting width of 10 is far from the measured one, so the later check proves that the
    // state change resized the chip.
    root.GetTransform().SetSizeDelta({10, 64});
    auto& chip = root.AddComponent<CategoryIndicator>();
    // Four of the looks are switched by the alpha of a canvas group. The completed look gets no
    // group and is switched by its active flag.
    auto look = [&](const char* name) {
        auto& o = Object(name, &root);
        o.AddComponent<engine::ui::CanvasGroup>();
        return &o;
    };
    chip.normalState = look("Normal");
    chip.inProgressState = look("InProgress");
    chip.selectedState = look("Selected");
    chip.hiddenState = look("Hidden");
    chip.completedState = &Object("Completed", &root, false);
    auto& layout = chip.inProgressState->AddComponent<engine::ui::HorizontalLayoutGroup>();
    layout.spacing = 10;
    layout.padding.left = 12;
    layout.padding.right = 50;  // not counted
    auto& icon = Object("Icon", chip.inProgressState).AddComponent<engine::ui::Image>();
    icon.GetTransform().SetSizeDelta({40, 40});
    auto& name = Label("Name", chip.inProgressState);
    name.GetTransform().SetSizeDelta({100, 40});
    chip.inProgressIcon = &icon;
    chip.inProgressText = &name;

    chip.SetupIndicatorWidths();
    // The sum is 12 + 40 + 10 + 100 + 12 = 174: left padding, icon, spacing, name, and the left
    // padding once more in place of the right one.
    EXPECT_FLOAT_EQ(chip.GetIndicatorWidth(), 174);
    EXPECT_EQ(chip.CurrentIndicatorState, CategoryIndicatorState::Normal);  // until its initialisation

    chip.SetCategoryColor({0.2f, 0.6f, 0.4f, 1});
    chip.ChangeIndicatorState(CategoryIndicatorState::InProgress);
    EXPECT_FLOAT_EQ(root.GetTransform().GetSizeDelta().x, 174);
    EXPECT_EQ(name.color, (engine::scene::Color{0.2f, 0.6f, 0.4f, 1}));
    auto alpha = [](engine::scene::SceneObject* o) { return o->GetComponent<engine::ui::CanvasGroup>()->alpha; };
    EXPECT_EQ(alpha(chip.inProgressState), 1);
    // An alpha is not negative, so a sum of 0 means that all three other looks are hidden.
    EXPECT_EQ(alpha(chip.normalState) + alpha(chip.selectedState) + alpha(chip.hiddenState), 0);
    EXPECT_FALSE(chip.completedState->IsActiveSelf());

    chip.ChangeIndicatorState(CategoryIndicatorState::Completed);
    EXPECT_TRUE(chip.completedState->IsActiveSelf());
    EXPECT_EQ(alpha(chip.inProgressState), 0);
    // The looks stay active, so their layouts keep their sizes.
    EXPECT_TRUE(chip.inProgressState->IsActiveSelf());
}

}  // namespace
}  // namespace tessaline::game::presentation::indication
