# Plays a song of the pack headless and compares the runner's JSON report with a committed one,
# so that a rearrangement of the play screen that changes what a run does is caught.
# Variables: PELLOX (the executable), GAME_DIR (its folder with the pack), SONG, DIFFICULTY,
# INPUT ("autoplay" or a key file), GOLDEN (the committed report), WORK (a folder of its own).
# With PELLOX_UPDATE_GOLDEN=1 in the environment the report is written to GOLDEN instead (for a
# change that is meant to alter what a run does; say so in its commit).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/saves")
if(INPUT STREQUAL "autoplay")
  set(input_args --autoplay)
else()
  set(input_args --input ${INPUT})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PELLOX_SAVE_DIR=${WORK}/saves PELLOX_HEADLESS=1
          ${PELLOX} --headless --play ${SONG} --difficulty ${DIFFICULTY} ${input_args} --report ${WORK}/report.json
  WORKING_DIRECTORY "${GAME_DIR}"
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT EXISTS "${WORK}/report.json")
  message(FATAL_ERROR "The headless run of ${SONG} wrote no report (status ${status}):\n${errors}")
endif()
file(READ "${WORK}/report.json" report)
# The key file's path depends on the checkout; its name does not.
get_filename_component(input_name "${INPUT}" NAME)
string(JSON report SET "${report}" input "\"${input_name}\"")

if("$ENV{PELLOX_UPDATE_GOLDEN}")
  file(WRITE "${GOLDEN}" "${report}\n")
  message(STATUS "Wrote ${GOLDEN}")
  return()
endif()
if(NOT EXISTS "${GOLDEN}")
  message(FATAL_ERROR "No committed report ${GOLDEN}")
endif()
file(READ "${GOLDEN}" golden)
string(JSON same EQUAL "${report}" "${golden}")
if(NOT same)
  file(WRITE "${WORK}/report.json" "${report}\n")
  message(FATAL_ERROR "The run of ${SONG} (${input_name}) differs from ${GOLDEN}; the new report is "
                      "${WORK}/report.json (diff them to see what changed)")
endif()
message(STATUS "${SONG} (${input_name}): the report matches")
