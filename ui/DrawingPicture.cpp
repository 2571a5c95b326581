#include "ui/DrawingPicture.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PngFile.h"
#include "platform/Settings.h"
#include "platform/UniqueFile.h"
#include "platform/UserPictures.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <utility>

namespace mz {

std::string DrawingPicturesFolder() {
    return UserPicturesFolder() + "/Mazurelle";
}

std::string DrawingAlbumFolder() {
    return DrawingPicturesFolder() + "/album";
}

std::string DrawingPicturePath(int slot) {
    return DrawingPicturesFolder() + "/dessin-" + std::to_string(slot) + ".png";
}

namespace {

// "2027-01-02 14h05 dessin 3": sorted by date in any file viewer, and never the name of a
// picture an earlier save left (TUniqueFile numbers it on).
std::string AlbumName(int slot) {
    return DateTimeNamePart() + " dessin " + std::to_string(slot);
}

void LeaveAlbumPicture(const Bitmap& picture, int slot) {
    if (!ForceDirectories(DrawingAlbumFolder())) Fail(MsgCannotWrite(DrawingAlbumFolder()));
    TUniqueFile file(DrawingAlbumFolder(), AlbumName(slot), ".png");
    file.Close();
    // The name is the program's own now: the picture is written beside it and takes it.
    try {
        SavePngFile(picture, file.Path());
    } catch (...) {
        file.Discard();
        throw;
    }
}

// One line on standard error for each picture, and one box for the save: the drawing is safe,
// the box says so first, so nobody fears for it, then why the picture the parents look at
// still shows the one before.
void Report(int slot, const char* what, const std::exception& e, bool& told) {
    std::fprintf(stderr, "Mazurelle : %s du dessin %d non enregistrée : %s\n", what, slot,
                 e.what());
    if (std::exchange(told, true)) return;
    const auto* platform = dynamic_cast<const EPlatformError*>(&e);
    ShowErrorBox(WithReason("Le dessin " + std::to_string(slot) +
                                " est bien enregistré, mais son image n'a pas pu être mise à "
                                "jour dans " +
                                DrawingPicturesFolder(),
                            platform ? platform->SystemError() : 0));
}

} // namespace

void LeaveDrawingPicture(const TSettings& settings, const std::function<Bitmap()>& compose,
                         int slot) {
    const bool slotPicture = settings.ReadBool(SettingsSection, KeyDrawingPictures, true);
    const bool album = settings.ReadBool(SettingsSection, KeyAlbum, true);
    if (!slotPicture && !album) return;
    bool told = false; // one box for the save, however many of its pictures fail
    Bitmap picture;
    try {
        picture = compose();
    } catch (const std::exception& e) {
        Report(slot, "image", e, told);
        return;
    }
    if (slotPicture) {
        try {
            if (!ForceDirectories(DrawingPicturesFolder()))
                Fail(MsgCannotWrite(DrawingPicturesFolder()));
            SavePngFile(picture, DrawingPicturePath(slot));
        } catch (const std::exception& e) {
            Report(slot, "image", e, told);
        }
    }
    if (album) {
        try {
            LeaveAlbumPicture(picture, slot);
        } catch (const std::exception& e) {
            Report(slot, "image d'album", e, told);
        }
    }
}

void RemoveLeftoverDrawingPictures() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(DrawingPicturesFolder(), ec), end; !ec && it != end;
         it.increment(ec)) {
        // ".dessin-<slot>.png.<pid>-<n>.tmp", as SavePngFile names its temporary files.
        const std::string name = it->path().filename().string();
        if (name.rfind(".dessin-", 0) != 0 || name.size() < 4 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            continue;
        const size_t png = name.find(".png.");
        if (png == std::string::npos) continue;
        const long pid = std::strtol(name.c_str() + png + 5, nullptr, 10);
        // A copy still running (on another data folder) may be writing it.
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
        if (!it->is_symlink(ec) && it->is_regular_file(ec)) fs::remove(it->path(), ec);
    }
}

} // namespace mz
