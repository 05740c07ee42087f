// sldraw: draws a slide file as the show would, on a headless screen of the adapter that
// LUMIVOX_ADAPTER names, and writes it as a PNG, SVG or PDF picture when a second name is given.
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "core/loaded_show.h"
#include "core/program_options.h"
#include "core/replacing_file.h"
#include "core/shown_text.h"
#include "exporter/slide_picture.h"
#include "platform/backends/ending_signals.h"
#include "platform/backends/headless_host.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/png_writer.h"
#include "show/graphics_startup.h"
#include "show/slide_renderer.h"

namespace {

// The test looks at the last four characters in lower case, so "A.PNG" passes as "a.png" does. A
// shorter name is turned away first, as its size less 4 would wrap round to a huge position.
bool is_png_name(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".png";
}

// Returns 1, the exit status of a failure, so that a caller can report and leave in one statement.
int cannot_write(const char* path, const std::string& reason) {
    std::fprintf(stderr, "sldraw: cannot write %s: %s\n", core::printable(path).c_str(),
                 reason.c_str());
    return 1;
}

// The picture goes to a temporary name and takes its own only at the commit, so each failing
// return before that leaves the named file alone. The slide stays the caller's to close.
int write_vectors(FILE* slide, exporter::PictureFormat format, const char* path) {
    core::ReplacingFile picture(path, core::Naming::Host);
    if (!picture.ready()) return cannot_write(path, picture.failure());
    FILE* out = std::fopen(picture.temporary().c_str(), "wb");
    if (!out) return cannot_write(path, platform::dos::last_failure());
    bool ok = exporter::write_slide_picture(slide, exporter::screen_of_graphics(), format, out);
    // Taken before the close, which could put another error in place of the one that stopped the
    // drawing.
    std::string reason = ok ? "" : platform::dos::last_failure();
    // Buffered bytes may reach the disk only at the close, so a full disk can show here first. An
    // earlier failure keeps its own reason.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        reason = platform::dos::last_failure();
    }
    if (!ok) return cannot_write(path, reason);
    if (!picture.commit()) return cannot_write(path, picture.failure());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    static const core::ProgramAbout about = {
        "sldraw",
        "SLIDE.SLD|LIB(NAME) [PICTURE.{png,svg,pdf}]",
        "Draws a slide file as lumishow draws it, on a screen in memory, and writes it\nas a "
        "picture: a PNG of the screen's pixels, or an SVG or PDF of its vectors.",
        {},
        1,
        2};
    const core::CommandLine line = core::read_command_line(argc, argv, about);
    if (line.end) return *line.end;
    // The usage allows one or two words, so words[0] is there once line.end has been ruled out.
    const bool picture_named = line.words.size() == 2;
    const char* const slide = line.words[0].c_str();
    const char* const picture_path = picture_named ? line.words[1].c_str() : "";
    exporter::PictureFormat vector_format{};
    // A PNG is no vector format: it is told by its name alone. A name of neither kind is refused
    // before the slide is opened.
    const bool vectors = picture_named && exporter::picture_format_of(picture_path, vector_format);
    if (picture_named && !vectors && !is_png_name(picture_path)) {
        std::fprintf(stderr,
                     "sldraw: cannot write %s: the picture's name must end in .png, .svg or .pdf\n",
                     picture_path);
        return 1;
    }
    // Named as a show names slides: LIB(NAME) is slide NAME of the library LIB.SLB, and a name
    // is found whatever its case.
    FILE* f = core::open_named_slide(slide);
    if (!f) {
        // An empty reason means the host can read the path itself, so what failed was the lookup
        // of the name in the library.
        bool missing = true;
        std::string reason =
            platform::dos::unreadable_reason(platform::dos::host_path(slide), missing);
        if (reason.empty()) reason = "no such slide in the library";
        std::fprintf(stderr, "sldraw: cannot read %s: %s\n", core::printable(slide).c_str(),
                     reason.c_str());
        return 1;
    }
    // The headless host must be in place before the graphics start, since they then come up on a
    // screen in memory.
    platform::backends::install_headless_host();
    if (!show::start_graphics()) {
        std::fprintf(stderr, "sldraw: no graphics mode (LUMIVOX_ADAPTER)\n");
        return 1;
    }
    // Vectors are written straight from the slide without drawing it, but only after the graphics
    // start, because write_vectors takes its screen from them.
    if (vectors) {
        const int status = write_vectors(f, vector_format, picture_path);
        std::fclose(f);
        return status;
    }
    // This drawing fills the framebuffer that write_png reads below. With no picture named, the
    // slide is drawn and the program ends with 0.
    show::draw_slide(f, -1);
    std::fclose(f);
    if (picture_named) {
        core::ReplacingFile picture(picture_path, core::Naming::Host);
        if (!picture.ready()) return cannot_write(picture_path, picture.failure());
        if (!platform::graphics::write_png(platform::graphics::framebuffer(), picture.temporary()))
            return cannot_write(picture_path, platform::dos::last_failure());
        if (!picture.commit()) return cannot_write(picture_path, picture.failure());
    }
    return 0;
}
