# The browser build played in Chromium through touch (tests/web/run), which builds the site first.
add_test(NAME web COMMAND ${CMAKE_SOURCE_DIR}/tests/web/run WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# The longest tests start first (CTest runs the costliest first) and hold one slot each, so that
# on a machine of two cores the short tests run beside them instead of after them.
set_tests_properties(web PROPERTIES LABELS web TIMEOUT 1800 PROCESSORS 1 COST 10000 RUN_SERIAL FALSE)
