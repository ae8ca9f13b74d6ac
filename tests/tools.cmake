# The catalogue tools and the shipped catalogue.
find_package(Threads REQUIRED)

zorvane_add_test(catalogue_service_test LABEL e2e GTEST TIMEOUT 60
    SOURCES e2e/catalogue_service_test.cpp
    LIBS PkgConfig::HTTPLIB PkgConfig::SIMDJSON Threads::Threads)
add_dependencies(catalogue_service_test catalogue-service)

zorvane_add_test(shipped_catalogue_test LABEL unit GTEST TIMEOUT 60
    SOURCES unit/shipped_catalogue_test.cpp
    LIBS PkgConfig::SIMDJSON)

zorvane_add_test(catalogue_generator_test LABEL unit GTEST TIMEOUT 120
    SOURCES unit/catalogue_generator_test.cpp
    LIBS PkgConfig::SIMDJSON)
add_dependencies(catalogue_generator_test catalogue-generator)
