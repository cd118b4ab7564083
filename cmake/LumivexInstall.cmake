# Install layout: programs in <prefix>/bin, the supplied data (data root copy, sample templates,
# demo album and whatever else the data/ build packs) in <prefix>/share/lumivex, found by the
# programs relative to their own folder (storage/install_layout.h). `cpack -G DEB` makes the
# Debian package; its dependencies are the packages of the shared libraries the programs load
# (dpkg-shlibdeps) plus the packages they use at run time without linking them.
set(_programs lumivex-render lumivex-pack lumivex-install-data)
if(TARGET lumivex)
  list(PREPEND _programs lumivex)
endif()
install(TARGETS ${_programs} RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION share/lumivex
  PATTERN CMakeFiles EXCLUDE
  PATTERN "*_autogen" EXCLUDE
  PATTERN "*.cmake" EXCLUDE
  PATTERN "*.wav" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/lumivex.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/lumivex.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME lumivex)
set(CPACK_PACKAGE_VENDOR "Lumivex")
set(CPACK_PACKAGE_CONTACT "Lumivex developers <lumivex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Video album maker: photos, songs and lyrics into VCD, SVCD, DVD, MP4 or AVI")
set(CPACK_PACKAGE_DESCRIPTION
  "Lumivex fits photos into animated album templates, previews the album with music and\n synchronised lyrics, and renders it to a video file. lumivex-render does the same without windows.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, not linked: Qt's image plugins, the MP3 playback backend, the CJK font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, gstreamer1.0-plugins-good, fonts-noto-cjk, dvdauthor, genisoimage, vcdimager")
include(CPack)
