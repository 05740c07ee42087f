// lumilog's reader on any bytes: every line either an event or skipped, never a crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "visitlog/visit_summary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    visitlog::VisitSummary s = visitlog::summarise_visit_log(in);
    if (s.skipped > s.lines) __builtin_trap();
    (void)visitlog::format_summary(s);
    return 0;
}
