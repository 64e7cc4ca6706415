# One libFuzzer program per parser: fuzz/NAME_fuzz.cpp becomes lb_fuzz_NAME, linked against the
# whole app library (built with the fuzzer's coverage, see LB_FUZZ in CMakeLists.txt). Their
# seed inputs are in fuzz/corpus/NAME/; scripts/fuzz.sh runs them.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "LB_FUZZ needs clang (the `fuzz` preset uses clang-14)")
endif()
file(GLOB FUZZ_SRCS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(src ${FUZZ_SRCS})
  get_filename_component(stem ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${stem})
  add_executable(lb_fuzz_${name} ${src})
  target_compile_options(lb_fuzz_${name} PRIVATE ${LB_WARNINGS})
  target_link_libraries(lb_fuzz_${name} PRIVATE lb_app)
  target_link_options(lb_fuzz_${name} PRIVATE -fsanitize=fuzzer)
endforeach()
