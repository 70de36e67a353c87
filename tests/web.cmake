# The web page in a real headless Chromium, checked against kelto-replay's
# frames of the same game. ./test builds the site and names it here.
set(KELTO_WEB_SITE "" CACHE PATH "The built web site (build-web/site) to test in Chromium")
if(KELTO_WEB_SITE AND TARGET kelto-replay AND TARGET keltodat AND TARGET table)
  foreach(case rest launch launch_120hz scroll touch choose address no_palette broken escape hidden screen keys
               remember cancel layout pause tab race names oversize unusable
               sound sound_quieter sound_gesture volume)
    add_test(NAME web_page_${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/site_test.py
                     --site ${KELTO_WEB_SITE} --replay $<TARGET_FILE:kelto-replay>
                     --keltodat $<TARGET_FILE:keltodat> --dat ${CMAKE_BINARY_DIR}/kelto.dat
                     --work ${CMAKE_CURRENT_BINARY_DIR}/web/${case} ${case})
    # One browser at a time, counted as two processors: Chromium's
    # processes would otherwise crowd the window tests' timing.
    set_tests_properties(web_page_${case} PROPERTIES TIMEOUT 300 PROCESSORS 2 RESOURCE_LOCK chromium LABELS web)
  endforeach()
endif()

# The table editor's engine in Chromium against keltodat and kelto-playtest.
if(KELTO_WEB_SITE AND TARGET keltodat AND TARGET kelto-playtest AND TARGET table)
  foreach(case roundtrip pictures check playtest)
    add_test(NAME web_editor_engine_${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/editor_engine_test.py
                     --site ${KELTO_WEB_SITE} --keltodat $<TARGET_FILE:keltodat>
                     --playtest $<TARGET_FILE:kelto-playtest> --dat ${CMAKE_BINARY_DIR}/kelto.dat
                     --work ${CMAKE_CURRENT_BINARY_DIR}/web/editor_${case} ${case})
    set_tests_properties(web_editor_engine_${case} PROPERTIES TIMEOUT 600 PROCESSORS 2 RESOURCE_LOCK chromium
                         LABELS web)
  endforeach()
endif()

# The table editor in the same site, driven as a table maker drives it and
# checked against keltodat, kelto-replay and kelto-playtest.
if(KELTO_WEB_SITE AND TARGET kelto-replay AND TARGET kelto-playtest AND TARGET keltodat)
  foreach(case draw play launches touch tools members broken)
    add_test(NAME web_editor_${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/editor_test.py
                     --site ${KELTO_WEB_SITE} --replay $<TARGET_FILE:kelto-replay>
                     --playtest $<TARGET_FILE:kelto-playtest> --keltodat $<TARGET_FILE:keltodat>
                     --work ${CMAKE_CURRENT_BINARY_DIR}/web/editor_page_${case} ${case})
    set_tests_properties(web_editor_${case} PROPERTIES TIMEOUT 300 PROCESSORS 2 RESOURCE_LOCK chromium LABELS web)
  endforeach()
endif()
