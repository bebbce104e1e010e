# Fixes to JUCE's VST3 client that the plug-in cannot make from outside, kept as patch files in
# cmake/patches/ (each says what it mends). The client's sources are copied into the build folder,
# patched there, and the VST3 wrapper target compiles the copy; the rest of JUCE stays where the
# system installed it, untouched. Every configure patches a fresh copy and replaces a file of the
# copy only when its text changed, so a patch or a JUCE upgrade reaches the build and nothing else
# recompiles. A patch that does not apply (another JUCE version) stops the configure.

# Applied in this order; each is written against the client as the ones before it left it.
set(KESTROVE_JUCE_PATCHES
    "${PROJECT_SOURCE_DIR}/cmake/patches/juce-vst3-run-loop.patch"
    "${PROJECT_SOURCE_DIR}/cmake/patches/juce-vst3-state.patch"
    "${PROJECT_SOURCE_DIR}/cmake/patches/juce-vst3-block-size.patch")

# The VST3 client's translation unit and the wrapper it includes. The client's utility headers,
# which the wrapper includes by relative path, stay the system's own through a link: the module's
# header includes them too, and one of them must be seen only once.
set(KESTROVE_PATCHED_CLIENT_FILES
    juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
    juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp)

set(KESTROVE_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-patched")
set(KESTROVE_VST3_CLIENT_SOURCE "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")

# JUCE's wrapper targets each list every client source (the others compile to nothing for their
# format); the VST3 one must be among them.
get_target_property(kestrove_vst3_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
list(FIND kestrove_vst3_client_sources "${KESTROVE_VST3_CLIENT_SOURCE}" kestrove_vst3_client_index)
if(kestrove_vst3_client_index EQUAL -1)
    message(FATAL_ERROR "JUCE's VST3 client target does not compile '${KESTROVE_VST3_CLIENT_SOURCE}' "
        "(it compiles '${kestrove_vst3_client_sources}'): cmake/KestroveJucePatches.cmake does not know this JUCE.")
endif()

find_program(KESTROVE_PATCH_PROGRAM patch REQUIRED)

set(kestrove_staging "${CMAKE_BINARY_DIR}/juce-patched-staging")
file(REMOVE_RECURSE "${kestrove_staging}")

foreach(file IN LISTS KESTROVE_PATCHED_CLIENT_FILES)
    get_filename_component(folder "${kestrove_staging}/${file}" DIRECTORY)
    file(COPY "${JUCE_MODULES_DIR}/${file}" DESTINATION "${folder}")
    # A new JUCE, a changed patch or a removed copy configures again.
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${JUCE_MODULES_DIR}/${file}" "${KESTROVE_PATCHED_JUCE_DIR}/${file}")
endforeach()

foreach(patch IN LISTS KESTROVE_JUCE_PATCHES)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
    # No fuzz: a patch written for other lines must not land somewhere else.
    execute_process(
        COMMAND "${KESTROVE_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                -d "${kestrove_staging}" -i "${patch}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch} does not apply to JUCE's VST3 client in ${JUCE_MODULES_DIR} "
            "(this is JUCE ${JUCE_VERSION}; the patch is written for 7.0.5):\n${output}")
    endif()
endforeach()

foreach(file IN LISTS KESTROVE_PATCHED_CLIENT_FILES)
    get_filename_component(folder "${KESTROVE_PATCHED_JUCE_DIR}/${file}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${kestrove_staging}/${file}" "${KESTROVE_PATCHED_JUCE_DIR}/${file}" ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE "${kestrove_staging}")
file(CREATE_LINK "${JUCE_MODULES_DIR}/juce_audio_plugin_client/utility"
    "${KESTROVE_PATCHED_JUCE_DIR}/juce_audio_plugin_client/utility" SYMBOLIC)

list(REMOVE_AT kestrove_vst3_client_sources ${kestrove_vst3_client_index})
list(INSERT kestrove_vst3_client_sources ${kestrove_vst3_client_index}
    "${KESTROVE_PATCHED_JUCE_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${kestrove_vst3_client_sources}")
