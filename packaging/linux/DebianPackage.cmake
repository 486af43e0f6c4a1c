# The Debian package, made by CPack from the install rules: filedemo_<version>-1_<arch>.deb
# in FILEDEMO_DIST_DIR, by the target deb. Its dependencies are read from the program
# (dpkg-shlibdeps); the program is stripped. File times are SOURCE_DATE_EPOCH, so the package
# is reproducible.
find_program(FILEDEMO_DPKG dpkg REQUIRED)
execute_process(COMMAND ${FILEDEMO_DPKG} --print-architecture
                OUTPUT_VARIABLE FILEDEMO_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set(FILEDEMO_DEBIAN_PACKAGE
    ${FILEDEMO_DIST_DIR}/filedemo_${FILEDEMO_DEBIAN_VERSION}_${FILEDEMO_DEBIAN_ARCHITECTURE}.deb
    CACHE INTERNAL "The Debian package that the package tests check")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME filedemo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${FILEDEMO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "save a table of numbers to a file and open it again")
set(CPACK_PACKAGE_DESCRIPTION
    "The program shows how a desktop program saves a text file and opens it\n"
    "again through the standard file dialogs. Its one window has two buttons and\n"
    "a text box. Save asks for a file name and writes the whole numbers 1 to 17,\n"
    "each with its square and its cube, one row per line. Open asks for such a\n"
    "file and adds one sentence per row to the text box.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX ${FILEDEMO_DIST_DIR})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${FILEDEMO_DEBIAN_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Native on Wayland desktops; Qt's own texts (file dialogs, buttons) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# cpack runs later, in an environment of its own: it gets this configuration's date.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackProjectConfig.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE}
     CONTENT "set(ENV{SOURCE_DATE_EPOCH} ${FILEDEMO_SOURCE_DATE_EPOCH})\n")

include(CPack)

# CPack gives the folders it makes, and the parts of the .deb, the modes that the umask leaves:
# like dpkg-buildpackage, package with umask 022, so that they are 0755 and 0644 for everyone.
# (CPack's own target `package` works too, with the umask it is given.)
add_custom_target(deb
    COMMAND sh -c "umask 022 && exec \"$0\" --config CPackConfig.cmake" ${CMAKE_CPACK_COMMAND}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    VERBATIM)
add_dependencies(deb filedemo filedemo_desktop_files)
