# Checks of the main program's build-time settings, shared by the build and its tests.

# A base address is a scheme (http or https) and a host with an optional port: nothing after it, so that
# every address is the base followed directly by a path that begins with "/".
function(dunvello_check_base_address name value)
  if(NOT "${value}" MATCHES "^https?://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]+)?$")
    message(FATAL_ERROR
      "${name} is \"${value}\": it must be a scheme (http or https) and a host with an optional port, "
      "with no path and no trailing \"/\", for example http://127.0.0.1:8080")
  endif()
endfunction()

# The caption goes into a C string literal and into a tab header drawn with the ANSI functions.
function(dunvello_check_site_caption value)
  if(NOT "${value}" MATCHES "^[ -~]+$" OR "${value}" MATCHES "[\"\\\\]")
    message(FATAL_ERROR
      "DUNVELLO_SITE_CAPTION is \"${value}\": it must be printable ASCII, not empty, "
      "without quotation marks or backslashes")
  endif()
endfunction()
