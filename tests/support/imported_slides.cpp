// The importer run on a drawing and a picture written here.
#include "tests/support/imported_slides.h"

#include <cstdlib>
#include <fstream>

#include "tests/support/program_runner.h"

namespace testing_support {

std::vector<std::string> write_imported_slides(const std::string& folder) {
    std::ofstream(folder + "/logo.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 160 120'>"
           "<circle cx='50' cy='60' r='40' fill='none' stroke='black' stroke-width='9'/>"
           "<path d='M90 100 L125 15 L155 100 Z M110 85 L125 50 L138 85 Z' fill='black' "
           "fill-rule='evenodd'/>"
           "<rect x='20' y='104' width='130' height='3' fill='black'/></svg>";
    // Plasma is noise shaped like clouds, the same for a seed.
    if (std::system(("convert -seed 5 -size 240x180 plasma:fractal -blur 0x1 '" + folder +
                     "/photo.png' 2>/dev/null")
                        .c_str()) != 0)
        return {};
    RunOptions here;
    here.cwd = folder;
    if (run(program("sldimport"), {"--background", "white", "logo.svg", "LOGO"}, here).status !=
            0 ||
        run(program("sldimport"), {"photo.png", "PHOTO"}, here).status != 0)
        return {};
    return {"LOGO", "PHOTO"};
}

} // namespace testing_support
