#include "platform/Bitmap.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace mz;
TEST(Bitmap, NewIsWhite) {
    Bitmap b(3, 2);
    EXPECT_EQ(b.Pixel(2, 1), clWhite);
}
