# Runs the whole scripted session in a fresh data folder and checks that it succeeded and left the
# race map there: a PNG file (its first bytes are the PNG signature).
file(REMOVE_RECURSE ${DATA_DIR})
execute_process(COMMAND ${PROGRAM} --autoplay ${EXTRA_ARGS} --data-dir ${DATA_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "corsavia --autoplay exited with ${result}")
endif()
if(NOT EXISTS ${DATA_DIR}/race-map.png)
  message(FATAL_ERROR "no race-map.png in ${DATA_DIR}")
endif()
file(READ ${DATA_DIR}/race-map.png header LIMIT 8 HEX)
if(NOT header STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "race-map.png in ${DATA_DIR} is not a PNG")
endif()
