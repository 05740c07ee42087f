// SVG as the reference renderer draws it: librsvg renders the document onto the screen's pixels
// through cairo, and those pixels become the slide. libxml2 reads the document first, to refuse
// what is no SVG, to keep entities from multiplying, and to name what the slide cannot carry
// exactly. librsvg is given no base file, so it reads nothing outside the document.
#include "importer/svg_import.h"

#include <cairo.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <gio/gio.h>
#include <librsvg/rsvg.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <zlib.h>

#include "importer/fill_splitter.h"
#include "importer/palette.h"
#include "importer/placement.h"
#include "importer/raster.h"
#include "importer/thin_strokes.h"
#include "platform/dos/work_apart.h"

namespace importer {

namespace {

// A compressed drawing (.svgz) may unpack to no more than this.
constexpr size_t kMostUnpackedBytes = 64u << 20;
// Shapes to keep exact are looked for in a drawing of no more than this, drawing no more
// elements than this: their script would take longer, and more memory, than their pixels.
constexpr size_t kMostScriptedBytes = 256u << 10;
constexpr double kMostScriptedElements = 20000;

bool gzipped(const std::string& b) {
    return b.size() >= 2 && static_cast<uint8_t>(b[0]) == 0x1F &&
           static_cast<uint8_t>(b[1]) == 0x8B;
}

bool gunzip(const std::string& packed, std::string& out, std::string& error) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) {
        error = "cannot be unpacked";
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    char chunk[1 << 16];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
        if (out.size() > kMostUnpackedBytes) {
            inflateEnd(&z);
            error = "is a compressed SVG that unpacks to more than 64 MB";
            return false;
        }
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) {
        error = "is a damaged compressed SVG (gzip)";
        return false;
    }
    return true;
}

bool named(xmlNodePtr n, const char* name) {
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0;
}

std::string attribute(xmlNodePtr n, const char* name, const char* ns = nullptr) {
    xmlChar* v =
        ns ? xmlGetNsProp(n, BAD_CAST name, BAD_CAST ns) : xmlGetNoNsProp(n, BAD_CAST name);
    std::string s = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return s;
}

std::string href(xmlNodePtr n) {
    std::string h = attribute(n, "href", "http://www.w3.org/1999/xlink");
    return h.empty() ? attribute(n, "href") : h;
}

// Entities are refused when one is read from outside or is made of others (which multiply).
bool entities_are_safe(xmlDocPtr doc, std::string& error) {
    for (xmlDtdPtr dtd : {doc->intSubset, doc->extSubset}) {
        if (!dtd) continue;
        for (xmlNodePtr n = dtd->children; n; n = n->next) {
            if (n->type != XML_ENTITY_DECL) continue;
            auto* e = reinterpret_cast<xmlEntityPtr>(n);
            if (e->etype != XML_INTERNAL_GENERAL_ENTITY) {
                error = "declares entities read from outside it, which are not read";
                return false;
            }
            if (e->content && std::strchr(reinterpret_cast<const char*>(e->content), '&')) {
                error = "declares entities made of other entities, which are not expanded";
                return false;
            }
        }
    }
    return true;
}

// What of the document the slide cannot carry exactly, counted by feature.
class Survey {
  public:
    Survey(xmlNodePtr root, LeftOut& left_out) : m_left_out(left_out) {
        index(root);
        walk(root);
    }
    bool soft() const { return m_soft; }

  private:
    void index(xmlNodePtr node) {
        for (xmlNodePtr n = node; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            std::string id = attribute(n, "id");
            if (!id.empty()) m_ids.emplace(id, n);
            index(n->children);
        }
    }

    static bool contains(xmlNodePtr outer, xmlNodePtr inner) {
        for (xmlNodePtr n = inner; n; n = n->parent)
            if (n == outer) return true;
        return false;
    }

    // A use whose references (through the uses inside what it names, and theirs) come back to an
    // element that holds it draws nothing.
    bool loops(xmlNodePtr use) {
        std::set<xmlNodePtr> seen;
        return reaches(use, use, seen);
    }
    bool reaches(xmlNodePtr origin, xmlNodePtr use, std::set<xmlNodePtr>& seen) {
        if (!seen.insert(use).second || seen.size() > 256) return false;
        std::string h = href(use);
        if (h.size() < 2 || h[0] != '#') return false;
        auto target = m_ids.find(h.substr(1));
        if (target == m_ids.end()) return false;
        if (contains(target->second, origin)) return true;
        return uses_reach(origin, target->second, seen);
    }
    bool uses_reach(xmlNodePtr origin, xmlNodePtr node, std::set<xmlNodePtr>& seen) {
        if (named(node, "use") && reaches(origin, node, seen)) return true;
        for (xmlNodePtr n = node->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && uses_reach(origin, n, seen)) return true;
        return false;
    }

    void walk(xmlNodePtr node) {
        for (xmlNodePtr n = node; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            std::string name = reinterpret_cast<const char*>(n->name);
            std::string h = href(n);
            bool external = !h.empty() && h[0] != '#' && h.rfind("data:", 0) != 0;
            if ((name == "image" || name == "use" || name == "feImage") && external) {
                m_left_out.left_out("file named outside the document (not read)",
                                    "files named outside the document (not read)");
            } else if (name == "use" && loops(n)) {
                m_left_out.left_out("use that refers to itself", "uses that refer to themselves");
            } else if (name == "linearGradient" || name == "radialGradient") {
                soft("gradient", "gradients");
            } else if (name == "pattern") {
                soft("pattern", "patterns");
            } else if (name == "image") {
                soft("picture", "pictures");
            } else if (name == "filter") {
                soft("filter", "filters");
            } else if (name == "mask") {
                soft("mask", "masks");
            } else if (name == "text") {
                soft("text", "texts");
            } else if (name == "foreignObject") {
                m_left_out.left_out("foreignObject (not SVG)", "foreignObjects (not SVG)");
            } else if (name == "animate" || name == "animateTransform" || name == "animateMotion" ||
                       name == "animateColor" || name == "set") {
                m_left_out.left_out("animation (its first frame is drawn)",
                                    "animations (their first frame is drawn)");
            }
            if (name != "foreignObject") walk(n->children);
        }
    }

    void soft(const std::string& what, const std::string& many) {
        m_left_out.approximated(what + " (drawn in pixels)", many + " (drawn in pixels)");
        m_soft = true;
    }

    LeftOut& m_left_out;
    std::map<std::string, xmlNodePtr> m_ids;
    bool m_soft = false;
};

// Reads the document with libxml2: false, with `error` saying why, when it is not well-formed,
// declares entities that multiply or come from outside, or is no SVG; else what it has that the
// slide cannot carry exactly is counted, and `soft` tells whether it has parts drawn soft.
bool read_document(const std::string& text, LeftOut& left_out, bool& soft, std::string& error) {
    // No network, no DTD loaded, entities left unexpanded; errors are ours to say.
    int flags = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc =
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "drawing.svg", nullptr, flags);
    if (!doc) {
        const xmlError* e = xmlGetLastError();
        error = std::string("is no well-formed XML") +
                (e && e->message ? ": " + std::string(e->message) : "");
        while (!error.empty() && error.back() == '\n')
            error.pop_back();
        return false;
    }
    xmlNodePtr root = xmlDocGetRootElement(doc);
    bool ok = entities_are_safe(doc, error);
    if (ok && (!root || xmlStrcmp(root->name, BAD_CAST "svg") != 0)) {
        error = "is no SVG drawing (its root element is not svg)";
        ok = false;
    }
    if (ok) soft = Survey(root, left_out).soft();
    xmlFreeDoc(doc);
    return ok;
}

// How many elements the document draws, each <use> counted as what it refers to: a <use> of
// many <use>s draws millions of shapes from a few bytes.
double drawn_elements(const std::string& text) {
    xmlDocPtr doc =
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "drawing.svg", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return 0;
    std::map<std::string, xmlNodePtr> ids;
    std::function<void(xmlNodePtr)> index = [&](xmlNodePtr node) {
        for (xmlNodePtr n = node; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE) continue;
            std::string id = attribute(n, "id");
            if (!id.empty()) ids.emplace(id, n);
            index(n->children);
        }
    };
    xmlNodePtr root = xmlDocGetRootElement(doc);
    index(root);
    // Each element's count once; one met again while it is being counted (a loop) is none.
    std::map<xmlNodePtr, double> counted;
    std::function<double(xmlNodePtr)> count = [&](xmlNodePtr node) -> double {
        auto [at, fresh] = counted.emplace(node, 0.0);
        if (!fresh) return at->second;
        double sum = 1;
        for (xmlNodePtr n = node->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE) sum += count(n);
        std::string h = named(node, "use") ? href(node) : "";
        if (h.size() > 1 && h[0] == '#')
            if (auto target = ids.find(h.substr(1)); target != ids.end())
                sum += count(target->second);
        counted[node] = sum;
        return sum;
    };
    const double all = root ? count(root) : 0;
    xmlFreeDoc(doc);
    return all;
}

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

// The drawing's own size in pixels as rsvg-convert takes it: its width and height, else its
// viewBox, else what it draws.
bool document_size(RsvgHandle* handle, double& width, double& height) {
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 &&
        height > 0)
        return true;
    gboolean has_width, has_height, has_box;
    RsvgLength w, h;
    RsvgRectangle box;
    rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &w, &has_height, &h, &has_box, &box);
    if (has_box && box.width > 0 && box.height > 0) {
        width = box.width;
        height = box.height;
        return true;
    }
    RsvgRectangle screen{0, 0, 640, 480}, ink, logical;
    if (rsvg_handle_get_geometry_for_layer(handle, nullptr, &screen, &ink, &logical, nullptr) &&
        ink.width > 0 && ink.height > 0) {
        // From the origin to the far side of what is drawn: a drawing wholly above or left of
        // the origin has no size to show (and librsvg aborts on a viewport of none).
        width = ink.x + ink.width;
        height = ink.y + ink.height;
        return width > 0 && height > 0;
    }
    return false;
}

std::unique_ptr<RsvgHandle, HandleDeleter> open_document(const std::string& text, GError** e) {
    GInputStream* stream =
        g_memory_input_stream_new_from_data(text.data(), static_cast<gssize>(text.size()), nullptr);
    std::unique_ptr<RsvgHandle, HandleDeleter> handle(
        rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, e));
    g_object_unref(stream);
    if (handle) rsvg_handle_set_dpi(handle.get(), 96);
    return handle;
}

bool draw_document(RsvgHandle* handle, const Affine& m, const RsvgRectangle& viewport, cairo_t* cr,
                   GError** e) {
    cairo_translate(cr, m.e, m.f);
    cairo_scale(cr, m.a, m.d);
    return rsvg_handle_render_document(handle, cr, &viewport, e) != 0;
}

// What librsvg draws of the document: its pixels, and cairo's script of it for the shapes kept
// exact (written from a handle of its own while this one draws the pixels; curves flattened to
// within half a slide unit). A large drawing stays pixels, as its script would take longer than
// its drawing.
bool draw_pixels_and_script(const std::string& text, const ImportOptions& options,
                            const Canvas& canvas, uint32_t* pixels, std::string& script,
                            std::string& error) {
    GError* e = nullptr;
    std::unique_ptr<RsvgHandle, HandleDeleter> handle = open_document(text, &e);
    if (!handle) {
        error = std::string("cannot be read as SVG: ") + (e ? e->message : "unknown reason");
        if (e) g_error_free(e);
        return false;
    }
    double width = 0, height = 0;
    if (!document_size(handle.get(), width, height) || !std::isfinite(width) ||
        !std::isfinite(height)) {
        error = "has no size, no viewBox and nothing drawn to take one from";
        return false;
    }
    const Affine m = place(canvas, 0, 0, width, height, true, options.stretch);
    const RsvgRectangle viewport{0, 0, width, height};
    // What the script's thread works on is its own: a drawing librsvg refuses is said at once,
    // the thread let go unfinished (it ends with the child).
    struct Scripting {
        std::string text, script;
        Affine m;
        RsvgRectangle viewport;
        int width, height;
    };
    auto work = std::make_shared<Scripting>(
        Scripting{text, {}, m, viewport, canvas.width(), canvas.height()});
    std::thread scripting;
    if (text.size() <= kMostScriptedBytes)
        scripting = std::thread([work] {
            if (drawn_elements(work->text) > kMostScriptedElements) return;
            GError* own = nullptr;
            std::unique_ptr<RsvgHandle, HandleDeleter> second = open_document(work->text, &own);
            if (second && !record_script(
                              [&](cairo_t* cr) {
                                  return draw_document(second.get(), work->m, work->viewport, cr,
                                                       &own);
                              },
                              work->width, work->height, work->script))
                work->script.clear();
            if (own) g_error_free(own);
        });
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, canvas.width(),
        canvas.height(), canvas.width() * 4);
    cairo_t* cr = cairo_create(surface);
    bool drawn = draw_document(handle.get(), m, viewport, cr, &e);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (!drawn) {
        if (scripting.joinable()) scripting.detach();
        error = std::string("cannot be drawn: ") + (e ? e->message : "unknown reason");
        if (e) g_error_free(e);
        return false;
    }
    if (scripting.joinable()) scripting.join();
    script = std::move(work->script);
    return true;
}

// The most processor seconds librsvg may take on a drawing, as sldimport allows a whole import.
constexpr int kMostDrawingSeconds = 10;

using platform::dos::WorkApart;

// librsvg draws in a child process: a drawing it aborts on (a Rust assertion) ends the child,
// not sldimport. What the child hands back, its pixels and script, is read here.
WorkApart start_drawing(const std::string& text, const ImportOptions& options,
                        const Canvas& canvas) {
    return WorkApart(
        [&text, &options, &canvas](uint32_t* pixels, std::string& script, std::string& error) {
            return draw_pixels_and_script(text, options, canvas, pixels, script, error);
        },
        static_cast<size_t>(canvas.width()) * static_cast<size_t>(canvas.height()),
        kMostDrawingSeconds);
}

bool finish_drawing(WorkApart& drawing, const ImportOptions& options, Canvas& canvas,
                    Raster& raster, std::string& error) {
    std::string script;
    switch (drawing.finish(raster.argb, script, error)) {
    case WorkApart::Ending::Done:
        break;
    case WorkApart::Ending::Refused:
        return false;
    case WorkApart::Ending::Stopped:
        error = "cannot be drawn: librsvg stopped on it (" + error + ")";
        return false;
    case WorkApart::Ending::OverTime:
        error = "takes more than " + std::to_string(kMostDrawingSeconds) + " seconds to draw";
        return false;
    case WorkApart::Ending::Stuck:
        error = "cannot be drawn: librsvg stopped answering";
        return false;
    case WorkApart::Ending::NoAnswer:
        error = "cannot be drawn: librsvg ended without a picture";
        return false;
    }
    if (script.empty()) return true;
    ShapeScript shapes(std::move(script), 1.0 / slide_units_per_pixel(canvas), raster.width,
                       raster.height);
    for (const KeptShape& shape : shapes.take_from(raster)) {
        int colour = slide_colour(shape.rgb, options.colours);
        if (shape.region) {
            canvas.region(shape.runs, colour);
            continue;
        }
        for (const Ring& run : shape.runs)
            for (size_t i = 0; i + 1 < run.size(); ++i)
                canvas.line(run[i], run[i + 1], colour);
    }
    return true;
}

} // namespace

bool import_svg(const std::string& source, const ImportOptions& options, Canvas& canvas,
                LeftOut& left_out, std::string& error) {
    std::string unpacked;
    if (gzipped(source) && !gunzip(source, unpacked, error)) return false;
    const std::string& text = gzipped(source) ? unpacked : source;
    bool soft = false, read = false, drawn = false;
    std::string read_error, draw_error;
    Raster raster(canvas);
    // A document that declares no entity is drawn while it is read (each by its own parser); one
    // that does is read first, so that librsvg never sees entities that multiply.
    if (text.find("<!ENTITY") == std::string::npos) {
        WorkApart drawing = start_drawing(text, options, canvas);
        read = read_document(text, left_out, soft, read_error);
        drawn = finish_drawing(drawing, options, canvas, raster, draw_error);
    } else {
        read = read_document(text, left_out, soft, read_error);
        if (read) {
            WorkApart drawing = start_drawing(text, options, canvas);
            drawn = finish_drawing(drawing, options, canvas, raster, draw_error);
        }
    }
    if (!read || !drawn) {
        error = read ? draw_error : read_error;
        return false;
    }
    bool any = !canvas.lines().empty() || !canvas.regions().empty();
    for (uint32_t p : raster.argb)
        any |= (p >> 24) > 0;
    if (!any) {
        error = "draws nothing a slide can show (its shapes are empty, transparent or outside "
                "its view)";
        return false;
    }
    if (paint_raster(raster, options, canvas) && soft)
        left_out.approximated("colour gradation (dithered to the palette)",
                              "colour gradations (dithered to the palette)");
    return true;
}

} // namespace importer
