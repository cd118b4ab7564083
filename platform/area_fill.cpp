#include "platform/area_fill.h"

#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <tuple>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define LUMIVEX_AVX2_GATHER 1
#endif

namespace lumivex {

namespace {

// Larger bounds are left to QPainter rather than given a buffer of their own.
constexpr float kMaxExtent = 16384.0f;
// How far a flattened curve may stray from the curve, in pixels.
constexpr float kFlatness = 0.01f;
// Edges of one path: a path of tens of thousands of curves would otherwise take a gigabyte of
// edges. The tree drawing leaves a frame with more to the library.
constexpr size_t kMaxEdges = size_t(1) << 17;

// Qt's own x * a / 255 on the four channels at once, so that blends agree with its blends.
inline quint32 byteMul(quint32 x, quint32 a) {
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffull) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffull) + 0x0080008000800080ull) >> 8;
    t &= 0x00ff00ff00ff00ffull;
    return quint32(t) | quint32(t >> 24);
}

std::atomic<bool> portableOnly{qEnvironmentVariableIntValue("LUMIVEX_PORTABLE_PIXELS") == 1};

// Whether the SSE2 loops run: built with them, and not turned off.
inline bool vectorLoops() {
#if defined(__SSE2__)
    return !portableOnly.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

#if defined(__SSE2__)
// Qt's t / 255 on eight 16-bit products at once: (t + t / 256 + 128) / 256.
inline __m128i div255(__m128i t) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// `source` over four pixels at once: what Qt's SSE2 blend does.
inline void blendFour(QRgb* to, __m128i src, __m128i inverse) {
    const __m128i zero = _mm_setzero_si128();
    auto scale = [&](__m128i x) { return div255(_mm_mullo_epi16(x, inverse)); };
    auto* at = reinterpret_cast<__m128i*>(to);
    const __m128i d = _mm_loadu_si128(at);
    const __m128i kept =
        _mm_packus_epi16(scale(_mm_unpacklo_epi8(d, zero)), scale(_mm_unpackhi_epi8(d, zero)));
    _mm_storeu_si128(at, _mm_add_epi8(kept, src));
}
#endif

// `source` over `count` pixels, four at a time where the processor can.
void blendRun(QRgb* to, int count, QRgb source) {
    int x = 0;
#if defined(__SSE2__)
    if (vectorLoops()) {
        const __m128i src = _mm_set1_epi32(int(source));
        const __m128i inverse = _mm_set1_epi16(short(255 - qAlpha(source)));
        for (; x + 4 <= count; x += 4)
            blendFour(to + x, src, inverse);
    }
#endif
    for (; x < count; ++x)
        to[x] = source + byteMul(to[x], 255u - qAlpha(source));
}

// `colour` into `count` pixels, four at a time (std::fill stays a loop of single stores here).
void fillRun(QRgb* to, int count, QRgb colour) {
    int x = 0;
#if defined(__SSE2__)
    if (vectorLoops()) {
        const __m128i value = _mm_set1_epi32(int(colour));
        for (; x + 4 <= count; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), value);
    }
#endif
    for (; x < count; ++x)
        to[x] = colour;
}

// Qt's (x * a + y * b) / 255 on the four channels at once.
inline quint32 interpolate255(quint32 x, quint32 a, quint32 y) {
    const quint32 b = 255 - a;
    quint32 t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

#if defined(__SSE2__)
// interpolate255 of four pixels at once: `x` at `a`, `y` at 255 - a.
inline __m128i interpolate255x4(__m128i x, __m128i a, __m128i y) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i b = _mm_sub_epi16(_mm_set1_epi16(255), a);
    auto mix = [&](__m128i xs, __m128i ys) {
        return div255(_mm_add_epi16(_mm_mullo_epi16(xs, a), _mm_mullo_epi16(ys, b)));
    };
    return _mm_packus_epi16(mix(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero)),
                            mix(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero)));
}

// Four opaque picture pixels into `to` at `a` (of 255; `weight` holds it in every lane).
inline void putOpaqueFour(QRgb* to, __m128i source, int a, __m128i weight) {
    auto* d = reinterpret_cast<__m128i*>(to);
    source = _mm_or_si128(source, _mm_set1_epi32(int(0xff000000u)));
    _mm_storeu_si128(d, a == 255 ? source : interpolate255x4(source, weight, _mm_loadu_si128(d)));
}
#endif

#if defined(LUMIVEX_AVX2_GATHER)

// A turned opaque picture's run of pixels, eight at a time: their picture pixels fetched in one
// gather, faster than eight loads (docs/performance.md). Answers the column it stopped at, `fx`
// and `fy` moved on.
// Only where `inside` holds (no clamping). fillPicture's bound of 32768 x 32768 pixels keeps
// every index within 31 bits, and a 32-bit picture's rows are whole pixels.
__attribute__((target("avx2"))) int gatherTurnedRun(QRgb* to, const uchar* bits, qsizetype bytesPerLine,
                                                    qint64& fx, qint64& fy, qint64 stepX, qint64 stepY, int x,
                                                    int end, int a) {
    if (end - x < 8)
        return x;
    // The 32.32 positions of eight columns, as two sets of four 64-bit lanes each way.
    __m256i x0 = _mm256_setr_epi64x(fx, fx + stepX, fx + 2 * stepX, fx + 3 * stepX);
    __m256i y0 = _mm256_setr_epi64x(fy, fy + stepY, fy + 2 * stepY, fy + 3 * stepY);
    __m256i x1 = _mm256_add_epi64(x0, _mm256_set1_epi64x(4 * stepX));
    __m256i y1 = _mm256_add_epi64(y0, _mm256_set1_epi64x(4 * stepY));
    const __m256i eightX = _mm256_set1_epi64x(8 * stepX), eightY = _mm256_set1_epi64x(8 * stepY);
    const __m256i rowPixels = _mm256_set1_epi32(int(bytesPerLine / 4));
    // The whole parts (the upper 32 bits of each lane) of both sets, in column order.
    const __m256i upper = _mm256_setr_epi32(1, 3, 5, 7, 0, 2, 4, 6);
    const __m128i weight = _mm_set1_epi16(short(a));
    for (; x + 8 <= end; x += 8) {
        const __m256i rows = _mm256_permute2x128_si256(_mm256_permutevar8x32_epi32(y0, upper),
                                                       _mm256_permutevar8x32_epi32(y1, upper), 0x20);
        const __m256i columns = _mm256_permute2x128_si256(_mm256_permutevar8x32_epi32(x0, upper),
                                                          _mm256_permutevar8x32_epi32(x1, upper), 0x20);
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(rows, rowPixels), columns);
        const __m256i pixels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(bits), index, 4);
        putOpaqueFour(to + x, _mm256_castsi256_si128(pixels), a, weight);
        putOpaqueFour(to + x + 4, _mm256_extracti128_si256(pixels, 1), a, weight);
        x0 = _mm256_add_epi64(x0, eightX);
        x1 = _mm256_add_epi64(x1, eightX);
        y0 = _mm256_add_epi64(y0, eightY);
        y1 = _mm256_add_epi64(y1, eightY);
    }
    fx = _mm256_extract_epi64(x0, 0);
    fy = _mm256_extract_epi64(y0, 0);
    return x;
}

const bool kGather = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

// Whether gatherTurnedRun runs: built for x86, on a processor with AVX2, and not turned off.
inline bool gatherLoops() {
#if defined(LUMIVEX_AVX2_GATHER)
    return kGather && vectorLoops();
#else
    return false;
#endif
}

// The picture pixel nearest to each pixel centre, clamped to the picture, stepping along a row
// in 32.32 fixed point (so that the steps add up to no visible drift over a row).
struct PictureFill {
    const uchar* bits;
    qsizetype bytesPerLine;
    int constAlpha; // of 256
    bool solid;     // no alpha: the picture replaces what it covers whole
    QTransform map; // from the buffer's columns and device rows
    qint64 stepX, stepY;
    int width, height;
    int rowY = std::numeric_limits<int>::min();
    qint64 rowX0 = 0, rowY0 = 0; // the centre of the row's first column
    static qint64 fixed(double v) { return qint64(std::floor(v * 4294967296.0)); }
    void startRow(int y) {
        if (y == rowY)
            return;
        rowY = y;
        const double cy = y + 0.5;
        rowX0 = fixed(map.m21() * cy + map.m11() * 0.5 + map.dx());
        rowY0 = fixed(map.m22() * cy + map.m12() * 0.5 + map.dy());
    }
    QRgb at(int x) const {
        const qint64 fx = rowX0 + stepX * x, fy = rowY0 + stepY * x;
        const int px = int(std::clamp<qint64>(fx >> 32, 0, width - 1));
        const int py = int(std::clamp<qint64>(fy >> 32, 0, height - 1));
        return reinterpret_cast<const QRgb*>(bits + py * bytesPerLine)[px];
    }
    // Whether columns [from, end) of the row all map inside the picture: the map is linear
    // along a row, so its ends tell, and such a run needs no clamping.
    bool inside(int from, int end) const {
        auto within = [](qint64 f, int n) { return f >= 0 && (f >> 32) < n; };
        return within(rowX0 + stepX * from, width) && within(rowX0 + stepX * (end - 1), width) &&
               within(rowY0 + stepY * from, height) && within(rowY0 + stepY * (end - 1), height);
    }
    void put(QRgb& to, QRgb source, int a) const {
        if (solid) {
            to = a == 255 ? source | 0xff000000u : interpolate255(source | 0xff000000u, quint32(a), to);
            return;
        }
        if (a != 255)
            source = byteMul(source, quint32(a));
        to = source + byteMul(to, 255u - qAlpha(source));
    }
    void run(QRgb* to, int y, int from, int end, int alpha) {
        const int a = (alpha * constAlpha) >> 8;
        if (a == 0)
            return;
        startRow(y);
        if (solid && inside(from, end)) {
            // Four pixels at a time, stepping through the picture without clamping.
            qint64 fx = rowX0 + stepX * from, fy = rowY0 + stepY * from;
            auto next = [&] {
                const QRgb p = reinterpret_cast<const QRgb*>(bits + (fy >> 32) * bytesPerLine)[fx >> 32];
                fx += stepX;
                fy += stepY;
                return int(p);
            };
            int x = from;
#if defined(LUMIVEX_AVX2_GATHER)
            if (gatherLoops())
                x = gatherTurnedRun(to, bits, bytesPerLine, fx, fy, stepX, stepY, x, end, a);
#endif
#if defined(__SSE2__)
            if (vectorLoops()) {
                const __m128i weight = _mm_set1_epi16(short(a));
                for (; x + 4 <= end; x += 4) {
                    const int p0 = next(), p1 = next(), p2 = next(), p3 = next();
                    putOpaqueFour(to + x, _mm_set_epi32(p3, p2, p1, p0), a, weight);
                }
            }
#endif
            for (; x < end; ++x)
                put(to[x], QRgb(next()), a);
            return;
        }
        for (int x = from; x < end; ++x)
            put(to[x], at(x), a);
    }
    void pixel(QRgb* to, int y, int x, int alpha) {
        const int a = (alpha * constAlpha) >> 8;
        if (a == 0)
            return;
        startRow(y);
        put(to[x], at(x), a);
    }
};
} // namespace

bool AreaFill::setPath(const float* p, const char* elements, size_t count, const QTransform& toDevice) {
    edges_.clear();
    overEdgeBound_ = false;
    if (toDevice.type() == QTransform::TxProject)
        return false;
    left_ = top_ = std::numeric_limits<float>::max();
    right_ = bottom_ = std::numeric_limits<float>::lowest();
    float startX = 0, startY = 0, lastX = 0, lastY = 0;
    bool open = false;
    bool finite = true; // and within what a float holds
    auto map = [&](float x, float y) {
        qreal dx = 0, dy = 0;
        toDevice.map(qreal(x), qreal(y), &dx, &dy);
        if (!(std::abs(dx) < 1e9 && std::abs(dy) < 1e9)) {
            finite = false;
            dx = dy = 0;
        }
        return std::pair{float(dx), float(dy)};
    };
    auto lineTo = [&](float x, float y) {
        edges_.insert(edges_.end(), {lastX, lastY, x, y});
        left_ = std::min(left_, x);
        right_ = std::max(right_, x);
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
        lastX = x;
        lastY = y;
    };
    outlines_ = 0;
    auto close = [&] {
        if (open && (lastX != startX || lastY != startY))
            lineTo(startX, startY);
        if (open && !edges_.empty())
            ++outlines_;
        open = false;
    };
    for (size_t i = 0; i < count; ++i) {
        switch (elements[i]) {
        case kMoveTo: {
            close(); // a fill closes every outline
            std::tie(startX, startY) = map(p[0], p[1]);
            lastX = startX;
            lastY = startY;
            left_ = std::min(left_, startX);
            right_ = std::max(right_, startX);
            top_ = std::min(top_, startY);
            bottom_ = std::max(bottom_, startY);
            open = true;
            p += 2;
            break;
        }
        case kLineTo: {
            const auto [x, y] = map(p[0], p[1]);
            lineTo(x, y);
            p += 2;
            if (edges_.size() / 4 > kMaxEdges) {
                overEdgeBound_ = true;
                return false;
            }
            break;
        }
        case kCubicTo: {
            const float x0 = lastX, y0 = lastY;
            const auto [x1, y1] = map(p[0], p[1]);
            const auto [x2, y2] = map(p[2], p[3]);
            const auto [x3, y3] = map(p[4], p[5]);
            p += 6;
            // Segments for a deviation under kFlatness: it is at most 3/4 of the largest second
            // difference of the control points over the square of the segments.
            const float dd = std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                                      std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
            const float want = std::ceil(std::sqrt(0.75f * dd / kFlatness));
            if (!(want < 1000.0f) || !finite)
                return false; // not finite, or a curve larger than any frame
            const int n = std::max(1, int(want));
            if (edges_.size() / 4 + size_t(n) > kMaxEdges) {
                overEdgeBound_ = true;
                return false;
            }
            for (int k = 1; k < n; ++k) {
                const float t = float(k) / float(n), u = 1.0f - t;
                const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                lineTo(a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3);
            }
            lineTo(x3, y3);
            break;
        }
        default:
            close();
            break;
        }
    }
    close();
    if (edges_.empty())
        return finite;
    return finite && right_ - left_ < kMaxExtent && bottom_ - top_ < kMaxExtent && left_ > -kMaxExtent &&
           top_ > -kMaxExtent && right_ < kMaxExtent && bottom_ < kMaxExtent;
}

bool AreaFill::coverOf(Cover& cover) const {
    cover.spans.clear();
    cover.bounds = QRect();
    if (outlines_ != 1 || edges_.size() < 12)
        return false;
    // Convex: every corner turns the same way, and all of them together once around.
    const size_t n = edges_.size() / 4;
    double turned = 0;
    int sense = 0;
    for (size_t i = 0; i < n; ++i) {
        const float* a = &edges_[i * 4];
        const float* b = &edges_[((i + 1) % n) * 4];
        const double ax = a[2] - a[0], ay = a[3] - a[1], bx = b[2] - b[0], by = b[3] - b[1];
        const double cross = ax * by - ay * bx, dot = ax * bx + ay * by;
        if (ax == 0 && ay == 0)
            continue;
        if (std::abs(cross) > 1e-9 * (ax * ax + ay * ay + bx * bx + by * by)) {
            const int s = cross > 0 ? 1 : -1;
            if (sense != 0 && s != sense)
                return false;
            sense = s;
        }
        turned += std::atan2(cross, dot);
    }
    if (std::abs(std::abs(turned) - 2 * M_PI) > 0.01)
        return false;
    // A convex outline's left side is furthest right at a row's top or bottom, and its right side
    // furthest left there.
    const int first = int(std::ceil(top_)) + 1, end = int(std::floor(bottom_)) - 1;
    if (end <= first)
        return false;
    // Where the outline crosses each row line from `first` to `end`, leftmost and rightmost: each
    // edge adds the lines it spans (a level edge both its ends).
    const size_t lines = size_t(end - first + 1);
    crossLo_.assign(lines, std::numeric_limits<float>::max());
    crossHi_.assign(lines, std::numeric_limits<float>::lowest());
    for (size_t e = 0; e < edges_.size(); e += 4) {
        const float x0 = edges_[e], y0 = edges_[e + 1], x1 = edges_[e + 2], y1 = edges_[e + 3];
        const int from = std::max(first, int(std::ceil(std::min(y0, y1))));
        const int to = std::min(end, int(std::floor(std::max(y0, y1))));
        for (int line = from; line <= to; ++line) {
            const float y = float(line);
            const float x = y0 == y1 ? x0 : x0 + (y - y0) * (x1 - x0) / (y1 - y0);
            float& lo = crossLo_[size_t(line - first)];
            float& hi = crossHi_[size_t(line - first)];
            lo = std::min({lo, x, y0 == y1 ? x1 : x});
            hi = std::max({hi, x, y0 == y1 ? x1 : x});
        }
    }
    int left = std::numeric_limits<int>::max(), right = std::numeric_limits<int>::min();
    for (int y = first; y < end; ++y) {
        const size_t i = size_t(y - first);
        const int from = int(std::ceil(std::max(crossLo_[i], crossLo_[i + 1]))) + 1;
        const int to = std::max(from, int(std::floor(std::min(crossHi_[i], crossHi_[i + 1]))) - 1);
        cover.spans.emplace_back(from, to);
        left = std::min(left, from);
        right = std::max(right, to);
    }
    if (right <= left)
        return false;
    cover.bounds = QRect(left, first, right - left, end - first);
    return true;
}

std::pair<int, int> AreaFill::hiddenSpan(std::span<const Cover* const> hidden, int y) {
    std::pair<int, int> widest{0, 0};
    for (const Cover* cover : hidden) {
        const int r = y - cover->bounds.top();
        if (r < 0 || r >= cover->bounds.height())
            continue;
        const std::pair<int, int> span = cover->spans[size_t(r)];
        if (span.second - span.first > widest.second - widest.first)
            widest = span;
    }
    return widest;
}

// Adds a line's signed area to the cells of every row it crosses: in each row, the cells it
// passes get the part of the row's height to their right, and the running sum carries it on.
void AreaFill::line(float x0, float y0, float x1, float y1) {
    if (y0 == y1)
        return;
    float dir = 1.0f;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1.0f;
    }
    const float dxdy = (x1 - x0) / (y1 - y0);
    float x = x0;
    int first = int(std::floor(y0));
    if (first < 0) {
        x = std::clamp(x - y0 * dxdy, 0.0f, float(cellsWidth_));
        first = 0;
    }
    const int last = std::min(cellsHeight_, int(std::ceil(y1)));
    const int stride = cellsWidth_ + 2;
    const float maxX = float(cellsWidth_);
    for (int y = first; y < last; ++y) {
        float* row = cells_.data() + size_t(y) * size_t(stride);
        const float dy = std::min(float(y + 1), y1) - std::max(float(y), y0);
        const float xnext = std::clamp(x + dxdy * dy, 0.0f, maxX);
        const float d = dy * dir;
        const float lo = std::min(x, xnext), hi = std::max(x, xnext);
        const float loFloor = std::floor(lo);
        const int loCell = int(loFloor);
        const float hiCeil = std::ceil(hi);
        const int hiCell = int(hiCeil);
        touch(y, loCell, std::max(hiCell, loCell + 1));
        if (hiCell <= loCell + 1) {
            const float mid = 0.5f * (x + xnext) - loFloor;
            row[loCell] += d - d * mid;
            row[loCell + 1] += d * mid;
        } else {
            const float s = 1.0f / (hi - lo);
            const float loFrac = lo - loFloor;
            const float a0 = 0.5f * s * (1.0f - loFrac) * (1.0f - loFrac);
            const float hiFrac = hi - hiCeil + 1.0f;
            const float am = 0.5f * s * hiFrac * hiFrac;
            row[loCell] += d * a0;
            if (hiCell == loCell + 2) {
                row[loCell + 1] += d * (1.0f - a0 - am);
            } else {
                const float a1 = s * (1.5f - loFrac);
                row[loCell + 1] += d * (a1 - a0);
                for (int c = loCell + 2; c < hiCell - 1; ++c)
                    row[c] += d * s;
                const float a2 = a1 + float(hiCell - loCell - 3) * s;
                row[hiCell - 1] += d * (1.0f - a2 - am);
            }
            row[hiCell] += d * am;
        }
        x = xnext;
    }
}

QRect AreaFill::drawnPart(const QRect& area) const {
    if (edges_.empty() || area.isEmpty())
        return QRect();
    const int left = std::max(int(std::floor(left_)), area.left());
    const int right = std::min(int(std::ceil(right_)), area.right() + 1);
    const int top = std::max(int(std::floor(top_)), area.top());
    const int bottom = std::min(int(std::ceil(bottom_)), area.bottom() + 1);
    if (left >= right || top >= bottom)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void AreaFill::accumulate(int left, int right, int top, int bottom) {
    cellsLeft_ = left;
    cellsTop_ = top;
    cellsWidth_ = right - left;
    cellsHeight_ = bottom - top;
    const int stride = cellsWidth_ + 2;
    const size_t needed = size_t(stride) * size_t(cellsHeight_);
    if (cells_.size() < needed)
        cells_.resize(needed, 0.0f);
    blocks_ = (stride >> kBlockBits) + 1;
    if (touched_.size() < size_t(blocks_) * size_t(cellsHeight_))
        touched_.resize(size_t(blocks_) * size_t(cellsHeight_), 0);

    // Parts of an edge left of the buffer add their area at its left side (the row is covered from
    // there on), parts right of it change nothing inside: both become vertical at the side.
    const float lx = float(left), rx = float(right);
    auto put = [&](float x0, float y0, float x1, float y1) {
        line(std::clamp(x0, lx, rx) - lx, y0 - float(top), std::clamp(x1, lx, rx) - lx, y1 - float(top));
    };
    const float ty = float(top), by = float(bottom);
    for (size_t e = 0; e < edges_.size(); e += 4) {
        const float x0 = edges_[e], y0 = edges_[e + 1], x1 = edges_[e + 2], y1 = edges_[e + 3];
        if ((y0 <= ty && y1 <= ty) || (y0 >= by && y1 >= by))
            continue; // crosses none of these rows
        float cuts[2];
        int n = 0;
        for (const float side : {lx, rx})
            if ((x0 < side) != (x1 < side) && x0 != x1) {
                const float t = (side - x0) / (x1 - x0);
                if (t > 0.0f && t < 1.0f)
                    cuts[n++] = t;
            }
        if (n == 2 && cuts[0] > cuts[1])
            std::swap(cuts[0], cuts[1]);
        float px = x0, py = y0;
        for (int k = 0; k < n; ++k) {
            const float qx = x0 + (x1 - x0) * cuts[k], qy = y0 + (y1 - y0) * cuts[k];
            put(px, py, qx, qy);
            px = qx;
            py = qy;
        }
        put(px, py, x1, y1);
    }
}

template <typename Paint>
void AreaFill::sweep(QImage& target, bool evenOdd, std::span<const Cover* const> hidden, Paint& paint) {
    auto alphaOf = [evenOdd](float sum) {
        float cover = std::abs(sum);
        if (evenOdd) {
            cover -= 2.0f * std::floor(cover * 0.5f);
            if (cover > 1.0f)
                cover = 2.0f - cover;
        }
        return int(std::min(cover, 1.0f) * 255.0f + 0.5f);
    };
    constexpr int kBlock = 1 << kBlockBits;
    const int stride = cellsWidth_ + 2, left = cellsLeft_, top = cellsTop_;
    for (int y = 0; y < cellsHeight_; ++y) {
        float* row = cells_.data() + size_t(y) * size_t(stride);
        quint8* marks = touched_.data() + size_t(y) * size_t(blocks_);
        auto* to = reinterpret_cast<QRgb*>(target.scanLine(top + y)) + left;
        // Columns a later opaque fill writes over: [skipFrom, skipTo).
        auto [skipFrom, skipTo] = hiddenSpan(hidden, top + y);
        skipFrom -= left;
        skipTo -= left;
        auto run = [&](int from, int end, int alpha) {
            if (end > from && alpha != 0)
                paint.run(to, top + y, from, end, alpha);
        };
        float sum = 0.0f;
        for (int b = 0; b < blocks_;) {
            if (!marks[b]) {
                // Blocks no line passes, one run at the sum so far.
                int next = b + 1;
                while (next + 8 <= blocks_ && !qFromUnaligned<quint64>(marks + next))
                    next += 8;
                while (next < blocks_ && !marks[next])
                    ++next;
                const int from = b * kBlock, shown = std::min(next * kBlock, cellsWidth_);
                const int alpha = alphaOf(sum);
                run(from, std::min(shown, skipFrom), alpha);
                run(std::max(from, skipTo), shown, alpha);
                b = next;
                continue;
            }
            marks[b] = 0;
            const int from = b * kBlock, end = std::min(from + kBlock, stride);
            const int shown = std::min(end, cellsWidth_);
            for (int x = from; x < end; ++x) {
                sum += row[x];
                row[x] = 0.0f;
                if (x >= shown || (x >= skipFrom && x < skipTo))
                    continue;
                if (const int alpha = alphaOf(sum))
                    paint.pixel(to, top + y, x, alpha);
            }
            ++b;
        }
    }
}

// A few rows at a time, so that the cells of a frame-sized shape stay a small buffer.
template <typename Paint>
void AreaFill::sweepStrips(QImage& target, const QRect& part, bool evenOdd,
                           std::span<const Cover* const> hidden, Paint& paint) {
    constexpr int kStripRows = 64;
    for (int top = part.top(); top <= part.bottom(); top += kStripRows) {
        accumulate(part.left(), part.right() + 1, top, std::min(top + kStripRows, part.bottom() + 1));
        sweep(target, evenOdd, hidden, paint);
    }
}

void AreaFill::fill(QImage& target, QRgb colour, const QRect& clip, bool evenOdd,
                    std::span<const Cover* const> hidden) {
    const QRect part = drawnPart(clip & target.rect());
    if (qAlpha(colour) == 0 || part.isEmpty())
        return;
    struct Solid {
        QRgb colour;
        bool opaque;
        void run(QRgb* to, int, int from, int end, int alpha) const {
            if (alpha == 255 && opaque)
                fillRun(to + from, end - from, colour);
            else
                blendRun(to + from, end - from, alpha == 255 ? colour : byteMul(colour, quint32(alpha)));
        }
        void pixel(QRgb* to, int, int x, int alpha) const {
            if (alpha == 255 && opaque) {
                to[x] = colour;
                return;
            }
            const QRgb source = alpha == 255 ? colour : byteMul(colour, quint32(alpha));
            to[x] = source + byteMul(to[x], 255u - qAlpha(source));
        }
    } paint{colour, qAlpha(colour) == 255};
    sweepStrips(target, part, evenOdd, hidden, paint);
}

void SetPortablePixelLoops(bool portable) {
    portableOnly.store(portable, std::memory_order_relaxed);
}

PixelLoops ActivePixelLoops() {
    if (gatherLoops())
        return PixelLoops::Avx2;
    return vectorLoops() ? PixelLoops::Sse2 : PixelLoops::Portable;
}

bool AreaFill::setRect(const QRectF& rect, const QTransform& toDevice) {
    const float points[] = {float(rect.left()), float(rect.top()),   float(rect.right()),
                            float(rect.top()),  float(rect.right()), float(rect.bottom()),
                            float(rect.left()), float(rect.bottom())};
    const char elements[] = {kMoveTo, kLineTo, kLineTo, kLineTo, kClose};
    return setPath(points, elements, sizeof elements, toDevice);
}

bool AreaFill::fillPicture(QImage& target, const QImage& picture, const QTransform& toPicture, int opacity,
                           const QRect& clip, std::span<const Cover* const> hidden) {
    // The fixed-point steps below hold any map from frames of up to kMaxExtent pixels into
    // pictures of up to 32768 that moves by less than 2^28 and stretches by less than 2^15; a map
    // beyond that (a nearly flat picture's inverse) is left to QPainter.
    const double stretch = 32768.0, move = 268435456.0;
    const bool takes = std::abs(toPicture.m11()) < stretch && std::abs(toPicture.m12()) < stretch &&
                       std::abs(toPicture.m21()) < stretch && std::abs(toPicture.m22()) < stretch &&
                       std::abs(toPicture.dx()) < move && std::abs(toPicture.dy()) < move &&
                       toPicture.isAffine();
    if (!takes || picture.width() > 32768 || picture.height() > 32768)
        return false;
    const QRect part = drawnPart(clip & target.rect());
    if (opacity <= 0 || picture.isNull() || part.isEmpty())
        return true;
    // Cell x is device column part.left() + x.
    const QTransform map = QTransform::fromTranslate(part.left(), 0) * toPicture;
    PictureFill paint{picture.constBits(),
                      picture.bytesPerLine(),
                      opacity,
                      !picture.hasAlphaChannel(),
                      map,
                      PictureFill::fixed(map.m11()),
                      PictureFill::fixed(map.m12()),
                      picture.width(),
                      picture.height()};
    sweepStrips(target, part, false, hidden, paint);
    return true;
}

} // namespace lumivex
