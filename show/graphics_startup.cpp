// Graphics start-up with the drivers that are linked into every program.
#include "show/graphics_startup.h"

#include <cstdlib>

#include "platform/graphics/bgi.h"

namespace show {

bool start_graphics() {
    namespace gfx = platform::graphics;
    // Registered again on every start, as the library forgets nothing but costs nothing.
    for (gfx::LinkedDriver d :
         {gfx::LinkedDriver::Cga, gfx::LinkedDriver::EgaVga, gfx::LinkedDriver::Herc})
        if (gfx::register_driver(d) < 0) std::exit(1);
    int driver = gfx::kDetect;
    int mode = 0;
    gfx::init_graph(driver, mode, "");
    return gfx::graph_result() == gfx::grOk;
}

} // namespace show
