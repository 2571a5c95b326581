#include "platform/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

using namespace mz;

namespace {

int OpenNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}
bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

} // namespace

// The system hands a closed number to the next open: an owner that closed it twice would close
// somebody else's file.
TEST(FileDescriptor, ClosesOnceAndAMoveLeavesNothingBehindToClose) {
    const int number = OpenNull();
    ASSERT_GE(number, 0);
    int reused = -1;
    {
        TFileDescriptor first(number);
        TFileDescriptor second(std::move(first));
        EXPECT_FALSE(first.Valid());
        TFileDescriptor third;
        third = std::move(second);
        EXPECT_FALSE(second.Valid());
        EXPECT_EQ(third.Get(), number);
        EXPECT_TRUE(third.Close());
        EXPECT_FALSE(IsOpen(number));
        EXPECT_TRUE(third.Close()) << "nothing left to close";
        reused = OpenNull();
        ASSERT_EQ(reused, number) << "the number is given out again";
    }
    EXPECT_TRUE(IsOpen(reused)) << "none of the three closed it at its end";
    ::close(reused);

    // Moved onto an owner holding another descriptor: that one is closed, once.
    const int a = OpenNull(), b = OpenNull();
    {
        TFileDescriptor left(a), right(b);
        left = std::move(right);
        EXPECT_FALSE(IsOpen(a));
        EXPECT_EQ(left.Get(), b);
    }
    EXPECT_FALSE(IsOpen(b));
}

TEST(FileDescriptor, AReleasedDescriptorStaysOpenAndTheEndKeepsTheErrorBeingReported) {
    const int number = OpenNull();
    {
        TFileDescriptor owner(number);
        EXPECT_EQ(owner.Release(), number);
    }
    EXPECT_TRUE(IsOpen(number));
    ::close(number);
    // A close that fails at the owner's end (here: a number nothing holds, EBADF) leaves the
    // reason of the failure being reported, which the caller reads after the owner is gone.
    {
        TFileDescriptor owner(number);
        errno = ENOSPC;
    }
    EXPECT_EQ(errno, ENOSPC);
    TFileDescriptor stale(number);
    EXPECT_FALSE(stale.Close());
    EXPECT_EQ(errno, EBADF);
}
