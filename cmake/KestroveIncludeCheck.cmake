# Refuses the includes that would get round a layer's include root (cmake -P, at build time):
#
#   cmake -DFOLDER=<a layer's source folder> -DROOT=<the source tree> -DSTAMP=<file written when all
#         is well> -DSOURCE_SUFFIXES=<list> -DHEADER_SUFFIXES=<list> -P KestroveIncludeCheck.cmake
#
# A header is named by its path from the source tree's root ("engine/dsp/Clock.h") and found only
# through the include roots of the layers the including one may see. The compiler would also look
# next to the including file first, and follow "..", or an absolute path, anywhere: so a header
# file or source file of the layer may not name a header with a "." or ".." step, by an absolute
# path, by a macro, or by a path that exists next to it.
#
# A source with the one header of its name beside it includes that header first, before anything
# else: its compile is the check that the header stands alone (KestroveLayerRules.cmake).

cmake_minimum_required(VERSION 3.22)

foreach(variable FOLDER ROOT STAMP SOURCE_SUFFIXES HEADER_SUFFIXES)
    if(NOT ${variable})
        message(FATAL_ERROR "usage: cmake -DFOLDER=<folder> -DROOT=<source tree> -DSTAMP=<file> "
                            "-DSOURCE_SUFFIXES=<list> -DHEADER_SUFFIXES=<list> -P KestroveIncludeCheck.cmake")
    endif()
endforeach()

set(patterns ${SOURCE_SUFFIXES} ${HEADER_SUFFIXES})
list(TRANSFORM patterns PREPEND "${FOLDER}/*.")
file(GLOB_RECURSE files LIST_DIRECTORIES false ${patterns})
set(refused "")

foreach(file IN LISTS files)
    get_filename_component(directory "${file}" DIRECTORY)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")

    foreach(line IN LISTS includes)
        set(reason "")

        if(line MATCHES "^[ \t]*#[ \t]*include(_next)?[ \t]*([\"<])([^\">]*)[\">]")
            set(quoted "${CMAKE_MATCH_2}")
            set(path "${CMAKE_MATCH_3}")
            string(REPLACE "\\" "/" steps "${path}")

            if(steps MATCHES "^/" OR steps MATCHES "^[A-Za-z]:")
                set(reason "an absolute path")
            elseif(steps MATCHES "(^|/)\\.\\.?(/|$)")
                set(reason "a path with a \".\" or \"..\" step")
            elseif(quoted STREQUAL "\"" AND EXISTS "${directory}/${path}")
                set(reason "a path found next to the including file")
            endif()
        else()
            set(reason "no header named in quotes or angle brackets")
        endif()

        if(reason)
            file(RELATIVE_PATH shown "${ROOT}" "${file}")
            string(STRIP "${line}" line)
            string(APPEND refused "  ${shown}: ${line} (${reason})\n")
        endif()
    endforeach()
endforeach()

# The header a source must include first: the one header of its name beside it.
function(header_of_source out file)
    get_filename_component(folder "${file}" DIRECTORY)
    get_filename_component(stem "${file}" NAME_WLE)
    set(headers "")
    foreach(suffix IN LISTS HEADER_SUFFIXES)
        if(EXISTS "${folder}/${stem}.${suffix}" AND NOT IS_DIRECTORY "${folder}/${stem}.${suffix}")
            list(APPEND headers "${folder}/${stem}.${suffix}")
        endif()
    endforeach()
    list(LENGTH headers count)
    if(NOT count EQUAL 1)
        set(headers "")
    endif()
    set(${out} "${headers}" PARENT_SCOPE)
endfunction()

set(not_first "")
foreach(file IN LISTS files)
    get_filename_component(suffix "${file}" LAST_EXT)
    string(REGEX REPLACE "^\\." "" suffix "${suffix}")
    if(NOT suffix IN_LIST SOURCE_SUFFIXES)
        continue()
    endif()
    header_of_source(header "${file}")
    if(NOT header)
        continue()
    endif()

    # What comes before the first line of code, comments taken out.
    file(READ "${file}" text LIMIT 65536)
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    string(STRIP "${text}" text)
    file(RELATIVE_PATH expected "${ROOT}" "${header}")
    set(first "")
    if(text MATCHES "^#[ \t]*include[ \t]*\"([^\"\n]*)\"")
        set(first "${CMAKE_MATCH_1}")
    endif()
    if(NOT first STREQUAL expected)
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        string(APPEND not_first "  ${shown}: first #include \"${expected}\"\n")
    endif()
endforeach()

set(message "")
if(refused)
    string(APPEND message "Includes that get round the layers: name a header by its path from the source "
                          "tree's root, found through the include roots.\n${refused}")
endif()
if(not_first)
    string(APPEND message "Sources that do not include their header first, before any other line of code "
                          "(their compile is the check that it stands alone):\n${not_first}")
endif()
if(message)
    message(FATAL_ERROR "${message}")
endif()

file(TOUCH "${STAMP}")
