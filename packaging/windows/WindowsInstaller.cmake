# filedemo_add_msi(<output.msi> VERSION <version> [ARCH x86|x64] [PROGRAM <filedemo.exe>]
#                  [SIGNED]): the rule that makes the Windows installer of this build's
# filedemo.exe (or PROGRAM) with that product version (make_msi.py, with wixl from msitools),
# the same bytes whenever it is made from the same files at the same date. The package is for
# the build's processor, or ARCH's (a test's package of the other processor). The product code
# follows from the version and the processor, and in a development build (cmake/Release.cmake)
# from the date of its commit too, so that it replaces the build of another commit of the same
# version rather than being refused by it: the caller finds it in FILEDEMO_MSI_PRODUCT_CODE
# after the call. SIGNED signs the package where a certificate is given (below). Each folder
# that makes or checks packages includes this file.
#
# Signing: with FILEDEMO_SIGNING_CERTIFICATE (make package SIGNING_CERTIFICATE=...), the
# packages' program and their installers are signed (sign.sh, which says what each variable
# takes); without, they are not.

# The one upgrade code of every filedemo package, which lets each replace the others. It must
# never change.
set(FILEDEMO_MSI_UPGRADE_CODE 7F709217-64BE-4693-AE9D-EA6B80A6F932)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(FILEDEMO_MSI_ARCH x64)
else()
    set(FILEDEMO_MSI_ARCH x86)
endif()
# The publisher: the licence's copyright holders.
string(REGEX REPLACE "^Copyright \\(c\\) [0-9, -]+ " "" FILEDEMO_MSI_PUBLISHER
                     "${FILEDEMO_COPYRIGHT}")
set(FILEDEMO_MSI_DIR ${CMAKE_CURRENT_LIST_DIR})

set(FILEDEMO_SIGNING_CERTIFICATE "" CACHE FILEPATH
    "PKCS#12 file, or PEM certificate, that signs the Windows packages; empty: unsigned")
set(FILEDEMO_SIGNING_KEY "" CACHE FILEPATH "The PEM certificate's private key")
set(FILEDEMO_SIGNING_PASSWORD_FILE "" CACHE FILEPATH "A file with the key's password")
set(FILEDEMO_SIGNING_TIMESTAMP "" CACHE STRING "An RFC 3161 time-stamp authority's URL")

# filedemo_sign_command(<variable> <file>): the command that signs the file in place, in
# <variable>; empty without a certificate.
function(filedemo_sign_command variable file)
    set(command "")
    if(FILEDEMO_SIGNING_CERTIFICATE)
        set(command ${FILEDEMO_MSI_DIR}/sign.sh --certificate ${FILEDEMO_SIGNING_CERTIFICATE}
                    --epoch ${FILEDEMO_SOURCE_DATE_EPOCH} --description ${PROJECT_DESCRIPTION})
        foreach(option key password-file timestamp)
            string(TOUPPER ${option} name)
            string(REPLACE "-" "_" name ${name})
            if(FILEDEMO_SIGNING_${name})
                list(APPEND command --${option} ${FILEDEMO_SIGNING_${name}})
            endif()
        endforeach()
        list(APPEND command ${file})
    endif()
    set(${variable} "${command}" PARENT_SCOPE)
endfunction()
# The product's name in the installed programs list: a development build says that it is one.
if(FILEDEMO_RELEASE)
    set(FILEDEMO_MSI_PRODUCT_NAME filedemo)
else()
    set(FILEDEMO_MSI_PRODUCT_NAME "filedemo (development build)")
endif()
# The icon of the program's window, which src/CMakeLists.txt makes for the resources.
set(FILEDEMO_MSI_ICON ${PROJECT_BINARY_DIR}/src/MAINICON.ico)

function(filedemo_add_msi output)
    cmake_parse_arguments(PARSE_ARGV 1 arg "SIGNED" "VERSION;ARCH;PROGRAM" "")
    find_program(FILEDEMO_PYTHON3 python3 REQUIRED)
    find_program(FILEDEMO_WIXL wixl REQUIRED)
    find_program(FILEDEMO_MSIBUILD msibuild REQUIRED)
    set(arch ${FILEDEMO_MSI_ARCH})
    if(arg_ARCH)
        set(arch ${arg_ARCH})
    endif()
    set(program $<TARGET_FILE:filedemo>)
    if(arg_PROGRAM)
        set(program ${arg_PROGRAM})
    endif()
    set(sign "")
    if(arg_SIGNED)
        filedemo_sign_command(sign ${output})
        if(sign)
            list(PREPEND sign COMMAND)
        endif()
    endif()
    set(product "product ${arch} ${arg_VERSION}")
    if(NOT FILEDEMO_RELEASE)
        string(APPEND product " development ${FILEDEMO_SOURCE_DATE_EPOCH}")
    endif()
    string(UUID product_code NAMESPACE ${FILEDEMO_MSI_UPGRADE_CODE} NAME "${product}" TYPE SHA1
           UPPER)
    # The oldest Windows (cmake/WindowsVersion.cmake) in Windows Installer's terms: VersionNT
    # is major * 100 + minor.
    math(EXPR nt "${FILEDEMO_WINDOWS_MAJOR} * 100 + ${FILEDEMO_WINDOWS_MINOR}")
    set(windows_condition "VersionNT >= ${nt}")
    if(FILEDEMO_WINDOWS_SERVICE_PACK GREATER 0)
        set(service_pack "ServicePackLevel >= ${FILEDEMO_WINDOWS_SERVICE_PACK}")
        set(windows_condition "VersionNT > ${nt} OR (VersionNT = ${nt} AND ${service_pack})")
    endif()
    set(FILEDEMO_MSI_PRODUCT_CODE "{${product_code}}" PARENT_SCOPE)
    # The package is made again when the date or the certificate changes (Makefiles do not
    # notice a changed command).
    set(date_stamp ${CMAKE_CURRENT_BINARY_DIR}/msi-source-date-epoch)
    file(CONFIGURE OUTPUT ${date_stamp}
         CONTENT "${FILEDEMO_SOURCE_DATE_EPOCH}\n${FILEDEMO_SIGNING_CERTIFICATE}\n")
    get_filename_component(folder ${output} DIRECTORY)
    get_filename_component(name ${output} NAME)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${FILEDEMO_PYTHON3} ${FILEDEMO_MSI_DIR}/make_msi.py
                --epoch ${FILEDEMO_SOURCE_DATE_EPOCH} --version ${arg_VERSION}
                --arch ${arch} --upgrade-code ${FILEDEMO_MSI_UPGRADE_CODE}
                --wxs ${FILEDEMO_MSI_DIR}/filedemo.wxs --wixl ${FILEDEMO_WIXL}
                --msibuild ${FILEDEMO_MSIBUILD}
                -D "ProductCode={${product_code}}" -D "ProductName=${FILEDEMO_MSI_PRODUCT_NAME}"
                -D "WindowsCondition=${windows_condition}"
                -D "WindowsMessage=filedemo needs a newer Windows: it runs on ${FILEDEMO_WINDOWS_SUPPORTED}."
                -D "Manufacturer=${FILEDEMO_MSI_PUBLISHER}"
                -D "Title=${PROJECT_DESCRIPTION}" # the window's caption
                -D "Summary=Save a table of numbers to a file and open it again"
                -D "Comments=${FILEDEMO_COPYRIGHT}. MIT License: see LICENSE.txt in the program's folder."
                -D "InstallerVersion=${FILEDEMO_WINDOWS_INSTALLER_VERSION}"
                ${output} filedemo.exe=${program} filedemo.ico=${FILEDEMO_MSI_ICON}
                --text LICENSE.txt=${PROJECT_SOURCE_DIR}/LICENSE
        ${sign}
        DEPENDS filedemo ${program} ${FILEDEMO_MSI_ICON} ${FILEDEMO_MSI_DIR}/make_msi.py
                ${FILEDEMO_MSI_DIR}/msi_summary.py ${FILEDEMO_MSI_DIR}/filedemo.wxs
                ${PROJECT_SOURCE_DIR}/LICENSE ${date_stamp} ${FILEDEMO_MSI_DIR}/sign.sh
        COMMENT "Making ${name}"
        VERBATIM)
endfunction()
