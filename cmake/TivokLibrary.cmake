# tivok_library(<target> SOURCES ... [LINKS ...] [PRIVATE_LINKS ...])
#
# One library per source folder. Its headers are reached as
# "<folder>/<file>.h" through an include root that holds this folder alone,
# and a library sees only the roots of what it links: an include of a
# folder it does not depend on, above all of a higher floor, fails to
# build. tools/includecheck.py states the floors themselves.
function(tivok_library target)
    cmake_parse_arguments(L "" "" "SOURCES;LINKS;PRIVATE_LINKS" ${ARGN})
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(root ${CMAKE_BINARY_DIR}/include/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    add_library(${target} STATIC ${L_SOURCES})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${L_LINKS} PRIVATE ${L_PRIVATE_LINKS})
endfunction()
