# How a layer is built, apart from the product's own build settings (KestroveLayers.cmake adds
# those): the same rules build the product's layers and the small project of the test that shows
# a wrong-way include failing the build (tests/layers/).
#
# A layer's sources see only its own headers and those of the layers below it. Every layer has an
# include root of its own in the build folder, holding one link: to its source folder, at the
# folder's path ("<root>/engine/dsp" -> engine/dsp). Its include path is its own root and, through
# the links between the layers, the roots of the layers below (with the folders of headers they
# generate); the source tree itself is not on it. An include against the arrows then finds no
# header.
#
# The compiler can still be led elsewhere: it looks next to the including file and follows "..",
# however the directive is spelt. So what it opened decides: each source of a layer is compiled
# through KestroveLayerCompile.sh, which hands the dependency file the compiler wrote to
# KestroveOpenedHeadersCheck.cmake, and a header outside the layer's own folder, the folders of the
# layers it links (directly or below), KESTROVE_LAYER_SHARED_HEADERS and the system's fails that
# compile. Before a layer compiles, its sources and headers are also read for includes that name a
# header other than by its path from the root (KestroveIncludeCheck.cmake): that catches the usual
# ways round at once, with the line that wrote them, and in headers that only layers above compile.

set(KESTROVE_LAYER_ROOTS "${CMAKE_BINARY_DIR}/layers")
set(KESTROVE_INCLUDE_CHECK "${CMAKE_CURRENT_LIST_DIR}/KestroveIncludeCheck.cmake")
set(KESTROVE_LAYER_COMPILE "${CMAKE_CURRENT_LIST_DIR}/KestroveLayerCompile.sh")
set(KESTROVE_OPENED_HEADERS_CHECK "${CMAKE_CURRENT_LIST_DIR}/KestroveOpenedHeadersCheck.cmake")

# KESTROVE_LAYER_SHARED_HEADERS: folders outside the source tree whose headers every layer may open
# (the product's JUCE); set before the first layer. The system's are the compiler's own.

# The folders, made real (no links, no ".."), as the check compares them.
function(_kestrove_real_folders out)
    set(folders "")
    foreach(folder IN LISTS ARGN)
        file(REAL_PATH "${folder}" real)
        list(APPEND folders "${real}")
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# Writes what the check of the layer <name> reads: the folders its sources may open headers from,
# and those that single sources may open besides (kestrove_layer_source_sees). Rewritten only when
# it changes, as every source of the layer depends on it.
function(_kestrove_write_layer_headers name)
    set(target kestrove_${name})
    get_target_property(folders ${target} KESTROVE_LAYER_FOLDERS)
    get_target_property(sources ${target} KESTROVE_LAYER_SOURCES_SEEING_MORE)
    _kestrove_real_folders(shared ${KESTROVE_LAYER_SHARED_HEADERS} ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})

    string(CONCAT text
        "# What the layer ${name} may open (KestroveLayerRules.cmake).\n"
        "set(layer [==[${name}]==])\n"
        "set(root [==[${PROJECT_SOURCE_DIR}]==])\n"
        "set(layer_folders [==[${folders}]==])\n"
        "set(shared_folders [==[${shared}]==])\n")
    if(sources)
        foreach(source IN LISTS sources)
            get_property(more SOURCE "${source}" TARGET_DIRECTORY ${target} PROPERTY KESTROVE_LAYER_SEES_MORE)
            file(REAL_PATH "${source}" real)
            string(APPEND text
                "if(SOURCE STREQUAL [==[${real}]==])\n"
                "    list(APPEND layer_folders [==[${more}]==])\n"
                "endif()\n")
        endforeach()
    endif()

    set(file "${KESTROVE_LAYER_ROOTS}/${name}.headers.cmake")
    set(old "")
    if(EXISTS "${file}")
        file(READ "${file}" old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE "${file}" "${text}")
    endif()
endfunction()

# kestrove_layer_library(<name> <folder> [LINKS <layer>...] [HEADERS <folder>...]): the object
# library kestrove_<name> of the sources in <folder> (and below it, relative to the project's
# source folder), seeing the headers of the layers it links. HEADERS: folders of headers generated
# for this layer in the build folder, seen by it and by the layers that link it. New files in the
# folder join it by themselves.
function(kestrove_layer_library name folder)
    cmake_parse_arguments(LAYER "" "" "LINKS;HEADERS" ${ARGN})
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
    target_include_directories(${target} PUBLIC "${root}" ${LAYER_HEADERS})

    # Its own folder, its generated headers, and what the layers it links may open.
    _kestrove_real_folders(folders "${source}" ${LAYER_HEADERS})
    foreach(link IN LISTS LAYER_LINKS)
        target_link_libraries(${target} PUBLIC kestrove_${link})
        get_target_property(below kestrove_${link} KESTROVE_LAYER_FOLDERS)
        list(APPEND folders ${below})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    set_target_properties(${target} PROPERTIES
        KESTROVE_LAYER_FOLDERS "${folders}"
        KESTROVE_LAYER_SOURCES_SEEING_MORE "")
    _kestrove_write_layer_headers(${name})

    # Every compile of the layer goes through the check, before any launcher it already had
    # (ccache); a change to what it may open compiles it again.
    get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
    if(NOT launcher)
        set(launcher "")
    endif()
    list(PREPEND launcher /bin/sh "${KESTROVE_LAYER_COMPILE}" "${CMAKE_COMMAND}" "${KESTROVE_OPENED_HEADERS_CHECK}"
        "${root}.headers.cmake")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS "${root}.headers.cmake")
endfunction()

# kestrove_layer_source_sees(<name> <source> <layer>): the one source of the layer <name> that
# also sees the headers of <layer> and of the layers below it, as if its layer linked <layer>.
function(kestrove_layer_source_sees name source layer)
    set(target kestrove_${name})
    get_target_property(more kestrove_${layer} KESTROVE_LAYER_FOLDERS)
    set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY
        INCLUDE_DIRECTORIES $<TARGET_PROPERTY:kestrove_${layer},INTERFACE_INCLUDE_DIRECTORIES>)
    set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY KESTROVE_LAYER_SEES_MORE ${more})
    set_property(TARGET ${target} APPEND PROPERTY KESTROVE_LAYER_SOURCES_SEEING_MORE "${source}")
    _kestrove_write_layer_headers(${name})
endfunction()
