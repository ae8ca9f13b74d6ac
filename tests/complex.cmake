# The complex editor: timing and the file format as logic, and the composition grid, the
# complex list and complex files driven through the main window.
zorvane_add_test(complex_timing_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/complex_timing_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(complex_name_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/complex_name_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(session_timeline_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/session_timeline_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(complex_file_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/complex_file_test.cpp
    LIBS zorvane_logic)

foreach(name complex_composition_test complex_list_test complex_files_test session_view_test
             autosave_test list_document_test)
    zorvane_add_test(${name} LABEL gui TIMEOUT 120
        SOURCES gui/${name}.cpp gui/complex_fixture.h
        LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
    add_dependencies(${name} shipped_database)
endforeach()

# The problem report, unpacked by unzip.
zorvane_add_test(problem_report_test LABEL unit GTEST TIMEOUT 60
    SOURCES unit/problem_report_test.cpp
    LIBS zorvane_logic)
target_compile_definitions(problem_report_test PRIVATE
    ZORVANE_UDEV_RULE_NAME="${ZORVANE_UDEV_RULE}")
