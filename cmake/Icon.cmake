# filedemo_draw_icon(<output.png> SIZE <n>): the rule that draws the program's icon at n x n
# pixels (src/res/make-icon.sh: a drawing of its own for each size below 40, the vector
# drawing src/res/MAINICON.svg from 40 up), the same bytes every time. ImageMagick draws, and
# rsvg-convert (Debian's librsvg2-bin) renders the vector drawing.
include_guard(GLOBAL)

find_program(FILEDEMO_IMAGEMAGICK convert REQUIRED)
find_program(FILEDEMO_RSVG_CONVERT rsvg-convert REQUIRED)

function(filedemo_draw_icon output)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SIZE" "")
    set(res ${PROJECT_SOURCE_DIR}/src/res)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${res}/make-icon.sh ${arg_SIZE} ${output}
        DEPENDS ${res}/make-icon.sh ${res}/MAINICON.svg
        COMMENT "Drawing the ${arg_SIZE}x${arg_SIZE} icon"
        VERBATIM)
endfunction()
