// lumimake: a copy of the player with a compiled presentation inside it.
#pragma once

#include <string>
#include <vector>

namespace core {
struct Presentation;
} // namespace core

namespace maker {

// Makes the program named by the second name (the first when there is none) from the
// presentation named by the first, read into `presentation`; 0 when the program is in place, 1
// otherwise.
int maker_main(core::Presentation& presentation, const std::vector<std::string>& names);

} // namespace maker
