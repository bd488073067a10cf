# kelvane_use_layers(target): links `target` with the libraries of ours that the row of
# its folder in cmake/layers.txt names (and, for a program beside its folder's library,
# with that library). The table is the one place that says which library may use which;
# tests/layers checks every #include against the same rows. Libraries of other projects
# are linked as usual.
#
# A row may name a library that is not built (yet, or not in a KELVANE_ONLY build): it is
# linked once it exists, so the table can describe the whole game ahead of its folders.

set(KELVANE_LAYER_TABLE ${CMAKE_SOURCE_DIR}/cmake/layers.txt)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KELVANE_LAYER_TABLE})

file(STRINGS ${KELVANE_LAYER_TABLE} _kelvane_layer_lines)
foreach(_line IN LISTS _kelvane_layer_lines)
  string(REGEX REPLACE "#.*" "" _line "${_line}")
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" _fields "${_line}")
  list(LENGTH _fields _count)
  if(_count LESS 3)
    message(FATAL_ERROR "cmake/layers.txt: \"${_line}\" is not a row (folder, name, rank, then the names it uses)")
  endif()
  list(GET _fields 0 _folder)
  list(GET _fields 1 _name)
  set(_uses "")
  if(_count GREATER 3)
    list(SUBLIST _fields 3 -1 _uses)
  endif()
  string(MAKE_C_IDENTIFIER "${_folder}" _id)
  set_property(GLOBAL PROPERTY KELVANE_LAYER_NAME_${_id} "${_name}")
  set_property(GLOBAL PROPERTY KELVANE_LAYER_USES_${_id} "${_uses}")
endforeach()

function(kelvane_use_layers target)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(MAKE_C_IDENTIFIER "${folder}" id)
  get_property(known GLOBAL PROPERTY KELVANE_LAYER_NAME_${id} SET)
  if(NOT known)
    message(FATAL_ERROR "${folder} has no row in cmake/layers.txt: add one (folder, name, rank, the names it uses)")
  endif()
  get_property(name GLOBAL PROPERTY KELVANE_LAYER_NAME_${id})
  get_property(uses GLOBAL PROPERTY KELVANE_LAYER_USES_${id})
  get_target_property(type ${target} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL "EXECUTABLE")
    set(scope PRIVATE)
  endif()
  set(libs "")
  # The row's name may be a program of the folder (fuzz/nrbf's fuzz target), which is
  # nothing to link with.
  set(name_is_program FALSE)
  if(TARGET ${name})
    get_target_property(name_type ${name} TYPE)
    if(name_type STREQUAL "EXECUTABLE")
      set(name_is_program TRUE)
    endif()
  endif()
  if(NOT target STREQUAL name AND NOT name_is_program)
    list(APPEND libs "$<TARGET_NAME_IF_EXISTS:${name}>")
  endif()
  foreach(use IN LISTS uses)
    list(APPEND libs "$<TARGET_NAME_IF_EXISTS:${use}>")
  endforeach()
  if(libs)
    target_link_libraries(${target} ${scope} ${libs})
  endif()
endfunction()
