# Runs the layering check with a table whose edges close circles (circle_layers.md) and fails
# unless the check fails naming each circle, and only those.
#   cmake -DCHECK=<check_layers.cmake> -DROOT=<tree> -DLAYERS=<table> -P expect_circles.cmake
execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${ROOT} -DLAYERS=${LAYERS} -P "${CHECK}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a table with circles:\n${all}")
endif()
set(expected
    "in a circle: rules -> shop -> screens -> rules"
    "in a circle: money -> bank -> money"
    "in a circle: base -> base/web -> base"
    "layering: 3 fault(s)")
foreach(e IN LISTS expected)
  string(FIND "${all}" "${e}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check missed: ${e}\nit said:\n${all}")
  endif()
endforeach()
foreach(e "kit ->" "top ->" "-> top" "-> kit")
  string(FIND "${all}" "${e}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check named a folder that is on no circle (${e}):\n${all}")
  endif()
endforeach()
message("the layering check named every circle of the table")
