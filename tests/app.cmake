# The main program's windows, driven as a user would.
zorvane_add_test(startup_test LABEL gui TIMEOUT 180
    SOURCES gui/startup_test.cpp
    LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
add_dependencies(startup_test Gateway catalogue-service shipped_database)
target_compile_definitions(startup_test PRIVATE ZORVANE_DOWNLOAD_URL="${ZORVANE_DOWNLOAD_URL}")

zorvane_add_test(zorvane_process_test LABEL e2e TIMEOUT 180
    SOURCES e2e/zorvane_process_test.cpp
    LIBS zorvane_link zorvane_device_emulator Qt6::Network SQLite::SQLite3)
add_dependencies(zorvane_process_test Zorvane Gateway catalogue-service shipped_database)

zorvane_add_test(link_workspace_test LABEL unit GTEST
    SOURCES unit/link_workspace_test.cpp
    LIBS zorvane_link)

zorvane_add_test(language_switch_test LABEL gui TIMEOUT 120
    SOURCES gui/language_switch_test.cpp
    LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
add_dependencies(language_switch_test shipped_database)

zorvane_add_test(locale_test LABEL gui TIMEOUT 120
    SOURCES gui/locale_test.cpp gui/complex_fixture.h
    LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
add_dependencies(locale_test shipped_database)

# The install a user makes into a prefix of their own, and a first start from it.
add_test(NAME install_test COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/install_test.sh
         ${CMAKE_BINARY_DIR})
set_tests_properties(install_test PROPERTIES LABELS e2e TIMEOUT 120 RESOURCE_LOCK build_install)

# The desktop entry and the AppStream metainfo as installed: named after the application's id,
# and clean for desktop-file-validate and appstreamcli.
add_test(NAME desktop_files_test COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/desktop_files_test.sh
         ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${ZORVANE_SCREENSHOTS_URL})
# Both tests install the build, which writes the build's install_manifest.txt.
set_tests_properties(desktop_files_test PROPERTIES LABELS e2e TIMEOUT 120
                     RESOURCE_LOCK build_install)

# The manual page renders without a warning and describes the program's version and options.
add_test(NAME man_page_test COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/man_page_test.sh
         ${CMAKE_BINARY_DIR})
set_tests_properties(man_page_test PROPERTIES LABELS e2e TIMEOUT 60)

# The main window as it grows, and what it keeps of its size and columns.
zorvane_add_test(main_window_layout_test LABEL gui TIMEOUT 120
    SOURCES gui/main_window_layout_test.cpp gui/complex_fixture.h
    LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
add_dependencies(main_window_layout_test shipped_database)

# Every text fits its control, in each language, at 100 %, 125 % and 150 %.
zorvane_add_test(window_fit_test LABEL gui TIMEOUT 300
    SOURCES gui/window_fit_test.cpp gui/complex_fixture.h
    LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
add_dependencies(window_fit_test Gateway shipped_database)
zorvane_qt_test_command(window_fit_command window_fit_test)
foreach(scale 125 150)
    add_test(NAME window_fit_test_${scale} COMMAND ${window_fit_command})
    math(EXPR factor_whole "${scale} / 100")
    math(EXPR factor_part "${scale} % 100")
    set_tests_properties(window_fit_test_${scale} PROPERTIES LABELS gui TIMEOUT 300
        SKIP_RETURN_CODE ${ZORVANE_SKIP_EXIT_CODE}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZORVANE_SERVICE_URL=http://127.0.0.1:9;QT_SCALE_FACTOR=${factor_whole}.${factor_part}")
endforeach()

# Another user's links and files in a workspace an older version left open, as root with a
# second uid: skipped otherwise.
zorvane_add_test(workspace_plants_test LABEL e2e TIMEOUT 300
    SOURCES e2e/workspace_plants_test.cpp gui/complex_fixture.h
    LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
add_dependencies(workspace_plants_test Gateway shipped_database)

# Every text of the program translated into every shipped language, none put on a control
# without tr().
add_test(NAME translations_test COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-translations)
set_tests_properties(translations_test PROPERTIES LABELS unit TIMEOUT 60)

# The main window from the keyboard alone, and its controls' names for screen readers.
zorvane_add_test(keyboard_test LABEL gui TIMEOUT 240
    SOURCES gui/keyboard_test.cpp gui/complex_fixture.h
    LIBS zorvane_forms zorvane_resources SQLite::SQLite3)
add_dependencies(keyboard_test Gateway shipped_database)

# The real program through AT-SPI, as a screen reader user drives it: names in Russian and
# English, and a session by keyboard alone.
add_test(NAME accessibility_test COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/accessibility_test.sh
         ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
set_tests_properties(accessibility_test PROPERTIES LABELS e2e TIMEOUT 240 SKIP_RETURN_CODE 77)
