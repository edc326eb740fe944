# The logic rooms reach the outside world through platform/ only, and core/
# through nothing at all: a logic room that includes a header of a
# third-party library, or core/ that includes anything but core/ and the
# standard library, fails the build. The session and journal rooms may use Qt
# Core, and nothing else of Qt: no widget. Run as a script:
#
#   cmake -DROOT=<source folder> -DQT_CORE_FOLDER=<the folder of Qt Core's headers>
#         [-DPROBE=<file> -DPROBE_ROOM=<room>] -P RoomCheck.cmake
#
# PROBE checks one more file as if it lay in PROBE_ROOM (the tests plant one).

cmake_minimum_required(VERSION 3.25)
set(logic_rooms core harvest net match export)
set(qt_core_rooms session journal)
# Qt (<QString>, <QtCore/...>, <qglobal.h>), libcurl, PCRE2, iconv, SQLite,
# libxlsxwriter, cpp-httplib, the dynamic loader and the Windows API.
set(third_party
    "<(Q[A-Za-z0-9_]*|Qt[A-Za-z]+/[^>]*|q[a-z0-9_]+\\.h|curl/[^>]*|pcre2[^>]*|iconv\\.h|sqlite3[^>]*|xlsxwriter[^>]*|httplib\\.h|dlfcn\\.h|windows\\.h)>")
set(qt_class "<(Q[A-Za-z0-9_]*)>")

# True in `result` when the Qt header `header` is one of Qt Core's own.
function(is_qt_core header result)
    set(${result} FALSE PARENT_SCOPE)
    if(QT_CORE_FOLDER AND EXISTS "${QT_CORE_FOLDER}/${header}")
        set(${result} TRUE PARENT_SCOPE)
    endif()
endfunction()

set(offences "")
function(check_file file room)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(room IN_LIST qt_core_rooms AND line MATCHES "${qt_class}")
            is_qt_core("${CMAKE_MATCH_1}" core)
            if(core)
                continue()
            endif()
        endif()
        if(line MATCHES "${third_party}")
            set(offences "${offences}\n  ${file}: ${line}" PARENT_SCOPE)
        elseif(room STREQUAL "core" AND line MATCHES "\"" AND NOT line MATCHES "\"core/")
            set(offences "${offences}\n  ${file}: ${line}" PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

foreach(room IN LISTS logic_rooms qt_core_rooms)
    file(GLOB_RECURSE files "${ROOT}/${room}/*.h" "${ROOT}/${room}/*.cpp")
    foreach(file IN LISTS files)
        check_file("${file}" "${room}")
    endforeach()
endforeach()
if(PROBE)
    check_file("${PROBE}" "${PROBE_ROOM}")
endif()

if(offences)
    message(FATAL_ERROR "A logic room includes what only platform/ may:${offences}")
endif()
