#include "platform/InstanceLock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace mz;
using mz::test::TTempDir;

namespace {
// Another process holding the folder's lock until it is killed.
pid_t HoldInAnotherProcess(const std::string& folder) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        TInstanceLock lock;
        const char answer = lock.Acquire(folder) ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        for (;;)
            pause();
    }
    char answer = 0;
    close(ready[1]);
    (void)!read(ready[0], &answer, 1);
    close(ready[0]);
    if (answer != 'y' && child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}
} // namespace

// One copy per folder: a second is refused and told who holds the folder; a copy that died
// without letting go (killed) blocks nobody; another folder is free all along.
TEST(InstanceLock, OneCopyPerFolderAndACrashedCopyNeverBlocks) {
    TTempDir dir, other;
    const pid_t first = HoldInAnotherProcess(dir.Path());
    ASSERT_GT(first, 0);

    TInstanceLock second;
    EXPECT_FALSE(second.Acquire(dir.Path()));
    EXPECT_EQ(second.Holder(), first);
    TInstanceLock elsewhere;
    EXPECT_TRUE(elsewhere.Acquire(other.Path()));

    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    TInstanceLock next;
    EXPECT_TRUE(next.Acquire(dir.Path()));
    EXPECT_EQ(next.Holder(), 0);
}

// A folder where no lock can be made (read-only media) does not stop the program.
TEST(InstanceLock, AFolderWithoutALockFileDoesNotStopTheProgram) {
    TInstanceLock lock;
    EXPECT_TRUE(lock.Acquire("/nonexistent/folder"));
}
