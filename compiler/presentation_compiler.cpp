// The compiler: read, write compiled to a temporary file, append the slides, put it in place.
#include "compiler/presentation_compiler.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "core/console.h"
#include "core/error_report.h"
#include "core/loaded_show.h"
#include "core/path_utils.h"
#include "core/presentation.h"
#include "core/presentation_names.h"
#include "core/presentation_writer.h"
#include "core/replacing_file.h"
#include "core/slide_records.h"
#include "platform/dos/host_files.h"

namespace compiler {

int compiler_main(core::Presentation& presentation, const std::vector<std::string>& names) {
    std::printf("Lumivox Presentation Compiler\n");
    const bool out_named = names.size() == 2;
    const std::string input = core::presentation_to_read(names[0]);
    core::LoadedShow show(presentation);
    const int16_t count = show.load(names[0], -1);
    for (const core::Report& report : show.reports())
        core::print_report(report);
    if (count <= 0) return 1;
    if (presentation.compiled) {
        std::printf("\nThis presentation is already compiled.\n");
        return 1;
    }
    // One name, one file: the one-argument form replaces exactly the file it read.
    const std::string output = out_named ? core::presentation_to_create(names[1]) : input;
    if (out_named && !core::ask_overwrite(output.c_str())) {
        std::printf("\n");
        return 1;
    }
    // The compiled file is made under a name of its own beside the output and put in its place
    // when complete: the old output (in the one-argument form, the input) stays until then.
    core::ReplacingFile replacing(output);
    if (!replacing.ready()) {
        std::printf("\nCan't create file: %s: %s\n", output.c_str(), replacing.failure().c_str());
        return 1;
    }
    core::Report report;
    if (!core::write_presentation(presentation, replacing.temporary().c_str(), output.c_str(), true,
                                  true, report)) {
        core::print_report(report);
        core::close_presentation_file(presentation);
        return 1;
    }
    std::printf("\n");
    core::Report appended;
    if (!core::append_slide_files(presentation, show, 1, output.c_str(), core::print_including,
                                  appended)) {
        core::print_report(appended);
        core::close_presentation_file(presentation);
        return 1;
    }
    const bool closed = std::fclose(presentation.file) == 0;
    presentation.file = nullptr;
    const std::string reason = !closed              ? platform::dos::last_failure()
                               : replacing.commit() ? ""
                                                    : replacing.failure();
    if (!reason.empty()) {
        std::printf("\nCan't write file: %s: %s\n", output.c_str(), reason.c_str());
        return 1;
    }
    std::printf("\n\nLumivox 1.00\n");
    return 0;
}

} // namespace compiler
