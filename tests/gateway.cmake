zorvane_add_test(gateway_link_server_test LABEL unit
    SOURCES unit/gateway_link_server_test.cpp
    LIBS zorvane_gateway Qt6::Network
    TIMEOUT 60)

# Starts the real Gateway binary, so it must be built first.
zorvane_add_test(gateway_process_test LABEL e2e
    SOURCES e2e/gateway_process_test.cpp
    LIBS zorvane_link Qt6::Network
    TIMEOUT 120)
add_dependencies(gateway_process_test Gateway)
