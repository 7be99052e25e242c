#pragma once
// The bands of the gameplay screen from top to bottom, in canvas reference units (1080 x 1920; half of
// them at 540 x 960): the top bar (pause, level, lives, score and combo), the match-indication panel under
// it, the play field, and the booster and plus buttons at the bottom. The field layouts of the "Game"
// template and the gameplay screen are authored to these; a test holds them to it.

namespace tessaline::game {

struct GameplayLayout {
    static constexpr float TopBarHeight = 160;
    // Kept free for the match-indication panel (its category chips), directly under the top bar.
    static constexpr float MatchIndicationHeight = 240;
    // From the bottom edge to the top of the booster and plus buttons, with a small margin.
    static constexpr float ButtonsHeight = 280;
    // The play field: between the match-indication panel and the buttons.
    static constexpr float FieldTop = TopBarHeight + MatchIndicationHeight;
    static constexpr float FieldBottom = ButtonsHeight;
};

}  // namespace tessaline::game
