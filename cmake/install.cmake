# What `cmake --install` lays out for a desktop user: the two programs and the shipped database
# side by side in one program folder, a launcher, the desktop entry and its icon, and the
# capability that lets the gateway bind the link port.
include(GNUInstallDirs)
set(ZORVANE_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/zorvane)

install(TARGETS Zorvane Gateway RUNTIME DESTINATION ${ZORVANE_PROGRAM_DIR})
install(FILES ${CMAKE_BINARY_DIR}/system.dll DESTINATION ${ZORVANE_PROGRAM_DIR}
        PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)

file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/zorvane-launcher
     CONTENT "#!/bin/sh\nexec \"${CMAKE_INSTALL_PREFIX}/${ZORVANE_PROGRAM_DIR}/Zorvane\" \"$@\"\n")
install(PROGRAMS ${CMAKE_BINARY_DIR}/zorvane-launcher DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME zorvane)
install(FILES ${CMAKE_SOURCE_DIR}/resources/zorvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/zorvane.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# The logged-in user may use the device's hidraw node.
set(ZORVANE_UDEV_RULES_DIR /etc/udev/rules.d CACHE PATH "Where the device's udev rule goes")
install(FILES ${CMAKE_SOURCE_DIR}/gateway/70-zorvane-device.rules
        DESTINATION ${ZORVANE_UDEV_RULES_DIR})

# The link uses UDP port 7, which only a privileged process may bind.
install(CODE "
    set(gateway \"\$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ZORVANE_PROGRAM_DIR}/Gateway\")
    execute_process(COMMAND setcap cap_net_bind_service=+ep \"\${gateway}\"
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(NOT result EQUAL 0)
        message(WARNING \"Could not give \${gateway} the right to bind port 7 (setcap). \"
                        \"Run it as root, or set ZORVANE_LINK_PORT for both programs.\")
    endif()
")
