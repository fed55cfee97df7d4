# What `cmake --install` puts where on Windows and macOS, and the package CPack builds from it
# there: an NSIS installer (Windows) and a disk image with Quarn.app (macOS). A shared Qt's
# libraries and plugins go along (windeployqt, macdeployqt from the Qt the build found); a static
# Qt (the mingw-w64 cross build, scripts/windows-qt) is inside quarn.exe and brings only its
# notices. Included by cmake/Install.cmake instead of the Linux rules. The cross build makes
# its installer and portable zip on Linux with Debian's nsis (make windows-installer); the
# native builds on hosted runners (.github/workflows/windows-macos.yml).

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

        # The installer's licence page shows Quarn's licence and, after it, what Qt inside
        # quarn.exe is licensed under and where its source is.
        set(licence ${PROJECT_BINARY_DIR}/packaging/LICENSE.txt)
        file(READ ${PROJECT_SOURCE_DIR}/LICENSE quarn_licence)
        file(READ ${QUARN_QT_NOTICES}/SOURCE.txt qt_source)
        file(READ ${QUARN_QT_NOTICES}/LGPL-3.0-only.txt qt_licence)
        set(rule "--------------------------------------------------------------------------------")
        file(WRITE ${licence}.new
"Quarn is free software: you can redistribute it and/or modify it under the terms of the GNU
General Public License as published by the Free Software Foundation, either version 3 of the
License, or (at your option) any later version. The licence's text is the first below.

${qt_source}
The GNU Lesser General Public License version 3, Qt's licence, is the second text below; it
adds permissions to the GNU General Public License version 3, the first. The installed folder
doc\\qt holds these texts and Debian's copyright file of the Qt source.

${rule}

${quarn_licence}
${rule}

${qt_licence}")
        # Rewritten only when its text changes, so that configuring again does not repackage.
        file(COPY_FILE ${licence}.new ${licence} ONLY_IF_DIFFERENT)
        file(REMOVE ${licence}.new)
        set(CPACK_RESOURCE_FILE_LICENSE ${licence})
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

    # The installer: a Start menu entry for Quarn, and the .d7s file type opening in it, both
    # with the icon inside quarn.exe (cmake/WindowsResource.rc.in). The type is registered for all
    # users, as the installer installs for all users, in the 64-bit view of the registry;
    # uninstalling removes it, and leaves .d7s alone when another program has taken it over
    # since. The installer is a 64-bit program where the NSIS at hand has the 64-bit stubs
    # (Debian's has; a 64-bit-only Windows or wine runs no 32-bit program), a 32-bit one
    # otherwise; either installs into the 64-bit Program Files. The Start menu folder is Quarn,
    # whatever the version. Uninstalling leaves no empty vendor key behind. The programs are
    # stripped.
    set(CPACK_GENERATOR NSIS)
    set(CPACK_STRIP_FILES ON)
    set(CPACK_PACKAGE_EXECUTABLES quarn Quarn)
    set(CPACK_NSIS_DISPLAY_NAME Quarn)
    set(CPACK_NSIS_PACKAGE_NAME "Quarn ${PROJECT_VERSION}")
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/icons/quarn.ico)
    set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/data/icons/quarn.ico)
    set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\quarn.exe)
    set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
    set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
    set(CPACK_NSIS_DEFINES "
        !if /FileExists \"\${NSISDIR}/Stubs/lzma-amd64-unicode\"
            Target amd64-unicode
        !else
            Unicode true
        !endif
        !define MUI_STARTMENUPAGE_DEFAULTFOLDER Quarn
        VIProductVersion ${PROJECT_VERSION}.0
        VIAddVersionKey ProductName Quarn
        VIAddVersionKey ProductVersion ${PROJECT_VERSION}
        VIAddVersionKey FileVersion ${PROJECT_VERSION}
        VIAddVersionKey FileDescription 'Quarn ${PROJECT_VERSION} installer'
        VIAddVersionKey CompanyName Bovanti
        VIAddVersionKey LegalCopyright 'Copyright 2026 Bovanti'
        Function un.onUninstSuccess
            DeleteRegKey /ifempty SHCTX 'Software\\${CPACK_PACKAGE_VENDOR}'
        FunctionEnd")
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
