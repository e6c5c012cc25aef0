# Folder views: a target that includes "search/..." sees src/search only through a folder of
# the build that links to it, so a folder it does not link stays out of its include path.
set(QV_LAYER_VIEWS ${CMAKE_BINARY_DIR}/layers)

# Gives target (and whoever links it) the folder src/<folder> as "<folder>/...".
function(qv_add_folder_view target folder)
    set(view ${QV_LAYER_VIEWS}/${folder})
    file(MAKE_DIRECTORY ${view})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${view})
endfunction()

# One static library of the core for src/<folder>, linked to the layers below it.
function(qv_add_core_layer name folder)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    add_library(${name} STATIC)
    qv_add_folder_view(${name} ${folder})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    qv_set_warnings(${name})
    add_subdirectory(${PROJECT_SOURCE_DIR}/src/${folder} ${CMAKE_BINARY_DIR}/src/${folder})
endfunction()
