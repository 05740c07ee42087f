// lumipdf's arguments, the presentation read, the screen chosen, the PDF put in place.
#include "exporter/pdf_program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/error_report.h"
#include "core/loaded_show.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/presentation_reader.h"
#include "core/program_options.h"
#include "core/replacing_file.h"
#include "core/shown_text.h"
#include "exporter/show_pdf.h"
#include "exporter/slide_vectors.h"
#include "platform/dos/host_files.h"
#include "platform/graphics/adapters.h"
#include "show/graphics_startup.h"

namespace exporter {

namespace {

// Turns a command line into a finished PDF. The arguments are parsed, the presentation is loaded,
// a graphics mode is started, and the pages are then written to a temporary file that takes the
// output's name only on success. The adapter and screen choices must be made before
// start_graphics(), and screen_of_graphics() is read after it. A stage that fails after the
// arguments are read ends the program with status 1.
std::string pdf_name(const std::string& name) {
    std::string out = core::without_lvp(name);
    const std::string ext = out.size() >= 4 ? out.substr(out.size() - 4) : "";
    // Only these two spellings count as an extension already there: "talk.PDF" stays as it is,
    // while "talk.Pdf" becomes "talk.Pdf.pdf". A name shorter than four characters leaves ext
    // empty and gets the suffix.
    if (ext == ".pdf" || ext == ".PDF") return out;
    return out + ".pdf";
}

} // namespace

int pdf_main(core::Presentation& p, int argc, char** argv) {
    static const core::ProgramAbout about = {
        "lumipdf",
        "[OPTIONS] NAME [OUT]",
        "Writes the presentation NAME.LVP as a PDF, OUT.pdf (NAME.pdf when OUT is not\n"
        "given): a page a slide in the show's order, a page for each overlay the show\n"
        "draws and the end screen last, drawn as vectors in the colours lumishow shows on\n"
        "VGA. Each area is a link where the show's control goes, with the control's\n"
        "description; previous is the viewer's Back; a command or the shell is a note\n"
        "naming it; a timed control turns the page in presentation mode.",
        {{"colours", 0, core::Option::Value::Required, 0, "16|256",
          "the colours lumishow shows on VGA (16) or on svga (256)"},
         {"colors", 0, core::Option::Value::Required, 0, "16|256", "the same as --colours"},
         {"screen", 0, core::Option::Value::Required, 1, "WxH",
          "pages of a screen of WIDTHxHEIGHT pixels (a point a pixel),\n"
          "the slides stretched to it, in the 256 colours"}},
        1,
        2};
    bool cad_colours = false;
    std::optional<platform::graphics::ScreenSize> screen;
    const core::CommandLine line = core::read_command_line(
        argc, argv, about, [&](int id, const std::string& value, std::string& problem) {
            // The id is the number in the option table's fourth field: 1 for --screen, 0 shared by
            // both spellings of --colours.
            if (id == 1) {
                screen = platform::graphics::read_screen_option(
                    value, platform::graphics::NativeScreen::Refused, problem);
                return screen.has_value();
            }
            cad_colours = value == "256";
            if (value == "16" || value == "256") return true;
            problem = "--colours takes 16 or 256: " + value;
            return false;
        });
    if (line.end) return *line.end;
    const std::vector<std::string>& names = line.words;
    // names[0] needs at least one word; names[1] is read below only when there are exactly two.
    const std::string name = core::without_lvp(names[0]);
    // The reader says which file and what is wrong with it, once, on the standard error.
    core::LoadedShow show(p);
    if (show.load(name, -1) < 0) {
        for (const core::Report& report : show.reports())
            core::print_damage(report.message.c_str(), report.help_category);
        return 1;
    }
    // The screen whose pictures the pages are: the player's VGA, or svga's 256 colours.
    setenv("LUMIVOX_ADAPTER", cad_colours ? "svga" : "vga", 1);
    if (screen) platform::graphics::use_screen(*screen);
    if (!show::start_graphics()) {
        std::fprintf(stderr, "lumipdf: no graphics mode\n");
        return 1;
    }
    // The presentation's name comes without its suffix, so "talk" alone gives "talk.pdf"; a second
    // word "out" gives "out.pdf" by the same rule.
    const std::string out = pdf_name(names.size() == 2 ? names[1] : name);
    core::ReplacingFile replacing(out);
    FILE* f = replacing.ready() ? std::fopen(replacing.temporary().c_str(), "wb") : nullptr;
    // There are two ways to have no file, each with its own source for the reason: no temporary
    // could be prepared, or fopen failed on it.
    std::string error =
        f ? ""
          : "cannot create it: " +
                (replacing.ready() ? platform::dos::last_failure() : replacing.failure());
    // With no file the drawing is skipped and the reason found above is kept.
    bool ok = f && write_show_pdf(show, core::base_name_of(name), screen_of_graphics(), f, error);
    // A write that failed without words of its own takes the host's.
    if (f && !ok && error.empty()) error = "cannot write it: " + platform::dos::last_failure();
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up here first. The
    // file is closed whatever happened before, but an earlier error is not overwritten.
    if (f && std::fclose(f) != 0 && ok) {
        ok = false;
        error = "cannot write it: " + platform::dos::last_failure();
    }
    core::close_presentation_file(p);
    // commit() is tried only after a complete write and close, so a failed run does not put a
    // partial PDF in place of the output.
    if (!ok || !replacing.commit()) {
        // ok is still true here only when commit() itself failed; otherwise error already holds
        // the reason.
        if (ok) error = "cannot write it: " + replacing.failure();
        // The reason may quote a slide's name from the file: its control characters escaped.
        std::fprintf(stderr, "lumipdf: %s: %s\n", out.c_str(), core::printable(error).c_str());
        return 1;
    }
    std::fprintf(stderr, "lumipdf: wrote %s\n", out.c_str());
    return 0;
}

} // namespace exporter
