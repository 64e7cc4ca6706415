# The browser build (the `wasm` preset, Debian's emscripten 3.1.6). Everything lands in
# ${CMAKE_BINARY_DIR}/web/, the folder a web server serves as it is:
#   index.html, loader.js      our page and its script (platform/web/page/)
#   loadingbay.js/.wasm        the game, with its content in the module (/assets: the atlas's
#                              index, a few KB; no third request for main() to wait on)
#   fonts/*.ttf                the fonts, cut down to the characters the game's texts use, fetched
#                              once the first frame is up, and their licences
#   art/page*.webp             the atlas pages, fetched and decoded by the browser while the intro
#                              plays (page 0, the logo, first)
#   manifest.webmanifest, icon-192.png, icon-512.png   what installing the page needs
#   favicon.ico                the tab's icon (16 and 32 px), where browsers look for it first
#   *.br, *.gz                 beside each file that compresses (the page, the scripts, the
#                              module, the content, the fonts): brotli and gzip at their best, for
#                              a server that sends them as they are (tools/web_serve.py does)
#   sw.js                      the service worker, stamped with a hash of all of the above, so a
#                              new build is a new cache and an old one is dropped
# The content is made with programs of the build machine: the atlas packer is compiled with the
# host's C++ compiler (em++ would make a .js of it), the art is rasterised at LB_WEB_ART_SCALE
# (the game's art is drawn for a 1080 x 1920 screen; a phone draws at most about 720 x 1280 at
# our capped pixel ratio), python3-pil codes the pages as WebP, and python3-fonttools subsets
# the fonts.

# The toolchain's libc++ lacks floating-point from_chars/to_chars and warns about the
# experimental coroutines that engine/coro.h has to use; every library sees both fixes. No
# run-time type information: nothing asks for it (components are found by their class's key),
# and its type names were about 8 KB of the compressed module.
target_compile_options(lb_engine PUBLIC
  -include ${CMAKE_CURRENT_LIST_DIR}/../platform/web/charconv_compat.h
  -Wno-deprecated-experimental-coroutine -fno-rtti)

set(LB_WEB_ART_SCALE "0.6667" CACHE STRING "Zoom factor for the browser's atlas")
# How the pages are coded: empty is tools/web_atlas_webp.py's own choice (which its build-time
# fidelity check holds to), so a build folder never keeps an old default in its cache.
set(LB_WEB_WEBP_QUALITY "" CACHE STRING "WebP quality of the browser's atlas pages (empty: the tool's default)")
set(LB_WEB_WEBP_ALPHA_LEVELS "" CACHE STRING "Levels the pages' alpha is rounded to (empty: the tool's default)")
set(LB_WEB_WEBP_OPTIONS)
if(LB_WEB_WEBP_QUALITY)
  list(APPEND LB_WEB_WEBP_OPTIONS --quality=${LB_WEB_WEBP_QUALITY})
endif()
if(LB_WEB_WEBP_ALPHA_LEVELS)
  list(APPEND LB_WEB_WEBP_OPTIONS --alpha-levels=${LB_WEB_WEBP_ALPHA_LEVELS})
endif()
set(LB_ART_FIRST "logo_studio,white" CACHE STRING "The images the first frame shows (atlas page 0)")
set(LB_WEB_OUT ${CMAKE_BINARY_DIR}/web)
set(LB_WEB_CONTENT ${CMAKE_BINARY_DIR}/web-content)  # embedded as /assets
set(LB_WEB_WORK ${CMAKE_BINARY_DIR}/web-work)
file(MAKE_DIRECTORY ${LB_WEB_OUT} ${LB_WEB_OUT}/art ${LB_WEB_CONTENT} ${LB_WEB_WORK}/raster ${LB_WEB_WORK}/icon)
# Fonts were preloaded content once, and the content a file of its own: a build folder of then
# must not ship either.
file(GLOB LB_WEB_STALE_FONTS ${LB_WEB_CONTENT}/*.ttf ${LB_WEB_OUT}/loadingbay.data ${LB_WEB_OUT}/loadingbay.data.*)
if(LB_WEB_STALE_FONTS)
  file(REMOVE ${LB_WEB_STALE_FONTS})
endif()
set(LB_SOURCE ${CMAKE_CURRENT_LIST_DIR}/..)
set(LB_PAGE ${LB_SOURCE}/platform/web/page)

find_program(LB_HOST_CXX NAMES g++ c++ clang++ PATHS /usr/bin NO_DEFAULT_PATH)
find_program(LB_RSVG_CONVERT rsvg-convert)
find_program(LB_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)  # Debian's, with fontTools and PIL
find_program(LB_BROTLI brotli)
find_program(LB_GZIP gzip)
set(tools LB_HOST_CXX LB_RSVG_CONVERT LB_HOST_PYTHON LB_BROTLI LB_GZIP)
foreach(tool ${tools})
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} not found: run scripts/install-web-deps.sh")
  endif()
endforeach()
execute_process(COMMAND ${LB_HOST_PYTHON} -c "import fontTools.subset, PIL.Image" RESULT_VARIABLE no_modules
                OUTPUT_QUIET ERROR_QUIET)
if(no_modules)
  message(FATAL_ERROR "python3-fonttools or python3-pil is missing: run scripts/install-web-deps.sh")
endif()

# --- The game's code for the browser -------------------------------------------------------
add_library(lb_web_platform STATIC ${LB_SOURCE}/platform/prefs/prefs_text.cpp
  ${LB_SOURCE}/platform/prefs/file_preference_store.cpp ${LB_SOURCE}/platform/prefs/disk.cpp
  ${LB_SOURCE}/platform/prefs/regular_file.cpp)
file(GLOB_RECURSE LB_WEB_PLATFORM_SRCS CONFIGURE_DEPENDS
  ${LB_SOURCE}/platform/gl/*.cpp ${LB_SOURCE}/platform/web/*.cpp)
target_sources(lb_web_platform PRIVATE ${LB_WEB_PLATFORM_SRCS})
target_include_directories(lb_web_platform PUBLIC ${LB_SOURCE})
target_include_directories(lb_web_platform SYSTEM PUBLIC /usr/include/stb)
target_compile_options(lb_web_platform PRIVATE ${LB_WARNINGS})
target_link_libraries(lb_web_platform PUBLIC lb_engine)

# Speed where the frame spends its time, size everywhere else: the engine (the step, the draw
# list, the widget walks, particles, the mixer), the renderer's batching and text, the play
# scene's components, the rules core and the shell's frame are compiled for speed (-O2), the rest for size
# (-Os; the link's -Oz). Size-optimised code keeps the standard library's little helpers
# (a string's size, a hash lookup, a vector filled byte by byte) out of line.
set(LB_WEB_FAST_SOURCES
  platform/gl/renderer.cpp platform/gl/quad_batch.cpp platform/gl/glyph_cache.cpp platform/gl/gl_atlas.cpp
  platform/gl/text_layout.cpp platform/gl/font_set.cpp platform/web/web_input.cpp app/web_main.cpp)
file(GLOB LB_WEB_FAST_GAME CONFIGURE_DEPENDS RELATIVE ${LB_SOURCE} ${LB_SOURCE}/gameplay/*.cpp)
list(APPEND LB_WEB_FAST_SOURCES ${LB_WEB_FAST_GAME} scenes/game_scene.cpp)
list(TRANSFORM LB_WEB_FAST_SOURCES PREPEND ${LB_SOURCE}/)
set_source_files_properties(${LB_WEB_FAST_SOURCES} PROPERTIES COMPILE_OPTIONS -O2)
target_compile_options(lb_engine PRIVATE -O2)
target_compile_options(lb_rules PRIVATE -O2)

# The shell and the few app files it shares with the other shells.
add_executable(loadingbay
  ${LB_SOURCE}/app/web_main.cpp ${LB_SOURCE}/app/web_state.cpp
  ${LB_SOURCE}/app/app_session.cpp ${LB_SOURCE}/app/input_script.cpp ${LB_SOURCE}/app/service_choice.cpp
  ${LB_SOURCE}/app/file_replay_store.cpp ${LB_SOURCE}/app/data_folder.cpp ${LB_SOURCE}/app/web_replay_store.cpp
  ${LB_SOURCE}/app/network_game_services.cpp ${LB_SOURCE}/app/board_client.cpp ${LB_SOURCE}/app/server_address.cpp ${LB_SOURCE}/app/fetch_transport.cpp
  ${LB_SOURCE}/app/replay_watch.cpp ${LB_SOURCE}/app/replay_sharer.cpp ${LB_SOURCE}/app/web_replay_sharer.cpp)
target_compile_options(loadingbay PRIVATE ${LB_WARNINGS})
# The online client reads and writes JSON with Debian's nlohmann-json (headers only); the
# toolchain must not see the rest of the build machine's /usr/include.
file(MAKE_DIRECTORY ${LB_WEB_WORK}/include)
file(CREATE_LINK /usr/include/nlohmann ${LB_WEB_WORK}/include/nlohmann SYMBOLIC)
target_include_directories(loadingbay SYSTEM PRIVATE ${LB_WEB_WORK}/include)
target_link_libraries(loadingbay PRIVATE lb_game lb_web_platform)
set_target_properties(loadingbay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LB_WEB_OUT})

# --- Content: the atlas at the browser's scale, the fonts subset ---------------------------
set(LB_HOST_PACKER ${LB_WEB_WORK}/atlas_pack)
add_custom_command(
  OUTPUT ${LB_HOST_PACKER}
  COMMAND ${LB_HOST_CXX} -std=c++20 -O2 -I/usr/include/stb -I${LB_SOURCE} ${LB_SOURCE}/tools/atlas_pack.cpp -o ${LB_HOST_PACKER}
  DEPENDS ${LB_SOURCE}/tools/atlas_pack.cpp ${LB_SOURCE}/platform/gl/atlas_page_format.h
  COMMENT "Building the atlas packer for the build machine"
  VERBATIM)

# Every picture at LB_WEB_ART_SCALE times the game's own factor for it (cmake/art_scales.cmake);
# the index records the factor, so the game still knows each picture's drawn size.
include(${CMAKE_CURRENT_LIST_DIR}/art_scales.cmake)
file(GLOB LB_WEB_SVGS CONFIGURE_DEPENDS ${LB_SOURCE}/assets/art/*.svg)
list(SORT LB_WEB_SVGS)
set(LB_WEB_PNGS)
set(LB_WEB_ZOOMS)
foreach(svg ${LB_WEB_SVGS})
  get_filename_component(stem ${svg} NAME_WE)
  set(png ${LB_WEB_WORK}/raster/${stem}.png)
  lb_art_own_scale(own ${stem})
  set(zoom "${LB_WEB_ART_SCALE}")
  if(NOT own STREQUAL "1")
    execute_process(COMMAND ${LB_HOST_PYTHON} -c "print(round(${LB_WEB_ART_SCALE} * ${own}, 6))"
                    OUTPUT_VARIABLE zoom OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  list(APPEND LB_WEB_ZOOMS --zoom ${stem}=${zoom})
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${LB_RSVG_CONVERT} --zoom=${zoom} --format=png --output=${png} ${svg}
    DEPENDS ${svg} ${CMAKE_CURRENT_LIST_DIR}/art_scales.cmake
    VERBATIM)
  list(APPEND LB_WEB_PNGS ${png})
endforeach()
# The packer writes PNG pages (the browser decodes those itself) and atlas.txt, which stands for
# the pages in the build's dependencies; the shrinker rewrites every page into the content.
add_custom_command(
  OUTPUT ${LB_WEB_WORK}/pages/atlas.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LB_WEB_WORK}/pages
  COMMAND ${LB_HOST_PACKER} --png --out ${LB_WEB_WORK}/pages --first ${LB_ART_FIRST} ${LB_WEB_ZOOMS} ${LB_WEB_PNGS}
  DEPENDS ${LB_HOST_PACKER} ${LB_WEB_PNGS}
  COMMENT "Packing the browser's texture atlas"
  VERBATIM)
# The pages are served beside the page (art/) and fetched while the intro plays; only the index
# travels in the module's embedded content.
add_custom_command(
  OUTPUT ${LB_WEB_CONTENT}/atlas.txt
  COMMAND ${LB_HOST_PYTHON} ${LB_SOURCE}/tools/web_atlas_webp.py ${LB_WEB_WORK}/pages ${LB_WEB_OUT}/art
          ${LB_WEB_CONTENT}/atlas.txt ${LB_WEB_WEBP_OPTIONS}
  DEPENDS ${LB_WEB_WORK}/pages/atlas.txt ${LB_SOURCE}/tools/web_atlas_webp.py
  COMMENT "Coding the browser's atlas pages as WebP"
  VERBATIM)

# Every text the game shows is written in its C++ sources; the character list is remade on
# every build (cheap) and changes, and so subsets the fonts again, only when a text does.
set(LB_GAME_DIRS engine gamekit gameplay data shop frontend services scenes assets replay)
set(LB_WEB_CHARS ${LB_WEB_WORK}/chars.txt)
set(game_dirs)
foreach(dir ${LB_GAME_DIRS})
  list(APPEND game_dirs ${LB_SOURCE}/${dir})
endforeach()
add_custom_target(lb_web_chars
  COMMAND ${LB_HOST_PYTHON} ${LB_SOURCE}/tools/web_text_chars.py ${LB_WEB_CHARS} ${game_dirs}
  BYPRODUCTS ${LB_WEB_CHARS}
  COMMENT "Listing the characters of the game's texts"
  VERBATIM)

# The fonts are fetched by the page once the first frame is up (platform/web/web_font_fetcher.h),
# from fonts/ beside it, with their licences; each face keeps only the characters the game draws
# with it (tools/web_font_subset.py).
set(LB_WEB_FONTS
  /usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf
  /usr/share/fonts/truetype/nanum/NanumSquareRoundR.ttf
  /usr/share/fonts/truetype/nanum/NanumGothicBold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(LB_WEB_FONT_OUTS)
foreach(font ${LB_WEB_FONTS})
  get_filename_component(name ${font} NAME)
  list(APPEND LB_WEB_FONT_OUTS ${LB_WEB_OUT}/fonts/${name})
endforeach()
add_custom_command(
  OUTPUT ${LB_WEB_FONT_OUTS}
  COMMAND ${LB_HOST_PYTHON} ${LB_SOURCE}/tools/web_font_subset.py ${LB_WEB_CHARS} ${LB_WEB_OUT}/fonts ${LB_WEB_FONTS}
  DEPENDS ${LB_WEB_FONTS} ${LB_WEB_CHARS} lb_web_chars ${LB_SOURCE}/tools/web_font_subset.py
  COMMENT "Subsetting the browser's fonts"
  VERBATIM)
set(LB_WEB_FONT_LICENCES ${LB_WEB_OUT}/fonts/fonts-nanum.copyright ${LB_WEB_OUT}/fonts/fonts-dejavu-core.copyright)
add_custom_command(
  OUTPUT ${LB_WEB_FONT_LICENCES}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/doc/fonts-nanum/copyright ${LB_WEB_OUT}/fonts/fonts-nanum.copyright
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/doc/fonts-dejavu-core/copyright
          ${LB_WEB_OUT}/fonts/fonts-dejavu-core.copyright
  DEPENDS /usr/share/doc/fonts-nanum/copyright /usr/share/doc/fonts-dejavu-core/copyright
  VERBATIM)

add_custom_target(lb_web_content DEPENDS ${LB_WEB_CONTENT}/atlas.txt ${LB_WEB_FONT_OUTS} ${LB_WEB_FONT_LICENCES})
add_dependencies(loadingbay lb_web_content)

set(LB_WEB_EXPORTED_FUNCTIONS "_main,_malloc,_free")
target_link_options(loadingbay PRIVATE
  "SHELL:--embed-file ${LB_WEB_CONTENT}@/assets"
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=${LB_WEB_EXPORTED_FUNCTIONS}
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall
  -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
  # Smallest code at link time and the smaller allocator: the module is most of what the first
  # frame waits for, and the game's frame costs a fraction of a millisecond either way (-4 KB).
  -Oz -sMALLOC=emmalloc)
set_property(TARGET loadingbay APPEND PROPERTY LINK_DEPENDS ${LB_WEB_CONTENT}/atlas.txt)

# --- The page, the install manifest, the icons and the service worker ----------------------
set(LB_WEB_PAGE_OUTS)
# loader.js goes out without its comments and spaces (emscripten's own JavaScript printer, which
# reprints the same program), about 2.4 KB fewer compressed bytes before the first frame.
find_program(LB_NODE NAMES node nodejs)
set(LB_JS_PRINTER ${EMSCRIPTEN_ROOT_PATH}/tools/acorn-optimizer.js)
if(NOT LB_NODE OR NOT EXISTS ${LB_JS_PRINTER})
  message(FATAL_ERROR "node or emscripten's tools/acorn-optimizer.js not found: run scripts/install-web-deps.sh")
endif()
add_custom_command(
  OUTPUT ${LB_WEB_OUT}/loader.js
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${LB_NODE} ${LB_JS_PRINTER} ${LB_PAGE}/loader.js
          minifyWhitespace > ${LB_WEB_WORK}/loader.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LB_WEB_WORK}/loader.js ${LB_WEB_OUT}/loader.js
  DEPENDS ${LB_PAGE}/loader.js
  BYPRODUCTS ${LB_WEB_WORK}/loader.js
  COMMENT "Printing loader.js without comments"
  VERBATIM)
list(APPEND LB_WEB_PAGE_OUTS ${LB_WEB_OUT}/loader.js)
foreach(file index.html manifest.webmanifest)
  add_custom_command(
    OUTPUT ${LB_WEB_OUT}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LB_PAGE}/${file} ${LB_WEB_OUT}/${file}
    DEPENDS ${LB_PAGE}/${file}
    VERBATIM)
  list(APPEND LB_WEB_PAGE_OUTS ${LB_WEB_OUT}/${file})
endforeach()

# The icon is the board box of the game's art on the title's sky; librsvg reads the box from
# beside the icon's own file, so one rule puts the two side by side and each size only reads them.
set(LB_WEB_ICON_SRC ${LB_WEB_WORK}/icon/icon.svg ${LB_WEB_WORK}/icon/box.svg)
add_custom_command(
  OUTPUT ${LB_WEB_ICON_SRC}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LB_PAGE}/icon.svg ${LB_WEB_WORK}/icon/icon.svg
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LB_SOURCE}/assets/art/box.svg ${LB_WEB_WORK}/icon/box.svg
  DEPENDS ${LB_PAGE}/icon.svg ${LB_SOURCE}/assets/art/box.svg
  VERBATIM)
foreach(size 192 512)
  add_custom_command(
    OUTPUT ${LB_WEB_OUT}/icon-${size}.png
    COMMAND ${LB_RSVG_CONVERT} --width=${size} --height=${size} --format=png
            --output=${LB_WEB_OUT}/icon-${size}.png ${LB_WEB_WORK}/icon/icon.svg
    DEPENDS ${LB_WEB_ICON_SRC}
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  list(APPEND LB_WEB_PAGE_OUTS ${LB_WEB_OUT}/icon-${size}.png)
endforeach()

# The tab's icon: the 32 px drawing, with a 16 px one, in one .ico (python3-pil writes it).
add_custom_command(
  OUTPUT ${LB_WEB_OUT}/favicon.ico
  COMMAND ${LB_RSVG_CONVERT} --width=32 --height=32 --format=png --output=${LB_WEB_WORK}/icon/favicon-32.png
          ${LB_WEB_WORK}/icon/icon.svg
  COMMAND ${LB_HOST_PYTHON} -c "import sys, PIL.Image; PIL.Image.open(sys.argv[1]).save(sys.argv[2], sizes=[(16, 16), (32, 32)])"
          ${LB_WEB_WORK}/icon/favicon-32.png ${LB_WEB_OUT}/favicon.ico
  DEPENDS ${LB_WEB_ICON_SRC}
  COMMENT "Drawing the tab's icon"
  VERBATIM)
list(APPEND LB_WEB_PAGE_OUTS ${LB_WEB_OUT}/favicon.ico)

# What the service worker caches, in the order the page needs it.
set(LB_WEB_CACHED index.html loader.js loadingbay.js loadingbay.wasm
    manifest.webmanifest icon-192.png icon-512.png favicon.ico)
add_custom_command(
  OUTPUT ${LB_WEB_OUT}/sw.js
  COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${LB_PAGE}/sw.js -DOUT=${LB_WEB_OUT}/sw.js -DDIR=${LB_WEB_OUT}
          "-DFILES=${LB_WEB_CACHED}" "-DGLOB=art/*.webp;fonts/*.ttf" -P ${CMAKE_CURRENT_LIST_DIR}/web_service_worker.cmake
  DEPENDS ${LB_PAGE}/sw.js ${CMAKE_CURRENT_LIST_DIR}/web_service_worker.cmake loadingbay ${LB_WEB_PAGE_OUTS}
          ${LB_WEB_CONTENT}/atlas.txt ${LB_WEB_FONT_OUTS}
  COMMENT "Stamping the service worker with the build's version"
  VERBATIM)

# Every file that compresses, precompressed beside itself (name.br, name.gz). -n keeps gzip's
# output the same from build to build. WebP, PNG and the icon are compressed already.
set(LB_WEB_COMPRESSED)
foreach(file index.html loader.js loadingbay.js loadingbay.wasm manifest.webmanifest sw.js
             ${LB_WEB_FONT_OUTS})
  get_filename_component(path ${file} ABSOLUTE BASE_DIR ${LB_WEB_OUT})
  if(file MATCHES "^loadingbay\\.")
    set(made_by loadingbay)  # the linker writes them
  else()
    set(made_by ${path})
  endif()
  add_custom_command(
    OUTPUT ${path}.br ${path}.gz
    COMMAND ${LB_BROTLI} --quality=11 --force --keep --output=${path}.br ${path}
    COMMAND ${LB_GZIP} -9 -n --force --keep ${path}
    COMMAND ${CMAKE_COMMAND} -E touch ${path}.br ${path}.gz  # both keep the original's time otherwise
    DEPENDS ${made_by}
    VERBATIM)
  list(APPEND LB_WEB_COMPRESSED ${path}.br ${path}.gz)
endforeach()
add_custom_target(lb_web_page ALL DEPENDS ${LB_WEB_PAGE_OUTS} ${LB_WEB_OUT}/sw.js ${LB_WEB_COMPRESSED})


# The floor program the browser benchmarks pair the game with (bench/web_floor/): the least
# module that clears a WebGL frame, built with the same toolchain and link options that set the
# module's size and start-up, served from web/floor/ by the same server, precompressed the same.
set(LB_WEB_FLOOR ${LB_WEB_OUT}/floor)
file(MAKE_DIRECTORY ${LB_WEB_FLOOR})
add_executable(web_floor ${LB_SOURCE}/bench/web_floor/floor.c)
target_link_options(web_floor PRIVATE -sENVIRONMENT=web -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -Oz -sMALLOC=emmalloc)
set_target_properties(web_floor PROPERTIES OUTPUT_NAME floor RUNTIME_OUTPUT_DIRECTORY ${LB_WEB_FLOOR})
add_custom_command(
  OUTPUT ${LB_WEB_FLOOR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LB_SOURCE}/bench/web_floor/index.html ${LB_WEB_FLOOR}/index.html
  DEPENDS ${LB_SOURCE}/bench/web_floor/index.html
  VERBATIM)
set(LB_WEB_FLOOR_COMPRESSED)
foreach(file index.html floor.js floor.wasm)
  if(file STREQUAL "index.html")
    set(made_by ${LB_WEB_FLOOR}/index.html)
  else()
    set(made_by web_floor)
  endif()
  add_custom_command(
    OUTPUT ${LB_WEB_FLOOR}/${file}.br ${LB_WEB_FLOOR}/${file}.gz
    COMMAND ${LB_BROTLI} --quality=11 --force --keep --output=${LB_WEB_FLOOR}/${file}.br ${LB_WEB_FLOOR}/${file}
    COMMAND ${LB_GZIP} -9 -n --force --keep ${LB_WEB_FLOOR}/${file}
    COMMAND ${CMAKE_COMMAND} -E touch ${LB_WEB_FLOOR}/${file}.br ${LB_WEB_FLOOR}/${file}.gz
    DEPENDS ${made_by}
    VERBATIM)
  list(APPEND LB_WEB_FLOOR_COMPRESSED ${LB_WEB_FLOOR}/${file}.br ${LB_WEB_FLOOR}/${file}.gz)
endforeach()
add_custom_target(lb_web_floor ALL DEPENDS ${LB_WEB_FLOOR}/index.html ${LB_WEB_FLOOR_COMPRESSED})

# The replay checker for node (tools/replay_check.cpp): the browser build's rules, without a page.
add_executable(replay_check ${LB_SOURCE}/tools/replay_check.cpp)
target_compile_options(replay_check PRIVATE ${LB_WARNINGS})
target_link_libraries(replay_check PRIVATE lb_game)
target_link_options(replay_check PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
set_target_properties(replay_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
