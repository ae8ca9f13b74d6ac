# Device transfer in the main program: device texts as logic, the link client against a fake
# and the real gateway, and the write and load dialogs end to end with the device emulator.
zorvane_add_test(device_texts_test LABEL unit GTEST TIMEOUT 30
    SOURCES unit/device_texts_test.cpp
    LIBS zorvane_logic)

zorvane_add_test(link_client_test LABEL unit TIMEOUT 30
    SOURCES unit/link_client_test.cpp
    LIBS zorvane_link)
