// A probe of the host's faces taking turns: a text window and a menu bar whose items draw a
// slide in graphics mode (until a key), run a child command, or note that they were reached.
// What happens goes to the answers file; the cell screen is saved beside it before graphics.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/backends/host_choice.h"
#include "platform/backends/window_host.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/command_interpreter.h"
#include "platform/graphics/bgi.h"
#include "platform/textui/cell_screen.h"
#include "platform/textui/menu.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/text_mouse.h"
#include "platform/textui/windows.h"
#include "show/graphics_startup.h"
#include "show/slide_renderer.h"

namespace ui = platform::textui;

namespace {

// The menu routines take no arguments, so what they need lives in these globals; main fills them
// before the menu can call a routine. Every answer is written with std::endl, whose flush lets a
// test see it while the probe is still running.
std::ofstream g_answers;
std::string g_slide;
std::string g_cells;

// Writes two bytes a cell, character then attribute, in the order the screen holds them.
// Truncating means a second visit to graphics replaces the first one's cells.
void save_cells() {
    std::ofstream out(g_cells, std::ios::binary | std::ios::trunc);
    for (const ui::TextCell& c : ui::screen().cells)
        out.put(static_cast<char>(c.character)).put(static_cast<char>(c.attribute));
}

void graphics() {
    save_cells();
    if (!show::start_graphics()) {
        g_answers << "no graphics" << std::endl;
        return;
    }
    // A slide that can't be opened draws nothing, yet the answer and the wait for a key still
    // follow.
    if (FILE* f = std::fopen(g_slide.c_str(), "rb")) {
        show::draw_slide(f, -1);
        std::fclose(f);
    }
    // Written after drawing and before the wait, so a test that reads it knows the probe sits in
    // graphics mode.
    g_answers << "graphics" << std::endl;
    platform::bios::read_key_code();
    platform::graphics::close_graph();
    g_answers << "text" << std::endl;
}

void command() {
    int status = platform::dos::run_command("echo hi");
    g_answers << "command " << status << std::endl;
}

void mark() {
    g_answers << "mark" << std::endl;
}

ui::BarTitle title(const char* text, char quick, int column, ui::MenuRoutine routine) {
    ui::BarTitle t;
    t.item.text = text;
    t.item.quick = quick;
    t.item.column = column;
    t.item.command = routine;
    // A title without a routine ends the menu when chosen, as Quit does; the others leave it
    // running for the next choice.
    t.item.returns_after = routine == nullptr;
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: host_probe ANSWERS SLIDE.SLD\n");
        return 2;
    }
    platform::backends::install_host_from_environment(platform::backends::make_window_host);
    g_answers.open(argv[1]);
    g_slide = argv[2];
    g_cells = std::string(argv[1]) + ".cells";
    if (!ui::text_kit_init()) return 1;
    ui::set_mouse_support(ui::MouseSupport::Pointer);
    ui::clear_screen(0x17);
    ui::show_cursor(false);
    ui::open_window(6, 10, 16, 69, ui::Border::Single, 0x1E, 0x1F);
    ui::window_title(" Host Probe ", 0x1E);
    ui::window_write("Text and graphics take turns on one screen.\n");
    ui::window_write("Box \xC9\xCD\xBB \xB3 \xB0\xB1\xB2 \xDB arrows \x18\x19\x1A\x1B");

    ui::MenuTree tree;
    tree.top = 0;
    tree.left = 0;
    tree.bottom = 2;
    tree.right = 79;
    tree.title = " Probe ";
    tree.colours = {0x1F, 0x17, 0x1E, 0x70, 0x18};
    // Each text is padded to eight characters and the columns step by ten. The tests click at
    // column 24 to hit Mark, which starts at 21, so moving a title means changing them too.
    tree.titles = {title("Graphics", 'G', 1, graphics), title("Command ", 'C', 11, command),
                   title("Mark    ", 'M', 21, mark), title("Quit    ", 'Q', 31, nullptr)};
    int result = ui::run_menu(tree);
    g_answers << "menu " << result << std::endl;
    ui::text_kit_end();
    std::printf("probe done\n");
    return 0;
}
