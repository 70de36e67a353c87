# Pause and the settings file with the real program in a real window (its
# own Xvfb, as in e2e.cmake). Exit 77 means no X server could be started.
if(TARGET kelto AND TARGET kelto-replay AND TARGET table)
  set(cases pause.gpu pause.software focus_pause saved_scale broken_settings reset_settings)
  foreach(name ${cases})
    string(REGEX REPLACE "\\..*" "" case ${name})
    add_test(NAME e2e_controls_${name}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/controls_test.py
                     --kelto $<TARGET_FILE:kelto> --replay $<TARGET_FILE:kelto-replay>
                     --dat ${CMAKE_BINARY_DIR}/kelto.dat
                     --work ${CMAKE_CURRENT_BINARY_DIR}/e2e/controls/${name} ${case})
    set_tests_properties(e2e_controls_${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS window)
    if(name MATCHES "\\.(gpu|software)$")
      set_tests_properties(e2e_controls_${name} PROPERTIES ENVIRONMENT KELTO_RENDERER=${CMAKE_MATCH_1})
    endif()
  endforeach()
endif()
