// sldimport: a slide from a drawing or a picture: SVG, DXF, PNG, JPEG, GIF, WebP, BMP or TIFF,
// chosen by what the file holds (or, for DXF, by its extension), drawn as the source looks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/program_options.h"
#include "importer/fill_splitter.h"
#include "importer/import_options.h"
#include "importer/source_kind.h"
#include "platform/backends/ending_signals.h"
#include "platform/dos/host_files.h"
#include "platform/dos/processor_bound.h"
#include "platform/graphics/adapters.h"
#include "tools/sld_writer.h"

namespace {

constexpr int kMostSeconds = 10;

// Returns 1 so that main can report and leave with a failing status in one statement.
int fail(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "sldimport: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

// `rgb` may be written even when the result is false, so callers use it only on true.
bool parse_colour(const char* text, uint32_t& rgb) {
    static const struct {
        const char* name;
        uint32_t rgb;
    } kNames[] = {{"black", 0x000000}, {"white", 0xFFFFFF}};
    for (const auto& n : kNames)
        if (std::strcmp(text, n.name) == 0) {
            rgb = n.rgb;
            return true;
        }
    char* end = nullptr;
    // Exactly '#' and six digits: "#FFF" is refused here, while "#12345G" fails below because
    // strtoul stops at the G.
    if (text[0] != '#' || std::strlen(text) != 7) return false;
    rgb = static_cast<uint32_t>(std::strtoul(text + 1, &end, 16));
    return *end == 0;
}

// True when the import painted something, and all of it in colour 0.
bool drawn_only_in_black(const importer::Canvas& canvas) {
    bool painted = false;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const int16_t c = canvas.at(x, y);
            if (c > 0) return false;
            painted |= c == 0;
        }
    for (const importer::Line& l : canvas.lines()) {
        if (l.colour > 0) return false;
        painted = true;
    }
    return painted;
}

} // namespace

int main(int argc, char** argv) {
    platform::end_at_once_on_signals();
    enum { Colours, Stretch, Background, Dither, Screen };
    using Value = core::Option::Value;
    static const core::ProgramAbout about = {
        "sldimport",
        "[OPTIONS] IN OUT[.SLD]",
        "Makes a slide from an SVG or DXF drawing or a picture (PNG, JPEG, GIF, WebP, BMP,\n"
        "TIFF), drawn as the source looks, in the colours the player shows.",
        {{"colours", 0, Value::Required, Colours, "16|256",
          "the player's 16 colours (the default) or the CAD program's 256"},
         {"colors", 0, Value::Required, Colours, "16|256", "the same as --colours"},
         {"stretch", 0, Value::None, Stretch, nullptr,
          "fills the slide, the source's proportions given up"},
         {"background", 0, Value::Required, Background, "COLOUR",
          "the page the source is drawn on: black, white or #RRGGBB"},
         {"dither", 0, Value::Required, Dither, "yes|no",
          "photographs and gradients dithered at 16 colours (the default), or not"},

         {"screen", 0, Value::Required, Screen, "WxH",
          "a slide for a screen of WIDTHxHEIGHT pixels, in its shape (640x480)"}},
        2,
        2};
    importer::ImportOptions options;
    platform::graphics::ScreenSize screen{false, importer::Canvas::kWidth,
                                          importer::Canvas::kHeight};
    bool screen_given = false, colours_given = false;
    const core::CommandLine line = core::read_command_line(
        argc, argv, about, [&](int id, const std::string& value, std::string& problem) {
            uint32_t rgb;
            if (id == Screen) {
                auto size = platform::graphics::read_screen_option(
                    value, platform::graphics::NativeScreen::Refused, problem);
                if (size) screen = *size;
                screen_given = size.has_value();
                return size.has_value();
            }
            if (id == Colours && (value == "16" || value == "256")) {
                colours_given = true;
                options.colours =
                    value == "16" ? importer::Colours::Vga16 : importer::Colours::Cad256;
            } else if (id == Stretch) {
                options.stretch = true;
            } else if (id == Background && parse_colour(value.c_str(), rgb)) {
                options.background = rgb;
            } else if (id == Dither && (value == "yes" || value == "no")) {
                options.dither = value == "yes";
            } else {
                problem = id == Colours  ? "--colours takes 16 or 256: " + value
                          : id == Dither ? "--dither takes yes or no: " + value
                                         : "--background takes black, white or #RRGGBB: " + value;
                return false;
            }
            return true;
        });
    if (line.end) return *line.end;
    // A slide for a screen of its own size is shown on the player's screen of that size, whose
    // colours are the CAD program's 256: the VGA colours' numbers would mean others there.
    if (screen_given && !colours_given &&
        platform::graphics::screen_adapter(screen).max_colour == 255)
        options.colours = importer::Colours::Cad256;
    std::string in = line.words[0], out = line.words[1];
    std::string bytes, reason;
    if (!platform::dos::read_regular_file(in, bytes, reason))
        return fail(in, "cannot be read: " + reason);
    // A drawing that takes the renderer longer than any real one (strokes hundreds of pixels
    // wide over a million segments) ends the run with a word rather than hold it for minutes.
    // The bound is the processor time the run has spent, not the clock's: a machine busy with
    // other work must not end an import that is merely waiting its turn.
    platform::dos::end_after_processor_seconds(
        kMostSeconds, "sldimport: " + in + ": takes more than " + std::to_string(kMostSeconds) +
                          " seconds to draw; nothing written");
    importer::Canvas canvas(screen.width, screen.height);
    importer::LeftOut left_out;
    std::string error;
    if (!importer::import_source(in, bytes, options, canvas, left_out, error))
        return fail(in, error);
    if (!left_out.empty())
        std::fprintf(stderr, "sldimport: %s: %s\n", in.c_str(), left_out.sentence().c_str());
    // Icons drawn in black for a white page are all but invisible on the player's black screen.
    if (!options.background && drawn_only_in_black(canvas))
        std::fprintf(stderr,
                     "sldimport: %s: everything is drawn in black, which the show's black screen "
                     "does not show; --background white shows it as a page does\n",
                     in.c_str());
    if (out.size() < 4 || (out.compare(out.size() - 4, 4, ".SLD") != 0 &&
                           out.compare(out.size() - 4, 4, ".sld") != 0))
        out += ".SLD";
    if (!tools::write_bytes(importer::slide_of(canvas).bytes(), out, &reason))
        return fail(out, "cannot be written: " + reason);
    return 0;
}
