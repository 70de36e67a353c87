# The Windows zip under Wine: its programs against this build's. ./test
# builds the zip (the windows preset) and names it here. The setup unpacks
# it and makes one Wine prefix for the whole run (Wine's first start is the
# slow part); exit 77 means Wine or an X server is missing: ctest shows the
# test skipped.
set(KELTO_WINDOWS_ZIP "" CACHE FILEPATH "The Windows zip (build-win/kelto-windows-x64.zip) to test under Wine")
if(KELTO_WINDOWS_ZIP AND TARGET kelto AND TARGET kelto-replay AND TARGET table)
  set(here ${CMAKE_CURRENT_SOURCE_DIR}/windows)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/windows/root)
  add_test(NAME windows_setup COMMAND /usr/bin/python3 ${here}/wine.py ${KELTO_WINDOWS_ZIP} ${root})
  set_tests_properties(windows_setup PROPERTIES FIXTURES_SETUP windows)

  set(tests windows_setup)
  file(GLOB SHELF CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/recordings/*.txt)
  foreach(recording ${SHELF} scripts)
    get_filename_component(name ${recording} NAME_WE)
    set(which --recording ${recording})
    if(recording STREQUAL "scripts")
      set(which --scripts)
    endif()
    add_test(NAME windows_replay_${name}
             COMMAND /usr/bin/python3 ${here}/replay_test.py --root ${root} --native $<TARGET_FILE:kelto-replay>
                     --dat ${CMAKE_BINARY_DIR}/kelto.dat --work ${CMAKE_CURRENT_BINARY_DIR}/windows/replay_${name}
                     ${which})
    list(APPEND tests windows_replay_${name})
  endforeach()
  add_test(NAME windows_tools COMMAND /usr/bin/python3 ${here}/tools_test.py --root ${root}
                                      --native-bin ${CMAKE_BINARY_DIR})
  list(APPEND tests windows_tools)
  foreach(case rest launch scroll escape close appdata)
    add_test(NAME windows_window_${case}
             COMMAND /usr/bin/python3 ${here}/window_test.py --root ${root} --replay $<TARGET_FILE:kelto-replay>
                     --dat ${CMAKE_BINARY_DIR}/kelto.dat --work ${CMAKE_CURRENT_BINARY_DIR}/windows/window_${case}
                     ${case})
    list(APPEND tests windows_window_${case})
  endforeach()
  # One at a time: the prefix's desktop process lives on the X server of
  # the program that started Wine's server, so each window test ends the
  # server before and after it, and no other may start one meanwhile.
  set_tests_properties(${tests} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS windows RESOURCE_LOCK wine)
  list(REMOVE_ITEM tests windows_setup)
  set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED windows)
endif()
