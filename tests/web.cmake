# The browser build played in Chromium through touch (tests/web/run); skipped, with the reason,
# when emscripten or Chromium is not installed.
add_test(NAME web COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(web PROPERTIES LABELS web TIMEOUT 1800 SKIP_RETURN_CODE 77 PROCESSORS 4)
