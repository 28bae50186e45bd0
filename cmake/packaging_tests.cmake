# The installed tree, the Debian package, a build without the test libraries, the check of the
# build dependencies, and the bash completion, each as a test of its own (tests/packaging/).
foreach(case install_tree package no_test_libraries install_deps)
  add_test(NAME packaging_${case}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/packaging/packaging_test.sh ${case}
      ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
endforeach()
add_test(NAME packaging_completion
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/packaging/completion_test.sh
    ${CMAKE_CURRENT_SOURCE_DIR}/doc/chanbox.bash-completion $<TARGET_FILE:chanbox-sim>)
set_tests_properties(packaging_no_test_libraries PROPERTIES TIMEOUT 300)
# They check what is installed, not how the code runs: the sanitizer run leaves them out.
set_tests_properties(packaging_install_tree packaging_package packaging_no_test_libraries
  packaging_install_deps packaging_completion PROPERTIES LABELS packaging)
