// DOS path splitting. The 8.3 limits belonged to the DOS file system, so nothing is cut here.
#include "core/path_utils.h"

#include <cctype>

#include "platform/dos/dos_paths.h"

namespace core {

namespace {

size_t directory_end(const std::string& path) {
    size_t last = path.find_last_of("\\/");
    if (last != std::string::npos) return last + 1;
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

} // namespace

std::string dir_of(const std::string& path) {
    return path.substr(0, directory_end(path));
}

std::string name_ext_of(const std::string& path) {
    return path.substr(directory_end(path));
}

std::string base_name_of(const std::string& path) {
    std::string name = name_ext_of(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string strip_extension(const std::string& path) {
    return dir_of(path) + base_name_of(path);
}

std::string upper_case(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool has_separator(const std::string& path) {
    return path.find_first_of("\\/") != std::string::npos;
}

namespace {

// A name with a folder but no root (SLIDES\TITLE), which may be looked for in two places.
bool relative_with_folder(const std::string& slide_name) {
    return has_separator(slide_name) && slide_name[0] != '\\' && slide_name[0] != '/' &&
           !(slide_name.size() >= 2 && slide_name[1] == ':');
}

} // namespace

std::string slide_file_path(const std::string& presentation_name, const std::string& slide_name) {
    if (!has_separator(slide_name)) return dir_of(presentation_name) + slide_name + ".SLD";
    const std::string as_named = slide_name + ".SLD";
    // A relative name with a folder (SLIDES\TITLE) is the show's own first: beside the
    // presentation, where the designer stores slides below the presentation's folder, so that a
    // file that happens to sit where the program runs never replaces the show's slide. Only a
    // name not there is looked for from the current folder, as the old programs did.
    const std::string home = dir_of(presentation_name);
    if (!relative_with_folder(slide_name) || home.empty()) return as_named;
    const std::string beside = home + as_named;
    return platform::dos::file_exists(beside) ? beside : as_named;
}

std::string slide_file_from_here(const std::string& presentation_name,
                                 const std::string& slide_name) {
    if (!relative_with_folder(slide_name) || dir_of(presentation_name).empty()) return "";
    return slide_name + ".SLD";
}

} // namespace core
