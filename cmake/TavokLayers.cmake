# Link edges from the layer table (cmake/layers.txt): every engine library
# links the libraries of all lower layers PUBLIC and nothing above or beside
# it. For each library, a small check program links that library's every
# object (whole archive) against those edges only, so a call from a lower
# layer into a higher one is an undefined reference at build time.
# A library marked with tavok_loaded_library() reaches the program only as a
# module it opens at run time: no higher library links it.
function(tavok_apply_layers)
  file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/layers.txt rows REGEX "^[0-9]")
  set(libs "")
  foreach(row ${rows})
    string(REGEX REPLACE "[ \t]+" ";" cols "${row}")
    list(GET cols 0 layer)
    list(GET cols 2 lib)
    if(TARGET ${lib} AND NOT lib IN_LIST libs)
      list(APPEND libs ${lib})
      set(layer_of_${lib} ${layer})
    endif()
  endforeach()
  get_property(registered GLOBAL PROPERTY TAVOK_ENGINE_LIBS)
  get_property(loaded GLOBAL PROPERTY TAVOK_LOADED_LIBS)
  foreach(lib ${registered})
    if(NOT lib IN_LIST libs)
      message(FATAL_ERROR "${lib} has no row in cmake/layers.txt")
    endif()
  endforeach()
  foreach(lib ${libs})
    foreach(lower ${libs})
      if(layer_of_${lower} LESS layer_of_${lib} AND NOT lower IN_LIST loaded)
        target_link_libraries(${lib} PUBLIC ${lower})
      endif()
    endforeach()
    if(TAVOK_LAYER_CHECKS)
      add_executable(layer_check_${lib} ${PROJECT_SOURCE_DIR}/cmake/layer_check_main.cpp)
      target_link_libraries(layer_check_${lib} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
      set_target_properties(layer_check_${lib} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/layer_check)
    endif()
  endforeach()
endfunction()
