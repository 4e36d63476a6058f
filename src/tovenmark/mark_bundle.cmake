# Run by CPack once the files are staged and stripped, before they are packed:
# the executable's bundle marker ends in "DEB" from here on, so that the
# program answers "deb" for its bundle kind. The marker is patched in place
# (same length) and must occur exactly once.
file(GLOB_RECURSE executables "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/tovenmark-dev")
list(LENGTH executables count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "mark_bundle: expected one staged tovenmark-dev, found ${count} under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
execute_process(
  COMMAND perl -0777 -i -pe
          "$n = s/__VEYRA_BUNDLE_TYPE_VAR_UNK/__VEYRA_BUNDLE_TYPE_VAR_DEB/g; die qq(found the bundle marker $n times, not once\\n) unless $n == 1"
          "${executables}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "mark_bundle: could not mark ${executables} as a Debian package")
endif()
