# Compiles and links with the flags Debian builds its packages with, all hardening features on
# (dpkg-buildflags with DEB_BUILD_MAINT_OPTIONS=hardening=+all): fortified functions, stack
# protector, read-only relocations bound at start-up. Appended to whatever flags are given.
# Debian's -g becomes -g1: Debian keeps the debug information in a package of its own, and this
# package's program is stripped, so the full information would be compiled (a quarter of the
# build's time) only to be thrown away. Line tables cost next to nothing, and keep the units'
# compiler options readable in the unstripped program. Neither changes the code.
include_guard(GLOBAL)

find_program(FILEDEMO_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # Run from the source folder: the file-prefix map it adds then maps that folder to ".".
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${FILEDEMO_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE debian_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
separate_arguments(debian_CXXFLAGS UNIX_COMMAND "${debian_CXXFLAGS}")
list(TRANSFORM debian_CXXFLAGS REPLACE "^-g$" "-g1")
list(JOIN debian_CXXFLAGS " " debian_CXXFLAGS)
string(APPEND CMAKE_CXX_FLAGS " ${debian_CPPFLAGS} ${debian_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_LDFLAGS}")
