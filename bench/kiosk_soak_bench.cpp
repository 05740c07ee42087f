// A kiosk all day: 24 simulated hours of the virtual clock with 100,000 random clicks, idle
// returns, timed controls, overlays and the history filling and emptying, every event logged.
// Resident memory and open file descriptors at the end must be those after the first hour
// (within 1 MB and 0), and every click must be in the log once, as a click or a miss.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

#include "core/loaded_show.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"
#include "platform/backends/headless_host.h"
#include "platform/bios/ticks.h"
#include "show/show_runner.h"

namespace fs = std::filesystem;

namespace {

constexpr long kDayTicks = 0x1800B0;
constexpr long kHourTicks = kDayTicks / 24;
constexpr int kClicks = 100000;
constexpr int kIdleGaps = 300; // each longer than the kiosk's two minutes

// The demo's slides in a show with a timed control, an overlay, an Exit, and a slide that
// jumps to itself (the history fills) beside its way back (it empties).
const char* const kShow =
    "first 1\n"
    "slide 1 title\njump 1 3500 7000 6500 8300 2\n"
    "slide 2 menu\njump 1 500 2500 4500 4000 3\n"
    "overlay 2 5500 2500 9500 4000 5\njump 3 500 5000 4500 6500 6\n"
    "previous 4 5500 5000 9500 6500\nexit 5 3500 8000 6500 9300\n"
    "slide 3 shapes\ntimed-jump 1 4 55\njump 2 0 0 3000 3000 2\n"
    "slide 4 clock\njump 1 0 0 10000 10000 2\n"
    "slide 5 badge\nprevious 1 0 0 10000 10000\n"
    "slide 6 shapes\njump 1 0 0 5000 10000 6\nprevious 2 5001 0 10000 10000\n";

long resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long open_fds() {
    long n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// The headless host, measuring once the first simulated hour has passed.
class SoakHost : public platform::backends::HeadlessHost {
  public:
    explicit SoakHost(const std::string& script) : HeadlessHost(script) {}
    void pump(bool waiting) override {
        HeadlessHost::pump(waiting);
        const int64_t passed = platform::bios::wall_clock_milliseconds() - m_start;
        if (!m_hour_taken && passed >= kHourTicks * 86400000 / kDayTicks) {
            m_hour_taken = true;
            hour_kb = resident_kb();
            hour_fds = open_fds();
        }
        // The end of the day, while the show still runs with its log open.
        if (!m_day_taken && passed >= 86400000) {
            m_day_taken = true;
            day_kb = resident_kb();
            day_fds = open_fds();
        }
    }
    long hour_kb = 0, hour_fds = 0, day_kb = 0, day_fds = 0;

  private:
    int64_t m_start = platform::bios::wall_clock_milliseconds();
    bool m_hour_taken = false;
    bool m_day_taken = false;
};

std::string day_of_visits(long& ticks) {
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> x(0, 639), y(0, 479), gap(0, 15), idle(2200, 3000);
    std::uniform_int_distribution<int> which(0, kClicks - 1);
    std::vector<bool> idle_after(kClicks, false);
    for (int i = 0; i < kIdleGaps; ++i)
        idle_after[static_cast<size_t>(which(random))] = true;
    std::string script;
    ticks = 0;
    for (int i = 0; i < kClicks; ++i) {
        script += "click " + std::to_string(x(random)) + " " + std::to_string(y(random)) + "\n";
        int t = idle_after[static_cast<size_t>(i)] ? idle(random) : gap(random);
        // The rest of the day goes to the gaps, so that the clicks fill 24 hours.
        ticks += t;
        script += "ticks " + std::to_string(t) + "\n";
    }
    if (ticks < kDayTicks) script += "ticks " + std::to_string(kDayTicks - ticks) + "\n";
    ticks = std::max(ticks, kDayTicks);
    return script + "key F10\ntext quit\n";
}

size_t count_lines_with(const std::string& path, const std::string& what) {
    std::ifstream in(path);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line))
        n += line.find(what) != std::string::npos;
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: kiosk_soak_bench BIN_DIR EXAMPLES_DIR [WORK_DIR]\n");
        return 2;
    }
    const fs::path bin = argv[1], examples = argv[2];
    // tmpfs unless told otherwise: the log puts each line on the disk, and the figures are the
    // show's, not the disk's.
    fs::path base = argc == 4                ? fs::path(argv[3])
                    : fs::exists("/dev/shm") ? fs::path("/dev/shm")
                                             : fs::temp_directory_path();
    fs::path work = base / ("lumivox-soak-" + std::to_string(getpid()));
    fs::create_directories(work);
    for (const char* s : {"title", "menu", "shapes", "clock", "badge"})
        fs::copy_file(examples / (std::string(s) + ".sld"), work / (std::string(s) + ".sld"),
                      fs::copy_options::overwrite_existing);
    std::ofstream(work / "soak.lvptext") << kShow;
    std::string make = (bin / "lvptext").string() + " " + (work / "soak.lvptext").string() + " " +
                       (work / "SOAK").string() + " > /dev/null";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "lvptext failed\n");
        return 1;
    }

    long ticks = 0;
    const std::string script = day_of_visits(ticks);
    platform::bios::use_virtual_clock(true);
    auto host = std::make_unique<SoakHost>(script);
    SoakHost* soak = host.get();
    platform::install_host(std::move(host));
    core::LoadedShow show;
    const std::string name = (work / "SOAK").string();
    if (show.load(name, 0) <= 0) return 1;
    show::ShowOptions options;
    options.kiosk = true;
    options.area_keys = true;
    options.show_areas_on_miss = true;
    options.log_path = (work / "visits.csv").string();
    auto started = std::chrono::steady_clock::now();
    bool ok = show::run_show(show, false, false, options);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long end_kb = soak->day_kb, end_fds = soak->day_fds;
    const std::string log = options.log_path;
    size_t clicks = count_lines_with(log, ",click,"), misses = count_lines_with(log, ",miss,");
    size_t idles = count_lines_with(log, ",idle,"), timed = count_lines_with(log, ",timed,");
    size_t lines = count_lines_with(log, "Z,");
    std::printf("kiosk soak: %.1f simulated hours, %d clicks, %.1f s of wall time\n",
                ticks / static_cast<double>(kHourTicks), kClicks, seconds);
    std::printf("  log: %zu lines (%zu clicks on areas, %zu misses, %zu idle returns, %zu timed)\n",
                lines, clicks, misses, idles, timed);
    std::printf("  resident memory: %ld kB after the first hour, %ld kB after 24 hours (%+ld kB)\n",
                soak->hour_kb, end_kb, end_kb - soak->hour_kb);
    std::printf("  open file descriptors: %ld after the first hour, %ld after 24 hours\n",
                soak->hour_fds, end_fds);
    fs::remove_all(work);
    bool steady = ok && end_kb > 0 && end_kb - soak->hour_kb <= 1024 && end_fds == soak->hour_fds &&
                  clicks + misses == static_cast<size_t>(kClicks) && idles > 0 && timed > 0;
    if (!steady) std::printf("  FAILED: the figures are not those of a steady show\n");
    return steady ? 0 : 1;
}
