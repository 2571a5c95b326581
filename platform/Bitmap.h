// A picture in memory whose pixels are Colour values (0x00BBGGRR), so that pixel reads,
// fills and hit tests compare colours directly with no conversion.
//
// Copies share their pixels until one of them writes: the same object picture is placed many
// times, every placed object keeps its outline, and a drawing's canvas is kept again by the
// undo snapshot, while most of them are only ever read. Any non-const access to the pixels
// (Row, Pixels, SetPixel, a drawing or filling routine) first takes a copy of its own when the
// pixels are shared, so a writer never changes what another bitmap shows. A pointer or
// reference obtained from a non-const access stays valid for writing only until the bitmap is
// next copied.
#pragma once

#include "platform/Color.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace mz {

// Leaves the elements a vector makes without a value unset, where a plain vector zeroes them:
// a picture's pixels are written whole right after (by its decoder), and zeroing megabytes
// first took a good part of the start-up.
template <class T> struct TUnsetAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = TUnsetAllocator<U>; };
    TUnsetAllocator() = default;
    template <class U> explicit TUnsetAllocator(const TUnsetAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A> void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};

// A bitmap's pixels, row after row. Made with a size alone, they are not set.
using TPixels = std::vector<TColor, TUnsetAllocator<TColor>>;

// A bitmap's pixels read where they lie, whether its own or kept elsewhere (a mapped file).
// Compares as the pixels it shows, and converts to a vector of them.
class TPixelView {
  public:
    using value_type = TColor;
    using iterator = const TColor*;
    using const_iterator = const TColor*;
    TPixelView() = default;
    TPixelView(const TColor* data, size_t size) : FData(data), FSize(size) {}
    TPixelView(const TPixels& pixels) : FData(pixels.data()), FSize(pixels.size()) {}
    const TColor* data() const { return FData; }
    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    const TColor* begin() const { return FData; }
    const TColor* end() const { return FData + FSize; }
    TColor operator[](size_t i) const { return FData[i]; }
    operator TPixels() const { return TPixels(begin(), end()); }
    friend bool operator==(TPixelView a, TPixelView b) {
        return a.FSize == b.FSize &&
               (a.FData == b.FData || std::equal(a.begin(), a.end(), b.begin()));
    }

  private:
    const TColor* FData = nullptr;
    size_t FSize = 0;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0; // right and bottom exclusive
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool operator==(const TRect&) const = default;
};

inline TRect Rect(int l, int t, int r, int b) {
    return TRect{l, t, r, b};
}

enum class TTransparentMode { Auto, Fixed };

class Bitmap {
  public:
    Bitmap() = default;
    Bitmap(int width, int height) { SetSize(width, height); }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }

    // Resizing keeps the pixels that still fit; new pixels are white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, FHeight); }

    TColor Pixel(int x, int y) const { return Pixels()[Index(x, y)]; }
    void SetPixel(int x, int y, TColor c) {
        const size_t at = Index(x, y);
        Own()[at] = c & 0xFFFFFF;
    }
    // Reads outside the picture answer the given colour instead of failing.
    TColor PixelOr(int x, int y, TColor outside) const {
        return InBounds(x, y) ? Pixel(x, y) : outside;
    }
    bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }

    TPixelView Pixels() const {
        return {Data(), Data() ? static_cast<size_t>(FWidth) * FHeight : 0};
    }
    TPixels& Pixels() { return Own(); }
    TColor* Row(int y) { return Own().data() + static_cast<size_t>(y) * FWidth; }
    const TColor* Row(int y) const { return Data() + static_cast<size_t>(y) * FWidth; }
    // Makes the pixels this bitmap's own now rather than at its first write (a benchmark keeps
    // that copy out of what it times).
    void OwnPixels() { Own(); }
    // Whether both show the very same pixels in memory (a copy not written since).
    bool SharesPixelsWith(const Bitmap& o) const { return Data() && Data() == o.Data(); }
    // Shows width x height pixels kept elsewhere, read-only, for as long as `pixels` lives (a
    // file mapped by every copy of the program): this bitmap and its copies only read them,
    // and the first write makes them its own, as for shared pixels.
    void Borrow(std::shared_ptr<const TColor> pixels, int width, int height);
    // Whether it shows borrowed pixels still.
    bool Borrowed() const { return FBorrowed != nullptr; }
    // Whether its next write copies its pixels first (they are shared, borrowed or none).
    bool WriteCopiesFirst() const { return !FPixels || FPixels.use_count() != 1; }

    // Transparency: when on, drawing this bitmap leaves out its transparent colour. In the
    // automatic mode that colour is the bottom-left pixel.
    bool Transparent = false;
    TTransparentMode TransparentMode = TTransparentMode::Auto;
    TColor TransparentColorValue = clWhite;
    TColor TransparentColor() const;
    void SetTransparentColor(TColor c) {
        TransparentColorValue = c & 0xFFFFFF;
        TransparentMode = TTransparentMode::Fixed;
    }

    // The canvas brush: a new bitmap's brush is white and solid.
    TColor BrushColor = clWhite;

    // Copy of a whole bitmap with its transparency settings.
    void Assign(const Bitmap& src) { *this = src; }
    // Takes the size and pixels of src, keeping this bitmap's transparency and brush.
    void AssignPixels(const Bitmap& src) {
        FWidth = src.FWidth;
        FHeight = src.FHeight;
        FPixels = src.FPixels;
        FBorrowed = src.FBorrowed;
    }
    // The same as pixels of its own, copied now into those it owns already when nothing
    // shares them and they have room: a bitmap that takes picture after picture of like sizes
    // allocates once, and no page of it faults again.
    void CopyPixelsFrom(const Bitmap& src);

    void Fill(TColor c);
    void FillRect(const TRect& r, TColor c);
    // One-pixel frame of the rectangle in the brush colour.
    void FrameRect(const TRect& r);
    // Draws src with its top-left corner at (x, y), honouring src's transparency.
    void Draw(int x, int y, const Bitmap& src);
    // Draws src scaled into the rectangle, honouring src's transparency.
    void StretchDraw(const TRect& dest, const Bitmap& src);
    // Copies the source rectangle onto the destination rectangle, scaled when the sizes
    // differ: area averaging when shrinking, nearest pixel when enlarging. No transparency.
    void CopyRect(const TRect& dest, const Bitmap& src, const TRect& source);
    // Surface-mode flood fill: the 4-connected area of pixels of exactly `target` that holds
    // the seed is painted with the brush colour; nothing happens when the seed has another
    // colour or lies outside.
    void FloodFill(int x, int y, TColor target);
    void MirrorHorizontally();

    // BMP files. Loading replaces size and pixels; failures throw EPlatformError with the
    // program's messages.
    void LoadFromFile(const std::string& path);
    void SaveToFile(const std::string& path) const;
    // The same from and to memory (used by the picture-library container).
    void LoadFromBmpBytes(std::span<const std::uint8_t> bytes, const std::string& what);
    std::vector<std::uint8_t> SaveToBmpBytes() const;

    bool SamePixels(const Bitmap& o) const {
        return FWidth == o.FWidth && FHeight == o.FHeight &&
               (SharesPixelsWith(o) || Pixels() == o.Pixels());
    }

  private:
    size_t Index(int x, int y) const;
    // The pixels, made this bitmap's own first when another bitmap shares them or they are
    // borrowed.
    TPixels& Own() {
        if (!FPixels || FPixels.use_count() != 1) Unshare();
        return *FPixels;
    }
    void Unshare();
    // LoadFromFile for the plain kind of BMP; false, having changed nothing, for another.
    bool LoadPlainBmpFile(const std::string& path);
    // Takes new pixels of its own, whatever it showed before.
    void Adopt(std::shared_ptr<TPixels> pixels) {
        FPixels = std::move(pixels);
        FBorrowed.reset();
    }
    const TColor* Data() const { return FPixels ? FPixels->data() : FBorrowed.get(); }
    static bool ShrinkInside(Bitmap& dest, const TRect& d, const Bitmap& src, const TRect& s,
                             Bitmap* half);
    friend void ShrinkTwoSizes(const Bitmap&, const TRect&, Bitmap&, Bitmap&);
    int FWidth = 0, FHeight = 0;
    std::shared_ptr<TPixels> FPixels;        // absent while the bitmap is empty or borrows
    std::shared_ptr<const TColor> FBorrowed; // pixels kept elsewhere, when it borrows
};

// Shrinks the source rectangle of src onto the whole of `full` and onto the whole of `half`,
// each exactly as CopyRect would. When `half` is half of `full` in both directions (the two
// gallery thumbnails), its pixels come from the sums of full's, so the source is read once.
void ShrinkTwoSizes(const Bitmap& src, const TRect& source, Bitmap& full, Bitmap& half);

// Whether shrinking may use the processor's 256-bit instructions where it has them (the
// default); the other way gives the very same pixels, and the tests check both.
void UseWideLanesInShrink(bool wide);

// Clips a blit of a w x h source placed at (x, y) onto a destination of dw x dh, intersected
// with `clip`. Returns false when nothing is left; otherwise the visible rectangle in
// destination coordinates.
bool ClipBlit(int x, int y, int w, int h, const TRect& clip, TRect& visible);

} // namespace mz
