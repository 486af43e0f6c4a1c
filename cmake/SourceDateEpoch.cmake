# FILEDEMO_SOURCE_DATE_EPOCH: the one date of a build, in seconds since 1970 (UTC). The
# packages' file times, the changelog, the man page and the AppStream release take it, so
# that the same commit gives the same bytes whenever it is built. It is SOURCE_DATE_EPOCH
# when the environment sets it, else the time of the last commit. The environment variable
# is set from it for the rest of the configuration, so string(TIMESTAMP) gives that date too.
include_guard(GLOBAL)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(FILEDEMO_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    find_package(Git QUIET)
    if(Git_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE FILEDEMO_SOURCE_DATE_EPOCH
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
endif()
if(NOT FILEDEMO_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "No date for the build: set SOURCE_DATE_EPOCH, or build a git checkout.")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${FILEDEMO_SOURCE_DATE_EPOCH})
