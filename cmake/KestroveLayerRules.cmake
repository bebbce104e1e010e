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
# KestroveOpenedHeadersCheck.cmake, and a file outside the layer's own folder, the folders of the
# layers it links (directly or below), KESTROVE_LAYER_SHARED_HEADERS, the system's and what CMake
# generates for the layer's target fails that compile.
#
# Every header is compiled in its own layer, alone: a source beside it of the same name includes
# it first (the one header of that name), or else the layer compiles a one-line source that
# includes it. So a header that names a header of a layer above fails its own layer's build, even
# when only layers above include it, and a header that needs an include it lacks fails too (but
# for what a precompiled header of its layer holds, when its source compiles it). A file opened in
# a layer's folder must be such a header. Building a layer builds the layers it links first.
#
# Before a layer compiles, its sources and headers are also read for includes that name a header
# other than by its path from the root, and for a source that does not include its header first
# (KestroveIncludeCheck.cmake): that catches the usual ways round at once, with the line that
# wrote them. A layer's source that another target compiles stops the configure.

set(KESTROVE_LAYER_ROOTS "${CMAKE_BINARY_DIR}/layers")
set(KESTROVE_INCLUDE_CHECK "${CMAKE_CURRENT_LIST_DIR}/KestroveIncludeCheck.cmake")
set(KESTROVE_LAYER_COMPILE "${CMAKE_CURRENT_LIST_DIR}/KestroveLayerCompile.sh")
set(KESTROVE_OPENED_HEADERS_CHECK "${CMAKE_CURRENT_LIST_DIR}/KestroveOpenedHeadersCheck.cmake")

# The suffixes of C++ sources and headers, as GCC and Clang take them: a layer compiles every
# source and every header in its folder.
set(KESTROVE_LAYER_SOURCE_SUFFIXES cpp cc cxx c++ cp CPP C)
set(KESTROVE_LAYER_HEADER_SUFFIXES h hh hpp hxx h++ hp HPP H inl ipp tpp tcc)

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

# The files of the list variable <list> with one of the suffixes.
function(_kestrove_files_with_suffixes out list)
    set(found "")
    foreach(file IN LISTS ${list})
        get_filename_component(suffix "${file}" LAST_EXT)
        string(REGEX REPLACE "^\\." "" suffix "${suffix}")
        if(suffix IN_LIST ARGN)
            list(APPEND found "${file}")
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Writes what the check of the layer <name> reads: the folders its sources may open headers from,
# those that single sources may open besides (kestrove_layer_source_sees), and those of its own
# target (its headers' one-line sources, what CMake generates for it, such as a precompiled
# header). Written once the configure is done, and only when it changed: every source of the layer
# depends on it.
function(_kestrove_write_layer_headers name)
    set(target kestrove_${name})
    get_target_property(folders ${target} KESTROVE_LAYER_FOLDERS)
    get_target_property(sources ${target} KESTROVE_LAYER_SOURCES_SEEING_MORE)
    get_target_property(shared ${target} KESTROVE_LAYER_SHARED_FOLDERS)
    get_target_property(own ${target} KESTROVE_LAYER_OWN_FOLDERS)

    string(CONCAT text
        "# What the layer ${name} may open (KestroveLayerRules.cmake).\n"
        "set(layer [==[${name}]==])\n"
        "set(root [==[${PROJECT_SOURCE_DIR}]==])\n"
        "set(layer_folders [==[${folders}]==])\n"
        "set(shared_folders [==[${shared}]==])\n"
        "set(own_folders [==[${own}]==])\n"
        "set(header_suffixes [==[${KESTROVE_LAYER_HEADER_SUFFIXES}]==])\n")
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

# The sources beside <header> that compile it first: those of its name, when it is the one header
# of that name in its folder (KestroveIncludeCheck.cmake holds them to it).
function(_kestrove_sources_of_header out header)
    get_filename_component(folder "${header}" DIRECTORY)
    get_filename_component(stem "${header}" NAME_WLE)
    set(headers "")
    set(sources "")
    foreach(suffix IN LISTS KESTROVE_LAYER_HEADER_SUFFIXES)
        if(EXISTS "${folder}/${stem}.${suffix}" AND NOT IS_DIRECTORY "${folder}/${stem}.${suffix}")
            list(APPEND headers "${folder}/${stem}.${suffix}")
        endif()
    endforeach()
    foreach(suffix IN LISTS KESTROVE_LAYER_SOURCE_SUFFIXES)
        if(EXISTS "${folder}/${stem}.${suffix}" AND NOT IS_DIRECTORY "${folder}/${stem}.${suffix}")
            list(APPEND sources "${folder}/${stem}.${suffix}")
        endif()
    endforeach()
    list(LENGTH headers count)
    if(NOT count EQUAL 1)
        set(sources "")
    endif()
    set(${out} "${sources}" PARENT_SCOPE)
endfunction()

# The one-line source that compiles <header> in the layer <name>, alone: without the layer's
# precompiled header, which would stand in for the includes it may lack.
function(_kestrove_add_header_unit name header)
    set(target kestrove_${name})
    get_target_property(units ${target} KESTROVE_LAYER_HEADER_UNITS)
    file(RELATIVE_PATH path "${PROJECT_SOURCE_DIR}" "${header}")
    set(unit "${KESTROVE_LAYER_ROOTS}/${name}.headers/${path}.cpp")
    if(unit IN_LIST units)
        return()
    endif()

    set(text "#include \"${path}\"\n")
    set(old "")
    if(EXISTS "${unit}")
        file(READ "${unit}" old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE "${unit}" "${text}")
    endif()
    target_sources(${target} PRIVATE "${unit}")
    set_property(SOURCE "${unit}" TARGET_DIRECTORY ${target} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    set_property(SOURCE "${unit}" TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
        "${KESTROVE_LAYER_ROOTS}/${name}.headers.cmake")
    set_property(TARGET ${target} APPEND PROPERTY KESTROVE_LAYER_HEADER_UNITS "${unit}")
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

    # One look at the folder for each build, whatever the suffixes.
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${source}/*")
    _kestrove_files_with_suffixes(sources files ${KESTROVE_LAYER_SOURCE_SUFFIXES})
    _kestrove_files_with_suffixes(headers files ${KESTROVE_LAYER_HEADER_SUFFIXES})
    set(stamp "${KESTROVE_LAYER_ROOTS}/${name}.includes-checked")
    list(TRANSFORM LAYER_LINKS PREPEND kestrove_ OUTPUT_VARIABLE linked)

    # After the layers it links are built: building a layer builds, and so checks, those below it
    # (an object library alone would not).
    add_custom_command(OUTPUT "${stamp}"
        COMMAND "${CMAKE_COMMAND}" "-DFOLDER=${source}" "-DROOT=${PROJECT_SOURCE_DIR}" "-DSTAMP=${stamp}"
                "-DSOURCE_SUFFIXES=${KESTROVE_LAYER_SOURCE_SUFFIXES}"
                "-DHEADER_SUFFIXES=${KESTROVE_LAYER_HEADER_SUFFIXES}"
                -P "${KESTROVE_INCLUDE_CHECK}"
        DEPENDS ${sources} ${headers} "${KESTROVE_INCLUDE_CHECK}" ${linked}
        COMMENT "Checking the includes of the layer ${name}"
        VERBATIM)

    # The check's output among the sources: the layer compiles only after it passed. A suffix
    # that CMake does not take for C++ is told to it.
    add_library(${target} OBJECT ${sources} "${stamp}")
    foreach(file IN LISTS sources)
        get_filename_component(suffix "${file}" LAST_EXT)
        string(REGEX REPLACE "^\\." "" suffix "${suffix}")
        if(NOT suffix IN_LIST CMAKE_CXX_SOURCE_FILE_EXTENSIONS)
            set_source_files_properties("${file}" PROPERTIES LANGUAGE CXX)
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC "${root}" ${LAYER_HEADERS})

    # Its own folder, its generated headers, and what the layers it links may open.
    _kestrove_real_folders(own "${source}")
    _kestrove_real_folders(folders "${source}" ${LAYER_HEADERS})
    foreach(link IN LISTS LAYER_LINKS)
        target_link_libraries(${target} PUBLIC kestrove_${link})
        get_target_property(below kestrove_${link} KESTROVE_LAYER_FOLDERS)
        list(APPEND folders ${below})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    # Besides, JUCE's and the system's, and the target's own in the build folder.
    _kestrove_real_folders(shared ${KESTROVE_LAYER_SHARED_HEADERS} ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(cmake_folder "${binary_dir}/CMakeFiles/${target}.dir")
    file(MAKE_DIRECTORY "${cmake_folder}" "${root}.headers")
    _kestrove_real_folders(generated "${root}.headers" "${cmake_folder}")
    set_target_properties(${target} PROPERTIES
        KESTROVE_LAYER_FOLDER "${own}"
        KESTROVE_LAYER_FOLDERS "${folders}"
        KESTROVE_LAYER_SHARED_FOLDERS "${shared}"
        KESTROVE_LAYER_OWN_FOLDERS "${generated}"
        KESTROVE_LAYER_SOURCES_SEEING_MORE ""
        KESTROVE_LAYER_HEADER_UNITS "")
    set_property(GLOBAL APPEND PROPERTY KESTROVE_LAYER_NAMES ${name})

    # Each header that no source of its name compiles first gets a source of its own.
    foreach(header IN LISTS headers)
        _kestrove_sources_of_header(compiled_by "${header}")
        if(NOT compiled_by)
            _kestrove_add_header_unit(${name} "${header}")
        endif()
    endforeach()

    # Every compile of the layer goes through the check, before any launcher it already had
    # (ccache); a change to what it may open compiles it again.
    get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
    if(NOT launcher)
        set(launcher "")
    endif()
    list(PREPEND launcher /bin/sh "${KESTROVE_LAYER_COMPILE}" "${CMAKE_COMMAND}" "${KESTROVE_OPENED_HEADERS_CHECK}"
        "${root}.headers.cmake")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
    if(sources)
        set_property(SOURCE ${sources} APPEND PROPERTY OBJECT_DEPENDS "${root}.headers.cmake")
    endif()
endfunction()

# kestrove_layer_source_sees(<name> <source> <layer>): the one source of the layer <name> that
# also sees the headers of <layer> and of the layers below it, as if its layer linked <layer>. Its
# header is then compiled on its own, seeing only what its layer sees.
function(kestrove_layer_source_sees name source layer)
    set(target kestrove_${name})
    get_target_property(more kestrove_${layer} KESTROVE_LAYER_FOLDERS)
    set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY
        INCLUDE_DIRECTORIES $<TARGET_PROPERTY:kestrove_${layer},INTERFACE_INCLUDE_DIRECTORIES>)
    set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY KESTROVE_LAYER_SEES_MORE ${more})
    set_property(TARGET ${target} APPEND PROPERTY KESTROVE_LAYER_SOURCES_SEEING_MORE "${source}")

    get_filename_component(folder "${source}" DIRECTORY)
    get_filename_component(stem "${source}" NAME_WLE)
    foreach(suffix IN LISTS KESTROVE_LAYER_HEADER_SUFFIXES)
        if(EXISTS "${folder}/${stem}.${suffix}" AND NOT IS_DIRECTORY "${folder}/${stem}.${suffix}")
            _kestrove_add_header_unit(${name} "${folder}/${stem}.${suffix}")
        endif()
    endforeach()
endfunction()

# A layer's source that another target compiles (a layer's own sources included) would compile
# without its layer's check: refused once every target is known, at the end of the configure.
function(_kestrove_refuse_layer_sources_elsewhere layers)
    # What CMake compiles: the suffixes of the languages enabled, or any file given a language.
    get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
    set(suffixes "")
    foreach(language IN LISTS languages)
        list(APPEND suffixes ${CMAKE_${language}_SOURCE_FILE_EXTENSIONS})
    endforeach()

    set(directories "${CMAKE_SOURCE_DIR}")
    set(targets "")
    while(directories)
        list(POP_FRONT directories directory)
        get_property(below DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
        get_property(here DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND directories ${below})
        list(APPEND targets ${here})
    endwhile()

    foreach(target IN LISTS targets)
        get_target_property(source_dir ${target} SOURCE_DIR)
        get_target_property(binary_dir ${target} BINARY_DIR)
        get_target_property(sources ${target} SOURCES)
        get_target_property(interface_sources ${target} INTERFACE_SOURCES)
        foreach(file IN LISTS sources interface_sources)
            # Generator expressions (objects of other targets) are not known before the build.
            if(file MATCHES "-NOTFOUND$" OR file MATCHES "\\$<")
                continue()
            endif()
            if(NOT IS_ABSOLUTE "${file}")
                if(EXISTS "${source_dir}/${file}" OR NOT EXISTS "${binary_dir}/${file}")
                    set(file "${source_dir}/${file}")
                else()
                    set(file "${binary_dir}/${file}")
                endif()
            endif()
            get_filename_component(suffix "${file}" LAST_EXT)
            string(REGEX REPLACE "^\\." "" suffix "${suffix}")
            get_property(language SOURCE "${file}" TARGET_DIRECTORY ${target} PROPERTY LANGUAGE)
            if(NOT language AND NOT suffix IN_LIST suffixes)
                continue()
            endif()
            file(REAL_PATH "${file}" real)
            foreach(layer IN LISTS layers)
                get_target_property(folder ${layer} KESTROVE_LAYER_FOLDER)
                string(FIND "${real}" "${folder}/" at)
                if(NOT layer STREQUAL target AND at EQUAL 0)
                    file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${real}")
                    message(SEND_ERROR "${shown} belongs to the layer ${layer}, but the target ${target} "
                                       "compiles it: a layer's sources compile in their layer only, where "
                                       "their includes are checked.")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()

# At the end of the configure, when every layer and target is known.
function(_kestrove_layers_configured)
    get_property(names GLOBAL PROPERTY KESTROVE_LAYER_NAMES)
    set(layers "")
    foreach(name IN LISTS names)
        _kestrove_write_layer_headers(${name})
        list(APPEND layers kestrove_${name})
    endforeach()
    if(layers)
        _kestrove_refuse_layer_sources_elsewhere("${layers}")
    endif()
endfunction()

get_property(kestrove_layers_deferred GLOBAL PROPERTY KESTROVE_LAYERS_CONFIGURED_DEFERRED)
if(NOT kestrove_layers_deferred)
    set_property(GLOBAL PROPERTY KESTROVE_LAYERS_CONFIGURED_DEFERRED ON)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _kestrove_layers_configured)
endif()
