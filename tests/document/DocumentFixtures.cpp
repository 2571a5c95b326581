/*
 * Builds the fixture tree on the first call; later calls return the same folder.
 */
#include "DocumentFixtures.h"

#include "support/TestSupport.h"

namespace mz::test {

const std::string& FixtureAppDir() {
    static TTempDir dir;
    static const std::string appDir = [] {
        BuildFixtureAssets(dir.Path());
        return dir.Path();
    }();
    return appDir;
}

} // namespace mz::test
