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
    Rasteriser(b.view(), c.zoom, c.ratio).drawPolyline(line13, ink, LineStyle::Dotted);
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
    Rasteriser(b.view(), 1.0, 1.0).drawPolyline(tiny, ink, LineStyle::Dotted);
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

// Whatever the points, a polyline is one 8-connected set of pixels that holds
// the pixel of every one of its points.
TEST(Rasteriser, RandomPolylinesAreOneConnectedPieceThroughEveryPoint) {
    std::mt19937 rng(20261222);
    for (const double ratio : {1.0, 1.5, 2.0}) {
        for (int trial = 0; trial < 200; ++trial) {
            Buffer b(int(std::lround(120 * ratio)), int(std::lround(80 * ratio)));
            // 15 / ratio twips is one device pixel.
            const std::vector<float> xy = randomCurve(rng, 2 + trial % 40, 120 * 15, 80 * 15, 15 / ratio);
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

}  // namespace
}  // namespace varenko::ui
