/*
 * Turns SVG sources into pixels and derives the other pictures from them. RenderSvg yields
 * straight RGBA, which Flatten makes into an opaque Bitmap; LineArtOf and Thumbnail each build a
 * new Bitmap from such a one, and WritePng stores it. The functions share no state, but they rely
 * on exact colour matches with black and the key, so blended edge pixels matter to the later
 * steps.
 */
#include "tools/art/Render.h"

#include "platform/Handles.h"
#include "platform/PngFile.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mz::art {

TRgba RenderSvg(const std::string& path, bool crisp, int width, int height) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
        // The message is copied first because freeing the error frees its text too.
        std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error(path + ": " + why);
    }
    if (crisp) {
        // Forces every shape and text of the source to be drawn without anti-aliasing, so the
        // bitmap holds exactly the colours written in the SVG.
        static const char css[] = "* { shape-rendering: crispEdges !important; text-rendering: "
                                  "optimizeSpeed !important; }";
        rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(css), sizeof css - 1,
                                   nullptr);
    }
    gdouble w = 0, h = 0;
    // Checked even when the caller gives both sizes, so a source without a usable size of its own
    // is always refused.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
        g_object_unref(handle);
        throw std::runtime_error(path + ": the SVG has no width and height in pixels");
    }
    // Each side falls back by itself: giving only a width keeps the SVG's own height.
    const int outW = width > 0 ? width : static_cast<int>(std::lround(w));
    const int outH = height > 0 ? height : static_cast<int>(std::lround(h));
    const TCairoSurface owned(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outW, outH));
    cairo_surface_t* surface = owned.get();
    const TCairo cr(cairo_create(surface));
    if (crisp) cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    RsvgRectangle viewport{0, 0, static_cast<double>(outW), static_cast<double>(outH)};
    const bool ok = rsvg_handle_render_document(handle, cr.get(), &viewport, &error);
    // Released before the result is tested, so success and failure both drop the handle.
    g_object_unref(handle);
    if (!ok) {
        std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error(path + ": " + why);
    }
    // Cairo must finish pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    TRgba out;
    out.Width = outW;
    out.Height = outH;
    out.Pixels.resize(static_cast<size_t>(outW) * outH);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < outH; ++y) {
        // Rows are found by the stride in bytes, as cairo may pad them beyond outW pixels.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < outW; ++x) {
            const std::uint32_t p = row[x]; // premultiplied 0xAARRGGBB
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Undoes the premultiplication with rounding: alpha 128 and stored red 64 give (64 *
            // 255 + 64) / 128 = 128. Alpha 0 is left out to avoid dividing by zero, and 255 needs
            // no change.
            if (a != 0 && a != 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            // Red and blue swap places, so the low 24 bits can be used as a TColor: opaque red
            // goes from 0xFFFF0000 to 0xFF0000FF.
            out.Pixels[out.Index(x, y)] = a << 24 | b << 16 | g << 8 | r;
        }
    }
    return out;
}

Bitmap Flatten(const TRgba& rgba, TColor clear, int* partial) {
    Bitmap b(rgba.Width, rgba.Height);
    int count = 0;
    for (int y = 0; y < rgba.Height; ++y)
        for (int x = 0; x < rgba.Width; ++x) {
            const unsigned a = rgba.Alpha(x, y);
            const TColor c = rgba.Colour(x, y);
            if (a == 255) {
                b.SetPixel(x, y, c);
            } else if (a == 0) {
                b.SetPixel(x, y, clear);
            } else {
                ++count;
                // Blends one channel in place, rounding to nearest: black at alpha 128 over white
                // gives (255 * 127 + 127) / 255 = 127.
                auto mix = [&](int shift) {
                    const unsigned fg = (c >> shift) & 0xFF, bg = (clear >> shift) & 0xFF;
                    return ((fg * a + bg * (255 - a) + 127) / 255) << shift;
                };
                b.SetPixel(x, y, mix(0) | mix(8) | mix(16));
            }
        }
    if (partial) *partial = count;
    return b;
}

// The comparison is exact, so even a nearly black 0x010101 turns white; softened outlines would
// lose their edge pixels.
Bitmap LineArtOf(const Bitmap& colour) {
    Bitmap out = colour;
    for (TColor& p : out.Pixels())
        if (p != clBlack && p != KeyColour) p = clWhite;
    return out;
}

Bitmap Thumbnail(const Bitmap& source, int maxW, int maxH, bool keyed, TColor key,
                 TColor background, int margin) {
    // The 1.0 prevents enlarging. A 640x480 source in 100x100 scales by 0.15625 to 100x75; the
    // margin is then added outside that limit, so 2 gives 104x79.
    const double scale = std::min({1.0, static_cast<double>(maxW) / source.Width(),
                                   static_cast<double>(maxH) / source.Height()});
    const int tw = std::max(1, static_cast<int>(std::lround(source.Width() * scale)));
    const int th = std::max(1, static_cast<int>(std::lround(source.Height() * scale)));
    Bitmap out(tw + 2 * margin, th + 2 * margin);
    out.Fill(keyed ? key : background);
    for (int ty = 0; ty < th; ++ty) {
        // Integer bounds make neighbouring cells meet without gaps or overlap: 640 columns into
        // 100 give 0 to 5, 6 to 11, 12 to 18 and so on.
        const int y0 = ty * source.Height() / th;
        const int y1 = std::max(y0 + 1, (ty + 1) * source.Height() / th);
        for (int tx = 0; tx < tw; ++tx) {
            const int x0 = tx * source.Width() / tw;
            const int x1 = std::max(x0 + 1, (tx + 1) * source.Width() / tw);
            unsigned long r = 0, g = 0, b = 0, n = 0, total = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    ++total;
                    const TColor c = source.Pixel(x, y);
                    // Key pixels count in `total` but not in the sums, so they lower the coverage
                    // without tinting the average.
                    if (keyed && c == key) continue;
                    r += c & 0xFF;
                    g += (c >> 8) & 0xFF;
                    b += (c >> 16) & 0xFF;
                    ++n;
                }
            if (n == 0) continue; // nothing of the picture here: stays see-through
            // Coverage n/total blends the picture into the cell's background colour, so no
            // key-coloured halo is left around the thumbnail.
            auto channel = [&](unsigned long sum, int shift) {
                const double fg = static_cast<double>(sum) / n;
                const double bg = (background >> shift) & 0xFF;
                const double a = static_cast<double>(n) / total;
                return static_cast<TColor>(std::lround(fg * a + bg * (1 - a))) << shift;
            };
            TColor c = channel(r, 0) | channel(g, 8) | channel(b, 16);
            // Flips the lowest bit of blue, a change too small to see.
            if (keyed && c == key) c ^= 0x010000; // never the key by accident
            out.SetPixel(tx + margin, ty + margin, c);
        }
    }
    return out;
}

// A failed save comes back as false and its message is dropped, so the caller has to test the
// result.
bool WritePng(const Bitmap& bitmap, const std::string& path) {
    try {
        SavePngFile(bitmap, path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace mz::art
