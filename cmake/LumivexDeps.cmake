# Minimum versions: Qt 6.4, FFmpeg 5.1 (libavcodec 59.37). rlottie exactly 0.1.0 (Debian 12's
# 0.1+dfsg): the tree drawing copies how that version draws (platform/rlottie_quirks.h).
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Multimedia MultimediaWidgets Test)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavcodec>=59.37 libavformat>=59.27 libavutil>=57.28 libswscale>=6.7 libswresample>=4.7)
pkg_check_modules(RLOTTIE REQUIRED IMPORTED_TARGET rlottie=0.1.0)
# libyuv (Debian libyuv-dev) ships no pkg-config file.
find_path(LIBYUV_INCLUDE_DIR libyuv.h REQUIRED)
find_library(LIBYUV_LIBRARY yuv REQUIRED)
find_package(GTest REQUIRED)
# Qt's test module compiles in each test's build and source folders (for QFINDTESTDATA, unused
# here); without them a test compiles the same in every checkout, and the compiler cache serves
# every checkout.
get_target_property(_qt_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _qt_test_defs EXCLUDE REGEX "^QT_TESTCASE_")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_qt_test_defs}")
# zlib: checksums of the uncompressed PNGs the movie player embeds.
find_package(ZLIB REQUIRED)

add_library(lumivex_ffmpeg INTERFACE)
target_link_libraries(lumivex_ffmpeg INTERFACE PkgConfig::FFMPEG)
add_library(lumivex_rlottie INTERFACE)
target_link_libraries(lumivex_rlottie INTERFACE PkgConfig::RLOTTIE)
add_library(lumivex_yuv INTERFACE)
target_include_directories(lumivex_yuv INTERFACE ${LIBYUV_INCLUDE_DIR})
target_link_libraries(lumivex_yuv INTERFACE ${LIBYUV_LIBRARY})
