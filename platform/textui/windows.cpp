// The window stack: frames in CP437 box characters, saved cells put back on close.
#include "platform/textui/windows.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/textui/cell_screen.h"

namespace platform::textui {

// Draws overlapping windows straight onto the shared cell screen, with no separate buffer for each
// window's content. Opening a window saves the cells it will cover, and closing it puts them back,
// which is right only for the topmost window; that is why writing and closing act on the top of
// the stack. Bringing a lower window forward therefore lifts windows off and lays them down again.
// The inside cursor of the top window is translated into one screen cursor, which is kept with the
// stack and the error code in a single state.
struct SavedScreen {
    CellScreen cells;
};

namespace {

// The window's own content exists only on the screen. The saved cells hold what lies beneath it,
// so they go stale if anything below changes while it is open.
struct Window {
    int handle;
    WindowFrame frame;
    std::vector<TextCell> under; // the cells the window covers, row by row
    int row = 0, column = 0;     // the cursor inside
};

// Handles count up and are not reused after a close, so an old handle cannot match a newer window.
struct Kit {
    std::vector<Window> stack;
    int next_handle = 1;
    int error = kErrorNone;
    bool cursor_on = true;
    int cursor_row = 0, cursor_column = 0;
};

Kit g;

// Frame characters: corners top-left, top-right, bottom-left, bottom-right, horizontal, vertical.
constexpr uint8_t kFrames[3][6] = {
    {' ', ' ', ' ', ' ', ' ', ' '},
    {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},
};

// The pointer goes into the vector, so do not keep it across an open, close or activation.
Window* active() {
    return g.stack.empty() ? nullptr : &g.stack.back();
}

// Inside coordinates shift by this much on each side, so a window without a border uses its edge
// cells for text.
int inset(const WindowFrame& f) {
    return f.border == Border::None ? 0 : 1;
}

void draw_frame(const WindowFrame& f) {
    if (f.border == Border::None) return;
    const uint8_t* ch = kFrames[static_cast<int>(f.border)];
    CellScreen& s = screen();
    // The edges stop short of the corners, which are drawn separately below.
    for (int c = f.left + 1; c < f.right; ++c) {
        s.put(f.top, c, ch[4], f.border_attribute);
        s.put(f.bottom, c, ch[4], f.border_attribute);
    }
    for (int r = f.top + 1; r < f.bottom; ++r) {
        s.put(r, f.left, ch[5], f.border_attribute);
        s.put(r, f.right, ch[5], f.border_attribute);
    }
    s.put(f.top, f.left, ch[0], f.border_attribute);
    s.put(f.top, f.right, ch[1], f.border_attribute);
    s.put(f.bottom, f.left, ch[2], f.border_attribute);
    s.put(f.bottom, f.right, ch[3], f.border_attribute);
}

void fill_inside(const WindowFrame& f) {
    int in = inset(f);
    for (int r = f.top + in; r <= f.bottom - in; ++r)
        for (int c = f.left + in; c <= f.right - in; ++c)
            screen().put(r, c, ' ', f.text_attribute);
}

// The order, row by row and left to right, must match the one draw_cells reads back with its
// running index.
std::vector<TextCell> save_cells(const WindowFrame& f) {
    std::vector<TextCell> cells;
    for (int r = f.top; r <= f.bottom; ++r)
        for (int c = f.left; c <= f.right; ++c)
            cells.push_back(screen().at(r, c));
    return cells;
}

void draw_cells(const WindowFrame& f, const std::vector<TextCell>& cells) {
    size_t i = 0;
    for (int r = f.top; r <= f.bottom; ++r)
        for (int c = f.left; c <= f.right; ++c, ++i)
            screen().put(r, c, cells[i].character, cells[i].attribute);
}

void put_back(const Window& w) {
    draw_cells(w.frame, w.under);
}

// Call this after any change of the window's own cursor or of the top window, as the screen cursor
// does not follow by itself.
void place_cursor(const Window& w) {
    int in = inset(w.frame);
    g.cursor_row = w.frame.top + in + w.row;
    g.cursor_column = w.frame.left + in + w.column;
}

// A bordered window from row 5 to row 10 has 10 - 5 + 1 - 2 = 4 inside rows.
int inside_rows(const WindowFrame& f) {
    return f.bottom - f.top + 1 - 2 * inset(f);
}
int inside_columns(const WindowFrame& f) {
    return f.right - f.left + 1 - 2 * inset(f);
}

} // namespace

int error_code() {
    return g.error;
}
void set_error_code(int code) {
    g.error = code;
}

int open_window(int top, int left, int bottom, int right, Border border, uint8_t border_attribute,
                uint8_t text_attribute) {
    // The border value later indexes the frame table, so it is checked before anything is drawn.
    if (static_cast<int>(border) < 0 || static_cast<int>(border) > 2) {
        g.error = kErrorBoxType;
        return -1;
    }
    // A border takes two rows and two columns, and the size must exceed that, so at least one
    // inside cell remains. The cursor clamping relies on this.
    int need = border == Border::None ? 0 : 2;
    if (top < 0 || left < 0 || bottom >= kRows || right >= kColumns || bottom - top + 1 <= need ||
        right - left + 1 <= need) {
        g.error = kErrorCoordinates;
        return -1;
    }
    Window w;
    w.handle = g.next_handle++;
    w.frame = {top, left, bottom, right, border, border_attribute, text_attribute};
    // The covered cells must be saved before the frame and blanks are drawn, or closing would put
    // back the window itself.
    w.under = save_cells(w.frame);
    g.stack.push_back(std::move(w));
    draw_frame(g.stack.back().frame);
    fill_inside(g.stack.back().frame);
    place_cursor(g.stack.back());
    g.error = kErrorNone;
    return g.stack.back().handle;
}

// With windows A, B, C from the bottom up, activating B lifts C and then B, lays C back on A and
// puts B on top, giving A, C, B. A itself is not touched.
bool activate_window(int handle) {
    auto it = std::find_if(g.stack.begin(), g.stack.end(),
                           [handle](const Window& w) { return w.handle == handle; });
    if (it == g.stack.end()) {
        g.error = kErrorNoWindow;
        return false;
    }
    const size_t index = static_cast<size_t>(it - g.stack.begin());
    // The windows down to the chosen one give back their cells, keeping their looks; the chosen
    // one is lifted off the same way; then the others are laid again and it goes on top.
    std::vector<std::vector<TextCell>> looks;
    // Lifting runs from the top down, because each window's look is complete only once those above
    // it are gone.
    for (size_t i = g.stack.size(); i-- > index;) {
        looks.push_back(save_cells(g.stack[i].frame));
        put_back(g.stack[i]);
    }
    // Now looks[0] belongs to the chosen window and looks[i + 1] to others[i].
    std::reverse(looks.begin(), looks.end());
    Window chosen = g.stack[index];
    std::vector<Window> others(g.stack.begin() + static_cast<long>(index) + 1, g.stack.end());
    g.stack.resize(index);
    for (size_t i = 0; i < others.size(); ++i) {
        // What lies beneath has changed, so it is saved afresh just before the window is laid. The
        // old saved cells could still contain the chosen window.
        others[i].under = save_cells(others[i].frame);
        draw_cells(others[i].frame, looks[i + 1]);
        g.stack.push_back(others[i]);
    }
    chosen.under = save_cells(chosen.frame);
    draw_cells(chosen.frame, looks[0]);
    g.stack.push_back(chosen);
    place_cursor(g.stack.back());
    return true;
}

bool close_window() {
    Window* w = active();
    if (!w) {
        g.error = kErrorNoWindow;
        return false;
    }
    // The cells go back before the pop, while the entry still exists; the screen cursor then
    // returns to where the window below had it.
    put_back(*w);
    g.stack.pop_back();
    if (Window* below = active()) place_cursor(*below);
    return true;
}

int active_window() {
    return active() ? active()->handle : -1;
}

void window_title(const std::string& text, uint8_t attribute) {
    Window* w = active();
    if (!w) return;
    // The width includes the corners. In a frame from column 10 to 29, a text of 6 starts at 10 +
    // (20 - 6) / 2 = 17. Longer texts are cut before the right corner.
    int width = w->frame.right - w->frame.left + 1;
    int start = w->frame.left + std::max(0, (width - static_cast<int>(text.size())) / 2);
    for (size_t i = 0; i < text.size() && start + static_cast<int>(i) < w->frame.right; ++i)
        screen().put(w->frame.top, start + static_cast<int>(i), static_cast<uint8_t>(text[i]),
                     attribute);
}

void window_bottom_text(const std::string& text, int column, uint8_t attribute) {
    Window* w = active();
    if (!w) return;
    for (size_t i = 0; i < text.size(); ++i) {
        // The column counts from the frame's left edge, so 0 is the corner itself and 1 the first
        // cell after it.
        int c = w->frame.left + column + static_cast<int>(i);
        if (c >= w->frame.right) break;
        screen().put(w->frame.bottom, c, static_cast<uint8_t>(text[i]), attribute);
    }
}

void window_clear() {
    Window* w = active();
    if (!w) return;
    fill_inside(w->frame);
    w->row = w->column = 0;
    place_cursor(*w);
}

void window_goto(int row, int column) {
    Window* w = active();
    if (!w) return;
    // Positions outside are pulled to the nearest inside cell rather than refused.
    w->row = std::clamp(row, 0, inside_rows(w->frame) - 1);
    w->column = std::clamp(column, 0, inside_columns(w->frame) - 1);
    place_cursor(*w);
}

int window_row() {
    return active() ? active()->row : 0;
}
int window_column() {
    return active() ? active()->column : 0;
}

// A cell outside the inside area is skipped silently, so the centring and right-aligning functions
// can pass overlong texts without clipping them. The cursor does not move.
void window_put(int row, int column, uint8_t character, uint8_t attribute) {
    Window* w = active();
    if (!w || row < 0 || column < 0 || row >= inside_rows(w->frame) ||
        column >= inside_columns(w->frame))
        return;
    int in = inset(w->frame);
    screen().put(w->frame.top + in + row, w->frame.left + in + column, character, attribute);
}

void screen_put(int row, int column, uint8_t character, uint8_t attribute) {
    screen().put(row, column, character, attribute);
}

void window_scroll(bool up) {
    Window* w = active();
    if (!w) return;
    const WindowFrame& f = w->frame;
    int in = inset(f), rows = inside_rows(f), columns = inside_columns(f);
    CellScreen& s = screen();
    for (int i = 0; i < rows - 1; ++i) {
        // The copy order keeps each source row intact until it has been read. With 4 rows,
        // scrolling up copies 1 to 0, 2 to 1, 3 to 2; scrolling down copies 2 to 3, 1 to 2, 0 to
        // 1.
        int to = up ? i : rows - 1 - i, from = up ? i + 1 : rows - 2 - i;
        for (int c = 0; c < columns; ++c) {
            TextCell cell = s.at(f.top + in + from, f.left + in + c);
            s.put(f.top + in + to, f.left + in + c, cell.character, cell.attribute);
        }
    }
    int blank = up ? rows - 1 : 0;
    for (int c = 0; c < columns; ++c)
        s.put(f.top + in + blank, f.left + in + c, ' ', f.text_attribute);
}

void window_write(const std::string& text, uint8_t attribute) {
    Window* w = active();
    if (!w) return;
    int rows = inside_rows(w->frame), columns = inside_columns(w->frame);
    for (char ch : text) {
        if (ch == '\n') {
            w->column = 0;
            ++w->row;
        } else {
            window_put(w->row, w->column, static_cast<uint8_t>(ch), attribute);
            // Wrapping happens as soon as the last column is filled, so a character in the bottom
            // right cell scrolls the window at once. A line break right after a full row therefore
            // leaves an empty row.
            if (++w->column >= columns) {
                w->column = 0;
                ++w->row;
            }
        }
        if (w->row >= rows) {
            window_scroll(true);
            w->row = rows - 1;
        }
    }
    place_cursor(*w);
}

void window_write(const std::string& text) {
    if (Window* w = active()) window_write(text, w->frame.text_attribute);
}

void window_centre(int row, const std::string& text, uint8_t attribute) {
    Window* w = active();
    if (!w) return;
    int columns = inside_columns(w->frame);
    // A text wider than the inside starts at column 0 and loses its end.
    int start = std::max(0, (columns - static_cast<int>(text.size())) / 2);
    for (size_t i = 0; i < text.size(); ++i)
        window_put(row, start + static_cast<int>(i), static_cast<uint8_t>(text[i]), attribute);
}

void window_right(int row, int column, const std::string& text, uint8_t attribute) {
    // The given column holds the last character: three characters ending at column 9 start at 7. A
    // text too long for the space loses its beginning.
    int start = column - static_cast<int>(text.size()) + 1;
    for (size_t i = 0; i < text.size(); ++i)
        window_put(row, start + static_cast<int>(i), static_cast<uint8_t>(text[i]), attribute);
}

WindowFrame window_frame() {
    Window* w = active();
    // Without a window the whole screen stands in as a borderless frame, so callers can compute
    // positions either way.
    return w ? w->frame : WindowFrame{0, 0, kRows - 1, kColumns - 1, Border::None, 0x07, 0x07};
}

// Open windows stay on the stack with their saved cells, so closing one later still puts back what
// it covered.
void clear_screen(uint8_t attribute) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            screen().put(r, c, ' ', attribute);
    g.cursor_row = g.cursor_column = 0;
}

// The caller owns the copy and hands it to restore_screen, which frees it. The result is null when
// the allocation fails, and restoring null does nothing. The window stack and cursor are not part
// of it.
SavedScreen* save_screen() {
    auto* saved = new (std::nothrow) SavedScreen;
    if (saved) saved->cells = screen();
    return saved;
}

void restore_screen(SavedScreen* saved) {
    if (!saved) return;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            TextCell cell = saved->cells.at(r, c);
            screen().put(r, c, cell.character, cell.attribute);
        }
    delete saved;
}

// This moves only the screen cursor. The next window operation that places its own cursor
// overrides it.
void screen_goto(int row, int column) {
    g.cursor_row = std::clamp(row, 0, kRows - 1);
    g.cursor_column = std::clamp(column, 0, kColumns - 1);
}

void show_cursor(bool visible) {
    g.cursor_on = visible;
    // Switching the cursor changes no cell, so the screen's generation is raised explicitly here.
    ++screen().generation;
}
bool cursor_visible() {
    return g.cursor_on;
}
int cursor_row() {
    return g.cursor_row;
}
int cursor_column() {
    return g.cursor_column;
}

} // namespace platform::textui
