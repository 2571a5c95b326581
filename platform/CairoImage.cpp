/*
 * Copies a bitmap pixel by pixel into a new cairo image surface, reordering the colour bytes and
 * optionally making the key colour transparent.
 */
#include "platform/CairoImage.h"

#include <cairo.h>

#include <cstdint>

namespace mz {

TCairoSurface CairoImageOf(const Bitmap& bmp, TKeyedPixels keyed) {
    // Both the caller and the bitmap must ask for transparency; otherwise the image is RGB24 and
    // key is never compared.
    const bool seeThrough = keyed == TKeyedPixels::SeeThrough && bmp.Transparent;
    const TColor key = seeThrough ? bmp.TransparentColor() : 0;
    TCairoSurface image(cairo_image_surface_create(
        seeThrough ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, bmp.Width(), bmp.Height()));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_flush(image.get());
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int y = 0; y < bmp.Height(); ++y) {
        // Stride counts bytes and may exceed Width() * 4, so the row is found on the byte pointer
        // before the cast.
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        const TColor* in = bmp.Row(y);
        for (int x = 0; x < bmp.Width(); ++x) {
            // For example, 0x00112233 is stored as 0xFF332211.
            const TColor c = in[x];
            // 0x00BBGGRR to cairo's native 0xAARRGGBB; a see-through pixel is all zero
            // (premultiplied). RGB24 ignores the top byte.
            out[x] = seeThrough && c == key
                         ? 0u
                         : 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
        }
    }
    cairo_surface_mark_dirty(image.get());
    return image;
}

} // namespace mz
