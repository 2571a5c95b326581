#include "document/DrawingFile.h"

#include "document/Regions.h"
#include "platform/Error.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"
#include "platform/PictureCache.h"
#include "platform/WholeFile.h"

#include <cstdint>
#include <string_view>

namespace mz {

namespace {

// ---- Writing ----------------------------------------------------------------------------

void AppendLine(std::string& text, std::initializer_list<std::int32_t> values) {
    bool first = true;
    for (std::int32_t v : values) {
        if (!first) text += ' ';
        text += std::to_string(v);
        first = false;
    }
    text += "\r\n";
}

std::string DrawingText(const TDrawing& drawing) {
    std::string text;
    AppendLine(text, {drawing.SceneIndex});
    AppendLine(text, {drawing.PictureStyle});
    if (!drawing.Objects) return text;
    for (const TPlacedObject& o : *drawing.Objects) {
        // The mirror value is always stored as 0: only a file can ever bring a mirrored
        // object, and saving or undoing it gives it back the right way round.
        AppendLine(text, {o.ObjectIndex, o.SceneIndex, o.PictureStyle, o.Left, o.Top, 0});
        AppendLine(text, {static_cast<std::int32_t>(o.Fills.size())});
        for (const TFillMark& m : o.Fills)
            AppendLine(text, {m.Colour, m.TargetColour, m.ObjectIndex, m.LocalX, m.LocalY,
                              m.ScreenX, m.ScreenY});
    }
    return text;
}

// ---- Reading ----------------------------------------------------------------------------

// The reading primitives, over the whole text held in memory. All the reader's tolerance of
// layout comes from here: numbers may be spread over lines or followed by others on their
// line, and a number asked for at the end of the file is 0.
class TDrawingText {
  public:
    TDrawingText(std::string text, const std::string& path) : FText(std::move(text)), FPath(path) {}

    // Blanks and line ends are skipped first, so a file ending in a spare line end (or any
    // trailing blanks) has no phantom object after its last line.
    bool AtEnd() {
        SkipBlanks();
        return FPos == FText.size();
    }

    std::int32_t ReadNumber() {
        SkipBlanks();
        if (FPos == FText.size()) return 0;
        const size_t start = FPos;
        while (FPos < FText.size() && !IsBlank(FText[FPos]))
            ++FPos;
        const std::string_view token(FText.data() + start, FPos - start);
        std::int32_t value;
        if (!ParseInt32(token, value)) Fail(MsgDamagedFile(FPath, InvalidNumber(token, start)));
        return value;
    }

    // Passes everything up to and including the next line end: CR LF as written, a lone LF or
    // a lone CR as an editor may leave them.
    void SkipRestOfLine() {
        while (FPos < FText.size()) {
            const char c = FText[FPos++];
            if (c == '\n') return;
            if (c == '\r') {
                if (FPos < FText.size() && FText[FPos] == '\n') ++FPos;
                return;
            }
        }
    }

    [[noreturn]] void Refuse(const std::string& why) const {
        Fail(MsgDamagedFile(FPath, "dessin refusé : " + why));
    }

  private:
    static bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

    void SkipBlanks() {
        while (FPos < FText.size() && IsBlank(FText[FPos]))
            ++FPos;
    }

    static bool ParseInt32(std::string_view s, std::int32_t& out) {
        bool negative = false;
        if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
            negative = s[0] == '-';
            s.remove_prefix(1);
        }
        if (s.empty()) return false;
        const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
        std::int64_t v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
            if (v > limit) return false;
        }
        out = static_cast<std::int32_t>(negative ? -v : v);
        return true;
    }

    std::string InvalidNumber(std::string_view token, size_t at) const {
        int line = 1;
        for (size_t i = 0; i < at; ++i)
            if (FText[i] == '\n' || (FText[i] == '\r' && (i + 1 >= at || FText[i + 1] != '\n')))
                ++line;
        // Show the offending text, kept short and printable whatever bytes the file holds.
        std::string shown;
        for (size_t i = 0; i < token.size() && i < 20; ++i) {
            const auto c = static_cast<unsigned char>(token[i]);
            shown += c < 127 ? static_cast<char>(c) : '?';
        }
        if (token.size() > 20) shown += "...";
        return "nombre invalide « " + shown + " » à la ligne " + std::to_string(line);
    }

    std::string FText;
    std::string FPath;
    size_t FPos = 0;
};

// Loads a picture into the canvas. The canvas must stay 640x480 whatever the file holds, since
// the snapshot, the compositor and the thumbnails all take it as that rectangle: a picture of
// another size is refused and the canvas keeps its pixels.
void RefuseSize(const std::string& path, const Bitmap& picture) {
    Fail(MsgDamagedFile(path, "image de " + std::to_string(picture.Width()) + "x" +
                                  std::to_string(picture.Height()) + " pixels au lieu de 640x480"));
}

void LoadCanvas(Bitmap& canvas, const std::string& path, TPictureReadLog* log) {
    const Bitmap picture = CachedPicture(path, log);
    if (!IsDrawingSize(picture)) RefuseSize(path, picture);
    CopyDrawingArea(canvas, picture);
}

// The same for a drawing read only for its picture: a slot's own canvas is read once, into the
// pixels the canvas owns already, and not kept.
void LoadCanvasOnce(Bitmap& canvas, const std::string& path, TPictureReadLog* log) {
    ReadPictureOnce(canvas, path, log); // a failed read leaves the canvas as it was
    if (!IsDrawingSize(canvas)) {
        const Bitmap read = canvas;
        canvas = BlankCanvas();
        RefuseSize(path, read);
    }
}

// An object stored while it lay right of or below the drawing area (over the toolbar, say)
// comes back centred on X = 320 or Y = 240. A centre exactly on the edge stays.
void BringIntoView(TPlacedObject& o) {
    if (static_cast<std::int64_t>(o.Left) + o.Width / 2 > DrawingWidth)
        o.Left = DrawingWidth / 2 - o.Width / 2;
    if (static_cast<std::int64_t>(o.Top) + o.Height / 2 > DrawingHeight)
        o.Top = DrawingHeight / 2 - o.Height / 2;
}

TPlacedObject ReadObject(const std::string& appDir, TDrawingText& in, std::int64_t marksSoFar,
                         TPictureReadLog* log, TObjectPictures pictures) {
    TPlacedObject o;
    o.ObjectIndex = in.ReadNumber();
    o.SceneIndex = in.ReadNumber();
    o.PictureStyle = in.ReadNumber();
    o.Left = in.ReadNumber();
    o.Top = in.ReadNumber();
    o.Mirrored = in.ReadNumber();
    in.SkipRestOfLine();

    const std::int32_t count = in.ReadNumber();
    in.SkipRestOfLine();
    // The count is only a promise: the marks end with the file, so a damaged count can neither
    // make the reader loop on nor allocate beyond what the file holds. The marks that are
    // there are kept; a missing one would only ever have read as all zeros, which paints
    // nothing.
    for (std::int32_t k = 0; k < count && !in.AtEnd(); ++k) {
        if (k == MaxFillMarksPerObject)
            in.Refuse("plus de " + std::to_string(MaxFillMarksPerObject) +
                      " coloriages sur un objet");
        if (marksSoFar + k == MaxFillMarksPerDrawing)
            in.Refuse("plus de " + std::to_string(MaxFillMarksPerDrawing) + " coloriages");
        TFillMark m;
        m.Colour = in.ReadNumber();
        m.TargetColour = in.ReadNumber();
        m.ObjectIndex = in.ReadNumber();
        m.LocalX = in.ReadNumber();
        m.LocalY = in.ReadNumber();
        m.ScreenX = in.ReadNumber();
        m.ScreenY = in.ReadNumber();
        in.SkipRestOfLine();
        o.Fills.push_back(m);
    }

    // The first picture is the colour one only for 1; the rebuild below takes 2 alone as line
    // art. Both rules hold for the values the program writes.
    const TPictureStyle look = o.PictureStyle == StoredStyle(psColour) ? psColour : psLineArt;
    // Decoded once for every object made from the same file. The size is read from the
    // decoded picture itself; the copy shares its pixels until the rebuild below paints.
    TPictureLookups* lookups = log ? log->Lookups() : nullptr;
    const Bitmap sized =
        CachedPicture(ObjectPicturePath(appDir, o.SceneIndex, o.ObjectIndex, look, lookups), log);
    o.Width = sized.Width();
    o.Height = sized.Height();
    // The rebuild's picture is the one just read whenever both rules pick the same look.
    const TPictureStyle rebuilt = StyleFromFile(o.PictureStyle);
    if (pictures == TObjectPictures::AsFiled) {
        BringIntoView(o);
        if (rebuilt == look)
            o.Picture.AssignPixels(sized);
        else
            LoadPictureCached(
                o.Picture, ObjectPicturePath(appDir, o.SceneIndex, o.ObjectIndex, rebuilt, lookups),
                log);
        return o;
    }
    LoadPictureCached(
        o.Outline, ObjectPicturePath(appDir, o.SceneIndex, o.ObjectIndex, psLineArt, lookups), log);
    o.Outline.Transparent = true;
    o.Outline.TransparentMode = TTransparentMode::Auto;
    BringIntoView(o);
    if (rebuilt == look)
        RepaintObjectFrom(o, sized);
    else
        RepaintObject(appDir, o, rebuilt, log);
    return o;
}

} // namespace

std::string CompanionBitmapPath(const std::string& drawingPath) {
    // Only the file's own name: a ".drw" in a folder name above must never move the bitmap out
    // of the drawing's folder (five slots would then share one bitmap).
    const size_t slash = drawingPath.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t at = LowerAscii(drawingPath.substr(nameStart)).find(".drw");
    if (at == std::string::npos) return drawingPath + ".bmp";
    return drawingPath.substr(0, nameStart + at + 1) + "bmp";
}

// Matched like every other file of the program.
std::string CompanionBitmapFile(const std::string& drawingPath) {
    const std::string companion = CompanionBitmapPath(drawingPath);
    const size_t slash = companion.rfind('/');
    if (slash == std::string::npos) return ResolvePath(".", companion);
    return ResolvePath(companion.substr(0, slash), companion.substr(slash + 1));
}

std::vector<std::uint8_t> DrawingFileBytes(const TDrawing& drawing) {
    const std::string text = DrawingText(drawing);
    return {text.begin(), text.end()};
}

void WriteDrawingText(const TDrawing& drawing, const std::string& path) {
    // Written beside and renamed: the file is whole or as it was, and a link left at its name
    // is replaced rather than written through.
    WriteFileReplacing(path, DrawingFileBytes(drawing), false);
}

namespace {

// The reader of every form: the text given whole, named `path` in messages; the canvas comes
// from `keptCanvas` when given, else from the companion bitmap of `path` or the scene picture.
void ReadDrawingWith(const std::string& appDir, TDrawing& drawing, std::string text,
                     const std::string& path, const Bitmap* keptCanvas, TPictureReadLog* log,
                     TObjectPictures pictures = TObjectPictures::Repainted) {
    TDrawingText in(std::move(text), path);
    drawing.SceneIndex = in.ReadNumber();
    in.SkipRestOfLine();
    drawing.PictureStyle = in.ReadNumber();
    in.SkipRestOfLine();

    if (!drawing.Canvas) drawing.Canvas.emplace(DrawingWidth, DrawingHeight);
    if (!drawing.Objects) drawing.Objects.emplace();
    Bitmap& canvas = *drawing.Canvas;
    if (!keptCanvas) {
        const std::string companion = CompanionBitmapFile(path);
        if (FileExists(companion) && pictures == TObjectPictures::AsFiled)
            LoadCanvasOnce(canvas, companion, log);
        else if (FileExists(companion))
            LoadCanvas(canvas, companion, log);
        else if (drawing.SceneIndex != -1)
            LoadCanvas(canvas,
                       ScenePicturePath(appDir, drawing.SceneIndex,
                                        StyleFromFile(drawing.PictureStyle),
                                        log ? log->Lookups() : nullptr),
                       log);
    } else {
        CopyDrawingArea(canvas, *keptCanvas);
    }

    // Bounded far above what the program writes, so that a small damaged or crafted file
    // can neither take the machine's memory nor keep the screen busy for minutes.
    std::int64_t marks = 0;
    for (int read = 0; !in.AtEnd(); ++read) {
        if (read == MaxObjectsPerDrawing)
            in.Refuse("plus de " + std::to_string(MaxObjectsPerDrawing) + " objets");
        drawing.Objects->push_back(ReadObject(appDir, in, marks, log, pictures));
        marks += static_cast<std::int64_t>(drawing.Objects->back().Fills.size());
    }
}

} // namespace

void ReadDrawing(const std::string& appDir, TDrawing& drawing, const std::string& path,
                 TPictureReadLog* log, TObjectPictures pictures) {
    ReadDrawingWith(appDir, drawing, ReadWholeText(path, MaxDrawingFileBytes), path, nullptr, log,
                    pictures);
}

void ReadDrawingText(const std::string& appDir, TDrawing& drawing, const std::string& path,
                     const Bitmap& canvas) {
    ReadDrawingWith(appDir, drawing, ReadWholeText(path, MaxDrawingFileBytes), path, &canvas,
                    nullptr);
}

void ReadDrawingBytes(const std::string& appDir, TDrawing& drawing,
                      const std::vector<std::uint8_t>& bytes, const std::string& name,
                      const Bitmap& canvas) {
    ReadDrawingWith(appDir, drawing, std::string(bytes.begin(), bytes.end()), name, &canvas,
                    nullptr);
}

} // namespace mz
