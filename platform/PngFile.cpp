/*
 * Converts bitmaps to PNG and back with cairo. Both writers encode the whole picture in memory
 * before they write, so an encoding failure leaves the target untouched; they differ in whether
 * the caller supplies an open file or a path to be replaced. Reading copies cairo's pixels one by
 * one into a bitmap with red and blue exchanged.
 */
#include "platform/PngFile.h"

#include "platform/CairoImage.h"
#include "platform/Error.h"
#include "platform/FileDescriptor.h"
#include "platform/FileTransaction.h"

#include <cairo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <vector>

namespace mz {

namespace {

// Cairo is C code, which an exception must not cross, so running out of memory becomes a status
// that ends the writing and reaches EncodePng.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    auto& bytes = *static_cast<std::vector<std::uint8_t>*>(closure);
    try {
        bytes.insert(bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

[[noreturn]] void FailWriting(const std::string& path, int error) {
    Fail(MsgCannotWrite(path, error), error);
}

// The picture as the bytes of a PNG file; fails naming `path`.
std::vector<std::uint8_t> EncodePng(const Bitmap& picture, const std::string& path) {
    const TCairoSurface surface = CairoImageOf(picture, TKeyedPixels::Opaque);
    if (!surface) FailWriting(path, ENOMEM);
    std::vector<std::uint8_t> bytes;
    // A cairo status carries no errno; as the output goes only to memory, ENOMEM is reported.
    if (cairo_surface_write_to_png_stream(surface.get(), Append, &bytes) != CAIRO_STATUS_SUCCESS)
        FailWriting(path, ENOMEM);
    return bytes;
}

} // namespace

void WritePngFile(const Bitmap& picture, int fd, const std::string& path) {
    if (!WriteAll(fd, EncodePng(picture, path))) FailWriting(path, errno);
    // fsync answers EINVAL for a descriptor that cannot be synchronised, such as a pipe; the bytes
    // are already written, so that is not a failure.
    if (::fsync(fd) != 0 && errno != EINVAL) FailWriting(path, errno);
}

void SavePngFile(const Bitmap& picture, const std::string& path) {
    WriteFileReplacing(path, EncodePng(picture, path), true, TTemporaryName::ProcessNumbered);
}

Bitmap LoadPngFile(const std::string& path) {
    TCairoSurface surface(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    const cairo_format_t format = cairo_image_surface_get_format(surface.get());
    // The loop below reads 32-bit pixels with 8 bits a colour, which only these two formats have.
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return {};
    const int w = cairo_image_surface_get_width(surface.get());
    const int h = cairo_image_surface_get_height(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    Bitmap picture(w, h);
    for (int y = 0; y < h; ++y) {
        // The stride is in bytes and may exceed 4 * w, so each row is found from it and not from
        // the width.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = row[x];
            // 0x00112233 becomes 0x00332211. The top byte, alpha in ARGB32, is dropped.
            picture.SetPixel(x, y, ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
        }
    }
    return picture;
}

} // namespace mz
