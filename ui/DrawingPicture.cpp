#include "ui/DrawingPicture.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PngFile.h"
#include "platform/Settings.h"
#include "platform/UniqueFile.h"
#include "platform/UserPictures.h"

#include <cstdio>
#include <ctime>
#include <exception>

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
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %Hh%M", &local);
    return std::string(stamp) + " dessin " + std::to_string(slot);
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

void Report(int slot, const char* what, const std::exception& e) {
    std::fprintf(stderr, "Mazurelle : %s du dessin %d non enregistrée : %s\n", what, slot,
                 e.what());
}

} // namespace

void LeaveDrawingPicture(const TSettings& settings, const std::function<Bitmap()>& compose,
                         int slot) {
    const bool slotPicture = settings.ReadBool(SettingsSection, KeyDrawingPictures, true);
    const bool album = settings.ReadBool(SettingsSection, KeyAlbum, true);
    if (!slotPicture && !album) return;
    Bitmap picture;
    try {
        picture = compose();
    } catch (const std::exception& e) {
        Report(slot, "image", e);
        return;
    }
    if (slotPicture) {
        try {
            if (!ForceDirectories(DrawingPicturesFolder()))
                Fail(MsgCannotWrite(DrawingPicturesFolder()));
            SavePngFile(picture, DrawingPicturePath(slot));
        } catch (const std::exception& e) {
            Report(slot, "image", e);
        }
    }
    if (album) {
        try {
            LeaveAlbumPicture(picture, slot);
        } catch (const std::exception& e) {
            Report(slot, "image d'album", e);
        }
    }
}

} // namespace mz
