# Tests of the common controls and the image list (names vclb_*).
foreach(test comctrls_tree_text comctrls_tree_view comctrls_toolbar imglist)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${test}_test.cpp)
    add_executable(vclb_${test}_test ${CMAKE_CURRENT_LIST_DIR}/${test}_test.cpp)
    target_link_libraries(vclb_${test}_test PRIVATE vcl vcl_qt_test_main GTest::gtest Qt6::Test)
    target_compile_definitions(vclb_${test}_test PRIVATE VCLB_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
    gtest_discover_tests(vclb_${test}_test TEST_PREFIX "vclb_${test}." DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endforeach()
