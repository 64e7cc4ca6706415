# The game's own rasterising factors for pictures that lose nothing a player sees at a lower
# one (soft glows, full-screen backgrounds, the truck drawn smaller than its art): both the
# desktop's content (cmake/assets.cmake) and the browser's (cmake/web.cmake) multiply their
# scale by these. lb_art_zoom(OUT stem scale) gives a picture's factor.
set(LB_ART_OWN_SCALES bg_bay=0.75 title_bg=0.75 truck_alert=0.5 sunburst=0.5 box_shadow=0.5
    truck_cab_1=0.75 truck_cab_2=0.75 truck_cab_3=0.75 truck_body_1=0.75 truck_body_2=0.75 truck_body_3=0.75
    truck_glass_1=0.75 truck_glass_2=0.75)

function(lb_art_own_scale out stem)
  set(factor 1)
  foreach(entry ${LB_ART_OWN_SCALES})
    if(entry MATCHES "^${stem}=(.+)$")
      set(factor ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${factor} PARENT_SCOPE)
endfunction()
