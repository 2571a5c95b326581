// The class folder after a save: the drawing's picture left for the teacher (see Classroom.h).
#include "ui/Classroom.h"
#include "ui/Scenes.h"

#include <cstdio>
#include <exception>

namespace mz {

void TfrmScenes::LeaveClassFolderPicture() {
    if (FRules.ClassFolder.empty()) return;
    try {
        LeaveClassPicture(ComposedDrawing(Doc.Drawing, rsColoured), FRules.ClassFolder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Mazurelle : dessin non déposé dans le dossier de la classe : %s\n",
                     e.what());
    }
}

} // namespace mz
