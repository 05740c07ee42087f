// One rule for every program's presentation argument.
#include "core/presentation_names.h"

#include "core/path_utils.h"
#include "platform/dos/dos_paths.h"

namespace core {

namespace {

// Turns a typed presentation name into a file name: one trailing .LVP in any case is taken off and
// put back in capitals. When reading, another extension may be replaced too.
constexpr const char* kExtension = ".LVP";

bool ends_with_lvp(const std::string& name) {
    return name.size() >= 4 && upper_case(name.substr(name.size() - 4)) == kExtension;
}

} // namespace

std::string without_lvp(const std::string& name) {
    return ends_with_lvp(name) ? name.substr(0, name.size() - 4) : name;
}

std::string presentation_to_read(const std::string& name) {
    const std::string whole = without_lvp(name);
    const std::string file = whole + kExtension;
    if (platform::dos::file_exists(file)) return file;
    // With SHOW.V2 typed and no SHOW.V2.LVP there, this gives SHOW.LVP, without checking that it
    // exists.
    if (name_ext_of(whole).find('.') != std::string::npos)
        return strip_extension(whole) + kExtension;
    return file;
}

std::string presentation_to_create(const std::string& name) {
    return without_lvp(name) + kExtension;
}

} // namespace core
