# What the harness links beyond the C++ library and threads, found the same way by the
# build and by the installed package's config: RE2, by pkg-config, and libbacktrace,
# the reader of debug information behind the names and lines in traces. libbacktrace
# comes with GCC (Debian's libgcc-12-dev), in the folder of GCC's libraries that both
# g++ and clang++ link from.
#
# quillmere_find_dependencies(STATIC) defines the imported targets quillmere::re2 (its
# static library where STATIC is true) and quillmere::backtrace, and sets
# quillmere_missing to what it could not find. Threads::Threads must exist.
function(quillmere_find_dependencies static)
  set(missing "")
  if(NOT TARGET quillmere::re2)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(QUILLMERE_RE2 QUIET re2)
    endif()
    if(static)
      set(name libre2.a)
      set(variable QUILLMERE_RE2_STATIC_LIBRARY)
    else()
      set(name re2)
      set(variable QUILLMERE_RE2_SHARED_LIBRARY)
    endif()
    find_library(${variable} NAMES ${name} HINTS ${QUILLMERE_RE2_LIBRARY_DIRS})
    if(QUILLMERE_RE2_FOUND AND ${variable})
      add_library(quillmere::re2 UNKNOWN IMPORTED)
      set_target_properties(quillmere::re2 PROPERTIES
        IMPORTED_LOCATION ${${variable}}
        INTERFACE_INCLUDE_DIRECTORIES "${QUILLMERE_RE2_INCLUDE_DIRS}"
        INTERFACE_LINK_LIBRARIES Threads::Threads)
    else()
      list(APPEND missing "RE2 (${name}, found by pkg-config; Debian's libre2-dev and pkg-config)")
    endif()
  endif()
  if(NOT TARGET quillmere::backtrace)
    find_library(QUILLMERE_BACKTRACE_LIBRARY NAMES libbacktrace.a
                 PATHS ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES} NO_DEFAULT_PATH)
    if(QUILLMERE_BACKTRACE_LIBRARY)
      add_library(quillmere::backtrace STATIC IMPORTED)
      set_target_properties(quillmere::backtrace PROPERTIES
        IMPORTED_LOCATION ${QUILLMERE_BACKTRACE_LIBRARY})
    else()
      list(APPEND missing "libbacktrace.a (GCC's; Debian's libgcc-12-dev)")
    endif()
  endif()
  set(quillmere_missing "${missing}" PARENT_SCOPE)
endfunction()
