// sldlib: lists, makes and takes apart slide libraries (.SLB), the form CAD programs keep many
// slides in one file.
//
//   sldlib LIB                     lists the slides of LIB (LIB.SLB when LIB has no extension)
//   sldlib -c LIB A.SLD B.SLD ...  makes LIB from the slide files, each under its name in upper
//                                  case, replacing LIB only once it is whole
//   sldlib -x LIB NAME [OUT.SLD]   writes slide NAME (any case) of LIB, byte for byte, to OUT
//                                  (NAME.SLD, NAME as typed, when not given)
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/loaded_show.h"
#include "core/path_utils.h"
#include "core/program_options.h"
#include "core/replacing_file.h"
#include "core/shown_text.h"
#include "core/slide_header.h"
#include "core/slide_library.h"
#include "platform/backends/ending_signals.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"

namespace {

// Names come from the command line and the library's directory: their control characters are
// escaped, so that none can command the terminal.
int fail(const std::string& what) {
    std::fprintf(stderr, "sldlib: %s\n", core::printable(what).c_str());
    return 1;
}

// LIB names LIB.SLB unless it has an extension of its own.
std::string library_path(const std::string& name) {
    return core::name_ext_of(name).find('.') == std::string::npos ? name + ".SLB" : name;
}

bool read_file(const std::string& path, std::vector<uint8_t>& out, std::string& why) {
    std::string bytes;
    if (!platform::dos::read_regular_file(platform::dos::host_path(path), bytes, why)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool write_file(const std::string& path, const void* data, size_t size, std::string& why) {
    if (core::replace_with_bytes(path, data, size, why)) return true;
    why = "cannot be written: " + why;
    return false;
}

int list(const std::string& name) {
    std::string path = library_path(name);
    std::string why;
    FILE* f = platform::dos::open_regular_file(platform::dos::host_path(path), why);
    if (!f) return fail(path + ": cannot be read: " + why);
    std::vector<core::LibrarySlide> slides;
    bool ok = core::read_library_directory(f, slides, why);
    std::fclose(f);
    if (!ok) return fail(path + ": " + why);
    for (const core::LibrarySlide& s : slides)
        std::printf("%-31s %10lld bytes\n", core::printable(s.name).c_str(),
                    static_cast<long long>(s.length));
    return 0;
}

int create(const std::string& name, const std::vector<std::string>& files) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> slides;
    for (size_t i = 0; i < files.size(); ++i) {
        std::vector<uint8_t> bytes;
        std::string why;
        if (!read_file(files[i], bytes, why)) return fail(files[i] + ": cannot be read: " + why);
        FILE* f = platform::dos::open_file(files[i], "rb");
        bool slide = core::starts_a_slide(f);
        if (f) std::fclose(f);
        if (!slide) return fail(files[i] + ": is no slide file");
        slides.emplace_back(core::base_name_of(files[i]), std::move(bytes));
    }
    std::vector<uint8_t> library;
    std::string why;
    if (!core::library_bytes(slides, library, why)) return fail(why);
    std::string path = library_path(name);
    if (!write_file(path, library.data(), library.size(), why)) return fail(path + ": " + why);
    return 0;
}

int extract(const std::string& name, const std::string& member, const std::string& out) {
    const core::SlideBytes s = core::library_slide(library_path(name), member);
    switch (s.result) {
    case core::SlideOpening::Opened:
        break;
    case core::SlideOpening::NotALibrary:
        return fail(s.path + ": " + s.why);
    case core::SlideOpening::MissingInLibrary:
        return fail(s.path + ": holds no slide " + member);
    default: {
        // The opening says only that it failed: the host says why when asked again.
        std::string why = "no such library";
        if (FILE* again = platform::dos::open_regular_file(platform::dos::host_path(s.path), why))
            std::fclose(again);
        return fail(s.path + ": cannot be read: " + why);
    }
    }
    const std::string_view bytes = s.bytes;
    std::string path = out.empty() ? member + ".SLD" : out, why;
    if (!write_file(path, bytes.data(), bytes.size(), why)) return fail(path + ": " + why);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    enum { Create, Extract };
    int mode = -1;
    static const core::ProgramAbout about = {
        "sldlib",
        "LIB\n-c LIB SLIDE.SLD...\n-x LIB NAME [OUT.SLD]",
        "Lists the slides of a slide library, makes one from slide files (-c), or writes\n"
        "one of its slides out byte for byte (-x).",
        {{nullptr, 'c', core::Option::Value::None, Create, nullptr,
          "makes LIB from the slide files, each under its name in upper case"},
         {nullptr, 'x', core::Option::Value::None, Extract, nullptr,
          "writes slide NAME (any case) of LIB to OUT.SLD (NAME.SLD)"}},
        1};
    const core::CommandLine line = core::read_command_line(
        argc, argv, about, [&](int id, const std::string&, std::string& problem) {
            if (mode != -1 && mode != id) {
                problem = "-c and -x are one at a time";
                return false;
            }
            mode = id;
            return true;
        });
    if (line.end) return *line.end;
    const std::vector<std::string>& w = line.words;
    if (mode == -1 && w.size() == 1) return list(w[0]);
    if (mode == Create && w.size() >= 2) return create(w[0], {w.begin() + 1, w.end()});
    if (mode == Extract && (w.size() == 2 || w.size() == 3))
        return extract(w[0], w[1], w.size() == 3 ? w[2] : "");
    return core::wrong_usage(about, "the names do not fit the usage");
}
