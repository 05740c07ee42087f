// The reference renderers run as programs: rsvg-convert with ImageMagick to fit its picture,
// and ezdxf through the tests' own script.
#include "tests/support/reference_pictures.h"

#include <cstdio>
#include <cstdlib>

#include "importer/palette.h"

namespace testing_support {

// Produces expected pictures and colours by running outside renderers through the shell. Colours
// go to a slide colour index and back to RGB through the importer's palette, while rsvg returns
// decoded pixels and dxf_reference leaves an SVG file behind.
uint32_t shown_on_vga(uint32_t rgb) {
    using importer::Colours;
    return importer::shown_rgb(importer::slide_colour(rgb, Colours::Vga16), Colours::Vga16);
}

Picture rsvg(const std::string& svg, const std::string& background, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Keeping the aspect can leave one side short, and -extent pads it: a 200 x 100 drawing
    // becomes 640 x 320 with 80 background rows above and below.
    return read_ppm_command(
        "rsvg-convert -a -w " + std::to_string(width) + " -h " + std::to_string(height) + " '" +
        svg + "' 2>/dev/null | convert png:- -background " + background +
        " -alpha remove -gravity center -extent " + size + " -depth 8 ppm:- 2>/dev/null");
}

bool dxf_reference(const std::string& dxf, const std::string& svg, double line_pixels) {
    std::string command = "/usr/bin/python3 " LUMIVOX_SOURCE_DIR
                          "/tests/importer/dxf_reference.py '" +
                          dxf + "' '" + svg + "'";
    char hex[32];
    // The script receives seventeen colours, indices 0 to 15 and then 15 again for 16.
    for (int c = 0; c <= 16; ++c) {
        std::snprintf(hex, sizeof hex, " %06X",
                      importer::shown_rgb(c == 16 ? 15 : c, importer::Colours::Vga16));
        command += hex;
    }
    // Seventeen significant digits carry a double through text unchanged.
    std::snprintf(hex, sizeof hex, " %.17g", line_pixels);
    command += hex;
    return std::system((command + " 2>&1").c_str()) == 0;
}

} // namespace testing_support
