# Draws a moment of the game on a virtual display with --screenshot and compares the picture with its
# committed reference picture within a tolerance (software rendering differs by a shade between runs).
# A change of look is re-baked on purpose: CORSAVIA_REBAKE_GOLDEN=1 writes the new picture over the
# reference. A run that makes no picture at all (a virtual display that did not start) is tried again.
file(REMOVE_RECURSE ${DATA_DIR})
file(MAKE_DIRECTORY ${DATA_DIR})
set(picture ${DATA_DIR}/picture.png)
# The country answer comes from a file at once: asked of a host, it arrives at whatever frame the
# machine's load allows, and the garage's regional pictures then differ from run to run. The pictures
# were made with the region the language fallback gives here (ID).
file(WRITE ${DATA_DIR}/geolocation/json "{\"status\": \"success\", \"countryCode\": \"ID\", \"query\": \"127.0.0.1\"}")
set(ENV{CORSAVIA_GEOLOCATION_HOST} "file://${DATA_DIR}/geolocation")
separate_arguments(extra UNIX_COMMAND "${ARGS}")
# A run before it, headless, to get past what a first start asks (PREPARE: its arguments).
if(PREPARE)
  separate_arguments(prepare UNIX_COMMAND "${PREPARE}")
  execute_process(COMMAND ${PROGRAM} ${prepare} --data-dir ${DATA_DIR} OUTPUT_QUIET ERROR_QUIET)
endif()
foreach(attempt 1 2 3)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LP_NUM_THREADS=4
                          ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${PROGRAM} ${extra} --screenshot ${picture}
                          --data-dir ${DATA_DIR}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(EXISTS ${picture})
    break()
  endif()
  message(STATUS "attempt ${attempt}: no picture (exit ${result}): ${errors}")
endforeach()
if(NOT EXISTS ${picture})
  message(FATAL_ERROR "corsavia ${ARGS} --screenshot made no picture")
endif()
if("$ENV{CORSAVIA_REBAKE_GOLDEN}" STREQUAL "1")
  file(COPY_FILE ${picture} ${REFERENCE})
  message(STATUS "re-baked ${REFERENCE}")
  return()
endif()
execute_process(COMMAND ${TOOL} art compare ${REFERENCE} ${picture} --diff ${DATA_DIR}/differences.png
                RESULT_VARIABLE result OUTPUT_VARIABLE figures ERROR_VARIABLE errors)
message(STATUS "${figures}${errors}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the picture does not match ${REFERENCE} (see ${DATA_DIR}); if the look changed on purpose, "
                      "re-bake with CORSAVIA_REBAKE_GOLDEN=1 ctest -L golden and commit the pictures")
endif()
