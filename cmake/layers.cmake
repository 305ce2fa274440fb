# The folders of src/ as src/layers.txt lists them, each made a library and checked.

# Sets TOOLRATE_FOLDERS (lowest first: the folders built for `platform`),
# TOOLRATE_CORE_FOLDERS and, for each folder, TOOLRATE_<folder>_KIND (core or adapter),
# TOOLRATE_<folder>_PLATFORM (empty for every platform), TOOLRATE_<folder>_USES and
# TOOLRATE_<folder>_HEADERS. A kind of adapter:NAME is an adapter of that platform only; it
# may use the core, the adapters of every platform and those of its own.
macro(toolrate_read_layers table platform)
  set(TOOLRATE_LAYERS_TABLE ${table})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} rows REGEX "^[a-z]")
  set(TOOLRATE_FOLDERS "")
  set(TOOLRATE_CORE_FOLDERS "")
  set(listed "")
  foreach(row IN LISTS rows)
    string(REGEX MATCH "^([^|]*)\\|?(.*)$" _ "${row}")
    separate_arguments(words UNIX_COMMAND "${CMAKE_MATCH_1}")
    separate_arguments(named UNIX_COMMAND "${CMAKE_MATCH_2}")
    list(POP_FRONT words folder kind)
    if(NOT kind MATCHES "^(core|adapter(:([a-z]+))?)$")
      message(FATAL_ERROR
        "${table}: ${folder}: the kind is core, adapter or adapter:PLATFORM, not \"${kind}\"")
    endif()
    set(TOOLRATE_${folder}_PLATFORM "${CMAKE_MATCH_3}")
    string(REGEX REPLACE ":.*" "" kind "${kind}")
    foreach(used IN LISTS words)
      if(NOT used IN_LIST listed)
        message(FATAL_ERROR
          "${table}: ${folder} uses ${used}, which is not a folder listed before it")
      endif()
      if(kind STREQUAL "core" AND TOOLRATE_${used}_KIND STREQUAL "adapter")
        message(FATAL_ERROR "${table}: the core folder ${folder} may not use the adapter ${used}")
      endif()
      if(NOT TOOLRATE_${used}_PLATFORM STREQUAL ""
         AND NOT TOOLRATE_${used}_PLATFORM STREQUAL TOOLRATE_${folder}_PLATFORM)
        message(FATAL_ERROR "${table}: ${folder} may not use ${used}, an adapter of "
          "${TOOLRATE_${used}_PLATFORM} only")
      endif()
    endforeach()
    list(APPEND listed ${folder})
    if(TOOLRATE_${folder}_PLATFORM STREQUAL ""
       OR TOOLRATE_${folder}_PLATFORM STREQUAL "${platform}")
      list(APPEND TOOLRATE_FOLDERS ${folder})
      if(kind STREQUAL "core")
        list(APPEND TOOLRATE_CORE_FOLDERS ${folder})
      endif()
    endif()
    set(TOOLRATE_${folder}_KIND ${kind})
    set(TOOLRATE_${folder}_USES ${words})
    set(TOOLRATE_${folder}_HEADERS ${named})
  endforeach()
endmacro()

# The library of `folder`, all its files, on the one include root (src/), linked to the folders
# it may include; its includes are checked against the table before any of it compiles.
function(toolrate_layer folder)
  set(target toolrate_${folder})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  add_library(${target} STATIC ${files})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(used IN LISTS TOOLRATE_${folder}_USES)
    target_link_libraries(${target} PUBLIC toolrate_${used})
  endforeach()
  set(TOOLRATE_LIBRARIES ${TOOLRATE_LIBRARIES} ${target} PARENT_SCOPE)

  set(checks ${CMAKE_CURRENT_BINARY_DIR}/checks)
  set(script ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
  file(CONFIGURE OUTPUT ${checks}/${folder}.cmake CONTENT
    "set(FOLDER ${folder})
set(KIND ${TOOLRATE_${folder}_KIND})
set(USES \"${TOOLRATE_${folder}_USES}\")
set(HEADERS \"${TOOLRATE_${folder}_HEADERS}\")
set(FOLDERS \"${TOOLRATE_FOLDERS}\")
set(FILES \"${files}\")
set(TABLE \"${TOOLRATE_LAYERS_TABLE}\")
")
  add_custom_command(OUTPUT ${checks}/${folder}.ok
    COMMAND ${CMAKE_COMMAND} -DLAYER=${checks}/${folder}.cmake -DSTAMP=${checks}/${folder}.ok
      -P ${script}
    DEPENDS ${files} ${checks}/${folder}.cmake ${script}
    COMMENT "Checking the includes of ${folder}/"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${checks}/${folder}.ok)
  add_dependencies(${target} ${target}_includes)
endfunction()

# A program of nothing but all of `folder`'s library, linked with the layers below it only:
# an undefined reference (a call into an adapter, a declaration defined nowhere in the core)
# fails the build.
function(toolrate_link_alone folder)
  set(target toolrate_${folder})
  set(main ${CMAKE_CURRENT_BINARY_DIR}/link_alone/main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  add_executable(${target}_alone ${main})
  set_target_properties(${target}_alone PROPERTIES RUNTIME_OUTPUT_DIRECTORY
    ${CMAKE_CURRENT_BINARY_DIR}/link_alone)
  target_link_libraries(${target}_alone PRIVATE ${target})
  target_link_options(${target}_alone PRIVATE "LINKER:--whole-archive"
    "$<TARGET_FILE:${target}>" "LINKER:--no-whole-archive")
endfunction()
