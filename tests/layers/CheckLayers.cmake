# A wrong-way include fails the build, a right-way one builds (cmake -P, run by ctest):
#
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -P CheckLayers.cmake
#
# Writes the small project of this folder with one set of layers per case, the lowest one
# including a header of one above it in one way or another, configures it once and builds each
# case's lowest layer, which must fail (for the reason given) or, for the right way, build with
# the layers above it.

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

# case | the lower layer's extra include | its header Probe.hh: text, or "-> " and the file it links
# to ("" none) | what the build of the lower layer must say ("" builds)
set(cases
    "right_way|#include <vector>||"
    "against_the_arrows|#include \"against_the_arrows/high/High.h\"||${notFound}"
    "relative_against_the_arrows|#include \"../high/High.h\"||${refusedByCheck}"
    "relative_through_an_include_root|#include \"../relative_through_an_include_root_high/relative_through_an_include_root/high/High.h\"||${refusedByCheck}"
    "absolute_against_the_arrows|#include \"${project}/absolute_against_the_arrows/high/High.h\"||${refusedByCheck}"
    "next_to_the_including_file|#include \"Low.h\"||${refusedByCheck}"
    "relative_within_the_layer|#include \"../low/Low.h\"||${refusedByCheck}"
    # Spellings that a reader of the text does not take for an include; the compiler does.
    "digraph|%:include \"../high/High.h\"||${opened}"
    "comment_in_the_directive|#/**/include \"../high/High.h\"||${opened}"
    "header_of_another_suffix|#include \"header_of_another_suffix/low/Probe.hh\"|#include \"../high/High.h\"|${opened}"
    "link_to_a_header_above|#include \"link_to_a_header_above/low/Probe.hh\"|-> ../high/High.h|${opened}"
    # A header generated for the higher layer is on its include path and that of the layers
    # linking it only; found all the same, it is refused.
    "generated_header_of_a_layer_above|#include \"Generated.h\"||${notFound}"
    "generated_header_on_the_include_path|#include \"Generated.h\"||${opened}")
set(wideIncludePath generated_header_on_the_include_path)

set(names "")
foreach(row IN LISTS cases)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 name)
    list(GET fields 1 include)
    list(GET fields 2 probe)
    list(APPEND names ${name})

    file(WRITE "${project}/${name}/low/Low.h" "#pragma once\nint low();\n")
    file(WRITE "${project}/${name}/low/Low.cpp" "#include \"${name}/low/Low.h\"\n${include}\n\nint low() { return 1; }\n")
    if(probe MATCHES "^-> (.*)")
        file(CREATE_LINK "${CMAKE_MATCH_1}" "${project}/${name}/low/Probe.hh" SYMBOLIC)
    elseif(probe)
        file(WRITE "${project}/${name}/low/Probe.hh" "#pragma once\n${probe}\n")
    endif()
    file(WRITE "${project}/${name}/high/High.h" "#pragma once\nint high();\n")
    # The right way up: the higher layers name the lower layers' headers from the tree's root, and
    # see the generated header of the one they link.
    file(WRITE "${project}/${name}/high/High.cpp"
         "#include \"${name}/high/High.h\"\n#include \"${name}/low/Low.h\"\n#include \"Generated.h\"\n\n"
         "int high() { return low() + generated(); }\n")
    file(WRITE "${project}/${name}/top/Top.cpp"
         "#include \"${name}/high/High.h\"\n#include \"Generated.h\"\n\nint top() { return high() + generated(); }\n")
endforeach()

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${build}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}"
            "-DKESTROVE_CMAKE_DIR=${SOURCE_DIR}/cmake" "-DCASES=${names}" "-DWIDE_INCLUDE_PATH=${wideIncludePath}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "The layers' project does not configure:\n${output}")
endif()

set(failures "")
foreach(row IN LISTS cases)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 name)
    list(GET fields 3 expected)

    set(targets kestrove_${name}_low)
    if(NOT expected)
        list(APPEND targets kestrove_${name}_high kestrove_${name}_top)
    endif()

    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" --target ${targets}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

    if(NOT expected AND NOT result EQUAL 0)
        string(APPEND failures "${name}: does not build\n${output}\n")
    elseif(expected AND result EQUAL 0)
        string(APPEND failures "${name}: builds\n")
    elseif(expected AND NOT output MATCHES "${expected}")
        string(APPEND failures "${name}: fails, but not with \"${expected}\"\n${output}\n")
    else()
        message(STATUS "${name}: ${expected}")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
