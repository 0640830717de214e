# Shared build settings and the helpers every module uses.

add_library(casino_options INTERFACE)
target_compile_options(casino_options INTERFACE -Wall -Wextra)
if(CASINO_WERROR)
  target_compile_options(casino_options INTERFACE -Werror)
endif()
if(CASINO_SANITIZE)
  target_compile_options(casino_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(casino_options INTERFACE -fsanitize=address,undefined)
endif()
# Debug programs carry their debug sections compressed: every test program links most of the
# engine, and uncompressed they fill a build tree several times over.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  target_link_options(casino_options INTERFACE -Wl,--compress-debug-sections=zlib)
endif()

# casino_module(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Creates the library target engine_<name>-style names are up to the caller.
function(casino_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC casino_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE casino_options ${ARG_DEPS})
  endif()
endfunction()

# casino_tests(<name> SOURCES ... DEPS ...): one GoogleTest program registered with CTest.
function(casino_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE casino_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "CASINO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# casino_bench(<name> SOURCES ... DEPS ...): one Google Benchmark program (not a test).
function(casino_bench name)
  if(NOT CASINO_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE casino_options ${ARG_DEPS} benchmark::benchmark)
endfunction()

# Fuzzing (clang only): with CASINO_FUZZ every target gets coverage instrumentation and the
# sanitizers, and casino_fuzzer(<name> SOURCES ... DEPS ... [SEEDS dir]) adds a libFuzzer
# program. Name fuzzers fuzz_<what>; the target casino_fuzzers builds those made here, and
# scripts/test.d/fuzz runs every fuzz_* program of the fuzz build for a bounded time, with the
# seed inputs copied beside it as <name>_seeds.
if(CASINO_FUZZ)
  target_compile_options(casino_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(casino_options INTERFACE -fsanitize=address,undefined)
  add_custom_target(casino_fuzzers)
endif()

function(casino_fuzzer name)
  if(NOT CASINO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE casino_options ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(casino_fuzzers ${name})
  if(ARG_SEEDS)
    file(COPY ${ARG_SEEDS}/ DESTINATION ${CMAKE_CURRENT_BINARY_DIR}/${name}_seeds)
  endif()
endfunction()
