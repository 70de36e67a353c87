# Writes a program's manual page, compressed as installed manual pages are:
#   cmake -DPROGRAM=path -DOUT=name.N.gz -P manpage.cmake
execute_process(COMMAND ${PROGRAM} --manual OUTPUT_FILE ${OUT}.roff RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --manual failed: ${status}")
endif()
execute_process(COMMAND gzip -9nf ${OUT}.roff RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUT}.roff failed: ${status}")
endif()
file(RENAME ${OUT}.roff.gz ${OUT})
