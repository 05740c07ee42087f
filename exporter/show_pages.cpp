// Planning a show's pages: the order of its slides, the overlay pages it can reach, and where
// each area leads.
#include "exporter/show_pages.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/control_description.h"
#include "exporter/unicode_text.h"

namespace exporter {

namespace {

// Overlays drawn over overlays make a page each up to this depth; a deeper one leads to the
// target's own page. A show that overlays slides on each other in a ring would otherwise have
// no end of pages.
constexpr size_t kMaxOverlayDepth = 4;
// The clock's ticks a second.
constexpr double kTicksPerSecond = 18.2;
// Overlay pages at most, whatever a show's overlays multiply to; past it an overlay leads to its
// target's own page.
constexpr size_t kMaxOverlayPages = 10000;

using Stack = std::vector<int16_t>; // the slide numbers a page draws, bottom first

bool is_timed(const core::Control& c) {
    return core::is_kind(c, core::ControlKind::TimedJump) ||
           core::is_kind(c, core::ControlKind::TimedOverlay);
}

bool is_overlay(const core::Control& c) {
    return core::is_kind(c, core::ControlKind::OverlaySlide) ||
           core::is_kind(c, core::ControlKind::TimedOverlay);
}

// A slide with a timed control waits for no click: its first timed control is all it does.
const core::Control* first_timed(const core::Slide& s) {
    for (const core::Control* c = s.controls; c; c = c->next)
        if (is_timed(*c)) return c;
    return nullptr;
}

// The controls that act on a slide, in list order.
std::vector<const core::Control*> acting(const core::Slide& s) {
    if (const core::Control* timed = first_timed(s)) return {timed};
    std::vector<const core::Control*> out;
    for (const core::Control* c = s.controls; c; c = c->next)
        out.push_back(c);
    return out;
}

class Planner {
  public:
    Planner(const core::Presentation& p, int max_x, int max_y)
        : m_presentation(p), m_max_x(max_x), m_max_y(max_y) {
        // The show finds a number's slide by walking from the head: the first one wins.
        for (const core::Slide* s = p.slides; s; s = s->next)
            m_slides.emplace(s->number, s);
    }

    std::vector<Page> plan() {
        for (const core::Slide* s : slide_order())
            add_page({s->number});
        m_pages.emplace_back(); // the end screen
        for (size_t i = 0; i + 1 < m_pages.size(); ++i)
            link(m_pages[i], m_stacks[i]);
        return std::move(m_pages);
    }

  private:
    const core::Slide* slide(int16_t number) const {
        auto found = m_slides.find(number);
        return found == m_slides.end() ? nullptr : found->second;
    }

    // Depth first from the first slide, each slide's timed target before its areas' targets;
    // then the slides no link reaches, in file order.
    std::vector<const core::Slide*> slide_order() const {
        std::vector<const core::Slide*> order;
        std::unordered_set<int16_t> seen;
        std::vector<int16_t> todo = {m_presentation.first_slide};
        while (!todo.empty()) {
            const core::Slide* s = slide(todo.back());
            todo.pop_back();
            if (!s || !seen.insert(s->number).second) continue;
            order.push_back(s);
            const std::vector<const core::Control*> controls = acting(*s);
            for (auto c = controls.rbegin(); c != controls.rend(); ++c)
                todo.push_back((*c)->target);
        }
        for (const core::Slide* s = m_presentation.slides; s; s = s->next)
            if (seen.insert(s->number).second) order.push_back(s);
        return order;
    }

    // A page and, right after it, the pages of the overlays drawn over it.
    void add_page(const Stack& stack) {
        if (m_page_of.count(stack)) return;
        if (stack.size() > 1) {
            if (m_overlay_pages == kMaxOverlayPages) return;
            ++m_overlay_pages;
        }
        Page page;
        for (int16_t number : stack)
            page.drawn.push_back(slide(number));
        page.slide = page.drawn.back();
        m_page_of.emplace(stack, static_cast<int>(m_pages.size()));
        m_pages.push_back(std::move(page));
        m_stacks.push_back(stack);
        if (stack.size() >= kMaxOverlayDepth) return;
        for (const core::Control* c : acting(*slide(stack.back())))
            if (is_overlay(*c) && slide(c->target)) {
                Stack over = stack;
                over.push_back(c->target);
                add_page(over);
            }
    }

    // The page a control's target is shown on, or -1 when no slide has that number.
    int target_page(const core::Control& c, const Stack& stack) const {
        if (c.target <= 0) return end_page();
        if (!slide(c.target)) return -1;
        if (is_overlay(c)) {
            Stack over = stack;
            over.push_back(c.target);
            if (auto found = m_page_of.find(over); found != m_page_of.end()) return found->second;
        }
        return m_page_of.at({c.target});
    }

    // For a reader who pages by hand: a small labelled link in the bottom right corner.
    PageLink corner_link(const Page& page, const std::string& description) const {
        PageLink l;
        l.text = description;
        l.labelled = true;
        l.page = page.timed_page;
        const int width = 8 * static_cast<int>(l.text.size()) + 4;
        l.right = m_max_x;
        l.left = std::max(0, m_max_x - width);
        l.bottom = m_max_y;
        l.top = m_max_y - 11;
        return l;
    }

    int end_page() const { return static_cast<int>(m_pages.size()) - 1; }

    void link(Page& page, const Stack& stack) {
        for (const core::Control* c : acting(*page.slide)) {
            PageLink l;
            pixels_within(c->x1, c->x2, m_max_x, l.left, l.right);
            pixels_within(c->y1, c->y2, m_max_y, l.top, l.bottom);
            l.text = unicode_text(core::describe_control(m_presentation, c, true));
            using core::ControlKind;
            if (is_timed(*c)) {
                page.timed_page = target_page(*c, stack);
                page.timed_seconds = static_cast<uint16_t>(c->delay) / kTicksPerSecond;
                if (page.timed_page >= 0) page.links.push_back(corner_link(page, l.text));
                continue;
            }
            if (l.left > l.right || l.top > l.bottom) continue;
            if (core::is_kind(*c, ControlKind::JumpToPrevious)) {
                l.kind = LinkKind::GoBack;
            } else if (core::is_kind(*c, ControlKind::ProgramExit)) {
                l.page = end_page();
            } else if (core::is_kind(*c, ControlKind::ExternalCommand) ||
                       core::is_kind(*c, ControlKind::ExternalCommandPause) ||
                       core::is_kind(*c, ControlKind::DosShell)) {
                l.kind = LinkKind::Comment;
            } else if (core::is_kind(*c, ControlKind::JumpToSlide) ||
                       core::is_kind(*c, ControlKind::OverlaySlide)) {
                l.page = target_page(*c, stack);
                if (l.page < 0) continue;
            } else {
                continue; // a kind the show does nothing for
            }
            page.links.push_back(std::move(l));
        }
    }

    const core::Presentation& m_presentation;
    int m_max_x, m_max_y;
    std::unordered_map<int16_t, const core::Slide*> m_slides;
    std::vector<Page> m_pages;
    std::vector<Stack> m_stacks;
    std::map<Stack, int> m_page_of;
    size_t m_overlay_pages = 0;
};

} // namespace

void pixels_within(int16_t low, int16_t high, int max, int& first, int& last) {
    first = max + 1;
    last = -1;
    for (int v = 0; v <= max; ++v) {
        const int32_t at = static_cast<int32_t>(v) * 10000 / max;
        if (at < low || at > high) continue;
        if (first > max) first = v;
        last = v;
    }
}

std::vector<Page> plan_pages(const core::Presentation& p, int max_x, int max_y) {
    return Planner(p, max_x, max_y).plan();
}

} // namespace exporter
