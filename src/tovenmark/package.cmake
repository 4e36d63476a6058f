# The Debian package, made by CPack from whatever build it is run in:
#   cpack --config <build>/CPackConfig.cmake -B <build>/package
# scripts/package.sh makes it from a Release build. Its dependencies are
# computed by dpkg-shlibdeps from the ELF files it holds; its executable and
# web process extension are stripped (the debug information stays out); and
# its executable's bundle marker says "DEB" (mark_bundle.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovenmark-dev)
set(CPACK_PACKAGE_VERSION "${TOVENMARK_VERSION}")
set(CPACK_PACKAGE_VENDOR "Varnholt")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Development edition of the Tovenmark to-do app")
set(CPACK_PACKAGE_DESCRIPTION
    "Tovenmark Dev opens the development deployment of the Tovenmark to-do web app in a window of its own.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Varnholt <tovenmark@varnholt.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TOVENMARK_APP_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/mark_bundle.cmake")
include(CPack)
