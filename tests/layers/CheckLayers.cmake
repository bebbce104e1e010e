# A wrong-way include fails the build, a right-way one builds (cmake -P, run by ctest):
#
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -DGENERATOR=<generator>
#         -DCXX=<compiler> -P CheckLayers.cmake
#
# Writes the small project of this folder with one pair of layers per case, the lower one
# including a header of the one above it in one way or another, configures it once and builds each
# case's lower layer, which must fail (for the reason given) or, for the right way, build.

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

# case | the lower layer's extra include | what the build of the lower layer must say ("" builds)
set(cases
    "right_way|<vector>|"
    "against_the_arrows|\"against_the_arrows/high/High.h\"|${notFound}"
    "relative_against_the_arrows|\"../high/High.h\"|${refusedByCheck}"
    "relative_through_an_include_root|\"../relative_through_an_include_root_high/relative_through_an_include_root/high/High.h\"|${refusedByCheck}"
    "absolute_against_the_arrows|\"${project}/absolute_against_the_arrows/high/High.h\"|${refusedByCheck}"
    "next_to_the_including_file|\"Low.h\"|${refusedByCheck}"
    "relative_within_the_layer|\"../low/Low.h\"|${refusedByCheck}")

set(names "")
foreach(row IN LISTS cases)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 name)
    list(GET fields 1 include)
    list(APPEND names ${name})

    file(WRITE "${project}/${name}/low/Low.h" "#pragma once\nint low();\n")
    file(WRITE "${project}/${name}/low/Low.cpp" "#include \"${name}/low/Low.h\"\n#include ${include}\n\nint low() { return 1; }\n")
    file(WRITE "${project}/${name}/high/High.h" "#pragma once\nint high();\n")
    # The right way up: the higher layer names the lower layer's header from the tree's root.
    file(WRITE "${project}/${name}/high/High.cpp"
         "#include \"${name}/high/High.h\"\n#include \"${name}/low/Low.h\"\n\nint high() { return low() + 1; }\n")
endforeach()

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${build}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}"
            "-DKESTROVE_CMAKE_DIR=${SOURCE_DIR}/cmake" "-DCASES=${names}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "The layers' project does not configure:\n${output}")
endif()

set(failures "")
foreach(row IN LISTS cases)
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 name)
    list(GET fields 2 expected)

    set(targets kestrove_${name}_low)
    if(NOT expected)
        list(APPEND targets kestrove_${name}_high)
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
