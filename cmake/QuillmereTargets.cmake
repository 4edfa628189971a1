# How the project makes its targets. Every target's name starts with quillmere_, so
# that a parent project's own (utils, solve) stand beside them.

# A library of the project: quillmere_NAME, with the alias quillmere::NAME, which is
# also the name the installed package gives it. Static whatever BUILD_SHARED_LIBS
# says; where a parent builds shared libraries, position-independent, so that they can
# link it. `quillmere_library(NAME INTERFACE)` makes a library without code.
function(quillmere_library name)
  set(target quillmere_${name})
  if(ARGV1 STREQUAL "INTERFACE")
    add_library(${target} INTERFACE)
    target_compile_features(${target} INTERFACE cxx_std_20)
  else()
    add_library(${target} STATIC ${ARGN})
    target_compile_features(${target} PUBLIC cxx_std_20)
    if(BUILD_SHARED_LIBS AND NOT DEFINED CMAKE_POSITION_INDEPENDENT_CODE)
      set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
  endif()
  add_library(quillmere::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
endfunction()

# One of the four programs: the target quillmere_NAME (day16-check is
# quillmere_day16_check), in the build folder's top as the README names it, and part
# of quillmere_programs, which builds them all.
function(quillmere_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  string(REPLACE "-" "_" target "quillmere_${name}")
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name}
                                             RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  if(QUILLMERE_STATIC_RUNTIME)
    # The unwinder stays the shared one: the C library's own frames (those of
    # pthread_once, which std::call_once's exceptions cross) are unwound by it, and a
    # static copy beside it aborts on them.
    target_link_options(${target} PRIVATE -static-libstdc++)
  endif()
  if(NOT TARGET quillmere_programs)
    add_custom_target(quillmere_programs)
  endif()
  add_dependencies(quillmere_programs ${target})
endfunction()

# The debug information that `flags` ask for: "none" where -g0 is the last of their -g
# flags, "some" where another is, "" where they have none.
function(quillmere_debug_level out flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(level "")
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-g(gdb)?0$")
      set(level none)
    elseif(flag MATCHES "^-g(gdb)?[1-3]?$" OR flag MATCHES "^-gdwarf(-[2-5])?$")
      set(level some)
    endif()
  endforeach()
  set(${out} "${level}" PARENT_SCOPE)
endfunction()

# The traces that a stop or the timeout writes read the names and lines of the
# project's code from its debug information, so the project's own targets get it (-g)
# in every build type whose flags do not already ask for some; where they ask for none
# (-g0), they are followed, with a warning.
function(quillmere_debug_information)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    set(configs ${CMAKE_CONFIGURATION_TYPES})
  else()
    set(configs "${CMAKE_BUILD_TYPE}")
  endif()
  set(needs_g "")
  # A single configuration's name may be empty, which a list cannot hold: its place
  # stands for it.
  list(LENGTH configs count)
  if(count EQUAL 0)
    set(count 1)
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    set(config "")
    if(configs)
      list(GET configs ${i} config)
    endif()
    string(TOUPPER "${config}" upper)
    quillmere_debug_level(level "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${upper}}")
    if("${level}" STREQUAL "none")
      message(WARNING "The flags of the build type \"${config}\" have -g0: the traces of a "
                      "stop or the timeout will name no files or lines of the project's code.")
    elseif("${level}" STREQUAL "")
      list(APPEND needs_g "$<CONFIG:${config}>")
    endif()
  endforeach()
  if(NOT needs_g)
    return()
  endif()
  if(multi_config)
    list(JOIN needs_g "," needs_g)
    add_compile_options("$<$<OR:${needs_g}>:-g>")
  else()
    add_compile_options(-g)
  endif()
endfunction()
