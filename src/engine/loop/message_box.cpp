/*
 * Blocks on an SDL error box without a parent window; SDL returns 0 on success.
 */
#include "engine/loop/message_box.hpp"

#include <SDL.h>

namespace tessaline::engine::loop {

bool ShowErrorMessageBox(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace tessaline::engine::loop
