# How a layer is built, apart from the product's own build settings (KestroveLayers.cmake adds
# those): the same rules build the product's layers and the small project of the test that shows
# a wrong-way include failing the build (tests/layers/).
#
# A layer's sources see only its own headers and those of the layers below it. Every layer has an
# include root of its own in the build folder, holding one link: to its source folder, at the
# folder's path ("<root>/engine/dsp" -> engine/dsp). Its include path is its own root and, through
# the links between the layers, the roots of the layers below; the source tree itself is not on
# it. An include against the arrows then finds no header and fails the build. The compiler also
# looks next to the including file and follows "..": before a layer compiles, its sources and
# headers are checked for such includes (KestroveIncludeCheck.cmake), which fail the build too.

set(KESTROVE_LAYER_ROOTS "${CMAKE_BINARY_DIR}/layers")
set(KESTROVE_INCLUDE_CHECK "${CMAKE_CURRENT_LIST_DIR}/KestroveIncludeCheck.cmake")

# kestrove_layer_library(<name> <folder> [LINKS <layer>...]): the object library kestrove_<name>
# of the sources in <folder> (and below it, relative to the project's source folder), seeing the
# headers of the layers it links. New files in the folder join it by themselves.
function(kestrove_layer_library name folder)
    cmake_parse_arguments(LAYER "" "" "LINKS" ${ARGN})
    set(target kestrove_${name})
    set(root "${KESTROVE_LAYER_ROOTS}/${name}")
    set(source "${PROJECT_SOURCE_DIR}/${folder}")

    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${source}" "${root}/${folder}" SYMBOLIC)

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${source}/*.cpp")
    file(GLOB_RECURSE checked CONFIGURE_DEPENDS "${source}/*.h" "${source}/*.hpp" "${source}/*.cpp" "${source}/*.inl")
    set(stamp "${KESTROVE_LAYER_ROOTS}/${name}.includes-checked")

    add_custom_command(OUTPUT "${stamp}"
        COMMAND "${CMAKE_COMMAND}" "-DFOLDER=${source}" "-DROOT=${PROJECT_SOURCE_DIR}" "-DSTAMP=${stamp}"
                -P "${KESTROVE_INCLUDE_CHECK}"
        DEPENDS ${checked} "${KESTROVE_INCLUDE_CHECK}"
        COMMENT "Checking the includes of the layer ${name}"
        VERBATIM)

    # The check's output among the sources: the layer compiles only after it passed.
    add_library(${target} OBJECT ${sources} "${stamp}")
    target_include_directories(${target} PUBLIC "${root}")

    foreach(link IN LISTS LAYER_LINKS)
        target_link_libraries(${target} PUBLIC kestrove_${link})
    endforeach()
endfunction()
