// Reloading a watched show: read quietly, checked whole, swapped in one step.
#include "show/show_watch.h"

#include <cstdio>
#include <vector>

#include "core/error_report.h"
#include "core/path_utils.h"
#include "core/presentation_names.h"
#include "core/presentation_reader.h"
#include "platform/bios/ticks.h"
#include "platform/dos/dos_paths.h"
#include "show/slide_renderer.h"

namespace show {

namespace {

// How long an unfinished file is left before it is read again: about a fifth of a second.
constexpr uint32_t kRetryTicks = 4;

// A file half written is expected here, not a failure to tell on the screen of the show.
void quiet(const char*, int16_t) {}

const core::Slide* find(const core::Presentation& p, int16_t number) {
    for (const core::Slide* s = p.slides; s; s = s->next)
        if (s->number == number) return s;
    return nullptr;
}

bool whole(const core::Presentation& p, const core::Slide& slide, const std::string& name) {
    if (p.compiled && p.file) {
        std::fseek(p.file, slide.data_offset, SEEK_SET);
        return slide_is_whole(p.file);
    }
    FILE* f = platform::dos::open_file(
        core::slide_file_path(name, slide.file_name ? slide.file_name : ""), "rb");
    if (!f) return false;
    bool ok = slide_is_whole(f);
    std::fclose(f);
    return ok;
}

void release(std::unique_ptr<core::OwnedPresentation>& p) {
    if (p) core::close_presentation_file(*p);
    p.reset();
}

} // namespace

ShowWatch::ShowWatch(const char* name, const core::Presentation& p) : m_name(name ? name : "") {
    watch_files(p);
}

ShowWatch::~ShowWatch() {
    release(m_current);
}

void ShowWatch::watch_files(const core::Presentation& p) {
    std::vector<std::string> files = {core::presentation_to_read(m_name)};
    if (!p.compiled)
        for (const core::Slide* s = p.slides; s; s = s->next)
            files.push_back(core::slide_file_path(m_name, s->file_name ? s->file_name : ""));
    m_watch.watch(files);
}

bool ShowWatch::changed() {
    if (m_watch.changed()) return true;
    return m_retry && platform::bios::ticks_from(m_retry_at, platform::bios::ticks_now()) >= 0;
}

const core::Presentation* ShowWatch::reload(int16_t current) {
    auto fresh = std::make_unique<core::OwnedPresentation>();
    core::ErrorReporter reporter = core::error_reporter();
    core::set_error_reporter(quiet);
    int16_t count = core::read_presentation(*fresh, m_name.c_str(), 0);
    core::set_error_reporter(reporter);
    const core::Slide* slide = nullptr;
    if (count > 0 && fresh->first_slide > 0) {
        slide = find(*fresh, current);
        if (!slide) slide = find(*fresh, fresh->first_slide);
    }
    if (!slide || !whole(*fresh, *slide, m_name)) {
        core::close_presentation_file(*fresh);
        m_retry = true;
        m_retry_at = platform::bios::ticks_after(platform::bios::ticks_now(), kRetryTicks);
        return nullptr;
    }
    m_retry = false;
    release(m_current);
    m_current = std::move(fresh);
    // The slides may have changed their files: the watch follows them.
    watch_files(*m_current);
    return m_current.get();
}

} // namespace show
