# The main program's windows, driven as a user would.
zorvane_add_test(startup_test LABEL gui TIMEOUT 180
    SOURCES gui/startup_test.cpp
    LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
add_dependencies(startup_test Gateway catalogue-service shipped_database)
