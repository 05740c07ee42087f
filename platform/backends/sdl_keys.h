// SDL key events turned into 16-bit BIOS key codes.
#pragma once

#include <SDL.h>
#include <cstdint>

namespace platform::backends {

// The BIOS code of a key press; 0 for keys the PC keyboard has no code for (modifiers alone).
uint16_t bios_code_for(const SDL_Keysym& key);

} // namespace platform::backends
