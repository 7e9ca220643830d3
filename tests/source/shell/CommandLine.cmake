# The window program's command line: --help prints the usage of every option and ends with 0
# (before any window); an option it does not take is refused with that usage and status 2.
# Variables: PELLOX (the executable), GAME_DIR (its folder).
function(run_pellox expected_status stream_name)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PELLOX_HEADLESS=1 ${PELLOX} ${ARGN}
    WORKING_DIRECTORY "${GAME_DIR}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    TIMEOUT 20)
  if(NOT "${status}" STREQUAL "${expected_status}")
    message(FATAL_ERROR "pellox ${ARGN} ended with ${status}, not ${expected_status}:\n${out}\n${err}")
  endif()
  set(${stream_name} "${out}${err}" PARENT_SCOPE)
endfunction()

set(options --headless --play --difficulty --autoplay --input --seed --frame-ms --report --record --debugger
    --legacy-options --window-width --window-height --window-fullscreen --window-resizable --window-hidden
    --window-title --help update)
foreach(args "--help" "--headless;--help")
  run_pellox(0 text ${args})
  foreach(option ${options})
    string(FIND "${text}" "${option}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "pellox ${args} does not name ${option}:\n${text}")
    endif()
  endforeach()
endforeach()

foreach(args "--bogus" "--window-depth=3" "--record" "update;--play;tutorial" "-h")
  run_pellox(2 text ${args})
  if(NOT text MATCHES "^pellox: (unknown option|--record needs a file).*usage: pellox")
    message(FATAL_ERROR "pellox ${args} was refused without its reason and the usage:\n${text}")
  endif()
endforeach()
