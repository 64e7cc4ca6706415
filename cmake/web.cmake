target_compile_options(lb_engine PUBLIC -include ${CMAKE_CURRENT_LIST_DIR}/../platform/web/charconv_compat.h
  -Wno-deprecated-experimental-coroutine)
lb_library(lb_web_platform platform/gl platform/web platform/prefs)
target_link_libraries(lb_web_platform PUBLIC lb_engine)
