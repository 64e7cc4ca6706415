# The game's content build: target `lb_assets` fills ${CMAKE_BINARY_DIR}/assets/ with
#   atlas.txt, page*.lbp   every assets/art/*.svg rasterised by rsvg-convert and packed by
#                          tools/atlas_pack.cpp into pages (the index and the page format are
#                          described there; name = the SVG's stem). Page 0 holds LB_ART_FIRST,
#                          what the first frame shows; the rest streams in during the intro, but
#                          for LB_ART_GROUPS, loaded while they are shown.
#   *.ttf                  the fonts the renderer draws text with (Hangul and Latin, fallbacks)
# Each SVG is rasterised at its own width and height times LB_ART_SCALE, or times its own
# factor from LB_ART_IMAGE_SCALES ("stem=factor" entries) where one is given: soft or full-screen
# pictures lose nothing a player sees at a lower factor and cost a fraction of the texture
# memory (the renderer stretches every picture over its drawn size anyway). Adding, removing or
# editing an SVG rebuilds the atlas (the glob re-runs on every build).

find_program(LB_RSVG_CONVERT rsvg-convert)
if(NOT LB_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install librsvg2-bin (scripts/install-deps.sh)")
endif()

set(LB_ART_SCALE "1" CACHE STRING "Zoom factor for rasterising every SVG of assets/art")
# The game's own factors (cmake/art_scales.cmake); LB_ART_IMAGE_SCALES (the builder's) comes
# after them and wins.
include(${CMAKE_CURRENT_LIST_DIR}/art_scales.cmake)
set(LB_ART_IMAGE_SCALES "" CACHE STRING "Per-image zoom factors that replace LB_ART_SCALE, e.g. box=2;coin=0.5")
set(LB_ART_FIRST "logo_studio,white" CACHE STRING "The images the first frame shows (atlas page 0)")
# Pictures one screen or one language shows: each group has pages of its own, loaded when one of
# its pictures is first drawn and let go when none has been drawn for a while (tools/atlas_pack.cpp
# --group). The costumes' pages are small, so the one costume on the board brings in few others.
set(LB_ART_GROUPS
  title_bg=title_bg title_ko=title_ko title_en=title_en bay=bg_bay
  play_ko=banner_go_ko,banner_ready_ko,banner_fever_ko,banner_extreme_ko,stamp_record_ko
  play_en=banner_go,banner_ready,banner_fever,banner_extreme,stamp_record
  costume:512=box_costume_*,box_cover_*)
set(LB_ART_GROUP_ARGS)
foreach(group ${LB_ART_GROUPS})
  list(APPEND LB_ART_GROUP_ARGS --group ${group})
endforeach()
set(LB_FONT_DIR_NANUM /usr/share/fonts/truetype/nanum)
set(LB_FONT_DIR_DEJAVU /usr/share/fonts/truetype/dejavu)
set(LB_FONT_FILES
  ${LB_FONT_DIR_NANUM}/NanumSquareRoundB.ttf    # bold text, Hangul and Latin
  ${LB_FONT_DIR_NANUM}/NanumSquareRoundR.ttf    # regular text
  ${LB_FONT_DIR_NANUM}/NanumGothicBold.ttf      # the Hangul syllables the rounded faces leave blank
  ${LB_FONT_DIR_DEJAVU}/DejaVuSans-Bold.ttf)    # symbols none of them has

set(LB_ASSET_OUT ${CMAKE_BINARY_DIR}/assets)
set(LB_RASTER_DIR ${CMAKE_BINARY_DIR}/assets-raster)
file(MAKE_DIRECTORY ${LB_ASSET_OUT} ${LB_RASTER_DIR})

# The packer runs on the build machine; it is a plain tool, so it is built without the
# sanitizers that a debug preset may switch on for the game.
add_executable(lb_atlas_pack ${CMAKE_CURRENT_LIST_DIR}/../tools/atlas_pack.cpp)
target_include_directories(lb_atlas_pack PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_include_directories(lb_atlas_pack SYSTEM PRIVATE /usr/include/stb)
set_property(TARGET lb_atlas_pack PROPERTY COMPILE_OPTIONS ${LB_WARNINGS} -O2)
set_property(TARGET lb_atlas_pack PROPERTY LINK_OPTIONS "")

file(GLOB LB_ART_SVGS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../assets/art/*.svg)
list(SORT LB_ART_SVGS)

set(LB_ART_PNGS)
set(LB_ART_ZOOMS)
foreach(svg ${LB_ART_SVGS})
  get_filename_component(stem ${svg} NAME_WE)
  set(zoom ${LB_ART_SCALE})
  foreach(entry ${LB_ART_OWN_SCALES} ${LB_ART_IMAGE_SCALES})
    if(entry MATCHES "^${stem}=(.+)$")
      set(zoom ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(png ${LB_RASTER_DIR}/${stem}.png)
  if(NOT zoom EQUAL 1)
    list(APPEND LB_ART_ZOOMS --zoom ${stem}=${zoom})
  endif()
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${LB_RSVG_CONVERT} --zoom=${zoom} --format=png --output=${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Rasterising ${stem}.svg"
    VERBATIM)
  list(APPEND LB_ART_PNGS ${png})
endforeach()

# The pages are many and their number follows the art; atlas.txt, written last, stands for them.
add_custom_command(
  OUTPUT ${LB_ASSET_OUT}/atlas.txt
  COMMAND lb_atlas_pack --out ${LB_ASSET_OUT} --first ${LB_ART_FIRST} ${LB_ART_GROUP_ARGS} ${LB_ART_ZOOMS}
          ${LB_ART_PNGS}
  DEPENDS lb_atlas_pack ${LB_ART_PNGS}
  COMMENT "Packing the texture atlas"
  VERBATIM)

set(LB_FONT_OUTS)
foreach(font ${LB_FONT_FILES})
  get_filename_component(name ${font} NAME)
  add_custom_command(
    OUTPUT ${LB_ASSET_OUT}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${LB_ASSET_OUT}/${name}
    DEPENDS ${font}
    VERBATIM)
  list(APPEND LB_FONT_OUTS ${LB_ASSET_OUT}/${name})
endforeach()

add_custom_target(lb_assets ALL DEPENDS ${LB_ASSET_OUT}/atlas.txt ${LB_FONT_OUTS})

# The image and font decoders are built optimised in every build type: at -O0 rasterising
# glyphs and writing screenshots is many times slower, at every start of a renderer test.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../platform/gl/stb_impl.cpp PROPERTIES COMPILE_OPTIONS -O2)
