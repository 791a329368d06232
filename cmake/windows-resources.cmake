# The resources every Windows executable of ours carries: the version information (1.0.0.0, a
# Japanese string table 041103a4), the application icon 128 and the manifest (asInvoker, common
# controls 6, DPI awareness). They are generated from resources/version_info.cpp and
# resources/app_icon.cpp, the data the Linux build shows, by a small program built with the build
# machine's own compiler.
enable_language(RC)
find_program(VARNOK_HOST_CXX NAMES g++ c++ REQUIRED DOC "The build machine's C++ compiler")

set(VARNOK_RESOURCE_GENERATOR ${CMAKE_BINARY_DIR}/host/make_resources)
set(VARNOK_RESOURCE_GENERATOR_SOURCES
  ${PROJECT_SOURCE_DIR}/resources/windows/make_resources.cpp
  ${PROJECT_SOURCE_DIR}/resources/app_icon.cpp
  ${PROJECT_SOURCE_DIR}/resources/version_info.cpp)
add_custom_command(
  OUTPUT ${VARNOK_RESOURCE_GENERATOR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${VARNOK_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR}
          -DVARNOK_VERSION_MAJOR=${VARNOK_VERSION_MAJOR} -DVARNOK_VERSION_MINOR=${VARNOK_VERSION_MINOR}
          -DVARNOK_VERSION_BUILD=${VARNOK_VERSION_BUILD} -DVARNOK_VERSION_REVISION=${VARNOK_VERSION_REVISION}
          ${VARNOK_RESOURCE_GENERATOR_SOURCES} -o ${VARNOK_RESOURCE_GENERATOR}
  DEPENDS ${VARNOK_RESOURCE_GENERATOR_SOURCES} ${PROJECT_SOURCE_DIR}/resources/app_icon.h
          ${PROJECT_SOURCE_DIR}/resources/version_info.h
  COMMENT "Building the resource generator for the build machine"
  VERBATIM)

set(VARNOK_ICON_FILE ${CMAKE_BINARY_DIR}/resources/varnok.ico)
add_custom_command(
  OUTPUT ${VARNOK_ICON_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
  COMMAND ${VARNOK_RESOURCE_GENERATOR} icon ${VARNOK_ICON_FILE}
  DEPENDS ${VARNOK_RESOURCE_GENERATOR}
  VERBATIM)

# Owns the generator and the icon, so that every directory's resource scripts can use them.
add_custom_target(varnok_resource_inputs DEPENDS ${VARNOK_RESOURCE_GENERATOR} ${VARNOK_ICON_FILE})

# Adds the resources to `target`, whose file is `file_name` (internal name: `internal_name`).
function(varnok_add_windows_resources target file_name internal_name)
  set(script ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  set(manifest ${PROJECT_SOURCE_DIR}/resources/windows/varnok.manifest)
  add_custom_command(
    OUTPUT ${script}
    COMMAND ${VARNOK_RESOURCE_GENERATOR} rc ${script} ${internal_name} ${file_name} ${VARNOK_ICON_FILE} ${manifest}
    DEPENDS ${VARNOK_RESOURCE_GENERATOR} ${VARNOK_ICON_FILE} ${manifest}
    VERBATIM)
  add_custom_target(${target}_resource_script DEPENDS ${script})
  add_dependencies(${target}_resource_script varnok_resource_inputs)
  add_dependencies(${target} ${target}_resource_script)
  target_sources(${target} PRIVATE ${script})
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${VARNOK_ICON_FILE};${manifest}")
endfunction()
