# The shipped content: the content check passes, the exact odds of every design work out, and a
# short run of the simulator reads every ticket of every design, normal and lucky, as it pays
# (it also leaves the prize chart in the build folder).
file(GLOB FOIL_SHIPPED_DESIGNS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/resources/Cards/*.json)
if(FOIL_SHIPPED_DESIGNS AND EXISTS ${CMAKE_SOURCE_DIR}/assets/resources/Cards.json)
  add_test(NAME tools_check_shipped_content COMMAND $<TARGET_FILE:foil> check)
  add_test(NAME tools_odds_shipped_designs COMMAND $<TARGET_FILE:foil> odds --json)
  add_test(NAME tools_sim_shipped_designs
           COMMAND $<TARGET_FILE:foil> sim --tickets 10000 --seed 1 --svg ${CMAKE_BINARY_DIR}/shipped_prizes.svg)
  set_tests_properties(tools_check_shipped_content tools_odds_shipped_designs tools_sim_shipped_designs
                       PROPERTIES LABELS content)
endif()
