// Captures what the core reports, for tests that check messages.
#pragma once

#include <string>
#include <vector>

#include "core/error_report.h"
#include "core/presentation.h"

namespace testing_support {

struct ReportedError {
    std::string message;
    int help_category;
};

// Installs a reporter that records every message until the object is destroyed.
class ReportCapture {
  public:
    ReportCapture() {
        reports().clear();
        core::set_error_reporter(+[](const char* m, int16_t c) { reports().push_back({m, c}); });
    }
    ~ReportCapture() { core::set_error_reporter(nullptr); }
    static std::vector<ReportedError>& reports() {
        static std::vector<ReportedError> list;
        return list;
    }
};

// Puts a test's presentation back in its start state: lists released, stream closed.
inline void reset_presentation(core::Presentation& presentation) {
    core::free_presentation(presentation);
    core::close_presentation_file(presentation);
    presentation.compiled = false;
    presentation.first_slide = -1;
}

} // namespace testing_support
