# The libraries of the Windows cross build. GoogleTest is built from Debian's source with the cross
# compiler. JSON and CLI11 are header-only, but their host packages' configs would put /usr/include
# ahead of mingw's own headers: the build sees their two header folders alone, through links.
set(UE_WIN_HEADERS ${CMAKE_BINARY_DIR}/win-headers)
# find_package() reads a config here before it looks anywhere else (CMake 3.24 and later).
set(UE_WIN_CONFIGS ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR})
file(MAKE_DIRECTORY ${UE_WIN_HEADERS})
foreach(folder nlohmann CLI)
  file(CREATE_LINK /usr/include/${folder} ${UE_WIN_HEADERS}/${folder} SYMBOLIC)
endforeach()

foreach(package nlohmann_json CLI11)
  if(package STREQUAL "CLI11")
    set(target CLI11::CLI11)
  else()
    set(target nlohmann_json::nlohmann_json)
  endif()
  string(TOLOWER ${package} name)
  file(WRITE ${UE_WIN_CONFIGS}/${name}-config.cmake
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${UE_WIN_HEADERS})\n"
    "endif()\n")
endforeach()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
file(WRITE ${UE_WIN_CONFIGS}/gtest-config.cmake
  "if(NOT TARGET GTest::gtest)\n"
  "  add_library(GTest::gtest ALIAS gtest)\n"
  "  add_library(GTest::gtest_main ALIAS gtest_main)\n"
  "endif()\n")
