# Third-party libraries of both builds, as imported targets:
#   nu::zlib nu::png nu::freetype nu::flac nu::mpg123
# Natively they are Debian's -dev packages. The Windows build links static
# libraries: zlib from libz-mingw-w64-dev, the others cross-built by
# scripts/build-mingw-deps.sh into NU_DEPS_PREFIX.
include_guard(GLOBAL)

if(WIN32)
  set(_nu_deps "${NU_DEPS_PREFIX}")
  if(NOT _nu_deps)
    if(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
      set(_nu_deps "$ENV{XDG_CACHE_HOME}/tonalign-deps/mingw64")
    else()
      set(_nu_deps "$ENV{HOME}/.cache/tonalign-deps/mingw64")
    endif()
  endif()
  set(_nu_hint "run scripts/setup.sh (or scripts/build-mingw-deps.sh) to cross-build the \
Windows dependencies, or set NU_DEPS_PREFIX to where they are")

  # nu::<name> from one static library file; further arguments are its usage requirements.
  function(_nu_import_static name file include_dir)
    if(NOT EXISTS "${file}" OR NOT EXISTS "${include_dir}")
      message(FATAL_ERROR "Missing ${file}: ${_nu_hint}")
    endif()
    add_library(nu::${name} STATIC IMPORTED GLOBAL)
    set_target_properties(nu::${name} PROPERTIES
      IMPORTED_LOCATION "${file}"
      INTERFACE_INCLUDE_DIRECTORIES "${include_dir}")
  endfunction()

  # libz.a, never the DLL's import library beside it.
  find_library(NU_ZLIB_LIBRARY NAMES libz.a)
  find_path(NU_ZLIB_INCLUDE_DIR zlib.h)
  if(NOT NU_ZLIB_LIBRARY OR NOT NU_ZLIB_INCLUDE_DIR)
    message(FATAL_ERROR "No static zlib for mingw-w64: install libz-mingw-w64-dev")
  endif()
  _nu_import_static(zlib "${NU_ZLIB_LIBRARY}" "${NU_ZLIB_INCLUDE_DIR}")

  _nu_import_static(png "${_nu_deps}/lib/libpng16.a" "${_nu_deps}/include")
  set_target_properties(nu::png PROPERTIES INTERFACE_LINK_LIBRARIES nu::zlib)

  _nu_import_static(freetype "${_nu_deps}/lib/libfreetype.a" "${_nu_deps}/include/freetype2")
  set_target_properties(nu::freetype PROPERTIES INTERFACE_LINK_LIBRARIES nu::zlib)

  _nu_import_static(flac "${_nu_deps}/lib/libFLAC.a" "${_nu_deps}/include")
  # Without it FLAC's headers declare every function dllimport.
  set_target_properties(nu::flac PROPERTIES INTERFACE_COMPILE_DEFINITIONS FLAC__NO_DLL)

  _nu_import_static(mpg123 "${_nu_deps}/lib/libmpg123.a" "${_nu_deps}/include")
  # Its Unicode file names go through PathCombineW.
  set_target_properties(nu::mpg123 PROPERTIES INTERFACE_LINK_LIBRARIES shlwapi)
  message(STATUS "Windows dependencies from ${_nu_deps}")
else()
  find_package(ZLIB REQUIRED)
  find_package(PNG REQUIRED)
  find_package(Freetype REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(NU_FLAC REQUIRED IMPORTED_TARGET GLOBAL flac)
  pkg_check_modules(NU_MPG123 REQUIRED IMPORTED_TARGET GLOBAL libmpg123)

  foreach(t ZLIB::ZLIB PNG::PNG Freetype::Freetype)
    get_target_property(_nu_global ${t} IMPORTED_GLOBAL)
    if(NOT _nu_global)
      set_target_properties(${t} PROPERTIES IMPORTED_GLOBAL TRUE)
    endif()
  endforeach()

  function(_nu_alias name)
    add_library(nu::${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(nu::${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endfunction()
  _nu_alias(zlib ZLIB::ZLIB)
  _nu_alias(png PNG::PNG ZLIB::ZLIB)
  _nu_alias(freetype Freetype::Freetype)
  _nu_alias(flac PkgConfig::NU_FLAC)
  _nu_alias(mpg123 PkgConfig::NU_MPG123)
endif()
