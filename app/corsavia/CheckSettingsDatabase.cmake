# Runs the program headless in a fresh data folder and checks that settings.db is there with its
# prefs table. SQLite keeps each table's CREATE statement as plain text in the file, which is
# enough to find it without a database client.
file(REMOVE_RECURSE ${DATA_DIR})
execute_process(COMMAND ${PROGRAM} --headless --frames 3 --data-dir ${DATA_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "corsavia exited with ${result}")
endif()
if(NOT EXISTS ${DATA_DIR}/settings.db)
  message(FATAL_ERROR "no settings.db in ${DATA_DIR}")
endif()
# The file starts with "SQLite format 3".
file(READ ${DATA_DIR}/settings.db header LIMIT 15 HEX)
file(STRINGS ${DATA_DIR}/settings.db schema REGEX "CREATE TABLE prefs\\(")
if(NOT header STREQUAL "53514c69746520666f726d61742033" OR NOT schema)
  message(FATAL_ERROR "settings.db in ${DATA_DIR} has no prefs table")
endif()
