# The real program in a real window (its own Xvfb), typed at with xdotool and
# captured with ImageMagick, checked against kelto-replay's frames of the same
# game. Exit 77 means no X server could be started: ctest shows it skipped.
if(TARGET kelto AND TARGET kelto-replay AND TARGET table)
  # Each on both renderers: the pictures must be the replay's on either.
  foreach(renderer gpu software)
    foreach(case rest launch scroll escape close no_archive)
      set(test e2e_window_${case}.${renderer})
      add_test(NAME ${test}
               COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_test.py
                       --kelto $<TARGET_FILE:kelto> --replay $<TARGET_FILE:kelto-replay>
                       --dat ${CMAKE_BINARY_DIR}/kelto.dat
                       --work ${CMAKE_CURRENT_BINARY_DIR}/e2e/${renderer}/${case} ${case})
      set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS window
                                              ENVIRONMENT KELTO_RENDERER=${renderer})
    endforeach()
  endforeach()
endif()

# kelto --watch: the table's file rewritten under the running game.
if(TARGET kelto AND TARGET kelto-replay AND TARGET table)
  add_test(NAME e2e_watch_rewrite
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/watch_test.py
                   --kelto $<TARGET_FILE:kelto> --replay $<TARGET_FILE:kelto-replay>
                   --dat ${CMAKE_BINARY_DIR}/kelto.dat --work ${CMAKE_CURRENT_BINARY_DIR}/e2e/watch/rewrite rewrite)
  set_tests_properties(e2e_watch_rewrite PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS window)
endif()
