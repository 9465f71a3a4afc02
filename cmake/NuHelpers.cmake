# Shared build rules of the tree.

# Signal code must give the same results whatever the compiler chooses:
# no fused multiply-add contraction, no fast-math, no host-specific tuning.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra -Wno-unused-parameter)

# The build is warning-free: in the native trees a new warning fails it, so
# that it is seen. GoogleTest's own sources keep their warnings as warnings
# (cmake/NuGoogleTest.cmake).
option(NU_WARNINGS_AS_ERRORS "Compiler warnings fail the native build" ON)
if(NU_WARNINGS_AS_ERRORS AND NOT WIN32)
  add_compile_options(-Werror)
endif()

if(WIN32)
  # GCC does not realign the Win64 stack for 32-byte AVX spills.
  add_compile_options(-Wa,-muse-unaligned-vector-move)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
  add_link_options(-static-libgcc -static-libstdc++ -static)
  set(NU_PLATFORM win32)
else()
  set(NU_PLATFORM posix)
  find_package(Threads REQUIRED)
  link_libraries(Threads::Threads)
  if(NU_SANITIZE)
    add_compile_options(-fsanitize=${NU_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${NU_SANITIZE})
    # The rasters check every pixel against the clip where ASan watches too.
    if(NU_SANITIZE MATCHES "address")
      add_compile_definitions(NU_RASTER_CHECKS)
    endif()
  endif()
endif()

# Instruction-set flags of each processor level's kernel files.
set(NU_LEVEL_FLAGS_0 "-msse2")
set(NU_LEVEL_FLAGS_1 "-msse3")
set(NU_LEVEL_FLAGS_2 "-mssse3")
set(NU_LEVEL_FLAGS_3 "-msse4.1")
set(NU_LEVEL_FLAGS_4 "-mavx")

# nu_level_sources(<level 0..4> file...): compile files with that level's flags.
function(nu_level_sources level)
  foreach(f ${ARGN})
    set_property(SOURCE ${f} APPEND PROPERTY COMPILE_OPTIONS ${NU_LEVEL_FLAGS_${level}})
  endforeach()
endfunction()

# nu_platform_sources(<out-var> base...): picks base_win32.cpp or base_posix.cpp.
function(nu_platform_sources out)
  set(list ${${out}})
  foreach(b ${ARGN})
    list(APPEND list ${b}_${NU_PLATFORM}.cpp)
  endforeach()
  set(${out} ${list} PARENT_SCOPE)
endfunction()

# nu_add_library(<name> SOURCES ... [LIBS ...]): one static library per subsystem folder.
function(nu_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PLATFORM_LIBS_WIN32;PLATFORM_LIBS_POSIX" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  set_property(GLOBAL APPEND PROPERTY NU_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(WIN32)
    target_link_libraries(${name} PUBLIC ${A_PLATFORM_LIBS_WIN32})
  else()
    target_link_libraries(${name} PUBLIC ${A_PLATFORM_LIBS_POSIX})
  endif()
endfunction()

# How many CTest entries a test program is split into ("program shards" a
# line of scripts/test-shards.txt natively, of scripts/test-shards-win64.txt
# under Wine; the rest stay whole).
function(nu_test_shards out name)
  set(n 1)
  if(WIN32)
    set(list ${CMAKE_SOURCE_DIR}/scripts/test-shards-win64.txt)
  else()
    set(list ${CMAKE_SOURCE_DIR}/scripts/test-shards.txt)
  endif()
  if(EXISTS ${list})
    file(STRINGS ${list} lines REGEX "^${name}[ \t]+[0-9]+")
    if(lines)
      string(REGEX REPLACE "^${name}[ \t]+([0-9]+).*" "\\1" n "${lines}")
    endif()
  endif()
  set(${out} ${n} PARENT_SCOPE)
endfunction()

# Whether a Windows program is one of scripts/wine-display-tests.txt ("yes"
# or the GoogleTest filter of its cases that need the display's own desktop).
function(nu_test_display out name)
  set(result)
  if(WIN32 AND EXISTS ${CMAKE_SOURCE_DIR}/scripts/wine-display-tests.txt)
    file(STRINGS ${CMAKE_SOURCE_DIR}/scripts/wine-display-tests.txt lines REGEX "^${name}([ \t]|$)")
    if(lines)
      set(result yes)
      if(lines MATCHES "^${name}[ \t]+([^ \t]+)")
        set(result ${CMAKE_MATCH_1})
      endif()
    endif()
  endif()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# nu_add_test(<name> SOURCES ... [LIBS ...]): one test program. A long
# program runs as several CTest entries <name>_shard<i>, each one share of
# its test cases (GoogleTest's sharding), so that ctest -j spreads it; Wine's
# start-up costs seconds, so there only the longest programs without windows
# are split; the programs of scripts/wine-display-tests.txt take turns there.
function(nu_add_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} nu_gtest_main)
  if(NU_TEST_OPTIMIZE)
    target_compile_options(${name} PRIVATE ${NU_TEST_OPTIMIZE})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  if(NU_TEST_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <algorithm> <atomic> <chrono> <cmath> <cstdint>
      <cstdio> <cstdlib> <cstring> <functional> <limits> <memory> <random> <string> <thread> <utility> <vector>)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  nu_test_shards(shards ${name})
  if(shards GREATER 1)
    set(entries)
    math(EXPR last "${shards} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${name}_shard${i} COMMAND ${name} --gtest_brief=1)
      # A high cost starts the shards first, before the short programs.
      set_tests_properties(${name}_shard${i} PROPERTIES TIMEOUT ${A_TIMEOUT} COST 1000
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
      list(APPEND entries ${name}_shard${i})
    endforeach()
  else()
    nu_test_display(display ${name})
    if(display AND NOT display STREQUAL "yes")
      add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_filter=-${display})
      add_test(NAME ${name}_screen COMMAND ${name} --gtest_brief=1 --gtest_filter=${display})
      set_tests_properties(${name}_screen PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT NU_WINE_SCREEN=1)
      set(entries ${name} ${name}_screen)
    else()
      add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
      set(entries ${name})
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
    if(display)
      set_tests_properties(${entries} PROPERTIES RESOURCE_LOCK wine_display)
    endif()
  endif()
  # Under Wine the programs that use the system clipboard share one (the
  # display's): they take turns, so none reads what another just wrote.
  if(WIN32 AND name IN_LIST NU_CLIPBOARD_TEST_PROGRAMS)
    set_property(TEST ${entries} APPEND PROPERTY RESOURCE_LOCK wine_clipboard)
  endif()
  set_property(GLOBAL PROPERTY NU_TEST_ENTRIES_${name} ${entries})
endfunction()

set(NU_CLIPBOARD_TEST_PROGRAMS io_tests midi_tests equalizer_tests product_tests effect_tests ui_controls_tests ui_files_tests
    ui_presets_tests editor_tests)

# nu_test_environment(<name> VAR=value...): adds to the environment of every
# CTest entry of the test program <name>.
function(nu_test_environment name)
  get_property(entries GLOBAL PROPERTY NU_TEST_ENTRIES_${name})
  set_property(TEST ${entries} APPEND PROPERTY ENVIRONMENT ${ARGN})
endfunction()

# Sorts a folder's sources: platform files by suffix, level kernels get their flags.
function(nu_collect_sources out dir)
  file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(result)
  foreach(f ${all})
    get_filename_component(stem ${f} NAME_WE)
    if(stem MATCHES "_(win32|posix)$")
      if(NOT stem MATCHES "_${NU_PLATFORM}$")
        continue()
      endif()
    endif()
    if(stem MATCHES "_level([0-4])$")
      nu_level_sources(${CMAKE_MATCH_1} ${f})
    endif()
    list(APPEND result ${f})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# nu_folder_library(<name> [LIBS ...]): the static library of the current folder.
function(nu_folder_library name)
  cmake_parse_arguments(A "" "" "LIBS;PLATFORM_LIBS_WIN32;PLATFORM_LIBS_POSIX;DIRS" ${ARGN})
  nu_collect_sources(src ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(d ${A_DIRS})
    nu_collect_sources(more ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    list(APPEND src ${more})
  endforeach()
  nu_add_library(${name} SOURCES ${src} LIBS ${A_LIBS}
    PLATFORM_LIBS_WIN32 ${A_PLATFORM_LIBS_WIN32} PLATFORM_LIBS_POSIX ${A_PLATFORM_LIBS_POSIX})
endfunction()

# nu_folder_test(<name> [LIBS ...]): every *_test.cpp of the current folder in one program.
function(nu_folder_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "LIBS;DIRS" ${ARGN})
  nu_collect_sources(src ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(d ${A_DIRS})
    nu_collect_sources(more ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    list(APPEND src ${more})
  endforeach()
  nu_add_test(${name} SOURCES ${src} LIBS ${A_LIBS} TIMEOUT ${A_TIMEOUT})
endfunction()
