# PCX files against the real tools: pictures that Pillow and ImageMagick
# write decode through keltodat to the pixels Pillow reads, and the files
# save_pcx writes open in both. Exit status 77 means a tool is missing.
if(TARGET keltodat)
  foreach(writer pillow imagemagick)
    add_test(NAME interop_pcx_${writer}
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/interop/${writer}_pcx.py
                     $<TARGET_FILE:keltodat> /usr/bin/convert)
    set_tests_properties(interop_pcx_${writer} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  endforeach()
endif()
