# The installed game: cmake --install into a prefix of the test's own, the
# installed kelto under Xvfb against the installed kelto-replay, the
# validators of the installed files, and the Debian package (of a build
# without sanitizers, which is what gets packaged). Exit 77 means no X server
# could be started: ctest shows it skipped.
if(TARGET kelto AND TARGET installables)
  set(cases launcher menu open relocated table missing validators)
  if(NOT KELTO_SANITIZE)
    list(APPEND cases package)
  endif()
  foreach(case ${cases})
    add_test(NAME install_${case}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/install_test.py
                     --build ${CMAKE_BINARY_DIR} --work ${CMAKE_CURRENT_BINARY_DIR}/install/${case} ${case})
    set_tests_properties(install_${case} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS install)
  endforeach()
endif()
