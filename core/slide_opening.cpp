// Slide names to open streams: a slide file, or a slide's part of a library.
#include "core/slide_opening.h"

#include <vector>

#include "core/path_utils.h"
#include "core/slide_library.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"

namespace core {

bool library_member(const std::string& slide_name, std::string& library, std::string& member) {
    size_t open = slide_name.find('(');
    // At least one character must stand before the parenthesis and one inside: "A(B)" has its
    // parenthesis at 1 and the least size, 4, while "A()" and "(B)" are refused.
    if (open == std::string::npos || open == 0 || slide_name.size() < open + 3 ||
        slide_name.back() != ')')
        return false;
    library = slide_name.substr(0, open);
    member = slide_name.substr(open + 1, slide_name.size() - open - 2);
    // A second pair is refused here: "A(B)(C)" gives the member "B)(C". Both outputs are already
    // filled by then, so they mean something only when the result is true.
    return member.find_first_of("()") == std::string::npos;
}

OpenedSlide open_library_slide(const std::string& library_path, const std::string& member) {
    OpenedSlide s;
    s.in_library = true;
    s.member = member;
    s.path = library_path;
    s.shown = library_path + "(" + member + ")";
    FILE* f = platform::dos::open_file(library_path, "rb");
    if (!f) {
        s.result = SlideOpening::MissingLibrary;
        return s;
    }
    std::vector<LibrarySlide> slides;
    if (!read_library_directory(f, slides, s.why)) {
        std::fclose(f);
        s.result = SlideOpening::NotALibrary;
        return s;
    }
    const LibrarySlide* found = find_library_slide(slides, member);
    // The stream is left at the slide's first byte. Each failure after the library is open closes
    // it, so `file` is set only together with Opened.
    if (!found || std::fseek(f, static_cast<long>(found->offset), SEEK_SET) != 0) {
        std::fclose(f);
        s.result = SlideOpening::MissingInLibrary;
        return s;
    }
    s.result = SlideOpening::Opened;
    s.file = f;
    s.length = found->length;
    return s;
}

OpenedSlide open_slide(const std::string& presentation_name, const std::string& slide_name) {
    std::string library, member;
    OpenedSlide s;
    if (library_member(slide_name, library, member)) {
        std::string path = slide_file_path(presentation_name, library);
        // The path must end in an extension of four characters, dot included: DIR/LIB.SLD becomes
        // DIR/LIB.SLB.
        path.replace(path.size() - 4, 4, ".SLB");
        // A slide file whose own name has the parentheses is still found when no library is.
        if (platform::dos::file_exists(path) ||
            !platform::dos::file_exists(slide_file_path(presentation_name, slide_name)))
            return open_library_slide(path, member);
    }
    s.path = s.shown = slide_file_path(presentation_name, slide_name);
    s.file = platform::dos::open_file(s.path, "rb");
    // The result is still the initial MissingFile, the one why_not_opened looks into.
    if (!s.file) return s;
    s.result = SlideOpening::Opened;
    if (std::fseek(s.file, 0, SEEK_END) == 0) s.length = std::ftell(s.file);
    // Measuring left the stream at the end; readers expect the first byte.
    std::rewind(s.file);
    return s;
}

bool read_slide_bytes(const OpenedSlide& slide, std::string& bytes) {
    // A negative length, as ftell gives on failure, is refused before it could become a huge size.
    // Reading starts at the stream's current position, so a second call needs a seek back first.
    if (!slide.file || slide.length < 0) return false;
    bytes.resize(static_cast<size_t>(slide.length));
    return std::fread(bytes.data(), 1, bytes.size(), slide.file) == bytes.size();
}

std::string why_not_opened(const OpenedSlide& opened) {
    // An empty answer also covers slides that opened and library failures, which `result` and
    // `why` describe.
    if (opened.result != SlideOpening::MissingFile) return "";
    bool missing = true;
    const std::string reason =
        platform::dos::unreadable_reason(platform::dos::host_path(opened.path), missing);
    return missing ? "" : reason;
}

} // namespace core
