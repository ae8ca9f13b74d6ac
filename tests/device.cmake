# Device transfer in the main program: device texts and the device journal as logic, the local
# channel's client against a fake gateway, the waits both programs share, and the write and load
# dialogs end to end with the device emulator.
zorvane_add_test(device_texts_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/device_texts_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(device_comparison_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/device_comparison_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(device_journal_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/device_journal_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(device_journal_window_test LABEL gui TIMEOUT 120
    SOURCES gui/device_journal_window_test.cpp gui/complex_fixture.h
    LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
add_dependencies(device_journal_window_test shipped_database)

zorvane_add_test(link_presence_test LABEL unit TIMEOUT 30
    SOURCES unit/link_presence_test.cpp
    LIBS zorvane_link)

zorvane_add_test(link_event_wait_test LABEL unit TIMEOUT 30
    SOURCES unit/link_event_wait_test.cpp
    LIBS zorvane_link)

# The real Gateway and the device emulator program take part, so both are built first.
zorvane_add_test(device_dialog_test LABEL e2e TIMEOUT 300
    SOURCES e2e/device_dialog_test.cpp gui/complex_fixture.h
    LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
add_dependencies(device_dialog_test Gateway device-emulator shipped_database)

# Two users at once, the second started under another uid: needs root, skipped otherwise.
zorvane_add_test(link_users_test LABEL e2e TIMEOUT 180
    SOURCES e2e/link_users_test.cpp
    LIBS zorvane_link zorvane_device_emulator Qt6::Network)
add_dependencies(link_users_test Gateway)
