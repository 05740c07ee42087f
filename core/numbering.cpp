// The lowest free number from one pass over the list and a bit for each of the 32,767 numbers.
#include "core/numbering.h"

#include <bit>

namespace core {

void FreeNumbers::take(int16_t number) {
    if (number < 1) return;
    const auto n = static_cast<unsigned>(number);
    m_taken[n / 64] |= uint64_t{1} << (n % 64);
}

int16_t FreeNumbers::lowest() const {
    // Bit 0 stands for number 0, which is never given: it counts as taken.
    for (size_t word = 0; word < m_taken.size(); ++word) {
        uint64_t taken = m_taken[word] | (word == 0 ? 1u : 0u);
        if (taken != ~uint64_t{0})
            return static_cast<int16_t>(word * 64 + static_cast<size_t>(std::countr_one(taken)));
    }
    return 0;
}

int16_t free_number(const FreeNumbers& numbers, int count) {
    return count >= kMostNumbers ? 0 : numbers.lowest();
}

int16_t free_slide_number(const Presentation& p) {
    FreeNumbers numbers;
    int count = 0;
    for (const Slide* s = p.slides; s; s = s->next) {
        if (++count >= kMostNumbers) return 0;
        numbers.take(s->number);
    }
    return free_number(numbers, count);
}

int16_t free_control_number(const Slide& slide) {
    FreeNumbers numbers;
    int count = 0;
    for (const Control* c = slide.controls; c; c = c->next) {
        if (++count >= kMostNumbers) return 0;
        numbers.take(c->number);
    }
    return numbers.lowest();
}

} // namespace core
