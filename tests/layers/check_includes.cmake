# Checks that includes point one way (run with cmake -DSOURCE_DIR=<repo> -P this file):
# - codecs/, document/, color/ and settings/ include nothing from shell/, ui/gui/ or
#   cli/; only their dialog files (*_dlg.cpp, *_dlg.h) may use ui/gui/;
# - the picture library (document/ except dispatch*) includes neither the codecs nor the
#   colour work, and the colour work does not include the codecs;
# - none of them includes a Qt header;
# - nothing below the shell (platform/, settings/, ui/, document/, color/, codecs/,
#   batch/, cli/) names currentImage, the shell's document picture.
# Every offending line is listed; the test fails when there is one.
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(offences "")
function(check_file file)
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
    get_filename_component(name ${file} NAME)
    set(forbidden "shell/" "cli/" "ui/gui/")
    if(name MATCHES "_dlg\\.(cpp|h)$")
        set(forbidden "shell/" "cli/")
    endif()
    if(rel MATCHES "^document/" AND NOT name MATCHES "^dispatch")
        list(APPEND forbidden "codecs/" "color/")
    endif()
    if(rel MATCHES "^color/")
        list(APPEND forbidden "codecs/")
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*<Q")
            set(offences "${offences}\n  ${rel}: ${line}" PARENT_SCOPE)
            continue()
        endif()
        if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            continue()
        endif()
        set(header ${CMAKE_MATCH_1})
        foreach(prefix IN LISTS forbidden)
            string(FIND "${header}" "${prefix}" at)
            if(at EQUAL 0)
                set(offences "${offences}\n  ${rel}: ${line}" PARENT_SCOPE)
            endif()
        endforeach()
    endforeach()
endfunction()

foreach(folder codecs document color settings)
    file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
    foreach(file IN LISTS files)
        check_file(${file})
    endforeach()
endforeach()

# Below the shell nothing names the document's picture: operations get the picture
# they work on.
foreach(folder platform settings ui document color codecs batch cli)
    file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
    foreach(file IN LISTS files)
        file(STRINGS ${file} lines REGEX "currentImage")
        foreach(line IN LISTS lines)
            if(line MATCHES "(^|[^A-Za-z0-9_])currentImage([^A-Za-z0-9_]|$)")
                file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
                set(offences "${offences}\n  ${rel}: names currentImage: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(offences)
    message(FATAL_ERROR "Includes against the layers:${offences}")
endif()
message(STATUS "Includes point one way")
