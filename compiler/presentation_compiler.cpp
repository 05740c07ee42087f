// The compiler: read, write compiled to a temporary file, append the slides, put it in place.
#include "compiler/presentation_compiler.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "core/console.h"
#include "core/file_utils.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/presentation_reader.h"
#include "core/presentation_writer.h"
#include "core/slide_records.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/dos/temporary_files.h"

namespace compiler {

namespace {

int fail_with_temporary(const std::string& temporary) {
    core::close_presentation_file();
    std::remove(temporary.c_str());
    platform::dos::keep(temporary);
    return 1;
}

} // namespace

int compiler_main(int argc, char** argv) {
    std::printf("Lumivox Presentation Compiler\n");
    if (argc != 2 && argc != 3) {
        std::printf("\nUsage:   LUMICOMP <infile> [<outfile>]\nExample: LUMICOMP MYFILE CMPFILE\n");
        return 1;
    }
    const std::string input = core::presentation_to_read(argv[1]);
    if (core::read_presentation(argv[1], -1) <= 0) return 1;
    if (core::presentation.compiled) {
        std::printf("\nThis presentation is already compiled.\n");
        return 1;
    }
    // One name, one file: the one-argument form replaces exactly the file it read.
    const std::string output = argc == 3 ? core::presentation_to_create(argv[2]) : input;
    if (argc == 3 && !core::ask_overwrite(output.c_str())) {
        std::printf("\n");
        return 1;
    }
    const core::Replacement replacement = core::plan_replacement(output);
    if (!replacement.allowed) {
        std::printf("\nCan't create file: %s\n", output.c_str());
        return 1;
    }

    // The compiled file is made under a name of its own beside the output and renamed over it
    // when complete: the old output (in the one-argument form, the input) stays until then.
    const std::string temporary = core::create_temporary_beside(output);
    if (temporary.empty()) {
        std::printf("\nCan't create file: %s\n", output.c_str());
        return 1;
    }
    if (!core::write_presentation(temporary.c_str(), output.c_str(), true, true))
        return fail_with_temporary(temporary);
    std::printf("\n");
    if (!core::append_slide_files(core::without_lvp(input).c_str(), 1, output.c_str()))
        return fail_with_temporary(temporary);
    if (std::fclose(core::presentation.file) != 0) {
        core::presentation.file = nullptr;
        std::printf("\nCan't write file: %s\n", output.c_str());
        return fail_with_temporary(temporary);
    }
    core::presentation.file = nullptr;
    if (!platform::dos::set_mode(temporary, replacement.mode) ||
        !core::replace_file(temporary, output)) {
        std::printf("\nCan't write file: %s\n", output.c_str());
        return fail_with_temporary(temporary);
    }
    std::printf("\n\nLumivox 1.00\n");
    return 0;
}

} // namespace compiler
