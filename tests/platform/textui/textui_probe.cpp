// A small program on the real terminal: a menu whose items open a pick list and a text box;
// the answers go to the file named by the argument.
#include <cstdio>
#include <fstream>

#include "designer/settings_record.h"
#include "designer/widgets/boxes.h"
#include "designer/widgets/pick_list.h"
#include "platform/backends/host_choice.h"
#include "platform/textui/menu.h"
#include "platform/textui/text_kit.h"
#include "platform/textui/text_mouse.h"
#include "platform/textui/windows.h"

namespace ui = platform::textui;

namespace {

// Opened in main from the argument. Each answer ends in std::endl, whose flush lets the terminal
// test read the file while the program is still running.
std::ofstream g_answers;

void pick() {
    // The null pointer ends the list. pick_list answers with an index, so Overlay Slide is 1 and
    // Dos Shell is 2.
    static const char* const kinds[] = {"Jump to Slide", "Overlay Slide", "Dos Shell",
                                        "Program Exit", nullptr};
    designer::ColourSettings c = designer::colour_settings();
    int16_t chosen = designer::pick_list(5, 20, 17, 60, 0, designer::attribute(c.menu_graphics),
                                         designer::attribute(c.normal_text),
                                         designer::attribute(c.highlight), kinds, 0, nullptr);
    g_answers << "pick " << chosen << std::endl;
}

void ask() {
    char buffer[80];
    bool ok = designer::ask_text("External Command: ", buffer, sizeof buffer, 46);
    // The buffer is read only when ask_text reports success. A true ok prints as 1, so typing dir
    // /w gives the line "text 1 dir /w".
    g_answers << "text " << ok << " " << (ok ? buffer : "") << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    g_answers.open(argv[1]);
    platform::backends::install_host_from_environment(nullptr);
    // The kit starts on the host installed just above. A terminal that is too small ends here with
    // status 1, apart from the 2 for a wrong argument count.
    if (!ui::text_kit_init()) return 1;
    ui::set_mouse_support(ui::MouseSupport::PointerAndKeys);
    designer::ColourSettings c = designer::colour_settings();
    ui::clear_screen(designer::attribute(c.normal_text));
    ui::show_cursor(false);

    ui::MenuTree tree;
    tree.top = 1;
    tree.left = 8;
    tree.bottom = 3;
    tree.right = 72;
    tree.title = " Lumivox Presentation Designer ";
    // In order: frame, text, quick letter, bar and disabled item.
    tree.colours = {designer::attribute(c.menu_graphics), designer::attribute(c.normal_text),
                    designer::attribute(c.bold_text), designer::attribute(c.highlight),
                    designer::attribute(c.unselectable)};
    ui::BarTitle control;
    control.item.text = "Control ";
    control.item.quick = 'C';
    control.item.column = 1;
    control.has_pull_down = true;
    control.pull_down = {4, 9, 7, 22, {}, 0, false};
    ui::MenuItem p;
    p.text = "Link...  ";
    p.quick = 'L';
    p.row = 0;
    p.column = 1;
    p.command = pick;
    ui::MenuItem a;
    a.text = "Command  ";
    a.quick = 'o';
    a.row = 1;
    a.column = 1;
    a.command = ask;
    control.pull_down.items = {p, a};
    ui::BarTitle quit;
    quit.item.text = "Quit    ";
    quit.item.quick = 'Q';
    quit.item.column = 11;
    // Quit has no command; returns_after alone ends run_menu with 0.
    quit.item.returns_after = true;
    tree.titles = {control, quit};
    int result = ui::run_menu(tree);
    g_answers << "menu " << result << std::endl;
    // The terminal is given back before the printf, so the last line lands on the ordinary screen.
    ui::text_kit_end();
    std::printf("probe done\n");
    return 0;
}
