# One static library per source folder, and a build that declares the arrows between them.
#
# A library's headers are reachable only through the libraries that link it: each library puts
# its own headers, as links in the build tree, on a include path of its own, and hands that path
# on to what links it. Including a header of a folder that is not linked fails to build.
#
# ONLY names the folder's sources that make the library (a library of part of a folder); the
# headers are the folder's all the same.
function(foil_library target folder)
  cmake_parse_arguments(arg "" "" "LINKS;EXCLUDE;ONLY" ${ARGN})
  if(arg_ONLY)
    list(TRANSFORM arg_ONLY PREPEND ${CMAKE_SOURCE_DIR}/src/${folder}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  endif()
  foreach(name ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/src/${folder}/${name})
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
  add_library(${target} STATIC ${sources})

  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${arg_LINKS})
endfunction()
