// lumilog: the summary of a show's visit logs (lumishow --log), one log a device.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/program_options.h"
#include "core/shown_text.h"
#include "platform/backends/ending_signals.h"
#include "visitlog/heat_map.h"
#include "visitlog/visit_summary.h"

namespace {

// Only a regular file is a log: a device or a FIFO would be read without end.
bool read_log(const std::string& path, visitlog::VisitSummary& s) {
    // The error_code form reports failure in `error` instead of throwing, so a path that can't be
    // looked up ends in a message. The status is that of a link's target, so a link to a regular
    // file is taken as well.
    std::error_code error;
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        std::printf("Can't read the log %s: %s\n", core::printable(path).c_str(),
                    error.message().c_str());
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        std::printf("Can't read the log %s: not a regular file\n", core::printable(path).c_str());
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (in) s = visitlog::summarise_visit_log(in);
    // Reading up to the end may leave the stream failed with eof set, which is no error. Failed
    // without eof means that the file did not open or that reading broke off, and then the figures
    // are incomplete.
    if (!in && !in.eof()) {
        std::printf("Can't read the log %s\n", core::printable(path).c_str());
        return false;
    }
    // Set only now, because the assignment above replaces the whole summary and would wipe a name
    // given earlier.
    s.device = path;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    static const core::ProgramAbout about = {
        "lumilog",
        "[OPTIONS] FILE...",
        "Sums up the visit logs that lumishow --log wrote, one a device: visits, time and\n"
        "misses per slide, clicks per area, and the paths visitors took, for each version\n"
        "of the show and each device. --heatmap draws each slide with its clicks as a heat\n"
        "map and its misses marked, one PNG a slide in FOLDER, from the show the logs name\n"
        "(or NAME).",
        {{"format", 0, core::Option::Value::Required, 'f', "text|csv|json",
          "the summary as text (the default), CSV or JSON"},
         {"heatmap", 0, core::Option::Value::Required, 'h', "FOLDER",
          "draws each slide with its clicks as a heat map into FOLDER"},
         {"show", 0, core::Option::Value::Required, 's', "NAME",
          "the show whose slides --heatmap draws, for logs written elsewhere"}},
        1};
    std::string format = "text", heat_maps, show_name;
    const core::CommandLine line = core::read_command_line(
        argc, argv, about, [&](int id, const std::string& value, std::string& problem) {
            // The format is checked here, so below whatever is neither csv nor json can only be
            // text.
            if (id == 'f') {
                if (value != "text" && value != "csv" && value != "json") {
                    problem = "--format takes text, csv or json: " + value;
                    return false;
                }
                format = value;
            } else {
                (id == 'h' ? heat_maps : show_name) = value;
            }
            return true;
        });
    if (line.end) return *line.end;
    std::vector<visitlog::VisitSummary> devices;
    for (const std::string& file : line.words) {
        // The summary is filled in place at the back of the list. One unreadable log ends the
        // program before any summary is printed, so a total can't silently lack a device.
        devices.emplace_back();
        if (!read_log(file, devices.back())) return 1;
    }
    visitlog::VisitSummary sum;
    // With one log its summary is the total, and the emptied list tells the formatters to list no
    // devices. With several, the list is kept for the device table and the total is built up from
    // it.
    if (devices.size() == 1) {
        sum = std::move(devices.front());
        devices.clear();
    } else {
        sum.device = "all";
        for (const visitlog::VisitSummary& d : devices)
            visitlog::add_summary(sum, d);
    }
    // The pictures come before the summary, so when one fails the output holds the problem and no
    // summary. They show the clicks of all the logs together, as they are drawn from the total.
    if (!heat_maps.empty()) {
        // The show the logs name, its latest version first, unless NAME is given.
        for (auto v = sum.versions.rbegin(); show_name.empty() && v != sum.versions.rend(); ++v)
            show_name = v->show;
        std::string problem;
        if (!visitlog::write_heat_maps(sum, show_name, heat_maps, problem)) {
            std::printf("lumilog: %s\n", problem.c_str());
            return 1;
        }
    }
    if (format == "csv") {
        // Written with fputs because the text holds names from the logs, and a percent sign in one
        // must not be read as a printf format.
        std::fputs(visitlog::format_summary_csv(sum, devices).c_str(), stdout);
    } else if (format == "json") {
        std::fputs(visitlog::format_summary_json(sum, devices).c_str(), stdout);
    } else {
        if (devices.empty())
            std::printf("Visit log %s\n", core::printable(sum.device).c_str());
        else
            std::printf("Visit logs of %zu devices\n", devices.size());
        std::fputs(visitlog::format_summary(sum, devices).c_str(), stdout);
    }
    return 0;
}
