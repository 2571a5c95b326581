/*
 * Checks which files may be mapped into memory, in two ways. The first test makes real files, one
 * after another at a single path, and opens each through TMappedFile::Open, so it needs root. The
 * second mounts nothing: it hands MayMapFileOf a stat record and a file system type directly, and
 * so needs no special rights.
 */
#include "platform/MappedFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace mz;

// Only a regular file of the administrator's that nobody else may write is mapped; everything
// else is left to be read (nullptr), and a FIFO never holds the open.
TEST(MappedFile, MapsOnlyTheAdministratorsRegularFilesThatNobodyElseMayWrite) {
    // The cases expected to map rely on the files made here belonging to root, and chown to
    // another account needs root as well.
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to give files away";
    test::TTempDir dir;
    const std::string path = dir / "library";
    struct TCase {
        const char* What;
        std::function<void()> Make;
        bool Mapped;
    };
    const std::vector<TCase> cases = {
        {"root's, 0644", [&] { test::WriteFileBytes(path, "pixels"); }, true},
        {"root's, 0444", [&] { test::WriteFileBytes(path, "pixels"), ::chmod(path.c_str(), 0444); },
         true},
        {"writable by its group",
         [&] { test::WriteFileBytes(path, "pixels"), ::chmod(path.c_str(), 0664); }, false},
        {"writable by all",
         [&] { test::WriteFileBytes(path, "pixels"), ::chmod(path.c_str(), 0646); }, false},
        {"a user's",
         [&] {
             test::WriteFileBytes(path, "pixels");
             // A failed assertion leaves only this lambda, so the loop would still go on to open
             // the file.
             ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
         },
         false},
        {"empty", [&] { test::WriteFileBytes(path, ""); }, false},
        {"over the limit", [&] { test::WriteFileBytes(path, std::string(101, 'x')); }, false},
        {"a FIFO", [&] { ::mkfifo(path.c_str(), 0644); }, false},
        {"a folder", [&] { ::mkdir(path.c_str(), 0755); }, false},
        {"missing", [] {}, false},
    };
    for (const TCase& c : cases) {
        // Each case starts from an empty path: mkfifo and mkdir fail on an existing name and their
        // results are not checked, so a leftover file would be tested in their place.
        std::filesystem::remove_all(path);
        c.Make();
        // The limit is 100 bytes: the six of "pixels" fit, the 101-byte case is one over.
        const auto file = TMappedFile::Open(path, 100);
        EXPECT_EQ(file != nullptr, c.Mapped) << c.What;
        if (file) {
            EXPECT_EQ(std::string(file->Bytes().begin(), file->Bytes().end()), "pixels");
        }
    }
}

// Nor a file on a stick's file system, a network's, a removable disk or a loop device, whose
// image may be cut short under it.
TEST(MappedFile, MapsOnlyFromTheMachinesOwnDisks) {
    test::TTempDir dir;
    test::WriteFileBytes(dir / "library", "pixels");
    struct stat disk;
    ASSERT_EQ(::stat((dir / "library").c_str(), &disk), 0);
    // Owner and mode are set by hand so that, whoever runs the test, only the device and the file
    // system type decide.
    disk.st_uid = 0;
    disk.st_mode = S_IFREG | 0644;
    struct stat loop = disk;
    // Major number 7 is Linux's loop driver; the rest of the record stays equal to disk, so the
    // device alone makes the difference.
    loop.st_dev = makedev(7, 3);
    const struct {
        const char* What;
        const struct stat& File;
        unsigned long Type;
        bool Mapped;
    } cases[] = {
        {"ext4", disk, EXT4_SUPER_MAGIC, true},
        {"XFS", disk, XFS_SUPER_MAGIC, true},
        {"Btrfs", disk, BTRFS_SUPER_MAGIC, true},
        {"an overlay (a container's root)", disk, OVERLAYFS_SUPER_MAGIC, true},
        {"FUSE (exFAT, NTFS sticks)", disk, FUSE_SUPER_MAGIC, false},
        {"exFAT", disk, EXFAT_SUPER_MAGIC, false},
        {"FAT", disk, MSDOS_SUPER_MAGIC, false},
        {"NFS", disk, NFS_SUPER_MAGIC, false},
        {"ext4 on a loop device", loop, EXT4_SUPER_MAGIC, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MayMapFileOf(c.File, c.Type), c.Mapped) << c.What;
}
