# Writes a gzipped man page from a program's --help and --version texts.
#   cmake -DPROGRAM=path -DNAME=tavok -DSUMMARY="..." -DOUTPUT=tavok.1.gz
#         [-DSUBCOMMANDS=ON] -P make_man_page.cmake
# With SUBCOMMANDS, each command listed in the overview contributes its own
# --help text as a section of its own.
get_filename_component(out_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
set(include_file ${out_dir}/${NAME}.h2m)
file(WRITE ${include_file} "")
if(SUBCOMMANDS)
  execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE overview RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed")
  endif()
  string(REGEX MATCHALL "\n  [a-z][a-z0-9-]* " lines "${overview}")
  file(APPEND ${include_file} "[COMMANDS]\n")
  foreach(line ${lines})
    string(STRIP "${line}" command)
    execute_process(COMMAND ${PROGRAM} ${command} --help OUTPUT_VARIABLE help)
    # Roff: backslashes are escapes, a leading dot or quote a request.
    string(REPLACE "\\" "\\e" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    file(APPEND ${include_file} ".SS ${command}\n.nf\n${help}.fi\n")
  endforeach()
endif()
set(page ${out_dir}/${NAME}.1)
set(include_option)
file(SIZE ${include_file} include_size)
if(include_size GREATER 0)
  set(include_option --include=${include_file})
endif()
# The help texts are UTF-8 (Japanese font names); help2man must not treat them as Latin-1.
execute_process(
  COMMAND help2man --no-info --locale=C.UTF-8 --name=${SUMMARY} ${include_option} --output=${page} ${PROGRAM}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}")
endif()
execute_process(COMMAND gzip -n -9 -f ${page} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${page}")
endif()
