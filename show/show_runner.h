// Playing a loaded presentation: slides drawn, clicks hit-tested, actions carried out.
#pragma once

#include <cstdint>

#include "show/show_options.h"

namespace core {
class LoadedShow;
} // namespace core

namespace show {

// Plays the show from its first slide until an action or an empty history ends it, its slides
// as the show gives them; in test mode Esc ends the show
// and each message waits for a key; the copy warning goes on the end-of-show screen of a
// self-running copy. The options add what a show without them does not do (kiosk, log, area
// keys, watch). False when the show ended on an error.
bool run_show(core::LoadedShow& show, bool test_mode, bool copy_warning,
              const ShowOptions& options = ShowOptions{});

// The previous-slide history: 16 numbers, newest first, kept for the whole run of the program.
void history_push(int16_t slide_number);
// The newest entry (0 when empty); the others move forward.
int16_t history_pop();
// Every entry 0: the history is empty.
void history_clear();

// The end-of-show screen on a cleared screen, about four seconds, then the screen cleared.
void show_end_screen(bool copy_warning);

} // namespace show
