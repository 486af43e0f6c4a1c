# Compiles and links with the flags Debian builds its packages with, all hardening features on
# (dpkg-buildflags with DEB_BUILD_MAINT_OPTIONS=hardening=+all): fortified functions, stack
# protector, read-only relocations bound at start-up. Appended to whatever flags are given.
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
string(APPEND CMAKE_CXX_FLAGS " ${debian_CPPFLAGS} ${debian_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${debian_LDFLAGS}")
