// DXF through dxflib: each entity flattened to runs of points in its block's or the model's
// coordinates, blocks kept and laid down at each insertion, then all of it fitted to the screen.
#include "importer/dxf_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "importer/outline.h"
#include "importer/palette.h"
#include "importer/placement.h"
#include "tools/sld_writer.h"

namespace importer {

namespace {

constexpr int kByBlock = 0;
constexpr int kByLayer = 256;
// Curves flattened to within this share of their radius: half a pixel on a circle as large as
// the screen.
constexpr double kRelativeTolerance = 0.002;
constexpr int kMostSteps = 4096;
// Points a drawing may grow to at most: blocks inserted in arrays within arrays multiply, and a
// few bytes of a file could otherwise ask for more than any memory.
constexpr uint64_t kMostPoints = 2'000'000;
// Insertions laid down at most, blocks within blocks counted one by one.
constexpr long kMostInsertions = 100'000;
// Coordinates further out than this are no drawing's: a slide could show nothing else beside them.
constexpr double kFarthest = 1e15;
// dxflib reads a line into a buffer of this many characters and loops on a longer one.
constexpr size_t kLongestLine = DL_DXF_MAXLINE - 2;

// One family of a hatch pattern's parallel lines: through the base point at the angle, the next
// one at the offset, drawn in the dashes (a length above 0 is drawn, below 0 left as a gap, 0 a
// dot), all of it in drawing units as the file stores it.
struct PatternLine {
    double angle = 0, bx = 0, by = 0, ox = 0, oy = 0;
    std::vector<double> dashes;
};

// What dxflib does not pass on of a hatch: its pattern's lines, and the direction of each of its
// arc and ellipse edges (dxflib leaves the flag unset when the file gives no group 73, and CAD
// programs then take the edge as counter-clockwise).
struct HatchText {
    std::vector<PatternLine> pattern;
    std::vector<bool> counter_clockwise;
};

// The most pattern lines a hatch is drawn with, and the most pieces of them: a pattern far finer
// than the drawing would otherwise draw millions.
constexpr long kMostPatternLines = 5'000;
constexpr long kMostPatternPieces = 200'000;

// A flattened entity: open runs drawn as lines, or closed rings filled.
struct Shape {
    std::vector<Ring> runs;
    bool filled = false;
    int colour = 7;
};

size_t points_of(const std::vector<Shape>& shapes) {
    size_t n = 0;
    for (const Shape& s : shapes)
        for (const Ring& r : s.runs)
            n += r.size();
    return n;
}

// The plane an entity is drawn in, by the arbitrary axis algorithm: its own x and y axes in the
// world, from the extrusion direction; the drawing is seen from above, so z is dropped.
struct ObjectPlane {
    double ax[3] = {1, 0, 0}, ay[3] = {0, 1, 0};
    bool identity = true;

    static ObjectPlane of(const DL_Extrusion* e) {
        ObjectPlane p;
        if (!e) return p;
        const double* d = e->getDirection();
        double n[3] = {d[0], d[1], d[2]}, len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!std::isfinite(len) || len < 1e-12) return p;
        for (double& v : n)
            v /= len;
        if (n[2] > 1 - 1e-12) return p;
        auto cross = [](const double* a, const double* b, double* out) {
            out[0] = a[1] * b[2] - a[2] * b[1];
            out[1] = a[2] * b[0] - a[0] * b[2];
            out[2] = a[0] * b[1] - a[1] * b[0];
        };
        const double wy[3] = {0, 1, 0}, wz[3] = {0, 0, 1};
        cross(std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64 ? wy : wz, n, p.ax);
        double l = std::sqrt(p.ax[0] * p.ax[0] + p.ax[1] * p.ax[1] + p.ax[2] * p.ax[2]);
        for (double& v : p.ax)
            v /= l;
        cross(n, p.ax, p.ay);
        p.identity = false;
        return p;
    }
    Point apply(Point q) const {
        if (identity) return q;
        return {q.x * ax[0] + q.y * ay[0], q.x * ax[1] + q.y * ay[1]};
    }
};

int steps_for(double sweep) {
    double step = 2 * std::acos(1 - kRelativeTolerance);
    double n = std::ceil(std::fabs(sweep) / step);
    // Clamped while still a double: a sweep from a damaged file may be any size.
    return std::isfinite(n) ? static_cast<int>(std::clamp(n, 2.0, double{kMostSteps})) : 2;
}

// Points of an ellipse about (cx, cy) with major axis (mx, my) and the minor axis `ratio` of
// it, from parameter a1 to a2 (radians, counter-clockwise).
void ellipse_points(Ring& out, double cx, double cy, double mx, double my, double ratio, double a1,
                    double a2) {
    if (!std::isfinite(a1) || !std::isfinite(a2)) return;
    // The sweep brought into (0, 2 pi] in one step: adding turns to a far-off angle one at a time
    // would never reach it.
    double sweep = std::fmod(a2 - a1, 2 * M_PI);
    if (sweep <= 0) sweep += 2 * M_PI;
    if (!std::isfinite(sweep) || sweep <= 0) return;
    a2 = a1 + sweep;
    int n = steps_for(a2 - a1);
    for (int i = 0; i <= n; ++i) {
        double t = a1 + (a2 - a1) * i / n;
        out.push_back({cx + mx * std::cos(t) - ratio * my * std::sin(t),
                       cy + my * std::cos(t) + ratio * mx * std::sin(t)});
    }
}

// The arc a polyline's bulge makes from a to b (the tangent of a quarter of its angle).
void bulge_points(Ring& out, Point a, Point b, double bulge) {
    if (std::fabs(bulge) < 1e-9) {
        out.push_back(b);
        return;
    }
    double angle = 4 * std::atan(bulge);
    double dx = b.x - a.x, dy = b.y - a.y, chord = std::hypot(dx, dy);
    if (chord == 0) return;
    double radius = chord / (2 * std::sin(angle / 2));
    // The centre lies on the chord's perpendicular bisector.
    double mid_x = (a.x + b.x) / 2, mid_y = (a.y + b.y) / 2;
    double h = radius * std::cos(angle / 2);
    double cx = mid_x - h * dy / chord, cy = mid_y + h * dx / chord;
    double start = std::atan2(a.y - cy, a.x - cx);
    int n = steps_for(angle);
    for (int i = 1; i <= n; ++i) {
        double t = start + angle * i / n;
        out.push_back({cx + std::fabs(radius) * std::cos(t), cy + std::fabs(radius) * std::sin(t)});
    }
    out.back() = b;
}

// A B-spline (rational when weights are given) by de Boor's algorithm.
Ring spline_points(unsigned degree, const std::vector<double>& knots,
                   const std::vector<Point>& control, const std::vector<double>& weights) {
    Ring out;
    size_t n = control.size();
    if (n < 2 || degree < 1 || knots.size() != n + degree + 1) {
        out = control;
        return out;
    }
    double t0 = knots[degree], t1 = knots[n];
    int steps = std::clamp(static_cast<int>(16 * n), 16, kMostSteps);
    for (int s = 0; s <= steps; ++s) {
        double t = t0 + (t1 - t0) * s / steps;
        size_t k = degree;
        while (k + 1 < n && knots[k + 1] <= t)
            ++k;
        std::vector<double> x(degree + 1), y(degree + 1), w(degree + 1);
        for (unsigned j = 0; j <= degree; ++j) {
            size_t i = k - degree + j;
            double wi = i < weights.size() && weights[i] > 0 ? weights[i] : 1.0;
            x[j] = control[i].x * wi;
            y[j] = control[i].y * wi;
            w[j] = wi;
        }
        for (unsigned r = 1; r <= degree; ++r)
            for (unsigned j = degree; j >= r; --j) {
                size_t i = k - degree + j;
                double d = knots[i + degree - r + 1] - knots[i];
                double a = d > 0 ? (t - knots[i]) / d : 0;
                x[j] = (1 - a) * x[j - 1] + a * x[j];
                y[j] = (1 - a) * y[j - 1] + a * y[j];
                w[j] = (1 - a) * w[j - 1] + a * w[j];
            }
        out.push_back({x[degree] / w[degree], y[degree] / w[degree]});
    }
    return out;
}

// Adds the points to the ring, reversed when their far end is the nearer to where it stands.
void append_connected(Ring& ring, Ring points) {
    if (!ring.empty() && points.size() > 1) {
        const Point& at = ring.back();
        auto d = [&](const Point& p) { return std::hypot(p.x - at.x, p.y - at.y); };
        if (d(points.back()) < d(points.front())) std::reverse(points.begin(), points.end());
    }
    ring.insert(ring.end(), points.begin(), points.end());
}

class Reader : public DL_CreationAdapter {
  public:
    // `dimensions`: the block of each dimension of the file, in order (dxflib does not pass it on).
    Reader(LeftOut& left_out, std::vector<std::string> dimensions, std::vector<HatchText> hatches)
        : m_left_out(left_out), m_dimensions(std::move(dimensions)), m_hatches(std::move(hatches)) {
    }

    std::vector<Shape> model;

    void addLayer(const DL_LayerData& data) override {
        m_layers[data.name] = std::abs(getAttributes().getColor());
    }
    void addBlock(const DL_BlockData& data) override {
        m_block_name = data.name;
        m_placements[data.name].clear();
        m_block = &m_blocks[data.name];
        m_block->clear();
        m_base = {data.bpx, data.bpy};
    }
    void endBlock() override { m_block = nullptr; }

    void addLine(const DL_LineData& d) override { add({{{d.x1, d.y1}, {d.x2, d.y2}}}, false); }
    void addArc(const DL_ArcData& d) override {
        Ring r;
        ellipse_points(r, d.cx, d.cy, d.radius, 0, 1, d.angle1 * M_PI / 180, d.angle2 * M_PI / 180);
        add({r}, false, true);
    }
    void addCircle(const DL_CircleData& d) override {
        Ring r;
        ellipse_points(r, d.cx, d.cy, d.radius, 0, 1, 0, 2 * M_PI);
        add({r}, false, true);
    }
    void addEllipse(const DL_EllipseData& d) override {
        Ring r;
        double a1 = d.angle1, a2 = d.angle2;
        if (std::fabs(a2 - a1) < 1e-12) a2 = a1 + 2 * M_PI;
        ellipse_points(r, d.cx, d.cy, d.mx, d.my, d.ratio, a1, a2);
        add({r}, false);
    }
    void addPolyline(const DL_PolylineData& d) override {
        end_polyline();
        if (d.flags & (16 | 64))
            m_left_out.left_out("polyface or polygon mesh", "polyface and polygon meshes");
        m_polyline = true;
        m_closed = d.flags & 1;
        // A 3D polyline's and a mesh's vertices are the world's; a 2D one's its plane's.
        m_polyline_planar = !(d.flags & (8 | 16 | 64));
        begin_entity();
        m_vertices.clear();
    }
    void addVertex(const DL_VertexData& d) override {
        if (m_polyline) m_vertices.push_back(d);
    }
    void endSequence() override { end_polyline(); }
    void endEntity() override { end_polyline(); }

    void addSpline(const DL_SplineData& d) override {
        end_spline();
        m_spline = true;
        begin_entity();
        m_degree = d.degree;
        m_knots.clear();
        m_control.clear();
        m_weights.clear();
        m_fit.clear();
    }
    void addKnot(const DL_KnotData& d) override { m_knots.push_back(d.k); }
    void addControlPoint(const DL_ControlPointData& d) override {
        m_control.push_back({d.x, d.y});
        m_weights.push_back(d.w);
    }
    void addFitPoint(const DL_FitPointData& d) override { m_fit.push_back({d.x, d.y}); }

    void addSolid(const DL_SolidData& d) override {
        // A solid's third and fourth corners are stored crosswise.
        add({{{d.x[0], d.y[0]}, {d.x[1], d.y[1]}, {d.x[3], d.y[3]}, {d.x[2], d.y[2]}}}, true, true);
    }
    void addTrace(const DL_TraceData& d) override { addSolid(d); }
    void add3dFace(const DL_3dFaceData& d) override {
        Ring r{{d.x[0], d.y[0]}, {d.x[1], d.y[1]}, {d.x[2], d.y[2]}, {d.x[3], d.y[3]}};
        r.push_back(r.front());
        add({r}, false);
    }

    void addHatch(const DL_HatchData& d) override {
        end_hatch();
        m_hatch = true;
        begin_entity();
        m_hatch_solid = d.solid;
        m_hatch_rings.clear();
        m_hatch_text = m_next_hatch < m_hatches.size() ? m_hatches[m_next_hatch] : HatchText{};
        m_hatch_pattern = m_hatch_text.pattern;
        m_next_arc = 0;
        ++m_next_hatch;
    }
    // The direction of the hatch's next arc or ellipse edge, as the file gives it.
    bool arc_direction() {
        const std::vector<bool>& given = m_hatch_text.counter_clockwise;
        return m_next_arc < given.size() ? given[m_next_arc++] : true;
    }
    void addHatchLoop(const DL_HatchLoopData&) override {
        if (m_hatch) m_hatch_rings.emplace_back();
    }
    void addHatchEdge(const DL_HatchEdgeData& e) override {
        if (!m_hatch || m_hatch_rings.empty()) return;
        Ring& r = m_hatch_rings.back();
        switch (e.type) {
        case 0: // a polyline boundary: x, y, bulge per vertex
            for (size_t i = 0; i < e.vertices.size(); ++i) {
                const std::vector<double>& v = e.vertices[i];
                if (v.size() < 2) continue;
                Point p{v[0], v[1]};
                if (i == 0 || r.empty()) {
                    r.push_back(p);
                    continue;
                }
                const std::vector<double>& prev = e.vertices[i - 1];
                bulge_points(r, r.back(), p, prev.size() > 2 ? prev[2] : 0);
            }
            break;
        case 1:
            if (r.empty()) r.push_back({e.x1, e.y1});
            r.push_back({e.x2, e.y2});
            break;
        case 2: {
            const bool ccw = arc_direction();
            // A clockwise edge keeps its angles as the file has them, measured clockwise: the
            // arc covers the mirrored range counter-clockwise. Its points follow on from the
            // loop's last point whichever way the edge runs.
            Ring arc;
            double a1 = ccw ? e.angle1 : 2 * M_PI - e.angle2;
            double a2 = ccw ? e.angle2 : 2 * M_PI - e.angle1;
            ellipse_points(arc, e.cx, e.cy, e.radius, 0, 1, a1, a2);
            append_connected(r, arc);
            break;
        }
        case 3: {
            Ring arc;
            const bool ccw = arc_direction();
            double a1 = ccw ? e.angle1 : 2 * M_PI - e.angle2;
            double a2 = ccw ? e.angle2 : 2 * M_PI - e.angle1;
            ellipse_points(arc, e.cx, e.cy, e.mx, e.my, e.ratio, a1, a2);
            append_connected(r, arc);
            break;
        }
        case 4: {
            std::vector<Point> control;
            for (const std::vector<double>& c : e.controlPoints)
                if (c.size() >= 2) control.push_back({c[0], c[1]});
            Ring s = spline_points(e.degree, e.knots, control, e.weights);
            r.insert(r.end(), s.begin(), s.end());
            break;
        }
        default:
            break;
        }
    }

    // An insertion in a block is kept as it is and laid down with the block, so that the block
    // it names may be defined after it (as a dimension's arrow blocks are).
    void addInsert(const DL_InsertData& d) override {
        Placement p{d, own_colour(), ObjectPlane::of(getExtrusion())};
        if (m_block) {
            p.insert.ipx -= m_base.x;
            p.insert.ipy -= m_base.y;
            m_placements[m_block_name].push_back(p);
            return;
        }
        lay_down(p, 0, model);
    }
    void addText(const DL_TextData& d) override { single_line_text(d); }
    void addAttribute(const DL_AttributeData& d) override { single_line_text(d); }
    void addMText(const DL_MTextData& d) override {
        std::vector<std::string> lines = mtext_lines(d.text);
        // Attachment 1 to 9: top, middle, bottom rows of left, centre, right.
        int at = std::clamp(d.attachmentPoint, 1, 9) - 1, column = at % 3, row = at / 3;
        double h = d.height,
               spacing = 5.0 / 3 * h * (d.lineSpacingFactor > 0 ? d.lineSpacingFactor : 1);
        double whole = h + spacing * static_cast<double>(lines.size() - 1);
        double angle = d.dirx != 0 || d.diry != 0 ? std::atan2(d.diry, d.dirx) : d.angle;
        double top = row == 0 ? 0 : row == 1 ? whole / 2 : whole;
        std::vector<Ring> runs;
        for (size_t i = 0; i < lines.size(); ++i) {
            double w = stroke_width(lines[i], h);
            double dx = -w * column / 2, dy = top - h - spacing * static_cast<double>(i);
            add_strokes(runs, lines[i], h, d.ipx, d.ipy, angle, dx, dy, 1);
        }
        add(std::move(runs), false);
    }
    void addImage(const DL_ImageData&) override {
        m_left_out.left_out("raster image", "raster images");
    }
    void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { dimension(); }
    void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { dimension(); }
    void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { dimension(); }
    void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override {
        dimension();
    }
    void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override {
        dimension();
    }
    void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override {
        dimension();
    }
    void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override {
        dimension();
    }

    // Ends what is still open when the file ends.
    void finish() {
        end_polyline();
        end_spline();
        end_hatch();
    }

  private:
    struct Placement {
        DL_InsertData insert;
        int colour;
        ObjectPlane plane;
    };

    // The block's shapes, with the insertions inside it laid down (blocks within blocks, up to
    // 16 deep: a block that holds itself ends there), placed by the insertion into `out`.
    void lay_down(const Placement& p, int depth, std::vector<Shape>& out) {
        const DL_InsertData& d = p.insert;
        auto found = m_blocks.find(d.name);
        if (found == m_blocks.end()) {
            m_left_out.left_out("insertion of a block not defined",
                                "insertions of blocks not defined");
            return;
        }
        if (depth > 16 || std::find(m_laying.begin(), m_laying.end(), d.name) != m_laying.end()) {
            m_left_out.left_out("block inside itself", "blocks inside themselves");
            return;
        }
        // Blocks of many insertions of blocks of many insertions multiply the work before they
        // multiply the points: insertions are counted too.
        if (++m_laid_down > kMostInsertions) {
            if (m_laid_down == kMostInsertions + 1)
                m_left_out.left_out("insertion past 100,000 insertions",
                                    "insertions past 100,000 insertions");
            return;
        }
        std::vector<Shape> shapes = found->second;
        m_laying.push_back(d.name);
        for (const Placement& inner : m_placements[d.name])
            lay_down(inner, depth + 1, shapes);
        m_laying.pop_back();
        double angle = d.angle * M_PI / 180, ca = std::cos(angle), sa = std::sin(angle);
        int cols = std::max(1, d.cols), rows = std::max(1, d.rows);
        // Counted in points, which are what takes the memory.
        const uint64_t asked = uint64_t{static_cast<uint32_t>(cols)} * static_cast<uint32_t>(rows) *
                               std::max<size_t>(1, points_of(shapes));
        if (m_points + asked > kMostPoints) {
            m_left_out.left_out("insertion past 2,000,000 points",
                                "insertions past 2,000,000 points");
            return;
        }
        m_points += asked;
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col) {
                double ox = col * d.colSp, oy = row * d.rowSp;
                for (Shape s : shapes) {
                    if (s.colour == kByBlock) s.colour = p.colour;
                    for (Ring& run : s.runs)
                        for (Point& q : run) {
                            double x = q.x * d.sx + ox, y = q.y * d.sy + oy;
                            q = p.plane.apply({d.ipx + x * ca - y * sa, d.ipy + x * sa + y * ca});
                        }
                    out.push_back(std::move(s));
                }
            }
    }

    // A dimension is drawn as CAD draws it: its anonymous block, laid down where it stands.
    void dimension() {
        std::string name =
            m_next_dimension < m_dimensions.size() ? m_dimensions[m_next_dimension] : "";
        ++m_next_dimension;
        if (name.empty() || !m_blocks.count(name)) {
            m_left_out.left_out("dimension without its block", "dimensions without their blocks");
            return;
        }
        addInsert(DL_InsertData(name, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0));
    }
    // TEXT and ATTRIB: at the insertion point when aligned left on the base line, else at the
    // alignment point; aligned and fitted text between the two.
    void single_line_text(const DL_TextData& d) {
        std::string t = text_codes(d.text);
        double h = d.height, w = stroke_width(t, h), angle = d.angle, sx = 1;
        double x = d.ipx, y = d.ipy, dx = 0, dy = 0;
        const int hj = d.hJustification, vj = d.vJustification;
        bool aligned = std::isfinite(d.apx) && std::isfinite(d.apy) && (hj != 0 || vj != 0);
        if (aligned && (hj == 3 || hj == 5)) {
            double length = std::hypot(d.apx - d.ipx, d.apy - d.ipy);
            angle = std::atan2(d.apy - d.ipy, d.apx - d.ipx);
            if (w > 0 && length > 0) sx = length / w;
        } else if (aligned) {
            x = d.apx;
            y = d.apy;
            dx = hj == 1 || hj == 4 ? -w / 2 : hj == 2 ? -w : 0;
            dy = hj == 4 || vj == 2 ? -h / 2 : vj == 3 ? -h : 0;
        }
        std::vector<Ring> runs;
        add_strokes(runs, t, h, x, y, angle, dx, dy, sx);
        add(std::move(runs), false, true);
    }

    static double stroke_width(const std::string& t, double h) {
        double w = 0;
        for (const tools::TextStroke& s : tools::text_strokes(0, 0, h, t))
            w = std::max({w, s.x1, s.x2});
        return w;
    }

    // The strokes of a line of text, moved by (dx, dy) and widened by sx in its own axes, turned
    // by `angle` about (x, y).
    static void add_strokes(std::vector<Ring>& runs, const std::string& t, double h, double x,
                            double y, double angle, double dx, double dy, double sx) {
        if (!(h > 0) || !std::isfinite(h) || !std::isfinite(angle)) return;
        double ca = std::cos(angle), sa = std::sin(angle);
        auto at = [&](double u, double v) {
            u = u * sx + dx;
            v += dy;
            return Point{x + u * ca - v * sa, y + u * sa + v * ca};
        };
        for (const tools::TextStroke& s : tools::text_strokes(0, 0, h, t))
            runs.push_back({at(s.x1, s.y1), at(s.x2, s.y2)});
    }

    // The special characters of TEXT: %%d degrees, %%p plus or minus, %%c diameter, %%% a
    // percent sign; %%u and %%o (underline, overline) are dropped.
    static std::string text_codes(const std::string& t) {
        std::string out;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t.compare(i, 2, "%%") != 0 || i + 2 >= t.size()) {
                out += t[i];
                continue;
            }
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i + 2])));
            out += c == 'd'   ? "\xC2\xB0"
                   : c == 'p' ? "\xC2\xB1"
                   : c == 'c' ? "\xC3\xB8"
                   : c == '%' ? "%"
                              : "";
            i += 2;
        }
        return out;
    }

    // MTEXT's lines, its formatting codes taken out: \P ends a line, \~ is a space, \S a^b; a
    // stacked fraction a/b, codes with a value (\f, \H, \C, \A, \W, \Q, \T) end at a
    // semicolon, braces group.
    static std::vector<std::string> mtext_lines(const std::string& t) {
        std::vector<std::string> lines(1);
        for (size_t i = 0; i < t.size(); ++i) {
            char c = t[i];
            if (c == '{' || c == '}') continue;
            if (c != '\\' || i + 1 >= t.size()) {
                lines.back() += c;
                continue;
            }
            char code = t[++i];
            if (code == 'P') {
                lines.emplace_back();
            } else if (code == '~') {
                lines.back() += ' ';
            } else if (code == '\\' || code == '{' || code == '}') {
                lines.back() += code;
            } else if (code == 'S') {
                size_t end = t.find(';', i);
                std::string stacked = t.substr(i + 1, end == std::string::npos ? end : end - i - 1);
                std::replace(stacked.begin(), stacked.end(), '^', '/');
                std::replace(stacked.begin(), stacked.end(), '#', '/');
                lines.back() += stacked;
                i = end == std::string::npos ? t.size() : end;
            } else if (std::strchr("fFHCcAWQTp", code)) {
                size_t end = t.find(';', i);
                i = end == std::string::npos ? t.size() : end;
            }
            // \L \l \O \o \K \k (underline, overline, strike) draw nothing of their own.
        }
        for (std::string& l : lines)
            l = text_codes(l);
        return lines;
    }

    std::vector<Shape>& target() { return m_block ? *m_block : model; }

    // The entity's colour: its own, its layer's for BYLAYER, or BYBLOCK to be filled in by the
    // insertion.
    int own_colour() {
        DL_Attributes a = getAttributes();
        int c = a.getColor();
        if (c == kByLayer) {
            auto layer = m_layers.find(a.getLayer());
            c = layer == m_layers.end() ? 7 : layer->second;
            if (m_block && a.getLayer() == "0") c = kByBlock;
        }
        if (c < 0 || c > 255) c = 7;
        return c;
    }

    // The attributes of an entity whose vertices, knots or loops follow it: by the time it
    // ends, the reader may hold the next entity's.
    void begin_entity() {
        m_pending_colour = own_colour();
        m_pending_paper = getAttributes().isInPaperSpace();
        m_pending_plane = ObjectPlane::of(getExtrusion());
    }

    // An entity whose coordinates are its plane's when `planar`, else the world's.
    void add(std::vector<Ring> runs, bool filled, bool planar = false) {
        end_polyline();
        end_spline();
        end_hatch();
        begin_entity();
        store(std::move(runs), filled, planar);
    }

    // Keeps an entity in the attributes its start gave.
    void store(std::vector<Ring> runs, bool filled, bool planar) {
        if (m_pending_paper) {
            m_left_out.left_out("entity in paper space", "entities in paper space");
            return;
        }
        Shape s;
        s.runs = std::move(runs);
        size_t n = 0;
        for (Ring& r : s.runs)
            for (Point& p : r) {
                if (!(std::fabs(p.x) <= kFarthest && std::fabs(p.y) <= kFarthest)) {
                    m_left_out.left_out("entity with coordinates beyond 1e15",
                                        "entities with coordinates beyond 1e15");
                    return;
                }
                if (planar) p = m_pending_plane.apply(p);
                if (m_block) p = {p.x - m_base.x, p.y - m_base.y};
                ++n;
            }
        if (m_points + n > kMostPoints) {
            m_left_out.left_out("entity past 2,000,000 points", "entities past 2,000,000 points");
            return;
        }
        m_points += n;
        s.filled = filled;
        s.colour = m_pending_colour;
        target().push_back(std::move(s));
    }

    void end_polyline() {
        if (!m_polyline) return;
        m_polyline = false;
        if (m_vertices.empty()) return;
        Ring r{{m_vertices[0].x, m_vertices[0].y}};
        size_t n = m_vertices.size();
        for (size_t i = 1; i < n + (m_closed ? 1 : 0); ++i) {
            const DL_VertexData& from = m_vertices[i - 1];
            const DL_VertexData& to = m_vertices[i % n];
            bulge_points(r, r.back(), {to.x, to.y}, from.bulge);
        }
        store({r}, false, m_polyline_planar);
    }

    void end_spline() {
        if (!m_spline) return;
        m_spline = false;
        Ring r = m_control.empty() ? m_fit : spline_points(m_degree, m_knots, m_control, m_weights);
        if (!r.empty()) store({r}, false, false);
    }

    void end_hatch() {
        if (!m_hatch) return;
        m_hatch = false;
        std::vector<Ring> rings;
        for (Ring& r : m_hatch_rings)
            if (r.size() >= 3) rings.push_back(r);
        if (rings.empty()) return;
        if (m_hatch_solid) {
            store(rings, true, true);
            return;
        }
        if (m_hatch_pattern.empty()) {
            m_left_out.left_out("pattern hatch without its pattern",
                                "pattern hatches without their patterns");
            return;
        }
        std::vector<Ring> pieces;
        if (!pattern_pieces(rings, m_hatch_pattern, pieces)) {
            m_left_out.left_out("pattern hatch finer than the slide can draw",
                                "pattern hatches finer than the slide can draw");
            return;
        }
        if (!pieces.empty()) store(pieces, false, true);
    }

    // The pattern's lines inside the rings (by the even-odd rule, as hatches are), cut into
    // their dashes; false when the pattern asks for more than the bounds.
    static bool pattern_pieces(const std::vector<Ring>& rings,
                               const std::vector<PatternLine>& pattern, std::vector<Ring>& out) {
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (const Ring& r : rings)
            for (const Point& p : r) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        long lines = 0;
        for (const PatternLine& l : pattern) {
            double a = l.angle * M_PI / 180, dx = std::cos(a), dy = std::sin(a);
            // The lines' spacing across their direction, and where the corners of the extents
            // lie across it.
            double across = l.ox * -dy + l.oy * dx;
            if (!std::isfinite(across) || std::fabs(across) < 1e-12) return false;
            double lo = HUGE_VAL, hi = -HUGE_VAL;
            for (Point c : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
                double u = (c.x - l.bx) * -dy + (c.y - l.by) * dx;
                lo = std::min(lo, u / across);
                hi = std::max(hi, u / across);
            }
            if (!(hi - lo < kMostPatternLines) ||
                (lines += static_cast<long>(hi - lo) + 1) > kMostPatternLines)
                return false;
            double period = 0;
            for (double d : l.dashes)
                period += std::fabs(d);
            for (long k = static_cast<long>(std::ceil(lo)); k <= static_cast<long>(std::floor(hi));
                 ++k) {
                // Line k: through base + k offset, points base + k offset + t (dx, dy).
                double ox = l.bx + k * l.ox, oy = l.by + k * l.oy;
                std::vector<double> ts;
                for (const Ring& r : rings)
                    for (size_t i = 0; i < r.size(); ++i) {
                        const Point& p = r[i];
                        const Point& q = r[(i + 1) % r.size()];
                        double sp = (p.x - ox) * -dy + (p.y - oy) * dx;
                        double sq = (q.x - ox) * -dy + (q.y - oy) * dx;
                        if ((sp < 0) == (sq < 0)) continue;
                        double f = sp / (sp - sq);
                        ts.push_back((p.x + f * (q.x - p.x) - ox) * dx +
                                     (p.y + f * (q.y - p.y) - oy) * dy);
                    }
                std::sort(ts.begin(), ts.end());
                for (size_t i = 0; i + 1 < ts.size(); i += 2) {
                    auto piece = [&](double from, double to) {
                        out.push_back(
                            {{ox + from * dx, oy + from * dy}, {ox + to * dx, oy + to * dy}});
                    };
                    if (period <= 0) {
                        piece(ts[i], ts[i + 1]);
                    } else {
                        // Dashes repeat from the line's own start.
                        double start = std::floor(ts[i] / period) * period;
                        if (!((ts[i + 1] - start) / period < kMostPatternPieces)) return false;
                        for (double at = start; at < ts[i + 1];) {
                            for (double d : l.dashes) {
                                double from = at, to = at + std::fabs(d);
                                at = to;
                                if (d < 0 || to < ts[i] || from > ts[i + 1]) continue;
                                piece(std::max(from, ts[i]),
                                      d == 0 ? std::max(from, ts[i]) : std::min(to, ts[i + 1]));
                            }
                        }
                    }
                    if (static_cast<long>(out.size()) > kMostPatternPieces) return false;
                }
            }
        }
        return true;
    }

    LeftOut& m_left_out;
    std::vector<std::string> m_dimensions;
    size_t m_next_dimension = 0;
    std::vector<HatchText> m_hatches;
    HatchText m_hatch_text;
    size_t m_next_arc = 0;
    std::vector<PatternLine> m_hatch_pattern;
    size_t m_next_hatch = 0;
    std::map<std::string, int> m_layers;
    std::map<std::string, std::vector<Shape>> m_blocks;
    std::vector<Shape>* m_block = nullptr;
    std::string m_block_name;
    std::map<std::string, std::vector<Placement>> m_placements;
    std::vector<std::string> m_laying; // the blocks being laid down, outermost first
    long m_laid_down = 0;
    Point m_base;
    bool m_polyline = false, m_closed = false, m_polyline_planar = true;
    ObjectPlane m_pending_plane;
    uint64_t m_points = 0;
    std::vector<DL_VertexData> m_vertices;
    bool m_spline = false;
    unsigned m_degree = 3;
    std::vector<double> m_knots, m_weights;
    std::vector<Point> m_control, m_fit;
    bool m_hatch = false, m_hatch_solid = false;
    int m_pending_colour = 7;
    bool m_pending_paper = false;
    std::vector<Ring> m_hatch_rings;
};

// The text dxflib is given: the file up to its group 0 EOF (whatever follows it is no part of the
// drawing). Refused are lines longer than dxflib reads, and counts of vertices, knots, loops and
// edges larger than the groups left in the file could hold, before dxflib allocates for them.
bool prepared(const std::string& text, std::string& out, std::vector<std::string>& dimensions,
              std::vector<HatchText>& hatches, std::string& error) {
    std::vector<std::pair<size_t, size_t>> lines; // start, length without the end of line
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        size_t length = end - at;
        if (length > kLongestLine) {
            error = "has a line of " + std::to_string(length) + " characters (line " +
                    std::to_string(lines.size() + 1) + "), longer than the " +
                    std::to_string(kLongestLine) + " a DXF reader takes";
            return false;
        }
        lines.emplace_back(at, length);
        at = end + 1;
    }
    auto trimmed = [&](size_t i) {
        std::string l = text.substr(lines[i].first, lines[i].second);
        l.erase(0, l.find_first_not_of(" \t\r"));
        l.erase(l.find_last_not_of(" \t\r") + 1);
        return l;
    };
    // Entity, group: a count of what follows it.
    static const std::set<std::pair<std::string, int>> kCounts = {
        {"LWPOLYLINE", 90}, {"SPLINE", 72}, {"SPLINE", 73}, {"SPLINE", 74}, {"HATCH", 91},
        {"HATCH", 93},      {"HATCH", 95},  {"HATCH", 96},  {"HATCH", 97},  {"HATCH", 98},
        {"HATCH", 78},      {"HATCH", 79},  {"LEADER", 76}, {"MLINE", 72},  {"MLINE", 73}};
    std::string entity;
    bool edge_path = false, in_arc = false;
    const size_t pairs = lines.size() / 2;
    for (size_t k = 0; k < pairs; ++k) {
        std::string code = trimmed(2 * k), value = trimmed(2 * k + 1);
        if (code == "0") {
            entity = value;
            edge_path = in_arc = false;
            if (value == "DIMENSION") dimensions.emplace_back();
            if (value == "HATCH") hatches.emplace_back();
            if (value == "EOF") {
                out = text.substr(0, lines[2 * k + 1].first + lines[2 * k + 1].second) + "\n";
                return true;
            }
            continue;
        }
        char* end = nullptr;
        long group = std::strtol(code.c_str(), &end, 10);
        if (entity == "DIMENSION" && group == 2 && !*end) dimensions.back() = value;
        // dxflib passes on no pattern definition: its lines are read here, hatch by hatch.
        if (entity == "HATCH" && !*end) {
            HatchText& hatch = hatches.back();
            std::vector<PatternLine>& lines = hatch.pattern;
            double v = std::strtod(value.c_str(), nullptr);
            // A boundary path of edges (92 without the polyline bit): 72 is an edge's kind and
            // 73 the direction of an arc (2) or ellipse (3) edge.
            if (group == 92) {
                edge_path = !(static_cast<long>(v) & 2);
                in_arc = false;
            } else if (edge_path && group == 72) {
                in_arc = v == 2 || v == 3;
                if (in_arc) hatch.counter_clockwise.push_back(true);
            } else if (in_arc && group == 73) {
                hatch.counter_clockwise.back() = v != 0;
                in_arc = false;
            } else if (group == 97) {
                in_arc = false;
            }
            if (group == 53) {
                lines.emplace_back();
                lines.back().angle = v;
            } else if (!lines.empty() && group == 43) {
                lines.back().bx = v;
            } else if (!lines.empty() && group == 44) {
                lines.back().by = v;
            } else if (!lines.empty() && group == 45) {
                lines.back().ox = v;
            } else if (!lines.empty() && group == 46) {
                lines.back().oy = v;
            } else if (!lines.empty() && group == 49) {
                lines.back().dashes.push_back(v);
            }
        }
        if (*end || !kCounts.count({entity, static_cast<int>(group)})) continue;
        double count = std::strtod(value.c_str(), nullptr);
        if (!(count >= 0 && count <= static_cast<double>(pairs - k))) {
            error = "declares " + value + " items in a " + entity + " (line " +
                    std::to_string(2 * k + 2) + "), more than the " + std::to_string(pairs - k) +
                    " groups left in the file hold";
            return false;
        }
    }
    error = "is cut off: a DXF file ends with the group 0 EOF";
    return false;
}

} // namespace

bool import_dxf(const std::string& text, const ImportOptions& options, Canvas& canvas,
                LeftOut& left_out, std::string& error) {
    if (text.rfind("AutoCAD Binary DXF", 0) == 0) {
        error = "is a binary DXF, which dxflib does not read (save it as text DXF)";
        return false;
    }
    std::string drawing;
    std::vector<std::string> dimensions;
    std::vector<HatchText> hatches;
    if (!prepared(text, drawing, dimensions, hatches, error)) return false;
    Reader reader(left_out, dimensions, hatches);
    std::istringstream in(drawing);
    DL_Dxf dxf;
    bool read = false;
    try {
        read = dxf.in(in, &reader);
    } catch (const std::exception& e) {
        error = std::string("is damaged: ") + e.what();
        return false;
    }
    reader.finish();
    if (!read) {
        error = "cannot be read as DXF";
        return false;
    }
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const Shape& s : reader.model)
        for (const Ring& r : s.runs)
            for (const Point& p : r) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
    if (x0 > x1) {
        error = "draws nothing a slide can show (no entity in model space that has a shape)";
        return false;
    }
    if (options.background) canvas.paint_all(slide_colour(*options.background, options.colours));
    // A drawing of one point or one line still gets extents to fit.
    double w = std::max(x1 - x0, 1e-9), h = std::max(y1 - y0, 1e-9);
    if (x1 - x0 < 1e-9 || y1 - y0 < 1e-9) w = h = std::max({x1 - x0, y1 - y0, 1.0});
    Affine m = place(canvas, x0 - (w - (x1 - x0)) / 2, y0 - (h - (y1 - y0)) / 2, w, h, false,
                     options.stretch);
    for (const Shape& s : reader.model) {
        Outline o;
        for (const Ring& r : s.runs) {
            if (r.empty()) continue;
            o.move_to(m.apply(r[0]));
            for (size_t i = 1; i < r.size(); ++i)
                o.line_to(m.apply(r[i]));
            if (s.filled) o.close();
        }
        Paint p;
        // Colour numbers of the CAD index are the slide's own; past the 16, a VGA screen shows
        // them all in light grey, so there they become the nearest of the 16.
        int c = s.colour == kByBlock ? 7 : s.colour;
        if (c > 15 && options.colours == Colours::Vga16)
            c = slide_colour(shown_rgb(c, Colours::Cad256), Colours::Vga16);
        if (s.filled) {
            p.fill = c;
            p.rule = FillRule::EvenOdd;
        } else {
            p.stroke = c;
        }
        o.paint(canvas, p);
    }
    return true;
}

} // namespace importer
