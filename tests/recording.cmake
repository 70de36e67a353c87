# Recordings made in the real window (its own Xvfb) with typed keys, replayed
# by kelto-replay and played back in the window. Exit 77 means no X server
# could be started: ctest shows it skipped.
if(TARGET kelto AND TARGET kelto-replay AND TARGET table)
  foreach(case record cut refused other_table)
    add_test(NAME e2e_recording_${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/recording_test.py
                     --kelto $<TARGET_FILE:kelto> --replay $<TARGET_FILE:kelto-replay>
                     --dat ${CMAKE_BINARY_DIR}/kelto.dat
                     --work ${CMAKE_CURRENT_BINARY_DIR}/e2e/recording_${case} ${case})
    set_tests_properties(e2e_recording_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS recording)
  endforeach()
endif()

# The shelf: games recorded in the window on the first default table (drawn
# by maketable --layout classic), each with the trace kelto-replay gave for
# it. A change that moves one float of one frame fails here.
if(TARGET kelto-replay AND TARGET table)
  file(GLOB SHELF CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/recordings/*.txt)
  foreach(recording ${SHELF})
    get_filename_component(name ${recording} NAME_WE)
    add_test(NAME shelf_${name}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/recordings/check.py
                     $<TARGET_FILE:kelto-replay> ${CMAKE_BINARY_DIR}/kelto-classic.dat ${recording})
  endforeach()
endif()
