// The rasteriser on a bare buffer, with no widget: where the design's lines
// fall at every zoom and device pixel ratio, the line width, the dots, the
// colour written as given and the buffer's edges respected. The expected
// pixels are worked out by hand from the rule in ui/Rasteriser.h.
#include "ui/Rasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The device pixels holding points of xy that are not marked.
std::vector<std::pair<int, int>> unmarkedPoints(const Buffer& b, std::span<const float> xy, double m) {
    std::vector<std::pair<int, int>> missing;
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        const int x = int(std::floor(double(xy[i]) * m / 15)), y = int(std::floor(double(xy[i + 1]) * m / 15));
        if (b.at(x, y) == white) missing.emplace_back(x, y);
    }
    return missing;
}

// The main window's axes at each zoom and ratio, m = zoom x ratio device
// pixels per logical pixel, k = max(1, round(m)) wide, where the band of k at
// a position v starts at floor(v - (k - 1)/2):
// - Line1, y = 3720 twips = 248 m px, from x = 120 (8 m px) to 6600 (440 m px):
//   the band of rows at 248 m, over the columns from the block at its left
//   end (the band at 8 m) to the block at its right end (the band at 440 m);
//   the columns whose centres lie in between are inside that.
// - Line2, x = 120 from y = 120 to 3720: the band of columns at 8 m, over the
//   rows from the band at 8 m to the band at 248 m.
struct AxesCase {
    const char* name;
    double zoom, ratio;
    int k;
    int band8, band248, band440;  // first pixel of the band at 8 m, 248 m, 440 m px
};

const AxesCase axesCases[] = {
    // m = 1: the design's pixels.
    {"Zoom1Ratio1", 1.0, 1.0, 1, 8, 248, 440},
    // m = 1.5: 12, 372, 660 px; floor(11.5), floor(371.5), floor(659.5).
    {"Zoom1Point5Ratio1", 1.5, 1.0, 2, 11, 371, 659},
    // m = 1.7: 13.6, 421.6, 748 px; floor(13.1), floor(421.1), floor(747.5).
    {"Zoom1Point7Ratio1", 1.7, 1.0, 2, 13, 421, 747},
    {"Zoom2Ratio1", 2.0, 1.0, 2, 15, 495, 879},
    {"Zoom1Ratio1Point5", 1.0, 1.5, 2, 11, 371, 659},
    // m = 2.25: 18, 558, 990 px.
    {"Zoom1Point5Ratio1Point5", 1.5, 1.5, 2, 17, 557, 989},
    // m = 2.55, k = 3: 20.4, 632.4, 1122 px; floor(19.4), floor(631.4), floor(1121).
    {"Zoom1Point7Ratio1Point5", 1.7, 1.5, 3, 19, 631, 1121},
    {"Zoom2Ratio1Point5", 2.0, 1.5, 3, 23, 743, 1319},
    {"Zoom1Ratio2", 1.0, 2.0, 2, 15, 495, 879},
    {"Zoom1Point5Ratio2", 1.5, 2.0, 3, 23, 743, 1319},
    // m = 3.4, k = 3: 27.2, 843.2, 1496 px; floor(26.2), floor(842.2), floor(1495).
    {"Zoom1Point7Ratio2", 1.7, 2.0, 3, 26, 842, 1495},
    // m = 4, k = 4: 32, 992, 1760 px; floor(30.5), floor(990.5), floor(1758.5).
    {"Zoom2Ratio2", 2.0, 2.0, 4, 30, 990, 1758},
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
    r.drawPolyline(line1, ink);
    EXPECT_EQ(marked(b), block(c.band8, c.band440 + c.k - 1, c.band248, c.band248 + c.k - 1));

    Buffer v(int(std::ceil(465 * m)), int(std::ceil(257 * m)));
    const float line2[] = {120, 120, 120, 3720};
    Rasteriser(v.view(), c.zoom, c.ratio).drawPolyline(line2, ink);
    EXPECT_EQ(marked(v), block(c.band8, c.band8 + c.k - 1, c.band8, c.band248 + c.k - 1));
}

INSTANTIATE_TEST_SUITE_P(Rasteriser, AxesAtZoom, ::testing::ValuesIn(axesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The enlarged view's voltage reference line, Line13, dotted from (480, 180)
// to (11820, 180): k pixels on and k off along x, from its first column.
struct DotsCase {
    const char* name;
    double zoom, ratio;
    int k, row, first, last;  // first row of the band; first and last column
};

const DotsCase dotsCases[] = {
    // 32 .. 788 px, row 12.
    {"Zoom1", 1.0, 1.0, 1, 12, 32, 787},
    // 48 .. 1182 px; row 18, band floor(17.5) = 17.
    {"Zoom1Point5", 1.5, 1.0, 2, 17, 48, 1181},
    // m = 3: 96 .. 2364 px; row 36, band floor(35) = 35.
    {"Zoom1Point5Ratio2", 1.5, 2.0, 3, 35, 96, 2363},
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
        if ((col - c.first) / c.k % 2 == 0)
            for (int row = c.row; row < c.row + c.k; ++row) expected.emplace(col, row);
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
    // At m = 3 (k = 3), 100 twips is 20 px and 104 twips 20.8 px: no centre
    // between; the blocks from floor(20 - 1) = 19 and floor(19.8) = 19 across,
    // 19 and floor(20.2 - 1) = 19 down: one block.
    Buffer b(40, 40);
    const float tiny[] = {100, 100, 104, 101};
    Rasteriser(b.view(), 1.5, 2.0).drawPolyline(tiny, ink);
    EXPECT_EQ(marked(b), block(19, 21, 19, 21));
    // 110 twips is 22 px: the second block from floor(21) = 21, overlapping.
    Buffer c(40, 40);
    const float across[] = {100, 100, 110, 100};
    Rasteriser(c.view(), 1.5, 2.0).drawPolyline(across, ink);
    EXPECT_EQ(marked(c), block(19, 23, 19, 21));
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

// Device pixels per logical pixel to draw at: zoom x ratio, k = 1 to 4.
constexpr double scales[][2] = {{1.0, 1.0}, {1.5, 1.0}, {1.0, 2.0}, {1.7, 1.5}, {1.7, 2.0}, {2.0, 2.0}};

class ByColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ByColumns, SamePixelsAsTheSegmentsOneByOne) {
    const ColumnCase& c = GetParam();
    for (const auto& [zoom, ratio] : scales) {
        const double m = zoom * ratio;
        Buffer byColumns(int(std::lround(461 * m)), int(std::lround(253 * m)));
        Buffer oneByOne(byColumns.width, byColumns.height);
        Rasteriser(byColumns.view(), zoom, ratio).drawPolyline(c.xy, ink);
        Rasteriser(oneByOne.view(), zoom, ratio).drawSegments(c.xy, ink);
        ASSERT_TRUE(samePixels(byColumns, oneByOne)) << "zoom " << zoom << ", ratio " << ratio;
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
    for (const auto& [zoom, ratio] : {std::pair{1.0, 1.0}, std::pair{1.0, 2.0}}) {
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

}  // namespace
}  // namespace varenko::ui
