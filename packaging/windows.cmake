# The Windows package (cpack -G ZIP): the three programs, their manual pages
# and the licence as plain text and the JSON Schemas, side by side in one
# folder.  Only the
# install component "windows" goes into it.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};windows;/")

install(TARGETS TALVORK ncexport nclist DESTINATION . COMPONENT windows)

set(texts)
foreach(input ${PROJECT_BINARY_DIR}/report/TALVORK.1 ${PROJECT_BINARY_DIR}/newcaller/ncexport/ncexport.1
              ${PROJECT_BINARY_DIR}/newcaller/nclist/nclist.1 ${PROJECT_SOURCE_DIR}/LICENSE)
  get_filename_component(name ${input} NAME_WE)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/windows/${name}.txt)
  add_custom_command(OUTPUT ${text}
                     COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${text}
                             -P ${CMAKE_CURRENT_LIST_DIR}/plain_text.cmake
                     DEPENDS ${input} ${CMAKE_CURRENT_LIST_DIR}/plain_text.cmake
                     VERBATIM)
  list(APPEND texts ${text})
endforeach()
add_custom_target(windows_texts ALL DEPENDS ${texts})
install(FILES ${texts} DESTINATION . COMPONENT windows)
install(FILES ${PROJECT_SOURCE_DIR}/report/talvork.schema.json ${PROJECT_SOURCE_DIR}/newcaller/ncexport/ncexport.schema.json
        DESTINATION . COMPONENT windows)
