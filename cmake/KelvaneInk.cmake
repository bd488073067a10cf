# kelvane_compile_ink(OUTPUT out.json MAIN main.ink [DEPENDS more.ink ...])
# Compiles an ink source with the pinned compiler at build time. Any compiler error or
# warning fails the build and shows the compiler's message.
set(KELVANE_INKC ${CMAKE_SOURCE_DIR}/tools/inkc/node_modules/.bin/inkjs-compiler)
set(KELVANE_INKC_WRAPPER ${CMAKE_SOURCE_DIR}/tools/inkc/compile.sh)

function(kelvane_compile_ink)
  cmake_parse_arguments(ARG "" "OUTPUT;MAIN" "DEPENDS" ${ARGN})
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${KELVANE_INKC_WRAPPER} ${ARG_MAIN} ${ARG_OUTPUT}
    DEPENDS ${ARG_MAIN} ${ARG_DEPENDS} ${KELVANE_INKC_WRAPPER}
    COMMENT "Compiling ink ${ARG_MAIN}"
    VERBATIM)
endfunction()
