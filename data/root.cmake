# The supplied data tree is copied into ${CMAKE_BINARY_DIR}/data/root, beside the programs'
# bin/ folder: the programs find it relative to themselves, as an installed program finds
# <prefix>/share/lumivex/root.
file(GLOB_RECURSE _root_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/root/*)
set(_root_stamp ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/data_root.stamp)
add_custom_command(OUTPUT ${_root_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/data/root
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_LIST_DIR}/root ${CMAKE_BINARY_DIR}/data/root
  COMMAND ${CMAKE_COMMAND} -E touch ${_root_stamp}
  DEPENDS ${_root_files}
  COMMENT "Copying the supplied data tree"
  VERBATIM)
add_custom_target(lumivex_data_root ALL DEPENDS ${_root_stamp})
add_dependencies(lumivex_core lumivex_data_root)
