// Items of 49 characters at most, each after a blank and padded to 48, in one column.
#include "designer/widgets/selection_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/control_description.h"
#include "core/presentation.h"
#include "designer/listed_slides.h"
#include "designer/settings_record.h"
#include "designer/widgets/pick_list.h"
#include "platform/textui/error_window.h"
#include "platform/textui/windows.h"

namespace designer {

namespace {

namespace ui = platform::textui;

// Offers a presentation's slides, or one slide's controls, in a pick list and returns the chosen
// one's number. Each function walks a linked list once and fills two vectors in step, one of
// pointers and one of item texts, so the index that pick returns fits both. pick hands the texts
// to pick_list as a null-terminated array and passes the title through g_title.
constexpr size_t kItemLength = 49;
constexpr size_t kPaddedLength = 48;
constexpr uint16_t kNameWidth = 48;

// The padding also keeps the list to one column: in the 51 cells inside pick's frame, (51 - 2) /
// (48 + 2) is 0, which lay_out raises to 1. Texts only 10 wide would make 4 columns.
std::string item_text(const std::string& text) {
    std::string item = (" " + text).substr(0, kItemLength);
    if (item.size() < kPaddedLength) item.resize(kPaddedLength, ' ');
    return item;
}

// A slide's number beside its name, as controls name their targets by number: right-aligned in
// four columns, so that the names stand in one column too.
std::string slide_item(const core::Slide& s) {
    char number[16];
    std::snprintf(number, sizeof number, "%4d  ", s.number);
    // A number of up to four digits takes 6 characters and leaves 42 for the path; one of five
    // digits leaves 41. With item_text's blank the whole is at most 49.
    const uint16_t width = static_cast<uint16_t>(kNameWidth - std::strlen(number));
    return std::string(number) + core::shorten_path(s.file_name ? s.file_name : "", width);
}

// pick_list's on_open takes no arguments, so the title travels here and must be set before the
// call.
const char* g_title = "";

void title_list() {
    ui::window_title(g_title, attribute(colour_settings().bold_text));
}

// The list over the designer's list frame; the chosen index or -1.
int16_t pick(const PickItems& items, const char* title) {
    g_title = title;
    ColourSettings c = colour_settings();
    return pick_list(5, 14, 17, 66, 0, attribute(c.menu_graphics), attribute(c.normal_text),
                     attribute(c.highlight), items, 0, title_list);
}

// strncpy adds no terminator when the text fills the space, so the last byte is set by hand; size
// must be at least 1.
void copy_text(char* out, size_t size, const char* text) {
    std::strncpy(out, text, size - 1);
    out[size - 1] = '\0';
}

} // namespace

int16_t select_slide(const ListedSlides& listed, char* name) {
    const std::vector<core::Slide*>& slides = listed.slides;
    if (slides.empty()) return 0;
    std::string line;
    PickItems items;
    items.count = static_cast<int>(slides.size());
    // Every slide's line is padded to the same length: its number takes the columns its name
    // gives up.
    items.width = static_cast<int>(kPaddedLength);
    items.line = [&](int index) {
        line = item_text(slide_item(*slides[static_cast<size_t>(index)]));
        return line.c_str();
    };
    int16_t chosen = pick(items, "Select Slide...");
    if (chosen < 0 || static_cast<size_t>(chosen) >= slides.size()) return -1;
    const core::Slide* s = slides[static_cast<size_t>(chosen)];
    copy_text(name, kSlideNameSize, s->file_name ? s->file_name : "");
    return s->number;
}

int16_t select_control(const ListedSlides& listed, const core::Slide& slide, char* text) {
    std::vector<const core::Control*> controls;
    std::vector<std::string> texts;
    try {
        for (const core::Control* c = slide.controls; c; c = c->next) {
            controls.push_back(c);
            texts.push_back(
                item_text(core::describe_control_naming(c, listed.numbered(c->target))));
        }
    } catch (const std::bad_alloc&) {
        ui::kit_error_window("Not Enough Memory for Control Selection");
        return 0;
    }
    if (controls.empty()) return 0;
    PickItems items;
    items.count = static_cast<int>(texts.size());
    for (const std::string& t : texts)
        items.width = std::max(items.width, static_cast<int>(t.size()));
    items.line = [&](int index) { return texts[static_cast<size_t>(index)].c_str(); };
    int16_t chosen = pick(items, "Select Control...");
    if (chosen < 0 || static_cast<size_t>(chosen) >= controls.size()) return 0;
    copy_text(text, kControlTextSize, texts[static_cast<size_t>(chosen)].c_str());
    return controls[static_cast<size_t>(chosen)]->number;
}

} // namespace designer
