// Console text on the host's text face or on standard output.
#include "platform/textui/console_text.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/host/host.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/windows.h"

namespace platform::textui {

namespace {

// Sends console text to standard output when the host's text face is off, and otherwise onto the
// cell screen: over an open page, into the active window, or straight at the cursor.
// console_printf formats its text and hands it to console_write, which makes that choice and then
// presents the screen. The page state is shared between calls: begin_console_page arms it, the
// first write to the screen clears, and end_console_page drops it without redrawing.
struct ConsolePage {
    bool open = false;
    bool cleared = false;
    uint8_t attribute = 0x07;
};
ConsolePage g_page;

// Rows are copied from the top down, so each is read before it is overwritten. The blank row takes
// the attribute of the bottom right cell, which the copying leaves as it was.
void scroll_screen_up() {
    CellScreen& s = screen();
    for (int r = 0; r + 1 < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            TextCell cell = s.at(r + 1, c);
            s.put(r, c, cell.character, cell.attribute);
        }
    uint8_t blank = s.at(kRows - 1, kColumns - 1).attribute;
    for (int c = 0; c < kColumns; ++c)
        s.put(kRows - 1, c, ' ', blank);
}

// As the console wrote over the whole screen when no window was open.
void write_on_screen(std::string_view text) {
    int row = cursor_row(), column = cursor_column();
    for (char ch : text) {
        if (ch == '\n') {
            column = 0;
            ++row;
        } else if (ch == '\r') {
            column = 0;
        } else if (ch == '\a') {
            continue;
        } else {
            uint8_t attribute = screen().at(row, column).attribute;
            screen().put(row, column, static_cast<uint8_t>(ch), attribute);
            // The wrap happens at once: 80 characters from column 0 leave the cursor at column 0
            // of the next row, and a "\n" right after them goes down one row more.
            if (++column >= kColumns) {
                column = 0;
                ++row;
            }
        }
        if (row >= kRows) {
            scroll_screen_up();
            row = kRows - 1;
        }
    }
    screen_goto(row, column);
}

} // namespace

void console_write(std::string_view text) {
    if (!host().text_on()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return;
    }
    if (g_page.open) {
        if (!g_page.cleared) {
            clear_screen(g_page.attribute);
            screen_goto(0, 0);
            g_page.cleared = true;
        }
        write_on_screen(text);
    } else if (active_window() != -1) {
        std::string printable;
        for (char ch : text)
            if (ch != '\r' && ch != '\a') printable += ch;
        window_write(printable);
    } else {
        write_on_screen(text);
    }
    host().present();
}

void begin_console_page(uint8_t attribute) {
    g_page = ConsolePage{true, false, attribute};
}

void end_console_page() {
    g_page = ConsolePage{};
}

void console_printf(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buffer) {
        console_write(std::string_view(buffer, static_cast<size_t>(n)));
        return;
    }
    // The count leaves out the terminating null, so 511 characters fit the buffer and 512 come
    // here. The first pass used up the arguments, hence the second va_start; the null's byte is
    // dropped before writing.
    std::string long_text(static_cast<size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(long_text.data(), long_text.size(), format, args);
    va_end(args);
    long_text.pop_back();
    console_write(long_text);
}

} // namespace platform::textui
