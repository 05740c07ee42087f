// sldraw: draws a slide file as the show would, on a headless screen of the adapter that
// LUMIVOX_ADAPTER names, and writes it as a PNG picture when a second name is given.
#include <cstdio>
#include <memory>
#include <string>

#include "core/program_options.h"
#include "core/replacing_file.h"
#include "core/slide_opening.h"
#include "platform/backends/headless_host.h"
#include "platform/dos/dos_paths.h"
#include "platform/graphics/bgi.h"
#include "platform/graphics/png_writer.h"
#include "show/graphics_startup.h"
#include "show/slide_renderer.h"

int main(int argc, char** argv) {
    if (core::answer_help_or_version(argc, argv,
                                     {"sldraw", "SLIDE.SLD|LIB.SLB(NAME) [PICTURE.PNG]",
                                      "Draws a slide file as lumishow draws it, on a screen in "
                                      "memory, and writes it as a PNG picture."}))
        return 0;
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: sldraw SLIDE.SLD [PICTURE.PNG]\n");
        return 1;
    }
    // LIB.SLB(NAME) is slide NAME of the library LIB.SLB.
    std::string library, member;
    FILE* f = nullptr;
    if (core::library_member(argv[1], library, member) && !platform::dos::file_exists(argv[1]))
        f = core::open_library_slide(library, member).file;
    else
        f = std::fopen(argv[1], "rb");
    if (!f) {
        std::fprintf(stderr, "sldraw: cannot read %s\n", argv[1]);
        return 1;
    }
    platform::backends::install_headless_host();
    if (!show::start_graphics()) {
        std::fprintf(stderr, "sldraw: no graphics mode (LUMIVOX_ADAPTER)\n");
        return 1;
    }
    show::draw_slide(f, -1);
    std::fclose(f);
    if (argc == 3) {
        core::ReplacingFile picture(argv[2], core::Naming::Host);
        if (!picture.ready() ||
            !platform::graphics::write_png(platform::graphics::framebuffer(),
                                           picture.temporary()) ||
            !picture.commit()) {
            std::fprintf(stderr, "sldraw: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
