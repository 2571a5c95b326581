#include "platform/PngFile.h"

#include "platform/CairoImage.h"
#include "platform/Error.h"

#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace mz {

namespace {

class TFileDescriptor {
  public:
    explicit TFileDescriptor(int fd) : FFd(fd) {}
    ~TFileDescriptor() { Close(); }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return FFd; }
    bool Close() {
        const bool closed = FFd < 0 || ::close(FFd) == 0;
        FFd = -1;
        return closed;
    }

  private:
    int FFd;
};

cairo_status_t WriteAll(void* closure, const unsigned char* data, unsigned int length) {
    const int fd = *static_cast<const int*>(closure);
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

[[noreturn]] void FailWriting(const std::string& path, int error) {
    Fail(MsgCannotWrite(path, error), error);
}

// Writes the picture as PNG data to the open descriptor; answers 0 or the error met.
int EncodePng(const Bitmap& picture, int fd) {
    const TCairoSurface surface = CairoImageOf(picture, TKeyedPixels::Opaque);
    if (!surface) return ENOMEM;
    errno = 0;
    if (cairo_surface_write_to_png_stream(surface.get(), WriteAll, &fd) != CAIRO_STATUS_SUCCESS)
        return errno ? errno : EIO;
    return 0;
}

} // namespace

void WritePngFile(const Bitmap& picture, int fd, const std::string& path) {
    if (const int error = EncodePng(picture, fd)) FailWriting(path, error);
    if (::fsync(fd) != 0 && errno != EINVAL) FailWriting(path, errno);
}

void SavePngFile(const Bitmap& picture, const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string folder = target.parent_path().string();
    const std::string stem = "." + target.filename().string() + "." + std::to_string(::getpid());
    // A fresh name: O_EXCL refuses an existing file or link, so nothing prepared by someone else
    // is ever written through. Leftovers of a killed run only move the name on.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "/" + stem + "-" + std::to_string(attempt) + ".tmp";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) FailWriting(path, errno);
    TFileDescriptor file(fd);
    auto discard = [&](int error) {
        file.Close();
        ::unlink(temporary.c_str());
        FailWriting(path, error);
    };

    if (const int error = EncodePng(picture, file.Get())) discard(error);
    if (::fsync(file.Get()) != 0 && errno != EINVAL) discard(errno);
    if (!file.Close()) discard(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) discard(errno);
}

Bitmap LoadPngFile(const std::string& path) {
    TCairoSurface surface(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    const cairo_format_t format = cairo_image_surface_get_format(surface.get());
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return {};
    const int w = cairo_image_surface_get_width(surface.get());
    const int h = cairo_image_surface_get_height(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    Bitmap picture(w, h);
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = row[x];
            picture.SetPixel(x, y, ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu));
        }
    }
    return picture;
}

} // namespace mz
