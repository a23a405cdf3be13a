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

# tavok_loaded_library(NAME): NAME's code reaches the program as a module it
# opens at run time (see platform/window), never through a link edge: higher
# layers and programs linked with tavok_link_engine(... PROGRAM) leave it out;
# tests and benchmarks that call it directly still link it.
function(tavok_loaded_library name)
  set_property(GLOBAL APPEND PROPERTY TAVOK_LOADED_LIBS ${name})
endfunction()

# tavok_link_engine(TARGET [PROGRAM]): link every engine library; the layer
# edges (cmake/TavokLayers.cmake) give the linker their order. A PROGRAM
# leaves out the libraries it loads as modules.
function(tavok_link_engine target)
  cmake_parse_arguments(L "PROGRAM" "" "" ${ARGN})
  get_property(libs GLOBAL PROPERTY TAVOK_ENGINE_LIBS)
  if(L_PROGRAM)
    get_property(loaded GLOBAL PROPERTY TAVOK_LOADED_LIBS)
    list(REMOVE_ITEM libs ${loaded})
  endif()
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

# tavok_serve_window_module(TARGET): TARGET is a program that opens the window
# backend's module (platform/core/window_module.h). The module calls the
# engine's lower libraries in the program, so the program carries every object
# of them (not only those it calls itself) and exports the engine's symbols to
# it (only those: cmake/module_exports.list).
function(tavok_serve_window_module target)
  foreach(lib tavok_common tavok_platform_core tavok_platform_font tavok_platform_audio)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${lib}>)
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--dynamic-list=${PROJECT_SOURCE_DIR}/cmake/module_exports.list")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/module_exports.list)
  add_dependencies(${target} tavok_window)
endfunction()
