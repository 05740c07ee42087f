// The designer's message and prompt boxes: error, question, text entry, overwrite check.
#pragma once

#include <cstddef>
#include <cstdint>

namespace designer {

// A failure message in a red box; waits for a key or a button (F1 shows help meanwhile). It is
// also the designer's reporter for the core.
void error_box(const char* message, int16_t help_category);

// The same box in the normal colours, titled " Note ", without the bell: something the user
// should know that is no failure. Waits for a key.
void notice_box(const char* message);

// A question answered from a "Yes"/"No" list; true only for "Yes".
bool ask_yes_no(const char* question, int16_t help_category);

// A line of text after a prompt, into a buffer of `limit` bytes (at most limit - 1 characters);
// true when a non-empty text was confirmed with Enter, and it is then upper-case.
bool ask_text(const char* prompt, char* buffer, size_t limit, int16_t help_category);

// True when no file of that name exists, or when the user agrees to replace it.
bool confirm_overwrite(const char* path);

} // namespace designer
