// Start-up and shutdown of the main form.
#include "ui/Scenes.h"

#include "document/Undo.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "ui/DrawingPicture.h"
#include "ui/SoundCues.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace mz {

TfrmScenes::TfrmScenes(std::string appDir, std::vector<std::string> args, bool installed)
    : FAppDir(std::move(appDir)), FArgs(std::move(args)) {
    FInstalled = installed;
    FPortable = !installed && FolderWritable(FAppDir);
    FSettingsDir = FPortable ? FAppDir : UserConfigFolder("mazurelle");
    // A portable copy carries everything it needs and takes nothing from the machine.
    if (!FPortable) FSharedSettingsDirs = SystemConfigFolders("mazurelle");
    FDataDir = FPortable ? FAppDir : UserDataFolder("mazurelle");
    // Never on a stick that may be pulled out: the user's own state folder, unless the copy is
    // a portable one, which takes nothing from the machine.
    FKeeping.Folder =
        (FPortable ? FDataDir + "/WorkDir" : UserStateFolder("mazurelle")) + "/dessin-en-cours";
    if (!FPortable) {
        // The user's folders are made on first use, the save slots with them.
        ForceDirectories(FSettingsDir);
        for (int k = 1; k <= SlotCount; ++k)
            ForceDirectories(FDataDir + "/dessins/drw" + std::to_string(k));
    }
}

TfrmScenes::~TfrmScenes() = default;

std::string TfrmScenes::ResPath(const std::string& relative) const {
    return ResolvePath(FAppDir, relative);
}

void TfrmScenes::SplashStep(const std::string& text) {
    StartupMark(text.c_str());
    frmSplash->SetLabel(text);
    frmSplash->StepIt();
    FSplashProgress = frmSplash->Position();
    frmSplash->ProcessMessages();
    // Start-up is quicker than the eye: MAZURELLE_SPLASH_STEP_MS holds each step a while
    // (for looking at the splash form, and for the tests that watch it).
    if (const char* ms = std::getenv("MAZURELLE_SPLASH_STEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
}

void TfrmScenes::FormCreate() {
    FMode = smNone;
    ConfigurationGate();
    if (FMode == smQuit) return; // a configuration-only run ends without the main screen
    frmSplash = std::make_unique<TSplashForm>(ResPath("\\res\\ui\\splash.bmp"));
    StartupMark("splash-made");
    frmSplash->Show();
    SetScreenCursor(TCursor::crHourGlass);
    SplashStep("Lecture de la configuration");
    FSettings = ReadSettings();
    FRules = ReadClassroomRules(FSettings);
    FPrintPace = TPrintPace(FRules.PrintDelaySeconds);
    // A settings file that is there but cannot be read leaves its keys at their defaults: the
    // child can play all the same, and the parent learns why things look as they do.
    for (const std::string& problem : FSettings.Problems())
        ShowErrorBox(problem + "\nMazurelle démarre avec les réglages par défaut.");
    FWorkDir = FDataDir + "/WorkDir";
    ForceDirectories(FWorkDir); // a folder that cannot be made shows up at its first write
    FWindowed = FSettings.ReadBool(SettingsSection, KeyWindowed, false);
    FAids = FSettings.ReadBool(SettingsSection, KeyAids, false);

    SplashStep("Initialisation des listes d'images");
    ToolImages = {};
    ObjBinImages = {};
    ObjColImages = {};
    ScnBinImages = {};
    ScnColImages = {};
    frmSplash->StepIt();
    frmSplash->ProcessMessages();
    // The libraries are plain memory here: drawable on the surface whenever it is initialised.
    ToolImages.LoadFromFile(ResPath("\\res\\tools.dxg"), FInstalled);

    SplashStep("Chargement des objets");
    ObjBinImages.LoadFromFile(ResPath("\\res\\Sc1\\thObjbin.dxg"), FInstalled);
    ObjColImages.LoadFromFile(ResPath("\\res\\Sc1\\thObjCol.dxg"), FInstalled);

    SplashStep("Chargement des scènes");
    ScnBinImages.LoadFromFile(ResPath("\\res\\Scenes\\thScnbin.dxg"), FInstalled);
    ScnColImages.LoadFromFile(ResPath("\\res\\Scenes\\thScnCol.dxg"), FInstalled);

    SplashStep("Préparation des couleurs");
    PrepareObjectLibraries();
    frmSplash->StepIt();
    frmSplash->ProcessMessages();
    PrepareToolImages();
    frmSplash->StepIt();
    frmSplash->ProcessMessages();
    frmSplash->StepIt();
    frmSplash->ProcessMessages();

    StartRunState();
    FPictureStyle = psColour;
    FMode = smCompose;
    FSceneIndex = 0;
    FObjectIndex = 0;
    FCurrentColour = -1;
    ResumeKeptDrawing();

    SplashStep("Initialisation des objets");
    int depth = FSettings.ReadInteger(SettingsSection, KeyDepth, 32);
    if (depth != 8 && depth != 16 && depth != 32) depth = 8;
    MainDraw.Depth = depth;
    MainDraw.FullScreenOption = false; // the first initialisation is always windowed
    MainDraw.Initialize();
    StartupMark("window-shown");
    if (!FWindowed) MainDraw.FullScreenOption = true; // taken at the next initialisation
    FSplashProgress = frmSplash->Position();
    frmSplash.reset();
    SetSoundSwitches(FSettings.ReadBool(SettingsSection, KeySound, true),
                     FSettings.ReadBool(SettingsSection, KeyVoice, true));
    StartupMark("splash-closed");
}

void TfrmScenes::StartRunState() {
    FreeDrawing(Doc.Drawing);
    Doc = TDocument{};
    Doc.Undo.SetFile(UndoPath());
    Doc.Undo.SetDepth(FRules.UndoLevels);
    InitDrawing(Doc.Drawing);
    Screen = TScreenState{};
}

void TfrmScenes::ReplaceDrawing(TDrawing next) {
    FreeDrawing(Doc.Drawing);
    Doc.Drawing = std::move(next);
    Screen.DrawingReplaced();
}

void TfrmScenes::FormActivate() {
    if (FMode == smQuit) {
        TApplication::Instance().Close();
        return;
    }
    MainDraw.Finalize();
    MainDraw.Initialize();
}

void TfrmScenes::FirstFrameShown() {
    // The sound's thread (its libraries, the device, every sound file) would otherwise compete
    // with the pictures' loading and the first frame for the processor and the memory map. No
    // sound is asked for before the child's first action.
    StartSoundDevice(FAppDir);
    // After the first frame too, which waits for nothing of it: what a killed save left.
    RemoveLeftoverDrawingPictures();
}

void TfrmScenes::FormDestroy() {
    KeepDrawingAtEnd();
    FreeDrawing(Doc.Drawing);
    StopSound();
    // Nothing here ever locks the system keys, so there is no screen-saver state to give back.
    SetScreenCursor(TCursor::crDefault);
}

} // namespace mz
