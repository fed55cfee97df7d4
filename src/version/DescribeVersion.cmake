# Writes OUTPUT, the source of quarn::VersionText(), from PROJECT_VERSION and the git
# description of SOURCE_DIR (none outside a checkout). Leaves OUTPUT alone when its text
# would not change.
set(describe "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty --tags
                    WORKING_DIRECTORY ${SOURCE_DIR}
                    OUTPUT_VARIABLE describe
                    OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        set(describe "")
    endif()
endif()
# A tag that names this very version adds nothing.
if(describe STREQUAL "v${PROJECT_VERSION}" OR describe STREQUAL "${PROJECT_VERSION}")
    set(describe "")
endif()
set(text "${PROJECT_VERSION}")
if(describe)
    set(text "${PROJECT_VERSION} (git ${describe})")
endif()
file(CONFIGURE OUTPUT ${OUTPUT} CONTENT "// Generated at build time; do not edit.
#include \"Version.h\"

namespace quarn {

const char *ProjectVersion() { return \"${PROJECT_VERSION}\"; }
const char *VersionText() { return \"${text}\"; }

} // namespace quarn
" @ONLY)
