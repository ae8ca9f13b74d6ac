zorvane_add_test(gateway_link_server_test LABEL unit
    SOURCES unit/gateway_link_server_test.cpp
    LIBS zorvane_gateway Qt6::Network
    TIMEOUT 60)

zorvane_add_test(gateway_protocol_test LABEL unit GTEST
    SOURCES unit/gateway_protocol_test.cpp
    LIBS zorvane_gateway
    TIMEOUT 60)

zorvane_add_test(gateway_hid_tracker_test LABEL unit GTEST
    SOURCES unit/gateway_hid_tracker_test.cpp
    LIBS zorvane_gateway
    TIMEOUT 60)

zorvane_add_test(exchange_file_test LABEL unit GTEST
    SOURCES unit/exchange_file_test.cpp
    LIBS zorvane_link
    TIMEOUT 60)

zorvane_add_test(gateway_emulator_controller_test LABEL unit
    SOURCES unit/gateway_emulator_controller_test.cpp
    LIBS zorvane_gateway zorvane_device_emulator
    TIMEOUT 60)

zorvane_add_test(gateway_serial_link_test LABEL unit
    SOURCES unit/gateway_serial_link_test.cpp
    LIBS zorvane_gateway zorvane_device_emulator
    TIMEOUT 60)

# These start the real Gateway binary, so it must be built first.
zorvane_add_test(gateway_process_test LABEL e2e
    SOURCES e2e/gateway_process_test.cpp
    LIBS zorvane_link Qt6::Network
    TIMEOUT 120)
add_dependencies(gateway_process_test Gateway)

zorvane_add_test(gateway_device_test LABEL e2e
    SOURCES e2e/gateway_device_test.cpp
    LIBS zorvane_link zorvane_device_emulator Qt6::Network
    TIMEOUT 120)
add_dependencies(gateway_device_test Gateway)

zorvane_add_test(gateway_pace_test LABEL e2e
    SOURCES e2e/gateway_pace_test.cpp
    LIBS zorvane_link zorvane_device_emulator Qt6::Network
    TIMEOUT 180)
add_dependencies(gateway_pace_test Gateway)

# The hidapi backend against a stand-in of the hidapi library: the stand-in's functions, linked
# into the test, take the place of the real library's.
zorvane_add_test(gateway_hidapi_test LABEL unit
    SOURCES unit/gateway_hidapi_test.cpp support/fake_hidapi.cpp support/fake_hidapi.h
    LIBS zorvane_gateway zorvane_device_emulator
    TIMEOUT 60)
target_link_libraries(gateway_hidapi_test PRIVATE PkgConfig::HIDAPI)
