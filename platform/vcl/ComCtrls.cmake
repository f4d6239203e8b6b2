# The common controls and the image list, added to the class library.
target_sources(vcl PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ComCtrls.cpp ${CMAKE_CURRENT_LIST_DIR}/ImgList.cpp)

# Their tests.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/tests/comctrls_tests.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/tests/comctrls_tests.cmake)
endif()
