#include "foundation/utils/app_minimizer.hpp"

#include <SDL.h>

namespace tessaline::foundation::utils {

void AppMinimizer::Minimize() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
        SDL_MinimizeWindow(window);
        return;
    }
    // The first window SDL knows of (ids start at 1).
    for (Uint32 id = 1; id < 8; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
            SDL_MinimizeWindow(window);
            return;
        }
    }
}

}  // namespace tessaline::foundation::utils
