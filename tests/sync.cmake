# The main program's catalogue logic: database, stored texts, service replies and client, and
# the catalogue load against the reference catalogue service.
find_package(Threads REQUIRED)

zorvane_add_test(texts_stored_text_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/texts_stored_text_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(texts_locale_numbers_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/texts_locale_numbers_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(texts_catalogue_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/texts_catalogue_test.cpp
    LIBS zorvane_logic PkgConfig::HTTPLIB Threads::Threads)

zorvane_add_test(ui_language_test LABEL unit TIMEOUT 30
    SOURCES unit/ui_language_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(database_setup_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/database_setup_test.cpp
    LIBS zorvane_logic PkgConfig::HTTPLIB Threads::Threads)

zorvane_add_test(sync_replies_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/sync_replies_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(sync_service_client_test LABEL unit GTEST TIMEOUT 60
    SOURCES unit/sync_service_client_test.cpp
    LIBS zorvane_logic PkgConfig::HTTPLIB Threads::Threads)

zorvane_add_test(sync_versions_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/sync_versions_test.cpp
    LIBS zorvane_logic PkgConfig::HTTPLIB Threads::Threads)

# Runs the reference service and copies the shipped database, so both must be built first.
zorvane_add_test(catalogue_refresh_test LABEL e2e GTEST TIMEOUT 120
    SOURCES e2e/catalogue_refresh_test.cpp
    LIBS zorvane_logic PkgConfig::HTTPLIB PkgConfig::SIMDJSON Threads::Threads)
add_dependencies(catalogue_refresh_test catalogue-service shipped_database)

# Runs Zorvane against the reference service serving the large generated catalogue, killing it
# part way through its refresh.
zorvane_add_test(catalogue_crash_test LABEL e2e GTEST TIMEOUT 300
    SOURCES e2e/catalogue_crash_test.cpp
    LIBS zorvane_link Qt6::Network SQLite::SQLite3 PkgConfig::HTTPLIB Threads::Threads)
add_dependencies(catalogue_crash_test Zorvane Gateway catalogue-service shipped_database
    catalogue-generator make-shipped-db)
