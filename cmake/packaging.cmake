# Installation of the manual page and the Debian package.
#
# `cmake --install` puts toolrate in bin/ and toolrate(1) in share/man/man1/; `cpack -G DEB`
# in the build directory wraps the same files, under /usr, into a package that declares the
# shared libraries the program links or loads.

include(GNUInstallDirs)

# --- Manual page -----------------------------------------------------------------------------

# Installed pages are gzip-compressed, as Debian's policy asks; -n keeps the name and time out
# of the header so that the same page always packs to the same bytes. The page is packed when
# CMake configures, so that an install never depends on which targets were built.
set(TOOLRATE_MAN_PAGE ${CMAKE_CURRENT_SOURCE_DIR}/docs/toolrate.1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TOOLRATE_MAN_PAGE})
find_program(TOOLRATE_GZIP gzip)
if(TOOLRATE_GZIP)
  set(TOOLRATE_PACKED_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/docs/toolrate.1.gz)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/docs)
  execute_process(
    COMMAND ${TOOLRATE_GZIP} -9 -n -c ${TOOLRATE_MAN_PAGE}
    OUTPUT_FILE ${TOOLRATE_PACKED_MAN_PAGE}
    RESULT_VARIABLE gzip_status)
  if(NOT gzip_status EQUAL 0)
    message(FATAL_ERROR "gzip could not pack ${TOOLRATE_MAN_PAGE}")
  endif()
  install(FILES ${TOOLRATE_PACKED_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${TOOLRATE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# --- Debian package --------------------------------------------------------------------------

set(TOOLRATE_PACKAGE_MAINTAINER "toolrate maintainers <toolrate@example.org>"
  CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME toolrate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TOOLRATE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "speed-and-feed calculator for the machine shop")
# The long description, in lines short enough for a package manager's screen.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "toolrate asks for a surface speed in feet per minute and, for one or more"
  "tool-diameter ranges, the diameter where the range ends and the feed per"
  "revolution there. It steps the tool diameter in 1/64-inch steps up to 1 inch"
  "and 1/32-inch steps above, interpolates the feed, computes the spindle speed"
  "(held at the machine's limit) and the feed rate in inches per minute, and"
  "writes a fixed-width plain-text report to a file, the screen, a printer or a"
  "serial port.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOOLRATE_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

# The libraries loaded at run time, which no tool can read from the binary: libcups2 from the
# version that has every function a print job calls, and the sound library.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcups2 (>= 1.7.0), libasound2")
# dpkg-shlibdeps (dpkg-dev, which libcups2-dev already needs) reads the libraries the binary
# really links and the versions their packages promise, and adds them to the list. Without
# it, the list names the packages of those libraries on Debian 12, unversioned.
find_program(TOOLRATE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TOOLRATE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
    ", libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6, libasound2")
endif()

include(CPack)
