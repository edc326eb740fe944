# What a Windows program finds beside itself: the Qt, library and compiler
# DLLs, Qt's plugins and Chinese translation, and a qt.conf that tells Qt where
# they are. Copied into bin/ of the build for the tests, installed beside
# lodexa.exe for the package.
set(LODEXA_QT_TRANSLATIONS_DIR /usr/share/qt6/translations CACHE PATH
    "Folder holding Qt's qtbase_zh_CN.qm")

get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
cmake_path(GET qt_core_dll PARENT_PATH qt_bin)
cmake_path(GET qt_bin PARENT_PATH qt_prefix)

set(program_dlls "")
foreach(module Core Gui Widgets)
    list(APPEND program_dlls ${qt_bin}/Qt6${module}.dll)
endforeach()
foreach(dll libcurl.dll libpcre2-16.dll libsqlite3-0.dll)
    find_file(dll_path_${dll} ${dll} PATH_SUFFIXES bin REQUIRED NO_CACHE)
    list(APPEND program_dlls ${dll_path_${dll}})
endforeach()
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    cmake_path(ABSOLUTE_PATH dll_path NORMALIZE)
    if(NOT EXISTS ${dll_path})
        message(FATAL_ERROR "The compiler has no ${dll}")
    endif()
    list(APPEND program_dlls ${dll_path})
endforeach()

# The window's platform, Windows' own look and the banner's GIF.
set(program_plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll imageformats/qgif.dll)
set(program_translations ${LODEXA_QT_TRANSLATIONS_DIR}/qtbase_zh_CN.qm)
set(qt_conf ${CMAKE_BINARY_DIR}/generated/qt.conf)
file(WRITE ${qt_conf} "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")

set(runtime_dir ${CMAKE_BINARY_DIR}/bin)
# The tests' own servers and clients use Qt's network module; the program does not.
file(COPY ${program_dlls} ${qt_bin}/Qt6Test.dll ${qt_bin}/Qt6Network.dll ${qt_conf}
     DESTINATION ${runtime_dir})
file(COPY ${program_translations} DESTINATION ${runtime_dir}/translations)
install(TARGETS lodexa RUNTIME DESTINATION .)
install(FILES ${program_dlls} ${qt_conf} DESTINATION .)
install(FILES ${program_translations} DESTINATION translations)
foreach(plugin IN LISTS program_plugins)
    cmake_path(GET plugin PARENT_PATH plugin_folder)
    file(COPY ${qt_prefix}/plugins/${plugin} DESTINATION ${runtime_dir}/plugins/${plugin_folder})
    install(FILES ${qt_prefix}/plugins/${plugin} DESTINATION plugins/${plugin_folder})
endforeach()
