# Catalogue browsing: tree and details, search, and the user's own programs.
zorvane_add_test(step_table_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/step_table_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(catalogue_tree_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/catalogue_tree_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(frequency_search_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/frequency_search_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(catalogue_user_program_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/catalogue_user_program_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(catalogue_window_test LABEL gui TIMEOUT 120
    SOURCES gui/catalogue_window_test.cpp
    LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
add_dependencies(catalogue_window_test shipped_database)
