// The loaded show: one way to a slide's bytes, each file read once, faults as values.
#include <gtest/gtest.h>
#include <string>

#include "core/loaded_show.h"
#include "core/slide_library.h"
#include "tests/support/lvp_bytes.h"
#include "tests/support/temp_folder.h"

using namespace testing_support;

namespace {

// Each result is 17 bytes long, 16 of signature and the mark, so two slides differ in their last
// byte alone.
std::vector<uint8_t> slide_bytes(char mark) {
    // Enough of a slide for the show to hand over: its bytes are what is compared.
    std::string text = std::string("AutoCAD Slide\r\n\x1a") + mark;
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The two overloads bring a view handed out by the show and a vector made by the test to one type,
// so they can be compared and a failure prints them as text.
std::string as_text(std::string_view v) {
    return std::string(v);
}

std::string as_text(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

} // namespace

TEST(LoadedShow, EachFileIsReadOnceHoweverManySlidesNameItAndInWhateverCase) {
    TempFolder folder;
    write_bytes(folder.file("one.sld"), slide_bytes('1'));
    LvpBytes::plain(1).slide(1, "ONE").slide(2, "one").slide(3, "One").end().write(
        folder.file("SHOW.LVP"));
    core::LoadedShow show;
    ASSERT_EQ(show.load(folder.file("SHOW"), -1), 3);
    const core::Slide& first = *show.presentation().slides;
    // The reference is used again after further calls of slide, so what it refers to must stay in
    // place while other slides are fetched.
    const core::SlideBytes& a = show.slide(first);
    ASSERT_TRUE(a.opened());
    EXPECT_EQ(as_text(a.bytes), as_text(slide_bytes('1')));
    // The file changes on the disk: the other names of it still give what was read.
    write_bytes(folder.file("one.sld"), slide_bytes('2'));
    // Equal source pointers prove that ONE, one and One share a single reading; equal bytes alone
    // would not, had the file not been changed in between.
    for (const core::Slide* s = first.next; s; s = s->next) {
        const core::SlideBytes& b = show.slide(*s);
        EXPECT_EQ(b.source.get(), a.source.get()) << s->file_name;
        EXPECT_EQ(as_text(b.bytes), as_text(slide_bytes('1')));
    }
    // From here on the earlier references are not used again. The next call has to go back to the
    // disk, and so it finds the mark 2.
    show.forget_bytes();
    EXPECT_EQ(as_text(show.slide(first).bytes), as_text(slide_bytes('2'))) << "read anew";
    show.release("ONE");
    // The size is asked for by name after the release, so it must be available without the bytes
    // being held: 17 here.
    EXPECT_EQ(show.size_of("ONE"), static_cast<int64_t>(slide_bytes('2').size()));
}

TEST(LoadedShow, SlidesOfALibraryAndOfACompiledShowAreViewsOfOneReading) {
    TempFolder folder;
    std::vector<uint8_t> library;
    std::string error;
    // The members are A and B, while the show asks for ICONS(a) and icons(B): the case may differ
    // in the library's name and in the member's.
    ASSERT_TRUE(
        core::library_bytes({{"A", slide_bytes('a')}, {"B", slide_bytes('b')}}, library, error));
    write_bytes(folder.file("ICONS.SLB"), library);
    LvpBytes::plain(1)
        .slide(1, "ICONS(a)")
        .slide(2, "icons(B)")
        .slide(3, "ICONS(C)")
        .end()
        .write(folder.file("LIB.LVP"));
    core::LoadedShow show;
    ASSERT_EQ(show.load(folder.file("LIB"), -1), 3);
    const core::Slide* s = show.presentation().slides;
    const core::SlideBytes& a = show.slide(*s);
    const core::SlideBytes& b = show.slide(*s->next);
    EXPECT_EQ(as_text(a.bytes), as_text(slide_bytes('a')));
    EXPECT_EQ(as_text(b.bytes), as_text(slide_bytes('b')));
    EXPECT_EQ(a.source.get(), b.source.get());
    // The library is found but has no C. The result tells this apart from a missing file, and the
    // member's name is handed back for a message.
    const core::SlideBytes& c = show.slide(*s->next->next);
    EXPECT_EQ(c.result, core::SlideOpening::MissingInLibrary);
    EXPECT_EQ(c.member, "C");

    // A compiled show: each slide's block up to the next one's data, the last to the end.
    LvpBytes compiled;
    // A first draft with positions of 0 only measures where the data will begin. A position takes
    // the same four bytes whatever its value, so the real file has the same length up to there: 62
    // bytes, which puts x at 62 and y at 62 + 17 = 79.
    compiled.header(true).start(1).slide(1, "X", 0).slide(2, "Y", 0).end(true);
    const auto first = static_cast<int32_t>(compiled.size());
    const std::vector<uint8_t> x = slide_bytes('x'), y = slide_bytes('y');
    LvpBytes placed;
    placed.header(true)
        .start(1)
        .slide(1, "X", first)
        .slide(2, "Y", first + static_cast<int32_t>(x.size()))
        .end(true);
    std::vector<uint8_t> file = placed.bytes();
    // The blocks must follow in the order of their positions, because a slide's length is not
    // stored: it is the distance to the next position, or to the end of the file for the last.
    file.insert(file.end(), x.begin(), x.end());
    file.insert(file.end(), y.begin(), y.end());
    write_bytes(folder.file("COMP.LVP"), file);
    core::LoadedShow loaded;
    ASSERT_EQ(loaded.load(folder.file("COMP"), -1), 2);
    const core::Slide* cs = loaded.presentation().slides;
    EXPECT_EQ(as_text(loaded.slide(*cs).bytes), as_text(x));
    EXPECT_EQ(as_text(loaded.slide(*cs->next).bytes), as_text(y));
}

// A file that is not there is a Failure, while one that is there but cannot be read as a show is
// Damage. In both cases load gives -1 and leaves one report for the caller to print or not.
TEST(LoadedShow, WhatWentWrongIsAValueAndNothingIsPrinted) {
    TempFolder folder;
    write_bytes(folder.file("CUT.LVP"), {0x4C, 0x56});
    struct Case {
        const char* name;
        core::Report::Kind kind;
        const char* words;
    };
    const Case cases[] = {
        {"MISSING", core::Report::Kind::Failure, "Can't find file: "},
        {"CUT", core::Report::Kind::Damage, "CUT.LVP: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::LoadedShow show;
        testing::internal::CaptureStdout();
        // Both streams are captured around the load alone, and each capture is ended by its Get
        // call, before the next round starts another.
        testing::internal::CaptureStderr();
        EXPECT_EQ(show.load(folder.file(c.name), -1), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // An ASSERT, because the lines below index the first report.
        ASSERT_EQ(show.reports().size(), 1u);
        EXPECT_EQ(show.reports()[0].kind, c.kind);
        EXPECT_NE(show.reports()[0].message.find(c.words), std::string::npos)
            << show.reports()[0].message;
    }
}
