find_package(Threads REQUIRED)

# tavok_library(NAME SOURCES...): a static engine library rooted at the repository,
# so code includes "archive/file_access.h" and the like. Link its third-party
# dependencies to it PUBLIC (pkg_check_modules(... IMPORTED_TARGET GLOBAL ...)).
function(tavok_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY TAVOK_ENGINE_LIBS ${name})
endfunction()

# tavok_link_engine(TARGET): link every engine library; the layer edges
# (cmake/TavokLayers.cmake) give the linker their order.
function(tavok_link_engine target)
  get_property(libs GLOBAL PROPERTY TAVOK_ENGINE_LIBS)
  target_link_libraries(${target} PRIVATE ${libs})
endfunction()

# tavok_add_child_folders([EXCLUDE name...]): add_subdirectory for every child
# folder that has a CMakeLists.txt, so a folder shared by several subsystems
# (platform/, graphics/, ...) never lists its children by hand.
function(tavok_add_child_folders)
  cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
  file(GLOB children CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    get_filename_component(name ${child} NAME)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt AND NOT name IN_LIST A_EXCLUDE)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
