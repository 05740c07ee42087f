// The checker on presentations built in memory: the same slide judged in two presentations, each
// by its own slides, with link targets named and mapped from the one handed over.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "checker/link_check.h"
#include "checker/link_graph.h"
#include "core/loaded_show.h"
#include "core/presentation.h"
#include "tests/support/temp_folder.h"
#include "tools/sld_writer.h"

using namespace testing_support;

namespace {

struct Area {
    int16_t x1, y1, x2, y2;
};
constexpr Area kLeft{0, 0, 4999, 10000};
constexpr Area kRight{5001, 0, 10000, 10000};
constexpr Area kWhole{0, 0, 10000, 10000};
constexpr Area kInside{100, 100, 200, 200};

// A presentation of the test's own, built slide by slide and control by control.
class Show {
  public:
    explicit Show(int16_t first) : m_lists(presentation) { presentation.first_slide = first; }

    Show& slide(int16_t number, const char* file_name) {
        auto* s = new core::Slide;
        s->number = number;
        s->file_name = core::duplicate_text(file_name);
        m_lists.add_slide(s);
        m_control = 0;
        return *this;
    }
    Show& control(core::ControlKind kind, int16_t target, Area area) {
        auto* c = new core::Control;
        c->kind = static_cast<int16_t>(kind);
        c->number = ++m_control;
        c->target = target;
        c->x1 = area.x1;
        c->y1 = area.y1;
        c->x2 = area.x2;
        c->y2 = area.y2;
        m_lists.add_control(c);
        return *this;
    }
    Show& jump(int16_t target, Area area) {
        return control(core::ControlKind::JumpToSlide, target, area);
    }
    Show& exit(Area area) { return control(core::ControlKind::ProgramExit, -1, area); }

    core::OwnedPresentation presentation;

  private:
    core::ListBuilder m_lists;
    int16_t m_control = 0;
};

std::vector<std::string> lines(const core::Presentation& p,
                               const std::vector<checker::Finding>& findings) {
    std::vector<std::string> out;
    for (const checker::Finding& f : findings)
        out.push_back(checker::finding_line(p, f));
    return out;
}

bool belongs_to(const core::Presentation& p, const core::Slide* slide) {
    for (const core::Slide* s = p.slides; s; s = s->next)
        if (s == slide) return true;
    return false;
}

} // namespace

TEST(LinkCheck, TheSameSlideIsJudgedByThePresentationItIsHanded) {
    TempFolder folder;
    for (const char* file : {"A.SLD", "TWO.SLD"})
        ASSERT_TRUE(tools::SldBytes().header(639, 479).end().write(folder.file(file)));
    const std::string name = folder.file("SHOW");

    // Slide 1 is the same in both: a jump to slide 2 on the left, Exit on the right.
    Show both(1);
    both.slide(1, "A").jump(2, kLeft).exit(kRight);
    both.slide(2, "TWO").jump(1, kWhole).jump(2, kInside);
    Show alone(1);
    alone.slide(1, "A").jump(2, kLeft).exit(kRight);

    const std::vector<std::string> both_lines = {
        "Slide 2 (TWO), control 2 (Jump to Slide: TWO): its area is covered by control 1, listed "
        "before it"};
    const std::vector<std::string> alone_lines = {
        "Slide 1 (A), control 1 (Jump to Slide: INVALID): links to slide 2, which no slide has"};

    // Checked in turn and again, neither check sees or changes the other presentation.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        core::LoadedShow both_show(both.presentation), alone_show(alone.presentation);
        both_show.adopt(name);
        alone_show.adopt(name);
        const std::vector<checker::Finding> in_both = checker::check_presentation(both_show);
        const std::vector<checker::Finding> in_alone = checker::check_presentation(alone_show);
        EXPECT_EQ(lines(both.presentation, in_both), both_lines);
        EXPECT_EQ(lines(alone.presentation, in_alone), alone_lines);
        for (const checker::Finding& f : in_both)
            EXPECT_TRUE(belongs_to(both.presentation, f.slide));
        for (const checker::Finding& f : in_alone)
            EXPECT_TRUE(belongs_to(alone.presentation, f.slide));

        // The map of each: the link to slide 2 reaches a slide in one, a red stand-in in the
        // other.
        const std::string both_map = checker::link_graph(both.presentation, in_both);
        const std::string alone_map = checker::link_graph(alone.presentation, in_alone);
        EXPECT_NE(both_map.find("s1 -> s2 [label=\"jump\"];"), std::string::npos) << both_map;
        EXPECT_EQ(both_map.find("no slide"), std::string::npos) << both_map;
        EXPECT_NE(alone_map.find("m2 [label=\"no slide 2\", color=red, fontcolor=red];"),
                  std::string::npos)
            << alone_map;
        EXPECT_NE(alone_map.find("s1 -> m2 [label=\"jump\", color=red, fontcolor=red];"),
                  std::string::npos)
            << alone_map;
    }
}
