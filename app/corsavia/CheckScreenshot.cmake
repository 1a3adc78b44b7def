# Runs the program on a virtual display with --screenshot and checks that a PNG of the window's size
# came out. The width and height are the first two numbers of the PNG's header chunk.
file(REMOVE_RECURSE ${DATA_DIR})
file(MAKE_DIRECTORY ${DATA_DIR})
set(picture ${DATA_DIR}/screenshot.png)
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x720x24" ${PROGRAM} --screenshot ${picture} --frames 20
                        --data-dir ${DATA_DIR}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "corsavia --screenshot exited with ${result}")
endif()
if(NOT EXISTS ${picture})
  message(FATAL_ERROR "no screenshot at ${picture}")
endif()
file(READ ${picture} header LIMIT 24 HEX)
# Signature, IHDR length and name, then width 1280 and height 720.
if(NOT header STREQUAL "89504e470d0a1a0a0000000d4948445200000500000002d0")
  message(FATAL_ERROR "${picture} is not a 1280x720 PNG (header ${header})")
endif()
