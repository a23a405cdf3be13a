# Installation (make install: cmake --install with a chosen prefix) and the
# Debian package (make package: CPack), with man pages written from the
# programs' own --help texts, so the two never disagree.
include(GNUInstallDirs)

set(TAVOK_PROGRAMS)
foreach(program tavok tavok-tool)
  if(TARGET ${program})
    list(APPEND TAVOK_PROGRAMS ${program})
  endif()
endforeach()
install(TARGETS ${TAVOK_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window backend's module, where the installed tavok looks for it: in
# ../lib/tavok/ from its own folder (platform/core/window_module.h).
if(TARGET tavok_window)
  install(TARGETS tavok_window LIBRARY DESTINATION lib/tavok)
endif()

find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man_pages)
  set(summary_tavok "run a script-driven visual novel")
  set(summary_tavok-tool "build, check and translate games for the tavok runtime")
  foreach(program ${TAVOK_PROGRAMS})
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
    set(subcommands OFF)
    if(program STREQUAL "tavok-tool")
      set(subcommands ON)
    endif()
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
              "-DSUMMARY=${summary_${program}}" -DOUTPUT=${page} -DSUBCOMMANDS=${subcommands}
              -P ${PROJECT_SOURCE_DIR}/cmake/make_man_page.cmake
      DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/make_man_page.cmake
      COMMENT "Writing the man page of ${program}"
      VERBATIM)
    list(APPEND man_pages ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man not found: no man pages are built or installed")
endif()

# The demo game, ready to play: tavok --game <prefix>/share/tavok/demo
if(TARGET demo)
  # Only what the build made: the game's folder and its root scripts, never
  # saves or screenshots a local run may have left beside them.
  install(DIRECTORY ${PROJECT_BINARY_DIR}/demo/game/Scenario DESTINATION ${CMAKE_INSTALL_DATADIR}/tavok/demo)
  install(FILES ${PROJECT_BINARY_DIR}/demo/game/system_edit.msc DESTINATION ${CMAKE_INSTALL_DATADIR}/tavok/demo)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavok)
set(CPACK_PACKAGE_VENDOR "Tavok")
set(CPACK_PACKAGE_CONTACT "Tavok developers <tavok@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "runtime and authoring tool for script-driven visual novels")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Dependencies are read from the binaries' linked libraries (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Self-voicing speaks through the speech service, which the library alone does not bring.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "speech-dispatcher")
set(CPACK_STRIP_FILES ON)
include(CPack)
