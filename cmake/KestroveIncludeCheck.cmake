# Refuses the includes that would get round a layer's include root (cmake -P, at build time):
#
#   cmake -DFOLDER=<a layer's source folder> -DROOT=<the source tree> -DSTAMP=<file written when all is
#         well> -P KestroveIncludeCheck.cmake
#
# A header is named by its path from the source tree's root ("engine/dsp/Clock.h") and found only
# through the include roots of the layers the including one may see. The compiler would also look
# next to the including file first, and follow "..", or an absolute path, anywhere: so a header
# file or source file of the layer may not name a header with a "." or ".." step, by an absolute
# path, by a macro, or by a path that exists next to it.

if(NOT FOLDER OR NOT ROOT OR NOT STAMP)
    message(FATAL_ERROR "usage: cmake -DFOLDER=<folder> -DROOT=<source tree> -DSTAMP=<file> -P KestroveIncludeCheck.cmake")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${FOLDER}/*.h" "${FOLDER}/*.hpp" "${FOLDER}/*.cpp" "${FOLDER}/*.inl")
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

if(refused)
    message(FATAL_ERROR "Includes that get round the layers: name a header by its path from the "
                        "source tree's root, found through the include roots.\n${refused}")
endif()

file(TOUCH "${STAMP}")
