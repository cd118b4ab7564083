# The demo album: photos and a song drawn and synthesized at build time, the song
# encoded to MP3 by the ffmpeg program, and the committed LRC beside them.
find_program(LUMIVEX_FFMPEG_PROGRAM ffmpeg REQUIRED)
set(_demo_out ${CMAKE_BINARY_DIR}/data/demo)

add_executable(lumivex_make_demo_media ${CMAKE_CURRENT_SOURCE_DIR}/demo/make_demo_media.cpp)
target_link_libraries(lumivex_make_demo_media PRIVATE Qt6::Gui)
lumivex_warnings(lumivex_make_demo_media)

set(_demo_photos
  01_sunset_4000x3000.jpg 02_ocean_1920x1080.jpg 03_city_night_1080x1920.jpg 04_meadow_1600x1200.jpg
  05_shapes_800x800.jpg 06_rainbow_2048x1536_exif_rotated.jpg 07_forest_1200x1600.jpg
  08_aurora_2560x1440.jpg 09_balloons_1024x768.png 10_snow_480x640.jpg 11_beach_640x480.jpg
  12_sunset_tall_900x1600.jpg)
list(TRANSFORM _demo_photos PREPEND ${_demo_out}/photos/)

add_custom_command(
  OUTPUT ${_demo_photos} ${_demo_out}/song.wav
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:lumivex_make_demo_media> ${_demo_out}
  DEPENDS lumivex_make_demo_media
  COMMENT "Drawing the demo photos and synthesizing the demo song")
add_custom_command(
  OUTPUT ${_demo_out}/song.mp3
  COMMAND ${LUMIVEX_FFMPEG_PROGRAM} -hide_banner -loglevel error -y -i ${_demo_out}/song.wav
          -c:a libmp3lame -b:a 160k -metadata title=Lumivex\ Little\ Serenade ${_demo_out}/song.mp3
  DEPENDS ${_demo_out}/song.wav
  COMMENT "Encoding the demo song to MP3")
add_custom_command(
  OUTPUT ${_demo_out}/song.lrc
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/demo/song.lrc ${_demo_out}/song.lrc
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/demo/song.lrc)
add_custom_target(lumivex_demo_data ALL DEPENDS ${_demo_photos} ${_demo_out}/song.mp3 ${_demo_out}/song.lrc)
