# What `cmake --install` lays out for a desktop user: the two programs and the shipped database
# side by side in one program folder, a launcher, the desktop entry, its icon and AppStream
# metainfo, and the udev rule that lets the logged-in user use the device. The link needs no
# privilege, so nothing gets a capability. `cpack -G DEB` packs the same layout.
include(GNUInstallDirs)
set(ZORVANE_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/zorvane)
option(ZORVANE_PACKAGING "Install for a package: the udev rule goes into the package" OFF)

install(TARGETS Zorvane Gateway RUNTIME DESTINATION ${ZORVANE_PROGRAM_DIR})
# The shipped database is data like any other (0644); the program copies it into the workspace
# and never writes to this one.
install(FILES ${CMAKE_BINARY_DIR}/system.dll DESTINATION ${ZORVANE_PROGRAM_DIR})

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
# The icon in the sizes of the desktop's icon theme, and scalable for every size in between.
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/zorvane.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
foreach(size 48 64 128)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/zorvane-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME zorvane.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/zorvane.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page of the launcher, with the version, date and folders of this build, compressed
# as man reads it; gzip -n keeps name and time out of it, so the same page packs the same.
find_program(ZORVANE_GZIP gzip REQUIRED)
configure_file(${CMAKE_SOURCE_DIR}/resources/zorvane.1.in ${CMAKE_BINARY_DIR}/man/zorvane.1 @ONLY)
execute_process(COMMAND ${ZORVANE_GZIP} -9nkf ${CMAKE_BINARY_DIR}/man/zorvane.1
                COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_BINARY_DIR}/man/zorvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
configure_file(${CMAKE_SOURCE_DIR}/resources/zorvane.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${ZORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${ZORVANE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The device rule: always beside the program's data; in a package, where udev reads it; in a
# plain install, in /etc when the install runs as root, otherwise the user is told how.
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

# The Debian package. Its maintainer, who also signs its changelog.
set(CPACK_PACKAGE_CONTACT "Zorvane <support@zorvane.app>")
# Its revision: the version of the packaging of one version of Zorvane.
set(ZORVANE_DEBIAN_REVISION 1)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZORVANE_DEBIAN_REVISION})

# What Debian wants in /usr/share/doc/<package> of a package: its copyright in the
# machine-readable format, and the changelog of the package, one entry for this version, dated
# with the release (compressed without name and time, like the manual page).
if(ZORVANE_PACKAGING)
    set(ZORVANE_PACKAGE_DOC ${CMAKE_INSTALL_DATADIR}/doc/zorvane)
    install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${ZORVANE_PACKAGE_DOC})
    execute_process(COMMAND date -u -R -d "${ZORVANE_RELEASE_DATE} 12:00:00"
                    OUTPUT_VARIABLE ZORVANE_RELEASE_DATE_RFC2822
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(WRITE ${CMAKE_BINARY_DIR}/debian/changelog.Debian
"zorvane (${PROJECT_VERSION}-${ZORVANE_DEBIAN_REVISION}) stable; urgency=medium

  * Zorvane ${PROJECT_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${ZORVANE_RELEASE_DATE_RFC2822}
")
    execute_process(COMMAND ${ZORVANE_GZIP} -9nkf ${CMAKE_BINARY_DIR}/debian/changelog.Debian
                    COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz
            DESTINATION ${ZORVANE_PACKAGE_DOC})
    # What lintian asks of a package in Debian's archive and does not apply to this one.
    install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zorvane)
endif()

set(CPACK_PACKAGE_NAME zorvane)
set(CPACK_PACKAGE_VENDOR "Zorvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Frequency programs and complexes for the therapy device")
# Lines of at most 80 columns, as dpkg shows them.
set(CPACK_PACKAGE_DESCRIPTION
    "Zorvane composes frequency programs from a multilingual catalogue into
complexes, keeps and saves lists of complexes, and loads them into the therapy
device over USB HID or a serial port. A companion process, Gateway, drives the
device; the catalogue is kept locally and refreshed from a catalogue service.")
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
# Binaries without their symbol tables, as Debian ships them. A Release build has no debug
# information, so a separate debug package would hold nothing worth installing.
set(CPACK_STRIP_FILES ON)
include(CPack)
