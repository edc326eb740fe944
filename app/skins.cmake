# The skin engine library and the skin files, carried inside the program as
# bytes, with their installation and use at start.
add_library(lodexa_skins STATIC
    ${CMAKE_CURRENT_LIST_DIR}/skin_catalog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/skin_setup.cpp
)
target_link_libraries(lodexa_skins PUBLIC lodexa_options lodexa_platform PRIVATE Qt6::Core)

# The engine as the project builds it; embedding it makes a rebuilt engine
# rebuild this library.
get_target_property(skin_engine_folder lodexaskin LIBRARY_OUTPUT_DIRECTORY)
set(skin_engine_name ${CMAKE_SHARED_LIBRARY_PREFIX}lodexaskin${CMAKE_SHARED_LIBRARY_SUFFIX})
add_dependencies(lodexa_skins lodexaskin)
lodexa_embed_bytes(lodexa_skins lodexa_skin_engine ${skin_engine_folder}/${skin_engine_name})
target_compile_definitions(lodexa_skins PRIVATE LODEXA_SKIN_ENGINE_FILE_NAME="${skin_engine_name}")

# One byte block per skin file, listed by the number in the file's name.
file(GLOB skin_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/skinengine/skins/skin-*.she)
set(skin_includes "")
set(skin_rows "")
foreach(skin_file IN LISTS skin_files)
    string(REGEX REPLACE ".*skin-0*([0-9]+)\\.she$" "\\1" skin_number ${skin_file})
    set(symbol lodexa_skin_file_${skin_number})
    lodexa_embed_bytes(lodexa_skins ${symbol} ${skin_file})
    string(APPEND skin_includes "#include \"embedded/${symbol}.h\"\n")
    string(APPEND skin_rows "    {${skin_number}, ${symbol}},\n")
endforeach()
set(skin_table ${CMAKE_BINARY_DIR}/generated/embedded/lodexa_skin_files.h)
file(WRITE ${skin_table}.in
"#pragma once\n${skin_includes}\nstruct EmbeddedSkinFile {\n    int number;\n    std::span<const unsigned char> (*bytes)();\n};\n\ninline constexpr EmbeddedSkinFile kEmbeddedSkinFiles[] = {\n${skin_rows}};\n")
configure_file(${skin_table}.in ${skin_table} COPYONLY)
