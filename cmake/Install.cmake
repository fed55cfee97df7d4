# What `cmake --install` puts where, and the Debian package CPack builds from it
# (`make package`). radiosim is a build and test tool and is not installed.

# Windows and macOS install and package the window their own way: cmake/Packaging.cmake.
if(WIN32 OR APPLE)
    include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
    return()
endif()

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

# Compresses a generated file as Debian wants it: gzip -9 without name and time stamp, so that
# the same text always gives the same bytes. Runs at configure time, when configure_file has
# just written the text (a changed template makes CMake configure again).
find_program(QUARN_GZIP gzip REQUIRED)
function(quarn_gzip file)
    execute_process(COMMAND ${QUARN_GZIP} -9n -c ${file} OUTPUT_FILE ${file}.gz
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip could not compress ${file}")
    endif()
endfunction()

foreach(page quarn quarnctl)
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in
                   ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
    quarn_gzip(${PROJECT_BINARY_DIR}/man/${page}.1)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(CPACK_PACKAGE_CONTACT "Bovanti <quarn@bovanti.invalid>")
# The package's own revision after the project's version: a package of this project's build,
# not a Debian-native one.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(QUARN_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})

# The release date as a Debian changelog wants it ("Tue, 15 Dec 2026 12:00:00 +0000"); the
# weekday by Sakamoto's method.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date "${QUARN_RELEASE_DATE}")
math(EXPR year "${CMAKE_MATCH_1}")
math(EXPR month "1${CMAKE_MATCH_2} - 100") # no leading zero to read as octal
math(EXPR day "1${CMAKE_MATCH_3} - 100")
set(dayText ${CMAKE_MATCH_3})
set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR index "${month} - 1")
list(GET offsets ${index} offset)
set(y ${year})
if(month LESS 3)
    math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdays ${weekday} weekdayName)
list(GET months ${index} monthName)
set(QUARN_CHANGELOG_DATE "${weekdayName}, ${dayText} ${monthName} ${year} 12:00:00 +0000")
configure_file(${data}/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
quarn_gzip(${PROJECT_BINARY_DIR}/debian/changelog.Debian)

# The licence as Debian's machine-readable copyright file, and the package's changelog.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
              ${data}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${QUARN_DOCDIR})

# The Debian package: quarn_<version>_<arch>.deb, its dependencies computed from the binaries.
# The desktop database, MIME database and icon cache are refreshed by the file triggers of
# desktop-file-utils, shared-mime-info and hicolor-icon-theme when the package installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarn)
set(CPACK_PACKAGE_VENDOR Bovanti)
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
# Lines of the long description stay within the 80 columns Debian allows.
set(CPACK_PACKAGE_DESCRIPTION "Quarn programs the Kenwood TH-D7 dual-band handheld (models A and E)
over a serial cable. It reads everything programmable from the radio (memory
channels, VFOs, call channels, DTMF memories and the radio, APRS, SSTV and Sky
Command settings), lets you edit it in one window, writes it back (everything,
or only what changed) and keeps it in .d7s save files. A packet terminal shows
every line sent to and received from the radio.

quarnctl does the same transfers and file work on the command line.")
include(CPack)
