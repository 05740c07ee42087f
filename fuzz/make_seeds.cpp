// Writes the seed corpora of the fuzz targets: presentation fixtures like the tests' and the
// demo's and real slides.
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/lvp_bytes.h"
#include "tools/sld_writer.h"

using testing_support::LvpBytes;

// Writes small starting inputs for several fuzz targets, one folder for each kind below the first
// argument. Byte builders make presentations and slides in memory; these are saved as they are,
// then used again behind the control or choice bytes that the show, launch and round trip targets
// expect. The other arguments are folders searched for .sld files, which are copied beside the
// generated slides. The round trip part lists that slide folder, so it has to come after the
// copying. The result is 2 for too few arguments and 3 when the presentation records outgrow the
// room kept for them.
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    namespace fs = std::filesystem;
    fs::path lvp = fs::path(argv[1]) / "presentations", sld = fs::path(argv[1]) / "slides";
    fs::create_directories(lvp);
    fs::create_directories(sld);
    int n = 0;
    // The counter is shared by reference, so the files are seed0, seed1 and so on in the order of
    // the calls; moving a call renames the seeds after it.
    auto save = [&](const LvpBytes& b) {
        b.write((lvp / ("seed" + std::to_string(n++))).string());
    };
    LvpBytes every = LvpBytes::plain(1);
    every.slide(1, "TITLE")
        .jump(1, 2)
        .overlay(2, 3)
        .command(3, "DIR", false)
        .command(4, "ECHO", true)
        .shell(5);
    every.slide(2, "C:\\SLIDES\\PAGE2")
        .exit(1)
        .previous(2)
        .timed_jump(3, 1, 45)
        .timed_overlay(4, 2, 182);
    save(every.end());
    LvpBytes compiled;
    compiled.header(true).start(1).slide(1, "A", 44).end(true);
    save(compiled);
    save(LvpBytes::plain(1).end());
    // The number, the name and the 32-bit values all carry the byte 0xC2; the casts keep the bit
    // patterns, which are negative as signed numbers.
    LvpBytes c2 = LvpBytes::plain(static_cast<int16_t>(0xC2C2));
    // The name is in two literals because a hex escape takes every hex digit that follows: in one
    // piece, the A would become part of the escape.
    c2.slide(static_cast<int16_t>(0xC2C2),
             "\xC2"
             "A",
             static_cast<int32_t>(0xC2C2C2C2))
        .timed_jump(2, 1, static_cast<int32_t>(0xC2C2C2C2))
        .end();
    save(c2);
    tools::SldBytes s;
    s.header(1000, 800)
        .colour(3)
        .vector(0, 0, 1000, 800)
        .offset_vector(1, 2, 3, 4)
        .endpoint_vector(-5, 6);
    s.fill({{1, 1}, {500, 1}, {250, 400}}, 4).colour(200).text(10, 10, 60, "LUMIVOX").end();
    s.write((sld / "generated.sld").string());
    tools::SldBytes old;
    old.header(639, 479, 1).colour(1).rectangle(10, 10, 600, 400).end();
    old.write((sld / "level1.sld").string());
    // A slide of 70,000 points, past the count where the renderer maps through tables.
    tools::SldBytes many;
    many.header(32000, 24000).colour(2).vector(0, 0, 100, 100);
    // The values run through -3..3 and -2..2, which fit a signed byte, and both sums come back to
    // zero after every 35 points, so 70,000 of them don't add up to a drift.
    for (int i = 0; i < 70000; ++i)
        many.endpoint_vector(static_cast<int8_t>(i % 7 - 3), static_cast<int8_t>(i % 5 - 2));
    many.end().write((sld / "many_points.sld").string());

    // The show runner's seeds: a control byte (script length and mode), script bytes, then a
    // compiled presentation whose slides are inside it.
    fs::path show_seeds = fs::path(argv[1]) / "show", launch_seeds = fs::path(argv[1]) / "launch";
    fs::create_directories(show_seeds);
    fs::create_directories(launch_seeds);
    tools::SldBytes small;
    small.header(639, 479).colour(1).rectangle(10, 10, 600, 400).end();
    std::vector<uint8_t> slide = small.bytes();
    LvpBytes shown;
    shown.header(true).start(1);
    // The slide records must name their data positions before the length of all the records is
    // known, so the slide data is put at a fixed 200. Slide A's block starts there and slide B's
    // one slide length later.
    const int32_t records = 200;
    shown.slide(1, "A", records).jump(1, 2, {0, 0, 5000, 10000}).timed_jump(1, 2, 20);
    // The areas of slide 2 split 0 to 10000 into strips that meet without overlapping (0-3000,
    // 3001-6000, 6001-8000 and so on), so no two records claim the same spot.
    shown.slide(2, "B", records + static_cast<int32_t>(slide.size()))
        .overlay(2, 1, {0, 0, 3000, 10000})
        .previous(2, {3001, 0, 6000, 10000})
        .command(2, "echo", true, {6001, 0, 8000, 10000})
        .shell(2, {8001, 0, 9000, 10000})
        .exit(2, {9001, 0, 10000, 10000});
    shown.end(true);
    std::vector<uint8_t> data = shown.bytes();
    // Records longer than 200 bytes would be cut by the resize below and the offsets would point
    // at the wrong bytes, so the program stops instead. Adding records above may call for a larger
    // number.
    if (data.size() > static_cast<size_t>(records)) return 3;
    data.resize(static_cast<size_t>(records), 0);
    data.insert(data.end(), slide.begin(), slide.end());
    // The same slide goes in twice, once for each of the two offsets given above.
    data.insert(data.end(), slide.begin(), slide.end());
    for (uint8_t mode : {0, 1, 2, 3}) {
        // The script length is in the upper six bits and the mode in the lower two: mode 3 gives
        // 12 << 2 | 3 = 51. The 12 must stay equal to the count of script bytes in the list below.
        std::vector<uint8_t> seed{static_cast<uint8_t>(12 << 2 | mode)};
        // Adding the mode gives each of the four seeds a slightly different script.
        for (uint8_t b : {0, 6, 1, 7, 3, 9, 21, 4, 2, 27, 33, 0})
            seed.push_back(static_cast<uint8_t>(b + mode));
        seed.insert(seed.end(), data.begin(), data.end());
        testing_support::write_bytes((show_seeds / ("seed" + std::to_string(mode))).string(), seed);
    }
    // A made program: a little code, the launch record, and the presentation it points at.
    std::vector<uint8_t> made(64, 0x90);
    const char record[] = "StartMeUp!";
    // The 11 bytes are the ten characters and the closing null. With the 64 bytes before them and
    // the four zeros after, the presentation starts at 79.
    made.insert(made.end(), record, record + 11);
    for (int i = 0; i < 4; ++i)
        made.push_back(0);
    const int32_t at = static_cast<int32_t>(made.size());
    made.insert(made.end(), data.begin(), data.end());
    std::vector<uint8_t> launch(4);
    // The position counts from the start of the program, not of the seed, because the target takes
    // these four bytes off first. Both sides copy them with memcpy, in the machine's own byte
    // order.
    std::memcpy(launch.data(), &at, 4);
    launch.insert(launch.end(), made.begin(), made.end());
    testing_support::write_bytes((launch_seeds / "seed0").string(), launch);

    // Real slides from each folder named (the project's own, and the others where they are).
    for (int i = 2; i < argc; ++i)
        for (auto& e : fs::recursive_directory_iterator(argv[i]))
            if (e.path().extension() == ".sld")
                fs::copy_file(e.path(), sld / e.path().filename(),
                              fs::copy_options::overwrite_existing);

    // The round trip's seeds: a choice byte, then a presentation (even) or the records of a
    // slide after its header (odd: bit 1 the old level, bit 2 big-endian).
    fs::path trip = fs::path(argv[1]) / "round_trip";
    fs::create_directories(trip);
    auto save_trip = [&](const std::string& name, uint8_t choice, const std::vector<uint8_t>& b,
                         size_t skip) {
        // The braces make a vector of one byte with this value; parentheses would make that many
        // zero bytes.
        std::vector<uint8_t> seed{choice};
        // Without the size check, a file shorter than the skip would put the start iterator past
        // the end. Such a file gives a seed of the choice byte alone.
        if (b.size() > skip) seed.insert(seed.end(), b.begin() + static_cast<long>(skip), b.end());
        testing_support::write_bytes((trip / name).string(), seed);
    };
    save_trip("every", 0, every.bytes(), 0);
    save_trip("c2", 0, c2.bytes(), 0);
    // The target puts a header of its own before the records, so the one in the file is left out:
    // 31 bytes here, 34 for the old level. Choice 3 is the odd bit for a slide plus bit 1 for that
    // level.
    save_trip("generated", 1, s.bytes(), 31);
    save_trip("level1", 3, old.bytes(), 34);
    for (auto& e : fs::directory_iterator(sld)) {
        std::vector<uint8_t> b = testing_support::read_bytes(e.path().string());
        // The upper limit keeps the seeds small, and leaves out the slide of 70,000 points made
        // above. These names keep their extension, so they don't overwrite "generated" and
        // "level1".
        if (b.size() > 31 && b.size() < 65536) save_trip(e.path().filename().string(), 1, b, 31);
    }
    // The text forms themselves (choice 6: a slide's, 2: a presentation's), with the names and
    // commands that need quoting.
    for (auto& e : fs::directory_iterator(LUMIVOX_SOURCE_DIR "/examples"))
        if (e.path().extension() == ".sldtext" || e.path().extension() == ".lvptext")
            save_trip(e.path().filename().string(), e.path().extension() == ".sldtext" ? 6 : 2,
                      testing_support::read_bytes(e.path().string()), 0);
    // Slides 1 and 3 have names that look like the data= field and must stay quoted to be read as
    // names, while slide 2 has a real one and a name with a leading space. The doubled backslash
    // puts the escape itself into the text, not a line break.
    const std::string quoting = "first 1\nslide 1 \"data=12 X\"\nslide 2 data=40 \" B\"\n"
                                "command 1 0 0 9 9 \"a\\x0ab\"\nslide 3 \"data=\"\n";
    save_trip("quoting.lvptext", 2, std::vector<uint8_t>(quoting.begin(), quoting.end()), 0);

    // The importer's seeds: a choice byte (the name: 0 .svg, 1 .dxf, 2 .png), then a drawing or a
    // picture.
    fs::path drawings = fs::path(argv[1]) / "import";
    fs::create_directories(drawings);
    // Choices 0 to 2 set only the two name bits, so these seeds start with the stretch and colour
    // options of the target's first byte off.
    auto save_drawing = [&](const std::string& name, uint8_t choice, const std::string& text) {
        std::vector<uint8_t> seed{choice};
        seed.insert(seed.end(), text.begin(), text.end());
        testing_support::write_bytes((drawings / name).string(), seed);
    };
    save_drawing("shapes.svg", 0,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 75\">"
                 "<g transform=\"rotate(10)\" style=\"fill:#f00\"><rect width=\"40\" "
                 "height=\"30\"/><circle cx=\"60\" cy=\"40\" r=\"20\" stroke=\"blue\" "
                 "stroke-width=\"3\"/></g><path fill-rule=\"evenodd\" d=\"M5 5 H90 V70 H5 Z "
                 "M20 20 C30 10 60 10 70 20 Q80 50 20 60 A10 10 0 0 1 20 20 Z\"/>"
                 "<text x=\"5\" y=\"70\" font-size=\"8\">HI</text></svg>");
    // A DXF file is pairs of lines, a group code and then its value, so a line added or dropped
    // here shifts every pair after it.
    save_drawing("entities.dxf", 1,
                 "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n62\n1\n10\n0\n20\n0\n11\n10\n21\n5\n"
                 "0\nCIRCLE\n8\n0\n10\n5\n20\n5\n40\n3\n0\nLWPOLYLINE\n8\n0\n90\n3\n70\n1\n"
                 "10\n0\n20\n0\n42\n0.5\n10\n4\n20\n0\n10\n2\n20\n3\n0\nARC\n8\n0\n10\n1\n"
                 "20\n1\n40\n2\n50\n0\n51\n90\n0\nENDSEC\n0\nEOF\n");
    // Block B inserts LATER before that block is defined, and text follows the EOF marker, so the
    // order of blocks and the end of the file are tried too.
    save_drawing("hatch-text-block.dxf", 1,
                 "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nB\n70\n0\n10\n0\n20\n0\n"
                 "0\nINSERT\n8\n0\n2\nLATER\n10\n1\n20\n1\n0\nENDBLK\n8\n0\n0\nBLOCK\n8\n0\n2\n"
                 "LATER\n70\n0\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n"
                 "0\nENDBLK\n8\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                 "0\nHATCH\n8\n0\n62\n3\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n230\n-1\n2\nANSI31\n"
                 "70\n0\n71\n0\n91\n1\n92\n2\n72\n0\n73\n1\n93\n4\n10\n0\n20\n0\n10\n9\n20\n0\n"
                 "10\n9\n20\n9\n10\n0\n20\n9\n97\n0\n75\n0\n76\n1\n52\n0\n41\n1\n77\n0\n78\n1\n"
                 "53\n45\n43\n0\n44\n0\n45\n-0.5\n46\n0.5\n79\n2\n49\n1\n49\n-0.5\n98\n0\n"
                 "0\nTEXT\n8\n0\n10\n1\n20\n1\n40\n1\n1\nA %%d B\n72\n1\n11\n3\n21\n3\n"
                 "0\nMTEXT\n8\n0\n10\n5\n20\n5\n40\n1\n71\n5\n1\n{\\fArial;x}\\PY\\S1^2;\n"
                 "0\nDIMENSION\n8\n0\n2\nB\n10\n0\n20\n0\n70\n0\n"
                 "0\nINSERT\n8\n0\n2\nB\n10\n2\n20\n2\n210\n0\n220\n0\n230\n-1\n"
                 "0\nENDSEC\n0\nEOF\ntrailing\n");
    // The group "l" uses itself, a reference without end that a reader has to break off, and the
    // image names a file that isn't in the seed.
    save_drawing("features.svg", 0,
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4in\" height=\"3in\">"
                 "<style>.a{fill:lime} #b{stroke:red !important}</style><defs><linearGradient "
                 "id=\"g\"><stop offset=\"0\" stop-color=\"red\"/><stop offset=\"1\"/>"
                 "</linearGradient><symbol id=\"s\" viewBox=\"0 0 2 2\"><circle r=\"1\" cx=\"1\" "
                 "cy=\"1\"/></symbol><filter id=\"f\"><feGaussianBlur stdDeviation=\"2\"/>"
                 "</filter></defs><rect class=\"a\" width=\"50%\" height=\"5em\" "
                 "opacity=\"0.5\"/><use href=\"#s\" x=\"10\" width=\"20\" height=\"20\"/>"
                 "<g id=\"l\"><use href=\"#l\"/></g><path id=\"b\" d=\"M0 0 L90 90\" "
                 "stroke-dasharray=\"4 2\" filter=\"url(#f)\" fill=\"url(#g)\"/><image "
                 "href=\"x.png\"/></svg>");
    // The smallest GIF and BMP of one pixel each.
    save_drawing("pixel.gif", 2,
                 std::string("GIF89a\x01\0\x01\0\xf0\0\0\xff\0\0\0\0\0!\xf9\x04\0\0\0\0\0,"
                             "\0\0\0\0\x01\0\x01\0\0\x02\x02"
                             "D\x01\0;",
                             43));
    // The length is given because the bytes hold nulls, at which a string made from the literal
    // alone would end. It must match the literal when bytes are added or removed.
    save_drawing("pixel.bmp", 2,
                 std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0"
                             "\x18\0\0\0\0\0\x04\0\0\0\x13\x0b\0\0\x13\x0b\0\0\0\0\0\0\0\0\0\0"
                             "\0\0\xff\0",
                             58));
    return 0;
}
