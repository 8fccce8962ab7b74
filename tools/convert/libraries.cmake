# The Debian libraries smconvert builds on, found with clear messages when
# one is missing. Defines the interface targets smconvert_libraries
# (libmseed, pugixml, libsoxr) and smconvert_cli11 (header-only CLI11).
include_guard(GLOBAL)
find_package(PkgConfig QUIET)

function(smconvert_need_library var header library package)
  find_path(${var}_INCLUDE ${header})
  find_library(${var}_LIBRARY ${library})
  if(NOT ${var}_INCLUDE OR NOT ${var}_LIBRARY)
    message(FATAL_ERROR "smconvert needs ${header} and lib${library}: "
      "install the Debian package ${package} (scripts/setup does, as root)")
  endif()
  set(${var}_INCLUDE ${${var}_INCLUDE} PARENT_SCOPE)
  set(${var}_LIBRARY ${${var}_LIBRARY} PARENT_SCOPE)
endfunction()

smconvert_need_library(MSEED libmseed.h mseed libmseed-dev)
smconvert_need_library(SOXR soxr.h soxr libsoxr-dev)
smconvert_need_library(PUGIXML pugixml.hpp pugixml libpugixml-dev)

add_library(smconvert_libraries INTERFACE)
target_include_directories(smconvert_libraries SYSTEM INTERFACE
  ${MSEED_INCLUDE} ${SOXR_INCLUDE} ${PUGIXML_INCLUDE})
target_link_libraries(smconvert_libraries INTERFACE
  ${MSEED_LIBRARY} ${SOXR_LIBRARY} ${PUGIXML_LIBRARY})

find_package(CLI11 CONFIG QUIET)
add_library(smconvert_cli11 INTERFACE)
if(TARGET CLI11::CLI11)
  target_link_libraries(smconvert_cli11 INTERFACE CLI11::CLI11)
else()
  find_path(CLI11_INCLUDE CLI/CLI.hpp)
  if(NOT CLI11_INCLUDE)
    message(FATAL_ERROR "smconvert needs CLI/CLI.hpp: install the Debian "
      "package libcli11-dev (scripts/setup does, as root)")
  endif()
  target_include_directories(smconvert_cli11 SYSTEM INTERFACE ${CLI11_INCLUDE})
endif()
