# What `cmake --install` puts under its prefix: the four programs with their man pages
# (where this project is the top one), the license, and the CMake package quillmere,
# with which a check program of one's own links the harness:
#
#   find_package(quillmere 1 CONFIG REQUIRED)
#   target_link_libraries(mine PRIVATE quillmere::harness)
#
# The package holds the harness's headers (harness/harness.hpp and what it includes,
# under include/quillmere/, so that they are included as the project's own mains
# include them) and the static libraries that quillmere_harness links, found by
# following its links: a library that it comes to link is installed with it.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The project's libraries that `target` links, itself included, however deep.
# Imported targets and plain library names are left to the config to find.
function(quillmere_linked_libraries out target)
  set(found "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(aliased ${current} ALIASED_TARGET)
    if(aliased)
      set(current ${aliased})
    endif()
    get_target_property(imported ${current} IMPORTED)
    if(imported OR current IN_LIST found)
      continue()
    endif()
    list(APPEND found ${current})
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(links ${current} ${property})
      foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" link "${link}")
        if(TARGET "${link}")
          list(APPEND queue ${link})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The project's headers that `header` (named from the source root) includes, however
# deep, itself included.
function(quillmere_included_headers out header)
  set(found "")
  set(queue ${header})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST found OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${current})
      continue()
    endif()
    list(APPEND found ${current})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
                 CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${current})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${current} includes REGEX "^#include \"[^\"]+\"")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" include "${include}")
      list(APPEND queue ${include})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/quillmere)
set(include_dir ${CMAKE_INSTALL_INCLUDEDIR}/quillmere)

if(PROJECT_IS_TOP_LEVEL)
  # The programs keep their debug information, which their traces read: an install
  # with --strip loses the files and lines.
  install(TARGETS quillmere_day16_check quillmere_day22_check quillmere_day16_solve
                  quillmere_day22_solve)
  add_subdirectory(man)
endif()
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillmere)

quillmere_linked_libraries(libraries quillmere_harness)
install(TARGETS ${libraries} EXPORT quillmereTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${include_dir})
install(EXPORT quillmereTargets NAMESPACE quillmere:: DESTINATION ${package_dir})

quillmere_included_headers(headers harness/harness.hpp)
foreach(header IN LISTS headers)
  cmake_path(GET header PARENT_PATH folder)
  install(FILES ${header} DESTINATION ${include_dir}/${folder})
endforeach()

configure_package_config_file(cmake/quillmereConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/quillmereConfig.cmake
                              INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quillmereConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quillmereConfig.cmake
              ${PROJECT_BINARY_DIR}/quillmereConfigVersion.cmake
              cmake/QuillmereDependencies.cmake
        DESTINATION ${package_dir})
