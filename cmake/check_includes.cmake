# Fails when a file of one folder of src/ includes what src/layers.txt does not let that folder
# include: a project header of a folder it does not name, a project header by a path that is
# not "folder/name.h", or, in a core folder, a header that is neither the C++ standard
# library's nor named for that folder. An include that cannot be read here as a literal
# "name" or <name> (a computed one, `#include MACRO`, whose header only the preprocessor
# knows) fails in every folder, since nothing it includes could be checked. Run by the build
# before the folder's library compiles:
# cmake -DLAYER=<the folder's settings> -DSTAMP=<file touched on success> -P this.
#
# Each failure is one line "file:line: ..." so that editors and terminals can jump to it.
cmake_minimum_required(VERSION 3.22)

# The C++ standard library's headers. <csignal> and <csetjmp> are left out on purpose: what
# reacts to signals or jumps out of a call is the platform's part (posix/).
set(standard_headers
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
  exception execution filesystem format forward_list fstream functional future
  initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
  memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
  regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
  stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version)

include("${LAYER}")
# The directives that include: #include, #include_next and #import, # written as the digraph
# %: too. What follows a literal name may be only a comment.
set(include_directive "^[ \t]*(#|%:)[ \t]*(include_next|include|import)")
set(literal_end "[ \t]*(//.*|/\\*.*)?$")
set(failures "")
foreach(file IN LISTS FILES)
  file(READ "${file}" text)
  # Semicolons would split the lines apart as list separators.
  string(REPLACE ";" "," text "${text}\n")
  string(REGEX MATCHALL "[^\n]*\n" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" line)
    set(where "${file}:${number}: ${line}:")
    if(NOT line MATCHES "${include_directive}")
      continue()
    endif()
    if(line MATCHES "${include_directive}[ \t]*<([^>]*)>${literal_end}")
      set(header "${CMAKE_MATCH_3}")
      if(KIND STREQUAL "core" AND NOT header IN_LIST standard_headers
         AND NOT header IN_LIST HEADERS)
        string(APPEND failures "${where} ${FOLDER}/ may include only the C++ standard headers"
          " and those ${TABLE} names for it\n")
      endif()
    elseif(line MATCHES "${include_directive}[ \t]*\"([^\"]*)\"${literal_end}")
      set(header "${CMAKE_MATCH_3}")
      if(NOT header MATCHES "^([a-z_]+)/[^/.][^/]*$")
        string(APPEND failures "${where} include a header of src/ as \"folder/name.h\"\n")
      elseif(NOT CMAKE_MATCH_1 IN_LIST FOLDERS)
        string(APPEND failures "${where} ${CMAKE_MATCH_1}/ is no folder of ${TABLE}\n")
      elseif(NOT CMAKE_MATCH_1 STREQUAL FOLDER AND NOT CMAKE_MATCH_1 IN_LIST USES)
        string(APPEND failures "${where} ${FOLDER}/ may not include ${CMAKE_MATCH_1}/"
          " (${TABLE})\n")
      endif()
    else()
      string(APPEND failures "${where} an include must name its header as \"folder/name.h\" or"
        " <name>, so that ${TABLE} can be checked against it\n")
    endif()
  endforeach()
endforeach()

if(failures)
  file(REMOVE "${STAMP}")
  # NOTICE keeps each line whole, where an error message would be wrapped.
  message(NOTICE "${failures}")
  message(FATAL_ERROR "${FOLDER}/ includes what src/layers.txt does not let it include.")
endif()
file(TOUCH "${STAMP}")
