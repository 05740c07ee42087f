// The four boxes, each a window of its own over whatever is on the screen.
#include "designer/widgets/boxes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/control_description.h"
#include "core/help_topics.h"
#include "designer/help/help_categories.h"
#include "designer/settings_record.h"
#include "designer/widgets/pick_list.h"
#include "platform/bios/bios_keys.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/dos_paths.h"
#include "platform/textui/error_window.h"
#include "platform/textui/text_keys.h"
#include "platform/textui/text_mouse.h"
#include "platform/textui/windows.h"

namespace designer {

namespace {

using core::help_number;
using core::HelpTopic;

namespace ui = platform::textui;

using platform::bios::kBackspace;
using platform::bios::kEnter;
using platform::bios::kEsc;

// Waits for a key, or in pointer mode for a button; true for the right button.
uint16_t wait_key_or_button(bool& right_button) {
    right_button = false;
    bool pointer = ui::mouse_support() != ui::MouseSupport::None;
    // Button releases counted before this wait began are thrown away, so an earlier click cannot
    // answer the box.
    if (pointer) ui::clear_text_mouse_counters();
    for (;;) {
        // Ended input reads as Esc, so a caller that loops until Enter or Esc, as ask_text does,
        // still finishes.
        if (platform::bios::input_ended()) return kEsc;
        if (pointer) {
            // The right button is asked first and stands for Esc, the left one for Enter; if both
            // were let go, the right one wins.
            if (ui::text_mouse_releases(1) > 0) {
                right_button = true;
                return kEsc;
            }
            if (ui::text_mouse_releases(0) > 0) return kEnter;
            // With a pointer, a key is read only once one is waiting, so the loop keeps coming
            // back to the buttons. Without one it goes straight to the key read.
            if (!ui::text_key_waiting()) {
                platform::bios::wait_for_input();
                continue;
            }
        }
        uint16_t key = ui::read_text_key();
        if (key != 0) return key;
    }
}

} // namespace

namespace {

// The box's message lines: broken at blanks (or a line break) into lines that fit, at most three;
// a word longer than a line is cut where the line ends.
std::vector<std::string> message_lines(const std::string& message) {
    constexpr size_t kWidth = 74, kMostLines = 3;
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < message.size() && lines.size() < kMostLines) {
        size_t end = std::min(message.size(), at + kWidth);
        const size_t broken = message.find('\n', at);
        if (broken != std::string::npos && broken < end) {
            end = broken;
        } else if (end < message.size()) {
            const size_t blank = message.rfind(' ', end);
            if (blank != std::string::npos && blank > at) end = blank;
        }
        lines.push_back(message.substr(at, end - at));
        at = end;
        while (at < message.size() && (message[at] == ' ' || message[at] == '\n'))
            ++at;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// The box of error_box and notice_box: a message, the prompt, a key.
void message_box(const char* title, const char* message, uint8_t colour, bool bell,
                 int16_t help_category) {
    if (ui::open_window(7, 1, 13, 78, ui::Border::Single, colour, colour) < 0) return;
    ui::window_title(title, colour);
    if (bell) ui::ring_bell();
    const std::vector<std::string> lines = message_lines(message ? message : "");
    // One or two lines from the second row, three from the first: the prompt stays below.
    int row = lines.size() > 2 ? 0 : 1;
    for (const std::string& line : lines)
        ui::window_centre(row++, line, colour);
    if (help_category > 0) {
        ui::window_centre(3, ">>> Press any key to continue (or F1 for more info) <<<", colour);
        push_help_category(help_category);
    } else {
        ui::window_centre(3, ">>> Press any key to continue <<<", colour);
    }
    // Keys typed before the box opened are not its answer.
    ui::drop_pushed_keys();
    platform::bios::drop_keys();
    bool right = false;
    wait_key_or_button(right);
    if (help_category > 0) pop_help_category();
    ui::close_window();
}

} // namespace

void error_box(const char* message, int16_t help_category) {
    message_box(" Uh oh... ", message, attribute(colour_settings().error_text), true,
                help_category);
}

void notice_box(const char* message) {
    ColourSettings c = colour_settings();
    // Category 0 selects the prompt without F1.
    message_box(" Note ", message, attribute(c.normal_text), false, 0);
}

bool ask_yes_no(const char* question, int16_t help_category) {
    ColourSettings c = colour_settings();
    push_help_category(help_category);
    // Stays false when the window cannot be opened, so a question that was never shown counts as
    // No.
    bool yes = false;
    if (ui::open_window(17, 9, 22, 71, ui::Border::Single, attribute(c.menu_graphics),
                        attribute(c.normal_text)) >= 0) {
        ui::window_goto(1, 3);
        ui::window_write(question ? question : "");
        static const char* const kAnswers[] = {"Yes", "No", nullptr};
        // Y and N answer at once, as they do at a [Y/N] question anywhere.
        int16_t answer = pick_answer(18, 65, 21, 69, attribute(c.menu_graphics),
                                     attribute(c.normal_text), attribute(c.highlight), kAnswers);
        // The answer is an index into kAnswers: 0 is "Yes", and every other value is taken as No.
        yes = answer == 0;
        ui::close_window();
    }
    pop_help_category();
    return yes;
}

bool ask_text(const char* prompt, char* buffer, size_t limit, int16_t help_category) {
    ColourSettings c = colour_settings();
    push_help_category(help_category);
    // The limit is tested before the window is opened, because even an empty text needs one byte
    // for its terminator. On this way out the buffer is left untouched.
    if (limit == 0 || ui::open_window(20, 9, 22, 71, ui::Border::Single, attribute(c.menu_graphics),
                                      attribute(c.normal_text)) < 0) {
        pop_help_category();
        return false;
    }
    ui::window_write(prompt ? prompt : "");
    ui::show_cursor(true);
    // The column just after the prompt; character n of the text stands at start + n, which is how
    // Backspace finds the cell to blank.
    const int start = ui::window_column();
    size_t length = 0;
    bool confirmed = false;
    for (;;) {
        bool right = false;
        uint16_t key = wait_key_or_button(right);
        if (key == kEnter) {
            confirmed = true;
            break;
        }
        // Esc, the right button and ended input all land here; the typed text is dropped and the
        // caller gets an empty string and false.
        if (key == kEsc) {
            length = 0;
            break;
        }
        if (key == kBackspace || (key & 0xFF) == 8) {
            if (length == 0) continue;
            // With start 12 and three characters typed, length becomes 2 and the cell at column 14
            // is blanked.
            --length;
            ui::window_goto(0, start + static_cast<int>(length));
            ui::window_put(0, start + static_cast<int>(length), ' ', attribute(c.normal_text));
            continue;
        }
        int ch = key & 0xFF;
        // Only printable ASCII is taken, and one byte is kept for the terminator: with a limit of
        // 9, the ninth character is ignored because 8 + 1 >= 9.
        if (ch < 32 || ch > 126 || length + 1 >= limit) continue;
        buffer[length++] = static_cast<char>(ch);
        ui::window_write(std::string(1, static_cast<char>(ch)));
    }
    // The check on each typed character keeps length at limit - 1 or less, so the terminator fits.
    buffer[length] = '\0';
    ui::close_window();
    ui::show_cursor(false);
    pop_help_category();
    // The text keeps the case it was typed in: commands and names reach a host whose names and
    // programs tell the cases apart.
    return confirmed && length > 0;
}

bool confirm_overwrite(const char* path) {
    if (!platform::dos::file_exists(path ? path : "")) return true;
    std::string question =
        std::string("OK to overwrite file: ") + core::shorten_path(path, 30) + " [Y/N]?";
    // A question box that cannot be opened gives false, so the file is then not approved for
    // replacement.
    return ask_yes_no(question.c_str(), help_number(HelpTopic::OverwriteFile));
}

} // namespace designer
