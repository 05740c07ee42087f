// Ownership and release of the presentation's lists.
#include <gtest/gtest.h>

#include "core/presentation.h"

using namespace core;

namespace {

// Builds slide and control lists by hand and through ListBuilder, then checks their links and
// their release. Slides and controls made with new are handed to the lists, and free_presentation
// gives the whole list back at the end. Text goes through duplicate_text, so no node points at a
// string literal.
Slide* make_slide(int16_t number, const char* name) {
    Slide* s = new Slide;
    s->number = number;
    s->file_name = name ? duplicate_text(name) : nullptr;
    return s;
}

} // namespace

TEST(PresentationModel, ListBuilderLinksBothWaysInFileOrder) {
    Presentation p;
    ListBuilder lists(p);
    // Refused and never linked, so this control can live on the stack: the release of the list
    // does not reach it.
    Control orphan;
    EXPECT_FALSE(lists.add_control(&orphan)) << "a control needs a slide first";
    Slide* a = make_slide(1, "A");
    Slide* b = make_slide(2, "B");
    lists.add_slide(a);
    Control* c1 = new Control;
    Control* c2 = new Control;
    EXPECT_TRUE(lists.add_control(c1));
    EXPECT_TRUE(lists.add_control(c2));
    lists.add_slide(b);
    EXPECT_EQ(p.slides, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(a->controls, c1);
    EXPECT_EQ(c1->next, c2);
    EXPECT_EQ(c2->prev, c1);
    EXPECT_EQ(b->controls, nullptr);
    free_presentation(p);
    EXPECT_EQ(p.slides, nullptr);
}

TEST(PresentationModel, ReleasesAcceptNullAndKeepTheOtherFields) {
    free_slide(nullptr);
    free_control(nullptr);
    free_slide(make_slide(1, nullptr)); // no name: the slide alone

    Presentation p;
    p.first_slide = 7;
    p.compiled = true;
    free_presentation(p); // empty list
    EXPECT_EQ(p.slides, nullptr);
    EXPECT_EQ(p.first_slide, 7);
    EXPECT_TRUE(p.compiled);
}

TEST(PresentationModel, FreeingAnUnlinkedMiddleSlideKeepsTheWalk) {
    Presentation p;
    ListBuilder lists(p);
    Slide* slides[3] = {make_slide(1, "ONE"), make_slide(2, "TWO"), make_slide(3, "THREE")};
    for (Slide* s : slides)
        lists.add_slide(s);
    Control* c = new Control;
    c->kind = static_cast<int16_t>(ControlKind::ExternalCommand);
    c->command = duplicate_text("DIR");
    lists.add_control(c);

    Slide* middle = slides[1];
    // Both neighbours are joined before the slide is freed; otherwise the walk from 1 to 3 would
    // pass through released memory.
    middle->prev->next = middle->next;
    middle->next->prev = middle->prev;
    free_slide(middle);

    std::vector<int> seen;
    for (Slide* s = p.slides; s; s = s->next)
        seen.push_back(s->number);
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
    free_presentation(p);
}
