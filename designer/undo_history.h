// Undo and redo of the changes to the open presentation, back to where the file was opened.
#pragma once

#include <cstdint>
#include <string>

#include "core/presentation.h"

namespace designer {

// The history starts again from the presentation as it now stands: a file opened, made new or
// closed. `saved` says whether that state is the file on disk.
void start_history(bool saved = true);

// Takes note of what the last command changed in the presentation, if anything, as one step to
// undo, said as `what` when given; the menu calls it after every command.
void note_changes(const std::string& what = "");

// The running command linked `slide` at the end of the list and changed nothing else in the
// presentation: the next note_changes takes it in as one added slide without looking at the
// others, so that adding a slide costs the same on any size of show.
void note_slide_added(const core::Slide& slide);

// The running command moved the selection and changed nothing in the presentation: the next
// note_changes takes in the selection alone, without comparing the slides, and list_version
// stays, so that choosing from a list costs the same on any size of show.
void note_selection_only();

// Moves whenever the presentation in memory may have changed otherwise than by a slide told to
// note_slide_added: what a command keeps about the list between runs holds while this stays.
uint64_t list_version();

// The presentation as it now stands is the file on disk (a save succeeded).
void note_saved();

// Takes back the last change, or makes the last one taken back again; false when there is none.
// The selection comes back as it was with that state, and `modified` is set unless the state is
// the one last saved.
bool undo_change();
bool redo_change();

// What the next undo takes back, in words ("delete slide 3"); empty when there is nothing.
std::string next_undo();

} // namespace designer
