# lodexa_embed_bytes(TARGET SYMBOL FILE): compiles FILE into TARGET as the byte
# block `SYMBOL` (std::span<const unsigned char>), declared in generated/SYMBOL.h.
# The assembler is enabled here, at file scope of the top directory: CMake
# cannot enable a language from inside a function.
enable_language(ASM)

function(lodexa_embed_bytes target symbol file)
    set(out_dir ${CMAKE_BINARY_DIR}/generated/embedded)
    set(header ${out_dir}/${symbol}.h)
    set(asm ${out_dir}/${symbol}.S)
    file(MAKE_DIRECTORY ${out_dir})
    file(WRITE ${header}.in
"#pragma once\n#include <cstddef>\n#include <span>\nextern \"C\" const unsigned char ${symbol}_begin[];\nextern \"C\" const unsigned char ${symbol}_end[];\ninline std::span<const unsigned char> ${symbol}() {\n    return {${symbol}_begin, static_cast<std::size_t>(${symbol}_end - ${symbol}_begin)};\n}\n")
    configure_file(${header}.in ${header} COPYONLY)
    # Read-only data is .rdata in a Windows program; an ELF object also says
    # that its stack need not be executable.
    if(WIN32)
        set(data_section ".section .rdata,\"dr\"")
        set(stack_note "")
    else()
        set(data_section ".section .rodata")
        set(stack_note "    .section .note.GNU-stack,\"\",@progbits\n")
    endif()
    file(WRITE ${asm}.in
"    ${data_section}\n    .balign 16\n    .global ${symbol}_begin\n    .global ${symbol}_end\n${symbol}_begin:\n    .incbin \"@EMBED_FILE@\"\n${symbol}_end:\n${stack_note}")
    set(EMBED_FILE ${file})
    configure_file(${asm}.in ${asm} @ONLY)
    set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${file})
    target_sources(${target} PRIVATE ${asm})
endfunction()
