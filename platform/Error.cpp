/*
 * Builds the texts shown for failures, throws them as exceptions and hands them to a replaceable
 * output. An errno value goes through ParentReason, whose answer WithReason appends to a message
 * and DiskFaultReason turns into a sentence. Fail carries the finished text in an EPlatformError,
 * and DescribeFailure gets a text back from a caught exception. The installed handler is the state
 * that changes here: until SetErrorBoxHandler replaces it, ShowErrorBox prints to stderr.
 */
#include "platform/Error.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace mz {

const char* const ApplicationTitle = "Mazurelle v1.0";

std::string MsgCannotOpen(const std::string& path) {
    return "Impossible d'ouvrir le fichier " + path;
}
std::string MsgCannotWrite(const std::string& path) {
    return "Impossible d'écrire dans " + path;
}
std::string ParentReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "il n'y a plus de place sur le disque (ou la clé USB)";
    case EROFS:
        return "le disque (ou la clé USB) est en lecture seule";
    case EACCES:
    case EPERM:
        return "Mazurelle n'a pas le droit d'écrire ou de lire à cet endroit";
    case EIO:
    case ENOTCONN:
    case ENODEV:
    case ESTALE:
    case ENOMEDIUM:
        return "le disque ne répond plus : la clé USB a peut-être été retirée";
    case EFBIG:
        return "le fichier est trop grand pour ce disque";
    default:
        return {};
    }
}
// An errno without a wording, 0 included, leaves the message exactly as it came, with no full stop
// added. With EFBIG, "X" becomes "X : le fichier est trop grand pour ce disque."
std::string WithReason(const std::string& message, int error) {
    const std::string reason = ParentReason(error);
    return reason.empty() ? message : message + " : " + reason + ".";
}
std::string MsgCannotWrite(const std::string& path, int error) {
    return WithReason(MsgCannotWrite(path), error);
}
std::string MsgCannotOpen(const std::string& path, int error) {
    return WithReason(MsgCannotOpen(path), error);
}
std::string MsgImageNotFound(const std::string& name) {
    return "Image '" + name + "' not found";
}
std::string MsgDisplayMode(int width, int height, int depth) {
    return "Le plein écran n'a pas pu être obtenu (" + std::to_string(width) + "x" +
           std::to_string(height) + ", " + std::to_string(depth) +
           " bits) : Mazurelle s'ouvre dans une fenêtre.";
}
std::string MsgDamagedFile(const std::string& path, const std::string& why) {
    return "Le fichier " + path + " est endommagé (" + why + ")";
}
std::string MsgDrawingFull(int maxObjects) {
    return "Le dessin est plein : il a déjà " + std::to_string(maxObjects) +
           " objets. Jette un objet à la poubelle pour en poser un autre.";
}
std::string MsgNoMoreFills(int maxPerObject, int maxPerDrawing) {
    return "Cet objet ne peut plus recevoir de nouvelle couleur : un objet garde au plus " +
           std::to_string(maxPerObject) + " coloriages, et un dessin " +
           std::to_string(maxPerDrawing) + ". Les zones déjà coloriées peuvent changer de couleur.";
}

// ENOENT and ENXIO become EIO here and not in ParentReason, so WithReason adds nothing for a file
// that is merely missing.
std::string DiskFaultReason(int err) {
    // The work folder gone from under the program, or its device, is a disk that no longer
    // answers, as a read error is.
    std::string reason = ParentReason(err == ENOENT || err == ENXIO ? EIO : err);
    if (reason.empty())
        return std::string("Le disque refuse d'écrire (") + std::strerror(err) + ").";
    // The reason is not empty here, and each one starts with an ASCII letter, which a one-byte
    // toupper can raise; an accented UTF-8 letter could not be.
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    return reason + ".";
}

std::string MsgSnapshotNotWritten(int err) {
    return DiskFaultReason(err) +
           " Le dessin continue et peut toujours être annulé, mais pour l'enregistrer il "
           "faudra d'abord libérer de la place ou remettre le disque.";
}

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing, so the tests fall
// through to the generic sentence.
std::string DescribeFailure(const std::exception& e) {
    if (dynamic_cast<const EPlatformError*>(&e)) return e.what();
    if (dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e))
        return "Mémoire insuffisante : l'opération n'a pas pu se terminer.";
    return std::string("Erreur inattendue : ") + e.what();
}

void Fail(const std::string& message) {
    throw EPlatformError(message);
}
void Fail(const std::string& message, int error) {
    throw EPlatformError(message, error);
}

namespace {
void PrintToStderr(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", ApplicationTitle, message.c_str());
}
// Built on first use, so a call made during static initialisation already finds a handler. The
// reference lets SetErrorBoxHandler replace it in place.
TErrorBoxHandler& Handler() {
    static TErrorBoxHandler handler = PrintToStderr;
    return handler;
}
} // namespace

// An empty handler would make this throw std::bad_function_call.
void ShowErrorBox(const std::string& message) {
    Handler()(message);
}

TErrorBoxHandler SetErrorBoxHandler(TErrorBoxHandler handler) {
    // Taken out before the assignment overwrites it, so the caller can reinstall it later.
    TErrorBoxHandler old = std::move(Handler());
    Handler() = std::move(handler);
    return old;
}

} // namespace mz
