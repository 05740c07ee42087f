// The text-window kit on a real terminal under tmux: menus, a pick list and a text box driven by
// keys and a mouse report, the cells on the screen, the answers, and the terminal given back.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_snapshot.h"
#include "tests/support/tmux_session.h"
#include "tests/support/waiting.h"

using namespace testing_support;

namespace {

std::string command(const TempFolder& folder) {
    return "cd " + folder.path() + " && " + std::string(LUMIVOX_TEST_DIR) +
           "/textui_probe answers.txt; echo EXIT=$?; sleep 30";
}

std::string answers(const TempFolder& folder) {
    std::ifstream in(folder.file("answers.txt"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool row_has(const std::vector<std::string>& screen, int row, const std::string& text) {
    return row < static_cast<int>(screen.size()) &&
           screen[static_cast<size_t>(row)].find(text) != std::string::npos;
}

} // namespace

TEST(TextTerminal, MenuPickListAndTextBoxOnARealTerminal) {
    TempFolder folder;
    TmuxSession t(command(folder), 80, 25);
    ASSERT_TRUE(t.running());
    ASSERT_TRUE(t.wait_for_text("Lumivox Presentation Designer"));
    std::vector<std::string> screen = t.capture();
    EXPECT_TRUE(row_has(screen, 1, "╔═")) << screen[1];
    EXPECT_TRUE(row_has(screen, 2, "║  Control   Quit")) << screen[2];

    // Enter opens Control, Enter runs Link...: the pick list; Down, Down, Enter picks index 2.
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Link..."));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Overlay Slide"));
    screen = t.capture();
    EXPECT_TRUE(row_has(screen, 5, "┌")) << "the list's frame at row 5";
    t.send_keys("Down Down Enter");
    ASSERT_TRUE(t.wait_for(
        [&](const auto&) { return answers(folder).find("pick 2") != std::string::npos; }));

    // Back at the bar: Enter, the letter o runs Command: a text box.
    t.send_keys("Enter");
    t.send_keys("o");
    ASSERT_TRUE(t.wait_for_text("External Command:"));
    t.send_keys("-l 'dir /w'");
    ASSERT_TRUE(t.wait_for_text("External Command: dir /w"));
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for(
        [&](const auto&) { return answers(folder).find("text 1 dir /w") != std::string::npos; }));

    // A mouse report on the list: two columns of items, "Overlay Slide" second in the first row.
    t.send_keys("Enter");
    t.send_keys("Enter");
    ASSERT_TRUE(t.wait_for_text("Program Exit"));
    t.click(45, 6);
    ASSERT_TRUE(t.wait_for([&](const auto&) {
        return answers(folder).find("pick 1") != std::string::npos;
    })) << answers(folder);

    // Quit on the bar ends the menu and gives the terminal back.
    t.send_keys("Right Enter");
    ASSERT_TRUE(t.wait_for_text("EXIT=0"));
    EXPECT_NE(answers(folder).find("menu 0"), std::string::npos);
    EXPECT_EQ(t.query("#{alternate_on}"), "0\n");
}

TEST(TextTerminal, CtrlCGivesTheTerminalBack) {
    TempFolder folder;
    TmuxSession t("trap 'true' INT; " + command(folder).substr(0, command(folder).find("; sleep")) +
                      "; stty -a > stty.txt; sleep 30",
                  80, 25);
    ASSERT_TRUE(t.wait_for_text("Lumivox Presentation Designer"));
    t.send_keys("C-c");
    ASSERT_TRUE(t.wait_for_text("EXIT=130"));
    EXPECT_EQ(t.query("#{alternate_on}"), "0\n");
    ASSERT_TRUE(wait_for_file(folder.file("stty.txt")));
    const std::string all = read_text(folder.file("stty.txt"));
    EXPECT_NE(all.find(" icanon"), std::string::npos);
    EXPECT_NE(all.find(" echo "), std::string::npos);
}

TEST(TextTerminal, TooSmallATerminalGetsAClearMessage) {
    TempFolder folder;
    TmuxSession t(command(folder), 60, 20);
    ASSERT_TRUE(t.wait_for_text("EXIT=1"));
    std::vector<std::string> screen = t.capture();
    bool found = false;
    for (const std::string& row : screen)
        found |= row.find("at least 80 x 24") != std::string::npos;
    EXPECT_TRUE(found);
}
