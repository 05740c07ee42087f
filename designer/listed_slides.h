// The open presentation's slides in list order, kept from one command to the next while nothing
// changed the list, so that the commands that look a slide up or list them all cost the same on a
// show of 32,000 slides as on one of ten.
#pragma once

#include <cstdint>
#include <vector>

#include "core/numbering.h"
#include "core/presentation.h"

namespace designer {

class ListedSlides {
  public:
    std::vector<core::Slide*> slides; // in list order
    core::FreeNumbers numbers;        // the numbers they take

    // The slides that have the number, in list order (more than one only in a damaged file).
    std::vector<const core::Slide*> numbered(int16_t number) const;

    // A slide the running command linked at the end of the list after it took this listing.
    void append(core::Slide* slide);

  private:
    // By the number's 16 bits, the index of its first slide, and for each slide the next one of
    // the same number; -1 ends both.
    std::vector<int32_t> m_first = std::vector<int32_t>(65536, -1);
    std::vector<int32_t> m_next;
    std::vector<int32_t> m_last_of_number = std::vector<int32_t>(65536, -1);
};

// The state's presentation as listed, walked again only when the history's list_version moved
// since the last call.
ListedSlides& listed_slides();

} // namespace designer
