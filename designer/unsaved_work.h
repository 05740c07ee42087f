// What keeps the changes nobody saved: the recovery file beside the presentation, and the ends
// (Ctrl-C, a signal, a lost terminal, input that ended) that ask first or keep a copy.
#pragma once

#include <string>

namespace designer {

// The recovery file of a presentation named without extension: NAME.LV$ beside NAME.LVP.
std::string recovery_file(const std::string& name);

// True when the presentation's recovery file exists and was written after its NAME.LVP (or
// NAME.LVP does not exist).
bool recovery_is_newer(const std::string& name);

// Removes the presentation's recovery file, once what it held is saved.
void remove_recovery_file(const std::string& name);

// Writes the open presentation, when it has changes not saved, to its recovery file, and says
// so on standard error; messages go there too, since nobody may be left to answer a box. True
// when a recovery file was written.
bool keep_unsaved_work();

// From here on no end loses changes: Ctrl-C (the key, or SIGINT) asks whether to save them;
// SIGTERM, SIGHUP and any other end of the run keep them in the recovery file first. A write
// limit makes a save fail instead of ending the run.
void guard_unsaved_work();

// The run ends as the user asked (Quit): what is not saved now was given up on purpose.
void release_unsaved_work();

} // namespace designer
