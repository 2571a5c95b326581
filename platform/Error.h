// The one error type of the platform layer. Its text is the message the child's parent sees in
// the error box, with the real path or name filled in.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace mz {

class EPlatformError : public std::runtime_error {
  public:
    // `error` is the system's errno behind the failure when there is one (0 otherwise), so
    // that a caller naming the failure in its own words can still say why.
    explicit EPlatformError(const std::string& message, int error = 0)
        : std::runtime_error(message), FError(error) {}
    int SystemError() const { return FError; }

  private:
    int FError;
};

// The program's own messages, kept in one place so that every layer reports a failure alike.
std::string MsgCannotOpen(const std::string& path);  // "Impossible d'ouvrir le fichier %s"
std::string MsgCannotWrite(const std::string& path); // "Impossible d'écrire dans %s"
// Why a file could not be written or read, in words a parent understands (the disk is full,
// it only reads, it no longer answers: a stick pulled out); empty where the system's reason
// would tell them nothing more than the message itself.
std::string ParentReason(int error);
// The message followed by " : <reason>." when ParentReason has one.
std::string WithReason(const std::string& message, int error);
std::string MsgCannotWrite(const std::string& path, int error);
std::string MsgCannotOpen(const std::string& path, int error);
std::string MsgImageNotFound(const std::string& name);
std::string MsgDisplayMode(int width, int height, int depth);
std::string MsgDamagedFile(const std::string& path, const std::string& why);
// A drawing at the most objects, or fills, a drawing file may hold.
std::string MsgDrawingFull(int maxObjects);
std::string MsgNoMoreFills(int maxPerObject, int maxPerDrawing);
// ParentReason as a sentence of its own ("Il n'y a plus de place sur le disque (ou la clé
// USB)."), with the system's words where it has none.
std::string DiskFaultReason(int err);
// The undo's snapshot could not be written: the child goes on drawing, and undo still works.
std::string MsgSnapshotNotWritten(int err);

[[noreturn]] void Fail(const std::string& message);
[[noreturn]] void Fail(const std::string& message, int error); // keeps errno in the exception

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
