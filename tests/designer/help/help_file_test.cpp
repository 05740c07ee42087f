// The help file: its builder's checks, the reader's lines, markers and carets, and the built
// LUMIEDIT.HLP holding every category the designer uses, each help topic among them.
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/help_topics.h"
#include "designer/help/help_file.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace testing_support;
using designer::HelpLine;

namespace {

// Both names are relative, so the source and OUT.HLP land in the current directory. The stream is
// a temporary that closes at the end of its statement, so the whole text is written before the
// builder starts.
RunResult build_help(const std::string& source_text) {
    std::ofstream("help.txt") << source_text;
    return run(program("lumihelp"), {"help.txt", "OUT.HLP"});
}

FILE* open_text(const std::string& bytes) {
    write_bytes("T", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return std::fopen("T", "rb");
}

} // namespace

TEST(HelpFile, LinesAreReadUpToSeventyNineCharactersWithoutTheirEnds) {
    TempFolder folder;
    const std::string long_line(100, 'x');
    // Each read below starts where the one before it stopped, so the order of the cases matters.
    // The last line has no line end, which checks that the end of the file also finishes a line.
    FILE* f = open_text("short\r\n" + std::string(79, 'a') + "\r\n" + long_line +
                        "\r\n\r\n*p\r\n*E\r\nlast");
    std::string line;
    ASSERT_TRUE(designer::read_help_line(f, line));
    EXPECT_EQ(line, "short");
    ASSERT_TRUE(designer::read_help_line(f, line));
    EXPECT_EQ(line, std::string(79, 'a')) << "a line of exactly 79 takes its line end with it";
    // Had the 79-character line left its \r\n behind, this read would give an empty line instead
    // of the first 79 of the 100 x's.
    ASSERT_TRUE(designer::read_help_line(f, line));
    EXPECT_EQ(line, std::string(79, 'x'));
    ASSERT_TRUE(designer::read_help_line(f, line));
    EXPECT_EQ(line, std::string(21, 'x')) << "the rest of a longer line comes next";
    ASSERT_TRUE(designer::read_help_line(f, line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(designer::read_help_line(f, line));
    EXPECT_EQ(designer::classify_help_line(line), HelpLine::PageEnd) << "either case";
    ASSERT_TRUE(designer::read_help_line(f, line));
    EXPECT_EQ(designer::classify_help_line(line), HelpLine::CategoryEnd);
    ASSERT_TRUE(designer::read_help_line(f, line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(designer::read_help_line(f, line));
    std::fclose(f);
}

// The flag passed to split_help_line goes both ways: it says whether an earlier line left a
// reference open, and comes back saying whether this one does. That is how a reference can run on
// to the next line.
TEST(HelpFile, CaretsOpenAndCloseReferencesAcrossLines) {
    struct Case {
        const char* line;
        bool open_before;
        std::vector<std::pair<std::string, bool>> pieces;
        bool open_after;
    };
    // In ^^^x^ the first two carets make one literal caret, the third opens a reference and the
    // fourth closes it after x. Bar^ starts with the flag set, so its single caret closes rather
    // than opens.
    const Case cases[] = {
        {"plain text", false, {{"plain text", false}}, false},
        {"a ^^ caret and ^Save^ here",
         false,
         {{"a ^ caret and ", false}, {"Save", true}, {" here", false}},
         false},
        {"see ^The Menu", false, {{"see ", false}, {"The Menu", true}}, true},
        {"Bar^ then", true, {{"Bar", true}, {" then", false}}, false},
        {"^^^x^", false, {{"^", false}, {"x", true}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        bool open = c.open_before;
        std::vector<designer::HelpPiece> pieces = designer::split_help_line(c.line, open);
        std::vector<std::pair<std::string, bool>> got;
        for (const auto& p : pieces)
            got.emplace_back(p.text, p.reference);
        EXPECT_EQ(got, c.pieces);
        EXPECT_EQ(open, c.open_after);
    }
}

TEST(HelpFile, TheBuilderRefusesWhatTheWindowCouldNotShow) {
    struct Case {
        const char* name;
        std::string source;
        const char* message; // empty: the source is good
    };
    const Case cases[] = {
        {"good", "@category 1 One\nsee ^Two^\n@category 2 Two\n^Start Lumivox^\n", ""},
        {"a long line", "@category 1 One\n" + std::string(80, 'x') + "\n",
         "help.txt:2: the line has 80 characters; help lines hold at most 79"},
        {"an unknown reference", "@category 1 One\n\nsee ^Nowhere^\n",
         "help.txt:3: the cross-reference \"Nowhere\" names no category"},
        {"a duplicate number", "@category 1 One\n@category 1 Again\n",
         "help.txt:2: category 1 is already defined at line 1"},
        {"text before any category", "stray\n", "help.txt:1: text before the first @category"},
        {"a caret left open at the end", "@category 1 One\nfine\nsee ^Nowhere\n",
         "help.txt:3: the cross-reference opened here is never closed"},
        {"a caret left open into the next category",
         "@category 1 One\nsee ^Two\n@category 2 Two\nend^\n",
         "help.txt:2: the cross-reference opened here is not closed in its category"},
        {"a line of a megabyte", "@category 1 One\n" + std::string(1 << 20, 'x') + "\n",
         "help.txt:2: the line has 1048576 characters; help lines hold at most 79"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the OUT.HLP of the good source from being found by the
        // check that a refused source writes nothing.
        TempFolder folder;
        RunResult r = build_help(c.source);
        if (!*c.message) {
            EXPECT_EQ(r.status, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string(c.message) + "\n");
        EXPECT_FALSE(std::ifstream("OUT.HLP").good()) << "nothing is written";
    }
}

TEST(HelpFile, TheBuiltFileHoldsEveryCategoryTheDesignerUses) {
    FILE* f = std::fopen((std::string(LUMIVOX_BIN_DIR) + "/LUMIEDIT.HLP").c_str(), "rb");
    ASSERT_NE(f, nullptr) << "LUMIEDIT.HLP is built beside the programs";
    auto index = designer::read_help_index(f);
    ASSERT_TRUE(index.has_value());
    // These numbers are checked apart from kHelpTopics, so a category removed from both the topics
    // and the help source still fails here.
    const int used[] = {1,  3,  4,  5,  6,  7,  40, 10, 11, 12, 13, 39, 15, 16, 17,
                        18, 19, 21, 25, 26, 27, 28, 29, 30, 31, 24, 32, 33, 34, 36,
                        37, 41, 43, 44, 45, 46, 47, 48, 49, 50, 35, 38, 60, 61};
    for (int number : used)
        EXPECT_NE(designer::find_help_entry(*index, static_cast<int16_t>(number)), nullptr)
            << "category " << number;
    // The topics the code names and the categories of the help source are the same numbers: a
    // topic without its page, or a page that no topic names, is a mistake in one of the two.
    std::set<int16_t> topics;
    for (core::HelpTopic topic : core::kHelpTopics) {
        const int16_t number = core::help_number(topic);
        EXPECT_NE(number, core::help_number(core::HelpTopic::None));
        EXPECT_TRUE(topics.insert(number).second) << "topic " << number << " is listed twice";
        EXPECT_NE(designer::find_help_entry(*index, number), nullptr)
            << "topic " << number << " has no category in the help source";
    }
    for (const designer::HelpIndexEntry& e : *index)
        EXPECT_EQ(topics.count(e.number), 1u)
            << "category " << e.number << " (" << e.name << ") is no help topic";
    // Every category's text: lines of at most 79, references that resolve, an end marker.
    for (const designer::HelpIndexEntry& e : *index) {
        SCOPED_TRACE(e.name);
        ASSERT_EQ(std::fseek(f, e.offset, SEEK_SET), 0);
        // The open flag is declared outside the loop so that a reference can carry over from one
        // line to the next. The ended flag tells a category that met its marker from one that ran
        // into the end of the file.
        bool open = false, ended = false;
        std::string line;
        while (designer::read_help_line(f, line)) {
            if (designer::classify_help_line(line) == HelpLine::CategoryEnd) {
                ended = true;
                break;
            }
            EXPECT_LE(line.size(), 79u);
            // Width is summed over the pieces because the carets round a reference are not shown:
            // see ^The Menu^ is 14 characters in the file and 12 on the screen.
            size_t shown = 0;
            for (const designer::HelpPiece& p : designer::split_help_line(line, open)) {
                shown += p.text.size();
                // Start Lumivox is the one reference allowed to name no category, since it leaves
                // help instead of opening a page.
                if (p.reference && p.text != "Start Lumivox") {
                    EXPECT_NE(designer::find_help_entry(*index, p.text), nullptr) << p.text;
                }
            }
            // The help window is 78 columns inside: shown text keeps clear of its border.
            EXPECT_LE(shown, 76u) << line;
        }
        EXPECT_TRUE(ended);
        EXPECT_FALSE(open) << "every reference is closed";
    }
    // The opening page offers the way into the designer.
    const designer::HelpIndexEntry* welcome = designer::find_help_entry(*index, 35);
    ASSERT_NE(welcome, nullptr);
    std::fclose(f);
}

// A source whose help file would pass 2 GB, the most the index's offsets can address: it comes
// through a pipe, so nothing of that size is stored, and the builder refuses it as soon as it
// is past the limit, having written nothing.
TEST(HelpFile, TheBuilderRefusesAFileItsIndexCouldNotAddress) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo("big.txt", 0600), 0);
    // When the builder stops reading and exits, the next write would raise SIGPIPE and end the
    // test program. With the signal ignored the write just fails, which clears ok and ends the
    // loop.
    std::signal(SIGPIPE, SIG_IGN);
    // Opening a pipe for writing blocks until it is opened for reading, and run waits for the
    // builder, so the writer needs a thread of its own.
    std::thread writer([] {
        int fd = ::open("big.txt", O_WRONLY);
        if (fd < 0) return;
        ::fcntl(fd, F_SETPIPE_SZ, 1 << 20); // fewer turns between writer and reader
        const std::string head = "@category 1 One\n";
        std::string lines;
        // Lines of 78 stay within the limit of 79, so it is the total size that gets refused. One
        // block is 16384 * 79 = 1294336 bytes, and it takes 1700 of them to pass 2200000000.
        for (int i = 0; i < 16384; ++i)
            lines += std::string(78, 'x') + "\n";
        bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
        // 2.2 GB in all, unless the builder stops reading first.
        for (int64_t sent = 0; ok && sent < 2200000000; sent += static_cast<int64_t>(lines.size()))
            ok = ::write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
        ::close(fd);
    });
    RunResult r = run(program("lumihelp"), {"big.txt", "OUT.HLP"});
    // The thread must be joined before it goes out of scope, or its destructor ends the program.
    writer.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("big.txt:", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(": the help file would pass 2 GB, which its index cannot address\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::ifstream("OUT.HLP").good()) << "nothing is written";
    // A refusal must also leave no file whose name begins with .lumivox-, besides leaving no
    // OUT.HLP.
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_EQ(e.path().filename().string().rfind(".lumivox-", 0), std::string::npos);
}
