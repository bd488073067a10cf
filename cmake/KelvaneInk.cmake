# kelvane_compile_ink(OUTPUT out.json MAIN main.ink [DEPENDS more.ink ...])
# Compiles an ink source with the pinned compiler at build time. Any compiler error or
# warning fails the build and shows the compiler's message.
set(KELVANE_INKC ${CMAKE_SOURCE_DIR}/tools/inkc/node_modules/.bin/inkjs-compiler)
set(KELVANE_INKC_WRAPPER ${CMAKE_SOURCE_DIR}/tools/inkc/compile.sh)

# kelvane_generated_file(OUTPUT file COMMAND command... [DEPENDS files...] [COMMENT text])
# add_custom_command for a file made by a node program (a compiled story, a reference
# transcript). In a build that takes another build's assets (KELVANE_PREBUILT_ASSETS, as
# CI's sanitizer build does), a file the other build already made at the same place is
# copied from it instead: each one costs a node start, and hundreds of them add up. The
# copy follows the other build, so rebuild that one first after changing a source.
function(kelvane_generated_file)
  cmake_parse_arguments(ARG "" "OUTPUT;COMMENT" "COMMAND;DEPENDS" ${ARGN})
  if(KELVANE_PREBUILT_ASSETS)
    get_filename_component(other_build ${KELVANE_PREBUILT_ASSETS} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${ARG_OUTPUT})
    if(NOT rel MATCHES "^\\.\\./" AND EXISTS ${other_build}/${rel})
      add_custom_command(
        OUTPUT ${ARG_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -E copy ${other_build}/${rel} ${ARG_OUTPUT}
        DEPENDS ${other_build}/${rel}
        COMMENT "Copying ${rel} from ${other_build}"
        VERBATIM)
      return()
    endif()
  endif()
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${ARG_COMMAND}
    DEPENDS ${ARG_DEPENDS}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
endfunction()

function(kelvane_compile_ink)
  cmake_parse_arguments(ARG "" "OUTPUT;MAIN" "DEPENDS" ${ARGN})
  kelvane_generated_file(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${KELVANE_INKC_WRAPPER} ${ARG_MAIN} ${ARG_OUTPUT}
    DEPENDS ${ARG_MAIN} ${ARG_DEPENDS} ${KELVANE_INKC_WRAPPER}
    COMMENT "Compiling ink ${ARG_MAIN}")
endfunction()
