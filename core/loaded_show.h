// A show as every program holds it once read: its presentation, its name and folder, the one way
// to a slide's bytes, and what went wrong on the way. A slide is NAME (the slide file NAME.SLD)
// or LIB(NAME) (slide NAME of the slide library LIB.SLB), or in a compiled show its data at its
// offset; each file is read once a run however many slides name it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/error_report.h"
#include "core/presentation.h"

namespace core {

// What looking for a slide found.
enum class SlideOpening {
    Opened,
    MissingFile,
    Unreadable, // the file is there but its bytes could not all be read
    MissingLibrary,
    NotALibrary,
    MissingInLibrary
};

// A slide's bytes, or why there are none.
struct SlideBytes {
    SlideOpening result = SlideOpening::MissingFile;
    // The slide's own bytes: the whole slide file, its part of a library, or its block of a
    // compiled show (which may run on to the next slide's data). Valid while `source` lives.
    std::string_view bytes;
    std::shared_ptr<const std::string> source;
    // The slide as messages name it: DIR/NAME.SLD, or DIR/LIB.SLB(NAME).
    std::string shown;
    // The slide file or the library, as found.
    std::string path;
    // Why the library could not be read, for NotALibrary.
    std::string why;
    // True for a slide of a library, and the slide's name there.
    bool in_library = false;
    std::string member;
    // Which file the bytes came from (0 for a compiled show's own data).
    uint64_t device = 0, inode = 0;

    bool opened() const { return result == SlideOpening::Opened; }
    // A stream over the bytes for the readers that walk one; the caller closes it. Null when
    // there are no bytes to give.
    FILE* stream() const;
};

// What a program says of a slide that was not opened: "Can't find slide file X." when nothing
// has its name, else "Can't read slide file X: " and why (a folder, a file the user may not
// read, a read that failed).
std::string slide_failure(const SlideBytes& slide);

// A stream that reads these bytes (null when none can be made); the caller closes it, and the
// bytes must outlive it.
FILE* open_bytes(std::string_view bytes);

// A file read whole, and which file it was; `bytes` is null when it could not be opened, and
// `read` false when not all of it could be read.
struct FileBytes {
    bool read = false;
    std::shared_ptr<const std::string> bytes;
    uint64_t device = 0, inode = 0;
};

// True, filling `library` and `member`, when the slide's name is LIB(NAME) with both parts
// present.
bool library_member(const std::string& slide_name, std::string& library, std::string& member);

// Slide `member` of the library file at the DOS path `library_path`.
SlideBytes library_slide(const std::string& library_path, const std::string& member);

// A slide named as a user names one on a command line: a slide file with or without its
// extension (found regardless of case), LIB(NAME) as shows write it, or LIB.SLB(NAME).
SlideBytes named_slide(const std::string& name);

// The same slide as a stream the caller closes, for a reader that walks it once: a slide file is
// read as it is walked, not whole first, so that a slide of any size costs a buffer. Null when
// it cannot be opened.
FILE* open_named_slide(const std::string& name);

class LoadedShow {
  public:
    // A show read into `p`, which the caller owns and frees.
    explicit LoadedShow(Presentation& p);
    // A show that owns its presentation.
    LoadedShow();
    ~LoadedShow();
    LoadedShow(const LoadedShow&) = delete;
    LoadedShow& operator=(const LoadedShow&) = delete;

    // Reads NAME.LVP, or with an embedded offset above 0 the show inside the running program.
    // The number of slides, or -1 with the reason in reports().
    int16_t load(const std::string& name, int32_t embedded_offset);
    // Takes a presentation already in memory (the designer's) under that name.
    void adopt(const std::string& name);

    Presentation& presentation() { return *m_presentation; }
    const Presentation& presentation() const { return *m_presentation; }
    // The name as loaded, without ".LVP": the folder of its slide files. Empty for a made
    // program, whose slides are inside it.
    const std::string& name() const { return m_name; }
    std::string folder() const;

    // The slide's bytes, read on first use and kept for the run.
    const SlideBytes& slide(const Slide& s);
    // The bytes of the slide whose file (or library) is named so in this show.
    const SlideBytes& slide_named(const std::string& slide_name);
    // Forgets every byte read, so that the next use reads the files as they are now.
    void forget_bytes();
    // Lets go of the bytes of the slide named so, once the caller needs them no more: a show of
    // many large slides copied one after another holds one at a time.
    void release(const std::string& slide_name);
    // The size of the slide named so, asked of the file system where that is enough (a slide
    // file not yet read is not read for it); -1 when there is no such slide.
    int64_t size_of(const std::string& slide_name);

    // The files the show reads: its presentation, then each distinct slide file or library.
    std::vector<std::string> files();

    // The file a slide name would be taken from when looked for from the current folder, when
    // that is another file than the show's own beside the presentation; empty otherwise.
    std::string shadowing_file(const std::string& slide_name) const;

    // What went wrong, in order; each program's entry says them its own way.
    const std::vector<Report>& reports() const { return m_reports; }
    void add_report(Report report) { m_reports.push_back(std::move(report)); }
    void clear_reports() { m_reports.clear(); }

  private:
    // The file read whole, once: kept until forgotten.
    FileBytes file(const std::string& path);
    SlideBytes find(const std::string& slide_name);
    SlideBytes compiled_slide(const Slide& s);

    Presentation* m_presentation;
    std::unique_ptr<OwnedPresentation> m_owned;
    std::string m_name;
    std::vector<Report> m_reports;
    std::unordered_map<std::string, FileBytes> m_files;
    std::unordered_map<std::string, SlideBytes> m_slides;
    std::shared_ptr<const std::string> m_compiled;
    std::vector<int32_t> m_offsets;
    std::unordered_map<int32_t, SlideBytes> m_compiled_slides;
};

} // namespace core
