# Fails when a source of the pure core includes a platform header, or includes a project header
# by a relative path that would get past the include roots. Run by the build before each core
# library compiles: cmake -DFILES=<list file> -DSTAMP=<file touched on success> -P this.
#
# Each failure is one line "file:line: ..." so that editors and terminals can jump to it.

string(CONCAT platform_header
  "n?curses|ncursesw?/|term\\.h|termios\\.h|unistd\\.h|fcntl\\.h|poll\\.h|sys/|alsa/|cups/"
  "|dlfcn\\.h|signal\\.h|csignal|pthread\\.h|langinfo\\.h|dirent\\.h|pty\\.h|spawn\\.h")
set(include_directive "^[ \t]*#[ \t]*include[ \t]*")

file(READ "${FILES}" files)
set(failures "")
foreach(file IN LISTS files)
  file(READ "${file}" text)
  # Semicolons would split the lines apart as list separators.
  string(REPLACE ";" "," text "${text}\n")
  string(REGEX MATCHALL "[^\n]*\n" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" line)
    if(line MATCHES "${include_directive}<(${platform_header})")
      string(APPEND failures "${file}:${number}: a platform header in the pure core: ${line}\n")
    elseif(line MATCHES "${include_directive}\"(\\.|[^/\"]*\")")
      string(APPEND failures
        "${file}:${number}: include project headers as \"folder/name.h\": ${line}\n")
    endif()
  endforeach()
endforeach()

if(failures)
  file(REMOVE "${STAMP}")
  # NOTICE keeps each line whole, where an error message would be wrapped.
  message(NOTICE "${failures}")
  message(FATAL_ERROR
    "The pure core may not include these; platform headers belong in the adapters of src/.")
endif()
file(TOUCH "${STAMP}")
