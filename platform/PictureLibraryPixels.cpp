/*
 * Stores a library's decoded pixels behind an index, and maps such a file back so that bitmaps
 * borrow its pixels instead of holding copies. The encoder lays out a header, the index and
 * aligned pixel blocks, and stamps in the size and CRC-32 of the library's bytes. MapLibraryPixels
 * reads the same layout through TIndexReader and compares the stamp with what IdentityOf computes
 * from the library on disk. At the first mismatch it answers nullopt, and the caller can decode
 * the library instead.
 */
#include "platform/PictureLibraryPixels.h"

#include "platform/FileDescriptor.h"
#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

namespace mz {

namespace {

constexpr char Magic[8] = {'\x89', 'D', 'X', 'P', '\r', '\n', '\x1a', '\n'};
constexpr std::uint32_t Version = 1;
constexpr std::uint64_t PixelAlignment = 64;
// The header's fixed part: magic, version, count, library size, CRC and a spare word.
constexpr size_t FixedHeader = sizeof Magic + 4 + 4 + 8 + 4 + 4;
constexpr int MaxSide = 4096; // as the BMP reader's
constexpr size_t PieceBytes = size_t{256} << 10;

// Keeps only the low `bytes` bytes of x, lowest first; anything higher is dropped without notice,
// so 0x1FF written as one byte becomes FF.
void Put(std::vector<std::uint8_t>& v, std::uint64_t x, int bytes) {
    for (int i = 0; i < bytes; ++i)
        v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

// Must give the same value as the running sum in IdentityOf, or no pixel file would ever match its
// library. It does, because CRC-32 carries its state from one piece to the next.
std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32_z(0L, Z_NULL, 0);
    return static_cast<std::uint32_t>(crc32_z(crc, bytes.data(), bytes.size()));
}

// The library's size and CRC-32, read in pieces (never the whole of it in memory at once);
// nullopt when it cannot be read whole or is not a regular file.
struct TIdentity {
    std::uint64_t Size;
    std::uint32_t Crc;
    bool operator==(const TIdentity&) const = default;
};
// O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the fstat below then turns
// away whatever is not a regular file.
std::optional<TIdentity> IdentityOf(const std::string& path) {
    const TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid()) return std::nullopt;
    const int fd = file.Get();
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(PieceBytes);
    uLong crc = crc32_z(0L, Z_NULL, 0);
    // Counted from the bytes read rather than taken from st_size, so that size and CRC describe
    // the same bytes even if the file changes meanwhile.
    std::uint64_t size = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), PieceBytes);
        // An interrupted read delivered nothing, so size and CRC still stand and the read is
        // simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        crc = crc32_z(crc, buffer.get(), static_cast<size_t>(n));
        size += static_cast<std::uint64_t>(n);
    }
    return TIdentity{size, static_cast<std::uint32_t>(crc)};
}

// Reads the pixel file's index, every bound checked; throws nothing, answers nullopt.
class TIndexReader {
  public:
    explicit TIndexReader(std::span<const std::uint8_t> b) : FBytes(b) {}
    bool Take(size_t n, std::span<const std::uint8_t>& out) {
        // FPos never exceeds the size, so this subtraction cannot wrap, whereas FPos + n could for
        // a huge n.
        if (n > FBytes.size() - FPos) return false;
        out = FBytes.subspan(FPos, n);
        FPos += n;
        return true;
    }
    // On short input v keeps its former value, so the result must be tested before v is used.
    // `bytes` may be 8 at most, the width of v.
    bool Number(std::uint64_t& v, int bytes) {
        std::span<const std::uint8_t> s;
        if (!Take(static_cast<size_t>(bytes), s)) return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(s[static_cast<size_t>(i)]) << (8 * i);
        return true;
    }
    size_t Position() const { return FPos; }

  private:
    std::span<const std::uint8_t> FBytes;
    size_t FPos = 0;
};

} // namespace

std::string LibraryPixelsPath(const std::string& libraryPath) {
    return libraryPath + ".pixels";
}

std::vector<std::uint8_t> EncodeLibraryPixels(const std::vector<TPictureItem>& items,
                                              std::span<const std::uint8_t> library) {
    std::vector<std::uint8_t> v(Magic, Magic + sizeof Magic);
    Put(v, Version, 4);
    Put(v, items.size(), 4);
    Put(v, library.size(), 8);
    Put(v, Crc(library), 4);
    Put(v, 0, 4);
    // The index is measured before it is written, because its entries hold offsets that depend on
    // where it ends. An entry takes 25 bytes plus the name: with names of 3 and 5 bytes the index
    // ends at 32 + 28 + 30 = 90, and the first pixels start at 128.
    size_t index = v.size();
    for (const TPictureItem& item : items)
        index += 4 + item.Name.size() + 1 + 4 + 4 + 4 + 8;
    std::uint64_t offset = (index + PixelAlignment - 1) / PixelAlignment * PixelAlignment;
    std::vector<std::uint64_t> offsets;
    for (const TPictureItem& item : items) {
        Put(v, item.Name.size(), 4);
        v.insert(v.end(), item.Name.begin(), item.Name.end());
        v.push_back(item.Transparent() ? 1 : 0);
        Put(v, item.Picture.TransparentColorValue, 4);
        Put(v, static_cast<std::uint32_t>(item.Width()), 4);
        Put(v, static_cast<std::uint32_t>(item.Height()), 4);
        Put(v, offset, 8);
        offsets.push_back(offset);
        const std::uint64_t bytes = std::uint64_t{4} * item.Width() * item.Height();
        // Rounds each block up to the alignment: a 10x10 picture has 400 bytes and moves the
        // offset by 448.
        offset += (bytes + PixelAlignment - 1) / PixelAlignment * PixelAlignment;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // Fills the gap before this picture with zeros. It relies on Pixels() giving no more than
        // Width x Height values; with more, a later resize could cut some off.
        v.resize(offsets[i], 0);
        for (const TColor c : items[i].Picture.Pixels())
            Put(v, c, 4);
    }
    return v;
}

std::optional<std::vector<TPictureItem>> MapLibraryPixels(const std::string& libraryPath) {
    // The file holds little-endian values, the layout of bitmaps on such a machine only.
    if constexpr (std::endian::native != std::endian::little) return std::nullopt;
    // The limit is 128 MB for the pixels plus 64 MB for the index and the alignment gaps.
    const std::shared_ptr<const TMappedFile> file =
        TMappedFile::Open(LibraryPixelsPath(libraryPath), MaxLibraryPixels * 4 + (64 << 20));
    if (!file) return std::nullopt;
    const std::span<const std::uint8_t> bytes = file->Bytes();
    TIndexReader in(bytes);
    std::span<const std::uint8_t> magic;
    std::uint64_t version, count, size, crc, spare;
    // The chain stops at the first field that cannot be read, so no unset number is compared. The
    // spare word is read only to step over it; its value is not tested.
    if (!in.Take(sizeof Magic, magic) || std::memcmp(magic.data(), Magic, sizeof Magic) != 0 ||
        !in.Number(version, 4) || version != Version || !in.Number(count, 4) ||
        !in.Number(size, 8) || !in.Number(crc, 4) || !in.Number(spare, 4))
        return std::nullopt;
    // Each item's index entry takes at least 25 bytes.
    if (count > (bytes.size() - in.Position()) / 25) return std::nullopt;
    // Reads the whole library, so it waits until the cheap header tests have passed.
    const std::optional<TIdentity> library = IdentityOf(libraryPath);
    if (!library || *library != TIdentity{size, static_cast<std::uint32_t>(crc)})
        return std::nullopt;
    std::vector<TPictureItem> items(static_cast<size_t>(count));
    std::uint64_t pixels = 0;
    // One bad entry gives up the whole list: the caller gets every picture or none.
    for (TPictureItem& item : items) {
        std::uint64_t nameLength, transparent, key, width, height, offset;
        std::span<const std::uint8_t> name;
        if (!in.Number(nameLength, 4) || !in.Take(static_cast<size_t>(nameLength), name) ||
            !in.Number(transparent, 1) || !in.Number(key, 4) || !in.Number(width, 4) ||
            !in.Number(height, 4) || !in.Number(offset, 8))
            return std::nullopt;
        // Sides of at most 4096 keep 4 * width * height within 64 MB, so the products below cannot
        // overflow.
        if (width == 0 || height == 0 || width > MaxSide || height > MaxSide) return std::nullopt;
        pixels += width * height;
        const std::uint64_t length = 4 * width * height;
        // The offset is compared with the size before it is subtracted from it, which would
        // otherwise wrap. Its multiple of 64 also keeps the colour values aligned for the cast
        // below.
        if (pixels > MaxLibraryPixels || offset % PixelAlignment != 0 || offset > bytes.size() ||
            length > bytes.size() - offset)
            return std::nullopt;
        item.Name.assign(name.begin(), name.end());
        // Pixels the file holds as they are in a bitmap: shown where they lie, read-only.
        const auto* at = reinterpret_cast<const TColor*>(bytes.data() + offset);
        // This shared_ptr points at the pixels but shares ownership of the mapping, so the file
        // stays mapped while a copy of the pointer is held, even after `file` goes out of scope.
        item.Picture.Borrow(std::shared_ptr<const TColor>(file, at), static_cast<int>(width),
                            static_cast<int>(height));
        item.Picture.SetTransparentColor(static_cast<TColor>(key) & 0xFFFFFF);
        item.Picture.Transparent = transparent != 0;
    }
    return items;
}

} // namespace mz
