// Mazurelle: a colouring and picture-composition program for young children.
#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/Heap.h"
#include "platform/InstanceLock.h"
#include "platform/Paths.h"
#include "platform/ProgramTree.h"
#include "platform/QuitRequest.h"
#include "ui/Scenes.h"

#include <csignal>
#include <cstdio>

using namespace mz;

namespace {
// A copy already runs on the same settings and drawings: it is asked to come to the front, and
// this start ends. Where it cannot be asked (another user's copy of a shared folder, or the
// system cannot say which process it is), a box says so.
int LeaveToTheRunningCopy(const TInstanceLock& lock) {
    if (lock.Holder() > 0 && kill(lock.Holder(), RaiseSignal) == 0) {
        std::fprintf(stderr, "Mazurelle est déjà ouvert : sa fenêtre passe au premier plan.\n");
        return 0;
    }
    ShowWarningBox(ApplicationTitle, "Mazurelle est déjà ouvert avec les mêmes dessins.\n"
                                     "Utilisez la fenêtre déjà ouverte.");
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    // Before anything makes a thread: the quit signals must reach the program's own watcher.
    StartupMark("main");
    KeepLargeBlocksForReuse();
    WatchQuitSignals();
    TApplication& app = TApplication::Instance();

    std::string why;
    if (!OpenDisplay(why)) {
        std::fprintf(stderr,
                     "Mazurelle : impossible d'ouvrir l'affichage (%s).\n"
                     "Lancez Mazurelle depuis une session graphique.\n",
                     why.c_str());
        return 1;
    }

    StartupMark("display-open");
    const TProgramTree tree = FindProgramTree();
    TfrmScenes frmScenes(tree.Folder, std::vector<std::string>(argv + 1, argv + argc),
                         tree.Installed);
    frmScenes.UseRealErrorBoxes();
    TInstanceLock lock;
    if (!lock.Acquire(frmScenes.DataDir())) return LeaveToTheRunningCopy(lock);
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
