# The window's sound (its own Xvfb, SDL's disk audio driver) against
# kelto-replay --wav of the same keys. Exit 77 means no X server could be
# started: ctest shows it skipped.
if(TARGET kelto AND TARGET kelto-replay AND TARGET table)
  foreach(case same volume mute no_device)
    add_test(NAME e2e_sound_${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/sound_test.py
                     --kelto $<TARGET_FILE:kelto> --replay $<TARGET_FILE:kelto-replay>
                     --dat ${CMAKE_BINARY_DIR}/kelto.dat
                     --work ${CMAKE_CURRENT_BINARY_DIR}/e2e/sound_${case} ${case})
    set_tests_properties(e2e_sound_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS sound)
  endforeach()
endif()
