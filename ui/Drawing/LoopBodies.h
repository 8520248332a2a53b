// The loops of the rasteriser that run once per point of a curve: free of
// branches and calls, so that they are vectorised. Included twice, inside a
// namespace of its own each time (ui/Drawing/VectorLoops.cpp for the baseline,
// VectorLoopsAvx2.cpp for AVX2), after ui/Drawing/LoopData.h and
// ui/Drawing/Numbers.h: the two copies have different names and call nothing
// with external linkage. Each element goes through the same exactly rounded
// operations in either (IEEE division, comparisons, truncation), so the
// pixels are the same on every processor.

// Fills entries from .. from + n - 1 of the chunk from n points in twips.
void prepare(const LoopView& r, Chunk& c, std::size_t from, const float* xy, std::size_t n) {
    const double scale = r.scale;
    double* __restrict xs = c.x + from;
    double* __restrict ys = c.y + from;
    double* __restrict uxs = c.ux + from;
    double* __restrict uys = c.uy + from;
    const float* __restrict in = xy;
    const bool whole = scale == 1.0;  // design pixels are device pixels
    constexpr double twips = 15.0;    // per design pixel
    for (std::size_t j = 0; j < n; ++j) {
        // x * m / 15, divided last, so that whole pixels in twips (120 =
        // 8 pixels) land exactly on pixel edges.
        xs[j] = static_cast<double>(in[2 * j]) * scale / twips;
        ys[j] = static_cast<double>(in[2 * j + 1]) * scale / twips;
    }
    if (whole) {
        for (std::size_t j = 0; j < n; ++j) {  // x * 1 / 15 is x / 15
            uxs[j] = xs[j];
            uys[j] = ys[j];
        }
    } else {
        for (std::size_t j = 0; j < n; ++j) {
            uxs[j] = static_cast<double>(in[2 * j]) / twips;
            uys[j] = static_cast<double>(in[2 * j + 1]) / twips;
        }
    }
    // The margins for 2x and 2y.
    const double marginLo = -2.0 * r.k - 4.0, marginXHi = 2.0 * r.w + 2.0 * r.k + 4.0,
                 marginYHi = 2.0 * r.h + 2.0 * r.k + 4.0;
    const int w = r.w, h = r.h, stride = r.stride;
    const double uxHi = r.uxHi, uyHi = r.uyHi;
    int rowOf[chunkPoints + 1];  // the design row of each point
    for (std::size_t i = from; i < from + n; ++i) {
        const double x = c.x[i], y = c.y[i];
        const double tx = clampTo(x + x, marginLo, marginXHi), ty = clampTo(y + y, marginLo, marginYHi);
        const int qx = floorSmall(tx), qy = floorSmall(ty);
        const int fx = (qx - 1) >> 1, fy = (qy - 1) >> 1;
        const int cx = fx + 1 - ((tx == qx ? 1 : 0) & qx & 1);
        const int cy = fy + 1 - ((ty == qy ? 1 : 0) & qy & 1);
        // An infinity or a NaN makes both ranges of its segments hold a
        // centre, which sends them to the rule's long segment, and that draws
        // nothing. (Chosen by masks, which the vectoriser takes where it
        // leaves these choices as branches.)
        const int notFinite = (x - x) + (y - y) == 0.0 ? 0 : -1;
        c.xFloor[i] = (fx & ~notFinite) | (allRows & notFinite);
        c.yFloor[i] = (fy & ~notFinite) | (allRows & notFinite);
        c.xCeil[i] = (cx & ~notFinite) | (noRow & notFinite);
        c.yCeil[i] = (cy & ~notFinite) | (noRow & notFinite);
    }
    for (std::size_t i = from; i < from + n; ++i) {
        c.col[i] = designOf(c.ux[i], uxHi);
        rowOf[i] = designOf(c.uy[i], uyHi);
    }
    // The blocks of the points' design pixels: the pixel itself at m = 1,
    // else from the tables.
    if (whole) {
        for (std::size_t i = from; i < from + n; ++i) {
            c.bx[i] = c.col[i];
            c.by[i] = rowOf[i];
            c.ex[i] = c.col[i] + 1;
            c.ey[i] = rowOf[i] + 1;
        }
    } else {
        const int* cols = r.colFirst;
        const int* rows = r.rowFirst;
        for (std::size_t i = from; i < from + n; ++i) {
            const int bx = cols[c.col[i]], nx = cols[c.col[i] + 1];
            const int by = rows[rowOf[i]], ny = rows[rowOf[i] + 1];
            c.bx[i] = bx;
            c.by[i] = by;
            c.ex[i] = nx > bx ? nx : bx + 1;
            c.ey[i] = ny > by ? ny : by + 1;
        }
    }
    for (std::size_t i = from; i < from + n; ++i) {
        const int bx = c.bx[i], by = c.by[i];
        const int inside = (static_cast<unsigned>(bx) < static_cast<unsigned>(w) ? 1 : 0) &
                           (static_cast<unsigned>(by) < static_cast<unsigned>(h) ? 1 : 0) &
                           (c.xFloor[i] != allRows ? 1 : 0);
        c.pixel[i] = inside ? by * stride + bx : -1;
    }
    // The segments ending at these points: their major axis, and the
    // centres their range holds along it.
    for (std::size_t i = from > 1 ? from : 1; i < from + n; ++i) {
        const double dx = c.x[i] - c.x[i - 1], dy = c.y[i] - c.y[i - 1];
        const int xMajor = magnitude(dx) >= magnitude(dy) ? 1 : 0;
        const int xLo = lesser(c.xCeil[i - 1], c.xCeil[i]), xHi = greater(c.xFloor[i - 1], c.xFloor[i]);
        const int yLo = lesser(c.yCeil[i - 1], c.yCeil[i]), yHi = greater(c.yFloor[i - 1], c.yFloor[i]);
        c.xMajor[i] = xMajor;
        c.lo[i] = xMajor ? xLo : yLo;
        c.hi[i] = xMajor ? xHi : yHi;
        c.forward[i] = (c.x[i] >= c.x[i - 1] ? 1 : 0) & (c.xFloor[i] != allRows ? 1 : 0);
    }
}

// The design pixels and flags of n points in twips (LoopData.h).
void locate(const Locating& l, const float* xy, std::size_t n, Located& out) {
    const float* __restrict in = xy;
    int* __restrict qxs = out.qx;
    int* __restrict qys = out.qy;
    int* __restrict flags = out.flags;
    constexpr double perTwip = 1.0 / 15.0;
    const double eps = l.eps, uxMost = l.uxMost, uyMost = l.uyMost;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = static_cast<double>(in[2 * j]) * perTwip, y = static_cast<double>(in[2 * j + 1]) * perTwip;
        const int near = (x >= -1.0 ? 1 : 0) & (x <= uxMost ? 1 : 0) & (y >= -1.0 ? 1 : 0) & (y <= uyMost ? 1 : 0);
        const double ux = clampTo(x, -1.0, uxMost), uy = clampTo(y, -1.0, uyMost);
        const int qx = floorSmall(ux), qy = floorSmall(uy);
        const double fx = ux - qx, fy = uy - qy;
        qxs[j] = qx;
        qys[j] = qy;
        flags[j] = near | ((fx > eps ? 1 : 0) & (fx < 1.0 - eps ? 1 : 0)) << 1 |
                   ((fy > eps ? 1 : 0) & (fy < 1.0 - eps ? 1 : 0)) << 2;
    }
}

// The summary of n located points (LoopData.h).
void summarise(const float* xy, const Located& at, std::size_t n, Summary& out) {
    const float* __restrict in = xy;
    int flags = nearPicture | clearX | clearY;
    int colLo = allRows, colHi = noRow;
    int rowLo = colLo, rowHi = colHi;
    for (std::size_t j = 0; j < n; ++j) {
        flags &= at.flags[j];
        colLo = lesser(colLo, at.qx[j]);
        colHi = greater(colHi, at.qx[j]);
        rowLo = lesser(rowLo, at.qy[j]);
        rowHi = greater(rowHi, at.qy[j]);
    }
    int forward = 1, fit = 1;
    for (std::size_t j = 1; j < n; ++j) {
        forward &= in[2 * j] >= in[2 * j - 2] ? 1 : 0;
        const int d = at.qy[j] - at.qy[j - 1];
        const int rows = d < 0 ? -d : d;
        fit &= ((at.flags[j] & at.flags[j - 1] & clearY) != 0 ? 1 : 0) | (in[2 * j + 1] == in[2 * j - 1] ? 1 : 0) |
               (rows >= 2 ? 1 : 0);
    }
    out = {flags, forward, fit, colLo, colHi, rowLo, rowHi};
}

// Coordinate v in twips carried along the first device pixels of its axis'
// design pixels (Carrying, LoopData.h). first(i) is DesignPixels' (ui/Twips.h),
// computed here rather than looked up, so that a point carries the same at
// any size of picture. A NaN stays a NaN and an infinity the same infinity;
// a coordinate a float cannot hold once carried is held at 3e38, so that
// only what was not finite is not finite after.
static inline double firstDevicePixel(int i, double m) {
    constexpr double twips = 15.0;
    return -floorSmall(-(static_cast<double>(15 * i) * m / twips - 0.5));  // the ceiling
}
static inline float carriedTo(float v, double m, double toLattice) {
    const double u = static_cast<double>(v) / 15.0;  // as the rule has it
    // Beyond 10^7 design pixels, far off any picture, by m per design pixel.
    constexpr double most = 1e7;
    const double inside = clampTo(u, -most, most);
    const int i = floorSmall(inside);
    const double from = firstDevicePixel(i, m), width = firstDevicePixel(i + 1, m) - from;
    double t = (from + (inside - i) * width + (u - inside) * m) * toLattice;
    constexpr double big = 3e38, most64 = 1.79e308;
    t = t > big && t < most64 ? big : t;
    t = t < -big && t > -most64 ? -big : t;
    return static_cast<float>(t);
}

// The n points (x, y pairs in twips) of xy carried to the lattice, in place.
void carry(const Carrying& c, float* xy, std::size_t n) {
    float* __restrict io = xy;
    const double m = c.m, toLattice = c.toLattice;
    for (std::size_t j = 0; j < 2 * n; ++j) io[j] = carriedTo(io[j], m, toLattice);
}
