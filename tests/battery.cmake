# The short subset of dieharder over the shipped binary's raw output (scripts/rng-battery --short,
# about half a minute; the whole battery is scripts/rng-battery). A fixed seed keeps its verdict
# the same from run to run. Left out where dieharder is not installed (scripts/setup installs it).
find_program(FOIL_DIEHARDER dieharder)
if(FOIL_DIEHARDER)
  add_test(NAME rng_battery COMMAND ${CMAKE_SOURCE_DIR}/scripts/rng-battery --short --seed 1 --foil $<TARGET_FILE:foil>
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(rng_battery PROPERTIES LABELS battery TIMEOUT 600 COST 1000)
else()
  message(STATUS "dieharder not found: the generator's battery test is left out")
endif()
