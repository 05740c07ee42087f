// The colour settings of a user who may not change the program file: the same record in a file
// of the user's configuration folder.
#pragma once

#include <string>

namespace designer {

// $XDG_CONFIG_HOME/lumivox/lumiedit.settings, or ~/.config/lumivox/lumiedit.settings when
// XDG_CONFIG_HOME is not set; empty when neither that nor HOME is known.
std::string user_settings_path();

// Takes the colours of the user's settings file over the program's own, when the file holds a
// whole record; nothing changes otherwise.
void load_user_settings();

// Writes this run's record into the user's settings file (its folder made when missing); true
// when it is in place, false with the host's reason in `failure`.
bool save_user_settings(std::string& failure);

} // namespace designer
