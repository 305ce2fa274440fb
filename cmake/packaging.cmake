# Installation of the manual page and the Debian package.
#
# `cmake --install` puts toolrate in bin/ and toolrate(1) in share/man/man1/; `cpack -G DEB`
# in the build directory wraps the same files, under /usr, into a package that declares the
# shared libraries the program links or loads.

include(GNUInstallDirs)

# --- Manual page, copyright and changelog ---------------------------------------------------

find_program(TOOLRATE_GZIP gzip)

# Installs `source` into `destination` as `name`, gzip-compressed as Debian's policy asks of
# manual pages and changelogs; -n keeps the name and time out of the header so that the same
# file always packs to the same bytes. The file is packed when CMake configures, so that an
# install never depends on which targets were built. Without gzip it is installed as it is.
function(toolrate_install_packed source destination name)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  if(NOT TOOLRATE_GZIP)
    install(FILES ${source} DESTINATION ${destination} RENAME ${name})
    return()
  endif()
  set(packed ${CMAKE_CURRENT_BINARY_DIR}/packed/${name}.gz)
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packed)
  execute_process(COMMAND ${TOOLRATE_GZIP} -9 -n -c ${source} OUTPUT_FILE ${packed}
    RESULT_VARIABLE gzip_status)
  if(NOT gzip_status EQUAL 0)
    message(FATAL_ERROR "gzip could not pack ${source}")
  endif()
  install(FILES ${packed} DESTINATION ${destination})
endfunction()

toolrate_install_packed(${CMAKE_CURRENT_SOURCE_DIR}/docs/toolrate.1 ${CMAKE_INSTALL_MANDIR}/man1
  toolrate.1)

# The changelog in Debian's format; its latest entry names the version being built.
set(TOOLRATE_CHANGELOG ${CMAKE_CURRENT_SOURCE_DIR}/cmake/debian/changelog)
file(STRINGS ${TOOLRATE_CHANGELOG} changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^toolrate \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "${TOOLRATE_CHANGELOG} has no entry for ${PROJECT_VERSION} at its top")
endif()
toolrate_install_packed(${TOOLRATE_CHANGELOG} ${CMAKE_INSTALL_DOCDIR} changelog)

# The copyright file in Debian's machine-readable format, its licence text taken from LICENSE:
# each line indented by a space, each blank line a lone ".".
set(TOOLRATE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TOOLRATE_LICENSE})
file(READ ${TOOLRATE_LICENSE} licence)
string(FIND "${licence}" "Permission is hereby granted" grant_start)
string(FIND "${licence}" "Copyright (c) " notice_start)
if(grant_start LESS 0 OR notice_start LESS 0)
  message(FATAL_ERROR "${TOOLRATE_LICENSE} is not the MIT licence text this build expects")
endif()
string(SUBSTRING "${licence}" ${grant_start} -1 licence_grant)
string(STRIP "${licence_grant}" licence_grant)
string(REPLACE "\n\n" "\n.\n" licence_grant "${licence_grant}")
string(REPLACE "\n" "\n " licence_grant "${licence_grant}")
string(SUBSTRING "${licence}" ${notice_start} -1 licence_holders)
string(REGEX REPLACE "^Copyright \\(c\\) ([^\n]*).*" "\\1" licence_holders "${licence_holders}")
set(TOOLRATE_COPYRIGHT ${CMAKE_CURRENT_BINARY_DIR}/packed/copyright)
file(CONFIGURE OUTPUT ${TOOLRATE_COPYRIGHT} @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: toolrate

Files: *
Copyright: ${licence_holders}
License: Expat
 ${licence_grant}
")
install(FILES ${TOOLRATE_COPYRIGHT} DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
# The architecture of the processor the compiler builds for, not of the machine it runs on.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE target_triplet
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
find_program(TOOLRATE_DPKG_ARCHITECTURE dpkg-architecture)
if(target_triplet AND TOOLRATE_DPKG_ARCHITECTURE)
  execute_process(COMMAND ${TOOLRATE_DPKG_ARCHITECTURE} -t ${target_triplet} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE target_architecture OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(target_architecture)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${target_architecture})
  endif()
endif()

# The libraries loaded when they are first needed, which no tool can read from the binary: the
# program runs without them (a printer then fails with error 24, a tone rings the terminal's
# bell), so they are recommended, libcups2 from the version that has every function a print
# job calls.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2 (>= 1.7.0), libasound2")
# dpkg-shlibdeps (dpkg-dev, which libcups2-dev already needs) reads the libraries the binary
# really links and the versions their packages promise. Without it, Depends names the packages
# of those libraries on Debian 12, unversioned.
find_program(TOOLRATE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TOOLRATE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libncursesw6, libtinfo6")
  if(NOT TOOLRATE_STATIC_RUNTIME)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libstdc++6, libgcc-s1")
  endif()
endif()

# The source package (cpack --config CPackSourceConfig.cmake): the tree without git's folder,
# the build folders (build*/ and this one, wherever it is) or editors' leftovers.
# CPack reads the patterns back from a file of its own: each backslash of a pattern written
# twice.
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\\\\\1" source_root "${PROJECT_SOURCE_DIR}")
string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\\\\\1" binary_root "${PROJECT_BINARY_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "^${source_root}/\\\\.git(/|$)" "^${source_root}/build[^/]*/"
  "^${binary_root}/" "/_CPack_Packages/" "/__pycache__/" "~$" "\\\\.swp$")

include(CPack)
