# The fuzzers, for a bounded time, over their saved corpus (needs clang; skipped without it).
find_program(FOIL_CLANGXX clang++)
if(FOIL_CLANGXX)
  add_test(NAME fuzz COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz 20 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(fuzz PROPERTIES LABELS fuzz TIMEOUT 900 COST 5000)
else()
  message(STATUS "clang++ not found: the fuzz test is left out")
endif()
