# The libraries of a cross build, made from sources on the build machine, since Debian ships
# them only for its own systems:
# - GoogleTest from Debian's googletest sources (/usr/src/googletest).
# - CLI11, header-only: its headers are used as they are, through a folder that holds only them
#   (putting /usr/include itself on the path would mix the build machine's C library headers
#   into the target's).
# - libcsv from its source package, fetched and unpacked by scripts/windows-deps into
#   QUARN_LIBCSV_SOURCE.

set(QUARN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
# The test framework is not our code: its warnings are not ours to fix.
add_subdirectory(${QUARN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(QUARN_CLI11_HEADERS /usr/include/CLI CACHE PATH "CLI11's header folder")
set(cli11_root ${CMAKE_BINARY_DIR}/cli11)
file(MAKE_DIRECTORY ${cli11_root}/include)
file(CREATE_LINK ${QUARN_CLI11_HEADERS} ${cli11_root}/include/CLI SYMBOLIC)
file(WRITE ${cli11_root}/CLI11Config.cmake
     "if(NOT TARGET CLI11::CLI11)\n"
     "    add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
     "    set_target_properties(CLI11::CLI11 PROPERTIES\n"
     "        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${cli11_root}/include\n"
     "        INTERFACE_INCLUDE_DIRECTORIES ${cli11_root}/include)\n"
     "endif()\n")
set(CLI11_DIR ${cli11_root} CACHE PATH "" FORCE)

set(QUARN_LIBCSV_SOURCE "" CACHE PATH "Unpacked libcsv sources (libcsv.c, csv.h)")
if(NOT EXISTS "${QUARN_LIBCSV_SOURCE}/libcsv.c")
    message(FATAL_ERROR "QUARN_LIBCSV_SOURCE must name the unpacked libcsv sources "
                        "(scripts/windows-deps fetches them)")
endif()
enable_language(C)
add_library(quarn_libcsv STATIC ${QUARN_LIBCSV_SOURCE}/libcsv.c)
target_include_directories(quarn_libcsv SYSTEM PUBLIC ${QUARN_LIBCSV_SOURCE})
# Not our code: built as its authors build it, without our warning flags.
target_compile_options(quarn_libcsv PRIVATE -w)
set(LIBCSV_INCLUDE_DIR ${QUARN_LIBCSV_SOURCE} CACHE PATH "" FORCE)
set(LIBCSV_LIBRARY quarn_libcsv CACHE STRING "" FORCE)
