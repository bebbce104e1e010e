# The product's layers, one library each, linked in the direction the arrows run:
#
#   editor -> ui, processor;  ui -> parameters, resources;  processor -> kernel, presets, settings,
#   xml, resources;  settings -> presets, files, xml;  presets -> parameters, xml, files, resources;
#   kernel -> parameters;  parameters -> dsp;  dsp -> vector;  xml -> text
#
# Each layer is built by the rules of KestroveLayerRules.cmake: a layer's sources see only its own
# headers and those of the layers below it, and every header compiles alone in its own layer, so an
# include against the arrows fails the build however it is written: the files the compiler opened
# are checked after each compile.
#
# The layers are object libraries whose objects all go into the plug-in's shared code (Kestrove),
# where JUCE's module sources are compiled once for the plug-in, the tests and the benchmarks;
# they compile with the shared code's definitions and JUCE's headers, but not the shared code's
# whole include path. New files in a layer's folder join it by themselves.

include("${CMAKE_CURRENT_LIST_DIR}/KestroveLayerRules.cmake")

# Beyond the layers and the system, every layer may open JUCE's modules, the build's patched copy
# of some of their files and the headers JUCE generates for the shared code.
get_target_property(kestrove_juce_generated Kestrove JUCE_GENERATED_SOURCES_DIRECTORY)
set(KESTROVE_LAYER_SHARED_HEADERS "${JUCE_MODULES_DIR}" "${KESTROVE_PATCHED_JUCE_DIR}" "${kestrove_juce_generated}")

# kestrove_add_layer(<name> <folder> [LINKS <layer>...] [HEADERS <folder>...]): the layer
# kestrove_<name> of the sources in <folder> (and below it), seeing the headers of the layers it
# links; HEADERS, folders of headers generated for it.
function(kestrove_add_layer name folder)
    kestrove_layer_library(${name} ${folder} ${ARGN})
    set(target kestrove_${name})

    # Compiled as the shared code compiles: its definitions and JUCE's headers (kestrove_own_code),
    # position independent and with hidden symbols, as the plug-in module needs.
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Kestrove,COMPILE_DEFINITIONS>)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    kestrove_own_code(${target})

    if(KESTROVE_PRODUCT_CHECK_FLAGS)
        target_compile_options(${target} PRIVATE ${KESTROVE_PRODUCT_CHECK_FLAGS})
    endif()

    target_sources(Kestrove PRIVATE $<TARGET_OBJECTS:${target}>)
endfunction()

kestrove_add_layer(vector engine/vector)
kestrove_add_layer(dsp engine/dsp LINKS vector)
kestrove_add_layer(parameters engine/parameters LINKS dsp)
kestrove_add_layer(kernel engine/kernel LINKS parameters)
kestrove_add_layer(text engine/text)
kestrove_add_layer(xml engine/xml LINKS text)
kestrove_add_layer(files storage/files)
# Its header of the compiled-in files is generated while the build runs, for it and the layers
# that link it.
get_target_property(kestrove_binary_data_headers KestroveResources INTERFACE_INCLUDE_DIRECTORIES)
kestrove_add_layer(resources resources HEADERS ${kestrove_binary_data_headers})
add_dependencies(kestrove_resources KestroveResources)
kestrove_add_layer(presets presets LINKS parameters xml files resources)
kestrove_add_layer(settings settings LINKS presets files xml)
kestrove_add_layer(processor engine/processor LINKS kernel presets settings xml resources)
kestrove_add_layer(ui ui LINKS parameters resources)
kestrove_add_layer(editor editor LINKS ui processor)

# The vector primitives are built in several CPU variants; without contraction into fused
# multiply-adds every variant gives the same result.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(kestrove_vector PRIVATE -ffp-contract=off)
endif()

# The kit's one way up to the processor is hostaccess (ui/core/HostParameterAccess), through which
# it reaches the host parameters, their gestures and the processor's live display values: that
# source, and no other source of the kit, sees the processor's headers.
kestrove_layer_source_sees(ui "${PROJECT_SOURCE_DIR}/ui/core/HostParameterAccess.cpp" processor)
