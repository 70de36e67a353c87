# The real program in a real window (its own Xvfb), typed at with xdotool and
# captured with ImageMagick, checked against kelto-replay's frames of the same
# game. Exit 77 means no X server could be started: ctest shows it skipped.
if(TARGET kelto AND TARGET kelto-replay AND TARGET table)
  foreach(case rest launch scroll escape close no_archive)
    add_test(NAME e2e_window_${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window_test.py
                     --kelto $<TARGET_FILE:kelto> --replay $<TARGET_FILE:kelto-replay>
                     --dat ${CMAKE_BINARY_DIR}/kelto.dat
                     --work ${CMAKE_CURRENT_BINARY_DIR}/e2e/${case} ${case})
    set_tests_properties(e2e_window_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endforeach()
endif()
