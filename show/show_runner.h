// Playing a loaded presentation: slides drawn, clicks hit-tested, actions carried out.
#pragma once

#include <cstdint>

#include "show/show_options.h"

namespace core {
struct Presentation;
} // namespace core

namespace show {

// Plays p from its first slide until an action or an empty history ends it. `name` is the
// presentation name as loaded (it locates plain slide files); in test mode Esc ends the show
// and each message waits for a key; the copy warning goes on the end-of-show screen of a
// self-running copy. The options add what a show without them does not do (kiosk, log, area
// keys, watch). False when the show ended on an error.
bool run_show(const core::Presentation& p, const char* name, bool test_mode, bool copy_warning,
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
