// The house rules, checked over the tree: only the platform talks to the host's headers, the
// platform's folders depend on each other without loops, our headers are included by their path,
// and the sources keep their format.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Folders that hold programs' mains.
const char* const kProgramFolders[] = {"player",   "compiler", "maker", "dump",
                                       "designer", "checker",  "web",   "visitlog",
                                       "importer", "exporter", "tools"};

// Folders whose code must reach the host only through the platform.
const char* const kAboveThePlatform[] = {"core",  "show",     "player",   "compiler",
                                         "maker", "dump",     "designer", "checker",
                                         "web",   "visitlog", "importer", "exporter"};

// The suffix is compared whole and case-sensitively, so a file ending in .hpp or .cc is passed
// over by every check that gathers its files through sources_under.
bool is_source(const fs::path& p) {
    return p.extension() == ".cpp" || p.extension() == ".h";
}

std::vector<fs::path> sources_under(const fs::path& folder) {
    std::vector<fs::path> out;
    // recursive_directory_iterator throws on a missing folder. Returning an empty list lets the
    // checks name folders that a tree does not have, as with the small trees in the last test,
    // which hold only a folder or two.
    if (!fs::is_directory(folder)) return out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && is_source(e.path())) out.push_back(e.path());
    // Directory iteration has no set order. Sorting keeps the findings in the same order on each
    // run, so that reports can be compared as whole strings.
    std::sort(out.begin(), out.end());
    return out;
}

// Each include of a file: its line number and the name between the brackets or quotes.
std::vector<std::pair<int, std::string>> includes(const fs::path& file) {
    // The match is anchored at the start of the line, so an include behind // is not counted,
    // while blanks around the # are allowed: "#  include <png.h>" gives "png.h".
    static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<std::pair<int, std::string>> out;
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        // m points into line, which the next getline overwrites. The name must therefore be copied
        // into the pair's own string here.
        if (std::regex_search(line, m, kInclude)) out.emplace_back(n, m[1]);
    }
    return out;
}

// Names are compared whole or by their leading folder; rfind(prefix, 0) == 0 is true only when the
// name starts with the prefix. So "sys/stat.h" is a host header, while "platform/dos/host_files.h"
// and "cstdio" are not.
bool host_header(const std::string& name) {
    static const std::set<std::string> kHeaders = {"SDL.h",    "curses.h", "ncurses.h", "png.h",
                                                   "unistd.h", "fcntl.h",  "dirent.h",  "signal.h",
                                                   "csignal",  "poll.h",   "termios.h", "malloc.h"};
    return kHeaders.count(name) > 0 || name.rfind("sys/", 0) == 0 || name.rfind("SDL2/", 0) == 0 ||
           name.rfind("ncursesw/", 0) == 0;
}

// "file:line: <header>" for every host header included above the platform.
std::vector<std::string> host_headers_above_platform(const fs::path& root) {
    std::vector<std::string> found;
    for (const char* folder : kAboveThePlatform)
        for (const fs::path& file : sources_under(root / folder))
            for (const auto& [line, name] : includes(file))
                if (host_header(name))
                    found.push_back(fs::relative(file, root).string() + ":" + std::to_string(line) +
                                    ": <" + name + ">");
    return found;
}

// The folders of the platform that each folder's files include, and the loops among them
// ("a -> b -> a").
std::vector<std::string> platform_loops(const fs::path& root) {
    // The tree must have a platform folder: directory_iterator throws without one, unlike
    // sources_under, which returns nothing.
    const fs::path platform = root / "platform";
    // Only direct subfolders become nodes of the graph. The set's alphabetical order also decides
    // where the walk below starts, and so which folder a reported loop begins with.
    std::set<std::string> folders;
    for (const auto& e : fs::directory_iterator(platform))
        if (e.is_directory()) folders.insert(e.path().filename().string());
    // An edge runs from a folder to each other folder it includes from. Being a set, it holds one
    // edge however many files repeat the include.
    std::map<std::string, std::set<std::string>> uses;
    for (const std::string& folder : folders)
        for (const fs::path& file : sources_under(platform / folder))
            for (const auto& [line, name] : includes(file)) {
                if (name.rfind("platform/", 0) != 0) continue;
                // 9 is the length of "platform/". For "platform/mouse/mouse_driver.h" the rest is
                // "mouse/mouse_driver.h" and the first part "mouse".
                std::string rest = name.substr(9);
                std::string first = rest.substr(0, rest.find('/'));
                // A header lying directly in platform has no slash left and belongs to no folder.
                // A folder's includes of its own headers are dropped too, or nearly any folder
                // would count as a loop with itself.
                if (rest.find('/') != std::string::npos && folders.count(first) && first != folder)
                    uses[folder].insert(first);
            }
    std::vector<std::string> loops;
    // path is the chain of folders from the start of the walk to the current one; done holds the
    // folders whose includes have been followed to the end.
    std::vector<std::string> path;
    std::set<std::string> done;
    // A depth-first walk. It is a std::function because the lambda has to call itself by name.
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        auto on_path = std::find(path.begin(), path.end(), f);
        // Meeting a folder that is still on the path closes a loop, made of the path from that
        // folder onwards. With path {graphics, mouse} and f = graphics the text is "graphics ->
        // mouse -> graphics"; folders before on_path only lead to the loop and are left out.
        if (on_path != path.end()) {
            std::string loop;
            for (auto i = on_path; i != path.end(); ++i)
                loop += *i + " -> ";
            loops.push_back(loop + f);
            return;
        }
        // Without this a shared folder would be walked again from each folder that uses it, and
        // the same loop reported once for each of its members as a starting point.
        if (done.count(f)) return;
        path.push_back(f);
        // uses[f] inserts an empty set for a folder without edges. The recursion may do so while
        // this loop still runs over another entry, which works because inserting into a std::map
        // leaves references to its other entries valid.
        for (const std::string& next : uses[f])
            visit(next);
        // The path must be as the caller left it before the caller goes on to its next neighbour;
        // otherwise finished branches would show up as parts of later loops.
        path.pop_back();
        done.insert(f);
    };
    // Each folder is tried as a start, since one that no other folder includes would not be
    // reached from elsewhere.
    for (const std::string& f : folders)
        visit(f);
    return loops;
}

// Each line of an include that hides where the header comes from: one of ours in angle brackets
// or by a bare name ("file:line: <name>"), or a quoted name that is no path from the root.
std::vector<std::string> includes_not_by_path(const fs::path& root,
                                              const std::vector<fs::path>& files) {
    // Bare file names, without their folders. An include in angle brackets is reported when its
    // last part equals one of these, whatever folder it names, so a header of ours that shares its
    // name with a system header makes that system include a finding.
    std::set<std::string> ours;
    for (const fs::path& f : files)
        if (f.extension() == ".h") ours.insert(f.filename().string());
    std::vector<std::string> found;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::string line;
        static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            const std::string name = m[2];
            const bool quoted = m[1] == "\"";
            // This looks on the disk under the root, not in the list of files, so a quoted header
            // passes even when it is not among the files checked.
            const bool by_path = fs::is_regular_file(root / name);
            const bool our_name = ours.count(fs::path(name).filename().string()) > 0;
            // A quoted name is wrong unless it is a file from the root. A name in angle brackets
            // is wrong if it is such a file or carries the name of one of ours: <vector> is
            // neither and passes, <core/presentation.h> is the first, <presentation.h> the second.
            if (quoted ? !by_path : (by_path || our_name))
                found.push_back(fs::relative(file, root).string() + ":" + std::to_string(n) + ": " +
                                (quoted ? "\"" + name + "\"" : "<" + name + ">"));
        }
    }
    return found;
}

// clang-format's verdict on files: empty when every one is formatted, else its complaints.
std::string format_problems(const fs::path& root, const std::vector<fs::path>& files) {
    std::string list;
    for (const fs::path& f : files)
        list += " '" + f.string() + "'";
    // One line for each file with a complaint, and one more whenever clang-format failed
    // (also when it is missing).
    return command_output("cd '" + root.string() + "' && { clang-format --dry-run --Werror" + list +
                          " 2>&1 || echo 'clang-format: failed'; } | "
                          "sed -n 's/^\\([^:]*\\):[0-9]*:[0-9]*: error.*/\\1: unformatted/p; "
                          "/^clang-format: failed/p' | sort -u");
}

// "file:line: what" for every place outside the loaded show that finds a slide's bytes itself:
// resolves a slide's file name, picks a slide out of a library, or seeks to a compiled slide's
// data. That choice is made once, so that every program reads a slide alike.
std::vector<std::string> slide_opening_outside_the_show(const fs::path& root) {
    // Compared with the path relative to the root, so moving or renaming one of these files means
    // changing its entry here.
    static const std::set<std::string> kTheOnePlace = {
        "core/loaded_show.cpp", "core/path_utils.h", "core/path_utils.cpp", "core/slide_library.h",
        "core/slide_library.cpp"};
    // The \b accepts "core::slide_file_path(" but not a longer name that merely ends the same way.
    // The opening bracket is required, so the bare name in prose passes, though a call written out
    // in a comment counts. For fseek, data_offset must follow on the same line before any
    // semicolon.
    static const std::regex kOpening(
        R"(\b(slide_file_path|slide_file_from_here|find_library_slide)\s*\(|)"
        R"(fseek\s*\([^;]*data_offset)");
    std::vector<std::string> found;
    for (const char* folder : {"core", "show", "player", "compiler", "maker", "dump", "designer",
                               "checker", "web", "exporter", "importer", "visitlog", "tools"})
        for (const fs::path& file : sources_under(root / folder)) {
            const std::string name = fs::relative(file, root).string();
            if (kTheOnePlace.count(name)) continue;
            std::ifstream in(file);
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (std::regex_search(line, m, kOpening))
                    found.push_back(name + ":" + std::to_string(n) + ": " + m.str(0));
            }
        }
    return found;
}

std::vector<fs::path> all_sources(const fs::path& root) {
    std::vector<fs::path> all;
    for (const char* folder : {"core", "show", "platform", "player", "compiler", "maker", "dump",
                               "designer", "checker", "web", "tools", "tests", "bench", "fuzz"}) {
        std::vector<fs::path> some = sources_under(root / folder);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

// Every program's entry installs the one handler that ends it on a signal with its temporary
// files removed, before anything else: "file: ..." for each main() that does not begin so.
std::vector<std::string> mains_without_the_ending_handler(const fs::path& root) {
    std::vector<std::string> found;
    for (const char* folder : kProgramFolders)
        for (const fs::path& file : sources_under(root / folder)) {
            std::ifstream in(file);
            std::string line;
            // Only a main that starts in the first column is recognised. The line after it is then
            // compared exactly, indentation included, so a signature spread over two lines or a
            // brace on its own line is reported. If the file ends there, first stays empty and is
            // reported as well.
            while (std::getline(in, line))
                if (line.rfind("int main(", 0) == 0) {
                    std::string first;
                    std::getline(in, first);
                    if (first != "    platform::end_at_once_on_signals();")
                        found.push_back(fs::relative(file, root).string() +
                                        ": main does not begin with "
                                        "platform::end_at_once_on_signals()");
                }
        }
    return found;
}

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on the disk
    // before a check opens the file.
    std::ofstream(path) << text;
}

// Each finding ends with a newline and no findings give "", so a failed EXPECT_EQ against ""
// prints the whole list of broken places.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

} // namespace

TEST(HouseRules, OnlyThePlatformIncludesTheHostsHeaders) {
    EXPECT_EQ(joined(host_headers_above_platform(LUMIVOX_SOURCE_DIR)), "");
}

TEST(HouseRules, ThePlatformsFoldersHaveNoLoops) {
    EXPECT_EQ(joined(platform_loops(LUMIVOX_SOURCE_DIR)), "");
}

TEST(HouseRules, OurHeadersAreIncludedByTheirPathFromTheRoot) {
    EXPECT_EQ(joined(includes_not_by_path(LUMIVOX_SOURCE_DIR, all_sources(LUMIVOX_SOURCE_DIR))),
              "");
}

TEST(HouseRules, OnlyTheLoadedShowFindsASlidesBytes) {
    EXPECT_EQ(joined(slide_opening_outside_the_show(LUMIVOX_SOURCE_DIR)), "");
}

TEST(HouseRules, EveryProgramBeginsByInstallingTheEndingHandler) {
    EXPECT_EQ(joined(mains_without_the_ending_handler(LUMIVOX_SOURCE_DIR)), "");
}

TEST(HouseRules, SourcesAreFormatted) {
    std::vector<fs::path> files = all_sources(LUMIVOX_SOURCE_DIR);
    // A wrong source folder would give a short or empty list, and the format check would then say
    // nothing about the real sources.
    ASSERT_GT(files.size(), 100u);
    EXPECT_EQ(format_problems(LUMIVOX_SOURCE_DIR, files), "");
}

// The checks themselves, on small trees that break each rule once.
TEST(HouseRules, EachCheckFindsWhatBreaksItsRule) {
    struct Case {
        const char* file;
        const char* text;
        const char* finding; // what the check reports; empty for a file that keeps the rules
    };
    const Case includes_above[] = {
        {"core/a.cpp", "#include <unistd.h>\n", "core/a.cpp:1: <unistd.h>"},
        {"show/b.cpp", "// b\n#include <sys/stat.h>\n", "show/b.cpp:2: <sys/stat.h>"},
        {"player/c.h", "#include <SDL.h>\n", "player/c.h:1: <SDL.h>"},
        {"dump/d.cpp", "#include <curses.h>\n", "dump/d.cpp:1: <curses.h>"},
        {"maker/e.cpp", "#  include <png.h>\n", "maker/e.cpp:1: <png.h>"},
        {"core/f.cpp", "#include <cstdio>\n\n#include \"platform/dos/host_files.h\"\n", ""},
        {"platform/dos/g.cpp", "#include <unistd.h>\n", ""},
    };
    for (const Case& c : includes_above) {
        SCOPED_TRACE(c.file);
        // A new tree for each case, so that the finding of one file cannot appear in the report of
        // the next.
        TempFolder tree;
        write(fs::path(tree.path()) / c.file, c.text);
        // finding is written without its newline, which joined adds. For an empty finding the
        // expected text must stay "" and not become a lone newline.
        std::string expected = *c.finding ? std::string(c.finding) + "\n" : "";
        EXPECT_EQ(joined(host_headers_above_platform(tree.path())), expected);
    }

    // Unlike the trees of the single cases, this one lives to the end of the test: the loop check
    // uses it first, the format check last.
    TempFolder tree;
    fs::path root(tree.path());
    // The included headers need not exist, as platform_loops reads only the names in the include
    // lines. The edges here are mouse to host and graphics to mouse; the include of host by host
    // adds none.
    write(root / "platform/mouse/m.cpp", "#include \"platform/host/host.h\"\n");
    write(root / "platform/graphics/g.cpp", "#include \"platform/mouse/mouse_driver.h\"\n");
    write(root / "platform/host/h.cpp", "#include \"platform/host/host.h\"\n");
    EXPECT_EQ(joined(platform_loops(tree.path())), "");
    write(root / "platform/mouse/bad.cpp", "#include \"platform/graphics/bgi.h\"\n");
    // The walk starts at graphics, the first by name, goes to mouse and meets graphics again. When
    // mouse has its turn as a start it is already done, so the loop is reported once.
    EXPECT_EQ(joined(platform_loops(tree.path())), "graphics -> mouse -> graphics\n");

    const Case by_path[] = {
        {"core/a.cpp", "#include <presentation.h>\n", "core/a.cpp:1: <presentation.h>"},
        {"show/b.cpp", "#include \"presentation.h\"\n", "show/b.cpp:1: \"presentation.h\""},
        {"show/c.cpp", "#include <core/presentation.h>\n", "show/c.cpp:1: <core/presentation.h>"},
        {"show/d.cpp", "#include <vector>\n\n#include \"core/presentation.h\"\n", ""},
    };
    for (const Case& c : by_path) {
        SCOPED_TRACE(c.file);
        TempFolder small;
        const fs::path top(small.path());
        // The header must be on the disk for the test by path and also in the list passed below,
        // from which the bare names of our headers are taken.
        write(top / "core/presentation.h", "#pragma once\n");
        write(top / c.file, c.text);
        std::string expected = *c.finding ? std::string(c.finding) + "\n" : "";
        EXPECT_EQ(joined(includes_not_by_path(top, {top / "core/presentation.h", top / c.file})),
                  expected);
    }

    // The expected text ends where the pattern's match ends: at the opening bracket of a call, or
    // at data_offset for a seek.
    const Case openings[] = {
        {"show/a.cpp", "FILE* f = open_file(core::slide_file_path(name, s), \"rb\");\n",
         "show/a.cpp:1: slide_file_path("},
        {"exporter/b.cpp", "// b\nstd::fseek(p.file, slide.data_offset, SEEK_SET);\n",
         "exporter/b.cpp:2: fseek(p.file, slide.data_offset"},
        {"web/c.cpp", "auto* s = core::find_library_slide(slides, member);\n",
         "web/c.cpp:1: find_library_slide("},
        {"core/loaded_show.cpp", "SlideBytes s = resolve(slide_file_path(a, b));\n", ""},
        {"checker/d.cpp", "const core::SlideBytes& b = show.slide(s);\n", ""},
    };
    for (const Case& c : openings) {
        SCOPED_TRACE(c.file);
        TempFolder small;
        write(fs::path(small.path()) / c.file, c.text);
        std::string expected = *c.finding ? std::string(c.finding) + "\n" : "";
        EXPECT_EQ(joined(slide_opening_outside_the_show(small.path())), expected);
    }

    const Case mains[] = {
        {"tools/a.cpp", "int main(int argc, char** argv) {\n    return 0;\n}\n",
         "tools/a.cpp: main does not begin with platform::end_at_once_on_signals()"},
        {"tools/b.cpp",
         "int main() {\n    std::puts(\"x\");\n    platform::end_at_once_on_signals();\n}\n",
         "tools/b.cpp: main does not begin with platform::end_at_once_on_signals()"},
        {"tools/c.cpp", "int main() {\n    platform::end_at_once_on_signals();\n}\n", ""},
    };
    for (const Case& c : mains) {
        SCOPED_TRACE(c.file);
        TempFolder small;
        write(fs::path(small.path()) / c.file, c.text);
        std::string expected = *c.finding ? std::string(c.finding) + "\n" : "";
        EXPECT_EQ(joined(mains_without_the_ending_handler(small.path())), expected);
    }

    fs::copy_file(fs::path(LUMIVOX_SOURCE_DIR) / ".clang-format", root / ".clang-format");
    write(root / "good.cpp", "int f() {\n    return 1;\n}\n");
    EXPECT_EQ(format_problems(root, {"good.cpp"}), "");
    write(root / "bad.cpp", "int f() {\n  return  1;\n}\n");
    EXPECT_NE(format_problems(root, {"bad.cpp"}), "");
}
