# Checks the include graph against the layers. Every library may include
# headers of its own folder and of the layers it links, never of one above or
# beside it, and a layer that links no QtWidgets may include no QtWidgets header.
#
# Run as: cmake -DSOURCE_DIR=<repository> -DWIDGETS_DIR=<QtWidgets include folder>
#               -DLAYER_TABLE=<file layer_table.cmake wrote> -P check_layers.cmake
# With -DFIXTURE_DIR=<folder> -DFIXTURE_LAYER=<layer> the files of FIXTURE_DIR are
# checked as if they were that layer's (to prove the check catches offences).
cmake_minimum_required(VERSION 3.25)

# Each layer and the layers it may use, derived from the targets' links
# (layer_table.cmake): layers, uses_<layer>, widget_free.
if(NOT EXISTS "${LAYER_TABLE}")
    message(FATAL_ERROR "table of the layers not found: '${LAYER_TABLE}'")
endif()
include("${LAYER_TABLE}")

if(NOT IS_DIRECTORY "${WIDGETS_DIR}")
    message(FATAL_ERROR "QtWidgets include folder not found: '${WIDGETS_DIR}'")
endif()
file(GLOB widget_headers RELATIVE "${WIDGETS_DIR}" "${WIDGETS_DIR}/*")

# Which layer each of the program's headers belongs to.
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE headers "${SOURCE_DIR}/${layer}/*.h")
    foreach(header IN LISTS headers)
        get_filename_component(name "${header}" NAME)
        if(DEFINED owner_${name})
            message(FATAL_ERROR "header ${name} exists in both ${owner_${name}}/ and ${layer}/")
        endif()
        set(owner_${name} ${layer})
    endforeach()
endforeach()

set(offences "")
set(count 0)
function(check_file source layer)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
        get_filename_component(name "${header}" NAME)
        if(layer IN_LIST widget_free AND (header MATCHES "^QtWidgets/" OR name IN_LIST widget_headers))
            list(APPEND offences "${source}: widget header ${header} below ui/")
        endif()
        if(DEFINED owner_${name})
            set(target ${owner_${name}})
            if(NOT target STREQUAL layer AND NOT target IN_LIST uses_${layer})
                list(APPEND offences "${source}: ${header} belongs to ${target}/, which ${layer}/ may not use")
            endif()
        endif()
    endforeach()
    set(offences "${offences}" PARENT_SCOPE)
endfunction()

if(FIXTURE_DIR)
    set(scan_layers ${FIXTURE_LAYER})
else()
    set(scan_layers ${layers})
endif()
foreach(layer IN LISTS scan_layers)
    if(FIXTURE_DIR)
        set(folder "${FIXTURE_DIR}")
    else()
        set(folder "${SOURCE_DIR}/${layer}")
    endif()
    file(GLOB_RECURSE sources "${folder}/*.h" "${folder}/*.cpp")
    if(NOT sources)
        message(FATAL_ERROR "no sources found under ${folder}")
    endif()
    foreach(source IN LISTS sources)
        check_file("${source}" ${layer})
        math(EXPR count "${count} + 1")
    endforeach()
endforeach()

if(offences)
    list(JOIN offences "\n  " text)
    message(FATAL_ERROR "includes that break the layers:\n  ${text}")
endif()
message(STATUS "${count} files checked: every include points down the layers")
