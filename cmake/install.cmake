# What `cmake --install` lays out for a desktop user: the two programs and the shipped database
# side by side in one program folder, a launcher, the desktop entry, its icon and AppStream
# metainfo, and the udev rule that lets the logged-in user use the device. The link needs no
# privilege, so nothing gets a capability. `cpack -G DEB` packs the same layout.
include(GNUInstallDirs)
set(ZORVANE_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/zorvane)
option(ZORVANE_PACKAGING "Install for a package: the udev rule goes into the package" OFF)

install(TARGETS Zorvane Gateway RUNTIME DESTINATION ${ZORVANE_PROGRAM_DIR})
install(FILES ${CMAKE_BINARY_DIR}/system.dll DESTINATION ${ZORVANE_PROGRAM_DIR}
        PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)

# The launcher finds the program folder from where it stands, so any prefix works.
file(RELATIVE_PATH ZORVANE_LAUNCHER_TO_PROGRAM /${CMAKE_INSTALL_BINDIR} /${ZORVANE_PROGRAM_DIR})
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/zorvane-launcher CONTENT "#!/bin/sh
exec \"$(dirname \"$(readlink -f \"$0\")\")/${ZORVANE_LAUNCHER_TO_PROGRAM}/Zorvane\" \"$@\"
")
install(PROGRAMS ${CMAKE_BINARY_DIR}/zorvane-launcher DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME zorvane)
# The desktop entry and the metainfo are named after the application's id, which the metainfo
# names as its component and launchable.
install(FILES ${CMAKE_SOURCE_DIR}/resources/zorvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${ZORVANE_APP_ID}.desktop)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/zorvane.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
configure_file(${CMAKE_SOURCE_DIR}/resources/zorvane.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${ZORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${ZORVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The device rule: always beside the program's data; in a package, where udev reads it; in a
# plain install, in /etc when the install runs as root, otherwise the user is told how.
set(ZORVANE_UDEV_RULE 70-zorvane-device.rules)
install(FILES ${CMAKE_BINARY_DIR}/${ZORVANE_UDEV_RULE}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zorvane)
if(ZORVANE_PACKAGING)
    install(FILES ${CMAKE_BINARY_DIR}/${ZORVANE_UDEV_RULE} DESTINATION lib/udev/rules.d)
else()
    install(CODE "
        set(rule \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zorvane/${ZORVANE_UDEV_RULE}\")
        execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(\"\$ENV{DESTDIR}\" STREQUAL \"\" AND uid STREQUAL \"0\" AND IS_DIRECTORY /etc/udev/rules.d)
            file(INSTALL \"\${rule}\" DESTINATION /etc/udev/rules.d)
            execute_process(COMMAND udevadm control --reload-rules
                            RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
            execute_process(COMMAND udevadm trigger --subsystem-match=hidraw
                            RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
        else()
            message(STATUS \"The device rule was not installed where udev reads it (that needs root and udev). \"
                \"To let the logged-in user use the device, run as root: \"
                \"install -m 644 \${rule} /etc/udev/rules.d/ && udevadm control --reload-rules \"
                \"&& udevadm trigger --subsystem-match=hidraw\")
        endif()
    ")
endif()

# The Debian package.
set(CPACK_PACKAGE_NAME zorvane)
set(CPACK_PACKAGE_VENDOR "Zorvane")
set(CPACK_PACKAGE_CONTACT "Zorvane <support@zorvane.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Frequency programs and complexes for the therapy device")
set(CPACK_PACKAGE_DESCRIPTION
    "Compose frequency programs from a multilingual catalogue into complexes, keep and save \
lists of complexes, and load them into the therapy device over USB HID or a serial port.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins and translations are loaded at run time, so no library dependency
# names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/cmake/debian/postinst ${CMAKE_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
