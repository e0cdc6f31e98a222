# orvella_test(<name> SOURCES ... [LIBS ...] [LABELS ...])
# Natively a plain executable; on the x64 Windows build it runs under wine64 and on the 32-bit
# Linux build under qemu-i386, both through CMAKE_CROSSCOMPILING_EMULATOR.
function(orvella_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # The emulator runs x87 floating point tens of times slower than the host: more time before a
  # test counts as hung.
  if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "qemu")
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 4")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()
