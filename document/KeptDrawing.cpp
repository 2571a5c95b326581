#include "document/KeptDrawing.h"

#include "document/DrawingFile.h"
#include "platform/Error.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/UniqueFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace mz {

namespace {

constexpr const char* DrawingName = "drw.drw";
constexpr const char* ChoicesName = "kept.ini";
constexpr const char* ChoicesSection = "Ecran";

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::vector<std::uint8_t> ChoicesBytes(const TKeptChoices& c) {
    const std::string text = std::string("[") + ChoicesSection + "]\r\n" +
                             "Look=" + std::to_string(StoredStyle(c.Look)) + "\r\n" +
                             "Scene=" + std::to_string(c.SceneIndex) + "\r\n" +
                             "Object=" + std::to_string(c.ObjectIndex) + "\r\n";
    return {text.begin(), text.end()};
}

// A choice the program could not show (a hand-edited or truncated file) falls back to the
// selectors' first place rather than failing the whole drawing.
TKeptChoices ReadChoices(const std::string& path) {
    const TSettingsFile file(path);
    TKeptChoices c;
    c.Look = StyleFromFile(file.ReadInteger(ChoicesSection, "Look", StoredStyle(psColour)));
    c.SceneIndex = file.ReadInteger(ChoicesSection, "Scene", 0);
    if (c.SceneIndex < 0 || c.SceneIndex >= SceneCount) c.SceneIndex = 0;
    c.ObjectIndex = file.ReadInteger(ChoicesSection, "Object", 0);
    if (c.ObjectIndex < 0 || c.ObjectIndex >= ObjectsPerScene[static_cast<size_t>(c.SceneIndex)])
        c.ObjectIndex = 0;
    return c;
}

} // namespace

void KeepDrawing(const std::string& folder, const TDrawing& drawing, const TKeptChoices& choices) {
    // A link is replaced by a folder of the program's own; where it pointed is left alone.
    if (IsLink(folder) && ::unlink(folder.c_str()) != 0) Fail(MsgCannotWrite(folder));
    if (!ForceDirectories(folder)) Fail(MsgCannotWrite(folder));
    const Bitmap blank(DrawingWidth, DrawingHeight);
    const Bitmap& canvas = drawing.Canvas ? *drawing.Canvas : blank;
    ReplaceFolder(folder, {{DrawingName, DrawingFileBytes(drawing)},
                           {CompanionBitmapPath(DrawingName), canvas.SaveToBmpBytes()},
                           {ChoicesName, ChoicesBytes(choices)}});
}

bool ReadKeptDrawing(const std::string& appDir, const std::string& folder, TDrawing& drawing,
                     TKeptChoices& choices) {
    if (IsLink(folder)) return false;
    // What a keep cut short left beside the folder is finished or taken back first.
    RecoverFolder(folder);
    const std::string path = folder + "/" + DrawingName;
    if (!DirectoryExists(folder) || !FileExists(path)) return false;
    // The canvas is part of what is kept: without it the drawing is not the child's.
    if (!FileExists(CompanionBitmapPath(path))) Fail(MsgCannotOpen(CompanionBitmapPath(path)));
    TKeptChoices read = ReadChoices(folder + "/" + ChoicesName);
    ReadDrawing(appDir, drawing, path);
    choices = read;
    return true;
}

std::string SetKeptDrawingAside(const std::string& folder) {
    return MoveAsideUnique(folder, " illisible");
}

} // namespace mz
