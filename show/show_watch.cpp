// Reloading a watched show: read into a show of its own, checked whole, swapped in one step.
#include "show/show_watch.h"

#include <vector>

#include "core/path_utils.h"
#include "core/presentation.h"
#include "platform/bios/ticks.h"
#include "platform/dos/own_executable.h"
#include "platform/host/host.h"
#include "show/slide_renderer.h"

namespace show {

namespace {

namespace ticks = platform::bios;

// An unfinished file is read again after about a fifth of a second at first; one that stays so
// past a few seconds only once a second, so that a file left half written costs nearly nothing.
constexpr uint32_t kRetryTicks = 4;
constexpr uint32_t kSlowRetryTicks = 18;
constexpr int32_t kQuickRetriesFor = 3 * 18;
// A file still damaged this long after its last change is not being written any more: it is
// said, once.
constexpr int32_t kSettledTicks = 2 * 18;

const core::Slide* find(const core::Presentation& p, int16_t number) {
    for (const core::Slide* s = p.slides; s; s = s->next)
        if (s->number == number) return s;
    return nullptr;
}

int32_t since(uint32_t then) {
    return ticks::ticks_from(then, ticks::ticks_now());
}

} // namespace

ShowWatch::ShowWatch(core::LoadedShow& show) : m_name(show.name()) {
    m_last_change = ticks::ticks_now();
    watch_files(show);
}

void ShowWatch::watch_files(core::LoadedShow& show) {
    // The kernel's watch is made again only for other files: ending one waits for the kernel.
    std::vector<std::string> files = show.files();
    if (files == m_files) return;
    m_files = std::move(files);
    m_watch.watch(m_files);
}

bool ShowWatch::changed() {
    if (m_watch.changed()) {
        m_last_change = ticks::ticks_now();
        m_said = false;
        return true;
    }
    return m_retry && since(m_retry_at) >= 0;
}

void ShowWatch::try_again() {
    not_yet("");
}

void ShowWatch::not_yet(const std::string& why) {
    const uint32_t now = ticks::ticks_now();
    if (!m_unfinished) {
        m_unfinished = true;
        m_unfinished_since = now;
    }
    m_retry = true;
    const bool slow = since(m_unfinished_since) >= kQuickRetriesFor;
    m_retry_at = ticks::ticks_after(now, slow ? kSlowRetryTicks : kRetryTicks);
    // Said beside the picture, never into it: a terminal's picture is the terminal.
    if (!why.empty() && !m_said && since(m_last_change) >= kSettledTicks) {
        m_said = true;
        m_telling = true;
        platform::host().tell_trouble(core::name_ext_of(platform::dos::own_executable_path()) +
                                      ": " + why);
    }
}

core::LoadedShow* ShowWatch::reload(int16_t current) {
    auto fresh = std::make_unique<core::LoadedShow>();
    const int16_t count = fresh->load(m_name, 0);
    const core::Presentation& p = fresh->presentation();
    const core::Slide* slide = nullptr;
    if (count > 0 && p.first_slide > 0) {
        slide = find(p, current);
        if (!slide) slide = find(p, p.first_slide);
    }
    if (!slide) {
        // The reader's own words for a file that stays damaged; a show without its first slide
        // has none.
        not_yet(fresh->reports().empty() ? "" : fresh->reports().front().message);
        return nullptr;
    }
    const core::SlideBytes& bytes = fresh->slide(*slide);
    if (!bytes.opened() || !slide_is_whole(bytes.bytes)) {
        not_yet(bytes.shown + (bytes.opened() ? ": cut short" : ": missing"));
        return nullptr;
    }
    m_retry = false;
    m_unfinished = false;
    if (m_telling) platform::host().tell_trouble("");
    m_telling = false;
    m_current = std::move(fresh);
    // The slides may have changed their files: the watch follows them.
    watch_files(*m_current);
    return m_current.get();
}

} // namespace show
