// Cairo's script of a drawing is read by a small stack machine that knows only the operations
// whose effect on a stroke it can tell; any other one ends the reading, so that a stroke is
// kept only when all that comes before it is understood. A kept stroke is one nothing drawn
// later may touch, so that drawing it over the other pixels keeps the drawing's order; and the
// script's replay must give exactly the pixels cairo drew before any stroke is taken out of it.
#include "importer/thin_strokes.h"

#include <algorithm>
#include <cairo-script-interpreter.h>
#include <cairo-script.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "importer/convex_pieces.h"

namespace importer {

namespace {

// A script larger than this is not read: the drawing stays pixels.
constexpr size_t kMostScriptBytes = 32u << 20;
// Nor are more lines than this kept.
constexpr size_t kMostLines = 20000;
// Nor does the reader test more pairs of a kept line and a later edge than this: past it, the
// drawing stays pixels.
constexpr size_t kMostTests = 20000000;

// A number as the script reads it back to the same double.
std::string spelled(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

struct Box {
    double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
    void add(Point p) {
        x1 = std::min(x1, p.x), y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
    }
    Box grown(double by) const { return {x1 - by, y1 - by, x2 + by, y2 + by}; }
    bool meets(const Box& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Point apply(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
    // This map with `m` applied first, as cairo_transform composes.
    Matrix before(const Matrix& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
    }
    // Whether it keeps shapes as they are but for their size, as a round pen stays round.
    bool similar() const {
        const double p = a * a + b * b, q = c * c + d * d;
        return std::fabs(p - q) <= 1e-9 * (p + q) && std::fabs(a * c + b * d) <= 1e-9 * (p + q);
    }
    // The most it stretches a length.
    double stretch() const {
        double p = a * a + b * b + c * c + d * d, q = a * d - b * c;
        return std::sqrt((p + std::sqrt(std::max(0.0, p * p - 4 * q * q))) / 2);
    }
};

// One segment of a path in device space: a move, a line, a curve (three points) or a close.
struct Segment {
    char kind;
    Point p[3];
};

struct Source {
    bool opaque_colour = false;
    uint32_t rgb = 0;
    std::string spelled = "0 g"; // as the script sets it again
};

struct State {
    Matrix m;
    Source source{true, 0};
    double width = 2, miter = 10, tolerance = 0.1;
    bool dashed = false, clipped = false, over = true, even_odd = false, antialiased = true;
    bool round_caps = false, round_joins = false;
};

struct Context {
    State state;
    std::vector<State> saved;
    std::vector<Segment> path;
};

struct Value {
    enum Kind {
        Number,
        Array,
        Name,
        Literal,
        Mark,
        DictMark,
        Colour,
        Surface,
        Ctx,
        Pattern,
        Other
    };
    Kind kind = Other;
    double number = 0;
    std::vector<double> array;
    std::string name;
    Source colour;
    size_t context = 0;
    static Value of(Kind kind) {
        Value v;
        v.kind = kind;
        return v;
    }
};

class ScriptReader {
  public:
    // Curves are flattened to within half a slide unit of `unit` pixels; regions are kept only
    // when `regions` says so.
    ScriptReader(const std::string& text, double unit, bool regions, int width, int height)
        : m_text(text), m_unit(unit), m_tolerance(unit / 2), m_regions(regions), m_height(height),
          m_columns(width / kCell + 1), m_rows(height / kCell + 1),
          m_cells(static_cast<size_t>(m_columns) * m_rows) {}

    void read() {
        while (!m_stopped && next_token()) {}
        if (m_stopped) m_kept.clear();
        uncover_in_order();
    }
    // A kept shape and where its painting operation stands in the script; a region's path and
    // state, to paint it again after all the rest.
    struct Kept {
        KeptShape shape;
        std::vector<Ring> rings; // a stroke's runs, or a region's rings closed
        Box box;
        double reach = 0; // how far from its rings it paints, softened edges included
        std::vector<Segment> path;
        State state;
        size_t at, length;
        bool covered = false;
        double half = 0; // how far from its rings its own paint reaches, for a wide stroke
    };
    std::vector<Kept> kept() {
        std::vector<Kept> left;
        for (Kept& k : m_kept)
            if (!k.covered) left.push_back(std::move(k));
        return left;
    }
    // Where the drawing's context is let go: what is painted after all the rest goes there.
    size_t drawn_to() const { return m_drawn_to; }

  private:
    bool next_token() {
        const std::string& t = m_text;
        while (m_at < t.size() && std::isspace(static_cast<unsigned char>(t[m_at])))
            ++m_at;
        if (m_at >= t.size()) return false;
        size_t start = m_at;
        char ch = t[m_at];
        if (ch == '%') {
            while (m_at < t.size() && t[m_at] != '\n')
                ++m_at;
            return true;
        }
        if (ch == '[' || ch == ']') {
            ++m_at;
            if (ch == '[')
                push(Value::of(Value::Mark));
            else
                close_array();
            return true;
        }
        if (t.compare(m_at, 2, "<<") == 0) {
            m_at += 2;
            push(Value::of(Value::DictMark));
            return true;
        }
        if (t.compare(m_at, 2, ">>") == 0) {
            m_at += 2;
            while (!m_stack.empty() && m_stack.back().kind != Value::DictMark)
                m_stack.pop_back();
            if (m_stack.empty()) return stop();
            m_stack.back().kind = Value::Other;
            return true;
        }
        // Strings, pictures and procedures: nothing kept knows what they are.
        if (ch == '(' || ch == '<' || ch == '{' || ch == '}' || ch == ')' || ch == '>')
            return stop();
        while (m_at < t.size() && !std::isspace(static_cast<unsigned char>(t[m_at])) &&
               std::string("[]{}()<>%").find(t[m_at]) == std::string::npos)
            ++m_at;
        word(t.substr(start, m_at - start), start);
        return true;
    }

    bool stop() {
        m_stopped = true;
        return false;
    }
    void push(Value v) { m_stack.push_back(std::move(v)); }
    bool pop(Value::Kind kind, Value& v) {
        if (m_stack.empty() || m_stack.back().kind != kind) return stop();
        v = std::move(m_stack.back());
        m_stack.pop_back();
        return true;
    }
    bool numbers(double* out, int n) {
        for (int i = n - 1; i >= 0; --i) {
            Value v;
            if (!pop(Value::Number, v)) return false;
            out[i] = v.number;
        }
        return true;
    }
    void close_array() {
        Value a = Value::of(Value::Array);
        size_t i = m_stack.size();
        while (i > 0 && m_stack[i - 1].kind == Value::Number)
            --i;
        if (i == 0 || m_stack[i - 1].kind != Value::Mark) {
            stop();
            return;
        }
        for (size_t j = i; j < m_stack.size(); ++j)
            a.array.push_back(m_stack[j].number);
        m_stack.resize(i - 1);
        push(std::move(a));
    }
    // The context the operations apply to: the one on top under their operands.
    Context* context() {
        for (size_t i = m_stack.size(); i > 0; --i)
            if (m_stack[i - 1].kind == Value::Ctx) return &m_contexts[m_stack[i - 1].context];
        stop();
        return nullptr;
    }
    bool on_top_context() const {
        for (size_t i = m_stack.size(); i > 0; --i)
            if (m_stack[i - 1].kind == Value::Ctx) return m_stack[i - 1].context == 0;
        return false;
    }

    void word(const std::string& w, size_t at) {
        double n = 0;
        auto [end, fault] = std::from_chars(w.data(), w.data() + w.size(), n);
        if (fault == std::errc() && end == w.data() + w.size() && std::isfinite(n)) {
            Value v = Value::of(Value::Number);
            v.number = n;
            push(std::move(v));
            return;
        }
        if (w.size() > 1 && w[0] == '/') {
            Value v = Value::of(Value::Literal);
            v.name = w.substr(w[1] == '/' ? 2 : 1);
            push(std::move(v));
            return;
        }
        if (!operation(w, at)) stop();
    }

    bool operation(const std::string& w, size_t at) {
        // Paths are most of a script.
        if (w.size() == 1 && std::string_view("nmlch").find(w[0]) != std::string_view::npos)
            return path(w);
        double v[6];
        Value x, y;
        if (w == "surface") {
            if (m_stack.empty() || m_stack.back().kind != Value::Other || m_surfaces++ > 0)
                return false;
            m_stack.back().kind = Value::Surface;
            return true;
        }
        if (w == "context") {
            if (!pop(Value::Surface, x)) return false;
            Value c = Value::of(Value::Ctx);
            c.context = m_contexts.size();
            m_contexts.emplace_back();
            push(std::move(c));
            return true;
        }
        if (w == "similar") {
            if (!pop(Value::Literal, x) || !numbers(v, 2) || m_stack.empty() ||
                m_stack.back().kind != Value::Ctx)
                return false;
            m_stack.pop_back();
            push(Value::of(Value::Surface));
            return true;
        }
        if (w == "dup") {
            if (m_stack.empty()) return false;
            push(m_stack.back());
            return true;
        }
        if (w == "pop") {
            if (m_stack.empty()) return false;
            if (m_stack.back().kind == Value::Ctx && m_stack.back().context == 0) m_drawn_to = at;
            m_stack.pop_back();
            return true;
        }
        if (w == "exch") {
            if (m_stack.size() < 2) return false;
            std::swap(m_stack[m_stack.size() - 1], m_stack[m_stack.size() - 2]);
            return true;
        }
        if (w == "def") {
            if (m_stack.size() < 2 || m_stack[m_stack.size() - 2].kind != Value::Literal)
                return false;
            m_names[m_stack[m_stack.size() - 2].name] = m_stack.back();
            m_stack.resize(m_stack.size() - 2);
            return true;
        }
        if (w == "undef") {
            if (!pop(Value::Literal, x)) return false;
            m_names.erase(x.name);
            return true;
        }
        if (auto named = m_names.find(w); named != m_names.end()) {
            push(named->second);
            return true;
        }
        if (w == "identity") {
            Value m = Value::of(Value::Array);
            m.array = {1, 0, 0, 1, 0, 0};
            push(std::move(m));
            return true;
        }
        if (w == "rgb" || w == "rgba" || w == "g" || w == "a") {
            int count = w == "rgb" ? 3 : w == "rgba" ? 4 : 1;
            if (!numbers(v, count)) return false;
            Value c = Value::of(Value::Colour);
            auto channel = [](double f) {
                return static_cast<uint32_t>(std::clamp(f, 0.0, 1.0) * 255 + 0.5);
            };
            if (w == "g") v[1] = v[2] = v[0];
            c.colour.opaque_colour = w == "rgb" || w == "g" || (w == "rgba" && v[3] >= 1);
            if (c.colour.opaque_colour)
                c.colour.rgb = channel(v[0]) << 16 | channel(v[1]) << 8 | channel(v[2]);
            c.colour.spelled.clear();
            for (int i = 0; i < count; ++i)
                c.colour.spelled += spelled(v[i]) + " ";
            c.colour.spelled += w;
            push(std::move(c));
            return true;
        }
        if (w == "pattern") {
            if (!pop(Value::Surface, x)) return false;
            push(Value::of(Value::Pattern));
            return true;
        }
        if (w == "linear" || w == "radial") {
            if (!numbers(v, w == "linear" ? 4 : 6)) return false;
            push(Value::of(Value::Pattern));
            return true;
        }
        if (w == "add-color-stop") {
            if (!numbers(v, 5) || m_stack.empty() || m_stack.back().kind != Value::Pattern)
                return false;
            return true;
        }
        if (w == "set-source") {
            if (m_stack.empty()) return false;
            Value s = std::move(m_stack.back());
            m_stack.pop_back();
            if (s.kind != Value::Colour && s.kind != Value::Pattern) return false;
            Context* c = context();
            if (!c) return false;
            c->state.source = s.kind == Value::Colour ? s.colour : Source{};
            return true;
        }
        if (w == "set-matrix" || w == "transform") {
            if (!pop(Value::Array, x) || x.array.size() != 6) return false;
            Matrix m{x.array[0], x.array[1], x.array[2], x.array[3], x.array[4], x.array[5]};
            if (!m_stack.empty() && m_stack.back().kind == Value::Pattern) return true;
            Context* c = context();
            if (!c) return false;
            c->state.m = w == "transform" ? c->state.m.before(m) : m;
            return true;
        }
        if (w == "scale" || w == "translate") {
            if (!numbers(v, 2)) return false;
            Context* c = context();
            if (!c) return false;
            Matrix m =
                w == "scale" ? Matrix{v[0], 0, 0, v[1], 0, 0} : Matrix{1, 0, 0, 1, v[0], v[1]};
            c->state.m = c->state.m.before(m);
            return true;
        }
        if (w == "set-line-width" || w == "set-miter-limit" || w == "set-tolerance") {
            if (!numbers(v, 1)) return false;
            Context* c = context();
            if (!c) return false;
            if (w == "set-line-width") c->state.width = v[0];
            if (w == "set-miter-limit") c->state.miter = v[0];
            if (w == "set-tolerance") c->state.tolerance = v[0];
            return true;
        }
        if (w == "set-line-cap" || w == "set-line-join" || w == "set-fill-rule" ||
            w == "set-antialias" || w == "set-operator") {
            if (!pop(Value::Literal, x)) return false;
            Context* c = context();
            if (!c) return false;
            if (w == "set-operator") c->state.over = x.name == "OVER";
            if (w == "set-fill-rule") c->state.even_odd = x.name == "EVEN_ODD";
            if (w == "set-antialias") c->state.antialiased = x.name == "ANTIALIAS_DEFAULT";
            if (w == "set-line-cap") c->state.round_caps = x.name == "LINE_CAP_ROUND";
            if (w == "set-line-join") c->state.round_joins = x.name == "LINE_JOIN_ROUND";
            return true;
        }
        if (w == "set-dash") {
            if (!numbers(v, 1) || !pop(Value::Array, x)) return false;
            Context* c = context();
            if (!c) return false;
            c->state.dashed = !x.array.empty();
            return true;
        }
        if (w == "save" || w == "restore") {
            Context* c = context();
            if (!c) return false;
            if (w == "save") {
                c->saved.push_back(c->state);
            } else {
                if (c->saved.empty()) return false;
                c->state = c->saved.back();
                c->saved.pop_back();
            }
            return true;
        }
        if (w == "n" || w == "m" || w == "l" || w == "c" || w == "h" || w == "rectangle")
            return path(w);
        if (w == "clip" || w == "clip+" || w == "reset-clip") {
            Context* c = context();
            if (!c) return false;
            c->state.clipped = w != "reset-clip";
            if (w == "clip") c->path.clear();
            return true;
        }
        if (w == "fill" || w == "fill+" || w == "stroke" || w == "stroke+") {
            Context* c = context();
            if (!c) return false;
            bool stroke = w[0] == 's';
            painted(*c, stroke, at, w.size());
            if (w.back() != '+') c->path.clear();
            return true;
        }
        if (w == "paint" || w == "mask") {
            if (w == "mask" && (m_stack.empty() || (m_stack.back().kind != Value::Pattern &&
                                                    m_stack.back().kind != Value::Colour)))
                return false;
            if (w == "mask") m_stack.pop_back();
            if (!context()) return false;
            // What a group or a mask covers is not known here: all of the screen.
            if (on_top_context())
                for (Kept& k : m_kept)
                    k.covered = true;
            return true;
        }
        return false;
    }

    bool path(const std::string& w) {
        Context* c = context();
        if (!c) return false;
        double v[6];
        const Matrix& m = c->state.m;
        if (w == "n") {
            c->path.clear();
        } else if (w == "m" || w == "l") {
            if (!numbers(v, 2)) return false;
            c->path.push_back({w[0], {m.apply(v[0], v[1])}});
        } else if (w == "c") {
            if (!numbers(v, 6)) return false;
            c->path.push_back(
                {'c', {m.apply(v[0], v[1]), m.apply(v[2], v[3]), m.apply(v[4], v[5])}});
        } else if (w == "h") {
            c->path.push_back({'h', {}});
        } else {
            if (!numbers(v, 4)) return false;
            double x = v[0], y = v[1], wd = v[2], ht = v[3];
            c->path.push_back({'m', {m.apply(x, y)}});
            c->path.push_back({'l', {m.apply(x + wd, y)}});
            c->path.push_back({'l', {m.apply(x + wd, y + ht)}});
            c->path.push_back({'l', {m.apply(x, y + ht)}});
            c->path.push_back({'h', {}});
        }
        return true;
    }

    static Box bounds(const std::vector<Segment>& path) {
        Box b;
        for (const Segment& s : path)
            for (int i = 0; i < (s.kind == 'c' ? 3 : s.kind == 'h' ? 0 : 1); ++i)
                b.add(s.p[i]);
        return b;
    }

    void painted(Context& c, bool stroke, size_t at, size_t length) {
        if (&c != &m_contexts[0]) return;
        const State& s = c.state;
        Box box = bounds(c.path);
        if (box.x1 > box.x2) return;
        double half = stroke ? s.width * s.m.stretch() / 2 : 0;
        bool thin = stroke && s.source.opaque_colour && !s.dashed && !s.clipped && s.over &&
                    half * 2 <= 1 && m_lines <= kMostLines;
        // A region, like a line, is one opaque colour painted over what lies below as it is; a
        // wide stroke of round ends and joins, by a round pen, is one too.
        bool solid = m_regions && s.source.opaque_colour && !s.clipped && s.over && s.antialiased &&
                     m_lines <= kMostLines;
        const bool wide = stroke && solid && !s.dashed && s.round_caps && s.round_joins &&
                          s.m.similar() && half > 0;
        solid &= !stroke || wide;
        // A kept shape over an earlier one is drawn after it: they keep their order.
        if (!thin) {
            // A joint's miter reaches out at most miter limit times the half width; every
            // edge is soft by a pixel; the later shape is flattened to within a quarter of one.
            const double reach = half * std::max(1.0, s.miter) + 1.25;
            std::vector<Ring> shape = flattened(c.path, solid ? m_tolerance : 0.25);
            // A fill of no area (as of a line) paints nothing.
            if (!stroke && area(shape) <= 1e-9) return;
            if (wide) {
                std::vector<Ring> pieces =
                    convex_pieces(round_stroke_parts(shape, half, m_tolerance, kMostLines),
                                  FillRule::NonZero, m_unit, m_height - 1, kMostLines - m_lines);
                if (!pieces.empty()) {
                    for (const Ring& p : pieces)
                        m_lines += p.size();
                    Kept k{{std::move(pieces), true, s.source.rgb},
                           std::move(shape),
                           box,
                           reach,
                           c.path,
                           s,
                           at,
                           length};
                    k.half = half;
                    keep(std::move(k));
                    return;
                }
            } else if (solid) {
                std::vector<Ring> pieces =
                    convex_pieces(shape, s.even_odd ? FillRule::EvenOdd : FillRule::NonZero, m_unit,
                                  m_height - 1, kMostLines - m_lines);
                if (!pieces.empty()) {
                    for (const Ring& p : pieces)
                        m_lines += p.size();
                    for (Ring& r : shape)
                        r.push_back(r.front());
                    keep(Kept{{std::move(pieces), true, s.source.rgb},
                              std::move(shape),
                              box,
                              1.25,
                              c.path,
                              s,
                              at,
                              length});
                    return;
                }
            }
            cover(shape, box.grown(reach), reach, !stroke);
            return;
        }
        std::vector<Ring> runs = flattened(c.path, m_tolerance);
        for (const Ring& r : runs)
            m_lines += r.size();
        if (m_lines > kMostLines) {
            m_stopped = true;
            return;
        }
        keep(Kept{{runs, false, s.source.rgb}, runs, box, half + 1.25, {}, s, at, length});
    }

    void keep(Kept k) {
        const auto index = static_cast<uint32_t>(m_kept.size());
        if (k.shape.region) {
            // Anything inside it paints over it, however far from its edges.
            const Box b = k.box.grown(k.half + 1.5);
            for_cells(b, [&](std::vector<Part>& cell) { cell.push_back({index, b}); });
        } else {
            for (const Ring& r : k.rings)
                for (size_t i = 0; i + 1 < r.size(); ++i) {
                    Box b;
                    b.add(r[i]);
                    b.add(r[i + 1]);
                    b = b.grown(1.5);
                    for_cells(b, [&](std::vector<Part>& cell) { cell.push_back({index, b}); });
                }
        }
        m_kept.push_back(std::move(k));
    }

    // A part of a kept stroke: its index and a segment's box.
    struct Part {
        uint32_t kept;
        Box box;
    };
    static constexpr int kCell = 8;

    template <typename F> void for_cells(const Box& b, F f) {
        auto cell = [](double v, int n) {
            return static_cast<int>(std::clamp(std::floor(v / kCell), 0.0, n - 1.0));
        };
        if (!(b.x1 <= b.x2) || !(b.y1 <= b.y2)) return;
        for (int y = cell(b.y1, m_rows); y <= cell(b.y2, m_rows); ++y)
            for (int x = cell(b.x1, m_columns); x <= cell(b.x2, m_columns); ++x)
                f(m_cells[static_cast<size_t>(y) * m_columns + x]);
    }

    static double distance(Point p, Point a, Point b) {
        double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
        double t = l > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l, 0.0, 1.0) : 0;
        return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
    }
    static double distance(Point a, Point b, Point c, Point d) {
        double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
        if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
            ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
            return 0;
        return std::min(
            {distance(a, c, d), distance(b, c, d), distance(c, a, b), distance(d, a, b)});
    }
    static double area(const std::vector<Ring>& rings) {
        double sum = 0;
        for (const Ring& r : rings) {
            double a = 0;
            for (size_t i = 0; i < r.size(); ++i)
                a += cross({0, 0}, r[i], r[(i + 1) % r.size()]);
            sum += std::fabs(a) / 2;
        }
        return sum;
    }
    // Whether the point is inside the rings by either fill rule: a winding number not 0.
    static bool inside(Point p, const std::vector<Ring>& rings) {
        int winding = 0;
        for (const Ring& r : rings)
            for (size_t i = 0; i < r.size(); ++i) {
                Point a = r[i], b = r[(i + 1) % r.size()];
                if ((a.y <= p.y) != (b.y <= p.y)) {
                    double side = cross(a, b, p);
                    if (b.y > a.y && side > 0) ++winding;
                    if (b.y <= a.y && side < 0) --winding;
                }
            }
        return winding != 0;
    }

    // Marks the kept shapes that a later shape may paint over: those within `reach` of its
    // edges, for a fill those inside it, and the regions it lies in.
    void cover(const std::vector<Ring>& shape, const Box& around, double reach, bool fill) {
        std::vector<uint32_t> near;
        for_cells(around, [&](std::vector<Part>& cell) {
            for (const Part& p : cell)
                if (!m_kept[p.kept].covered && p.box.meets(around)) near.push_back(p.kept);
        });
        if (near.empty()) return;
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        for (uint32_t index : near)
            if (!m_kept[index].covered && touches(m_kept[index], shape, fill, reach))
                m_kept[index].covered = true;
    }

    bool touches(const Kept& k, const std::vector<Ring>& shape, bool fill, double reach) {
        if (shape.empty()) return false;
        if (k.shape.region && k.half == 0 && inside(shape.front().front(), k.rings)) return true;
        reach += k.half;
        for (const Ring& run : k.rings) {
            if (fill) {
                for (const Ring& r : shape)
                    m_tests += r.size();
                if (inside(run.front(), shape)) return true;
            }
            for (size_t i = 0; i + 1 < run.size(); ++i)
                for (const Ring& r : shape) {
                    size_t edges = fill ? r.size() : r.size() - 1;
                    m_tests += edges;
                    if (m_tests > kMostTests) {
                        m_stopped = true;
                        return true;
                    }
                    for (size_t j = 0; j < edges; ++j)
                        if (distance(run[i], run[i + 1], r[j], r[(j + 1) % r.size()]) <=
                            reach + 0.5)
                            return true;
                }
        }
        return false;
    }

    // A kept shape that a later one covered stays pixels, drawn before every kept shape: the
    // kept ones under it must then stay pixels too.
    void uncover_in_order() {
        for (size_t i = m_kept.size(); i-- > 0 && !m_stopped;) {
            if (!m_kept[i].covered) continue;
            const Kept& over = m_kept[i];
            const double reach = over.reach + 0.25;
            for (size_t j = 0; j < i && !m_stopped; ++j)
                if (!m_kept[j].covered &&
                    m_kept[j].box.grown(m_kept[j].half + reach + 1.5).meets(over.box) &&
                    touches(m_kept[j], over.rings, over.shape.region, reach))
                    m_kept[j].covered = true;
        }
        if (m_stopped) m_kept.clear();
    }

    std::vector<Ring> flattened(const std::vector<Segment>& path, double tolerance) const {
        std::vector<Ring> runs;
        Point start{}, last{};
        for (const Segment& s : path) {
            if (s.kind == 'm') {
                runs.push_back({s.p[0]});
                start = last = s.p[0];
                continue;
            }
            if (runs.empty()) runs.push_back({last});
            if (s.kind == 'l') {
                runs.back().push_back(last = s.p[0]);
            } else if (s.kind == 'h') {
                runs.back().push_back(last = start);
                runs.push_back({start});
            } else {
                // Uniform steps of a cubic stray from it by at most an eighth of its second
                // derivative's bound (six times the control polygon's second difference) over
                // the steps squared.
                const Point p0 = last, p1 = s.p[0], p2 = s.p[1], p3 = s.p[2];
                double dd = std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                     std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
                int steps = static_cast<int>(
                    std::clamp(std::ceil(std::sqrt(0.75 * dd / tolerance)), 1.0, 4096.0));
                for (int i = 1; i <= steps; ++i) {
                    double t = static_cast<double>(i) / steps, u = 1 - t;
                    double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
                    runs.back().push_back({a * p0.x + b * p1.x + cc * p2.x + d * p3.x,
                                           a * p0.y + b * p1.y + cc * p2.y + d * p3.y});
                }
                last = p3;
            }
        }
        runs.erase(
            std::remove_if(runs.begin(), runs.end(), [](const Ring& r) { return r.size() < 2; }),
            runs.end());
        return runs;
    }

    const std::string& m_text;
    double m_unit, m_tolerance;
    bool m_regions;
    int m_height;
    size_t m_drawn_to = std::string::npos;
    size_t m_at = 0;
    bool m_stopped = false;
    int m_surfaces = 0;
    size_t m_lines = 0, m_tests = 0;
    std::vector<Value> m_stack;
    std::vector<Context> m_contexts;
    std::map<std::string, Value> m_names;
    int m_columns, m_rows;
    std::vector<std::vector<Part>> m_cells;
    std::vector<Kept> m_kept;
};

struct Written {
    std::string text;
    bool too_long = false;
};

cairo_status_t write_script(void* closure, const unsigned char* data, unsigned int length) {
    auto* w = static_cast<Written*>(closure);
    if (w->text.size() + length > kMostScriptBytes) {
        w->too_long = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    w->text.append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct Replay {
    cairo_surface_t* target;
    int made = 0;
};

cairo_surface_t* replay_surface(void* closure, cairo_content_t, double width, double height, long) {
    auto* r = static_cast<Replay*>(closure);
    if (r->made++ == 0) return cairo_surface_reference(r->target);
    return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                      static_cast<int>(height));
}

bool replay(const std::string& script, std::vector<uint32_t>& argb, int width, int height) {
    cairo_surface_t* target =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(argb.data()),
                                            CAIRO_FORMAT_ARGB32, width, height, width * 4);
    Replay r{target};
    cairo_script_interpreter_t* interpreter = cairo_script_interpreter_create();
    cairo_script_interpreter_hooks_t hooks{};
    hooks.closure = &r;
    hooks.surface_create = replay_surface;
    cairo_script_interpreter_install_hooks(interpreter, &hooks);
    cairo_status_t status = cairo_script_interpreter_feed_string(interpreter, script.data(),
                                                                 static_cast<int>(script.size()));
    cairo_status_t finished = cairo_script_interpreter_finish(interpreter);
    cairo_script_interpreter_destroy(interpreter);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    return status == CAIRO_STATUS_SUCCESS && finished == CAIRO_STATUS_SUCCESS && r.made == 1;
}

} // namespace

// The drawing is recorded first and the recording written as a script: the recording leaves
// out what paints nothing (as the fill of a line), which the script surface, given it directly,
// writes as a path without its operation, losing what follows.
bool record_script(const Drawing& draw, int width, int height, std::string& script) {
    cairo_rectangle_t extents{0, 0, static_cast<double>(width), static_cast<double>(height)};
    cairo_surface_t* recording =
        cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(recording);
    bool drawn = draw(cr) && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    Written written;
    cairo_device_t* device = cairo_script_create_for_stream(write_script, &written);
    cairo_script_set_mode(device, CAIRO_SCRIPT_MODE_ASCII);
    bool written_out =
        drawn && cairo_script_from_recording_surface(device, recording) == CAIRO_STATUS_SUCCESS;
    cairo_device_finish(device);
    cairo_device_destroy(device);
    cairo_surface_destroy(recording);
    script = std::move(written.text);
    return written_out && !written.too_long;
}

ShapeScript::ShapeScript(std::string script, double unit, int width, int height)
    : m_width(width), m_height(height), m_unit(unit), m_script(std::move(script)) {}

std::vector<KeptShape> ShapeScript::take_from(Raster& raster) {
    if (raster.width != m_width || raster.height != m_height) return {};
    std::vector<uint32_t> replayed(raster.argb.size(), 0);
    if (!replay(m_script, replayed, m_width, m_height) || replayed != raster.argb) return {};
    std::vector<KeptShape> shapes;
    if (!take(true, replayed, raster, shapes)) take(false, replayed, raster, shapes);
    return shapes;
}

// The raster becomes the script's replay with the kept shapes' operations blanked (a region's
// fill made a new path, as the fill would have left none).
bool ShapeScript::take(bool regions, const std::vector<uint32_t>& drawn, Raster& raster,
                       std::vector<KeptShape>& shapes) {
    ScriptReader reader(m_script, m_unit, regions, m_width, m_height);
    reader.read();
    std::vector<ScriptReader::Kept> kept = reader.kept();
    if (kept.empty()) return false;
    std::string without = m_script, without_strokes = m_script, again;
    for (const ScriptReader::Kept& k : kept) {
        std::string blank(k.length, ' ');
        if (m_script.compare(k.at, k.length, "fill") == 0 ||
            m_script.compare(k.at, k.length, "stroke") == 0)
            blank[0] = 'n';
        without.replace(k.at, k.length, blank);
        if (!k.shape.region) {
            without_strokes.replace(k.at, k.length, blank);
            continue;
        }
        again += "\nsave identity set-matrix reset-clip //OVER set-operator "
                 "//ANTIALIAS_DEFAULT set-antialias " +
                 k.state.source.spelled + " set-source " +
                 (k.state.even_odd ? "//EVEN_ODD" : "//WINDING") + " set-fill-rule " +
                 spelled(k.state.tolerance) + " set-tolerance n";
        for (const Segment& g : k.path) {
            const int points = g.kind == 'c' ? 3 : g.kind == 'h' ? 0 : 1;
            for (int i = 0; i < points; ++i)
                again += " " + spelled(g.p[i].x) + " " + spelled(g.p[i].y);
            again += std::string(" ") + g.kind;
        }
        if (k.half == 0) {
            again += " fill restore\n";
            continue;
        }
        const Matrix& m = k.state.m;
        again += " [" + spelled(m.a) + " " + spelled(m.b) + " " + spelled(m.c) + " " +
                 spelled(m.d) + " " + spelled(m.e) + " " + spelled(m.f) + "] set-matrix " +
                 spelled(k.state.width) + " set-line-width //LINE_CAP_ROUND set-line-cap " +
                 "//LINE_JOIN_ROUND set-line-join [] 0 set-dash stroke restore\n";
    }
    std::vector<uint32_t> layer(raster.argb.size(), 0), with_regions;
    // With no stroke kept, the regions in their places are the drawing itself.
    const std::vector<uint32_t>* in_place = &drawn;
    if (!again.empty()) {
        // Painted after all the rest, the regions give the same pixels: nothing painted after
        // any of them showed through or lay on it.
        std::vector<uint32_t> last(raster.argb.size(), 0);
        std::string painted_last = without;
        painted_last.insert(std::min(reader.drawn_to(), painted_last.size()), again);
        if (without_strokes != m_script) {
            with_regions.assign(raster.argb.size(), 0);
            if (!replay(without_strokes, with_regions, m_width, m_height)) return false;
            in_place = &with_regions;
        }
        if (!replay(painted_last, last, m_width, m_height) || *in_place != last) return false;
    }
    if (!replay(without, layer, m_width, m_height)) return false;
    // The slide's units end at the top of the screen's last row (below is no unit a fill may
    // take): the regions' part there stays pixels.
    if (!again.empty()) {
        const size_t last_row = static_cast<size_t>(m_height - 1) * m_width;
        std::copy(in_place->begin() + static_cast<long>(last_row), in_place->end(),
                  layer.begin() + static_cast<long>(last_row));
    }
    raster.argb.swap(layer);
    for (ScriptReader::Kept& k : kept)
        shapes.push_back(std::move(k.shape));
    return true;
}

} // namespace importer
