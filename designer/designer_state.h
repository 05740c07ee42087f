// The designer's editing state, alive for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "core/presentation.h"

namespace designer {

struct DesignerState {
    // The program's one presentation: every command of the designer reaches it through here.
    core::Presentation& presentation = core::presentation;
    std::string current_file = "<None>"; // without extension, or "<None>"
    std::string selected_slide_text = "<None>";
    std::string selected_control_text = "<None>";
    std::string first_slide_text = "<None>";
    int16_t selected_slide_number = -1;
    int16_t selected_control_number = -1;
    core::Slide* selected_slide = nullptr;
    core::Control* selected_control = nullptr;
    int16_t slide_count = 0;
    bool modified = false;
    bool rebuild_menus = false;
    bool settings_unsaved = false;
    int status_window = -1;
};

// The one state of the designer.
DesignerState& state();

// The no-file state: the presentation freed, nothing selected, every text "<None>".
void reset_state();

// Points the selection at the slide and control its numbers name, and sets their texts.
void resolve_selection();

// Texts copied into the state are cut to the 119 characters its fields hold.
std::string state_text(const std::string& text);

} // namespace designer
