// SVG through svgpp: shapes become paths of lines and cubic curves in absolute coordinates,
// the viewBox and every transform become matrices; the contexts carry the inherited paint.
#include "importer/svg_import.h"

#include <boost/array.hpp>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <svgpp/policy/xml/libxml2.hpp>
#include <svgpp/svgpp.hpp>
#include <vector>

#include "importer/outline.h"
#include "importer/palette.h"
#include "importer/placement.h"
#include "tools/sld_writer.h"

namespace importer {

namespace {

namespace tag = svgpp::tag;

// The paint a context passes to its children: colours as 0xRRGGBB, -1 for none, -2 for the
// current colour.
constexpr int kNone = -1;
constexpr int kCurrentColour = -2;

struct Style {
    int fill = 0x000000;
    int stroke = kNone;
    int colour = 0x000000;
    FillRule rule = FillRule::NonZero;
    double stroke_width = 1;
    double font_size = 16;
    bool displayed = true;
};

// What the whole traversal shares: the canvas, the options, what was left out, and the screen
// map of the outermost viewport.
struct Import {
    Canvas& canvas;
    const ImportOptions& options;
    LeftOut& left_out;
    double reference_width, reference_height;
    // The contents of the text elements, which carry their number as their id.
    std::vector<std::string> texts;
};

constexpr const char* kTextId = "lumivox-text-";

class BaseContext {
  public:
    explicit BaseContext(Import& import) : m_import(import), m_root(true) {
        m_lengths.set_viewport_size(import.reference_width, import.reference_height);
    }
    BaseContext(const BaseContext& parent)
        : m_import(parent.m_import), m_style(parent.m_style), m_transform(parent.m_transform) {}

    // The length factory gives percentages their viewport: the outermost one's own size.
    using length_factory_type = svgpp::factory::length::unitless<>;
    const length_factory_type& length_factory() const { return m_lengths; }

    void on_exit_element() {}

    void transform_matrix(const boost::array<double, 6>& m) {
        m_transform = m_transform.then_inner(Affine{m[0], m[1], m[2], m[3], m[4], m[5]});
    }

    void set_viewport(double x, double y, double width, double height) {
        if (m_root)
            m_transform =
                place(m_import.canvas, x, y, width, height, true, m_import.options.stretch);
        m_lengths.set_viewport_size(width, height);
    }
    void set_viewbox_size(double, double) {}
    void get_reference_viewport_size(double& width, double& height) {
        width = m_import.reference_width;
        height = m_import.reference_height;
    }
    void disable_rendering() { m_style.displayed = false; }

    void set(tag::attribute::fill, tag::value::none) { m_style.fill = kNone; }
    void set(tag::attribute::fill, tag::value::currentColor) { m_style.fill = kCurrentColour; }
    void set(tag::attribute::fill, int rgb, tag::skip_icc_color = {}) { m_style.fill = rgb; }
    template <class IRI> void set(tag::attribute::fill, IRI const&) { paint_server(m_style.fill); }
    template <class IRI> void set(tag::attribute::fill, tag::iri_fragment, IRI const&) {
        paint_server(m_style.fill);
    }
    template <class IRI, class Fallback> void set(tag::attribute::fill, IRI const&, Fallback f) {
        set(tag::attribute::fill(), f);
    }
    template <class IRI, class Fallback>
    void set(tag::attribute::fill, tag::iri_fragment, IRI const&, Fallback f) {
        set(tag::attribute::fill(), f);
    }
    template <class IRI> void set(tag::attribute::fill, IRI const&, int rgb, tag::skip_icc_color) {
        m_style.fill = rgb;
    }
    template <class IRI>
    void set(tag::attribute::fill, tag::iri_fragment, IRI const&, int rgb, tag::skip_icc_color) {
        m_style.fill = rgb;
    }

    void set(tag::attribute::stroke, tag::value::none) { m_style.stroke = kNone; }
    void set(tag::attribute::stroke, tag::value::currentColor) { m_style.stroke = kCurrentColour; }
    void set(tag::attribute::stroke, int rgb, tag::skip_icc_color = {}) { m_style.stroke = rgb; }
    template <class IRI> void set(tag::attribute::stroke, IRI const&) {
        paint_server(m_style.stroke);
    }
    template <class IRI> void set(tag::attribute::stroke, tag::iri_fragment, IRI const&) {
        paint_server(m_style.stroke);
    }
    template <class IRI, class Fallback> void set(tag::attribute::stroke, IRI const&, Fallback f) {
        set(tag::attribute::stroke(), f);
    }
    template <class IRI, class Fallback>
    void set(tag::attribute::stroke, tag::iri_fragment, IRI const&, Fallback f) {
        set(tag::attribute::stroke(), f);
    }
    template <class IRI>
    void set(tag::attribute::stroke, IRI const&, int rgb, tag::skip_icc_color) {
        m_style.stroke = rgb;
    }
    template <class IRI>
    void set(tag::attribute::stroke, tag::iri_fragment, IRI const&, int rgb, tag::skip_icc_color) {
        m_style.stroke = rgb;
    }

    void set(tag::attribute::color, int rgb, tag::skip_icc_color = {}) { m_style.colour = rgb; }
    void set(tag::attribute::fill_rule, tag::value::nonzero) { m_style.rule = FillRule::NonZero; }
    void set(tag::attribute::fill_rule, tag::value::evenodd) { m_style.rule = FillRule::EvenOdd; }
    void set(tag::attribute::stroke_width, double width) { m_style.stroke_width = width; }
    template <class Range> void set(tag::attribute::id, const Range&) {}
    void set(tag::attribute::font_size, double size) { m_style.font_size = size; }
    template <class Value> void set(tag::attribute::font_size, Value) {}
    void set(tag::attribute::display, tag::value::none) { m_style.displayed = false; }
    template <class Value> void set(tag::attribute::display, Value) {}
    // What the parent gave stays.
    void set(tag::attribute::fill, tag::value::inherit) {}
    void set(tag::attribute::stroke, tag::value::inherit) {}
    void set(tag::attribute::color, tag::value::inherit) {}
    void set(tag::attribute::fill_rule, tag::value::inherit) {}
    void set(tag::attribute::stroke_width, tag::value::inherit) {}

  protected:
    void paint_server(int& paint) {
        m_import.left_out.insert("gradients and patterns, painted in black");
        paint = 0x000000;
    }
    int colour_of(int paint) const {
        int rgb = paint == kCurrentColour ? m_style.colour : paint;
        return rgb < 0 ? -1 : slide_colour(static_cast<uint32_t>(rgb), m_import.options.colours);
    }

    Import& m_import;
    Style m_style;
    Affine m_transform;
    length_factory_type m_lengths;
    bool m_root = false;
};

class ShapeContext : public BaseContext {
  public:
    explicit ShapeContext(const BaseContext& parent) : BaseContext(parent) {}

    void path_move_to(double x, double y, tag::coordinate::absolute) {
        m_outline.move_to(m_transform.apply({x, y}));
    }
    void path_line_to(double x, double y, tag::coordinate::absolute) {
        m_outline.line_to(m_transform.apply({x, y}));
    }
    void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y,
                              tag::coordinate::absolute) {
        m_outline.cubic_to(m_transform.apply({x1, y1}), m_transform.apply({x2, y2}),
                           m_transform.apply({x, y}));
    }
    void path_close_subpath() { m_outline.close(); }
    void path_exit() {}

    void on_exit_element() {
        if (!m_style.displayed) return;
        Paint p;
        p.fill = colour_of(m_style.fill);
        p.rule = m_style.rule;
        p.stroke = colour_of(m_style.stroke);
        p.stroke_width = m_style.stroke_width * m_transform.scale();
        m_outline.paint(m_import.canvas, p);
    }

  private:
    Outline m_outline;
};

// Text in the stroke font of the slide tools, at its position and size: its own font is not
// there to draw it in.
class TextContext : public BaseContext {
  public:
    explicit TextContext(const BaseContext& parent) : BaseContext(parent) {}
    using BaseContext::set;
    template <class Range> void set(tag::attribute::x, const Range& r) { first_of(r, m_x); }
    template <class Range> void set(tag::attribute::y, const Range& r) { first_of(r, m_y); }
    template <class Range> void set(tag::attribute::dx, const Range&) {}
    template <class Range> void set(tag::attribute::dy, const Range&) {}
    template <class Range> void set(tag::attribute::rotate, const Range&) {}
    // The content comes through the id given it before the traversal.
    template <class Range> void set(tag::attribute::id, const Range& r) {
        std::string id(r.begin(), r.end());
        if (id.rfind(kTextId, 0) != 0) return;
        size_t n = std::strtoul(id.c_str() + std::strlen(kTextId), nullptr, 10);
        if (n < m_import.texts.size()) m_text = m_import.texts[n];
    }
    template <class Range> void set_text(const Range&) {}

    void on_exit_element() {
        size_t from = m_text.find_first_not_of(" \t\r\n"), to = m_text.find_last_not_of(" \t\r\n");
        if (!m_style.displayed || from == std::string::npos) return;
        m_import.left_out.insert("text fonts: text is drawn in the stroke font");
        int colour = colour_of(m_style.fill);
        if (colour < 0) return;
        // The font's capital height is about seven tenths of the font size.
        double height = 0.7 * m_style.font_size;
        for (const tools::TextStroke& t :
             tools::text_strokes(0, 0, height, m_text.substr(from, to - from + 1)))
            m_import.canvas.line(m_transform.apply({m_x + t.x1, m_y - t.y1}),
                                 m_transform.apply({m_x + t.x2, m_y - t.y2}), colour);
    }

  private:
    template <class Range> static void first_of(const Range& r, double& out) {
        for (double v : r) {
            out = v;
            return;
        }
    }
    double m_x = 0, m_y = 0;
    std::string m_text;
};

struct ChildContextFactories {
    template <class ParentContext, class ElementTag, class Enable = void> struct apply {
        using type = svgpp::factory::context::on_stack<BaseContext>;
    };
};

template <class ElementTag>
struct ChildContextFactories::apply<BaseContext, ElementTag,
                                    typename boost::enable_if<boost::mpl::has_key<
                                        svgpp::traits::shape_elements, ElementTag>>::type> {
    using type = svgpp::factory::context::on_stack<ShapeContext>;
};

template <> struct ChildContextFactories::apply<BaseContext, tag::element::text, void> {
    using type = svgpp::factory::context::on_stack<TextContext>;
};

using ProcessedElements =
    boost::mpl::fold<svgpp::traits::shape_elements,
                     boost::mpl::set<tag::element::svg, tag::element::g, tag::element::text>::type,
                     boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type;

using ProcessedAttributes = boost::mpl::fold<
    boost::mpl::protect<boost::mpl::joint_view<svgpp::traits::shapes_attributes_by_element,
                                               svgpp::traits::viewport_attributes>>,
    boost::mpl::set<tag::attribute::transform, tag::attribute::fill, tag::attribute::stroke,
                    tag::attribute::color, tag::attribute::fill_rule, tag::attribute::stroke_width,
                    tag::attribute::display, tag::attribute::font_size, tag::attribute::id>::type,
    boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type;

using Traversal = svgpp::document_traversal<
    svgpp::processed_elements<ProcessedElements>, svgpp::processed_attributes<ProcessedAttributes>,
    svgpp::viewport_policy<svgpp::policy::viewport::as_transform>,
    svgpp::context_factories<ChildContextFactories>,
    svgpp::path_policy<svgpp::policy::path::minimal>,
    svgpp::length_policy<svgpp::policy::length::forward_to_method<BaseContext>>>;

// Takes each text element's content out of the document, numbering the element by its id:
// svgpp's libxml2 adapter hands text content on in a buffer that it has already freed.
void take_out_texts(xmlNodePtr node, std::vector<std::string>& texts) {
    for (xmlNodePtr n = node; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (xmlStrcmp(n->name, BAD_CAST "text") == 0) {
            xmlChar* content = xmlNodeGetContent(n);
            texts.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
            xmlFree(content);
            while (xmlNodePtr child = n->children) {
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            }
            std::string id = kTextId + std::to_string(texts.size() - 1);
            xmlSetProp(n, BAD_CAST "id", BAD_CAST id.c_str());
            continue;
        }
        take_out_texts(n->children, texts);
    }
}

// True when the document declares an entity: none is read or expanded, so the import refuses
// the document rather than draw it without them.
bool declares_entities(xmlDocPtr doc) {
    for (xmlDtdPtr dtd : {doc->intSubset, doc->extSubset}) {
        if (!dtd) continue;
        for (xmlNodePtr n = dtd->children; n; n = n->next)
            if (n->type == XML_ENTITY_DECL) return true;
    }
    return false;
}

// The outermost viewport's size as the root element gives it; percentages and missing sizes
// take the viewBox's, as a renderer asked for the picture alone does.
void reference_size(xmlNodePtr root, double& width, double& height) {
    width = height = 0;
    if (xmlChar* box = xmlGetProp(root, BAD_CAST "viewBox")) {
        double x, y;
        if (std::sscanf(reinterpret_cast<const char*>(box), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &x,
                        &y, &width, &height) != 4)
            width = height = 0;
        xmlFree(box);
    }
    if (width <= 0 || height <= 0) width = height = 100;
}

} // namespace

bool import_svg(const std::string& text, const ImportOptions& options, Canvas& canvas,
                LeftOut& left_out, std::string& error) {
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
    bool ok = false;
    if (declares_entities(doc)) {
        error = "declares entities, which are not read";
    } else if (!root || xmlStrcmp(root->name, BAD_CAST "svg") != 0) {
        error = "is no SVG drawing (its root element is not svg)";
    } else {
        Import import{canvas, options, left_out, 100, 100, {}};
        reference_size(root, import.reference_width, import.reference_height);
        take_out_texts(root, import.texts);
        if (options.background)
            canvas.paint_all(slide_colour(*options.background, options.colours));
        try {
            BaseContext context(import);
            ok = Traversal::load_document(root, context);
            if (!ok) error = "cannot be read as SVG";
        } catch (const std::exception& e) {
            error = std::string("is damaged: ") + e.what();
            ok = false;
        }
    }
    xmlFreeDoc(doc);
    return ok;
}

} // namespace importer
