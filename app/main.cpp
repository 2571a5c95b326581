// Mazurelle: a colouring and picture-composition program for young children.
#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/ProgramTree.h"
#include "ui/Scenes.h"

#include <cstdio>

using namespace mz;

int main(int argc, char** argv) {
    TApplication& app = TApplication::Instance();
    app.Title = "Mazurelle v1.0";

    std::string why;
    if (!OpenDisplay(why)) {
        std::fprintf(stderr,
                     "Mazurelle : impossible d'ouvrir l'affichage (%s).\n"
                     "Lancez Mazurelle depuis une session graphique.\n",
                     why.c_str());
        return 1;
    }

    const TProgramTree tree = FindProgramTree();
    TfrmScenes frmScenes(tree.Folder, std::vector<std::string>(argv + 1, argv + argc),
                         tree.Installed);
    UseRealErrorBox(frmScenes.MainDraw);
    try {
        frmScenes.FormCreate();
    } catch (const std::exception& e) {
        // Without its libraries or its display the program has no working screen: say why,
        // then end rather than leave a dead window.
        ShowErrorBox(e.what());
        frmScenes.FormDestroy();
        return 1;
    }
    app.Run(frmScenes);
    frmScenes.FormDestroy();
    return 0;
}
