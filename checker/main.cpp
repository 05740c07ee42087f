// lumicheck: lists what is wrong in a presentation, or draws its map.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "checker/link_check.h"
#include "checker/link_graph.h"
#include "core/error_report.h"
#include "core/loaded_show.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/program_options.h"
#include "fleet/show_schedule.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/host_choice.h"

namespace {

// Reads and checks one show: its findings listed (each after `prefix`), or its map drawn; the
// exit status lumicheck would give for it alone.
int check_show(const std::string& given, bool dot, const std::string& prefix) {
    const std::string name = core::without_lvp(given);
    core::LoadedShow show(core::presentation);
    // Every message goes to the standard error as one line, so the list on the standard
    // output stays a list of problems and each failure is said once.
    if (show.load(name, -1) < 0) {
        for (const core::Report& report : show.reports())
            core::print_damage(report.message.c_str(), report.help_category);
        return 2;
    }
    std::vector<checker::Finding> findings = checker::check_presentation(show);
    if (dot)
        std::fputs(checker::link_graph(core::presentation, findings).c_str(), stdout);
    else
        for (const checker::Finding& f : findings)
            std::printf("%s%s\n", prefix.c_str(),
                        checker::finding_line(core::presentation, f).c_str());
    core::close_presentation_file(core::presentation);
    core::free_presentation(core::presentation);
    // The map shows what is wrong in red: drawing it is the success asked for.
    if (dot) return 0;
    return findings.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    bool dot = false;
    std::string schedule_path;
    enum { Dot, ScheduleFile };
    static const core::ProgramAbout about = {
        "lumicheck",
        "[OPTIONS] NAME\n--schedule=FILE [NAME]",
        "Lists what is wrong in the presentation NAME.LVP, a line each: missing slide files,\n"
        "links to no slide, slides no link reaches, areas no click can hit, timed controls\n"
        "that never fire, commands not found. Exit status 0: nothing found (or the map\n"
        "drawn), 1: something found, 2: a wrong command line or an unreadable show.",
        {{"dot", 0, core::Option::Value::None, Dot, nullptr,
          "writes the show's map for Graphviz instead, every control in it\n"
          "and problems in red"},
         {"schedule", 0, core::Option::Value::Required, ScheduleFile, "FILE",
          "checks the player's schedule FILE and every show it names,\n"
          "each finding after its show's name"}},
        0,
        1};
    // A wrong command line ends with 2 (core::kWrongUsage), as an unreadable show does: 1
    // means findings only.
    const core::CommandLine line = core::read_command_line(
        argc, argv, about, [&](int id, const std::string& value, std::string&) {
            if (id == Dot) return dot = true;
            schedule_path = value;
            return !value.empty();
        });
    if (line.end) return *line.end;
    if (line.words.empty() && schedule_path.empty())
        return core::wrong_usage(about, "no name given");
    platform::backends::install_console_host();
    if (schedule_path.empty()) return check_show(line.words[0], dot, "");
    if (dot) return core::wrong_usage(about, "--dot draws one show, not a schedule's");
    fleet::Schedule schedule;
    std::string problem;
    if (!fleet::read_schedule(schedule_path, schedule, problem)) {
        std::fprintf(stderr, "lumicheck: %s\n", problem.c_str());
        return 2;
    }
    std::vector<std::string> shows = line.words;
    for (const fleet::ScheduleLine& l : schedule.lines)
        if (std::find(shows.begin(), shows.end(), l.show) == shows.end()) shows.push_back(l.show);
    int status = 0;
    for (const std::string& show : shows)
        status = std::max(status, check_show(show, false, show + ": "));
    return status;
}
