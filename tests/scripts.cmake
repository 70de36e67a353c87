# The scripts ./test relies on, against the real ctest.
add_test(NAME script_ctest_counts
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/ctest_counts_test.sh
                 ${CMAKE_SOURCE_DIR}/scripts/ctest_counts.sh ${CMAKE_COMMAND} ${CMAKE_CTEST_COMMAND})

# No include runs down the floors the wrong way, and the check says so when
# one does.
add_test(NAME script_check_floors
         COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/scripts/check_floors.py ${CMAKE_SOURCE_DIR})
add_test(NAME script_check_floors_catches
         COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check_floors_test.sh ${CMAKE_SOURCE_DIR}/scripts/check_floors.py)
