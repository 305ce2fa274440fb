# The page's program (scripts/web): the core and web/, built by emscripten into one script
# with the WebAssembly inlined, which src/web/page/assemble.mjs puts into the page.
#
# The dialogue is one straight procedure that waits for keys and pauses; ASYNCIFY lets those
# waits return to the browser (the page then uses no CPU) and resume where they were. A worker
# could block instead, but only on a SharedArrayBuffer, which a page opened from file:// does
# not get, and a worker is hard to start from such a page at all.
set(toolrate_web_async_imports
  toolrate_await_input toolrate_await_rest toolrate_serial_open toolrate_serial_write
  toolrate_serial_close)
list(JOIN toolrate_web_async_imports "," toolrate_web_async_list)

add_executable(toolrate_page web_main.cpp)
target_link_libraries(toolrate_page PRIVATE toolrate_app toolrate_web)
target_compile_definitions(toolrate_page PRIVATE TOOLRATE_VERSION="${PROJECT_VERSION}")
set_target_properties(toolrate_page PROPERTIES OUTPUT_NAME toolrate SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
target_link_options(toolrate_page PRIVATE
  -fexceptions
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=[${toolrate_web_async_list}]"
  -sASYNCIFY_STACK_SIZE=65536
  -sSINGLE_FILE
  -sMODULARIZE
  -sEXPORT_NAME=loadToolrate
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH
  --no-entry
  -sEXIT_RUNTIME=0
  -sFILESYSTEM=0
  "-sEXPORTED_FUNCTIONS=[_toolrate_run]"
  --js-library ${PROJECT_SOURCE_DIR}/src/web/page/bridge.js)
set_property(TARGET toolrate_page APPEND PROPERTY LINK_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/web/page/bridge.js)
