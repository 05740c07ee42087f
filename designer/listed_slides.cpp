// Rebuilt in one pass when the list may have changed; a slide added at the end is appended.
#include "designer/listed_slides.h"

#include "designer/designer_state.h"
#include "designer/undo_history.h"

namespace designer {

namespace {

// `known` starts false because a fresh `version` of 0 could equal list_version() before anything
// has been listed.
struct Kept {
    bool known = false;
    uint64_t version = 0;
    ListedSlides list;
};

Kept& kept() {
    static Kept k;
    return k;
}

} // namespace

// The cast keeps negative numbers inside the 65536 entries: -1 looks at index 65535.
std::vector<const core::Slide*> ListedSlides::numbered(int16_t number) const {
    std::vector<const core::Slide*> found;
    for (int32_t i = m_first[static_cast<uint16_t>(number)]; i >= 0;
         i = m_next[static_cast<size_t>(i)])
        found.push_back(slides[static_cast<size_t>(i)]);
    return found;
}

void ListedSlides::append(core::Slide* slide) {
    const auto index = static_cast<int32_t>(slides.size());
    const auto at = static_cast<uint16_t>(slide->number);
    slides.push_back(slide);
    m_next.push_back(-1);
    numbers.take(slide->number);
    // Slides numbered 5, 7, 5 give m_first[5] = 0, m_next[0] = 2 and m_last_of_number[5] = 2, so a
    // repeated number is chained without walking its earlier slides.
    if (m_last_of_number[at] >= 0)
        m_next[static_cast<size_t>(m_last_of_number[at])] = index;
    else
        m_first[at] = index;
    m_last_of_number[at] = index;
}

// The reference stays valid, but a rebuild replaces its contents. A slide told to note_slide_added
// may leave the version as it was, so the command must also append it here.
ListedSlides& listed_slides() {
    Kept& k = kept();
    if (!k.known || k.version != list_version()) {
        k.list = ListedSlides{};
        for (core::Slide* s = state().presentation.slides; s; s = s->next)
            k.list.append(s);
        k.known = true;
        k.version = list_version();
    }
    return k.list;
}

} // namespace designer
