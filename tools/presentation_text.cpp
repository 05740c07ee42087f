// lvptext: writes a presentation file from a text form, one record a line (# starts a comment
// line), for examples and for authors without the designer.
//
//   first N                          the first slide
//   slide N NAME                     a slide and its slide file name (without .SLD)
//                                    (numbers 1 to 32767; at most 32,767 slides, and as many
//                                    controls a slide)
//   jump N X1 Y1 X2 Y2 TARGET        also: overlay
//   timed-jump N TARGET DELAY        also: timed-overlay (delay in clock ticks)
//   command N X1 Y1 X2 Y2 TEXT...    also: command-pause
//   shell | exit | previous N X1 Y1 X2 Y2
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/numbering.h"
#include "core/presentation.h"
#include "core/presentation_writer.h"
#include "core/program_options.h"

namespace {

struct KindWord {
    const char* word;
    core::ControlKind kind;
};

constexpr KindWord kKinds[] = {
    {"jump", core::ControlKind::JumpToSlide},
    {"overlay", core::ControlKind::OverlaySlide},
    {"timed-jump", core::ControlKind::TimedJump},
    {"timed-overlay", core::ControlKind::TimedOverlay},
    {"command", core::ControlKind::ExternalCommand},
    {"command-pause", core::ControlKind::ExternalCommandPause},
    {"shell", core::ControlKind::DosShell},
    {"exit", core::ControlKind::ProgramExit},
    {"previous", core::ControlKind::JumpToPrevious},
};

bool read_word16(std::istringstream& in, int16_t& out) {
    long v;
    if (!(in >> v) || v < SHRT_MIN || v > SHRT_MAX) return false;
    out = static_cast<int16_t>(v);
    return true;
}

// Slide and control numbers run from 1 to the most a file counts, as the designer gives them.
bool read_number(std::istringstream& in, int16_t& out) {
    return read_word16(in, out) && out >= 1;
}

bool parse_control(std::istringstream& in, core::ControlKind kind, core::Control& c) {
    c.kind = static_cast<int16_t>(kind);
    if (!read_number(in, c.number)) return false;
    if (kind == core::ControlKind::TimedJump || kind == core::ControlKind::TimedOverlay) {
        long delay;
        if (!read_word16(in, c.target) || !(in >> delay) || delay < 0 || delay > INT32_MAX)
            return false;
        c.delay = static_cast<int32_t>(delay);
        return true;
    }
    if (!read_word16(in, c.x1) || !read_word16(in, c.y1) || !read_word16(in, c.x2) ||
        !read_word16(in, c.y2))
        return false;
    if (kind == core::ControlKind::JumpToSlide || kind == core::ControlKind::OverlaySlide)
        return read_word16(in, c.target);
    if (kind == core::ControlKind::ExternalCommand ||
        kind == core::ControlKind::ExternalCommandPause) {
        std::string text;
        std::getline(in >> std::ws, text);
        if (text.empty() || text.size() > 119) return false;
        c.command = core::duplicate_text(text.c_str());
    }
    return true;
}

int fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "lvptext: %s:%d: %s\n", file, line, what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (core::answer_help_or_version(
            argc, argv,
            {"lvptext", "TEXTFILE NAME",
             "Writes the presentation NAME.LVP that a text file describes, a record a line."}))
        return 0;
    if (argc != 3) {
        std::fprintf(stderr, "usage: lvptext TEXTFILE NAME   (writes NAME.LVP)\n");
        return 1;
    }
    std::ifstream text(argv[1]);
    if (!text) return fail(argv[1], 0, "cannot be read");
    // The one presentation of this program, built here from the text and written out.
    core::OwnedPresentation presentation;
    core::ListBuilder lists(presentation);
    std::string line;
    int number = 0;
    // Past these counts the file would be one that every program refuses to read.
    int slides = 0, controls = 0;
    while (std::getline(text, line)) {
        ++number;
        std::istringstream in(line);
        std::string word;
        // A line whose first word starts with # is a comment; commands may hold # themselves.
        if (!(in >> word) || word[0] == '#') continue;
        if (word == "first") {
            if (!read_word16(in, presentation.first_slide))
                return fail(argv[1], number, "bad first slide");
            continue;
        }
        if (word == "slide") {
            auto* slide = new core::Slide;
            std::string name;
            if (!read_number(in, slide->number) || !(in >> name) || name.size() > 119) {
                delete slide;
                return fail(argv[1], number, "expected: slide NUMBER NAME (NUMBER 1 to 32767)");
            }
            if (++slides > core::kMostNumbers) {
                delete slide;
                return fail(argv[1], number,
                            "too many slides: a presentation holds at most 32,767");
            }
            controls = 0;
            slide->file_name = core::duplicate_text(name.c_str());
            lists.add_slide(slide);
            continue;
        }
        const KindWord* kind = nullptr;
        for (const KindWord& k : kKinds)
            if (word == k.word) kind = &k;
        if (!kind) return fail(argv[1], number, "unknown record");
        if (slides > 0 && ++controls > core::kMostNumbers)
            return fail(argv[1], number, "too many controls: a slide holds at most 32,767");
        auto* control = new core::Control;
        if (!parse_control(in, kind->kind, *control) || !lists.add_control(control)) {
            core::free_control(control);
            return fail(argv[1], number, "bad control (or no slide before it)");
        }
    }
    return core::write_presentation(presentation, argv[2], false, false) ? 0 : 1;
}
