// The rasteriser on a bare buffer, with no widget: where the design's lines
// fall at every zoom and device pixel ratio, the line width, the dots, the
// colour written as given and the buffer's edges respected. The expected
// pixels are worked out by hand from the rule in ui/Rasteriser.h.
#include "ui/Rasteriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

// The main window's axes at each zoom and ratio, m = zoom x ratio device
// pixels per logical pixel, k = max(1, round(m)) wide:
// - Line1, y = 3720 twips = 248 m px, from x = 120 (8 m px) to 6600 (440 m px):
//   the band of k rows from floor(248 m - (k - 1)/2), over the columns whose
//   centres c + 1/2 lie in [8 m, 440 m];
// - Line2, x = 120 from y = 120 to 3720: the band of k columns from
//   floor(8 m - (k - 1)/2), over the rows whose centres lie in [8 m, 248 m].
struct AxesCase {
    const char* name;
    double zoom, ratio;
    int k;
    int xAxisRow;      // first row of Line1's band
    int firstCentre;   // first column (and row) whose centre is at or after 8 m
    int lastColumn;    // last column whose centre is at or before 440 m
    int yAxisColumn;   // first column of Line2's band
    int lastRow;       // last row whose centre is at or before 248 m
};

const AxesCase axesCases[] = {
    // m = 1: rows and columns as the design's pixels.
    {"Zoom1Ratio1", 1.0, 1.0, 1, 248, 8, 439, 8, 247},
    // m = 1.5: Line1 at 372 px, band floor(371.5) = 371; 12 .. 660 px.
    {"Zoom1Point5Ratio1", 1.5, 1.0, 2, 371, 12, 659, 11, 371},
    // m = 1.7: 421.6 px, floor(421.1) = 421; 13.6 .. 748 px, first centre 14.
    {"Zoom1Point7Ratio1", 1.7, 1.0, 2, 421, 14, 747, 13, 421},
    {"Zoom2Ratio1", 2.0, 1.0, 2, 495, 16, 879, 15, 495},
    {"Zoom1Ratio1Point5", 1.0, 1.5, 2, 371, 12, 659, 11, 371},
    // m = 2.25: 558 px, floor(557.5); 18 .. 990 px.
    {"Zoom1Point5Ratio1Point5", 1.5, 1.5, 2, 557, 18, 989, 17, 557},
    // m = 2.55, k = 3: 632.4 px, floor(631.4); 20.4 .. 1122 px, first centre 20.
    {"Zoom1Point7Ratio1Point5", 1.7, 1.5, 3, 631, 20, 1121, 19, 631},
    {"Zoom2Ratio1Point5", 2.0, 1.5, 3, 743, 24, 1319, 23, 743},
    {"Zoom1Ratio2", 1.0, 2.0, 2, 495, 16, 879, 15, 495},
    {"Zoom1Point5Ratio2", 1.5, 2.0, 3, 743, 24, 1319, 23, 743},
    // m = 3.4, k = 3: 843.2 px, floor(842.2); 27.2 .. 1496 px, first centre 27.
    {"Zoom1Point7Ratio2", 1.7, 2.0, 3, 842, 27, 1495, 26, 842},
    // m = 4, k = 4: 992 px, floor(990.5) = 990.
    {"Zoom2Ratio2", 2.0, 2.0, 4, 990, 32, 1759, 30, 991},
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
    EXPECT_EQ(marked(b), block(c.firstCentre, c.lastColumn, c.xAxisRow, c.xAxisRow + c.k - 1));

    Buffer v(int(std::ceil(465 * m)), int(std::ceil(257 * m)));
    const float line2[] = {120, 120, 120, 3720};
    Rasteriser(v.view(), c.zoom, c.ratio).drawPolyline(line2, ink);
    EXPECT_EQ(marked(v), block(c.yAxisColumn, c.yAxisColumn + c.k - 1, c.firstCentre, c.lastRow));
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

TEST(Rasteriser, TinySegmentMarksTheBlockAtItsFirstEnd) {
    // At m = 3 (k = 3), 100 twips is 20 px: the block from floor(20 - 1) = 19.
    Buffer b(40, 40);
    const float tiny[] = {100, 100, 101, 101};
    Rasteriser(b.view(), 1.5, 2.0).drawPolyline(tiny, ink);
    EXPECT_EQ(marked(b), block(19, 21, 19, 21));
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

}  // namespace
}  // namespace varenko::ui
