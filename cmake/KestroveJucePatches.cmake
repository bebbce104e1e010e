# Fixes to JUCE that the plug-in cannot make from outside (its VST3 client, juce_events), kept as
# patch files in cmake/patches/ (each says what it mends). The sources they change are copied into
# the build folder, patched there, and JUCE's targets compile the copy; the rest of JUCE stays where
# the system installed it, untouched. Every configure patches a fresh copy and replaces a file of
# the copy only when its text changed, so a patch or a JUCE upgrade reaches the build and nothing
# else recompiles. A patch that does not apply (another JUCE version) stops the configure.

# Applied in this order; each is written against the sources as the ones before it left them.
set(KESTROVE_JUCE_PATCHES
    "${PROJECT_SOURCE_DIR}/cmake/patches/juce-vst3-run-loop.patch"
    "${PROJECT_SOURCE_DIR}/cmake/patches/juce-vst3-state.patch"
    "${PROJECT_SOURCE_DIR}/cmake/patches/juce-vst3-block-size.patch"
    "${PROJECT_SOURCE_DIR}/cmake/patches/juce-vst3-parameter-points.patch"
    "${PROJECT_SOURCE_DIR}/cmake/patches/juce-vst3-midi-mapping.patch"
    "${PROJECT_SOURCE_DIR}/cmake/patches/juce-events-message-lock.patch")

# The translation units compiled from the copy, each with the JUCE target that lists it: the VST3
# client, and juce_events (every target that links the module compiles it).
set(KESTROVE_PATCHED_JUCE_TARGETS juce_audio_plugin_client_VST3 juce_events)
set(KESTROVE_PATCHED_JUCE_UNITS
    juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
    juce_events/juce_events.cpp)

# The files copied: those units and the sources they include that a patch changes. Each unit
# includes its sources by relative path, so every other file and folder beside a copied file, or
# beside a folder on the way to one, is a link to the system's own: a header keeps one text (the
# module's header includes the client's utility headers too, and one of them must be seen only once).
set(KESTROVE_PATCHED_JUCE_FILES
    ${KESTROVE_PATCHED_JUCE_UNITS}
    juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
    juce_events/messages/juce_MessageManager.cpp)

set(KESTROVE_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")

# JUCE's module targets list the units they compile (the client's wrapper targets list every client
# source; the others compile to nothing for their format); each unit must be among them.
foreach(target unit IN ZIP_LISTS KESTROVE_PATCHED_JUCE_TARGETS KESTROVE_PATCHED_JUCE_UNITS)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    if(NOT "${JUCE_MODULES_DIR}/${unit}" IN_LIST sources)
        message(FATAL_ERROR "JUCE's target ${target} does not compile '${JUCE_MODULES_DIR}/${unit}' "
            "(it compiles '${sources}'): cmake/KestroveJucePatches.cmake does not know this JUCE.")
    endif()
endforeach()

find_program(KESTROVE_PATCH_PROGRAM patch REQUIRED)

set(kestrove_staging "${CMAKE_BINARY_DIR}/juce-patched-staging")
file(REMOVE_RECURSE "${kestrove_staging}")

# The folders of the copy that are folders of their own: those that hold a copied file, and every
# folder above them up to the module's.
set(kestrove_copied_folders "")

foreach(file IN LISTS KESTROVE_PATCHED_JUCE_FILES)
    get_filename_component(folder "${kestrove_staging}/${file}" DIRECTORY)
    file(COPY "${JUCE_MODULES_DIR}/${file}" DESTINATION "${folder}")
    # A new JUCE, a changed patch or a removed copy configures again.
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${JUCE_MODULES_DIR}/${file}" "${KESTROVE_PATCHED_JUCE_DIR}/${file}")

    get_filename_component(folder "${file}" DIRECTORY)
    while(folder)
        list(APPEND kestrove_copied_folders "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
endforeach()
list(REMOVE_DUPLICATES kestrove_copied_folders)

foreach(patch IN LISTS KESTROVE_JUCE_PATCHES)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
    # No fuzz: a patch written for other lines must not land somewhere else.
    execute_process(
        COMMAND "${KESTROVE_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                -d "${kestrove_staging}" -i "${patch}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch} does not apply to JUCE in ${JUCE_MODULES_DIR} "
            "(this is JUCE ${JUCE_VERSION}; the patch is written for 7.0.5):\n${output}")
    endif()
endforeach()

foreach(file IN LISTS KESTROVE_PATCHED_JUCE_FILES)
    get_filename_component(folder "${KESTROVE_PATCHED_JUCE_DIR}/${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${kestrove_staging}/${file}" "${KESTROVE_PATCHED_JUCE_DIR}/${file}" ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE "${kestrove_staging}")

foreach(folder IN LISTS kestrove_copied_folders)
    file(GLOB entries RELATIVE "${JUCE_MODULES_DIR}" LIST_DIRECTORIES TRUE "${JUCE_MODULES_DIR}/${folder}/*")
    foreach(entry IN LISTS entries)
        if(NOT entry IN_LIST KESTROVE_PATCHED_JUCE_FILES AND NOT entry IN_LIST kestrove_copied_folders)
            file(CREATE_LINK "${JUCE_MODULES_DIR}/${entry}" "${KESTROVE_PATCHED_JUCE_DIR}/${entry}" SYMBOLIC)
        endif()
    endforeach()
endforeach()

foreach(target unit IN ZIP_LISTS KESTROVE_PATCHED_JUCE_TARGETS KESTROVE_PATCHED_JUCE_UNITS)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FIND sources "${JUCE_MODULES_DIR}/${unit}" index)
    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} "${KESTROVE_PATCHED_JUCE_DIR}/${unit}")
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
endforeach()
