// The one error type of the platform layer. Its text is the message the child's parent sees in
// the error box, with the real path or name filled in.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace mz {

class EPlatformError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The program's own messages, kept in one place so that every layer reports a failure alike.
std::string MsgCannotOpen(const std::string& path);  // "Impossible d'ouvrir le fichier %s"
std::string MsgCannotWrite(const std::string& path); // "Impossible d'écrire dans %s"
std::string MsgImageNotFound(const std::string& name);
std::string MsgDisplayMode(int width, int height, int depth);
std::string MsgDamagedFile(const std::string& path, const std::string& why);
// A drawing at the most objects, or fills, a drawing file may hold.
std::string MsgDrawingFull(int maxObjects);
std::string MsgNoMoreFills(int maxPerObject, int maxPerDrawing);
// Why a file could not be written, in words a parent understands, from the system's error
// number: "Le disque est plein.", "Le disque est protégé en écriture.", ...
std::string DiskFaultReason(int err);
// The undo's snapshot could not be written: the child goes on drawing, and undo still works.
std::string MsgSnapshotNotWritten(int err);

[[noreturn]] void Fail(const std::string& message);

// The text a box shows for a failure: the platform's own message, or a French sentence for
// what the standard library reports by an internal name (memory exhausted, above all).
std::string DescribeFailure(const std::exception& e);

// The application title: caption of every box and of the windows, title of the print jobs.
// Spelled here alone.
extern const char* const ApplicationTitle;

// Shows the error box (caption the application title, error icon, one OK button). Tests and
// headless runs install a recorder in its place.
using TErrorBoxHandler = std::function<void(const std::string&)>;
void ShowErrorBox(const std::string& message);
TErrorBoxHandler SetErrorBoxHandler(TErrorBoxHandler handler); // returns the previous one

} // namespace mz
