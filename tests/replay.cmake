# kelto-replay against a second model of the ball's rules, written apart from
# the game in Python, on the default table with random keys. Exit status 77
# means Pillow is missing.
if(TARGET kelto-replay AND TARGET table)
  add_test(NAME replay_model
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/replay/model.py
                   $<TARGET_FILE:kelto-replay> ${CMAKE_BINARY_DIR}/kelto.dat 3000 3)
  set_tests_properties(replay_model PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
