#include "ui/DrawingPicture.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PngFile.h"
#include "platform/Settings.h"
#include "platform/UserPictures.h"

#include <cstdio>
#include <exception>

namespace mz {

std::string DrawingPicturesFolder() {
    return UserPicturesFolder() + "/Mazurelle";
}

std::string DrawingPicturePath(int slot) {
    return DrawingPicturesFolder() + "/dessin-" + std::to_string(slot) + ".png";
}

void LeaveDrawingPicture(const TSettings& settings, const std::function<Bitmap()>& compose,
                         int slot) {
    if (!settings.ReadBool(SettingsSection, KeyDrawingPictures, true)) return;
    const std::string path = DrawingPicturePath(slot);
    try {
        const Bitmap picture = compose();
        if (!ForceDirectories(DrawingPicturesFolder()))
            Fail(MsgCannotWrite(DrawingPicturesFolder()));
        SavePngFile(picture, path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Mazurelle : image du dessin %d non enregistrée : %s\n", slot,
                     e.what());
    }
}

} // namespace mz
