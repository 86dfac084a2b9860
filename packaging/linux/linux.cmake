# Desktop integration and the Debian package. The desktop file's name is the
# AppStream component id (VARZANO_DESKTOP_ID), as desktops and software
# centres match them.
set(VARZANO_LINUX_DIR ${CMAKE_CURRENT_LIST_DIR})

install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${VARZANO_INSTALL_DIR}/varzano
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/varzano\" SYMBOLIC)")
install(FILES ${VARZANO_LINUX_DIR}/${VARZANO_DESKTOP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VARZANO_LINUX_DIR}/${VARZANO_DESKTOP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${VARZANO_LINUX_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# After the summary line (CPack puts it first).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Operators sign in, work the inbox of visitor conversations, reply, write
internal notes, send files and voice messages, assign, prioritise, close and
reopen conversations, and watch the reports dashboard. The interface is
Persian-first and right-to-left.")
# Qt, libcurl and libsecret come from the libraries the executable links;
# FFmpeg converts voice messages, the emoji font draws emoji in colour and
# the dictionaries check the composer's spelling.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ffmpeg, fonts-noto-color-emoji, myspell-fa, hunspell-en-us")
# A Secret Service keeps the session between starts; without one the client
# asks to sign in every time.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gnome-keyring, qt6-wayland, qt6-xdgdesktopportal-platformtheme")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
