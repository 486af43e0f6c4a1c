# The program's texts that the tests and benchmarks expect, kept once in tests/ExpectedTexts.json:
# the Python tests read that file, and the C++ ones include it as the header ExpectedTexts.h,
# written here into FILEDEMO_EXPECTED_TEXTS_DIR, each text a std::string_view named by its key.
function(filedemo_write_expected_texts folder)
    set(json_file ${PROJECT_SOURCE_DIR}/tests/ExpectedTexts.json)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${json_file})
    file(READ ${json_file} json)
    string(JSON count LENGTH "${json}")
    math(EXPR last "${count} - 1")
    set(FILEDEMO_EXPECTED_TEXTS "")
    foreach(index RANGE ${last})
        string(JSON key MEMBER "${json}" ${index})
        string(JSON text GET "${json}" ${key})
        # As a C++ string literal.
        string(REPLACE "\\" "\\\\" text "${text}")
        string(REPLACE "\"" "\\\"" text "${text}")
        string(REPLACE "\n" "\\n" text "${text}")
        string(APPEND FILEDEMO_EXPECTED_TEXTS
               "inline constexpr std::string_view ${key} = \"${text}\";\n")
    endforeach()
    string(STRIP "${FILEDEMO_EXPECTED_TEXTS}" FILEDEMO_EXPECTED_TEXTS)
    configure_file(${PROJECT_SOURCE_DIR}/tests/ExpectedTexts.h.in ${folder}/ExpectedTexts.h @ONLY)
endfunction()

set(FILEDEMO_EXPECTED_TEXTS_DIR ${PROJECT_BINARY_DIR}/generated/tests)
filedemo_write_expected_texts(${FILEDEMO_EXPECTED_TEXTS_DIR})
