# Plays a song of the pack headless with --autoplay and fails unless the song ends, every note
# of the player is hit (harmful notes are left alone) and the score is saved: how CI proves a
# song is playable.
# Variables: PELLOX (the executable), GAME_DIR (its folder with the pack), SONG, DIFFICULTY
# (0..3, 1 when not given), WORK (a folder of its own for the save and the report).
if(NOT DEFINED DIFFICULTY)
  set(DIFFICULTY 1)
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/saves")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env PELLOX_SAVE_DIR=${WORK}/saves PELLOX_HEADLESS=1
          ${PELLOX} --headless --play ${SONG} --difficulty ${DIFFICULTY} --autoplay --report ${WORK}/report.json
  WORKING_DIRECTORY "${GAME_DIR}"
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The headless run of ${SONG} ended with status ${status}:\n${errors}")
endif()

file(READ "${WORK}/report.json" report)
string(JSON notes GET "${report}" notes)
string(JSON notHit GET "${report}" notesNotHit)
string(JSON piecesNotHit GET "${report}" sustainPiecesNotHit)
string(JSON misses GET "${report}" misses)
string(JSON score GET "${report}" score)
string(JSON saved GET "${report}" savedScore)
if(notes LESS 1)
  message(FATAL_ERROR "${SONG} has no notes of the player")
endif()
if(NOT notHit EQUAL 0 OR NOT piecesNotHit EQUAL 0 OR NOT misses EQUAL 0)
  message(FATAL_ERROR "${notHit} of ${notes} notes and ${piecesNotHit} held pieces of ${SONG} were not hit, "
                      "${misses} misses:\n${report}")
endif()
if(score LESS 1 OR NOT "${saved}" STREQUAL "${score}")
  message(FATAL_ERROR "The score ${score} of ${SONG} was not saved (the save holds ${saved})")
endif()

# The save record on disk holds it too, under the song's key for the difficulty.
set(key "${SONG}")
if(DIFFICULTY EQUAL 0)
  set(key "${SONG}-peaceful")
elseif(DIFFICULTY EQUAL 2)
  set(key "${SONG}-hardcore")
elseif(DIFFICULTY EQUAL 3)
  set(key "${SONG}-ultrahardcore")
endif()
file(READ "${WORK}/saves/tessmorrow/zorble.json" save)
string(JSON stored ERROR_VARIABLE missing GET "${save}" songScores ${key})
if(missing OR NOT "${stored}" STREQUAL "${score}")
  message(FATAL_ERROR "The save file does not hold the score ${score} of ${SONG}: ${missing}${stored}")
endif()
string(JSON avoided GET "${report}" notesToAvoid)
message(STATUS "${SONG} (${DIFFICULTY}): ${notes} notes hit, ${avoided} left alone, score ${score} saved")
