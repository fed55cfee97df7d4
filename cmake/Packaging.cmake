# What `cmake --install` puts where on Windows and macOS, and the package CPack builds from it
# there: an NSIS installer (Windows) and a disk image with Quarn.app (macOS). The Qt libraries
# and plugins go along (windeployqt, macdeployqt from the Qt the build found). Included by
# cmake/Install.cmake instead of the Linux rules; built on hosted runners
# (.github/workflows/windows-macos.yml), never on Linux.

set(CPACK_PACKAGE_NAME Quarn)
set(CPACK_PACKAGE_VENDOR Bovanti)
set(CPACK_PACKAGE_CONTACT "Bovanti <quarn@bovanti.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming tool for the Kenwood TH-D7 handheld radio")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/quarn/quarn)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quarn)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The values below reach the installer script as written here (one level of CMake escaping).
set(CPACK_VERBATIM_VARIABLES ON)

# Where Qt's deployment tools are: beside the Qt the build uses.
set(QUARN_QT_BIN ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})

if(WIN32)
    install(TARGETS quarn quarnctl RUNTIME DESTINATION bin)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION doc)

    # A static Qt (scripts/windows-qt, the cross build) is inside quarn.exe already; it comes
    # with its licence and where its source is. A shared Qt (the hosted workflow's) goes beside
    # quarn.exe: its DLLs, the platform and style plugins, and with MinGW the compiler's
    # runtime DLLs (windeployqt). The other libraries are linked in statically (vcpkg's
    # x64-windows-static-md triplet, see CMakePresets.json).
    get_target_property(qt_core_type Qt6::Core TYPE)
    if(qt_core_type STREQUAL "STATIC_LIBRARY")
        set(QUARN_QT_NOTICES ${QUARN_QT_PREFIX}/share/quarn-qt)
        if(NOT EXISTS ${QUARN_QT_NOTICES}/SOURCE.txt)
            message(FATAL_ERROR "the static Qt has no notices in ${QUARN_QT_NOTICES} "
                                "(scripts/windows-qt puts them there)")
        endif()
        install(DIRECTORY ${QUARN_QT_NOTICES}/ DESTINATION doc/qt)
    else()
        find_program(QUARN_WINDEPLOYQT windeployqt HINTS ${QUARN_QT_BIN} REQUIRED)
        install(CODE "
            execute_process(COMMAND \"${QUARN_WINDEPLOYQT}\" --no-translations
                                    --no-system-d3d-compiler --no-opengl-sw
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/quarn.exe\"
                            RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR \"windeployqt could not deploy Qt beside quarn.exe\")
            endif()")
    endif()

    # The installer: a Start menu entry for Quarn, and the .d7s file type opening in it. The
    # type is registered for all users, as the installer installs for all users, in the 64-bit
    # view of the registry (the installer itself is a 32-bit program); uninstalling removes it,
    # and leaves .d7s alone when another program has taken it over since.
    set(CPACK_GENERATOR NSIS)
    set(CPACK_PACKAGE_EXECUTABLES quarn Quarn)
    set(CPACK_NSIS_DISPLAY_NAME Quarn)
    set(CPACK_NSIS_PACKAGE_NAME "Quarn ${PROJECT_VERSION}")
    set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\quarn.exe)
    set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
    set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
    set(classes "Software\\Classes")
    set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
        SetRegView 64
        WriteRegStr HKLM '${classes}\\.d7s' '' 'Quarn.d7s'
        WriteRegStr HKLM '${classes}\\.d7s' 'Content Type' 'text/plain'
        WriteRegStr HKLM '${classes}\\Quarn.d7s' '' 'TH-D7 radio image'
        WriteRegStr HKLM '${classes}\\Quarn.d7s\\DefaultIcon' '' '$INSTDIR\\bin\\quarn.exe,0'
        WriteRegStr HKLM '${classes}\\Quarn.d7s\\shell\\open\\command' '' '\"$INSTDIR\\bin\\quarn.exe\" \"%1\"'
        SetRegView lastused
        System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'")
    set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
        SetRegView 64
        DeleteRegKey HKLM '${classes}\\Quarn.d7s'
        ReadRegStr $0 HKLM '${classes}\\.d7s' ''
        StrCmp $0 'Quarn.d7s' 0 +2
        DeleteRegKey HKLM '${classes}\\.d7s'
        SetRegView lastused
        System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'")
elseif(APPLE)
    # Quarn.app with quarnctl inside it (Contents/MacOS), the Qt frameworks and plugins and
    # the other libraries both need (Homebrew's libcsv), and an ad-hoc signature: deploying rewrites the binaries, and macOS on Apple
    # silicon runs no unsigned code.
    install(TARGETS quarn BUNDLE DESTINATION .)
    install(TARGETS quarnctl RUNTIME DESTINATION Quarn.app/Contents/MacOS)
    find_program(QUARN_MACDEPLOYQT macdeployqt HINTS ${QUARN_QT_BIN} REQUIRED)
    find_program(QUARN_CODESIGN codesign REQUIRED)
    install(CODE "
        set(app \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/Quarn.app\")
        execute_process(COMMAND \"${QUARN_MACDEPLOYQT}\" \"\${app}\"
                                \"-executable=\${app}/Contents/MacOS/quarnctl\"
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR \"macdeployqt could not deploy Qt into Quarn.app\")
        endif()
        execute_process(COMMAND \"${QUARN_CODESIGN}\" --force --deep --sign - \"\${app}\"
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR \"codesign could not sign Quarn.app\")
        endif()")

    set(CPACK_GENERATOR DragNDrop)
    set(CPACK_DMG_VOLUME_NAME Quarn)
endif()

include(CPack)
