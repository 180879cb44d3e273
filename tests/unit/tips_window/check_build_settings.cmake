# Runs one check of the build-time settings: cmake -DNAME=... -DVALUE=... -P check_build_settings.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../../tips_window/build_settings.cmake)
if(NAME STREQUAL "DUNVELLO_SITE_CAPTION")
  dunvello_check_site_caption("${VALUE}")
else()
  dunvello_check_base_address(${NAME} "${VALUE}")
endif()
