// The bookkeeping of help categories, separate from the help window itself.
#include "designer/help/help_categories.h"

#include <map>

#include "platform/textui/windows.h"

namespace designer {

namespace {

constexpr int kStackSize = 20;

// Entries 0 to top of the stack are in use, so top is -1 while it is empty.
struct HelpState {
    bool defined = false;
    int16_t current = 0;
    int16_t stack[kStackSize] = {};
    int16_t top = -1;
    std::map<int, int16_t> window_categories;
};

HelpState g;

} // namespace

void set_help_defined(bool defined) {
    g.defined = defined;
}
bool help_defined() {
    return g.defined;
}
// The defined flag is left alone; define_help clears it separately.
void clear_help_categories() {
    g.current = 0;
    g.top = -1;
    g.window_categories.clear();
}

int16_t help_category() {
    return g.current;
}

void set_help_category(int16_t category) {
    if (!g.defined) return;
    g.current = category;
    g.window_categories[platform::textui::active_window()] = category;
}

// A window with no entry leaves the current category as it was.
void activate_window_help(int handle) {
    if (!g.defined) return;
    auto it = g.window_categories.find(handle);
    if (it != g.window_categories.end()) g.current = it->second;
}

void push_help_category(int16_t category) {
    // The last of the 20 places has index 19, so a push with top at 19 is refused.
    if (!g.defined || g.top >= kStackSize - 1) return;
    g.stack[++g.top] = g.current;
    g.current = category;
}

void pop_help_category() {
    if (!g.defined || g.top < 0) return;
    g.current = g.stack[g.top--];
}

// Looks from the top down and removes nothing: with 5, 0, 0 pushed in that order it returns 5.
int16_t stacked_help_category() {
    for (int i = g.top; i >= 0; --i)
        if (g.stack[i] != 0) return g.stack[i];
    return 0;
}

} // namespace designer
