# The product's layers, one library each, linked in the direction the arrows run:
#
#   editor -> ui, processor;  ui -> parameters, resources;  processor -> kernel, presets, xml;
#   presets -> parameters, xml, resources;  kernel -> parameters;  parameters -> dsp;  dsp -> vector
#
# Each layer is built by the rules of KestroveLayerRules.cmake: a layer's sources see only its own
# headers and those of the layers below it, so an include against the arrows fails the build,
# whether it names a header from the source tree's root or by a relative or absolute path.
#
# The layers are object libraries whose objects all go into the plug-in's shared code (Kestrove),
# where JUCE's module sources are compiled once for the plug-in, the tests and the benchmarks;
# they compile with the shared code's JUCE headers and definitions. New files in a layer's folder
# join it by themselves.

include("${CMAKE_CURRENT_LIST_DIR}/KestroveLayerRules.cmake")

# kestrove_add_layer(<name> <folder> [LINKS <layer>...]): the layer kestrove_<name> of the
# sources in <folder> (and below it), seeing the headers of the layers it links.
function(kestrove_add_layer name folder)
    kestrove_layer_library(${name} ${folder} ${ARGN})
    set(target kestrove_${name})

    # Compiled as the shared code compiles: its JUCE headers and definitions, position independent
    # and with hidden symbols, as the plug-in module needs.
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Kestrove,INCLUDE_DIRECTORIES>)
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
kestrove_add_layer(xml engine/xml)
kestrove_add_layer(resources resources)
# Its header of the compiled-in files is generated while the build runs.
add_dependencies(kestrove_resources KestroveResources)
kestrove_add_layer(presets presets LINKS parameters xml resources)
kestrove_add_layer(processor engine/processor LINKS kernel presets xml resources)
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
set_property(SOURCE "${PROJECT_SOURCE_DIR}/ui/core/HostParameterAccess.cpp" TARGET_DIRECTORY kestrove_ui
    APPEND PROPERTY INCLUDE_DIRECTORIES $<TARGET_PROPERTY:kestrove_processor,INTERFACE_INCLUDE_DIRECTORIES>)
