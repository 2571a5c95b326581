// Libraries opened at their first use: the real ones the program opens so, and what is said
// when a library or one of its functions is missing.
#include "platform/SharedLibrary.h"

#include <SDL_mixer.h>
#include <cups/cups.h>

#include <gtest/gtest.h>

namespace mz {
namespace {

TEST(SharedLibrary, OpensTheMixerAndCupsAndTheirFunctionsWork) {
    TSharedLibrary mixer("libSDL2_mixer-2.0.so.0");
    ASSERT_TRUE(mixer.Open()) << mixer.Error();
    decltype(&Mix_Linked_Version) version = nullptr;
    ASSERT_TRUE(mixer.Bind(version, "Mix_Linked_Version")) << mixer.Error();
    EXPECT_EQ(version()->major, 2);

    TSharedLibrary cups("libcups.so.2");
    ASSERT_TRUE(cups.Open()) << cups.Error();
    decltype(&ippPort) port = nullptr;
    ASSERT_TRUE(cups.Bind(port, "ippPort")) << cups.Error();
    EXPECT_GT(port(), 0);
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsSaidByName) {
    TSharedLibrary absent("libmazurelle-absent.so.9");
    EXPECT_FALSE(absent.Open());
    EXPECT_FALSE(absent.Open()) << "tried once, the answer stays";
    EXPECT_NE(absent.Error().find("libmazurelle-absent.so.9"), std::string::npos) << absent.Error();
    void (*function)() = nullptr;
    EXPECT_FALSE(absent.Bind(function, "anything"));

    TSharedLibrary cups("libcups.so.2");
    ASSERT_TRUE(cups.Open());
    EXPECT_FALSE(cups.Bind(function, "cupsNoSuchFunction"));
    EXPECT_EQ(function, nullptr);
    EXPECT_NE(cups.Error().find("cupsNoSuchFunction"), std::string::npos) << cups.Error();
}

} // namespace
} // namespace mz
