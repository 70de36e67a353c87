# The scripts ./test relies on, against the real ctest.
add_test(NAME script_ctest_counts
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/ctest_counts_test.sh
                 ${CMAKE_SOURCE_DIR}/scripts/ctest_counts.sh ${CMAKE_COMMAND} ${CMAKE_CTEST_COMMAND})
