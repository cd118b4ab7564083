#pragma once

#include <QImage>
#include <QRect>
#include <QTransform>
#include <span>
#include <utility>
#include <vector>

namespace lumivex {

// The pixel loops of the drawing: SSE2 where the build targets it (__SSE2__), with an AVX2 gather
// on x86 processors that have it, else the portable loops, which give the same pixels. Tests turn
// the vector loops off to check both on any machine (LUMIVEX_PORTABLE_PIXELS=1 does it for a run).
enum class PixelLoops { Portable, Sse2, Avx2 };
void SetPortablePixelLoops(bool portable);
PixelLoops ActivePixelLoops();

// The library's path elements (rlottie's VPath::Element), as its render tree holds them.
enum PathElement : char { kMoveTo = 0, kLineTo = 1, kCubicTo = 2, kClose = 3 };

// Anti-aliased path fill by exact area coverage: every edge adds its signed area to the cells of
// the rows it crosses, and a running sum along each row gives every pixel's coverage. A pixel's
// coverage is what the rasterisers of Qt and rlottie compute too, at a fraction of the cost of
// Qt's general rasteriser (docs/performance.md), and without Qt handing the spans of a large or
// textured fill to its thread pool. Rows are taken in strips, the runs between edges
// as whole runs.
class AreaFill {
  public:
    // Takes the path (the library's elements: move, line, cubic, close; its points two floats
    // each) mapped by `toDevice`, curves flattened to within a hundredth of a pixel. False for a
    // path this fill does not take (a perspective map, a point that is not finite, bounds beyond
    // 16384 pixels).
    bool setPath(const float* points, const char* elements, size_t count, const QTransform& toDevice);
    // Whether the last setPath was refused for its edges: more than a fill takes in time, and more
    // than QPainter's rasteriser draws in a frame's time (tenths of a second).
    bool overEdgeBound() const { return overEdgeBound_; }

    // The pixels a path covers whole, row by row: where a later opaque fill of it hides
    // whatever is drawn before it.
    struct Cover {
        QRect bounds;
        std::vector<std::pair<int, int>> spans; // for each row of bounds: columns [first, end)
    };
    // The cover of the path taken last, when it is one convex outline (false otherwise). A pixel
    // at its edge is left out, so that a coverage a rounding short of whole is never counted in.
    bool coverOf(Cover& cover) const;
    // The widest span of `hidden` on device row `y`: columns [first, end), empty when none.
    static std::pair<int, int> hiddenSpan(std::span<const Cover* const> hidden, int y);

    // Source-over of the premultiplied `colour` at the path's coverage into `target`
    // (ARGB32_Premultiplied), within `clip`; the non-zero or the even-odd rule. Pixels that one
    // of `hidden` covers are left as they are (in each row, the widest span of them).
    void fill(QImage& target, QRgb colour, const QRect& clip, bool evenOdd,
              std::span<const Cover* const> hidden = {});

    // The rectangle `rect` mapped by `toDevice`, as setPath takes a path.
    bool setRect(const QRectF& rect, const QTransform& toDevice);

    // The path filled with `picture` (RGB32 or ARGB32_Premultiplied): each pixel takes the
    // picture pixel nearest to its centre under `toPicture` (device to picture, clamped to the
    // picture's edge), at `opacity` (of 256) times the coverage. False, with nothing drawn, for a
    // map too large for its fixed-point steps. Leaves out what `hidden` covers, as fill does.
    bool fillPicture(QImage& target, const QImage& picture, const QTransform& toPicture, int opacity,
                     const QRect& clip, std::span<const Cover* const> hidden = {});

  private:
    void line(float x0, float y0, float x1, float y1);
    // The pixels of `area` within the path's bounds.
    QRect drawnPart(const QRect& area) const;
    // Adds the path's edges to the cells of columns [left, right) of rows [top, bottom).
    void accumulate(int left, int right, int top, int bottom);
    template <typename Paint>
    void sweepStrips(QImage& target, const QRect& part, bool evenOdd, std::span<const Cover* const> hidden,
                     Paint& paint);
    // Runs along the rows with the coverage of every pixel: `paint.run(to, y, from, end, alpha)`
    // for a run of equal coverage, `paint.pixel(to, y, x, alpha)` for one pixel; `to` is the row
    // from the buffer's left, y the device row.
    template <typename Paint>
    void sweep(QImage& target, bool evenOdd, std::span<const Cover* const> hidden, Paint& paint);

    std::vector<float> edges_;                     // x0 y0 x1 y1 for every edge, in device pixels
    mutable std::vector<float> crossLo_, crossHi_; // coverOf's
    int outlines_ = 0;
    bool overEdgeBound_ = false;
    float left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int cellsLeft_ = 0, cellsTop_ = 0, cellsWidth_ = 0, cellsHeight_ = 0;
    std::vector<float> cells_; // kept at zero between fills
    // For every row, which blocks of kBlock cells a line wrote to: the running sum is the same
    // across any other block, which is then skipped or filled as one run.
    static constexpr int kBlockBits = 3;
    std::vector<quint8> touched_; // kept at zero between fills
    int blocks_ = 0;
    void touch(int row, int from, int to) {
        quint8* marks = touched_.data() + size_t(row) * size_t(blocks_);
        for (int b = from >> kBlockBits; b <= to >> kBlockBits; ++b)
            marks[b] = 1;
    }
};

} // namespace lumivex
