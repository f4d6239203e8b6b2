# Tests of the class library's base (names vcl_*).
add_library(vcl_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/vcl_test_main.cpp)
target_link_libraries(vcl_test_main PUBLIC vcl GTest::gtest Qt6::Test)
# The main of tests that need only a Qt application.
add_library(vcl_qt_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/qt_test_main.cpp)
target_link_libraries(vcl_qt_test_main PUBLIC GTest::gtest Qt6::Widgets)
foreach(test vcl_rules vcl_loader vcl_controls vcl_forms vcl_sysutils vcl_graphics vcl_accessible)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${test}_test.cpp)
    add_executable(${test}_test ${CMAKE_CURRENT_LIST_DIR}/${test}_test.cpp)
    target_link_libraries(${test}_test PRIVATE vcl_test_main)
    target_compile_definitions(${test}_test PRIVATE VCL_RESOURCES="${PROJECT_SOURCE_DIR}/resources")
    gtest_discover_tests(${test}_test TEST_PREFIX "${test}." DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endforeach()
