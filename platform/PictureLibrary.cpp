/*
 * Turns a list of named bitmaps into one block of bytes and back, and keeps the list that pictures
 * are looked up in. Loading takes the mapped pixel file when the caller allows it and one matches,
 * and otherwise runs DecodeLibrary, which walks the bytes front to back through a bounds-checked
 * reader. Saving encodes the list and passes the bytes to WriteFileReplacing. Loads and requests
 * for a changeable item draw a fresh generation number, which tells users of composed pictures
 * that theirs are stale.
 */
#include "platform/PictureLibrary.h"

#include "platform/Error.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"
#include "platform/PictureLibraryPixels.h"
#include "platform/WholeFile.h"

#include <cstring>
#include <optional>

namespace mz {

namespace {
// Eight bytes as PNG's are made: a first byte no text has, the format's name, and a line end
// of each kind and an end-of-file mark, which a transfer in text mode would change. Nothing
// else starts so: no tool takes a library for a program (as "MZ", the former start, made
// them all DOS executables).
constexpr char Magic[8] = {'\x89', 'D', 'X', 'G', '\r', '\n', '\x1a', '\n'};
constexpr std::uint32_t Version = 2;

// Lowest byte first, whatever the machine's own order: 0x00FF8040 is stored as 40 80 FF 00.
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

// A cursor that checks each read before it moves, so FPos never passes the end and Left cannot
// wrap below zero. It holds a view of the bytes and a reference to the path, and both must outlive
// it.
class TReader {
  public:
    TReader(std::span<const std::uint8_t> b, const std::string& path) : FBytes(b), FPath(path) {}
    std::uint32_t U32() {
        Need(4, "fin de fichier inattendue");
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(FBytes[FPos + i]) << (8 * i);
        FPos += 4;
        return v;
    }
    std::uint8_t U8() {
        Need(1, "fin de fichier inattendue");
        return FBytes[FPos++];
    }
    // The next n bytes, where they lie: valid as long as the library's bytes are.
    std::span<const std::uint8_t> Bytes(std::uint32_t n, const char* what) {
        Need(n, what);
        const std::span<const std::uint8_t> out = FBytes.subspan(FPos, n);
        FPos += n;
        return out;
    }
    size_t Left() const { return FBytes.size() - FPos; }
    [[noreturn]] void Damaged(const std::string& why) const { Fail(MsgDamagedFile(FPath, why)); }

  private:
    // Compares with what is left rather than with FPos + n, a sum that could wrap where size_t has
    // 32 bits.
    void Need(size_t n, const char* what) const {
        if (n > Left()) Damaged(what);
    }
    std::span<const std::uint8_t> FBytes;
    const std::string& FPath;
    size_t FPos = 0;
};
} // namespace

// The fields go out in the order DecodeLibrary reads them, so a change here needs the same change
// there. An empty list gives 16 bytes (magic 8, version 4, count 4), which is also the least
// DecodeLibrary accepts.
std::vector<std::uint8_t> EncodeLibrary(const std::vector<TPictureItem>& items) {
    std::vector<std::uint8_t> v(Magic, Magic + sizeof Magic);
    Put32(v, Version);
    Put32(v, static_cast<std::uint32_t>(items.size()));
    for (const TPictureItem& item : items) {
        Put32(v, static_cast<std::uint32_t>(item.Name.size()));
        v.insert(v.end(), item.Name.begin(), item.Name.end());
        v.push_back(item.Transparent() ? 1 : 0);
        Put32(v, item.Picture.TransparentColorValue);
        const std::vector<std::uint8_t> bmp = item.Picture.SaveToBmpBytes();
        Put32(v, static_cast<std::uint32_t>(bmp.size()));
        v.insert(v.end(), bmp.begin(), bmp.end());
    }
    return v;
}

std::vector<TPictureItem> DecodeLibrary(std::span<const std::uint8_t> bytes,
                                        const std::string& path, std::uint64_t maxPixels) {
    TReader in(bytes, path);
    // The size is tested first, so memcmp never reads past a short input and the two header
    // numbers below are sure to be there.
    if (bytes.size() < sizeof Magic + 8 || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0)
        in.Damaged("ce n'est pas une bibliothèque d'images");
    in.Bytes(sizeof Magic, "");
    if (in.U32() != Version) in.Damaged("version inconnue");
    const std::uint32_t count = in.U32();
    // Each item takes at least 13 bytes: a count beyond that is a lie, not a reason to allocate.
    if (count > in.Left() / 13) in.Damaged("nombre d'images incohérent");
    std::vector<TPictureItem> items;
    // The 13 is an item with an empty name and no bitmap bytes: 4 + 1 + 4 + 4. With 130 bytes
    // left, at most 10 items are reserved.
    items.reserve(count);
    std::uint64_t pixels = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        TPictureItem item;
        const std::uint32_t nameLength = in.U32();
        const auto name = in.Bytes(nameLength, "nom d'image tronqué");
        item.Name.assign(name.begin(), name.end());
        const bool transparent = in.U8() != 0;
        const std::uint32_t key = in.U32();
        const std::uint32_t bmpLength = in.U32();
        item.Picture.LoadFromBmpBytes(in.Bytes(bmpLength, "image tronquée"), path);
        // The sum is tested after each picture rather than at the end, so decoding goes at most
        // one picture beyond the limit before it stops.
        pixels += static_cast<std::uint64_t>(item.Width()) * item.Height();
        if (pixels > maxPixels) in.Damaged("images trop grandes pour une bibliothèque");
        item.Picture.SetTransparentColor(key & 0xFFFFFF);
        item.Picture.Transparent = transparent;
        items.push_back(std::move(item));
    }
    // Leftover bytes mean the count or a length does not match the contents, so the file is
    // refused rather than partly shown.
    if (in.Left() != 0) in.Damaged("données en trop à la fin");
    return items;
}

void TPictureLibrary::LoadFromFile(const std::string& path, bool installed) {
    std::optional<std::vector<TPictureItem>> mapped;
    if (installed) mapped = MapLibraryPixels(path);
    // The file view is a temporary that lasts until the end of this statement, which covers the
    // whole decoding. An exception from it leaves FItems as it was, because the assignment comes
    // last.
    FItems = mapped ? std::move(*mapped) : DecodeLibrary(TWholeFileView(path).Bytes(), path);
    FPath = path;
    Touch();
}

// Leaves FPath and the generation alone: after saving elsewhere, an index error still names the
// file last loaded.
void TPictureLibrary::SaveToFile(const std::string& path) const {
    WriteFileReplacing(path, EncodeLibrary(FItems), true);
}

// Counts from 1, so 0 is never handed out by a library.
std::uint64_t TPictureLibrary::NextGeneration() {
    static std::uint64_t next = 0;
    return ++next;
}

// The generation moves once, at this call. Changes made later through a kept reference are not
// noticed, so ask again before each round of edits. A bad index also uses up a number, since Touch
// comes before the check.
TPictureItem& TPictureLibrary::EditItem(int index) {
    Touch();
    return const_cast<TPictureItem&>(static_cast<const TPictureLibrary&>(*this).Item(index));
}
const TPictureItem& TPictureLibrary::Item(int index) const {
    if (index < 0 || index >= Count())
        Fail("Index d'image hors limites (" + std::to_string(index) + ") : la bibliothèque " +
             (FPath.empty() ? std::string("d'images") : FPath) + " contient " +
             std::to_string(Count()) + " image" + (Count() > 1 ? "s" : ""));
    return FItems[static_cast<size_t>(index)];
}

TPictureItem& TPictureLibrary::Edit(const std::string& name) {
    Touch();
    return const_cast<TPictureItem&>(static_cast<const TPictureLibrary&>(*this).Find(name));
}
// A linear search in list order: when two names differ only in case, the first one is found.
const TPictureItem& TPictureLibrary::Find(const std::string& name) const {
    for (const TPictureItem& item : FItems)
        if (SameTextAscii(item.Name, name)) return item;
    Fail(MsgImageNotFound(name));
}

} // namespace mz
