# KELVANE_ONLY: optional list of source-relative folders (e.g. "src/ink;tests/ink") to
# build alone, so one library can be worked on while others are half-written. Parents of
# a listed folder are always entered.
set(KELVANE_ONLY "" CACHE STRING "Build only these folders (relative to the source root)")

function(_kelvane_wanted rel out)
  if(NOT KELVANE_ONLY)
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  foreach(only ${KELVANE_ONLY})
    string(FIND "${only}/" "${rel}/" is_parent)
    string(FIND "${rel}/" "${only}/" is_child)
    if(is_parent EQUAL 0 OR is_child EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# kelvane_add_subdirs(): adds every direct child folder that has a CMakeLists.txt, so each
# library's tests, tools or benchmarks live in their own folder and need no central list.
function(kelvane_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${child})
      _kelvane_wanted("${rel}" wanted)
      if(wanted)
        add_subdirectory(${child})
      endif()
    endif()
  endforeach()
endfunction()
