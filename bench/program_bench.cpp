// Whole-program benchmarks: each figure runs our program and a reference side by side in one
// run, on the same files, and prints one table: figure, ours, reference, ratio, target, met.
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/backends/sharp_picture.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/drawn_vectors.h"
#include "show/slide_renderer.h"
#include "tools/sld_writer.h"

namespace fs = std::filesystem;

namespace {

std::string g_bin;
std::string g_data;
std::string g_browser_driver; // tests/web/browser.mjs, for the web page's figure
int g_repeats = 5;

struct Measure {
    double seconds = 1e30;
    long max_rss_kb = 0;
    int status = 0;
};

// One run of a command through /bin/sh in a folder.
Measure run_once(const std::string& command, const std::string& folder) {
    Measure m;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.max_rss_kb = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return m;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median time of the repeats (after one run that is not counted), the largest peak memory,
// and the status of the last run.
Measure timed(const std::string& command, const std::string& folder, int repeats = g_repeats) {
    run_once(command, folder);
    std::vector<double> times;
    Measure out;
    for (int i = 0; i < repeats; ++i) {
        Measure m = run_once(command, folder);
        times.push_back(m.seconds);
        out.max_rss_kb = std::max(out.max_rss_kb, m.max_rss_kb);
        out.status = m.status;
    }
    out.seconds = median(times);
    return out;
}

// Ours and a reference in turn (ours, reference, ours, ...) on the same files, after one of each
// that is not counted: the median of each, and the median of the pairs' ratios (reference time
// over ours), so that a drift of the machine's speed touches both sides of every pair.
struct Paired {
    Measure ours, reference;
    double ratio = 0;
};
Paired paired(const std::string& ours, const std::string& reference, const std::string& folder) {
    run_once(ours, folder);
    run_once(reference, folder);
    std::vector<double> a, b, ratios;
    Paired out;
    for (int i = 0; i < g_repeats; ++i) {
        Measure x = run_once(ours, folder), y = run_once(reference, folder);
        a.push_back(x.seconds);
        b.push_back(y.seconds);
        ratios.push_back(y.seconds / x.seconds);
        out.ours.status = std::max(out.ours.status, x.status);
        out.ours.max_rss_kb = std::max(out.ours.max_rss_kb, x.max_rss_kb);
    }
    out.ours.seconds = median(a);
    out.reference.seconds = median(b);
    out.ratio = median(ratios);
    return out;
}

struct Row {
    std::string figure, ours, reference, ratio, target;
    bool met;
};
std::vector<Row> g_rows;

// "S12" of ("S", 12); put together by appending, which GCC 12 does not mistake for an overlap.
std::string numbered(const char* prefix, int n) {
    return std::string(prefix).append(std::to_string(n));
}

std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

void put16(std::string& b, int v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}

// A plain presentation whose slides name the given files in turn.
void write_presentation(const std::string& path, int slides,
                        const std::vector<std::string>& names) {
    std::string b = "Lumivox Presentation File\r\n\x1a\xfe\xc1\xc9";
    put16(b, 1);
    for (int i = 0; i < slides; ++i) {
        b += '\xC2';
        put16(b, i + 1);
        b += std::string(4, '\xFF');
        b += names[static_cast<size_t>(i) % names.size()];
        b += '\0';
        b += '\xC3';
        for (int w : {0, 0, 0, 10000, 10000})
            put16(b, w);
        put16(b, (i + 1) % slides + 1);
    }
    b += '\xC0';
    std::ofstream(path, std::ios::binary) << b;
}

std::vector<std::string> make_slide_files(const std::string& folder, int count, size_t size) {
    fs::create_directories(folder);
    std::vector<std::string> names;
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 131 + 7);
    for (int i = 0; i < count; ++i) {
        std::string name = numbered("S", i);
        std::string path = folder + "/" + name + ".SLD";
        if (!fs::exists(path) || fs::file_size(path) != size)
            std::ofstream(path, std::ios::binary) << data;
        names.push_back(name);
    }
    return names;
}

std::string cat_command(int slides, const std::vector<std::string>& names) {
    std::string cmd = "cat";
    for (int i = 0; i < slides; ++i)
        cmd += " " + names[static_cast<size_t>(i) % names.size()] + ".SLD";
    // Our programs put what they write on the disk before they name it (fsync of the file and
    // its folder): the reference does the same work, or the figure would weigh durability.
    return cmd + " > cat.out && sync cat.out .";
}

void compile_figures() {
    std::string folder = g_data + "/compile";
    std::vector<std::string> names = make_slide_files(folder, 2000, 100 * 1024);
    double per_slide[3] = {};
    int sizes[3] = {500, 2000, 8000};
    for (int k = 0; k < 3; ++k) {
        int n = sizes[k];
        write_presentation(folder + "/SHOW" + std::to_string(n) + ".LVP", n, names);
        Paired p = paired("rm -f OUT.LVP && " + g_bin + "/lumicomp SHOW" + std::to_string(n) +
                              " OUT >/dev/null",
                          "rm -f cat.out && " + cat_command(n, names), folder);
        per_slide[k] = p.ours.seconds / n;
        if (n == 2000) {
            double ratio = 1 / p.ratio;
            g_rows.push_back({"lumicomp, 2,000 slides of 100 KB", fmt("%.3f s", p.ours.seconds),
                              fmt("cat %.3f s", p.reference.seconds), fmt("%.2f", ratio),
                              "<= 1.5 x cat", ratio <= 1.5 && p.ours.status == 0});
        }
    }
    double growth = per_slide[2] / per_slide[0];
    g_rows.push_back({"lumicomp time per slide, 500 / 2,000 / 8,000",
                      fmt("%.2f", per_slide[0] * 1000) + " / " + fmt("%.2f", per_slide[1] * 1000) +
                          " / " + fmt("%.2f ms", per_slide[2] * 1000),
                      "-", fmt("%.2f", growth), "linear (8,000 vs 500 within 0.5-2)",
                      growth > 0.5 && growth < 2});
    fs::remove(folder + "/OUT.LVP");
    fs::remove(folder + "/cat.out");
}

// A slide of short vectors (up to 100 units of 4000 across, as CAD drawings are mostly made of),
// or of vectors from anywhere to anywhere on the screen.
void write_vector_slide(const std::string& path, int vectors, bool full_screen = false,
                        unsigned seed = 11) {
    std::mt19937 random(seed);
    tools::SldBytes s;
    s.header(4000, 3000);
    for (int i = 0; i < vectors; ++i) {
        if (i % 5000 == 0) s.colour(static_cast<uint8_t>(i / 5000 % 15 + 1));
        int16_t x = static_cast<int16_t>(random() % 4000),
                y = static_cast<int16_t>(random() % 3000);
        if (full_screen)
            s.vector(x, y, static_cast<int16_t>(random() % 4000),
                     static_cast<int16_t>(random() % 3000));
        else
            s.vector(x, y, static_cast<int16_t>(x + random() % 100),
                     static_cast<int16_t>(y + random() % 100));
    }
    s.end().write(path);
}

void renderer_figures() {
    std::string folder = g_data + "/draw";
    fs::create_directories(folder);
    write_vector_slide(folder + "/big.sld", 1000000);
    write_vector_slide(folder + "/v10k.sld", 10000);
    write_vector_slide(folder + "/full.sld", 1000000, true);
    write_vector_slide(folder + "/small.sld", 1000);
    const std::string reference = "sldtoppm -width 640 -height 480 ";
    struct Figure {
        const char* name;
        std::string ours, theirs, theirs_name;
        double target;
    };
    const Figure figures[] = {
        {"drawing alone, 1,000,000 short vectors", g_bin + "/sldraw big.sld",
         reference + "big.sld > /dev/null 2>&1", "sldtoppm", 3},
        {"drawing alone, 1,000,000 full-screen vectors", g_bin + "/sldraw full.sld",
         reference + "full.sld > /dev/null 2>&1", "sldtoppm", 4},
        {"a PNG written, 1,000,000 short vectors", g_bin + "/sldraw big.sld ours.png",
         reference + "big.sld 2>/dev/null | pnmtopng > theirs.png 2>/dev/null && sync theirs.png .",
         "sldtoppm + pnmtopng", 3},
        {"a PNG written, 10,000 short vectors", g_bin + "/sldraw v10k.sld ours.png",
         reference +
             "v10k.sld 2>/dev/null | pnmtopng > theirs.png 2>/dev/null && sync theirs.png .",
         "sldtoppm + pnmtopng", 2},
    };
    for (const Figure& f : figures) {
        Paired p = paired(f.ours, f.theirs, folder);
        g_rows.push_back({f.name, fmt("%.3f s", p.ours.seconds),
                          f.theirs_name + fmt(" %.3f s", p.reference.seconds),
                          fmt("%.1f x faster", p.ratio), fmt(">= %.0f x faster", f.target),
                          p.ratio >= f.target && p.ours.status == 0});
    }
    Measure big = timed(g_bin + "/sldraw big.sld", folder);
    Measure small = timed(g_bin + "/sldraw small.sld", folder);
    long growth = big.max_rss_kb - small.max_rss_kb;
    g_rows.push_back(
        {"sldraw peak memory, 1,000 / 1,000,000 vectors",
         std::to_string(small.max_rss_kb) + " / " + std::to_string(big.max_rss_kb) + " KB", "-",
         std::to_string(growth) + " KB more", "no growth (< 1 MB)", growth < 1024});
    for (const char* f : {"ours.png", "theirs.png"})
        fs::remove(folder + "/" + f);
}

// Vector output: a show's PDF against its slides drawn to PNG by sldraw one by one (the same
// slides drawn once each, the pictures written), and a slide of a million vectors as SVG.
void vector_figures() {
    const std::string folder = g_data + "/vectors";
    fs::create_directories(folder);
    const int slides = 100;
    std::ofstream text(folder + "/vec.lvptext");
    text << "first 1\n";
    for (int k = 1; k <= slides; ++k) {
        const std::string name = numbered("S", k);
        write_vector_slide(folder + "/" + name + ".SLD", 10000);
        text << "slide " << k << " " << name << "\njump 1 0 0 10000 10000 " << k % slides + 1
             << "\n";
    }
    text.close();
    run_once(g_bin + "/lvptext vec.lvptext VEC", folder);
    Paired pdf =
        paired(g_bin + "/lumipdf VEC 2>/dev/null",
               "for f in S*.SLD; do " + g_bin + "/sldraw $f $f.png || exit 1; done", folder);
    g_rows.push_back({"lumipdf, 100 slides of 10,000 vectors", fmt("%.3f s", pdf.ours.seconds),
                      fmt("sldraw to PNG x 100 %.3f s", pdf.reference.seconds),
                      fmt("%.2f", 1 / pdf.ratio), "<= 5 x sldraw to PNG",
                      1 / pdf.ratio <= 5 && pdf.ours.status == 0});
    // The floor: the same slides' vectors as integer pixels, packed at zlib level 1 for its
    // time and at level 6 for its size.
    Paired floor = paired(g_bin + "/lumipdf VEC 2>/dev/null",
                          g_bin + "/pdf_floor_bench 1 FLOOR1.pdf S*.SLD", folder);
    g_rows.push_back({"lumipdf against the floor (integers, zlib level 1)",
                      fmt("%.3f s", floor.ours.seconds),
                      fmt("floor %.3f s", floor.reference.seconds), fmt("%.2f", 1 / floor.ratio),
                      "<= 2 x the floor", 1 / floor.ratio <= 2 && floor.ours.status == 0});
    run_once(g_bin + "/pdf_floor_bench 6 FLOOR6.pdf S*.SLD", folder);
    const double ours_size = static_cast<double>(fs::file_size(folder + "/VEC.pdf"));
    const double floor_size = static_cast<double>(fs::file_size(folder + "/FLOOR6.pdf"));
    g_rows.push_back({"lumipdf's size against the floor's at zlib level 6",
                      fmt("%.2f MB", ours_size / 1e6), fmt("floor %.2f MB", floor_size / 1e6),
                      fmt("%.2f", ours_size / floor_size), "<= 1.2 x the floor",
                      ours_size <= 1.2 * floor_size});
    write_vector_slide(folder + "/big.sld", 1000000);
    Paired svg =
        paired(g_bin + "/sldraw big.sld big.svg", g_bin + "/sldraw big.sld big.png", folder);
    g_rows.push_back({"sldraw to SVG, 1,000,000 short vectors", fmt("%.3f s", svg.ours.seconds),
                      fmt("to PNG %.3f s", svg.reference.seconds), fmt("%.2f", 1 / svg.ratio),
                      "<= 3 x to PNG", 1 / svg.ratio <= 3 && svg.ours.status == 0});
    fs::remove_all(folder);
}

// A show of one slide whose whole screen is an Exit control.
void write_exit_show(const std::string& path, const std::string& slide) {
    std::string lvp = "Lumivox Presentation File\r\n\x1a\xfe\xc1\xc9";
    put16(lvp, 1);
    lvp += '\xC2';
    put16(lvp, 1);
    lvp += std::string(4, '\xFF');
    lvp += slide;
    lvp += '\0';
    lvp += '\xC7';
    for (int w : {1, 0, 0, 10000, 10000}) // number, then the whole screen
        put16(lvp, w);
    lvp += '\xC0';
    std::ofstream(path, std::ios::binary) << lvp;
}

// The player's start on a show of one slide, played to its end headless, against the dump's
// listing of the same show: the player starts no slower than twice the dump.
void startup_figure() {
    std::string folder = g_data + "/startup";
    fs::create_directories(folder);
    fs::copy_file(g_bin + "/../examples/title.sld", folder + "/title.sld",
                  fs::copy_options::overwrite_existing);
    write_exit_show(folder + "/ONE.LVP", "title");
    // The first event is taken while graphics start; the second is the click.
    std::ofstream(folder + "/click.txt") << "click 1 1\nclick 1 1\n";
    Paired p = paired("LUMIVOX_DISPLAY=headless LUMIVOX_CLOCK=virtual LUMIVOX_INPUT=click.txt " +
                          g_bin + "/lumishow ONE >/dev/null",
                      g_bin + "/lumidump ONE >/dev/null", folder);
    double ratio = 1 / p.ratio;
    g_rows.push_back({"lumishow headless, start to end of a one-slide show",
                      fmt("%.4f s", p.ours.seconds), fmt("lumidump %.4f s", p.reference.seconds),
                      fmt("%.2f", ratio), "<= 2 x lumidump", ratio <= 2 && p.ours.status == 0});
}

// Runs the browser driver on a list of steps; each answering step's value as a number.
std::vector<double> browse(const std::string& folder, const std::string& steps) {
    std::ofstream(folder + "/steps.json") << "[" << steps << "]";
    FILE* p = popen(("node --no-warnings --experimental-websocket " + g_browser_driver +
                     " /usr/bin/chromium " + folder + "/steps.json")
                        .c_str(),
                    "r");
    std::vector<double> values;
    char line[256];
    while (p && std::fgets(line, sizeof line, p))
        values.push_back(std::atof(line));
    if (p) pclose(p);
    return values;
}

bool browser_ready() {
    return !g_browser_driver.empty() && fs::exists("/usr/bin/chromium");
}

std::string page_step(const std::string& page) {
    return "{\"open\": \"file://" + page + "\"}";
}

std::string eval_step(const std::string& expression) {
    return "{\"eval\": \"" + expression + "\"}";
}

// The web page of a slide of a million short vectors, in headless Chromium: the time the page
// takes to draw the slide (decoding its bytes included), the median of five page loads.
void web_figure() {
    if (g_browser_driver.empty() || !fs::exists("/usr/bin/chromium")) return;
    std::string folder = g_data + "/web";
    fs::create_directories(folder);
    write_vector_slide(folder + "/big.sld", 1000000);
    write_exit_show(folder + "/BIG.LVP", "big");
    run_once(g_bin + "/lumiweb BIG >/dev/null", folder);
    std::string steps = "[";
    for (int i = 0; i < 5; ++i)
        steps += std::string(i ? "," : "") + "{\"open\": \"file://" + folder +
                 "/BIG.html\"},{\"eval\": \"lumivox.drawMs\"}";
    std::ofstream(folder + "/steps.json") << steps << "]";
    std::string out;
    FILE* p = popen(("node --no-warnings --experimental-websocket " + g_browser_driver +
                     " /usr/bin/chromium " + folder + "/steps.json")
                        .c_str(),
                    "r");
    char line[256];
    std::vector<double> ms;
    while (p && std::fgets(line, sizeof line, p))
        ms.push_back(std::atof(line));
    if (p) pclose(p);
    if (ms.size() != 5) return;
    const double drawn = median(ms) / 1000;
    // The player's drawing of the same slide, in the same run.
    Measure player = timed(g_bin + "/sldraw big.sld", folder);
    const double ratio = drawn / player.seconds;
    g_rows.push_back({"web page: a slide of 1,000,000 vectors drawn in Chromium",
                      fmt("%.3f s", drawn), fmt("sldraw %.3f s", player.seconds),
                      fmt("%.2f", ratio), "< 1 s, <= 2 x sldraw", drawn < 1 && ratio <= 2});
}

void maker_figure() {
    std::string folder = g_data + "/compile";
    std::vector<std::string> names = make_slide_files(folder, 2000, 100 * 1024);
    write_presentation(folder + "/MAKE.LVP", 500, names);
    timed("rm -f PACKED.LVP && " + g_bin + "/lumicomp MAKE PACKED >/dev/null", folder, 1);
    Paired p =
        paired("rm -f SELF && " + g_bin + "/lumimake PACKED SELF >/dev/null",
               "rm -f ref && cp " + g_bin + "/lumishow ref && cat PACKED.LVP >> ref && sync ref .",
               folder);
    double ratio = 1 / p.ratio;
    g_rows.push_back({"lumimake, compiled show of 50 MB", fmt("%.3f s", p.ours.seconds),
                      fmt("cp+cat %.3f s", p.reference.seconds), fmt("%.2f", ratio),
                      "<= 1.5 x cp+cat", ratio <= 1.5 && p.ours.status == 0});
    for (const char* f : {"SELF", "ref", "PACKED.LVP"})
        fs::remove(folder + "/" + f);
}

// Clicks that jump between two slides; the cost of one is the difference to a run without clicks.
double click_seconds(const std::string& folder, const std::string& a, const std::string& b) {
    std::string lvp = "Lumivox Presentation File\r\n\x1a\xfe\xc1\xc9";
    put16(lvp, 1);
    for (int k = 1; k <= 2; ++k) {
        lvp += '\xC2';
        put16(lvp, k);
        lvp += std::string(4, '\xFF');
        lvp += k == 1 ? a : b;
        lvp += '\0';
        lvp += '\xC7';
        for (int w : {0, 0, 0, 0, 0})
            put16(lvp, w);
        lvp += '\xC3';
        for (int w : {0, 0, 0, 10000, 10000})
            put16(lvp, w);
        put16(lvp, 3 - k);
    }
    lvp += '\xC0';
    std::ofstream(folder + "/CLICKS.LVP", std::ios::binary) << lvp;
    const int clicks = 200;
    std::ofstream many(folder + "/many.txt");
    for (int i = 0; i < clicks; ++i)
        many << "click 320 240\n";
    many << "click 0 0\n";
    many.close();
    std::ofstream(folder + "/none.txt") << "click 0 0\n";
    std::string env = "LUMIVOX_DISPLAY=headless LUMIVOX_CLOCK=virtual LUMIVOX_INPUT=";
    Measure with = timed(env + "many.txt " + g_bin + "/lumishow CLICKS >/dev/null", folder);
    Measure without = timed(env + "none.txt " + g_bin + "/lumishow CLICKS >/dev/null", folder);
    return (with.seconds - without.seconds) / clicks;
}

void click_figures() {
    std::string folder = g_data + "/clicks";
    fs::create_directories(folder);
    for (const char* s : {"title", "menu"})
        fs::copy_file(g_bin + "/../examples/" + s + ".sld", folder + "/" + s + ".sld",
                      fs::copy_options::overwrite_existing);
    write_vector_slide(folder + "/v100k.sld", 100000);
    write_vector_slide(folder + "/f100k.sld", 100000, true);
    double demo = click_seconds(folder, "title", "menu");
    g_rows.push_back({"click to next slide drawn, demo slides", fmt("%.3f ms", demo * 1000), "-",
                      "-", "< 16 ms", demo < 0.016});
    double big = click_seconds(folder, "v100k", "v100k");
    g_rows.push_back({"click to next slide drawn, 100,000 short vectors",
                      fmt("%.2f ms", big * 1000), "-", "-", "-", true});
    double full = click_seconds(folder, "f100k", "f100k");
    g_rows.push_back({"click to next slide drawn, 100,000 full-screen vectors",
                      fmt("%.2f ms", full * 1000), "-", "-", "-", true});
}

// A drawing of about 1 MB: filled polygons and circles with outlines, in many colours.
void write_big_svg(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4000 3000\">\n");
    unsigned seed = 1;
    auto next = [&](int n) {
        seed = seed * 1103515245 + 12345;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    long written = 0;
    for (int i = 0; written < 1000000; ++i) {
        int x = next(4000), y = next(3000);
        written +=
            i % 3 ? std::fprintf(f, "<path fill=\"#%06x\" d=\"M%d %d l%d %d l%d %d l%d %d z\"/>\n",
                                 next(0xFFFFFF), x, y, next(200) - 100, next(200) - 100,
                                 next(200) - 100, next(200) - 100, next(200) - 100, next(200) - 100)
                  : std::fprintf(f,
                                 "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" fill=\"#%06x\" "
                                 "stroke=\"#000000\" stroke-width=\"12\"/>\n",
                                 x, y, 10 + next(60), next(0xFFFFFF));
    }
    std::fprintf(f, "</svg>\n");
    std::fclose(f);
}

// A DXF drawing of about 1 MB: lines, circles and closed polylines with bulges.
void write_big_dxf(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fprintf(f, "0\nSECTION\n2\nENTITIES\n");
    unsigned seed = 7;
    auto next = [&](int n) {
        seed = seed * 1103515245 + 12345;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    long written = 0;
    for (int i = 0; written < 1000000; ++i) {
        int x = next(4000), y = next(3000), c = 1 + next(255);
        if (i % 3 == 0)
            written += std::fprintf(f, "0\nLINE\n8\n0\n62\n%d\n10\n%d\n20\n%d\n11\n%d\n21\n%d\n", c,
                                    x, y, x + next(300), y + next(300));
        else if (i % 3 == 1)
            written += std::fprintf(f, "0\nCIRCLE\n8\n0\n62\n%d\n10\n%d\n20\n%d\n40\n%d\n", c, x, y,
                                    5 + next(100));
        else
            written += std::fprintf(f,
                                    "0\nLWPOLYLINE\n8\n0\n62\n%d\n90\n3\n70\n1\n10\n%d\n20\n%d\n"
                                    "42\n0.5\n10\n%d\n20\n%d\n10\n%d\n20\n%d\n",
                                    c, x, y, x + 80, y, x + 40, y + 60);
    }
    std::fprintf(f, "0\nENDSEC\n0\nEOF\n");
    std::fclose(f);
}

void import_figures() {
    std::string folder = g_data + "/import";
    fs::create_directories(folder);
    write_big_svg(folder + "/big.svg");
    write_big_dxf(folder + "/big.dxf");
    Paired svg = paired(g_bin + "/sldimport big.svg BIGSVG 2>/dev/null",
                        "rsvg-convert -a -w 640 -h 480 big.svg -o big.png", folder);
    g_rows.push_back({"sldimport, an SVG of 1 MB (" +
                          std::to_string(fs::file_size(folder + "/big.svg") / 1024) + " KB)",
                      fmt("%.3f s", svg.ours.seconds),
                      fmt("rsvg-convert to PNG %.3f s", svg.reference.seconds),
                      fmt("%.1f x faster", svg.ratio), "not slower than rsvg-convert",
                      svg.ratio >= 1 && svg.ours.status == 0});
    // Real drawings, each run as a user runs it: one process a file, the reference likewise.
    const std::string real = LUMIVOX_SOURCE_DIR "/tests/importer/real";
    Paired icons = paired("for f in " + real + "/*/*.svg; do " + g_bin +
                              "/sldimport --background white $f ICON 2>/dev/null || exit 1; done",
                          "for f in " + real +
                              "/*/*.svg; do rsvg-convert -a -w 640 -h 480 $f -o icon.png; done",
                          folder);
    g_rows.push_back({"sldimport, 8 real icons (Bootstrap, Feather), one run each",
                      fmt("%.3f s", icons.ours.seconds),
                      fmt("rsvg-convert to PNG %.3f s", icons.reference.seconds),
                      fmt("%.1f x faster", icons.ratio), "not slower than rsvg-convert",
                      icons.ratio >= 1 && icons.ours.status == 0});
    Measure dxf = timed(g_bin + "/sldimport big.dxf BIGDXF 2>/dev/null", folder);
    g_rows.push_back({"sldimport, a DXF of 1 MB (" +
                          std::to_string(fs::file_size(folder + "/big.dxf") / 1024) + " KB)",
                      fmt("%.3f s", dxf.seconds), "-", "-", "< 1 s",
                      dxf.seconds < 1 && dxf.status == 0});
    timed("convert -size 640x480 plasma:fractal -seed 3 photo.jpg", folder, 1);
    Measure photo = timed(g_bin + "/sldimport photo.jpg PHOTO 2>/dev/null", folder);
    g_rows.push_back({"sldimport, a photograph of 640 x 480 (JPEG)", fmt("%.3f s", photo.seconds),
                      "-", "-", "< 2 s", photo.seconds < 2 && photo.status == 0});
}

void dump_figures() {
    std::string folder = g_data + "/dump";
    fs::create_directories(folder);
    double seconds[3] = {};
    long rss[3] = {};
    int sizes[3] = {25000, 100000, 1000000};
    for (int k = 0; k < 3; ++k) {
        std::string b = "Lumivox Presentation File\r\n\x1a\xfe\xc1\xc9";
        put16(b, 1);
        for (int i = 0; i < sizes[k]; ++i) {
            b += '\xC2';
            put16(b, i % 30000 + 1);
            b += std::string(4, '\xFF');
            b += "SLIDES\\SLIDE" + std::to_string(i) + '\0';
            for (int kind : {0xC3, 0xCB, 0xC7, 0xCE, 0xC6}) {
                b += static_cast<char>(kind);
                for (int w = 0; w < 5; ++w)
                    put16(b, w * 2000);
                if (kind == 0xC3 || kind == 0xCB) put16(b, 2);
                if (kind == 0xC6) b += std::string("echo hello") + '\0';
            }
        }
        b += '\xC0';
        std::ofstream(folder + "/BIG" + std::to_string(k) + ".LVP", std::ios::binary) << b;
        Measure m = timed(g_bin + "/lumidump BIG" + std::to_string(k) + " >/dev/null", folder);
        seconds[k] = m.seconds;
        rss[k] = m.max_rss_kb;
    }
    g_rows.push_back({"lumidump, 100,000 slides x 5 controls",
                      fmt("%.3f s", seconds[1]) + ", " + std::to_string(rss[1]) + " KB", "-", "-",
                      "-", true});
    double growth = seconds[1] / seconds[0];
    g_rows.push_back({"lumidump time, 25,000 -> 100,000 slides",
                      fmt("%.3f", seconds[0]) + " -> " + fmt("%.3f s", seconds[1]), "-",
                      fmt("%.2f", growth), "linear (about 4: 2 to 6)", growth > 2 && growth < 6});
    // The peak as /usr/bin/time -v reports it: the listing streams, whatever the file holds.
    const std::string peak_file = folder + "/peak.txt";
    run_once("/usr/bin/time -v -o " + peak_file + " " + g_bin + "/lumidump BIG2 >/dev/null",
             folder);
    long peak_kb = 0;
    std::ifstream peak(peak_file);
    for (std::string line; std::getline(peak, line);)
        if (line.find("Maximum resident set size (kbytes):") != std::string::npos)
            peak_kb = std::atol(line.substr(line.rfind(':') + 1).c_str());
    const double big_growth = seconds[2] / seconds[1];
    g_rows.push_back({"lumidump, 1,000,000 slides: time, peak (/usr/bin/time -v)",
                      fmt("%.3f s", seconds[2]) + ", " + fmt("%.1f MB", peak_kb / 1024.0), "-",
                      fmt("time x %.2f of 100,000", big_growth), "< 50 MB, linear (6 to 14)",
                      peak_kb > 0 && peak_kb < 50 * 1024 && big_growth > 6 && big_growth < 14});
    fs::remove(folder + "/BIG2.LVP");
}

// The designer's lists: Slide Select and Control Select opened and cancelled 2,000 times, less
// opening and quitting alone, on shows of 1,000 and 32,000 slides. An opening costs the same at
// both sizes: the list makes only the lines it shows.
void list_figures(const std::string& folder, const std::string& env) {
    const int openings = 2000;
    std::string slides = "key Enter\n", controls = "key Enter\nkey S\nkey S\nkey Enter\nkey C\n";
    for (int i = 0; i < openings; ++i) {
        slides += "key S\nkey S\nkey Esc\n";
        controls += "key S\nkey Esc\n";
    }
    slides += "key Q\nkey Enter\n";
    controls += "key Esc\nkey Q\nkey Enter\n";
    std::ofstream(folder + "/slide_select.txt") << slides;
    std::ofstream(folder + "/control_select.txt") << controls;
    const int sizes[2] = {1000, 32000};
    for (const char* list : {"slide_select", "control_select"}) {
        double per_opening[2] = {};
        bool ran = true;
        for (int k = 0; k < 2; ++k) {
            const std::string show = "ORIG" + std::to_string(sizes[k]);
            Paired p =
                paired(env + list + ".txt " + g_bin + "/lumiedit " + show + " >/dev/null",
                       env + "open.txt " + g_bin + "/lumiedit " + show + " >/dev/null", folder);
            per_opening[k] = (p.ours.seconds - p.reference.seconds) / openings;
            ran &= p.ours.status == 0;
        }
        const double growth = per_opening[1] / per_opening[0];
        g_rows.push_back(
            {std::string("lumiedit, ") + (list[0] == 's' ? "Slide Select" : "Control Select") +
                 " opened, 1,000 / 32,000 slides",
             fmt("%.1f", per_opening[0] * 1e6) + " / " + fmt("%.1f us", per_opening[1] * 1e6), "-",
             fmt("%.2f", growth), "the same (32,000 vs 1,000 within 1.5 x)", ran && growth < 1.5});
    }
}

// The designer adding slides: 200 slides added through the Slide menu and the file chooser, then
// Save, against opening and saving alone, on shows of 1,000, 10,000 and 32,000 slides. A slide
// costs the same at every size: its number is found in one pass, not by starting the list
// again for every number taken.
void designer_figures() {
    std::string folder = g_data + "/designer";
    fs::create_directories(folder);
    tools::SldBytes slide;
    slide.header(639, 479).vector(0, 0, 639, 479).end().write(folder + "/A.SLD");
    const int added = 200;
    std::string add = "key Enter\n", save = "key Enter\n", one = "key Enter\n";
    for (int i = 0; i < added; ++i)
        add += "key S\nkey N\nkey End\nkey Enter\n";
    one += "key S\nkey N\nkey End\nkey Enter\n";
    for (std::string* script : {&add, &save, &one})
        *script += "key F\nkey S\nkey Q\nkey Enter\n";
    std::ofstream(folder + "/add.txt") << add;
    std::ofstream(folder + "/save.txt") << save;
    std::ofstream(folder + "/one.txt") << one;
    std::ofstream(folder + "/open.txt") << "key Enter\nkey Q\nkey Enter\n";
    const std::string env = "LUMIVOX_DISPLAY=headless LUMIVOX_CLOCK=virtual LUMIVOX_INPUT=";
    const int sizes[3] = {1000, 10000, 32000};
    double per_slide[3] = {};
    bool all_ran = true;
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(sizes[k]);
        write_presentation(folder + "/ORIG" + n + ".LVP", sizes[k], {"A"});
        // Each run starts from the same file: the saved one has the added slides.
        const std::string fresh = "cp ORIG" + n + ".LVP SHOW.LVP && ";
        Paired p = paired(fresh + env + "add.txt " + g_bin + "/lumiedit SHOW >/dev/null",
                          fresh + env + "save.txt " + g_bin + "/lumiedit SHOW >/dev/null", folder);
        per_slide[k] = (p.ours.seconds - p.reference.seconds) / added;
        all_ran &= p.ours.status == 0;
        if (sizes[k] == 32000) {
            Paired q =
                paired(fresh + env + "one.txt " + g_bin + "/lumiedit SHOW >/dev/null",
                       fresh + env + "open.txt " + g_bin + "/lumiedit SHOW >/dev/null", folder);
            double ratio = 1 / q.ratio;
            g_rows.push_back({"lumiedit, a slide added and saved, 32,000 slides",
                              fmt("%.3f s", q.ours.seconds),
                              fmt("open and quit %.3f s", q.reference.seconds), fmt("%.2f", ratio),
                              "<= 3 x open and quit", ratio <= 3 && q.ours.status == 0});
        }
    }
    double growth = per_slide[2] / per_slide[0];
    g_rows.push_back({"lumiedit, time a slide added, 1,000 / 10,000 / 32,000 slides",
                      fmt("%.2f", per_slide[0] * 1000) + " / " + fmt("%.2f", per_slide[1] * 1000) +
                          " / " + fmt("%.2f ms", per_slide[2] * 1000),
                      "-", fmt("%.2f", growth), "the same (32,000 vs 1,000 within 1/3-3)",
                      all_ran && growth > 1.0 / 3 && growth < 3});
    list_figures(folder, env);
    fs::remove(folder + "/SHOW.LVP");
}

// Names in capitals, as the designer stores them, for files in lower case, as Linux users name
// them, against names in the files' own case: each program within 1.2 times, at 500 and 2,000
// slides. Both folders hold links to the same 100 KB files.
void case_figures() {
    std::vector<std::string> names = make_slide_files(g_data + "/compile", 2000, 100 * 1024);
    const std::string exact = g_data + "/case/exact", mixed = g_data + "/case/mixed";
    fs::create_directories(exact);
    fs::create_directories(mixed);
    for (const std::string& name : names) {
        const std::string source = g_data + "/compile/" + name + ".SLD";
        std::string lower = name + ".sld";
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& link : {exact + "/" + name + ".SLD", mixed + "/" + lower})
            if (!fs::exists(link)) fs::create_hard_link(source, link);
    }
    std::ofstream(mixed + "/click.txt") << "click 1 1\n";
    std::ofstream(exact + "/click.txt") << "click 1 1\n";
    const std::string show_env = "LUMIVOX_DISPLAY=headless LUMIVOX_CLOCK=virtual "
                                 "LUMIVOX_INPUT=click.txt ";
    struct Program {
        const char* name;
        std::string command; // SHOW stands for the presentation
    };
    const Program programs[] = {
        {"lumicomp", "rm -f OUT.LVP && " + g_bin + "/lumicomp SHOW OUT >/dev/null"},
        {"lumimake", "rm -f SELF && " + g_bin + "/lumimake SHOW SELF >/dev/null"},
        // The click jumps to the second slide; the show ends when its script does.
        {"lumishow start-up", show_env + g_bin + "/lumishow SHOW >/dev/null 2>&1"},
        {"lumicheck", g_bin + "/lumicheck SHOW >/dev/null"},
        {"lumiweb", "rm -f SHOW.html && " + g_bin + "/lumiweb SHOW >/dev/null"},
    };
    const int sizes[2] = {500, 2000};
    for (const Program& program : programs) {
        double ratios[2] = {}, times[2][2] = {};
        for (int k = 0; k < 2; ++k) {
            for (const std::string& folder : {exact, mixed})
                write_presentation(folder + "/SHOW.LVP", sizes[k], names);
            // Ours is the folder of other case, the reference the same program on exact names.
            std::string in_mixed = "cd " + mixed + " && " + program.command,
                        in_exact = "cd " + exact + " && " + program.command;
            Paired p = paired(in_mixed, in_exact, mixed);
            ratios[k] = 1 / p.ratio;
            times[k][0] = p.ours.seconds;
            times[k][1] = p.reference.seconds;
        }
        g_rows.push_back(
            {std::string(program.name) +
                 ", names in capitals for files in lower case, 500 / 2,000 slides",
             fmt("%.3f", times[0][0]) + " / " + fmt("%.3f s", times[1][0]),
             "exact case " + fmt("%.3f", times[0][1]) + " / " + fmt("%.3f s", times[1][1]),
             fmt("%.2f", ratios[0]) + " / " + fmt("%.2f", ratios[1]), "<= 1.2 x exact case",
             ratios[0] <= 1.2 && ratios[1] <= 1.2});
    }
    for (const std::string& folder : {exact, mixed})
        for (const char* f : {"OUT.LVP", "SELF", "SHOW.html"})
            fs::remove(folder + "/" + f);
}

// lumicheck and lumiweb on shows of the most slides a file holds, against the dump of the same
// show: lumicheck's names (in capitals, for files in lower case) come from one reading of the
// folder; lumiweb labels each area by looking its target up by number.
void limit_figures() {
    std::vector<std::string> names = make_slide_files(g_data + "/compile", 2000, 100 * 1024);
    const std::string mixed = g_data + "/case/mixed";
    if (!fs::exists(mixed + "/s0.sld")) return;
    write_presentation(mixed + "/ALL.LVP", 32767, names);
    Paired check =
        paired(g_bin + "/lumicheck ALL >/dev/null", g_bin + "/lumidump ALL >/dev/null", mixed);
    g_rows.push_back({"lumicheck, 32,767 slides named in capitals for files in lower case",
                      fmt("%.3f s", check.ours.seconds),
                      fmt("lumidump %.3f s", check.reference.seconds), fmt("%.2f", 1 / check.ratio),
                      "< 0.3 s", check.ours.seconds < 0.3});
    fs::remove(mixed + "/ALL.LVP");

    // lumiweb on small slides (a hundred files of a few vectors each), so the page is the work.
    const std::string folder = g_data + "/webscale";
    fs::create_directories(folder);
    std::vector<std::string> small;
    for (int i = 0; i < 100; ++i) {
        tools::SldBytes s;
        s.header(639, 479).colour(static_cast<uint8_t>(i % 15 + 1));
        s.vector(static_cast<int16_t>(i), 0, 639, static_cast<int16_t>(i * 4)).end();
        s.write(folder + "/W" + std::to_string(i) + ".SLD");
        small.push_back(numbered("W", i));
    }
    const int sizes[2] = {8192, 32767};
    double seconds[2] = {};
    for (int k = 0; k < 2; ++k) {
        const std::string n = std::to_string(sizes[k]);
        write_presentation(folder + "/WEB" + n + ".LVP", sizes[k], small);
        Paired p = paired(g_bin + "/lumiweb WEB" + n + " >/dev/null",
                          g_bin + "/lumidump WEB" + n + " >/dev/null", folder);
        seconds[k] = p.ours.seconds;
        if (sizes[k] == 32767)
            g_rows.push_back({"lumiweb, 32,767 slides", fmt("%.3f s", p.ours.seconds),
                              fmt("lumidump %.3f s", p.reference.seconds), fmt("%.2f", 1 / p.ratio),
                              "<= 3 x lumidump", 1 / p.ratio <= 3 && p.ours.status == 0});
    }
    double growth = seconds[1] / seconds[0];
    g_rows.push_back({"lumiweb time, 8,192 -> 32,767 slides",
                      fmt("%.3f", seconds[0]) + " -> " + fmt("%.3f s", seconds[1]), "-",
                      fmt("%.2f", growth), "linear (about 4: 2 to 6)", growth > 2 && growth < 6});

    // What drawing slides ahead costs: 200 distinct slides of 100 KB (12,800 short vectors
    // each), their frames drawn and packed, against the sharp page of the same show, which
    // reads each slide's shapes and packs them.
    const std::string distinct = g_data + "/webahead";
    fs::create_directories(distinct);
    std::vector<std::string> drawn;
    for (int i = 0; i < 200; ++i) {
        write_vector_slide(distinct + "/D" + std::to_string(i) + ".SLD", 12800, false,
                           static_cast<unsigned>(100 + i));
        drawn.push_back(numbered("D", i));
    }
    write_presentation(distinct + "/AHEAD.LVP", 200, drawn);
    Paired ahead = paired(g_bin + "/lumiweb AHEAD 2>/dev/null",
                          g_bin + "/lumiweb --sharp AHEAD LINES 2>/dev/null", distinct);
    const double per_slide = ahead.ours.seconds / 200;
    g_rows.push_back(
        {"lumiweb, 200 distinct slides of 100 KB drawn ahead",
         fmt("%.3f s", ahead.ours.seconds) + " (" +
             fmt("%.1f", static_cast<double>(fs::file_size(distinct + "/AHEAD.html")) / (1 << 20)) +
             " MB)",
         fmt("--sharp, shapes %.3f s", ahead.reference.seconds) + " (" +
             fmt("%.1f", static_cast<double>(fs::file_size(distinct + "/LINES.html")) / (1 << 20)) +
             " MB)",
         fmt("%.2f", 1 / ahead.ratio), "< 10 ms a slide",
         per_slide < 0.010 && ahead.ours.status == 0});
}

// Drawing ahead on every core: lumiweb of 2,000 distinct slides of 100 KB (12,800 short vectors
// each), every one drawn and packed, against sldraw drawing each to a PNG, one after another,
// divided by the cores lumiweb draws on.
void ahead_figure() {
    const std::string folder = g_data + "/webahead2000";
    fs::create_directories(folder);
    std::vector<std::string> drawn;
    for (int i = 0; i < 2000; ++i) {
        const std::string path = folder + "/D" + std::to_string(i) + ".SLD";
        if (!fs::exists(path))
            write_vector_slide(path, 12800, false, static_cast<unsigned>(1000 + i));
        drawn.push_back(numbered("D", i));
    }
    write_presentation(folder + "/AHEAD.LVP", 2000, drawn);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const Measure ours = timed(g_bin + "/lumiweb AHEAD 2>/dev/null", folder);
    const Measure png =
        timed("for f in D*.SLD; do " + g_bin + "/sldraw $f $f.png || exit 1; done", folder, 1);
    const double floor = png.seconds / cores;
    const double ratio = ours.seconds / floor;
    g_rows.push_back({"lumiweb, 2,000 distinct slides of 100 KB drawn ahead",
                      fmt("%.3f s", ours.seconds) +
                          fmt(" (%.0f MB peak)", static_cast<double>(ours.max_rss_kb) / 1024),
                      fmt("sldraw to PNG x 2,000 %.3f s", png.seconds) + " / " +
                          std::to_string(cores) + " cores",
                      fmt("%.2f", ratio), "<= 1.5 x", ratio <= 1.5 && ours.status == 0});
    for (const std::string& name : drawn)
        fs::remove(folder + "/" + name + ".SLD.png");
}

// A slide of 1,000 lines through the screen whose ends lie up to 30,000 units off a slide of
// 1000 x 750 units.
void write_far_off_slide(const std::string& path) {
    std::mt19937 random(7);
    auto far = [&] { return static_cast<int16_t>(static_cast<int>(random() % 60001) - 30000); };
    tools::SldBytes s;
    s.header(1000, 750);
    for (int v = 0; v < 1000; ++v) {
        if (v % 50 == 0) s.colour(static_cast<uint8_t>(v / 50 % 15 + 1));
        const int16_t fx = far(), fy = far();
        const int on_x = static_cast<int>(random() % 1001), on_y = static_cast<int>(random() % 751);
        s.vector(fx, fy, static_cast<int16_t>(std::clamp(2 * on_x - fx, -32768, 32767)),
                 static_cast<int16_t>(std::clamp(2 * on_y - fy, -32768, 32767)));
    }
    s.end().write(path);
}

// What the player's sharp window adds to a slide's drawing at width x height: the median time of
// the window's own sharp drawing of the slide's shapes, drawn once in this process.
double sharp_seconds(const std::string& slide, int width, int height) {
    namespace gfx = platform::graphics;
    if (!gfx::init_graph_in_memory(gfx::kVgaDriver, gfx::kVgaHighMode)) return 0;
    gfx::keep_drawn_vectors(true);
    FILE* f = std::fopen(slide.c_str(), "rb");
    if (!f) return 0;
    show::draw_slide(f, -1);
    std::fclose(f);
    std::array<uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[static_cast<size_t>(i)] =
            0xFF000000u | gfx::palette_rgb(gfx::framebuffer(), static_cast<uint8_t>(i));
    std::vector<double> times;
    for (int i = 0; i < g_repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<uint32_t> picture = platform::backends::sharp_picture(
            gfx::drawn_vectors(), colours, 640, 480, width, height);
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (picture.empty()) return 0;
    }
    gfx::keep_drawn_vectors(false);
    return median(times);
}

// The web page against the player on the same slides in the same run: the page's load and
// first draw (from the start of navigation) against lumishow's whole headless run of a
// one-slide show, and a click to the next slide drawn against the player's. Each side is the
// median of five (the page's loads in one browser, the clicks ten).
void web_player_figures() {
    if (!browser_ready()) return;
    std::string folder = g_data + "/webplayer";
    fs::create_directories(folder);
    write_vector_slide(folder + "/big.sld", 1000000);
    write_vector_slide(folder + "/v100k.sld", 100000);
    write_vector_slide(folder + "/f100k.sld", 100000, true);
    write_far_off_slide(folder + "/far.sld");
    std::ofstream(folder + "/click.txt") << "click 1 1\nclick 1 1\n";
    struct Load {
        const char* figure;
        const char* slide;
        bool against_player; // else against sldraw, with an absolute bound of 1 s
    };
    const Load loads[] = {
        {"web page load and first draw, 1,000,000 short vectors", "big", true},
        {"web page load and first draw, 1,000 far-off vectors", "far", false},
    };
    for (const Load& l : loads) {
        const std::string show = std::string(l.slide) + "show";
        write_exit_show(folder + "/" + show + ".LVP", l.slide);
        run_once(g_bin + "/lumiweb " + show + " >/dev/null", folder);
        std::string steps;
        for (int i = 0; i < 5; ++i)
            steps += std::string(i ? "," : "") + page_step(folder + "/" + show + ".html") + "," +
                     eval_step("lumivox.firstDrawnMs");
        std::vector<double> ms = browse(folder, steps);
        if (ms.size() != 5) continue;
        const double page = median(ms) / 1000;
        if (l.against_player) {
            Measure player = timed("LUMIVOX_DISPLAY=headless LUMIVOX_CLOCK=virtual "
                                   "LUMIVOX_INPUT=click.txt " +
                                       g_bin + "/lumishow " + show + " >/dev/null",
                                   folder);
            const double ratio = page / player.seconds;
            g_rows.push_back({l.figure, fmt("%.3f s", page),
                              fmt("lumishow headless %.3f s", player.seconds), fmt("%.2f", ratio),
                              "<= 2 x lumishow", ratio <= 2});
        } else {
            Measure drawn = timed(g_bin + "/sldraw " + std::string(l.slide) + ".sld", folder);
            g_rows.push_back({l.figure, fmt("%.3f s", page), fmt("sldraw %.3f s", drawn.seconds),
                              fmt("%.2f", page / drawn.seconds), "< 1 s", page < 1});
        }
    }
    struct Click {
        const char* figure;
        const char* slide;
    };
    const Click clicks[] = {
        {"web page click to next slide drawn, 100,000 short vectors", "v100k"},
        {"web page click to next slide drawn, 100,000 full-screen vectors", "f100k"},
    };
    double player_click[2] = {};
    for (const Click& c : clicks) {
        const double player = click_seconds(folder, c.slide, c.slide);
        player_click[&c - clicks] = player;
        run_once(g_bin + "/lumiweb CLICKS " + std::string(c.slide) + "page >/dev/null", folder);
        run_once(g_bin + "/lumiweb --sharp CLICKS " + std::string(c.slide) + "sharp >/dev/null",
                 folder);
        std::string steps = page_step(folder + "/" + c.slide + "page.html");
        for (int i = 0; i < 10; ++i)
            steps += ",{\"click\": [320, 240]}," + eval_step("lumivox.clickMs");
        std::vector<double> ms = browse(folder, steps);
        if (ms.size() != 10) continue;
        const double page = median(ms) / 1000;
        const double ratio = page / player;
        g_rows.push_back({c.figure, fmt("%.2f ms", page * 1000),
                          fmt("lumishow %.2f ms", player * 1000), fmt("%.2f", ratio),
                          "<= 2 x lumishow", ratio <= 2});
    }

    // The sharp page, which draws each slide once for the display it is shown on. At 640 x 480
    // against the player; at 1920 x 1440 against the player and its window's sharp drawing at
    // that size (LUMIVOX_SHARP), which the player does on top of its own.
    run_once(g_bin + "/lumiweb --sharp bigshow bigsharp >/dev/null", folder);
    const struct { int width, height; } displays[] = {{640, 480}, {1920, 1440}};
    const Measure player_load =
        timed("LUMIVOX_DISPLAY=headless LUMIVOX_CLOCK=virtual LUMIVOX_INPUT=click.txt " + g_bin +
                  "/lumishow bigshow >/dev/null",
              folder);
    for (const auto& d : displays) {
        const std::string size = std::to_string(d.width) + " x " + std::to_string(d.height);
        const std::string viewport =
            "{\"viewport\": [" + std::to_string(d.width) + ", " + std::to_string(d.height) + "]}";
        const bool large = d.width > 640;
        std::string steps = viewport;
        for (int i = 0; i < 5; ++i)
            steps.append(",")
                .append(page_step(folder + "/bigsharp.html"))
                .append(",")
                .append(eval_step("lumivox.firstDrawnMs"));
        std::vector<double> ms = browse(folder, steps);
        if (ms.size() == 5) {
            const double page = median(ms) / 1000;
            const double window = large ? sharp_seconds(folder + "/big.sld", d.width, d.height) : 0;
            const double player = player_load.seconds + window;
            const double ratio = page / player;
            g_rows.push_back(
                {"sharp web page load and first draw, 1,000,000 short vectors, " + size,
                 fmt("%.3f s", page),
                 large ? fmt("lumishow headless %.3f s", player_load.seconds) +
                             fmt(" + sharp window %.3f s", window)
                       : fmt("lumishow headless %.3f s", player),
                 fmt("%.2f", ratio), "<= 2 x lumishow", ratio <= 2});
        }
        for (const Click& c : clicks) {
            steps = viewport + "," + page_step(folder + "/" + c.slide + "sharp.html");
            for (int i = 0; i < 10; ++i)
                steps += ",{\"click\": [" + std::to_string(d.width / 2) + ", " +
                         std::to_string(d.height / 2) + "]}," + eval_step("lumivox.clickMs");
            ms = browse(folder, steps);
            if (ms.size() != 10) continue;
            const double page = median(ms) / 1000;
            const double player_alone = player_click[&c - clicks];
            const double window =
                large ? sharp_seconds(folder + "/" + c.slide + ".sld", d.width, d.height) : 0;
            const double ratio = page / (player_alone + window);
            g_rows.push_back({std::string("sharp web page click to next slide drawn, ") +
                                  (c.figure + 36) + ", " + size,
                              fmt("%.2f ms", page * 1000),
                              large ? fmt("lumishow %.2f ms", player_alone * 1000) +
                                          fmt(" + sharp window %.2f ms", window * 1000)
                                    : fmt("lumishow %.2f ms", player_alone * 1000),
                              fmt("%.2f", ratio), "<= 2 x lumishow", ratio <= 2});
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: program_bench BIN_DIR DATA_DIR [REPEATS [BROWSER_DRIVER]]\n");
        return 2;
    }
    g_bin = fs::absolute(argv[1]).string();
    g_data = fs::absolute(argv[2]).string();
    if (argc > 3) g_repeats = std::max(1, std::atoi(argv[3]));
    if (argc > 4) g_browser_driver = fs::absolute(argv[4]).string();
    fs::create_directories(g_data);
    // LUMIVOX_BENCH_ONLY=vectors,web runs those groups alone, for a figure being worked on.
    const char* only = std::getenv("LUMIVOX_BENCH_ONLY");
    const struct {
        const char* name;
        void (*run)();
    } groups[] = {{"compile", compile_figures},   {"maker", maker_figure},
                  {"renderer", renderer_figures}, {"vectors", vector_figures},
                  {"startup", startup_figure},    {"web", web_figure},
                  {"click", click_figures},       {"dump", dump_figures},
                  {"designer", designer_figures}, {"case", case_figures},
                  {"limit", limit_figures},       {"webplayer", web_player_figures},
                  {"ahead", ahead_figure},        {"import", import_figures}};
    for (const auto& g : groups)
        if (!only || std::string(",").append(only).append(",").find(
                         std::string(",").append(g.name).append(",")) != std::string::npos)
            g.run();
    std::printf(
        "| figure | ours | reference | ratio | target | met |\n|---|---|---|---|---|---|\n");
    bool all = true;
    for (const Row& r : g_rows) {
        std::printf("| %s | %s | %s | %s | %s | %s |\n", r.figure.c_str(), r.ours.c_str(),
                    r.reference.c_str(), r.ratio.c_str(), r.target.c_str(),
                    r.met ? "met" : "NOT met");
        all &= r.met;
    }
    return all ? 0 : 1;
}
