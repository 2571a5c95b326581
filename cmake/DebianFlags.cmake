# Debian's compiler and linker flags, every hardening feature on (the stack protector, fortified
# functions, read-only relocations bound at start, control-flow protection), as
# `dpkg-buildflags` gives them to every Debian package; and no path of this machine in the
# binary, so that two builds of the same commit in two folders give the same bytes.
if(NOT MZ_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "MZ_DEBIAN_FLAGS needs dpkg-buildflags (package dpkg-dev)")
endif()
function(mz_debian_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${MZ_DPKG_BUILDFLAGS} --get ${kind}
    # dpkg-buildflags maps the folder it runs in to "." in the debugging information.
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()
mz_debian_flags(CPPFLAGS mz_cppflags)
mz_debian_flags(CXXFLAGS mz_cxxflags)
mz_debian_flags(LDFLAGS mz_ldflags)
# Debian 12's dpkg does not know yet the stack clash and control-flow protections, which later
# ones add to the hardening: given here. (The control-flow mark still cannot reach the program,
# since Debian 12's own start-up objects lack it: hardening-check is asked for the rest.)
add_compile_options(${mz_cppflags} ${mz_cxxflags} -fstack-clash-protection -fcf-protection
                    # A build folder outside the sources is mapped too.
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
add_link_options(${mz_ldflags})
