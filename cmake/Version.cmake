# The program's version, in one place (run as a script: cmake -DSOURCE=.. -DBINARY=..
# -DRELEASE=.. -P Version.cmake, at every build, so a new commit is seen without configuring).
#  - The release is the project's version in the top CMakeLists.txt: what the window's title
#    and the boxes show, the change log's latest entry and the AppStream release (a test checks
#    both). A release raises it.
#  - The package version adds to it, for a build from a git checkout, the number of commits
#    that lead to the one built and that commit's short hash: 1.0+git512.1a2b3c4d. The count
#    grows with every commit on the branch, so each later build replaces the one before it in
#    dpkg's eyes (a date would tie between two commits of one day, and a hash alone does not
#    order), and the next release, 1.1, comes after them all. Without git (a source archive)
#    it is the release itself.
# It writes platform/Version.h for the program and version.txt for the package, each only when
# it changes, so an unchanged version rebuilds nothing.
set(version ${RELEASE})
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD WORKING_DIRECTORY ${SOURCE}
                  OUTPUT_VARIABLE commits RESULT_VARIABLE count_failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=8 HEAD WORKING_DIRECTORY ${SOURCE}
                  OUTPUT_VARIABLE hash RESULT_VARIABLE hash_failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT count_failed AND NOT hash_failed AND commits MATCHES "^[0-9]+$")
    set(version "${RELEASE}+git${commits}.${hash}")
  endif()
endif()
set(header "// Made at each build by cmake/Version.cmake: the program's version.
#pragma once

namespace mz {

// The release, as people name it: \"${RELEASE}\".
inline constexpr const char* ReleaseVersion = \"${RELEASE}\";
// This very build's version, as its package carries it.
inline constexpr const char* BuildVersion = \"${version}\";

} // namespace mz
")
foreach(pair "generated/platform/Version.h;${header}" "version.txt;${version}")
  list(GET pair 0 name)
  list(GET pair 1 content)
  set(old "")
  if(EXISTS ${BINARY}/${name})
    file(READ ${BINARY}/${name} old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE ${BINARY}/${name} "${content}")
  endif()
endforeach()
