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

// The n points (x, y pairs in twips) of xy carried to the lattice, in place
// (Carrying, LoopData.h), a chunk's worth at a time, in passes the vectoriser
// takes whole, in single precision (eight lanes), which is the points' own.
// The design pixel of a coordinate is the one that holds it in twips, 15 i
// <= v < 15 (i + 1): from a product, put right by comparisons, exact in
// single precision up to 10^6 design pixels, where it rounds across an edge;
// so one on an edge carries to its first device pixel exactly. A NaN stays
// a NaN and an infinity the same infinity; a finite coordinate a float
// cannot hold once carried is held at 3e38.
void carry(const Carrying& c, float* xy, std::size_t n) {
    constexpr float twips = 15.0f, perTwip = 1.0f / 15.0f, big = 3e38f;
    const float beyond = static_cast<float>(c.m / 15.0), toLattice = static_cast<float>(c.toLattice);
    const float lo = -2.0f * twips, hi = static_cast<float>(c.most) * twips;
    const int* first = c.first;
    float inside[2 * chunkPoints];
    int at[2 * chunkPoints];
    for (std::size_t done = 0; done < 2 * n;) {
        const std::size_t count = 2 * n - done < 2 * chunkPoints ? 2 * n - done : 2 * chunkPoints;
        float* __restrict io = xy + done;
        for (std::size_t j = 0; j < count; ++j) {
            const float v = io[j];
            const float above = v > lo ? v : lo;  // a NaN goes to lo
            const float in = above < hi ? above : hi;
            const float q = in * perTwip;
            const int t = static_cast<int>(q);
            const int i = t - (static_cast<float>(t) > q ? 1 : 0);
            const int up = twips * static_cast<float>(i + 1) <= in ? 1 : 0;
            const int down = twips * static_cast<float>(i) > in ? 1 : 0;
            inside[j] = in;
            at[j] = i + up - down;
        }
        for (std::size_t j = 0; j < count; ++j) {
            const int i = at[j];
            const float v = io[j];
            const float from = static_cast<float>(first[i]), width = static_cast<float>(first[i + 1] - first[i]);
            const float phi = (inside[j] - twips * static_cast<float>(i)) * perTwip;
            const float t = (from + phi * width + (v - inside[j]) * beyond) * toLattice;
            const float held = t < big ? (t > -big ? t : -big) : big;
            io[j] = (v - v) == 0.0f ? held : t;
        }
        done += count;
    }
}
