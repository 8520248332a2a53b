// The rasteriser on a bare buffer, with no widget: where the design's lines
// fall at every zoom and device pixel ratio, the line width, the dots, the
// colour written as given and the buffer's edges respected. The expected
// pixels are worked out by hand from the rule in ui/Rasteriser.h.
#include "ui/Rasteriser.h"
#include "ui/Drawing/PixelRule.h"
#include "ui/Drawing/Raster.h"
#include "ui/Drawing/VectorLoops.h"
#include "ui/Twips.h"

#include "engine/Team.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace varenko::ui {
namespace {

constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t ink = 0xFF123456u;

// A white picture with a margin of spare pixels at the end of each row, so
// that a write past the width shows.
struct Buffer {
    int width, height;
    std::ptrdiff_t stride;
    std::vector<std::uint32_t> pixels;
    Buffer(int w, int h) : width(w), height(h), stride(w + 3), pixels(std::size_t(stride) * std::size_t(h), white) {}
    PixelBuffer view() { return {pixels.data(), stride, width, height}; }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y * stride + x)]; }
};

using Pixels = std::set<std::pair<int, int>>;  // (column, row)

Pixels marked(const Buffer& b) {
    Pixels found;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.stride; ++x) {
            const std::uint32_t p = b.pixels[std::size_t(y * b.stride + x)];
            if (p == white) continue;
            EXPECT_LT(x, b.width) << "written past the row, at " << x << ", " << y;
            EXPECT_EQ(p, ink) << "pixel " << x << ", " << y;
            found.emplace(x, y);
        }
    return found;
}

// Two buffers pixel by pixel, naming the first difference.
::testing::AssertionResult samePixels(const Buffer& a, const Buffer& b) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.stride; ++x)
            if (a.at(x, y) != b.at(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " differs";
    return ::testing::AssertionSuccess();
}

Pixels block(int c0, int c1, int r0, int r1) {
    Pixels p;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) p.emplace(c, r);
    return p;
}

// How many 8-connected pieces the marked pixels make.
int pieces(const Buffer& b) {
    std::vector<char> seen(b.pixels.size(), 0);
    int count = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            if (b.at(x, y) == white || seen[std::size_t(y * b.stride + x)]) continue;
            ++count;
            stack.assign(1, {x, y});
            seen[std::size_t(y * b.stride + x)] = 1;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                for (int ny = cy - 1; ny <= cy + 1; ++ny)
                    for (int nx = cx - 1; nx <= cx + 1; ++nx) {
                        if (nx < 0 || ny < 0 || nx >= b.width || ny >= b.height) continue;
                        const std::size_t i = std::size_t(ny * b.stride + nx);
                        if (b.pixels[i] == white || seen[i]) continue;
                        seen[i] = 1;
                        stack.emplace_back(nx, ny);
                    }
            }
        }
    return count;
}

// The first device pixel, along one axis, of the lattice pixel a curve's
// coordinate v (twips) is drawn in at m (ui/Rasteriser.h): at a whole m the
// first of its design pixel; else carried to device pixel first(i) + phi
// (first(i + 1) - first(i)), as a float in twips of the lattice (15 per k
// device pixels), and the lattice pixel holding that.
int curvePixelOf(float v, double m) {
    const DesignPixels grid{m};
    const int k = Rasteriser::curveWidth(m, 1.0);
    const double u = double(v) / 15;
    const int i = int(std::floor(u));
    if (m == k) return grid.first(i);
    const double from = grid.first(i), width = grid.first(i + 1) - grid.first(i);
    const float carried = float((from + (u - i) * width) * (15.0 / k));
    return k * int(std::floor(double(carried) / 15));
}

// The pixels of the points of xy, drawn as a curve at m, that are not marked.
std::vector<std::pair<int, int>> unmarkedPoints(const Buffer& b, std::span<const float> xy, double m) {
    std::vector<std::pair<int, int>> missing;
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        const int x = curvePixelOf(xy[i], m), y = curvePixelOf(xy[i + 1], m);
        if (b.at(x, y) == white) missing.emplace_back(x, y);
    }
    return missing;
}

// The main window's axes at each zoom and ratio, m = zoom x ratio device
// pixels per logical pixel. Design pixel i covers the device pixels whose
// centres lie in [i m, (i + 1) m), from ceil(i m - 1/2) to one before
// ceil((i + 1) m - 1/2); a line covers, across, the pixels of its design pixel:
// - Line1, y = 3720 twips (design row 248), from x = 120 (column 8) to 6600
//   (column 440): the rows of row 248, over the columns from the first of
//   column 8 to the last of column 440; the columns whose centres lie in
//   between are inside that.
// - Line2, x = 120 from y = 120 to 3720: the columns of column 8, over the
//   rows from the first of row 8 to the last of row 248.
// At a zoom that is not whole the lines are as wide as their design pixels,
// which differ by one. The same lines drawn as curves are k = max(1, floor(m))
// pixels wide, in the lattice pixels of k x k (ui/Rasteriser.h) that hold the
// first device pixels of their design pixels (the ends lie on design pixels'
// edges, which carry to those first pixels); at a whole m, k = m and those are
// the lines' own bands.
struct AxesCase {
    const char* name;
    double zoom, ratio;
    int k;  // lineWidth: round(m)
    int first8, end8, first248, end248, first440, end440;  // design pixel i: first .. end - 1
};

const AxesCase axesCases[] = {
    // m = 1: the design's pixels.
    {"Zoom1Ratio1", 1.0, 1.0, 1, 8, 9, 248, 249, 440, 441},
    // m = 1.5: ceil(11.5) = 12 .. ceil(13) = 13, ceil(371.5) .. ceil(373), ceil(659.5) .. ceil(661).
    {"Zoom1Point5Ratio1", 1.5, 1.0, 2, 12, 13, 372, 373, 660, 661},
    // m = 1.7: ceil(13.1) .. ceil(14.8), ceil(421.1) .. ceil(422.8), ceil(747.5) .. ceil(749.2).
    {"Zoom1Point7Ratio1", 1.7, 1.0, 2, 14, 15, 422, 423, 748, 750},
    // m = 2: 2i .. 2i + 2.
    {"Zoom2Ratio1", 2.0, 1.0, 2, 16, 18, 496, 498, 880, 882},
    {"Zoom1Ratio1Point5", 1.0, 1.5, 2, 12, 13, 372, 373, 660, 661},
    // m = 2.25: ceil(17.5) .. ceil(19.75), ceil(557.5) .. ceil(559.75), ceil(989.5) .. ceil(991.75).
    {"Zoom1Point5Ratio1Point5", 1.5, 1.5, 2, 18, 20, 558, 560, 990, 992},
    // m = 2.55: ceil(19.9) .. ceil(22.45), ceil(631.9) .. ceil(634.45), ceil(1121.5) .. ceil(1124.05).
    {"Zoom1Point7Ratio1Point5", 1.7, 1.5, 3, 20, 23, 632, 635, 1122, 1125},
    // m = 3: 3i .. 3i + 3.
    {"Zoom2Ratio1Point5", 2.0, 1.5, 3, 24, 27, 744, 747, 1320, 1323},
    {"Zoom1Ratio2", 1.0, 2.0, 2, 16, 18, 496, 498, 880, 882},
    {"Zoom1Point5Ratio2", 1.5, 2.0, 3, 24, 27, 744, 747, 1320, 1323},
    // m = 3.4: ceil(26.7) .. ceil(30.1), ceil(842.7) .. ceil(846.1), ceil(1495.5) .. ceil(1498.9).
    {"Zoom1Point7Ratio2", 1.7, 2.0, 3, 27, 31, 843, 847, 1496, 1499},
    // m = 4: 4i .. 4i + 4.
    {"Zoom2Ratio2", 2.0, 2.0, 4, 32, 36, 992, 996, 1760, 1764},
};

class AxesAtZoom : public ::testing::TestWithParam<AxesCase> {};

TEST_P(AxesAtZoom, LinesFallWhereTheRulePutsThem) {
    const AxesCase& c = GetParam();
    const double m = c.zoom * c.ratio;
    EXPECT_EQ(Rasteriser::lineWidth(c.zoom, c.ratio), c.k);
    // Form1's plot area, 6975 x 3855 twips.
    Buffer b(int(std::ceil(465 * m)), int(std::ceil(257 * m)));
    const Rasteriser r(b.view(), c.zoom, c.ratio);
    const float line1[] = {120, 3720, 6600, 3720};
    r.drawSegments(line1, ink);
    EXPECT_EQ(marked(b), block(c.first8, c.end440 - 1, c.first248, c.end248 - 1));

    Buffer v(int(std::ceil(465 * m)), int(std::ceil(257 * m)));
    const float line2[] = {120, 120, 120, 3720};
    Rasteriser(v.view(), c.zoom, c.ratio).drawSegments(line2, ink);
    EXPECT_EQ(marked(v), block(c.first8, c.end8 - 1, c.first8, c.end248 - 1));

    const int k = Rasteriser::curveWidth(c.zoom, c.ratio);
    EXPECT_EQ(k, std::max(1, int(m)));
    const auto from = [k](int first) { return first / k * k; };
    const auto to = [k](int first) { return first / k * k + k - 1; };
    Buffer curve1(b.width, b.height), curve2(b.width, b.height);
    Rasteriser(curve1.view(), c.zoom, c.ratio).drawPolyline(line1, ink);
    EXPECT_EQ(marked(curve1), block(from(c.first8), to(c.first440), from(c.first248), to(c.first248)));
    Rasteriser(curve2.view(), c.zoom, c.ratio).drawPolyline(line2, ink);
    EXPECT_EQ(marked(curve2), block(from(c.first8), to(c.first8), from(c.first8), to(c.first248)));
}

INSTANTIATE_TEST_SUITE_P(Rasteriser, AxesAtZoom, ::testing::ValuesIn(axesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The enlarged view's voltage reference line, Line13, dotted from (480, 180)
// to (11820, 180): design columns 32 to 788 on row 12, every other design
// column on from the first, over the device columns whose centres lie in
// [32 m, 788 m].
struct DotsCase {
    const char* name;
    double zoom, ratio;
    int rowFirst, rowEnd;  // the rows of design row 12
    int first, last;       // first and last column
    int on, period;        // on columns from first: on in every period
};

const DotsCase dotsCases[] = {
    // 32 .. 788 px, row 12.
    {"Zoom1", 1.0, 1.0, 12, 13, 32, 787, 1, 2},
    // m = 1.5: ceil(47.5) = 48 .. floor(1181.5); an even design column j
    // covers ceil(1.5 j - 1/2) = 1.5 j alone, since ceil(1.5 j + 1) = 1.5 j + 1;
    // row ceil(17.5) .. ceil(19).
    {"Zoom1Point5", 1.5, 1.0, 18, 19, 48, 1181, 1, 3},
    // m = 3: design column j is 3j .. 3j + 2; 96 .. floor(2363.5); row 36 .. 38.
    {"Zoom1Point5Ratio2", 1.5, 2.0, 36, 39, 96, 2363, 3, 6},
};

class DotsAtZoom : public ::testing::TestWithParam<DotsCase> {};

TEST_P(DotsAtZoom, OneLogicalPixelOnOneOffFromTheFirstEnd) {
    const DotsCase& c = GetParam();
    const double m = c.zoom * c.ratio;
    Buffer b(int(std::ceil(805 * m)), int(std::ceil(60 * m)));
    const float line13[] = {480, 180, 11820, 180};
    Rasteriser(b.view(), c.zoom, c.ratio).drawSegments(line13, ink, LineStyle::Dotted);
    Pixels expected;
    for (int col = c.first; col <= c.last; ++col)
        if ((col - c.first) % c.period < c.on)
            for (int row = c.rowFirst; row < c.rowEnd; ++row) expected.emplace(col, row);
    EXPECT_EQ(marked(b), expected);
}

INSTANTIATE_TEST_SUITE_P(Rasteriser, DotsAtZoom, ::testing::ValuesIn(dotsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rasteriser, WritesTheColourAsGiven) {
    Buffer b(4, 4);
    const float dot[] = {15, 15, 15, 15};
    Rasteriser(b.view(), 1.0, 1.0).drawPolyline(dot, 0x0A141E28u);
    EXPECT_EQ(b.at(1, 1), 0x0A141E28u);  // not made opaque: that is the caller's choice
}

TEST(Rasteriser, TinySegmentMarksTheBlocksAtItsEnds) {
    // At m = 3 design pixel i is device pixels 3i .. 3i + 2. 100 twips is 20 px
    // and 104 twips 20.8 px: no centre between; both ends in design pixel
    // (6, 6): one block.
    Buffer b(40, 40);
    const float tiny[] = {100, 100, 104, 101};
    Rasteriser(b.view(), 1.5, 2.0).drawPolyline(tiny, ink);
    EXPECT_EQ(marked(b), block(18, 20, 18, 20));
    // 110 twips is 22 px, in design pixel 7: its block 21 .. 23, and the
    // centres 20.5 and 21.5 between the ends on design row 6.
    Buffer c(40, 40);
    const float across[] = {100, 100, 110, 100};
    Rasteriser(c.view(), 1.5, 2.0).drawPolyline(across, ink);
    EXPECT_EQ(marked(c), block(18, 23, 18, 20));
}

TEST(Rasteriser, DottedLineMarksOnlyItsDots) {
    // A dotted line no longer than a pixel has no centre: no dots, nothing.
    Buffer b(10, 10);
    const float tiny[] = {30, 30, 35, 30};
    Rasteriser(b.view(), 1.0, 1.0).drawSegments(tiny, ink, LineStyle::Dotted);
    EXPECT_TRUE(marked(b).empty());
}

TEST(Rasteriser, NothingOutsideTheBuffer) {
    Buffer b(10, 5);
    // Lines through the whole buffer and far beyond, both ways.
    const Rasteriser r(b.view(), 1.0, 1.0);
    const float across[] = {-1e6f, 30, 1e6f, 30}, down[] = {30, -1e6f, 30, 1e6f};
    r.drawPolyline(across, ink);
    r.drawPolyline(down, ink);
    Pixels expected = block(0, 9, 2, 2);
    expected.merge(block(2, 2, 0, 4));
    EXPECT_EQ(marked(b), expected);
}

TEST(Rasteriser, EmptyBufferDrawsNothing) {
    const float xy[] = {0, 0, 100, 100};
    Rasteriser(PixelBuffer{nullptr, 0, 0, 0}, 1.0, 1.0).drawPolyline(xy, ink);
    Buffer b(0, 3);
    Rasteriser(b.view(), 1.0, 1.0).drawPolyline(xy, ink);
    EXPECT_TRUE(marked(b).empty());
}

// Polylines that stay inside the picture, so that clipping cannot part
// them: long jumps, runs of tiny steps, steep and shallow runs, steps near
// 45 degrees, and points on pixel edges, where the holes used to be.
std::vector<float> randomCurve(std::mt19937& rng, int points, double wTwips, double hTwips, double edge) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> kind(0, 5);
    const auto inside = [&](double v, double hi) { return float(std::clamp(v, 0.0, hi - 0.01)); };
    std::vector<float> xy{float(unit(rng) * wTwips), float(unit(rng) * hTwips)};
    for (int i = 1; i < points; ++i) {
        const double x = xy[xy.size() - 2], y = xy.back();
        double nx = x, ny = y;
        switch (kind(rng)) {
        case 0: nx = unit(rng) * wTwips; ny = unit(rng) * hTwips; break;  // anywhere
        case 1: nx = x + (unit(rng) - 0.5) * 10; ny = y + (unit(rng) - 0.5) * 10; break;  // tiny
        case 2: nx = x + (unit(rng) - 0.5) * 60; ny = y + (unit(rng) - 0.5) * 600; break;  // steep
        case 3: {  // near 45 degrees
            const double d = (unit(rng) - 0.5) * 120;
            nx = x + d;
            ny = y + d * (0.8 + 0.4 * unit(rng)) * (kind(rng) < 3 ? 1 : -1);
            break;
        }
        case 4: nx = std::round(x / edge + 1) * edge; ny = std::round(y / edge) * edge; break;  // on edges
        default: nx = x + (unit(rng) - 0.5) * 600; ny = y + (unit(rng) - 0.5) * 60; break;  // shallow
        }
        xy.insert(xy.end(), {inside(nx, wTwips), inside(ny, hTwips)});
    }
    return xy;
}

// The same points in the order of their x, as a plot's curve has them.
std::vector<float> alongX(std::vector<float> xy) {
    std::vector<float> xs;
    for (std::size_t i = 0; i < xy.size(); i += 2) xs.push_back(xy[i]);
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i < xs.size(); ++i) xy[2 * i] = xs[i];
    return xy;
}

// Whatever the points, a polyline is one 8-connected set of pixels that holds
// the pixel of every one of its points; half the trials are curves along x,
// which are drawn by columns.
TEST(Rasteriser, RandomPolylinesAreOneConnectedPieceThroughEveryPoint) {
    std::mt19937 rng(20261222);
    for (const double ratio : {1.0, 1.5, 2.0}) {
        for (int trial = 0; trial < 400; ++trial) {
            Buffer b(int(std::lround(120 * ratio)), int(std::lround(80 * ratio)));
            // 15 / ratio twips is one device pixel.
            std::vector<float> xy = randomCurve(rng, 2 + trial % 40, 120 * 15, 80 * 15, 15 / ratio);
            if (trial % 2) xy = alongX(std::move(xy));
            Rasteriser(b.view(), 1.0, ratio).drawPolyline(xy, ink);
            ASSERT_EQ(pieces(b), 1) << "ratio " << ratio << ", trial " << trial;
            ASSERT_TRUE(unmarkedPoints(b, xy, ratio).empty()) << "ratio " << ratio << ", trial " << trial;
        }
    }
}

// Joints of the profile curves where the slope passes 45 degrees and the
// curve used to break, as the plots drew them (twips, the main window's plot).
struct JointCase {
    const char* name;
    float xy[6];
};

const JointCase jointCases[] = {
    // Re(Zl) = 100 with the start-up data, N = 300: the voltage curve was
    // detached near its peak (bug).
    {"BugReZl100N300VoltagePeak", {2912.8501f, 466.629974f, 2934.5f, 444.321625f, 2956.1499f, 422.981873f}},
    // A short, N = 300: the voltage curve broke on its way up (bug).
    {"BugShortN300Voltage", {2025.19995f, 348.93103f, 2046.84998f, 369.381744f, 2068.5f, 391.302185f}},
    // A short, N = 7: the tip of a current minimum was missing (bug).
    {"BugShortN7CurrentMinimum", {1047.85718f, 1849.53064f, 1975.71423f, 3052.43726f, 2903.57153f, 1017.09338f}},
};

class Joints : public ::testing::TestWithParam<JointCase> {};

TEST_P(Joints, HaveNoHole) {
    const JointCase& c = GetParam();
    for (const double ratio : {1.0, 1.5, 2.0}) {
        Buffer b(int(std::lround(461 * ratio)), int(std::lround(253 * ratio)));
        Rasteriser(b.view(), 1.0, ratio).drawPolyline(c.xy, ink);
        EXPECT_EQ(pieces(b), 1) << "ratio " << ratio;
        EXPECT_TRUE(unmarkedPoints(b, c.xy, ratio).empty()) << "ratio " << ratio;
    }
}

INSTANTIATE_TEST_SUITE_P(Rasteriser, Joints, ::testing::ValuesIn(jointCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Polylines for drawing by columns: N + 2 points x = 120 + i * 6495 / N (the
// main window's plot) with the heights a profile can have.
using Heights = double (*)(std::mt19937&, long i, long N);

std::vector<float> curve(std::mt19937& rng, long N, Heights height) {
    std::vector<float> xy;
    for (long i = 0; i <= N + 1; ++i)
        xy.insert(xy.end(), {float(120.0 + double(i) * 6495.0 / double(N)), float(height(rng, i, N))});
    return xy;
}

const double pi = std::acos(-1.0);

// A smooth |sine|, a steep one that spans the full height at every step
// (a short at l = 2 500 000 wavelengths sampled every quarter wavelength,
// plus a little of the next), and random heights over and beyond the area.
double smooth(std::mt19937&, long i, long N) { return 3720 - 3500 * std::fabs(std::sin(3 * pi * double(i) / double(N))); }
double steep(std::mt19937&, long i, long) { return 3720 - 3500 * std::fabs(std::sin(2 * pi * (0.25 + 1e-5) * double(i))); }
double randomHeight(std::mt19937& rng, long, long) { return std::uniform_real_distribution<double>(-600, 4500)(rng); }
// Heights on pixel edges and centres, where rounding decides.
double onEdges(std::mt19937& rng, long, long) { return 7.5 * std::uniform_int_distribution<int>(-4, 520)(rng); }

struct ColumnCase {
    const char* name;
    std::vector<float> xy;
};

std::vector<ColumnCase> columnCases() {
    std::mt19937 rng(7);
    std::vector<ColumnCase> cases = {
        {"Smooth", curve(rng, 3000, smooth)},
        {"Steep", curve(rng, 3000, steep)},
        {"Random", curve(rng, 3000, randomHeight)},
        {"RandomSparse", curve(rng, 40, randomHeight)},
        {"HeightsOnPixelEdges", curve(rng, 2000, onEdges)},
        {"OneStep", curve(rng, 1, smooth)},
        // Many points to a pixel, as in long plots, where whole runs of
        // segments are gathered at once: a baseline on a row's edge at most
        // scales, a flat line, and heights on edges and centres.
        {"DenseSmooth", curve(rng, 200000, smooth)},
        {"DenseSteep", curve(rng, 200000, steep)},
        {"DenseFlat", curve(rng, 200000, [](std::mt19937&, long, long) { return 220.0; })},
        {"DenseOnPixelEdges", curve(rng, 100000, onEdges)},
        {"Vertical", {100, 0, 100, 3000, 100, 1000, 100, 2000}},
    };
    // x on pixel edges and centres too, with repeated x, steps of every size.
    std::vector<float> edges;
    double x = -30;
    for (int i = 0; i < 3000; ++i) {
        edges.insert(edges.end(), {float(x), float(onEdges(rng, 0, 0))});
        x += 7.5 * std::uniform_int_distribution<int>(0, 3)(rng) * (i % 50 == 0 ? 40 : 1);
    }
    cases.push_back({"StepsOnPixelEdges", edges});
    // Many points to a design pixel, on its edges (whole design pixels in
    // twips) and one float step either side, in x and in y: where the
    // design pixel of a point is found with no division, it must still be
    // the one the quotient gives.
    std::vector<float> nearEdges;
    for (int i = 0; i < 40000; ++i) {
        const auto nudge = [&](float v) {
            const int d = std::uniform_int_distribution<int>(-1, 1)(rng);
            return d == 0 ? v : std::nextafter(v, d < 0 ? -1e30f : 1e30f);
        };
        const float x = float(120.0 + 15.0 * (i / 16) + (i % 4 == 0 ? 0.0 : 15.0 * (i % 16) / 16.0));
        const float y = float(15 * std::uniform_int_distribution<int>(0, 260)(rng) * (i % 3 == 0 ? 1 : 0) +
                              (i % 3 == 0 ? 0.0 : 3720 - 3500 * std::fabs(std::sin(3 * pi * i / 40000.0))));
        nearEdges.insert(nearEdges.end(), {nudge(x), nudge(y)});
    }
    for (std::size_t i = 2; i < nearEdges.size(); i += 2) nearEdges[i] = std::max(nearEdges[i], nearEdges[i - 2]);
    cases.push_back({"DenseNearDesignPixelEdges", nearEdges});
    // Ends on design pixel edges in x and on device pixel centres in y (every
    // 5 twips at 1.5 device pixels per design pixel, 7.5 at 1), where a
    // body's crossing is one rounding away from the next design column.
    std::vector<float> lattice;
    for (int i = 0; i < 40000; ++i)
        lattice.insert(lattice.end(), {float(120 + 15 * (i / 6) + (i % 6 < 3 ? 0 : 7.5)),
                                       float(5 * std::uniform_int_distribution<int>(0, 3 * 250)(rng) / 2.0)});
    cases.push_back({"DenseOnEdgesAndCentres", lattice});
    // A dense curve that leaves the picture above and below, as an enlarged
    // view shows one.
    cases.push_back({"DenseBeyondTheArea", curve(rng, 100000, [](std::mt19937&, long i, long N) {
                         return 2000 - 9000 * std::sin(5 * pi * double(i) / double(N));
                     })});
    // Points far outside, on all sides.
    std::vector<float> far = curve(rng, 500, randomHeight);
    for (std::size_t i = 1; i < far.size(); i += 14) far[i] = i % 28 == 1 ? 3e38f : -3e38f;
    cases.push_back({"FarBeyondTheArea", far});
    // Polylines that are not drawn by columns throughout: drawn by columns up
    // to where x goes back, or a point is not finite, and one by one after.
    std::vector<float> back = curve(rng, 3000, smooth);
    back[2 * 1000] = back[2 * 999] - 30;  // x goes back within a chunk
    cases.push_back({"XGoesBack", back});
    std::vector<float> backAtChunk = curve(rng, 3000, randomHeight);
    backAtChunk[2 * 257] = backAtChunk[2 * 256] - 1;  // at a chunk's first segment
    cases.push_back({"XGoesBackAtAChunkEdge", backAtChunk});
    std::vector<float> nan = curve(rng, 3000, steep);
    nan[2 * 700 + 1] = std::numeric_limits<float>::quiet_NaN();
    cases.push_back({"NotFiniteInTheMiddle", nan});
    // The block at the end of the last segment drawn by columns, which its
    // body does not reach (x = 20 px exactly), then a point that is not finite.
    cases.push_back({"NotFiniteAfterALongSegment", {100, 100, 300, 100, std::numeric_limits<float>::quiet_NaN(), 100}});
    // The same where the points are sparse, a few to a column or fewer.
    std::vector<float> sparseBack = curve(rng, 300, randomHeight);
    sparseBack[2 * 150] = sparseBack[2 * 149] - 1;
    cases.push_back({"SparseXGoesBack", sparseBack});
    std::vector<float> sparseNan = curve(rng, 300, smooth);
    sparseNan[2 * 270 + 1] = std::numeric_limits<float>::quiet_NaN();
    cases.push_back({"SparseNotFiniteInTheMiddle", sparseNan});
    std::vector<float> nanFirst = curve(rng, 300, smooth);
    nanFirst[0] = std::numeric_limits<float>::infinity();
    cases.push_back({"NotFiniteFirstPoint", nanFirst});
    std::vector<float> backwards = curve(rng, 300, randomHeight);
    for (std::size_t i = 0; i < backwards.size(); i += 2) backwards[i] = 7000 - backwards[i];
    cases.push_back({"RightToLeft", backwards});
    return cases;
}

// Device pixels per logical pixel to draw at: zoom x ratio, k = 1 to 4, and
// below one device pixel per design pixel and just above it, and the
// enlarged view's usual zooms (1.19 on a 1366 x 768 screen, 1.69 on full HD,
// 1.25 on Wayland's scaled screens).
constexpr double scales[][2] = {{1.0, 1.0}, {1.5, 1.0}, {1.0, 2.0}, {1.7, 1.5}, {1.7, 2.0}, {2.0, 2.0},
                                {0.75, 1.0}, {1.0, 1.25}, {1.19, 1.0}, {1.69, 1.0}, {0.79, 2.0}};

// A curve drawn through the reference (ui/Drawing/PixelRule.h): its segments
// one by one by the curve rule.
void drawCurveOneByOne(Buffer& b, double zoom, double ratio, std::span<const float> xy) {
    drawing::drawCurveBySegments(b.view(), zoom * ratio, xy, ink);
}

class ByColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ByColumns, SamePixelsAsTheSegmentsOneByOne) {
    const ColumnCase& c = GetParam();
    for (const auto& [zoom, ratio] : scales) {
        const double m = zoom * ratio;
        Buffer byColumns(int(std::lround(461 * m)), int(std::lround(253 * m)));
        Buffer oneByOne(byColumns.width, byColumns.height);
        Rasteriser(byColumns.view(), zoom, ratio).drawPolyline(c.xy, ink);
        drawCurveOneByOne(oneByOne, zoom, ratio, c.xy);
        ASSERT_TRUE(samePixels(byColumns, oneByOne)) << "zoom " << zoom << ", ratio " << ratio;
    }
}

// At a whole m (1 to 4) the curve rule is the decoration rule, which is the
// rule every line had before curves got their own: so every curve at zoom 1
// and ratio 1 is, pixel for pixel, what it was.
TEST_P(ByColumns, AtAWholeScaleTheDecorationRulesPixels) {
    const ColumnCase& c = GetParam();
    for (const auto& [zoom, ratio] : {std::pair{1.0, 1.0}, std::pair{1.0, 2.0}, std::pair{2.0, 1.5}, std::pair{2.0, 2.0}}) {
        const double m = zoom * ratio;
        Buffer curve(int(std::lround(461 * m)), int(std::lround(253 * m)));
        Buffer decoration(curve.width, curve.height);
        Rasteriser(curve.view(), zoom, ratio).drawPolyline(c.xy, ink);
        Rasteriser(decoration.view(), zoom, ratio).drawSegments(c.xy, ink);
        ASSERT_TRUE(samePixels(curve, decoration)) << "zoom " << zoom << ", ratio " << ratio;
    }
}

INSTANTIATE_TEST_SUITE_P(Rasteriser, ByColumns, ::testing::ValuesIn(columnCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The first count points of xy, as a source that ends early when count is
// less than all of them.
PointSource firstPoints(const std::vector<float>& xy, std::size_t count) {
    return [&xy, count](std::size_t first, std::size_t n, float* out) {
        const std::size_t given = first >= count ? 0 : std::min(n, count - first);
        std::copy_n(xy.data() + 2 * first, 2 * given, out);
        return given;
    };
}

// The 2 x 2 blocks of marked pixels whose design pixels all lie more than
// `margin` design pixels from the main window's axes (design row 248, the
// baseline, and column 8), at m: where one stands, the curve is thicker
// than one pixel there. The two flanks of a profile's zero meet at the
// baseline, a column apart, and their blocks are the curve's shape.
std::vector<std::pair<int, int>> blocksAwayFromTheAxes(const Buffer& b, double m, int margin) {
    const DesignPixels grid{m};
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y + 1 < b.height; ++y) {
        if (grid.of(y + 1) >= 248 - margin) break;
        for (int x = 0; x + 1 < b.width; ++x)
            if (grid.of(x) > 8 + margin && b.at(x, y) != white && b.at(x + 1, y) != white &&
                b.at(x, y + 1) != white && b.at(x + 1, y + 1) != white)
                found.emplace_back(x, y);
    }
    return found;
}

// The profiles a plot draws, on the main window's axes: |V| of a line a
// short ends (|sin|, its zeros on the baseline) and of a mismatched one, a
// few wavelengths and many, sampled sparsely and densely.
double shortLine(std::mt19937&, long i, long N) { return 3720 - 3500 * std::fabs(std::sin(3 * pi * double(i) / double(N))); }
double mismatched(std::mt19937&, long i, long N) {
    const double t = 4 * pi * 2.3 * double(i) / double(N);  // l = 2.3 wavelengths
    return 3720 - 2300 * std::hypot(1 + 0.5 * std::cos(t), 0.5 * std::sin(t));
}
double manyWavelengths(std::mt19937&, long i, long N) {
    const double t = 4 * pi * 5.3 * double(i) / double(N);  // l = 5.3 wavelengths
    return 3720 - 2400 * std::hypot(1 + 0.3 * std::cos(t), 0.3 * std::sin(t));
}

// Curves of even weight: below m = 2 a curve is one device pixel wide
// everywhere, with no 2 x 2 block of its pixels away from the axes, at the
// enlarged view's zooms and at ratio 2 as at zoom 1, where design pixels are
// device pixels. (Drawn as the decoration is, each design pixel its band, a
// curve had a thicker dot at every design pixel of two device pixels.)
TEST(Rasteriser, CurvesBelowTwoPixelsAPixelHaveNoThickerDots) {
    std::mt19937 rng(29);
    constexpr int margin = 6;
    for (const auto& [name, height] : {std::pair<const char*, Heights>{"short", shortLine}, {"mismatched", mismatched},
                                       {"many wavelengths", manyWavelengths}})
        for (const long N : {300L, 3000L, 100000L, 1000000L}) {
            const std::vector<float> xy = curve(rng, N, height);
            for (const auto& [zoom, ratio] : {std::pair{1.0, 1.0}, std::pair{1.19, 1.0}, std::pair{1.25, 1.0}, std::pair{1.69, 1.0},
                                              std::pair{1.72, 1.0}, std::pair{0.6, 2.0}, std::pair{0.79, 2.0},
                                              std::pair{0.95, 2.0}, std::pair{1.0, 1.25}, std::pair{1.19, 1.5}}) {
                const double m = zoom * ratio;
                Buffer b(int(std::lround(461 * m)), int(std::lround(253 * m)));
                Rasteriser(b.view(), zoom, ratio).drawPolyline(xy, ink);
                const auto blocks = blocksAwayFromTheAxes(b, m, margin);
                EXPECT_TRUE(blocks.empty()) << blocks.size() << " blocks, the first at " << blocks[0].first << ", "
                                            << blocks[0].second << "; " << name << ", N " << N << ", zoom " << zoom << ", ratio "
                                            << ratio;
            }
        }
}

// A polyline kept as its runs (CurveRuns), drawn again at the m it was kept
// at and any size: the pixels drawing it there gives, on one thread and on
// several. Kept at one scale and size, it is drawn again on pictures a few
// design pixels larger and smaller than the one it was kept on (a window
// resized, a view whose size the window manager settles late). (At another
// m the runs are not the curve's: it is drawn from its points.) Polylines
// that go back in x are not kept whole.
class KeptRuns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(KeptRuns, DrawTheSamePixelsAtTheirScaleAndAnySize) {
    const ColumnCase& c = GetParam();
    const std::size_t points = c.xy.size() / 2;
    bool goesBack = false;
    for (std::size_t i = 2; i < c.xy.size(); i += 2)
        goesBack |= !(c.xy[i] >= c.xy[i - 2]) || !std::isfinite(c.xy[i]) || !std::isfinite(c.xy[i + 1]);
    goesBack |= points > 0 && !(std::isfinite(c.xy[0]) && std::isfinite(c.xy[1]));
    for (const auto& [keptZoom, keptRatio] : {std::pair{1.0, 1.0}, std::pair{0.75, 1.0}, std::pair{1.7, 2.0},
                                              std::pair{1.19, 1.0}, std::pair{2.0, 1.5}}) {
        for (const unsigned threads : {1u, 5u}) {
            const double keptM = keptZoom * keptRatio;
            Buffer kept(int(std::lround(461 * keptM)), int(std::lround(253 * keptM)));
            Rasteriser keeping(kept.view(), keptZoom, keptRatio);
            keeping.setThreads(threads, 64);
            CurveRuns record;
            EXPECT_EQ(keeping.drawPolyline(points, firstPoints(c.xy, points), ink, record), points);
            Buffer plain(kept.width, kept.height);
            Rasteriser(plain.view(), keptZoom, keptRatio).drawPolyline(c.xy, ink);
            ASSERT_TRUE(samePixels(kept, plain)) << "kept while drawn";
            EXPECT_EQ(record.whole, !goesBack || points < 2);
            if (!record.whole) continue;
            for (const auto& [zoom, ratio] : {std::pair{keptZoom, keptRatio}, std::pair{keptRatio, keptZoom}})
                for (const int more : {0, -3, 4}) {  // design pixels more than the picture kept on
                    const double m = zoom * ratio;
                    Buffer again(int(std::lround((461 + more) * m)), int(std::lround((253 + more) * m)));
                    Buffer drawn(again.width, again.height);
                    Rasteriser(again.view(), zoom, ratio).drawRuns(record, ink);
                    Rasteriser(drawn.view(), zoom, ratio).drawPolyline(c.xy, ink);
                    ASSERT_TRUE(samePixels(again, drawn))
                        << "kept at zoom " << keptZoom << ", ratio " << keptRatio << " on " << threads
                        << " threads; drawn at zoom " << zoom << ", ratio " << ratio << ", " << more
                        << " design pixels more";
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rasteriser, KeptRuns, ::testing::ValuesIn(columnCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A long curve is kept in far fewer numbers than its points: a few runs per
// design column and per range of a thread, and the few segments in none.
TEST(Rasteriser, KeptRunsOfALongCurveAreFew) {
    std::mt19937 rng(23);
    for (const auto height : {smooth, steep}) {
        const std::vector<float> xy = curve(rng, 2000000, height);
        Buffer b(805, 517);
        CurveRuns record;
        Rasteriser r(b.view(), 1.0, 1.0);
        r.drawPolyline(xy.size() / 2, firstPoints(xy, xy.size() / 2), ink, record);
        ASSERT_TRUE(record.whole);
        EXPECT_LT(record.runs.size() * 3 + record.segments.size(), xy.size() / 50);
    }
}


// Curves on several threads: the same pixels as on one, for any count of
// threads, also where a range is not drawn by columns and where the source
// ends early (the curve then ends at its last point given). Long curves at
// the threads' usual share of points, and sparse ones, where every segment
// shows, with threads taking a few points each.
TEST(Rasteriser, ThreadsDrawTheSamePixelsAsOne) {
    std::mt19937 rng(11);
    struct Case {
        const char* name;
        std::vector<float> xy;
        std::size_t given;       // points the source gives
        std::size_t pointsEach;  // the least a thread takes
    };
    const long N = 400000;
    constexpr std::size_t usual = Rasteriser::defaultPointsPerThread;
    std::vector<Case> cases = {{"smooth", curve(rng, N, smooth), 0, usual},
                               {"steep", curve(rng, N, steep), 0, usual},
                               {"random", curve(rng, N, randomHeight), 0, usual},
                               {"steep ended early", curve(rng, N, steep), 250001, usual},
                               {"sparse", curve(rng, 3000, randomHeight), 0, 64},
                               {"sparse ended early", curve(rng, 3000, randomHeight), 1234, 64},
                               {"sparse ended where two ranges meet", curve(rng, 3000, randomHeight), 1502, 64},
                               {"sparse ended in its last range", curve(rng, 3000, randomHeight), 2999, 64}};
    cases[3].xy[2 * 300000] -= 40;  // goes back after the end: never seen
    std::vector<float> back = curve(rng, N, randomHeight);
    back[2 * 350000] = back[2 * 349999] - 1;
    cases.push_back({"x goes back", back, 0, usual});
    std::vector<float> sparseBack = curve(rng, 3000, randomHeight);
    sparseBack[2 * 2500] = sparseBack[2 * 2499] - 1;
    cases.push_back({"sparse, x goes back", sparseBack, 0, 64});
    for (Case& c : cases)
        if (c.given == 0) c.given = c.xy.size() / 2;
    for (const auto& [zoom, ratio] : {std::pair{1.0, 1.0}, std::pair{1.0, 2.0}, std::pair{1.19, 1.0}}) {
        for (const Case& c : cases) {
            const std::size_t points = c.xy.size() / 2;
            Buffer one(int(805 * zoom * ratio), int(517 * zoom * ratio));
            Rasteriser sequential(one.view(), zoom, ratio);
            sequential.setThreads(1);
            EXPECT_EQ(sequential.drawPolyline(points, firstPoints(c.xy, c.given), ink), c.given) << c.name;
            for (const unsigned threads : {2u, 3u, 7u, 16u}) {
                Buffer many(one.width, one.height);
                Rasteriser parallel(many.view(), zoom, ratio);
                parallel.setThreads(threads, c.pointsEach);
                EXPECT_EQ(parallel.drawPolyline(points, firstPoints(c.xy, c.given), ink), c.given)
                    << c.name << ", " << threads << " threads";
                ASSERT_TRUE(samePixels(many, one)) << c.name << ", " << threads << " threads, ratio " << ratio;
            }
        }
    }
}

// Threads the system refuses lose no pixels. A polyline drawn for 7 threads
// on a team whose helpers were refused, all or all but two, has every
// column band painted, the same pixels as on one thread: the bands of
// helper threads that could not start were once left unpainted.
TEST(Rasteriser, RefusedThreadsLoseNoPixels) {
    std::mt19937 rng(5);
    const std::vector<float> xy = curve(rng, 400000, steep);
    const std::size_t points = xy.size() / 2;
    Buffer one(805, 517);
    Rasteriser sequential(one.view(), 1.0, 1.0);
    sequential.setThreads(1);
    sequential.drawPolyline(xy, ink);
    for (const int granted : {0, 2}) {
        int asked = 0;
        varenko::refuseThreads([&] { return ++asked > granted; });
        varenko::Team team(7);
        varenko::refuseThreads({});
        const varenko::TeamReplaced used(team);
        Buffer many(one.width, one.height);
        Rasteriser parallel(many.view(), 1.0, 1.0);
        parallel.setThreads(7);
        EXPECT_EQ(parallel.drawPolyline(points, firstPoints(xy, points), ink), points);
        EXPECT_TRUE(samePixels(many, one)) << granted << " helpers granted of 6";
    }
}

// Ended early, a curve is the polyline of the points given.
TEST(Rasteriser, SourceEndingEarlyDrawsThePointsGiven) {
    std::mt19937 rng(3);
    const std::vector<float> xy = curve(rng, 3000, randomHeight);
    for (const std::size_t given : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{257}, std::size_t{1500}}) {
        Buffer drawn(461, 253), expected(461, 253);
        EXPECT_EQ(Rasteriser(drawn.view(), 1.0, 1.0).drawPolyline(xy.size() / 2, firstPoints(xy, given), ink), given);
        Rasteriser(expected.view(), 1.0, 1.0).drawSegments(std::span<const float>(xy.data(), 2 * given), ink);
        EXPECT_EQ(marked(drawn), marked(expected)) << given << " points";
    }
}

// The AVX2 loops over every point give the baseline's bits, whatever the
// points: dense and sparse ones, on pixel and design pixel edges, far
// outside the picture, infinite and NaN, at zooms and ratios whole and not.
// (Where this processor has no AVX2 there is nothing to compare.)
TEST(Rasteriser, VectorLoopsGiveTheBaselinesBits) {
    using namespace drawing;
    const VectorLoops* wide = avx2Loops();
    if (!wide) GTEST_SKIP() << "this processor has no AVX2";
    const VectorLoops& plain = baselineLoops();
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> inside(-30.0f, 12100.0f), anywhere(-1e9f, 1e9f);
    std::uniform_int_distribution<int> edges(-4, 820), kind(0, 9);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> xy(2 * chunkPoints);
    for (const auto& [zoom, ratio] : {std::pair{1.0, 1.0}, std::pair{0.79, 1.0}, std::pair{1.19, 1.0},
                                      std::pair{1.72, 1.0}, std::pair{1.0, 2.0}, std::pair{1.25, 1.5}}) {
        std::vector<std::uint32_t> pixels(805 * 517);
        const Raster r = rasterOf(PixelBuffer{pixels.data(), 805, 805, 517}, Rasteriser::lineWidth(zoom, ratio),
                                  zoom * ratio);
        const LoopView view = r.loopView();
        const Locating l{1e-9 * (2.0 + std::max(r.uxHi, r.uyHi)), r.uxHi - 1.0, r.uyHi - 1.0};
        for (int round = 0; round < 200; ++round) {
            for (float& v : xy) switch (kind(rng)) {
                    case 0: v = anywhere(rng); break;
                    case 1: v = round % 7 == 0 ? inf : (round % 7 == 1 ? -inf : nan); break;
                    case 2: v = static_cast<float>(15 * edges(rng)); break;  // a design pixel's edge
                    case 3: v = static_cast<float>(15 * edges(rng)) / static_cast<float>(zoom * ratio); break;
                    default: v = inside(rng);
                }
            if (round % 2 == 0)  // x going forward, as in a curve
                for (std::size_t j = 2; j < xy.size(); j += 2) xy[j] = std::max(xy[j], xy[j - 2]);
            Chunk a, b;  // padding and all, so that they compare as bytes
            std::memset(&a, 0, sizeof a);
            std::memset(&b, 0, sizeof b);
            plain.prepare(view, a, 0, xy.data(), 1);
            plain.prepare(view, a, 1, xy.data() + 2, chunkPoints - 1);
            wide->prepare(view, b, 0, xy.data(), 1);
            wide->prepare(view, b, 1, xy.data() + 2, chunkPoints - 1);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "prepare, zoom " << zoom << ", ratio " << ratio;
            Located la, lb;
            std::memset(&la, 0, sizeof la);
            std::memset(&lb, 0, sizeof lb);
            plain.locate(l, xy.data(), chunkPoints, la);
            wide->locate(l, xy.data(), chunkPoints, lb);
            ASSERT_EQ(std::memcmp(&la, &lb, sizeof la), 0) << "locate, zoom " << zoom << ", ratio " << ratio;
            Summary sa, sb;
            std::memset(&sa, 0, sizeof sa);
            std::memset(&sb, 0, sizeof sb);
            plain.summarise(xy.data(), la, chunkPoints, sa);
            wide->summarise(xy.data(), la, chunkPoints, sb);
            ASSERT_EQ(std::memcmp(&sa, &sb, sizeof sa), 0) << "summarise, zoom " << zoom << ", ratio " << ratio;
            const CurveLattice lattice = curveLatticeOf(PixelBuffer{pixels.data(), 805, 805, 517}, zoom * ratio);
            if (!lattice.carries) continue;
            std::vector<float> ca = xy, cb = xy;
            plain.carry(lattice.carrying, ca.data(), chunkPoints);
            wide->carry(lattice.carrying, cb.data(), chunkPoints);
            ASSERT_EQ(std::memcmp(ca.data(), cb.data(), ca.size() * sizeof(float)), 0)
                << "carry, zoom " << zoom << ", ratio " << ratio;
        }
    }
}

}  // namespace
}  // namespace varenko::ui
