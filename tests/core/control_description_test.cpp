// Descriptions of every kind, with and without names, and the shortened-path table.
#include <gtest/gtest.h>

#include "core/control_description.h"
#include "core/presentation.h"

using namespace core;

namespace {

struct PathCase {
    const char* path;
    uint16_t width;
    const char* expected;
};

// These rows fix the display form, which does not follow from the width alone. The 45-character
// path is shortened under a width of 48, and A\B under 30, though both would fit, while the last
// part is kept even if the result is longer than the width (11 characters for 10). Slashes come
// out as backslashes, and an empty path as <None>.
const PathCase kPathCases[] = {
    {"C:\\PRES\\SLIDES\\ONE", 30, "C:\\PRES\\SLIDES\\ONE"},
    {"C:\\A\\VERYLONGDIRECTORY\\ANOTHERLONGDIR\\SLIDE01", 30, "C:\\...\\ANOTHERLONGDIR\\SLIDE01"},
    {"C:\\PRES\\SLIDES\\ONE", 12, "C:\\...\\ONE"},
    {"\\DIR\\FILE", 30, "\\DIR\\FILE"},
    {"DIR\\FILE", 30, "DIR\\FILE"},
    {"C:\\PRESENTATIONS\\SALES\\NINETYTWO\\SLIDES\\INTRO", 48,
     "C:\\...\\SALES\\NINETYTWO\\SLIDES\\INTRO"},
    {"A\\B", 30, "\\...B"},
    {"C:\\DIR\\README.", 30, "...README."},
    {"", 30, "<None>"},
    {"A\\BBBBBBB", 10, "\\...BBBBBBB"},
    {"slides/one", 30, "slides\\one"},
};

// Turns each row of the table into a test of its own, so a new case needs only a new row.
class ShortenPath : public ::testing::TestWithParam<PathCase> {};

} // namespace

TEST_P(ShortenPath, GivesTheDisplayForm) {
    const PathCase& c = GetParam();
    EXPECT_STREQ(shorten_path(c.path, c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ShortenPath, ::testing::ValuesIn(kPathCases));

TEST(ShortenPathLimits, LongInputStaysWithinWidthAndBuffer) {
    std::string deep;
    // Builds a path of 470 characters from 40 parts, COMPONENT0 to COMPONENT39.
    for (int i = 0; i < 40; ++i)
        deep += "\\COMPONENT" + std::to_string(i);
    std::string result = shorten_path(deep.c_str(), 30);
    EXPECT_LT(result.size(), 30u);
    // COMPONENT39 has 11 characters, so this says the result ends with it: the last part survives
    // whole.
    EXPECT_EQ(result.rfind("COMPONENT39"), result.size() - 11);

    // A single part cannot be made shorter by dropping folders, so this result is held only to the
    // looser bound of 120 and not to the width of 30.
    std::string huge_component(500, 'X');
    result = shorten_path(("C:\\" + huge_component).c_str(), 30);
    EXPECT_LT(result.size(), 120u);
}

namespace {

struct DescriptionCase {
    int kind;
    int target;
    int delay;
    const char* command;
    const char* with_names;
    const char* without_names;
};

// A delay is counted at 18.2 to the second and shown with one decimal: 45 / 18.2 = 2.47 gives
// 2.5s, and 182 gives 10.0s. Only slides 3 and 2 exist, so targets 9 and 4 are INVALID by name,
// while the form without names prints the number unchecked. The kinds -1 and 0xC8 have an empty
// description.
const DescriptionCase kDescriptions[] = {
    {0xC3, 3, 0, nullptr, "Jump to Slide: C:\\SHOWS\\INTRO", "Jump to Slide: (3)"},
    {0xCB, 9, 0, nullptr, "Overlay Slide: INVALID", "Overlay Slide: (9)"},
    {0xCC, 2, 45, nullptr, "2.5s delay, Jump to Slide: INTRO", "2.5s delay, Jump to Slide: (2)"},
    {0xCD, 4, 182, nullptr, "10.0s delay, Overlay Slide: INVALID",
     "10.0s delay, Overlay Slide: (4)"},
    {0xCC, 2, 0, nullptr, "0.0s delay, Jump to Slide: INTRO", "0.0s delay, Jump to Slide: (2)"},
    {0xC6, -1, 0, "DIR", "External Command: DIR, with Pause", "External Command: DIR, with Pause"},
    {0xC5, -1, 0, "DIR", "External Command: DIR", "External Command: DIR"},
    {0xCE, -1, 0, nullptr, "Jump to Previous Slide", "Jump to Previous Slide"},
    {0xC4, -1, 0, nullptr, "Dos Shell", "Dos Shell"},
    {0xC7, -1, 0, nullptr, "Program Exit", "Program Exit"},
    {-1, -1, 0, nullptr, "", ""},
    {0xC8, 3, 0, nullptr, "", ""},
};

class DescribeControl : public ::testing::TestWithParam<DescriptionCase> {
  protected:
    // Slide 3 is added before slide 2, so a target looked up by its place in the list instead of
    // its number would give the wrong name. The slides and their names are allocated because
    // free_presentation releases them in TearDown.
    void SetUp() override {
        ListBuilder lists(presentation);
        Slide* intro = new Slide;
        intro->number = 3;
        intro->file_name = duplicate_text("C:\\SHOWS\\INTRO");
        lists.add_slide(intro);
        Slide* second = new Slide;
        second->number = 2;
        second->file_name = duplicate_text("INTRO");
        lists.add_slide(second);
    }
    void TearDown() override { free_presentation(presentation); }
    Presentation presentation;
};

} // namespace

TEST_P(DescribeControl, BothForms) {
    const DescriptionCase& c = GetParam();
    Control control;
    control.kind = static_cast<int16_t>(c.kind);
    control.target = static_cast<int16_t>(c.target);
    control.delay = c.delay;
    control.command = const_cast<char*>(c.command);
    EXPECT_STREQ(describe_control(presentation, &control, true), c.with_names);
    EXPECT_STREQ(describe_control(presentation, &control, false), c.without_names);
    // The command points to a string literal that the control does not own, so the pointer is
    // cleared before the control goes away.
    control.command = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Table, DescribeControl, ::testing::ValuesIn(kDescriptions));

TEST(DescribeControlLimits, LongNamesAreShortenedAndLongCommandsKeptWhole) {
    Presentation presentation;
    ListBuilder lists(presentation);
    Slide* s = new Slide;
    s->number = 1;
    s->file_name = duplicate_text("C:\\A\\VERYLONGDIRECTORY\\ANOTHERLONGDIR\\SLIDE01");
    lists.add_slide(s);
    // The control stays on the stack and is not added to the lists. The presentation is needed
    // only to look up the target's name.
    Control jump;
    jump.kind = 0xC3;
    jump.target = 1;
    std::string text = describe_control(presentation, &jump, true);
    EXPECT_EQ(text, "Jump to Slide: C:\\...\\ANOTHERLONGDIR\\SLIDE01");
    // The limit applies to the name alone: 29 characters here, after a prefix of 15.
    EXPECT_LT(text.size() - std::string("Jump to Slide: ").size(), 30u);

    // Unlike a slide's name, a command is not shortened: the text is 18 + 119 + 12 = 149
    // characters long.
    std::string command(119, 'c');
    Control run;
    run.kind = 0xC6;
    run.command = command.data();
    EXPECT_EQ(std::string(describe_control(presentation, &run, true)),
              "External Command: " + command + ", with Pause");
    run.command = nullptr;
    free_presentation(presentation);
}
