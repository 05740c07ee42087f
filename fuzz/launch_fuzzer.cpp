// Fuzz target: a made program's launch record. The bytes are a program file whose first four
// bytes name where its presentation starts: the player's reading of the appended presentation
// from there, and the maker's search for the record and patch of it in a copy of the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/executable_patch.h"
#include "core/launch_record.h"
#include "core/presentation.h"
#include "core/presentation_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    int32_t offset;
    std::memcpy(&offset, data, 4);
    const uint8_t* program = data + 4;
    const size_t program_size = size - 4;

    // The player: the presentation at the recorded offset of its own file.
    FILE* f = program_size ? fmemopen(const_cast<uint8_t*>(program), program_size, "rb")
                           : std::fopen("/dev/null", "rb");
    if (!f) return 0;
    if (offset > 0 && std::fseek(f, offset, SEEK_SET) == 0) {
        core::Presentation presentation;
        core::read_presentation_stream(presentation, f);
        core::free_presentation(presentation);
        core::close_presentation_file(presentation);
        presentation.compiled = false;
    } else {
        std::fclose(f);
    }

    // The maker: find the record in a copy of the program and patch the offset into it.
    static const std::string path = "/tmp/lumivox-launch-fuzz-" + std::to_string(getpid());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(program, 1, program_size, out);
    std::fclose(out);
    core::set_embedded_offset(offset);
    const char* marker = reinterpret_cast<const char*>(core::launch_record());
    int16_t result = core::patch_executable(path.c_str(), marker, 0, core::launch_record(),
                                            core::kLaunchRecordSize, 0);
    FILE* in = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> patched(program_size + 64);
    size_t n = in ? std::fread(patched.data(), 1, patched.size(), in) : 0;
    if (in) std::fclose(in);
    // A patch never changes the file's length; a failed one leaves every byte as it was.
    if (n != program_size) std::abort();
    if (result != 0 && std::memcmp(patched.data(), program, program_size) != 0) std::abort();
    std::remove(path.c_str());
    core::set_embedded_offset(0);
    return 0;
}
