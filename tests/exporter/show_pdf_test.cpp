// lumipdf: the pages a show makes, where each area leads, the outline and the timing, read back
// with qpdf; every page drawn as sldraw draws its slides; and failures that write nothing.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <string>
#include <vector>

#include "tests/support/lvp_bytes.h"
#include "tests/support/picture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_folder.h"
#include "tools/sld_writer.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A slide of a frame, a filled square and its name, each slide in colours of its own.
void write_slide(const std::string& name, uint8_t colour, int corner) {
    // Colours 1, 3, 5 and 9 are passed in, and each text takes the next number up, so no two
    // slides share a colour.
    tools::SldBytes s;
    s.header(4000, 3000).colour(colour).rectangle(100, 100, 3900, 2900);
    // The square is 800 units a side and `corner` moves it sideways, so slides differ in place as
    // well as colour. The largest corner used, 3000, ends at 3800, still inside the frame's right
    // edge at 3900.
    s.fill({{static_cast<int16_t>(corner), 500},
            {static_cast<int16_t>(corner + 800), 500},
            {static_cast<int16_t>(corner + 800), 1300},
            {static_cast<int16_t>(corner), 1300}});
    s.colour(static_cast<uint8_t>(colour + 1)).text(500, 2000, 300, name);
    // An ASSERT returns from this function only, which must therefore return void; a failed write
    // is recorded and the calling test goes on.
    ASSERT_TRUE(s.end().write(name + ".SLD"));
}

// What one annotation of a page does, as a line: "link 3", "back", "note", with its text.
std::string describe(QPDFObjectHandle a, const std::map<QPDFObjGen, int>& page_numbers) {
    const std::string text = a.getKey("/Contents").getUTF8Value();
    // A text note has no destination, so it has to return before /Dest is read below.
    if (a.getKey("/Subtype").getName() == "/Text") return "note: " + text;
    // The one action accepted is the named action /GoBack. Another gives "?", which equals none of
    // the expected lines and so fails the comparison.
    if (a.getKey("/A").isDictionary())
        return a.getKey("/A").getKey("/N").getName() == "/GoBack" ? "back: " + text : "?";
    // The destination is an array whose first item refers to the page object. Its object number is
    // looked up with at(), which throws if the link leads to something that is not a page of this
    // document.
    QPDFObjectHandle dest = a.getKey("/Dest");
    return "page " + std::to_string(page_numbers.at(dest.getArrayItem(0).getObjGen())) + ": " +
           text;
}

// links and durations run in parallel and are indexed from 0, while the page numbers inside the
// strings count from 1: links[0] belongs to page 1.
struct Document {
    std::vector<std::vector<std::string>> links; // each page's annotations, described
    std::vector<double> durations;               // each page's /Dur, 0 when none
    std::vector<std::string> outline;            // "title -> page"
    std::string title;
};

Document read_document(const std::string& path) {
    QPDF pdf;
    pdf.processFile(path.c_str());
    Document d;
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    std::map<QPDFObjGen, int> numbers;
    // Every page is numbered before an annotation is read, because a link may lead forward, as
    // page 1's first area does to page 3.
    for (size_t i = 0; i < pages.size(); ++i)
        numbers[pages[i].getObjectHandle().getObjGen()] = static_cast<int>(i + 1);
    for (QPDFPageObjectHelper& page : pages) {
        QPDFObjectHandle o = page.getObjectHandle();
        std::vector<std::string> links;
        QPDFObjectHandle annots = o.getKey("/Annots");
        // A page without /Annots runs this loop zero times and still gets an empty list below,
        // which keeps the lists in step with the pages.
        for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i)
            links.push_back(describe(annots.getArrayItem(i), numbers));
        d.links.push_back(links);
        d.durations.push_back(o.getKey("/Dur").isNumber() ? o.getKey("/Dur").getNumericValue()
                                                          : 0.0);
    }
    QPDFOutlineDocumentHelper outlines(pdf);
    // Top-level entries alone are read, so the outline is expected to be flat. An entry that leads
    // to no page of the document makes at() throw.
    for (QPDFOutlineObjectHelper& entry : outlines.getTopLevelOutlines())
        d.outline.push_back(entry.getTitle() + " -> " +
                            std::to_string(numbers.at(entry.getDestPage().getObjGen())));
    d.title = pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value();
    return d;
}

// The page pdftoppm draws at 640 x 480.
Picture page_picture(const std::string& pdf, int page) {
    const std::string n = std::to_string(page);
    // The first and last page are the same, so the output is one picture. Both scale options are
    // given, which fixes its size whatever the page's shape and lets it be compared with sldraw's.
    // The quotes are for the shell, so the name must hold no single quote.
    return read_ppm_command("pdftoppm -r 72 -f " + n + " -l " + n +
                            " -scale-to-x 640 "
                            "-scale-to-y 480 '" +
                            pdf + "'");
}

Picture slide_picture(const std::string& slide) {
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(run(program("sldraw"), {slide, slide + ".png"}).status, 0);
    return read_picture(slide + ".png");
}

} // namespace

// Every kind of control: slide 1 holds the seven a click follows, slide 2 a timed jump, slide 4
// a timed overlay, slide 3 the one overlaid.
TEST(ShowPdf, EachAreaLeadsWhereTheShowGoesAndTimedPagesTurnByThemselves) {
    TempFolder folder;
    write_slide("ONE", 1, 200);
    write_slide("TWO", 3, 1200);
    write_slide("THREE", 5, 2200);
    write_slide("FOUR", 9, 3000);
    // Slide 1's seven areas lie side by side without overlapping. The é checks that text outside
    // ASCII survives the PDF's string encoding, and the two commands differ in their pause flag,
    // which the notes must show.
    LvpBytes::plain(1)
        .slide(1, "ONE")
        .jump(1, 2, {0, 0, 1999, 1999})
        .overlay(2, 3, {2000, 0, 3999, 1999})
        .previous(3, {4000, 0, 5999, 1999})
        .command(4, "echo café", false, {6000, 0, 7999, 1999})
        .command(5, "date", true, {0, 2000, 1999, 3999})
        .shell(6, {2000, 2000, 3999, 3999})
        .exit(7, {4000, 2000, 5999, 3999})
        .slide(2, "TWO")
        .timed_jump(1, 4, 36)
        .slide(3, "THREE")
        .jump(1, 1, {0, 0, 10000, 5000})
        .slide(4, "FOUR")
        .timed_overlay(1, 3, 18)
        .end()
        .write("SHOW.LVP");
    RunResult r = run(program("lumipdf"), {"SHOW"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The output of qpdf is thrown away and the shell prints its exit status, so "0" means that it
    // found neither errors nor warnings.
    EXPECT_EQ(command_output("qpdf --check SHOW.pdf >/dev/null 2>&1; echo $?"), "0\n");

    // The show's order: ONE, THREE over ONE, TWO, FOUR (TWO's timed target right after it),
    // THREE over FOUR, THREE, the end.
    const Document d = read_document("SHOW.pdf");
    // This has to stop the test, since the lines below index up to page 7: four slides alone, two
    // overlays and the end page.
    ASSERT_EQ(d.links.size(), 7u);
    // Numbers here are pages, not slides: slide 2 is on page 3 because the overlay of THREE over
    // ONE comes before it. Exit leads to the last page.
    const std::vector<std::string> one = {
        "page 3: Jump to Slide: TWO",
        "page 2: Overlay Slide: THREE",
        "back: Jump to Previous Slide",
        "note: External Command: echo café",
        "note: External Command: date, with Pause",
        "note: Dos Shell",
        "page 7: Program Exit",
    };
    EXPECT_EQ(d.links[0], one);
    // An overlay page carries the areas of the slide on top, not those of the slide beneath, so
    // THREE's single jump is all there is on pages 2, 5 and 6.
    EXPECT_EQ(d.links[1], std::vector<std::string>{"page 1: Jump to Slide: ONE"});
    EXPECT_EQ(d.links[2], std::vector<std::string>{"page 4: 2.0s delay, Jump to Slide: FOUR"});
    EXPECT_EQ(d.links[3], std::vector<std::string>{"page 5: 1.0s delay, Overlay Slide: THREE"});
    EXPECT_EQ(d.links[4], std::vector<std::string>{"page 1: Jump to Slide: ONE"});
    EXPECT_EQ(d.links[5], std::vector<std::string>{"page 1: Jump to Slide: ONE"});
    EXPECT_TRUE(d.links[6].empty());
    // Times are in ticks of 18.2 a second: 36 / 18.2 = 1.978 and 18 / 18.2 = 0.989. The tolerance
    // of 0.01 rejects the rounded 2.0 and 1.0 that the link texts show.
    EXPECT_NEAR(d.durations[2], 36 / 18.2, 0.01);
    EXPECT_NEAR(d.durations[3], 18 / 18.2, 0.01);
    // These are indexes from 0. Index 4, THREE over FOUR, is reached by a timer but waits for a
    // click itself.
    for (int page : {0, 1, 4, 5, 6})
        EXPECT_EQ(d.durations[page], 0.0) << page;
    // Each slide is listed once, at the page where it stands alone, in page order, so 4 comes
    // before 3. The overlay pages 2 and 5 and the end page have no entry.
    const std::vector<std::string> outline = {"1: ONE -> 1", "2: TWO -> 3", "4: FOUR -> 4",
                                              "3: THREE -> 6"};
    EXPECT_EQ(d.outline, outline);
    EXPECT_EQ(d.title, "SHOW");

    // Each page as the player draws its slides: an overlay page shows both.
    const Picture one_alone = slide_picture("ONE.SLD"), three = slide_picture("THREE.SLD");
    const struct {
        int page;
        Picture expected;
    } pages[] = {{1, one_alone}, {3, slide_picture("TWO.SLD")}, {6, three}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        const Picture drawn = page_picture("SHOW.pdf", p.page);
        ASSERT_EQ(drawn.width, 640);
        EXPECT_GE(lit_share_within(p.expected, drawn, 1), 0.99);
    }
    // Each slide is looked for in the page and not the other way round, as the page also has lit
    // pixels that belong to the other slide.
    const Picture overlay = page_picture("SHOW.pdf", 2);
    EXPECT_GE(lit_share_within(three, overlay, 1), 0.99) << "the overlaid slide";
    EXPECT_GE(lit_share_within(one_alone, overlay, 1), 0.90) << "over the slide it was drawn on";
}

// The real slides, each on a page of one show, the next slide a click away.
TEST(ShowPdf, EveryRealSlideOnAPageIsDrawnAsThePlayerDrawsIt) {
    TempFolder folder;
    std::vector<std::string> slides;
    const char* given = std::getenv("LUMIVOX_REAL_SLIDES");
    // A variable that is set but empty counts as not set.
    const std::string shared = given && *given ? given : LUMIVOX_SHARED_SLIDES;
    for (const std::string& root : {std::string(LUMIVOX_OWN_SLIDES), shared})
        if (fs::is_directory(root))
            for (const auto& e : fs::recursive_directory_iterator(root))
                if (e.path().extension() == ".sld") slides.push_back(e.path());
    // Directory iteration has no fixed order; sorting gives each slide the same number on every
    // run.
    std::sort(slides.begin(), slides.end());
    // Folders that are missing are skipped above, so without this minimum the test could pass
    // having compared nothing.
    ASSERT_GE(slides.size(), 6u);
    LvpBytes show = LvpBytes::plain(1);
    for (size_t i = 0; i < slides.size(); ++i) {
        const auto number = static_cast<int16_t>(i + 1);
        fs::copy_file(slides[i], "S" + std::to_string(number) + ".SLD");
        // Each slide jumps to the next number and the last back to 1, so the show's order is the
        // number order and slide i + 1 is on page i + 1, which the comparison below relies on.
        show.slide(number, "S" + std::to_string(number))
            .jump(1, static_cast<int16_t>(i + 1 < slides.size() ? number + 1 : 1));
    }
    show.end().write("REAL.LVP");
    ASSERT_EQ(run(program("lumipdf"), {"REAL"}).status, 0);
    for (size_t i = 0; i < slides.size(); ++i) {
        SCOPED_TRACE(slides[i]);
        const Picture expected = slide_picture("S" + std::to_string(i + 1) + ".SLD");
        EXPECT_GE(lit_share_within(expected, page_picture("REAL.pdf", static_cast<int>(i + 1)), 1),
                  0.99);
    }
}

TEST(ShowPdf, AShowThatCannotBeReadOrDrawnWritesNothing) {
    TempFolder folder;
    write_slide("ONE", 1, 200);
    // GONE is named but never written, while ONE exists, so the failure comes from the second
    // slide alone.
    LvpBytes::plain(1).slide(1, "ONE").jump(1, 2).slide(2, "GONE").exit(1).end().write(
        "MISSING.LVP");
    write_bytes("TEXT.LVP", {'h', 'e', 'l', 'l', 'o'});
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
        const char* pdf;
        int status = 1;
    };
    // The two usage cases name MISSING too, which by itself fails with status 1, so status 2 shows
    // that the arguments were refused first.
    const Case cases[] = {
        {"a slide file that is missing", {"MISSING"}, "GONE", "MISSING.pdf"},
        {"no presentation", {"TEXT"}, "TEXT", "TEXT.pdf"},
        {"no such file", {"NOSUCH"}, "NOSUCH", "NOSUCH.pdf"},
        {"an unknown option", {"--sharp", "MISSING"}, "Usage: lumipdf", "MISSING.pdf", 2},
        {"colours that no screen has",
         {"--colours", "8", "MISSING"},
         "Usage: lumipdf",
         "MISSING.pdf",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = run(program("lumipdf"), c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(c.pdf));
    }
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_NE(e.path().extension(), ".tmp") << "a temporary left behind: " << e.path();
}

// Pages of another screen's shape: the page is that many points, the slide fills it, and the
// link of an area at its corner reaches the page's corner.
TEST(ShowPdf, PagesOfAScreenOfAnyShape) {
    TempFolder folder;
    tools::SldBytes full;
    // The fill runs from corner to corner of the slide's range, so an unlit pixel in the rendered
    // page means the slide was not stretched over all of it.
    full.header(639, 479).colour(3).fill({{0, 0}, {639, 0}, {639, 479}, {0, 479}});
    ASSERT_TRUE(full.end().write("FULL.SLD"));
    LvpBytes::plain(1).slide(1, "FULL").exit(1, {9990, 9990, 10000, 10000}).end().write("SHOW.LVP");
    for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        RunResult r = run(program("lumipdf"), {"--screen=" + size, "SHOW"});
        ASSERT_EQ(r.status, 0) << r.err;
        QPDF pdf;
        pdf.processFile("SHOW.pdf");
        QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
        QPDFObjectHandle box = page.getKey("/MediaBox");
        ASSERT_EQ(box.getArrayNItems(), 4);
        EXPECT_EQ(box.getArrayItem(2).getNumericValue(), width);
        EXPECT_EQ(box.getArrayItem(3).getNumericValue(), height);
        // /Rect holds left, bottom, right, top, with y counted from the page's foot. The area's
        // lower edge at 10000, the end of its range, therefore becomes 0 and its right edge the
        // full width.
        QPDFObjectHandle link = page.getKey("/Annots").getArrayItem(0).getKey("/Rect");
        EXPECT_EQ(link.getArrayItem(2).getNumericValue(), width) << "the corner area's right";
        EXPECT_EQ(link.getArrayItem(1).getNumericValue(), 0) << "and its bottom";
        // At 72 dots an inch a point is one pixel, so the picture must have exactly the page's
        // size.
        const Picture drawn = read_ppm_command("pdftoppm -r 72 -f 1 -l 1 SHOW.pdf");
        ASSERT_EQ(drawn.width, width);
        ASSERT_EQ(drawn.height, height);
        EXPECT_EQ(drawn.lit_count(), drawn.rgb.size()) << "the slide fills the page";
    }
    RunResult native = run(program("lumipdf"), {"--screen=native", "SHOW"});
    EXPECT_EQ(native.status, 2);
    EXPECT_NE(native.err.find("WIDTHxHEIGHT"), std::string::npos) << native.err;
}
