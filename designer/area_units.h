// Control areas in units of 1/10000 of the screen's largest coordinate, and screen pixels.
#pragma once

#include <cstdint>

namespace designer {

// Both directions truncate toward zero in 32-bit arithmetic, so a round trip can lower a
// value a little (4500 at a largest coordinate of 639 comes back as 4491).
inline int16_t units_to_pixel(int16_t units, int largest) {
    return static_cast<int16_t>(static_cast<int32_t>(largest) * units / 10000);
}
inline int16_t pixel_to_units(int16_t pixel, int largest) {
    return static_cast<int16_t>(static_cast<int32_t>(pixel) * 10000 / largest);
}

// Corners of a box, in units or in pixels.
struct Box {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Box&) const = default;
};

// A control's area as placed on a screen: the box it is drawn as, and the area a box moved from
// there stands for. A side the user left on its pixel keeps its units exactly (the round trip
// through pixels would lower it); a side moved takes its pixel's units.
class PlacedArea {
  public:
    PlacedArea(const Box& units, int max_x, int max_y)
        : m_units(units), m_max_x(max_x),
          m_max_y(max_y), m_pixels{units_to_pixel(units.x1, max_x), units_to_pixel(units.y1, max_y),
                                   units_to_pixel(units.x2, max_x),
                                   units_to_pixel(units.y2, max_y)} {}

    const Box& pixels() const { return m_pixels; }

    // The area in units of the box with these corners, in any order: corners ordered.
    Box stored(const Box& at) const {
        auto low = [](int16_t a, int16_t b) { return a < b ? a : b; };
        auto high = [](int16_t a, int16_t b) { return a < b ? b : a; };
        return {x_units(low(at.x1, at.x2)), y_units(low(at.y1, at.y2)), x_units(high(at.x1, at.x2)),
                y_units(high(at.y1, at.y2))};
    }

  private:
    int16_t x_units(int16_t pixel) const {
        if (pixel == m_pixels.x1) return m_units.x1;
        if (pixel == m_pixels.x2) return m_units.x2;
        return pixel_to_units(pixel, m_max_x);
    }
    int16_t y_units(int16_t pixel) const {
        if (pixel == m_pixels.y1) return m_units.y1;
        if (pixel == m_pixels.y2) return m_units.y2;
        return pixel_to_units(pixel, m_max_y);
    }

    Box m_units;
    int m_max_x, m_max_y;
    Box m_pixels;
};

} // namespace designer
