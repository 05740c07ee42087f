// lumilog: the summary of a show's visit log (lumishow --log).
#include <cstdio>
#include <fstream>

#include "core/program_options.h"
#include "visitlog/visit_summary.h"

int main(int argc, char** argv) {
    static const core::ProgramAbout about = {
        "lumilog",
        "FILE",
        "Sums up the visit log FILE that lumishow --log wrote: visits, time and misses per "
        "slide,\nclicks per area, and the paths visitors took.",
        {},
        1,
        1};
    const core::CommandLine line = core::read_command_line(argc, argv, about);
    if (line.end) return *line.end;
    const char* const file = line.words[0].c_str();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::printf("Can't read the log %s\n", file);
        return 1;
    }
    visitlog::VisitSummary s = visitlog::summarise_visit_log(in);
    if (in.bad()) {
        std::printf("Can't read the log %s\n", file);
        return 1;
    }
    std::printf("Visit log %s\n%s", file, visitlog::format_summary(s).c_str());
    return 0;
}
