// The pages of a show as a document: one a slide in the show's order, one for each overlay the
// show can draw, the end screen last, and what each area of each page leads to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/presentation.h"

namespace exporter {

// What following an area does in the document.
enum class LinkKind {
    ToPage,  // goes to `page`
    GoBack,  // the viewer's Back: the show's previous slide
    Comment, // a command or the shell, which a document cannot run: named, not followed
};

// One area of a page: its rectangle in the screen's pixels, inclusive (the pixels a click hits),
// what it does, and the control's description.
struct PageLink {
    int left = 0, top = 0, right = 0, bottom = 0;
    LinkKind kind = LinkKind::ToPage;
    int page = 0;
    std::string text;
    bool labelled = false; // the text is drawn in the rectangle (a timed control's corner link)
};

// One page: the slides drawn on it, bottom first (an overlay's page holds the picture it was
// drawn over), or none for the end screen; its links; and, for a timed control, its delay in
// seconds and the page it leads to.
struct Page {
    std::vector<const core::Slide*> drawn;
    const core::Slide* slide = nullptr; // whose controls the page's areas are
    std::vector<PageLink> links;
    double timed_seconds = 0;
    int timed_page = -1;
};

// The pages of the presentation on a screen whose largest x and y are given: the first slide's
// page first, then each slide in the order the show reaches it (a timed control's target next,
// so that a viewer that advances by itself shows what the show shows), each overlay's page right
// after the page it is drawn over, the slides no link reaches after them, and the end page last.
std::vector<Page> plan_pages(const core::Presentation& p, int max_x, int max_y);

// The first pixel and the last pixel, of a screen's line of `max` + 1 pixels, whose position in
// ten-thousandths falls within [low, high] as the player computes it; first > last when none.
void pixels_within(int16_t low, int16_t high, int max, int& first, int& last);

} // namespace exporter
