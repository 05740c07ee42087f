// lumilog: the summary of a show's visit log (lumishow --log).
#include <cstdio>
#include <fstream>

#include "core/program_options.h"
#include "platform/backends/ending_signals.h"
#include "visitlog/visit_summary.h"

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    if (core::answer_help_or_version(argc, argv,
                                     {"lumilog", "FILE",
                                      "Sums up the visit log FILE that lumishow --log wrote: "
                                      "visits, time and misses per slide,\nclicks per area, and "
                                      "the paths visitors took."}))
        return 0;
    if (argc != 2) {
        std::printf("Usage: lumilog FILE\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::printf("Can't read the log %s\n", argv[1]);
        return 1;
    }
    visitlog::VisitSummary s = visitlog::summarise_visit_log(in);
    if (in.bad()) {
        std::printf("Can't read the log %s\n", argv[1]);
        return 1;
    }
    std::printf("Visit log %s\n%s", argv[1], visitlog::format_summary(s).c_str());
    return 0;
}
