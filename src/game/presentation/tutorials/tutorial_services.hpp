#pragma once
// The first-level tutorial's services: the field tutorial, the sequence and step factories and the
// word-queue tutorial.
#include "game/presentation/tutorials/tutorial_factories.hpp"
#include "game/presentation/tutorials/tutorial_game_play_manager.hpp"
#include "game/presentation/tutorials/tutorial_sequence.hpp"
#include "game/presentation/tutorials/tutorial_version3_manager.hpp"
