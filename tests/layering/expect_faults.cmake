# Runs the layering check on a small tree that breaks each rule once (and keeps them in one file)
# and fails unless the check fails with exactly those faults.
#   cmake -DCHECK=<check_layers.cmake> -DROOT=<faulty tree> -DLAYERS=<table> -P expect_faults.cmake
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${ROOT} -DLAYERS=${LAYERS} -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a tree full of faults:\n${all}")
endif()
set(expected
    "engine/leaks_up.h (engine) includes \"gameplay/box.h\""
    "platform/sdl2/reaches_web.h (platform/sdl2) includes \"platform/web/web_input.h\""
    "gameplay/draws.h (gameplay) includes the backend header <SDL.h>"
    "gameplay/draws.h (gameplay) includes the backend header <GLES2/gl2.h>"
    "gameplay/draws.h (gameplay) includes \"platform/gl/renderer.h\""
    "services/browser_only.h (services) tests __EMSCRIPTEN__"
    "newfolder/ has sources but no line in docs/layers.md"
    "gamekit/reaches_scenes.h (gamekit) includes \"scenes/game_scene.h\""
    "layering: 8 fault(s)")
foreach(e IN LISTS expected)
  string(FIND "${all}" "${e}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check missed: ${e}\nit said:\n${all}")
  endif()
endforeach()
foreach(e "fine.h" "reaches_web.h (platform/sdl2) includes \"platform/gl" "reaches_web.h (platform/sdl2) includes the backend")
  string(FIND "${all}" "${e}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check flagged what is allowed (${e}):\n${all}")
  endif()
endforeach()
message("the layering check caught every fault of the tree")
