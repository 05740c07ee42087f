// The loaded show: slide names resolved once, each file read whole once, slides as views of it.
#include "core/loaded_show.h"

#include <algorithm>
#include <cerrno>

#include "core/path_utils.h"
#include "core/presentation_names.h"
#include "core/presentation_reader.h"
#include "core/shown_text.h"
#include "core/slide_library.h"
#include "core/slide_walk.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/host_files.h"
#include "platform/dos/own_executable.h"

namespace core {

namespace {

// The whole of an open stream from its first byte; false when it cannot all be read.
bool read_whole(FILE* f, std::string& out) {
    out.clear();
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return false;
    out.resize(static_cast<size_t>(size));
    const size_t got = std::fread(out.data(), 1, out.size(), f);
    // A file that shrank while it was read is taken as far as it went: the slide's own end
    // record says whether that is whole.
    out.resize(got);
    return !std::ferror(f);
}

FileBytes read_file(const std::string& dos_path) {
    FileBytes r;
    FILE* f = platform::dos::open_file(dos_path, "rb");
    if (!f) return r;
    auto bytes = std::make_shared<std::string>();
    r.read = read_whole(f, *bytes);
    if (std::optional<platform::dos::FileStamp> stamp = platform::dos::stream_stamp(f)) {
        r.device = stamp->device;
        r.inode = stamp->inode;
    }
    std::fclose(f);
    r.bytes = std::move(bytes);
    return r;
}

// Slide `member` of the library whose bytes are `library`.
void take_from_library(const std::shared_ptr<const std::string>& library, SlideBytes& s) {
    FILE* f = library->empty() ? nullptr : open_bytes(*library);
    std::vector<LibrarySlide> slides;
    const bool directory = f && read_library_directory(f, slides, s.why);
    if (f) std::fclose(f);
    if (!f) s.why = "is no slide library";
    if (!directory) {
        s.result = SlideOpening::NotALibrary;
        return;
    }
    const LibrarySlide* found = find_library_slide(slides, s.member);
    if (!found) {
        s.result = SlideOpening::MissingInLibrary;
        return;
    }
    s.result = SlideOpening::Opened;
    s.source = library;
    s.bytes = std::string_view(*library).substr(static_cast<size_t>(found->offset),
                                                static_cast<size_t>(found->length));
}

SlideBytes from_file(const FileBytes& file, SlideBytes s) {
    s.device = file.device;
    s.inode = file.inode;
    if (!file.bytes) return s;
    if (!file.read) {
        s.result = SlideOpening::Unreadable;
        return s;
    }
    if (s.in_library) {
        take_from_library(file.bytes, s);
        return s;
    }
    s.result = SlideOpening::Opened;
    s.source = file.bytes;
    s.bytes = *file.bytes;
    return s;
}

// Where a slide name leads: the slide file, or the library and the slide's name there.
SlideBytes resolve(const std::string& presentation_name, const std::string& slide_name) {
    SlideBytes s;
    std::string library, member;
    if (library_member(slide_name, library, member)) {
        std::string path = slide_file_path(presentation_name, library);
        path.replace(path.size() - 4, 4, ".SLB");
        // A slide file whose own name has the parentheses is still found when no library is.
        if (platform::dos::file_exists(path) ||
            !platform::dos::file_exists(slide_file_path(presentation_name, slide_name))) {
            s.in_library = true;
            s.member = member;
            s.path = path;
            s.shown = path + "(" + member + ")";
            s.result = SlideOpening::MissingLibrary;
            return s;
        }
    }
    s.path = s.shown = slide_file_path(presentation_name, slide_name);
    s.result = SlideOpening::MissingFile;
    return s;
}

// Takes a slide's records and does nothing with them.
struct NoDrawing {
    void extents(int16_t, int16_t) {}
    void vector(SlidePoint, SlidePoint) {}
    void colour(int) {}
    void fill(const SlidePoint*, int) {}
};

bool ends_with_sld(const std::string& name) {
    return name.size() > 4 && upper_case(name.substr(name.size() - 4)) == ".SLD";
}

} // namespace

FILE* open_bytes(std::string_view bytes) {
    // A stream of no bytes is the empty file it stands for: read, it ends at once.
    if (bytes.empty()) return std::fopen("/dev/null", "rb");
    return fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
}

FILE* SlideBytes::stream() const {
    return opened() ? open_bytes(bytes) : nullptr;
}

bool library_member(const std::string& slide_name, std::string& library, std::string& member) {
    size_t open = slide_name.find('(');
    if (open == std::string::npos || open == 0 || slide_name.size() < open + 3 ||
        slide_name.back() != ')')
        return false;
    library = slide_name.substr(0, open);
    member = slide_name.substr(open + 1, slide_name.size() - open - 2);
    return member.find_first_of("()") == std::string::npos;
}

std::string slide_failure(const SlideBytes& slide) {
    const std::string name = printable(slide.shown);
    std::string reason;
    if (slide.result == SlideOpening::MissingFile || slide.result == SlideOpening::MissingLibrary ||
        slide.result == SlideOpening::Unreadable) {
        bool missing = true;
        reason = platform::dos::unreadable_reason(platform::dos::host_path(slide.path), missing);
        if (missing) reason.clear();
        if (reason.empty() && slide.result == SlideOpening::Unreadable)
            reason = "its bytes could not all be read";
    }
    if (reason.empty()) return "Can't find slide file " + name + ".";
    return "Can't read slide file " + name + ": " + reason;
}

SlideBytes library_slide(const std::string& library_path, const std::string& member) {
    SlideBytes s;
    s.in_library = true;
    s.member = member;
    s.path = library_path;
    s.shown = library_path + "(" + member + ")";
    s.result = SlideOpening::MissingLibrary;
    const FileBytes file = read_file(library_path);
    if (!file.bytes) return s;
    if (!file.read) {
        s.result = SlideOpening::Unreadable;
        return s;
    }
    take_from_library(file.bytes, s);
    return s;
}

SlideBytes named_slide(const std::string& name) {
    std::string library, member;
    // LIB.SLB(NAME) names its library whole; LIB(NAME) as a show writes it.
    if (library_member(name, library, member) && !platform::dos::file_exists(name)) {
        if (library.size() > 4 && upper_case(library.substr(library.size() - 4)) == ".SLB")
            return library_slide(library, member);
    }
    // The name given is the file when it is one; else it is read as a show names slides.
    if (platform::dos::file_exists(name) && !ends_with_sld(name)) {
        SlideBytes s;
        s.path = s.shown = name;
        return from_file(read_file(name), s);
    }
    const std::string slide_name = ends_with_sld(name) ? name.substr(0, name.size() - 4) : name;
    SlideBytes s = resolve("", slide_name);
    return from_file(read_file(s.path), s);
}

FILE* open_named_slide(const std::string& name) {
    std::string library, member;
    if (library_member(name, library, member) && !platform::dos::file_exists(name))
        return named_slide(name).stream();
    if (platform::dos::file_exists(name) && !ends_with_sld(name))
        return platform::dos::open_file(name, "rb");
    const std::string slide_name = ends_with_sld(name) ? name.substr(0, name.size() - 4) : name;
    const SlideBytes s = resolve("", slide_name);
    return s.in_library ? named_slide(name).stream() : platform::dos::open_file(s.path, "rb");
}

LoadedShow::LoadedShow(Presentation& p) : m_presentation(&p) {}

LoadedShow::LoadedShow() : m_presentation(nullptr), m_owned(std::make_unique<OwnedPresentation>()) {
    m_presentation = m_owned.get();
}

LoadedShow::~LoadedShow() {
    if (m_owned) close_presentation_file(*m_owned);
}

int16_t LoadedShow::load(const std::string& name, int32_t embedded_offset) {
    forget_bytes();
    m_name = embedded_offset > 0 ? "" : without_lvp(name);
    Report report;
    const int16_t count = read_presentation(*m_presentation, name.c_str(), embedded_offset, report);
    if (count < 0) m_reports.push_back(std::move(report));
    return count;
}

void LoadedShow::adopt(const std::string& name) {
    forget_bytes();
    m_name = name;
}

std::string LoadedShow::folder() const {
    return dir_of(m_name);
}

void LoadedShow::forget_bytes() {
    m_files.clear();
    m_slides.clear();
    m_compiled.reset();
    m_offsets.clear();
    m_compiled_slides.clear();
}

void LoadedShow::release(const std::string& slide_name) {
    auto known = m_slides.find(slide_name);
    if (known == m_slides.end()) return;
    // A library stays: its other slides are read from the same bytes.
    if (!known->second.in_library) m_files.erase(platform::dos::host_path(known->second.path));
    m_slides.erase(known);
}

int64_t LoadedShow::size_of(const std::string& slide_name) {
    auto known = m_slides.find(slide_name);
    if (known != m_slides.end())
        return known->second.opened() ? static_cast<int64_t>(known->second.bytes.size()) : -1;
    const SlideBytes s = resolve(m_name, slide_name);
    if (s.in_library) {
        const SlideBytes& read = slide_named(slide_name);
        return read.opened() ? static_cast<int64_t>(read.bytes.size()) : -1;
    }
    const std::optional<int64_t> size = platform::dos::file_size(platform::dos::host_path(s.path));
    return size ? *size : -1;
}

FileBytes LoadedShow::file(const std::string& path) {
    // By the file found, so that names of one file in other cases or spellings share it.
    const std::string found = platform::dos::host_path(path);
    auto known = m_files.find(found);
    if (known != m_files.end()) return known->second;
    FileBytes f = read_file(path);
    // A file that could not be opened is asked for again at the next name that leads to it.
    if (f.bytes) m_files.emplace(found, f);
    return f;
}

SlideBytes LoadedShow::find(const std::string& slide_name) {
    SlideBytes s = resolve(m_name, slide_name);
    return from_file(file(s.path), s);
}

const SlideBytes& LoadedShow::slide_named(const std::string& slide_name) {
    auto known = m_slides.find(slide_name);
    if (known == m_slides.end()) known = m_slides.emplace(slide_name, find(slide_name)).first;
    return known->second;
}

SlideBytes LoadedShow::compiled_slide(const Slide& s) {
    const Presentation& p = *m_presentation;
    SlideBytes out;
    out.path = out.shown =
        m_name.empty() ? platform::dos::own_executable_path() : presentation_to_read(m_name);
    out.result = SlideOpening::MissingFile;
    if (!m_compiled) {
        auto bytes = std::make_shared<std::string>();
        if (!read_whole(p.file, *bytes)) bytes->clear();
        m_compiled = std::move(bytes);
        for (const Slide* t = p.slides; t; t = t->next)
            m_offsets.push_back(t->data_offset);
        std::sort(m_offsets.begin(), m_offsets.end());
    }
    const auto length = static_cast<int64_t>(m_compiled->size());
    // The offsets come from the file: a block never runs past the file's real end, so a damaged
    // offset costs nothing before it is refused.
    if (s.data_offset < 0 || s.data_offset >= length) return out;
    auto next = std::upper_bound(m_offsets.begin(), m_offsets.end(), s.data_offset);
    const int64_t end = next == m_offsets.end() ? length : std::min<int64_t>(*next, length);
    out.result = SlideOpening::Opened;
    out.source = m_compiled;
    out.bytes =
        std::string_view(*m_compiled)
            .substr(static_cast<size_t>(s.data_offset), static_cast<size_t>(end - s.data_offset));
    // The slide's own bytes end with its end record, as its file did: whatever follows in the
    // block is not the slide's.
    if (FILE* f = open_bytes(out.bytes)) {
        NoDrawing nothing;
        const bool whole = walk_slide(f, nothing);
        const long used = std::ftell(f);
        std::fclose(f);
        if (whole && used > 0) out.bytes = out.bytes.substr(0, static_cast<size_t>(used));
    }
    return out;
}

const SlideBytes& LoadedShow::slide(const Slide& s) {
    const Presentation& p = *m_presentation;
    if (p.compiled && p.file) {
        auto known = m_compiled_slides.find(s.data_offset);
        if (known == m_compiled_slides.end())
            known = m_compiled_slides.emplace(s.data_offset, compiled_slide(s)).first;
        return known->second;
    }
    return slide_named(s.file_name ? s.file_name : "");
}

std::vector<std::string> LoadedShow::files() {
    std::vector<std::string> out = {m_name.empty() ? platform::dos::own_executable_path()
                                                   : presentation_to_read(m_name)};
    const Presentation& p = *m_presentation;
    if (p.compiled) return out;
    for (const Slide* s = p.slides; s; s = s->next) {
        const std::string path = resolve(m_name, s->file_name ? s->file_name : "").path;
        if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
    }
    return out;
}

std::string LoadedShow::shadowing_file(const std::string& slide_name) const {
    std::string library, member, name = slide_name;
    if (library_member(slide_name, library, member)) name = library;
    const std::string here = slide_file_from_here(m_name, name);
    if (here.empty()) return "";
    std::string beside = dir_of(m_name) + here;
    std::string from_here = here;
    if (name != slide_name) {
        beside.replace(beside.size() - 4, 4, ".SLB");
        from_here.replace(from_here.size() - 4, 4, ".SLB");
    }
    if (!platform::dos::file_exists(beside) || !platform::dos::file_exists(from_here)) return "";
    const FileBytes a = read_file(beside), b = read_file(from_here);
    if (a.device == b.device && a.inode == b.inode) return "";
    if (a.bytes && b.bytes && *a.bytes == *b.bytes) return "";
    return from_here;
}

} // namespace core
