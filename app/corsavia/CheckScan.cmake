# A headless scan: camera pictures of one toy's packages (both regions', so the region the first start
# detects does not matter) are made with the tools, the scripted session
# opens the scan screen on them, and the garage must take the car in (its log line), in a fresh data
# folder. The session then plays its race with that car to the result: a frame budget would end it
# early on a loaded machine, where the loads and the camera's worker take longer on the wall clock.
file(REMOVE_RECURSE ${DATA_DIR})
execute_process(COMMAND ${TOOLS} dataset frames --car ${CAR} --frames 12 --seed 11 -o ${DATA_DIR}/camera
                RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "corsavia-tools dataset frames exited with ${made}")
endif()
execute_process(COMMAND ${PROGRAM} --headless --autoplay --camera ${DATA_DIR}/camera --frames 0
                        --data-dir ${DATA_DIR}/data
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "corsavia --autoplay --camera exited with ${result}:\n${output}")
endif()
foreach(line "Trackable ${CAR}_Package found" "the garage validated scanned car ${CAR}" "selected car ${CAR}"
             "RESULT challenge=${CAR}_")
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no \"${line}\" in the session:\n${output}")
  endif()
endforeach()
