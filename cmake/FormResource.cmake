# filedemo_add_form_resource: converts a text form description at build time and embeds it.
#
#   filedemo_add_form_resource(TARGET <executable> FORM <path.dfm> NAME <resource name>
#                              [SOURCE])
#
# NAME is the form's class name in capitals (TFORM1 for TForm1), the name the form loader
# looks the description up by. formconv first checks the description against the component
# classes and that NAME: a fault fails the build, naming the file and line.
#
# Not on Windows, or with SOURCE (a Windows program without a resource script, such as a test
# on the null back end): formconv --cpp generates <TARGET>_<NAME>_form.cpp, which
# registers the bytes under NAME at start-up, and the source is added to TARGET. TARGET must be
# the executable: in a static library, an object file holding nothing but that registration is
# never referenced, so the linker would drop it.
#
# Otherwise on Windows: formconv generates ${CMAKE_CURRENT_BINARY_DIR}/<NAME>.bin for the
# resource script to include as RCDATA. The .bin is added to TARGET's sources so that it is
# built first; its path is returned in <NAME>_FORM_BINARY.
#
# When cross-compiling, formconv must run on the build machine: set the cache variable
# FILEDEMO_FORMCONV to a host build of it (the formconv preset's:
# build/formconv/tools/formconv/formconv).
include_guard(GLOBAL)

set(FILEDEMO_FORMCONV "" CACHE FILEPATH
    "formconv built for the build machine, used when cross-compiling")

function(filedemo_add_form_resource)
    cmake_parse_arguments(PARSE_ARGV 0 arg "SOURCE" "TARGET;FORM;NAME" "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "filedemo_add_form_resource: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    foreach(required TARGET FORM NAME)
        if(NOT arg_${required})
            message(FATAL_ERROR "filedemo_add_form_resource: ${required} is required")
        endif()
    endforeach()
    if(NOT TARGET ${arg_TARGET})
        message(FATAL_ERROR "filedemo_add_form_resource: ${arg_TARGET} is not a target")
    endif()
    if(NOT arg_NAME MATCHES "^[A-Za-z0-9_]+$")
        message(FATAL_ERROR "filedemo_add_form_resource: NAME must be letters, digits and '_'")
    endif()
    cmake_path(ABSOLUTE_PATH arg_FORM BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})

    # The converter: a host tool given by the user when cross-compiling, else this build's.
    if(CMAKE_CROSSCOMPILING)
        set(formconv ${FILEDEMO_FORMCONV})
        if(formconv)
            cmake_path(ABSOLUTE_PATH formconv BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
        endif()
        if(NOT formconv OR NOT EXISTS "${formconv}" OR IS_DIRECTORY "${formconv}")
            message(FATAL_ERROR
                "Cross-compiling needs formconv built for the build machine: build it first "
                "(cmake --preset formconv && cmake --build --preset formconv) and pass "
                "-DFILEDEMO_FORMCONV=<path of build/formconv/tools/formconv/formconv>. "
                "Current value: '${FILEDEMO_FORMCONV}'.")
        endif()
    else()
        set(formconv formconv)
    endif()

    if(WIN32 AND NOT arg_SOURCE)
        set(as_resource TRUE)
        set(output ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.bin)
        set(arguments --name ${arg_NAME} ${arg_FORM} ${output})
        set(comment "Converting form ${arg_NAME} to binary")
    else()
        set(as_resource FALSE)
        set(output ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}_${arg_NAME}_form.cpp)
        set(arguments --name ${arg_NAME} --cpp ${arg_FORM} ${output})
        set(comment "Embedding form ${arg_NAME}")
    endif()

    # Depending on the converter too (a target here gives a file-level dependency) regenerates
    # the output when formconv changes; formconv rewrites it only if its content differs.
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${formconv} ${arguments}
        DEPENDS ${arg_FORM} ${formconv}
        COMMENT "${comment}"
        VERBATIM)
    target_sources(${arg_TARGET} PRIVATE ${output})

    if(as_resource)
        set(${arg_NAME}_FORM_BINARY ${output} PARENT_SCOPE)
    endif()
endfunction()
