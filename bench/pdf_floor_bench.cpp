// The floor a PDF writer of slides is measured against: every slide's vectors as integer pixels
// (the player's truncated mapping), formatted by std::to_chars, packed at a given zlib level,
// one page a slide, in the least PDF that holds them. No links, no outline, no precision.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <zlib.h>

#include "core/slide_walk.h"

namespace {

void append_int(std::string& out, int v) {
    // Twelve bytes hold the longest int, -2147483648 with its 11 characters. std::to_chars writes
    // no terminator, so the end it returns bounds the append.
    char b[12];
    out.append(b, std::to_chars(b, b + sizeof b, v).ptr);
}

// The visitor that core::walk_slide drives: its callbacks append PDF operators to `text`, and main
// packs that as one page's content.
struct IntegerPage {
    std::string text;
    int16_t high_x = 0, high_y = 0;
    int current = -1;
    // With high_x 4000, sx 2000 gives 319.5, cut to 319.
    int x(int16_t sx) const { return static_cast<int>(static_cast<double>(sx) * 639 / high_x); }
    // Flips the axis before the cut: with high_y 3000, sy 0 gives 479 and sy 1500 gives 239.
    int y(int16_t sy) const {
        return static_cast<int>(479 - static_cast<double>(sy) * 479 / high_y);
    }
    void extents(int16_t hx, int16_t hy) {
        high_x = hx;
        high_y = hy;
    }
    void colour(int c) {
        // `current` starts at -1, so a first colour of 0 is still written.
        if (c == current) return;
        current = c;
        // PDF strokes a whole path in one colour, so the lines gathered so far are painted before
        // RG changes it.
        text += "S\n";
        // Bits 0, 1 and 2 become red, green and blue, each 0 or 1; higher bits are dropped, so 9
        // paints like 1.
        append_int(text, c & 1);
        text += ' ';
        append_int(text, c >> 1 & 1);
        text += ' ';
        append_int(text, c >> 2 & 1);
        text += " RG\n";
    }
    void vector(core::SlidePoint a, core::SlidePoint b) {
        // x() and y() divide by these.
        if (!high_x || !high_y) return;
        append_int(text, x(a.x));
        text += ' ';
        append_int(text, y(a.y));
        text += " m ";
        append_int(text, x(b.x));
        text += ' ';
        append_int(text, y(b.y));
        text += " l\n";
    }
    void fill(const core::SlidePoint*, int) {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: pdf_floor_bench LEVEL OUT.pdf SLIDE...\n");
        return 2;
    }
    const int level = std::atoi(argv[1]);
    FILE* out = std::fopen(argv[2], "wb");
    if (!out) return 1;
    const int pages = argc - 3;
    std::vector<long> offsets;
    long at = std::fprintf(out, "%%PDF-1.4\n");
    // An object's number is its place in the order of calls, so the references written by hand
    // below hold only in this order. `at` counts the bytes written, to give each object's offset
    // for the xref table.
    auto object = [&](const std::string& body) {
        offsets.push_back(at);
        at += std::fprintf(out, "%zu 0 obj\n", offsets.size());
        at += static_cast<long>(std::fwrite(body.data(), 1, body.size(), out));
        at += std::fprintf(out, "\nendobj\n");
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    object("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>");
    std::string packed;
    for (int i = 0; i < pages; ++i) {
        FILE* slide = std::fopen(argv[3 + i], "rb");
        if (!slide) return 1;
        IntegerPage page;
        // Paints the page black, then turns the y axis over, since PDF counts from the bottom and
        // y() from the top.
        page.text = "0 0 0 rg 0 0 640 480 re f 1 0 0 -1 0 480 cm\n";
        core::walk_slide(slide, page);
        std::fclose(slide);
        // Strokes the last colour's lines, which no colour change follows.
        page.text += "S\n";
        // The worst case for the packed size; compress2 then puts the real size in its place.
        uLongf size = compressBound(page.text.size());
        packed.resize(size);
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(page.text.data()), page.text.size(), level);
        packed.resize(size);
        // Slide i takes objects 3 + 2i (page) and 4 + 2i (content): 3 and 4, then 5 and 6.
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 640 480] /Contents " +
               std::to_string(4 + 2 * i) + " 0 R >>");
        object("<< /Length " + std::to_string(packed.size()) +
               " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream");
    }
    const long xref = at;
    // One entry more than the objects, for the free entry 0.
    std::fprintf(out, "xref\n0 %zu\n0000000000 65535 f \n", offsets.size() + 1);
    for (long o : offsets)
        std::fprintf(out, "%010ld 00000 n \n", o);
    std::fprintf(out, "trailer\n<< /Size %zu /Root 1 0 R >>\nstartxref\n%ld\n%%%%EOF\n",
                 offsets.size() + 1, xref);
    return std::fclose(out) == 0 ? 0 : 1;
}
