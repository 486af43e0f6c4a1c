# FILEDEMO_RELEASE: whether this build is the release of PROJECT_VERSION, the commit tagged
# v<version>. Every other build is a development build, and its packages say so: a release's
# version names one set of contents for good, and every released change raises it. Sources
# that are no git checkout take the environment's FILEDEMO_RELEASE (1 for a release), else
# they are a development build.
include_guard(GLOBAL)

if(DEFINED ENV{FILEDEMO_RELEASE})
    set(release $ENV{FILEDEMO_RELEASE})
else()
    set(release 0)
    find_package(Git QUIET)
    if(Git_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} tag --points-at HEAD
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE tags ERROR_QUIET)
        string(REPLACE "\n" ";" tags "${tags}")
        if("v${PROJECT_VERSION}" IN_LIST tags)
            set(release 1)
        endif()
    endif()
endif()
if(release)
    set(release ON)
else()
    set(release OFF)
endif()
# In the cache too, for scripts/check-reproducible.sh, whose second build is no git checkout.
set(FILEDEMO_RELEASE ${release} CACHE INTERNAL "Whether this build is a release")
