# What `cmake --install` puts under the prefix: the executable (the web process
# extension goes to lib/veyra/web-extensions, where the executable looks for
# it, by its own rule), the desktop file, the icon theme entries and the
# AppStream data. Every file is named for the application identifier, which
# is also the program's WM_CLASS and Wayland app id.
include(GNUInstallDirs)

install(TARGETS tovenmark-dev RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(_desktop_dir "${PROJECT_BINARY_DIR}/generated/tovenmark/desktop")
# The desktop file names the executable by its installed path, which is known
# only when installing (CPack installs under a prefix of its own): the
# configure step fills in everything else and keeps the placeholder.
set(TOVENMARK_EXEC "@TOVENMARK_EXEC@")
configure_file(desktop/app.desktop.in "${_desktop_dir}/app.desktop.in" @ONLY)
configure_file(desktop/app.metainfo.xml.in "${_desktop_dir}/${TOVENMARK_IDENTIFIER}.metainfo.xml" @ONLY)
install(CODE "
  set(TOVENMARK_EXEC \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tovenmark-dev\")
  configure_file(\"${_desktop_dir}/app.desktop.in\" \"${_desktop_dir}/${TOVENMARK_IDENTIFIER}.desktop\" @ONLY)
")
install(FILES "${_desktop_dir}/${TOVENMARK_IDENTIFIER}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${_desktop_dir}/${TOVENMARK_IDENTIFIER}.metainfo.xml" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size IN LISTS TOVENMARK_ICON_SIZES)
  install(FILES "${PROJECT_BINARY_DIR}/generated/tovenmark/icons/${size}.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TOVENMARK_IDENTIFIER}.png)
endforeach()
install(FILES "${TOVENMARK_ICON_SOURCE}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TOVENMARK_IDENTIFIER}.svg)
