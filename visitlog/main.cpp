// lumilog: the summary of a show's visit logs (lumishow --log), one log a device.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <getopt.h>
#include <string>
#include <vector>

#include "core/program_options.h"
#include "core/shown_text.h"
#include "visitlog/heat_map.h"
#include "visitlog/visit_summary.h"

namespace {

void print_usage() {
    std::printf(
        "Usage: lumilog [--format=text|csv|json] [--heatmap=FOLDER [--show=NAME]] FILE...\n");
}

// Only a regular file is a log: a device or a FIFO would be read without end.
bool read_log(const std::string& path, visitlog::VisitSummary& s) {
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
    if (!in && !in.eof()) {
        std::printf("Can't read the log %s\n", core::printable(path).c_str());
        return false;
    }
    s.device = path;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (core::answer_help_or_version(
            argc, argv,
            {"lumilog", "[--format=text|csv|json] [--heatmap=FOLDER [--show=NAME]] FILE...",
             "Sums up the visit logs that lumishow --log wrote, one a device: visits, time and\n"
             "misses per slide, clicks per area, and the paths visitors took, for each version\n"
             "of the show and each device. --heatmap draws each slide with its clicks as a heat\n"
             "map and its misses marked, one PNG a slide in FOLDER, from the show the logs name\n"
             "(or NAME)."}))
        return 0;
    std::string format = "text", heat_maps, show_name;
    const option options[] = {{"format", required_argument, nullptr, 'f'},
                              {"heatmap", required_argument, nullptr, 'h'},
                              {"show", required_argument, nullptr, 's'},
                              {}};
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
        if (c == 'f' && (std::strcmp(optarg, "text") == 0 || std::strcmp(optarg, "csv") == 0 ||
                         std::strcmp(optarg, "json") == 0)) {
            format = optarg;
            continue;
        }
        if (c == 'h' || c == 's') {
            (c == 'h' ? heat_maps : show_name) = optarg;
            continue;
        }
        print_usage();
        return 1;
    }
    if (optind >= argc) {
        print_usage();
        return 1;
    }
    std::vector<visitlog::VisitSummary> devices;
    for (int i = optind; i < argc; ++i) {
        devices.emplace_back();
        if (!read_log(argv[i], devices.back())) return 1;
    }
    visitlog::VisitSummary sum;
    if (devices.size() == 1) {
        sum = std::move(devices.front());
        devices.clear();
    } else {
        sum.device = "all";
        for (const visitlog::VisitSummary& d : devices)
            visitlog::add_summary(sum, d);
    }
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
