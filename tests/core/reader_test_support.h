// Captures what the core reports, for tests that check messages.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/error_report.h"
#include "core/presentation.h"

namespace testing_support {

struct ReportedError {
    std::string message;
    int help_category;
};

// Keeps every report the core returns through slot() from the object's making on: the
// program's own failures in reports(), damaged files in damage().
class ReportCapture {
  public:
    ReportCapture() { slots().clear(); }
    // A report for one call to fill.
    static core::Report& slot() { return slots().emplace_back(); }
    static std::vector<ReportedError> reports() { return of(core::Report::Kind::Failure); }
    static std::vector<std::string> damage() {
        std::vector<std::string> out;
        for (const ReportedError& r : of(core::Report::Kind::Damage))
            out.push_back(r.message);
        return out;
    }

  private:
    static std::deque<core::Report>& slots() {
        static std::deque<core::Report> list;
        return list;
    }
    static std::vector<ReportedError> of(core::Report::Kind kind) {
        std::vector<ReportedError> out;
        for (const core::Report& r : slots())
            if (!r.message.empty() && r.kind == kind) out.push_back({r.message, r.help_category});
        return out;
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
