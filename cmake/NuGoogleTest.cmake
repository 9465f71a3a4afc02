# GoogleTest from Debian's sources, compiled by both builds.
set(NU_GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
# The fetched sources are not ours to keep warning-free.
get_directory_property(_nu_options COMPILE_OPTIONS)
set(_nu_gtest_options ${_nu_options})
list(REMOVE_ITEM _nu_gtest_options -Werror)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${_nu_gtest_options}")
add_subdirectory(${NU_GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${_nu_options}")
add_library(nu_gtest_main INTERFACE)
target_link_libraries(nu_gtest_main INTERFACE gmock gtest_main)
