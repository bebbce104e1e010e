# Refuses a compile of a layer's source that opened a header the layer may not see (cmake -P, run
# by KestroveLayerCompile.sh once the source compiled):
#
#   cmake -DHEADERS=<the layer's .headers.cmake> -DDEPFILE=<the compiler's dependency file>
#         -DOBJECT=<the object> -DSOURCE=<the source> -P KestroveOpenedHeadersCheck.cmake
#
# The dependency file names every file the compiler read, however the include that led there was
# written. Each must lie, once links and ".." are resolved, in the layer's own folder, the folders
# of the layers it links, the shared folders (JUCE), the system's or its target's own (its headers'
# one-line sources, what CMake generates for it); else the object is removed and the compile fails.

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

# Every file is resolved, those named in a trusted folder too: it may hold a link to anywhere.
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

# Outside what the layer sees.
folders_pattern(allowed ${layer_folders} ${shared_folders} ${own_folders})
set(outside "${resolved}")
list(FILTER outside EXCLUDE REGEX "${allowed}")

# In the layers' folders, only headers of the suffixes that each compile alone in their own layer
# (KestroveLayerRules.cmake): a file of another kind would carry its includes unchecked.
set(not_headers "")
if(layer_folders)
    folders_pattern(layers ${layer_folders})
    set(not_headers "${resolved}")
    list(FILTER not_headers INCLUDE REGEX "${layers}")
    list(REMOVE_ITEM not_headers "${SOURCE}")
    set(suffixes ${header_suffixes})
    list(TRANSFORM suffixes REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1")
    list(JOIN suffixes "|" suffixes)
    list(FILTER not_headers EXCLUDE REGEX "\\.(${suffixes})$")
endif()

# The paths as they are shown: from the source tree's root, when they lie in it.
function(shown_paths out)
    set(shown "")
    foreach(path IN LISTS ARGN)
        string(REPLACE "${semicolon}" ";" path "${path}")
        file(RELATIVE_PATH relative "${root}" "${path}")
        if(NOT relative MATCHES "^\\.\\./")
            set(path "${relative}")
        endif()
        string(APPEND shown "  ${path}\n")
    endforeach()
    set(${out} "${shown}" PARENT_SCOPE)
endfunction()

if(outside OR not_headers)
    # A header's one-line source is named by the header.
    list(GET own_folders 0 units)
    string(LENGTH "${units}/" length)
    string(SUBSTRING "${SOURCE}" 0 ${length} start)
    if(start STREQUAL "${units}/")
        string(SUBSTRING "${SOURCE}" ${length} -1 source)
        string(REGEX REPLACE "\\.cpp$" "" source "${source}")
    else()
        file(RELATIVE_PATH source "${root}" "${SOURCE}")
    endif()
    set(message "")
    if(outside)
        shown_paths(shown ${outside})
        list(TRANSFORM layer_folders PREPEND "  ")
        list(JOIN layer_folders "\n" folders)
        string(APPEND message "Headers outside what the layer ${layer} sees (its own folder, those of the layers "
                              "it links, JUCE and the system), opened by an include of ${source} or of a header "
                              "it includes:\n${shown}"
                              "The layer ${layer} sees, besides JUCE and the system:\n${folders}\n")
    endif()
    if(not_headers)
        shown_paths(shown ${not_headers})
        list(JOIN header_suffixes " " suffixes)
        string(APPEND message "Files of the layers that are not headers (${suffixes}), opened by an include of "
                              "${source} or of a header it includes:\n${shown}")
    endif()
    file(REMOVE "${OBJECT}")
    message(FATAL_ERROR "${message}")
endif()
