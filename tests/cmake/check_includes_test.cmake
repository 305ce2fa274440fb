# The include check (cmake/check_includes.cmake) on one file a case, in a core folder and in an
# adapter: what it lets through, and what it refuses with the file and line of the include.
# cmake -DSOURCE=<the source tree> -DSCRATCH=<a folder of its own> -P this.
cmake_minimum_required(VERSION 3.22)

set(check ${SOURCE}/cmake/check_includes.cmake)
set(failed "")

# `kind` core or adapter; `text` the file's lines; `refused` the line number the check must
# name, or 0 when it must let the file through.
function(expect name kind text refused)
  set(folder ${SCRATCH}/${kind})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  file(WRITE ${folder}/case.cpp "${text}")
  file(WRITE ${folder}/layer.cmake "set(FOLDER dialogue)
set(KIND ${kind})
set(USES \"report;runtime\")
set(HEADERS \"getopt.h\")
set(FOLDERS \"runtime;report;dialogue;posix\")
set(FILES \"${folder}/case.cpp\")
set(TABLE layers.txt)
")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER=${folder}/layer.cmake
    -DSTAMP=${folder}/ok -P ${check} RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  if(refused EQUAL 0 AND NOT status EQUAL 0)
    string(APPEND failed "${name}: refused\n${out}\n")
  elseif(NOT refused EQUAL 0)
    if(status EQUAL 0)
      string(APPEND failed "${name}: let through\n")
    elseif(NOT out MATCHES "${folder}/case.cpp:${refused}: ")
      string(APPEND failed "${name}: the file and line ${refused} not named\n${out}\n")
    endif()
  endif()
  set(failed "${failed}" PARENT_SCOPE)
endfunction()

expect("literal names" core "#include <vector>\n#include \"report/report_file.h\"\n" 0)
expect("a name with a comment after it" core "#include <vector>  // for the rows\n" 0)
expect("a header the table names" core "#include <getopt.h>\n" 0)
expect("a system header in an adapter" adapter "#include <unistd.h>\n" 0)
expect("a system header in the core" core "#include <vector>\n#include <unistd.h>\n" 2)
expect("a folder it may not include" core "#include \"posix/signals.h\"\n" 1)
expect("a computed include" core "#define X <unistd.h>\n#include X\n" 2)
expect("a computed include in an adapter" adapter "#define X <unistd.h>\n#include X\n" 2)
expect("a computed include with a space" core "#  include   HEADER(unistd)\n" 1)
expect("an include continued on the next line" core "#include \\\n<unistd.h>\n" 1)
expect("the digraph of #" core "%:include <unistd.h>\n" 1)
expect("include_next" core "#include_next <unistd.h>\n" 1)
expect("tokens after the name" core "#include <vector> X\n" 1)

if(failed)
  message(FATAL_ERROR "${failed}")
endif()
