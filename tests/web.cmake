# The browser build played in Chromium through touch (tests/web/run), which builds the site first.
add_test(NAME web COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(web PROPERTIES LABELS web TIMEOUT 1800 PROCESSORS 4 RUN_SERIAL FALSE)
