# The desktop game as an installable package: `install()` rules for the program, its built
# content (atlas and fonts), a desktop entry and icon and the fonts' licence texts, the
# leaderboard server with its systemd units (packaging/server/: installed, not enabled; the
# package's scripts make the user they run as), and CPack making a .deb of them. scripts/package.sh builds it from the "package" presets; the program
# finds its content in ../share/loadingbay/assets from its bin/ folder (app/asset_dir.cpp).
include(GNUInstallDirs)

set(LB_PACKAGE_VERSION "0.1.0" CACHE STRING "Version of the desktop package")
set(LB_PACKAGE_MAINTAINER "Loading Bay developers <loadingbay@localhost>" CACHE STRING
    "Maintainer field of the desktop package")

install(TARGETS loadingbay loadingbay-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(LB_SERVER_PACKAGING ${CMAKE_CURRENT_LIST_DIR}/../packaging/server)
install(FILES ${LB_SERVER_PACKAGING}/loadingbay-server.service ${LB_SERVER_PACKAGING}/loadingbay-worker@.service
        DESTINATION lib/systemd/system)
install(FILES ${LB_SERVER_PACKAGING}/loadingbay-server.default DESTINATION /etc/default RENAME loadingbay-server)
install(FILES ${LB_SERVER_PACKAGING}/loadingbay-worker.default DESTINATION /etc/default RENAME loadingbay-worker)
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/loadingbay/assets)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../packaging/loadingbay.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The launcher icon: the web page's icon (a board box on the title's sky), drawn at 256 px.
set(LB_ICON_WORK ${CMAKE_BINARY_DIR}/package-icon)
set(LB_ICON_PNG ${LB_ICON_WORK}/loadingbay.png)
add_custom_command(
  OUTPUT ${LB_ICON_PNG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LB_ICON_WORK}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/../assets/art/box.svg ${LB_ICON_WORK}/box.svg
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/../platform/web/page/icon.svg
          ${LB_ICON_WORK}/icon.svg
  COMMAND ${LB_RSVG_CONVERT} --width=256 --height=256 --format=png --output=${LB_ICON_PNG} ${LB_ICON_WORK}/icon.svg
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../assets/art/box.svg ${CMAKE_CURRENT_LIST_DIR}/../platform/web/page/icon.svg
  COMMENT "Drawing the launcher icon"
  VERBATIM)
add_custom_target(lb_package_icon ALL DEPENDS ${LB_ICON_PNG})
install(FILES ${LB_ICON_PNG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# The fonts' own licences travel with the fonts.
set(LB_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/loadingbay)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../packaging/copyright ${CMAKE_CURRENT_LIST_DIR}/../README.md
        DESTINATION ${LB_DOC_DIR})
install(FILES /usr/share/doc/fonts-nanum/copyright DESTINATION ${LB_DOC_DIR} RENAME fonts-nanum.copyright)
install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION ${LB_DOC_DIR}
        RENAME fonts-dejavu-core.copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME loadingbay)
set(CPACK_PACKAGE_VERSION ${LB_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT ${LB_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: load the trucks with boxes of their colour")
set(CPACK_PACKAGE_DESCRIPTION
    "A truck of one colour drives towards the loading bay; tap every box of its colour before it arrives. Combos, fever, coins, items, box costumes and colours, in Korean and English.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The GL and EGL drivers the window and the headless screen draw through (dlopened, so the
# shared-library scan cannot see them).
# adduser: the server's user, made when the package is configured.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri, adduser")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "redis-server")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${LB_SERVER_PACKAGING}/conffiles ${LB_SERVER_PACKAGING}/postinst
                                       ${LB_SERVER_PACKAGING}/prerm ${LB_SERVER_PACKAGING}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
