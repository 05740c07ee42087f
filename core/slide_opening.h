// Opening the slide a presentation names, in every program alike: NAME is the slide file
// NAME.SLD, LIB(NAME) is slide NAME of the slide library LIB.SLB.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace core {

// What opening a slide found.
enum class SlideOpening { Opened, MissingFile, MissingLibrary, NotALibrary, MissingInLibrary };

struct OpenedSlide {
    SlideOpening result = SlideOpening::MissingFile;
    // Positioned at the slide's first byte when opened; the caller closes it.
    FILE* file = nullptr;
    // The slide's bytes from there: the whole file, or the slide's part of its library.
    int64_t length = 0;
    // The slide as messages name it: DIR/NAME.SLD, or DIR/LIB.SLB(NAME).
    std::string shown;
    // The slide file or the library.
    std::string path;
    // Why the library could not be read, for NotALibrary.
    std::string why;
    // True for a slide of a library, and the slide's name there.
    bool in_library = false;
    std::string member;
};

// True, filling `library` and `member`, when the slide's name is LIB(NAME) with both parts
// present.
bool library_member(const std::string& slide_name, std::string& library, std::string& member);

// Opens the slide that a presentation of the given name names `slide_name`; a library takes
// the naming rule of slide files (beside the presentation unless the name holds a separator).
OpenedSlide open_slide(const std::string& presentation_name, const std::string& slide_name);

// Opens slide `member` of the library file at the DOS path `library_path`.
OpenedSlide open_library_slide(const std::string& library_path, const std::string& member);

// Reads the opened slide's bytes whole; false when they cannot all be read.
bool read_slide_bytes(const OpenedSlide& slide, std::string& bytes);

// Why a slide's file could not be opened when something has its name (a folder, a file the user
// may not read): the host's reason; empty when nothing is there, so the slide is not found.
std::string why_not_opened(const OpenedSlide& opened);

} // namespace core
