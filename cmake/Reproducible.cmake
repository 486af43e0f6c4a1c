# Reproducible programs: the same sources give the same bytes, whatever the folder they are
# built in. Source and build paths are recorded relative to those folders (in debug
# information and __FILE__; the build folder's map comes last, so it wins for the build
# folder inside the source tree), and Windows links write no time stamp into the PE header.
include_guard(GLOBAL)

add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
endif()
