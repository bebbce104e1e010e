# A wrong-way include fails the build, a right-way one builds (cmake -P, run by ctest):
#
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -P CheckLayers.cmake
#
# Writes the small project of this folder with one set of layers per case, the lowest one
# including a header of one above it in one way or another, configures it once and builds each
# case's lowest layer (or the one above it, which builds it first), which must fail (for the reason
# given) or, for the right way, build with the layers above it. A layer's source that another
# target compiles must stop the configure.

cmake_minimum_required(VERSION 3.22)

foreach(variable SOURCE_DIR WORK_DIR GENERATOR CXX)
    if(NOT ${variable})
        message(FATAL_ERROR "CheckLayers.cmake needs -D${variable}=...")
    endif()
endforeach()

set(project "${WORK_DIR}/project")
set(build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${project}")
file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/CMakeLists.txt" "${project}/CMakeLists.txt")

set(refusedByCheck "Includes that get round the layers")
set(notFound "No such file or directory")
set(opened "Headers outside what the layer")
set(notFirst "Sources that do not include their header first")
set(notHeader "Files of the layers that are not headers")
set(notAlone "vector[^ ]* is not a member of|no member named [^ ]*vector[^ ]* in namespace")

# case | the lower layer's extra include | the higher layer's extra include | what the build of
# the lower layer must say, a regular expression ("" builds). The files some cases add follow the
# table.
set(cases
    "right_way|#include <vector>\n#include \"Shared.h\"|#include \"right_way/low/Up.h\"|"
    "against_the_arrows|#include \"against_the_arrows/high/High.h\"||${notFound}"
    "relative_against_the_arrows|#include \"../high/High.h\"||${refusedByCheck}"
    "relative_through_an_include_root|#include \"../relative_through_an_include_root_high/relative_through_an_include_root/high/High.h\"||${refusedByCheck}"
    "absolute_against_the_arrows|#include \"${project}/absolute_against_the_arrows/high/High.h\"||${refusedByCheck}"
    "next_to_the_including_file|#include \"Low.h\"||${refusedByCheck}"
    "relative_within_the_layer|#include \"../low/Low.h\"||${refusedByCheck}"
    # Spellings that a reader of the text does not take for an include; the compiler does.
    "digraph|%:include \"../high/High.h\"||${opened}"
    "comment_in_the_directive|#/**/include \"../high/High.h\"||${opened}"
    "header_of_another_suffix|#include \"header_of_another_suffix/low/Probe.hh\"||${refusedByCheck}"
    # A file in a layer's folder that is not a header would carry its includes unchecked.
    "included_file_of_an_unknown_suffix|#include \"included_file_of_an_unknown_suffix/low/Probe.def\"||${notHeader}"
    "file_of_an_unknown_suffix_only_a_layer_above_includes||#include \"file_of_an_unknown_suffix_only_a_layer_above_includes/low/Up.def\"|${notHeader}"
    "link_to_a_header_above|#include \"link_to_a_header_above/low/Probe.hh\"||${opened}"
    # A header generated for the higher layer is on its include path and that of the layers
    # linking it only; found all the same, it is refused.
    "generated_header_of_a_layer_above|#include \"Generated.h\"||${notFound}"
    "generated_header_on_the_include_path|#include \"Generated.h\"||${opened}"
    # A folder every layer may open holds a link to a header above.
    "link_in_a_shared_folder|#include \"link_in_a_shared_folder/High.h\"||${opened}"
    # Headers of the lower layer that only the layer above includes: each compiles in its own.
    "header_only_a_layer_above_includes||#include \"header_only_a_layer_above_includes/low/Up.h\"|${notFound}"
    "header_of_another_suffix_only_a_layer_above_includes||#include \"header_of_another_suffix_only_a_layer_above_includes/low/Up.hxx\"|${refusedByCheck}"
    "header_of_a_source_that_sees_more|||${notFound}"
    # A header that needs an include it lacks, and what would hide that.
    "header_that_does_not_stand_alone|#include <vector>\n#include \"header_that_does_not_stand_alone/low/Alone.h\"||${notAlone}"
    "source_that_does_not_include_its_header_first|||${notFirst}"
    "header_that_stands_alone_only_with_the_precompiled_header|||${notAlone}"
    # A source of another suffix is the layer's too.
    "source_of_another_suffix|||${notFound}"
    "source_of_a_suffix_cmake_does_not_take_for_cxx|||${notFound}"
    # The precompiled header is compiled through the same check.
    "precompiled_header_of_a_layer_above|||${opened}")
set(wideIncludePath generated_header_on_the_include_path)
# Those whose layer above is built, not the lower one: it fails, or builds the lower one first.
set(failingAbove file_of_an_unknown_suffix_only_a_layer_above_includes header_only_a_layer_above_includes)
set(seesMore header_of_a_source_that_sees_more)
set(precompiled right_way precompiled_header_of_a_layer_above header_that_stands_alone_only_with_the_precompiled_header)
set(precompiled_right_way "<vector>")
set(precompiled_header_that_stands_alone_only_with_the_precompiled_header "<vector>")
set(precompiled_precompiled_header_of_a_layer_above "${project}/precompiled_header_of_a_layer_above/high/High.h")

# The fields of a row of the table; what the build must say is the rest of the row.
macro(parse_row row)
    if(NOT "${row}" MATCHES "^([^|]*)[|]([^|]*)[|]([^|]*)[|](.*)$")
        message(FATAL_ERROR "Not a row of the table: ${row}")
    endif()
    set(name "${CMAKE_MATCH_1}")
    set(include "${CMAKE_MATCH_2}")
    set(highInclude "${CMAKE_MATCH_3}")
    set(expected "${CMAKE_MATCH_4}")
endmacro()

# The output with the lines that CMake wrapped joined again.
function(unwrapped out text)
    string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A file of a case: its text, or "-> " and the file it links to.
function(add_file path text)
    get_filename_component(folder "${project}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    if(text MATCHES "^-> (.*)")
        file(CREATE_LINK "${CMAKE_MATCH_1}" "${project}/${path}" SYMBOLIC)
    else()
        file(WRITE "${project}/${path}" "${text}")
    endif()
endfunction()

set(names "")
foreach(row IN LISTS cases)
    parse_row("${row}")
    list(APPEND names ${name})

    add_file("${name}/low/Low.h" "#pragma once\nint low();\n")
    add_file("${name}/low/Low.cpp" "#include \"${name}/low/Low.h\"\n${include}\n\nint low() { return 1; }\n")
    add_file("${name}/high/High.h" "#pragma once\nint high();\n")
    # The right way up: the higher layers name the lower layers' headers from the tree's root, and
    # see the generated header of the one they link.
    add_file("${name}/high/High.cpp"
             "#include \"${name}/high/High.h\"\n#include \"${name}/low/Low.h\"\n#include \"Generated.h\"\n${highInclude}\n\n"
             "int high() { return low() + generated(); }\n")
    add_file("${name}/top/Top.cpp"
             "#include \"${name}/high/High.h\"\n#include \"Generated.h\"\n\nint top() { return high() + generated(); }\n")
endforeach()

# The right way: a header and a source of other suffixes, a header only the layer above includes,
# a header of the folder every layer may open, a precompiled header.
add_file(right_way/low/Extra.hxx "#pragma once\n#include \"right_way/low/Low.h\"\n\n#include <vector>\n\ninline int extra() { return std::vector<int>{low()}.front(); }\n")
add_file(right_way/low/Other.cc "#include \"right_way/low/Extra.hxx\"\n#include \"Shared.h\"\n\nint other() { return extra() + shared(); }\n")
add_file(right_way/low/Up.h "#pragma once\n#include \"right_way/low/Low.h\"\n\ninline int up() { return low(); }\n")

add_file(header_of_another_suffix/low/Probe.hh "#pragma once\n#include \"../high/High.h\"\n")
add_file(included_file_of_an_unknown_suffix/low/Probe.def "int probe();\n")
add_file(file_of_an_unknown_suffix_only_a_layer_above_includes/low/Up.def
         "#include \"file_of_an_unknown_suffix_only_a_layer_above_includes/high/High.h\"\n")
add_file(link_to_a_header_above/low/Probe.hh "-> ../high/High.h")
add_file(header_only_a_layer_above_includes/low/Up.h "#pragma once\n#include \"header_only_a_layer_above_includes/high/High.h\"\n")
add_file(header_of_another_suffix_only_a_layer_above_includes/low/Up.hxx "#pragma once\n#include \"../high/High.h\"\n")
# Its source sees the layer above, its header does not.
add_file(header_of_a_source_that_sees_more/low/Probe.h "#pragma once\n#include \"header_of_a_source_that_sees_more/high/High.h\"\n")
add_file(header_of_a_source_that_sees_more/low/Probe.cpp "#include \"header_of_a_source_that_sees_more/low/Probe.h\"\n\nint probe() { return high(); }\n")
add_file(header_that_does_not_stand_alone/low/Alone.h "#pragma once\n\ninline int alone() { return std::vector<int>{1}.front(); }\n")
add_file(header_that_stands_alone_only_with_the_precompiled_header/low/Alone.h
         "#pragma once\n\ninline int alone() { return std::vector<int>{1}.front(); }\n")
add_file(source_that_does_not_include_its_header_first/low/Probe.h "#pragma once\n\ninline int probe() { return std::vector<int>{1}.front(); }\n")
add_file(source_that_does_not_include_its_header_first/low/Probe.cpp
         "// Comments come first.\n/* Any. */\n#include <vector>\n#include \"source_that_does_not_include_its_header_first/low/Probe.h\"\n\nint probed() { return probe(); }\n")
add_file(source_of_another_suffix/low/Probe.cc "#include \"source_of_another_suffix/high/High.h\"\n\nint probe() { return high(); }\n")
add_file(source_of_a_suffix_cmake_does_not_take_for_cxx/low/Probe.cp
         "#include \"source_of_a_suffix_cmake_does_not_take_for_cxx/high/High.h\"\n\nint probe() { return high(); }\n")

set(settings "-DCMAKE_CXX_COMPILER=${CXX}" "-DKESTROVE_CMAKE_DIR=${SOURCE_DIR}/cmake")
foreach(case IN LISTS precompiled)
    list(APPEND settings "-DPRECOMPILED_${case}=${precompiled_${case}}")
endforeach()

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${build}" -G "${GENERATOR}" ${settings} "-DCASES=${names}"
            "-DWIDE_INCLUDE_PATH=${wideIncludePath}" "-DSEES_MORE=${seesMore}" "-DPRECOMPILED=${precompiled}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "The layers' project does not configure:\n${output}")
endif()

set(failures "")
foreach(row IN LISTS cases)
    parse_row("${row}")

    set(targets kestrove_${name}_low)
    if(NOT expected)
        list(APPEND targets kestrove_${name}_high kestrove_${name}_top)
    elseif(name IN_LIST failingAbove)
        set(targets kestrove_${name}_high)
    endif()

    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --target ${targets}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    unwrapped(flat "${output}")

    if(NOT expected AND NOT result EQUAL 0)
        string(APPEND failures "${name}: does not build\n${output}\n")
    elseif(expected AND result EQUAL 0)
        string(APPEND failures "${name}: builds\n")
    elseif(expected AND NOT output MATCHES "${expected}" AND NOT flat MATCHES "${expected}")
        string(APPEND failures "${name}: fails, but not with \"${expected}\"\n${output}\n")
    else()
        message(STATUS "${name}: ${expected}")
    endif()
endforeach()

# Another target that compiles a layer's source stops the configure; the same project without it
# configured above.
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${WORK_DIR}/build-foreign" -G "${GENERATOR}" ${settings}
            "-DCASES=right_way" "-DFOREIGN_SOURCE=right_way/low/Other.cc"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
unwrapped(flat "${output}")
set(belongs "right_way/low/Other.cc belongs to the layer kestrove_right_way_low")
if(result EQUAL 0)
    string(APPEND failures "layer_source_that_another_target_compiles: configures\n")
elseif(NOT output MATCHES "${belongs}" AND NOT flat MATCHES "${belongs}")
    string(APPEND failures "layer_source_that_another_target_compiles: fails, but not with \"${belongs}\"\n${output}\n")
else()
    message(STATUS "layer_source_that_another_target_compiles: ${belongs}")
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
