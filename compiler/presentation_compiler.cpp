// The compiler: read, write compiled to a temporary file, append the slides, put it in place.
#include "presentation_compiler.h"

#include <console.h>
#include <file_utils.h>
#include <path_utils.h>
#include <presentation.h>
#include <presentation_reader.h>
#include <presentation_writer.h>
#include <slide_records.h>

#include <cctype>
#include <cstdio>
#include <dos/dos_paths.h>
#include <string>

namespace compiler {

namespace {

constexpr const char* kTemporaryName = "LUMIVX$$";

int fail_with_temporary(const std::string& temporary) {
    core::close_presentation_file();
    platform::dos::remove_file(temporary);
    return 1;
}

} // namespace

int compiler_main(int argc, char** argv) {
    std::printf("Lumivox Presentation Compiler\n");
    if (argc != 2 && argc != 3) {
        std::printf("\nUsage:   LUMICOMP <infile> [<outfile>]\nExample: LUMICOMP MYFILE CMPFILE\n");
        return 1;
    }
    const std::string input = argv[1];
    if (core::read_presentation(input.c_str(), -1) <= 0) return 1;
    if (core::presentation.compiled) {
        std::printf("\nThis presentation is already compiled.\n");
        return 1;
    }
    const std::string output =
        core::strip_extension(core::upper_case(argc == 3 ? argv[2] : argv[1])) + ".LVP";
    if (argc == 3 && !core::ask_overwrite(output.c_str())) {
        std::printf("\n");
        return 1;
    }

    const std::string temporary = std::string(kTemporaryName) + ".LVP";
    if (!core::write_presentation(kTemporaryName, true, false))
        return fail_with_temporary(temporary);
    std::printf("\n");
    if (!core::append_slide_files(input.c_str(), 1, temporary.c_str()))
        return fail_with_temporary(temporary);
    if (std::fclose(core::presentation.file) != 0) {
        core::presentation.file = nullptr;
        std::printf("\nCan't write file: %s\n", temporary.c_str());
        return fail_with_temporary(temporary);
    }
    core::presentation.file = nullptr;
    // One rename puts the complete file in place, so the old output (in the one-argument form,
    // the input) is never deleted before its replacement is there.
    if (!core::replace_file(temporary, output)) {
        std::printf("\nCan't write file: %s\n", output.c_str());
        platform::dos::remove_file(temporary);
        return 1;
    }
    std::printf("\n\nLumivox 1.00\n");
    return 0;
}

} // namespace compiler
