// Reducing a picture by blocks: a lit pixel anywhere in a block lights the block's one pixel.
#include "platform/backends/picture_scaling.h"

#include <cstddef>

namespace platform::backends {

std::vector<uint32_t> reduce_picture(const std::vector<uint32_t>& picture, int width, int height,
                                     int to_width, int to_height, uint32_t black) {
    std::vector<uint32_t> out(static_cast<size_t>(to_width) * to_height, black);
    // The first source column of each column of the result, and one past its last.
    std::vector<int> column_start(static_cast<size_t>(to_width) + 1);
    for (int x = 0; x <= to_width; ++x)
        column_start[static_cast<size_t>(x)] = x * width / to_width;
    for (int y = 0; y < to_height; ++y) {
        const int top = y * height / to_height, bottom = (y + 1) * height / to_height;
        uint32_t* row = &out[static_cast<size_t>(y) * to_width];
        for (int sy = top; sy < bottom; ++sy) {
            const uint32_t* source = &picture[static_cast<size_t>(sy) * width];
            for (int x = 0; x < to_width; ++x) {
                if (row[x] != black) continue;
                for (int sx = column_start[static_cast<size_t>(x)];
                     sx < column_start[static_cast<size_t>(x) + 1]; ++sx)
                    if (source[sx] != black) {
                        row[x] = source[sx];
                        break;
                    }
            }
        }
    }
    return out;
}

} // namespace platform::backends
