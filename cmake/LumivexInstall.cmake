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
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/lumivex-template.xml DESTINATION share/mime/packages)

set(LUMIVEX_HOMEPAGE "https://lumivex.app/")
set(LUMIVEX_MAINTAINER "Lumivex developers <maintainers@lumivex.app>" CACHE STRING
    "The package's Maintainer field: name <address>")
string(REGEX REPLACE ".*<(.*)>.*" "\\1" LUMIVEX_MAINTAINER_EMAIL "${LUMIVEX_MAINTAINER}")

# The changelog's newest entry names the release: it must be the project's version.
set(_changelog ${PROJECT_SOURCE_DIR}/data/package/changelog)
file(STRINGS ${_changelog} _changelog_lines)
list(GET _changelog_lines 0 _changelog_head)
if(NOT _changelog_head MATCHES "^lumivex \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/package/changelog starts with '${_changelog_head}', not version ${PROJECT_VERSION}")
endif()
# Its date (" -- NAME <ADDRESS>  Fri, 18 Dec 2026 ...") is the release date in the AppStream file.
foreach(_line IN LISTS _changelog_lines)
  if(_line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND _months ${CMAKE_MATCH_2} _month)
    math(EXPR _month "${_month} + 1")
    string(LENGTH "${CMAKE_MATCH_1}" _day_digits)
    set(_day ${CMAKE_MATCH_1})
    if(_day_digits EQUAL 1)
      set(_day 0${_day})
    endif()
    if(_month LESS 10)
      set(_month 0${_month})
    endif()
    set(LUMIVEX_RELEASE_DATE ${CMAKE_MATCH_3}-${_month}-${_day})
    break()
  endif()
endforeach()

# Documents Debian asks for: machine-readable copyright, the changelog compressed without a time
# stamp, manual pages made from the programs' own --help and --version (help2man).
set(_package_dir ${CMAKE_BINARY_DIR}/package)
configure_file(${PROJECT_SOURCE_DIR}/data/desktop/app.lumivex.Lumivex.metainfo.xml.in
               ${_package_dir}/app.lumivex.Lumivex.metainfo.xml @ONLY)
install(FILES ${_package_dir}/app.lumivex.Lumivex.metainfo.xml DESTINATION share/metainfo)
find_program(LUMIVEX_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${_package_dir}/changelog.gz
  COMMAND ${LUMIVEX_GZIP} -9n -c ${_changelog} > ${_package_dir}/changelog.gz
  DEPENDS ${_changelog})
set(_package_docs ${_package_dir}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/package/copyright ${_package_dir}/changelog.gz DESTINATION share/doc/lumivex)

find_program(LUMIVEX_HELP2MAN help2man)
if(LUMIVEX_HELP2MAN)
  set(_what_lumivex "make video albums from photos, songs and lyrics")
  set(_what_lumivex-render "render a video album without windows")
  set(_what_lumivex-pack "make, inspect and unpack Lumivex template packages")
  set(_what_lumivex-install-data "create the Lumivex data tree")
  foreach(prog IN LISTS _programs)
    set(_page ${_package_dir}/man/${prog}.1)
    add_custom_command(OUTPUT ${_page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_package_dir}/man
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${LUMIVEX_HELP2MAN} --no-info --section=1 "--name=${_what_${prog}}"
              --output=${_page} $<TARGET_FILE:${prog}>
      COMMAND ${LUMIVEX_GZIP} -9nf ${_page}
      DEPENDS ${prog}
      COMMENT "Manual page of ${prog}"
      VERBATIM)
    list(APPEND _package_docs ${_page}.gz)
    install(FILES ${_page}.gz DESTINATION share/man/man1)
  endforeach()
else()
  message(WARNING "help2man not found: no manual pages (scripts/packages.txt lists it)")
endif()
add_custom_target(lumivex_package_docs ALL DEPENDS ${_package_docs})

set(CPACK_PACKAGE_NAME lumivex)
set(CPACK_PACKAGE_VENDOR "Lumivex")
set(CPACK_PACKAGE_CONTACT "${LUMIVEX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMIVEX_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Video album maker: photos, songs and lyrics into VCD, SVCD, DVD, MP4 or AVI")
# Debian wants the description's lines within 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Lumivex fits photos into animated album templates, previews the album with\n"
  "music and synchronised lyrics, and renders it to a video file: MPEG for VCD,\n"
  "SVCD or DVD, MP4 or AVI. lumivex-render does the same without windows.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, not linked: Qt's image plugins, the MP3 playback backend, the CJK font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-image-formats-plugins, gstreamer1.0-plugins-good, fonts-noto-cjk, dvdauthor, genisoimage, vcdimager")
include(CPack)
