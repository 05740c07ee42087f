// Writes the seed corpora of the fuzz targets: presentation fixtures like the tests' and the
// demo's and real slides.
#include <lvp_bytes.h>
#include <sld_writer.h>

#include <filesystem>
#include <string>

using testing_support::LvpBytes;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    namespace fs = std::filesystem;
    fs::path lvp = fs::path(argv[1]) / "presentations", sld = fs::path(argv[1]) / "slides";
    fs::create_directories(lvp);
    fs::create_directories(sld);
    int n = 0;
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
    LvpBytes c2 = LvpBytes::plain(static_cast<int16_t>(0xC2C2));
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
    // Real slides from each folder named (the project's own, and the others where they are).
    for (int i = 2; i < argc; ++i)
        for (auto& e : fs::recursive_directory_iterator(argv[i]))
            if (e.path().extension() == ".sld")
                fs::copy_file(e.path(), sld / e.path().filename(),
                              fs::copy_options::overwrite_existing);
    return 0;
}
