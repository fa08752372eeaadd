# Read by CTest after the unit tests found in the test program (tests/CMakeLists.txt): one more test, which fails when
# there were none.
list(LENGTH qorv_unit_tests qorv_unit_test_count)
if(qorv_unit_test_count GREATER 0)
    add_test(UnitTests.AreFound sh -c "echo '${qorv_unit_test_count} unit tests found'")
else()
    add_test(UnitTests.AreFound sh -c "echo 'the test program listed no tests'; exit 1")
endif()
