# Packaging of the libraries: the shared libraries made of the layers' objects, the headers as programs
# outside the tree see them, the install rules, the CMake package and the pkg-config file.
#
# Headers. Inside the tree the include root is src/, with generic folder names (platform/, model/, view/).
# A program outside the tree must not get those names on its include path, so the headers are staged into
# <build>/include/NvGrids (and installed into <prefix>/include/NvGrids): the umbrella headers (NvGrids.h,
# NvCells.h, ...) at its top, every layer folder under nv/ (nv/model/NvSheet.h), with the includes between
# them rewritten to match. A program's include path then holds the NvGrids folder, whose only folder is nv/.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(NV_STAGED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include/NvGrids)
set(NV_INSTALL_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/NvGrids)
set(NV_INSTALL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/NvGrids)

file(GLOB_RECURSE NV_HEADER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h)
# The staged headers are named as products of the staging step, so that the build tool runs it before it
# compiles anything that includes them, and recompiles what includes a header the step changed.
set(NV_STAGED_HEADERS)
foreach(header ${NV_HEADER_SOURCES})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${header})
  if(rel MATCHES "/")
    set(rel nv/${rel})
  endif()
  list(APPEND NV_STAGED_HEADERS ${NV_STAGED_INCLUDE_DIR}/${rel})
endforeach()
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/include/NvGrids.stamp
  BYPRODUCTS ${NV_STAGED_HEADERS}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/src -DTARGET=${NV_STAGED_INCLUDE_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/NvStageHeaders.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/include/NvGrids.stamp
  DEPENDS ${NV_HEADER_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/NvStageHeaders.cmake
  COMMENT "Staging the public headers"
  VERBATIM)
add_custom_target(nv_headers DEPENDS ${PROJECT_BINARY_DIR}/include/NvGrids.stamp)
# The folder must exist when a consumer's target is configured against it (CMake checks imported include
# directories), before the first build has staged anything.
file(MAKE_DIRECTORY ${NV_STAGED_INCLUDE_DIR})

# Under a parent project that installs nothing of this one, a target is built only when something the parent
# builds needs it: a program linking NvG does not build NvD.
function(nv_only_when_needed target)
  if(NOT PROJECT_IS_TOP_LEVEL AND NOT NV_INSTALL)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# nv_package_library(name SOURCES ... DEPS ...): a shared library of the layers registered for it
# (nv_layer ... LIBRARY name; NvG by default) and SOURCES of its own. DEPS are linked publicly (Qt, or NvG
# for the design-time library); what the layers link besides other layers is linked privately. Programs
# reach it as NvGrids::<name>, in the tree and installed.
function(nv_package_library name)
  cmake_parse_arguments(P "" "" "SOURCES;DEPS" ${ARGN})
  get_property(layers GLOBAL PROPERTY NV_LAYERS_${name})
  get_property(packages GLOBAL PROPERTY NV_PACKAGE_LIBRARIES)
  set(objects)
  set(private_deps)
  foreach(layer ${layers})
    list(APPEND objects $<TARGET_OBJECTS:${layer}>)
    get_target_property(layer_deps ${layer} LINK_LIBRARIES)
    if(NOT layer_deps)
      set(layer_deps)
    endif()
    foreach(dep ${layer_deps})
      if(NOT dep MATCHES "^nv[gd]_" AND NOT dep IN_LIST packages)
        list(APPEND private_deps ${dep})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES private_deps)
  add_library(${name} SHARED ${P_SOURCES} ${objects})
  add_library(NvGrids::${name} ALIAS ${name})
  add_dependencies(${name} nv_headers)
  nv_only_when_needed(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src
                             INTERFACE $<BUILD_INTERFACE:${NV_STAGED_INCLUDE_DIR}>
                                       $<INSTALL_INTERFACE:${NV_INSTALL_INCLUDE_DIR}>)
  target_compile_definitions(${name} PRIVATE NV_BUILDING_LIBRARY)
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PUBLIC ${P_DEPS} PRIVATE ${private_deps})
  # The programs of the tree that link the library are held to the tree's warnings; a parent project is not.
  if(PROJECT_IS_TOP_LEVEL)
    target_link_libraries(${name} INTERFACE $<BUILD_INTERFACE:nv_warnings>)
  endif()
  # 0.x releases break the binary interface from one minor version to the next.
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
    EXPORT_NAME ${name})
  # An installed library finds the package's other libraries beside itself, wherever the prefix is: a
  # program's run path does not reach the libraries that a library of it needs.
  if(APPLE)
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "@loader_path")
  elseif(UNIX)
    set_target_properties(${name} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
  set_property(GLOBAL APPEND PROPERTY NV_PACKAGE_LIBRARIES ${name})
endfunction()

# Install rules for every library made by nv_package_library, the staged headers, the CMake package
# (NvGridsConfig.cmake, its version file and the exported targets) and the pkg-config file NvGrids.pc.
function(nv_install_package)
  get_property(packages GLOBAL PROPERTY NV_PACKAGE_LIBRARIES)
  install(TARGETS ${packages} EXPORT NvGridsTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${NV_STAGED_INCLUDE_DIR}/ DESTINATION ${NV_INSTALL_INCLUDE_DIR})
  # The programs of apps/, when built, go to bin/ and find the libraries in the prefix's library folder.
  if(TARGET nvview)
    get_property(app_targets DIRECTORY ${PROJECT_SOURCE_DIR}/apps PROPERTY BUILDSYSTEM_TARGETS)
    set(programs)
    foreach(app ${app_targets})
      get_target_property(type ${app} TYPE)
      if(type STREQUAL "EXECUTABLE")
        list(APPEND programs ${app})
      endif()
    endforeach()
    file(RELATIVE_PATH bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
    set_target_properties(${programs} PROPERTIES INSTALL_RPATH "$<IF:$<BOOL:${APPLE}>,@loader_path,$ORIGIN>/${bin_to_lib}")
    install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  install(EXPORT NvGridsTargets NAMESPACE NvGrids:: DESTINATION ${NV_INSTALL_CMAKE_DIR})
  set(NV_PACKAGE_COMPONENTS ${packages})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/NvGridsConfig.cmake.in
                                ${PROJECT_BINARY_DIR}/NvGridsConfig.cmake
                                INSTALL_DESTINATION ${NV_INSTALL_CMAKE_DIR})
  # Before 1.0 a minor version may break the interface.
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/NvGridsConfigVersion.cmake
                                   COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/NvGridsConfig.cmake ${PROJECT_BINARY_DIR}/NvGridsConfigVersion.cmake
          DESTINATION ${NV_INSTALL_CMAKE_DIR})

  # pkg-config: one file per library, the paths relative to the file so that the prefix can move.
  set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH pc_to_prefix /${pc_dir} /)
  string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
  foreach(lib ${packages})
    if(lib STREQUAL "NvG")
      set(NV_PC_NAME NvGrids)
      set(NV_PC_REQUIRES "Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport")
      set(NV_PC_DESCRIPTION "Spreadsheet-style grid components for Qt 6 widgets: sheet, styles, cells, grid")
    else()
      set(NV_PC_NAME NvGrids-${lib})
      set(NV_PC_REQUIRES "NvGrids")
      set(NV_PC_DESCRIPTION "NvGrids library ${lib}")
    endif()
    set(NV_PC_LIB ${lib})
    set(NV_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/NvGrids.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${NV_PC_NAME}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${NV_PC_NAME}.pc DESTINATION ${pc_dir})
  endforeach()
endfunction()
