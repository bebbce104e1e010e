# Refuses a compile of a layer's source that opened a header the layer may not see (cmake -P, run
# by KestroveLayerCompile.sh once the source compiled):
#
#   cmake -DHEADERS=<the layer's .headers.cmake> -DDEPFILE=<the compiler's dependency file>
#         -DOBJECT=<the object> -DSOURCE=<the source> -P KestroveOpenedHeadersCheck.cmake
#
# The dependency file names every file the compiler read, however the include that led there was
# written. Each must lie, once links and ".." are resolved, in the layer's own folder, the folders
# of the layers it links, the shared folders (JUCE) or the system's; else the object is removed and
# the compile fails.

foreach(variable HEADERS DEPFILE OBJECT SOURCE)
    if(NOT ${variable})
        message(FATAL_ERROR "usage: cmake -DHEADERS=<file> -DDEPFILE=<file> -DOBJECT=<file> -DSOURCE=<file> "
                            "-P KestroveOpenedHeadersCheck.cmake")
    endif()
endforeach()

file(REAL_PATH "${SOURCE}" SOURCE)
include("${HEADERS}")

if(NOT EXISTS "${DEPFILE}")
    file(REMOVE "${OBJECT}")
    message(FATAL_ERROR "${SOURCE} compiled without writing its dependency file ${DEPFILE}: "
                        "the headers it opened cannot be checked.")
endif()

# Make's rules, as GCC and Clang write them: "<object>: <file> <file> \" lines; a space or "#" in a
# name is escaped with "\", a "$" doubled. Names never hold the two stand-ins below.
string(ASCII 30 semicolon)
string(ASCII 31 space)
file(READ "${DEPFILE}" text)
string(REPLACE ";" "${semicolon}" text "${text}")
string(REPLACE "\\\n" " " text "${text}")
string(REPLACE "\\ " "${space}" text "${text}")
string(REPLACE "\\#" "#" text "${text}")
string(REPLACE "$$" "$" text "${text}")
string(REGEX MATCHALL "[^ \t\r\n]+" opened "${text}")
list(FILTER opened EXCLUDE REGEX ":$")

# A path as a regular expression that matches it and what lies below it.
function(folders_pattern out)
    set(alternatives "")
    foreach(folder IN LISTS ARGN)
        string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" folder "${folder}")
        list(APPEND alternatives "${folder}")
    endforeach()
    list(JOIN alternatives "|" alternatives)
    set(${out} "^(${alternatives})/" PARENT_SCOPE)
endfunction()

# The system's and JUCE's files are named as they lie: those with no "." or ".." step are taken as
# they stand, and only the rest (the layers' files, reached through their roots' links) resolved.
if(shared_folders)
    folders_pattern(shared ${shared_folders})
    list(FILTER opened EXCLUDE REGEX "${shared}([^./][^/]*/|\\.[^./][^/]*/|\\.\\.[^/]+/)*[^/]+$")
endif()

# file(REAL_PATH) takes ".." off the path's text before it resolves the links; the compiler went
# up from where the links led (a header's "../x.h", found through a layer's root). So each ".." is
# taken from the part before it once that part is resolved.
function(real_path out path)
    string(REPLACE "${semicolon}" ";" path "${path}")
    file(REAL_PATH "${path}" real)
    string(REPLACE ";" "${semicolon}" real "${real}")
    set(${out} "${real}" PARENT_SCOPE)
endfunction()

set(resolved "")
foreach(path IN LISTS opened)
    string(REPLACE "${space}" " " path "${path}")
    if(NOT IS_ABSOLUTE "${path}")
        set(path "${CMAKE_CURRENT_BINARY_DIR}/${path}")
    endif()
    string(REPLACE "/" ";" steps "${path}")
    set(real "")
    foreach(step IN LISTS steps)
        if(step STREQUAL "" OR step STREQUAL ".")
            continue()
        elseif(step STREQUAL "..")
            if(NOT real STREQUAL "")
                real_path(real "${real}")
                get_filename_component(real "${real}" DIRECTORY)
                if(real STREQUAL "/")
                    set(real "")
                endif()
            endif()
        else()
            string(APPEND real "/${step}")
        endif()
    endforeach()
    if(real STREQUAL "")
        set(real "/")
    endif()
    real_path(real "${real}")
    list(APPEND resolved "${real}")
endforeach()

folders_pattern(allowed ${layer_folders} ${shared_folders})
list(FILTER resolved EXCLUDE REGEX "${allowed}")

if(resolved)
    set(shown "")
    foreach(path IN LISTS resolved)
        string(REPLACE "${semicolon}" ";" path "${path}")
        file(RELATIVE_PATH relative "${root}" "${path}")
        if(NOT relative MATCHES "^\\.\\./")
            set(path "${relative}")
        endif()
        string(APPEND shown "  ${path}\n")
    endforeach()
    file(RELATIVE_PATH source "${root}" "${SOURCE}")
    list(TRANSFORM layer_folders PREPEND "  ")
    list(JOIN layer_folders "\n" folders)
    file(REMOVE "${OBJECT}")
    message(FATAL_ERROR "Headers outside what the layer ${layer} sees (its own folder, those of the layers "
                        "it links, JUCE and the system), opened by an include of ${source} or of a header "
                        "it includes:\n${shown}"
                        "The layer ${layer} sees, besides JUCE and the system:\n${folders}\n")
endif()
