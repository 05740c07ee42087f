// The chooser's loop: list a directory, let pick_list choose, walk or return.
#include "designer/widgets/file_chooser.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/help_topics.h"
#include "core/path_utils.h"
#include "core/slide_library.h"
#include "designer/help/help_categories.h"
#include "designer/settings_record.h"
#include "designer/widgets/pick_list.h"
#include "platform/dos/directory_search.h"
#include "platform/dos/dos_paths.h"
#include "platform/textui/error_window.h"
#include "platform/textui/windows.h"

namespace designer {

namespace {

using core::help_number;
using core::HelpTopic;

namespace ui = platform::textui;
namespace dos = platform::dos;

// Names wider than this are shortened on the list, so that two columns still fit the designer's
// window; the entry still chooses the real file.
constexpr size_t kShownWidth = 22;
constexpr const char* kEllipsis = "...";

// One entry: the name on the host, whether it is entered (a directory, or a slide library that
// lists its slides), and its text on the list.
struct Entry {
    std::string name;
    bool directory = false;
    bool library = false;
    bool entered() const { return directory || library; }
    std::string text() const { return entered() ? name + "\\" : name; }
};

// What one call keeps while it runs, for the title routine.
struct ChooserCall {
    bool titled = false;
    void (*on_open)() = nullptr;
    std::string listing;
    std::string pattern;
};
ChooserCall g_call;
std::string g_result;

std::string with_separator(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

std::string shown_text(const Entry& e) {
    if (e.name.size() <= kShownWidth) return e.text();
    std::string cut =
        e.name.substr(0, kShownWidth - std::strlen(kEllipsis) - (e.entered() ? 1 : 0));
    return cut + kEllipsis + (e.entered() ? "\\" : "");
}

// Slide files are chosen from slide libraries too.
bool wants_slides(const std::string& pattern) {
    return dos::matches_wildcard("X.SLD", pattern);
}

// Every directory (and, for slides, every slide library among them), then every matching file,
// each group in the byte order of its texts: no entry of a folder is out of reach, however many
// it holds, and folders are found first.
std::vector<Entry> list_current_directory(const std::string& pattern) {
    std::vector<Entry> entries;
    for (const std::string& d : dos::search_directory("*.*", true))
        entries.push_back({d, true});
    if (wants_slides(pattern))
        for (const std::string& l : dos::search_directory("*.SLB", false))
            entries.push_back({l, false, true});
    for (const std::string& f : dos::search_directory(pattern, false))
        entries.push_back({f, false});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.entered() != b.entered()) return a.entered();
        return a.text() < b.text();
    });
    return entries;
}

// The slides of a library in the current directory, after the entry that leaves it; false, with
// the reason, when it is no library.
bool list_library(const std::string& library, std::vector<Entry>& entries, std::string& why) {
    FILE* f = dos::open_file(library, "rb");
    std::vector<core::LibrarySlide> slides;
    bool ok = f && core::read_library_directory(f, slides, why);
    if (f) std::fclose(f);
    if (!f) why = "cannot be read";
    if (!ok) return false;
    entries.push_back({"..", true});
    for (const core::LibrarySlide& s : slides)
        entries.push_back({s.name, false});
    return true;
}

void title_routine() {
    ColourSettings c = colour_settings();
    if (g_call.titled)
        ui::window_title(std::string(" ").append(with_separator(g_call.listing)) + g_call.pattern +
                             " ",
                         attribute(c.bold_text));
    if (g_call.on_open) g_call.on_open();
}

struct Restorer {
    std::string start;
    ~Restorer() {
        if (!start.empty()) dos::change_directory(start);
    }
};

} // namespace

const char* choose_file(int top, int left, int bottom, int right, int box_type,
                        uint8_t border_colour, uint8_t normal_colour, uint8_t bar_colour,
                        bool titled, const char* wanted, void (*on_open)()) {
    g_call = ChooserCall{};
    g_call.titled = titled;
    g_call.on_open = on_open;
    // The rest of what is wanted once a drive has been taken off its front.
    std::string rest = core::upper_case(wanted ? wanted : "");
    Restorer restore{dos::current_directory()};

    // A drive names its folder on the host; the listing starts there.
    std::string directory;
    if (rest.size() >= 2 && rest[1] == ':') {
        directory = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    size_t separator = rest.find_last_of("\\/");
    if (separator == std::string::npos) {
        g_call.pattern = rest;
    } else {
        g_call.pattern = rest.substr(separator + 1);
        directory += separator == 0 ? std::string("\\") : rest.substr(0, separator);
    }

    // The library whose slides are listed, in the current directory; empty in a directory.
    std::string library;
    try {
        for (;;) {
            if (!directory.empty() && !dos::change_directory(directory)) {
                ui::set_error_code(kErrorNoDirectory);
                return nullptr;
            }
            directory.clear();
            g_call.listing = dos::current_directory();
            std::vector<Entry> entries;
            if (library.empty()) {
                entries = list_current_directory(g_call.pattern);
            } else {
                std::string why;
                if (!list_library(library, entries, why)) {
                    ui::kit_error_window(library + " " + why + ".");
                    library.clear();
                    continue;
                }
                g_call.listing = with_separator(g_call.listing) + library;
            }
            std::vector<std::string> texts;
            std::vector<const char*> items;
            for (const Entry& e : entries)
                texts.push_back(shown_text(e));
            for (const std::string& t : texts)
                items.push_back(t.c_str());
            items.push_back(nullptr);

            int16_t chosen = pick_list(top, left, bottom, right, box_type, border_colour,
                                       normal_colour, bar_colour, items.data(), 0, title_routine);
            if (ui::error_code() != ui::kErrorNone) return nullptr;
            // Enter on an empty list chooses nothing: a cancel.
            if (chosen < 0 || static_cast<size_t>(chosen) >= entries.size()) {
                ui::set_error_code(ui::kErrorEscape);
                return nullptr;
            }
            const Entry& e = entries[static_cast<size_t>(chosen)];
            if (e.library) {
                library = e.name;
                continue;
            }
            // In a library its one folder entry leads back to the library's directory.
            if (e.directory && !library.empty()) {
                library.clear();
                continue;
            }
            if (e.directory) {
                directory = e.name;
                continue;
            }
            // Any path is given whole: the limit is on what the caller stores of it. A
            // library's slide is named LIB(NAME), as presentations name it.
            g_result = library.empty() ? with_separator(g_call.listing) + e.name
                                       : with_separator(dos::current_directory()) +
                                             core::strip_extension(library) + "(" + e.name + ")";
            ui::set_error_code(ui::kErrorNone);
            return g_result.c_str();
        }
    } catch (const std::bad_alloc&) {
        ui::set_error_code(ui::kErrorNoMemory);
        return nullptr;
    }
}

bool select_file(const char* pattern, char* out, size_t limit) {
    ColourSettings c = colour_settings();
    push_help_category(help_number(HelpTopic::FileChooser));
    const char* path =
        choose_file(5, 14, 17, 66, 0, attribute(c.menu_graphics), attribute(c.normal_text),
                    attribute(c.highlight), true, pattern, nullptr);
    pop_help_category();
    if (!path) return false;
    if (std::strlen(path) + 1 > limit) {
        ui::kit_error_window("Path too long (" + std::to_string(limit - 1) +
                             " characters at most).");
        ui::set_error_code(ui::kErrorEscape);
        return false;
    }
    std::strcpy(out, path);
    return true;
}

} // namespace designer
