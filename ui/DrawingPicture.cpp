#include "ui/DrawingPicture.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/PngFile.h"
#include "platform/Settings.h"
#include "platform/UserPictures.h"
#include "ui/Scenes.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace mz {

std::string DrawingPicturesFolder() {
    return UserPicturesFolder() + "/Mazurelle";
}

std::string DrawingPicturePath(int slot) {
    return DrawingPicturesFolder() + "/dessin-" + std::to_string(slot) + ".png";
}

void LeaveDrawingPicture(TfrmScenes& form, int slot) {
    if (!form.FSettings.ReadBool(SettingsSection, KeyDrawingPictures, true)) return;
    const std::string path = DrawingPicturePath(slot);
    try {
        const Bitmap picture = form.ComposedDrawing(form.Doc.Drawing, rsColoured);
        if (!ForceDirectories(DrawingPicturesFolder()))
            Fail(MsgCannotWrite(DrawingPicturesFolder()));
        SavePngFile(picture, path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Mazurelle : image du dessin %d non enregistrée : %s\n", slot,
                     e.what());
        // The drawing is safe: the box says so first, so nobody fears for it, then why the
        // picture the parents look at still shows the one before.
        const auto* platform = dynamic_cast<const EPlatformError*>(&e);
        ShowErrorBox(WithReason("Le dessin " + std::to_string(slot) +
                                    " est bien enregistré, mais son image n'a pas pu être "
                                    "mise à jour dans " +
                                    DrawingPicturesFolder(),
                                platform ? platform->SystemError() : 0));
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
