// File transactions: files replaced whole or not at all, across kills and power cuts, and never
// written through a link that someone else put where the program's file should be.
//
// A single file is written under a fresh temporary name beside it (O_EXCL, so nothing already
// there is ever opened) and renamed over it; a rename replaces a link itself, never its target.
//
// A folder of files (a save slot: a drawing's text file and its bitmap) is replaced as a whole:
// the new files are written into a fresh folder beside it, pushed to the disk, and the two
// folders are swapped in one step with renameat2(RENAME_EXCHANGE); the old folder, now under
// the fresh name, is removed afterwards. A file system that refuses the exchange gets two plain
// renames instead (the old folder moved aside, the new one moved in), which RecoverFolder takes
// back if a kill falls between them; where even RENAME_NOREPLACE is refused (FUSE file systems:
// NTFS and exFAT sticks), plain renames onto names looked at first. Files carried over from the
// old folder are second names of the same data, or copies where there are no hard links. Either way
// the folder's name always holds one complete set, the old one or the new one; leftovers are only
// ever removed once it does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mz {

struct TFileContents {
    std::string Name; // a plain file name, no '/'
    std::vector<std::uint8_t> Bytes;
};

// How the temporary file beside the target is named.
enum class TTemporaryName {
    Random,          // ".<name>.XXXXXX"
    ProcessNumbered, // ".<name>.<pid>-<n>.tmp": a later run tells a dead run's leftover by it
};

// Writes `bytes` as the file at `path` through a fresh temporary file in the same folder and a
// rename. With `durable` the data and the folder entry are pushed to the disk before the call
// returns. Throws EPlatformError ("Impossible d'écrire dans <path>"); the file at `path` is
// then as it was, and no temporary file is left.
void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes,
                        bool durable, TTemporaryName naming = TTemporaryName::Random);

// Replaces the folder `folder` by one holding `files`. Entries of the old folder whose names
// equal one of the new files' without regard to case are replaced; every other entry is carried
// over (regular files and links as hard links, folders moved after the swap). A missing folder
// is made (with its parents) once what an interrupted replacement left is taken back. Throws
// EPlatformError naming `folder` and the reason (message "Impossible d'écrire dans <folder>"
// and, where a parent can act on it, " : <why>."), errno in the exception, and leaves the
// folder as it was.
void ReplaceFolder(const std::string& folder, const std::vector<TFileContents>& files);

// Finishes or takes back what an interrupted ReplaceFolder of `folder` left beside it: when the
// folder's name holds nothing, the old folder moved aside is put back; then the temporary
// folders are removed. Harmless when nothing was left. Never throws.
void RecoverFolder(const std::string& folder);

// Whether the last ReplaceFolder swapped with RENAME_EXCHANGE (false: the two-rename fallback).
bool LastReplaceUsedExchange();

// Test hook: called before every file-system step of the routines above with the step's
// number (from 1 in each call) and a short name; returning false makes that step fail as if
// the system had refused it. A test that kills its own process in the hook sees what a kill
// at that step leaves. An empty function removes the hook.
using TFileStepHook = std::function<bool(int step, const char* what)>;
void SetFileStepHook(TFileStepHook hook);
// Forces the two-rename fallback, as on a file system without RENAME_EXCHANGE (tests).
void ForceRenameFallback(bool on);
// Forces plain renames in that fallback, as on a file system without RENAME_NOREPLACE (tests).
void ForcePlainRenames(bool on);

} // namespace mz
