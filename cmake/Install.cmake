# What `cmake --install` puts where, and the Debian package CPack builds from it
# (`make package`). radiosim is a build and test tool and is not installed.

include(GNUInstallDirs)
# share/doc/quarn, the package's name, not GNUInstallDirs' share/doc/Quarn.
set(QUARN_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quarn)

install(TARGETS quarn quarnctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(data ${PROJECT_SOURCE_DIR}/data)
install(FILES ${data}/${QUARN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data}/${QUARN_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${QUARN_APP_ID}.xml)
install(FILES ${data}/icons/${QUARN_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${data}/icons/quarn-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${QUARN_APP_ID}.png)
endforeach()

configure_file(${data}/${QUARN_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/data/${QUARN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/data/${QUARN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(page quarn quarnctl)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in
                   ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${QUARN_DOCDIR})

# The Debian package: quarn_<version>_<arch>.deb, its dependencies computed from the binaries.
# The desktop database, MIME database and icon cache are refreshed by the file triggers of
# desktop-file-utils, shared-mime-info and hicolor-icon-theme when the package installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarn)
set(CPACK_PACKAGE_VENDOR Bovanti)
set(CPACK_PACKAGE_CONTACT "Bovanti <quarn@bovanti.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming tool for the Kenwood TH-D7 handheld radio")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/quarn/quarn)
set(CPACK_PACKAGE_INSTALL_DIRECTORY quarn)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, shared-mime-info, desktop-file-utils")
set(CPACK_PACKAGE_DESCRIPTION "Quarn programs the Kenwood TH-D7 dual-band handheld (models A and E) over a
serial cable. It reads everything programmable from the radio (memory channels, VFOs, call
channels, DTMF memories and the radio, APRS, SSTV and Sky Command settings), lets you edit it
in one window, writes it back (everything, or only what changed) and keeps it in .d7s save
files. A packet terminal shows every line sent to and received from the radio.

quarnctl does the same transfers and file work on the command line.")
include(CPack)
