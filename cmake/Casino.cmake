# Shared build settings and the helpers every module uses.

add_library(casino_options INTERFACE)
target_compile_options(casino_options INTERFACE -Wall -Wextra)
if(CASINO_WERROR)
  target_compile_options(casino_options INTERFACE -Werror)
endif()
# The warnings the code is kept clean of besides -Wall -Wextra.
if(CASINO_STRICT_WARNINGS)
  target_compile_options(casino_options INTERFACE
    -Wold-style-cast -Wnon-virtual-dtor -Wshadow -Wconversion)
endif()
# GCC 12, when it optimises, reports -Wrestrict inside its own std::string concatenation
# (GCC bug 105651): nothing in this code to mend, so the optimised builds leave that one out.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13 AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  target_compile_options(casino_options INTERFACE -Wno-restrict)
endif()
if(CASINO_SANITIZE)
  target_compile_options(casino_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(casino_options INTERFACE -fsanitize=address,undefined)
endif()
# Relative relocations packed (DT_RELR): the loader reads a few kilobytes for them, not one
# 24-byte entry for each of the program's pointers.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" CASINO_LINKER_PACKS_RELOCATIONS)
if(CASINO_LINKER_PACKS_RELOCATIONS)
  target_link_options(casino_options INTERFACE -Wl,-z,pack-relative-relocs)
endif()
# Debug objects, libraries and programs carry their debug sections compressed: every test
# program links most of the engine, and uncompressed they fill a build tree several times over.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  target_compile_options(casino_options INTERFACE -gz=zlib)
  target_link_options(casino_options INTERFACE -gz=zlib -Wl,--compress-debug-sections=zlib)
endif()

# casino_module(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Creates the library target engine_<name>-style names are up to the caller.
# With CASINO_SHARED_MODULES every module is a shared library: each test program then holds only
# its own code, which keeps a sanitizer build tree to a fraction of its size.
function(casino_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_SOURCES)
    if(CASINO_SHARED_MODULES)
      add_library(${name} SHARED ${ARG_SOURCES})
    else()
      add_library(${name} STATIC ${ARG_SOURCES})
    endif()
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
# sanitizers, and casino_fuzzer(<name> SOURCES ... DEPS ... [SEEDS path ...]) adds a libFuzzer
# program. Name fuzzers fuzz_<what>; the target casino_fuzzers builds those made here, and
# scripts/test.d/fuzz runs every fuzz_* program of the fuzz build for a bounded time, with the
# seed inputs copied beside it as <name>_seeds. A SEEDS path is a file or a folder (its files,
# also those in sub-folders), relative to the calling folder or absolute; seeds are taken from
# the fixtures the tests and the stand-ins use wherever they exist.
# Every fuzzer links engine/core/fuzz/QuietLog.cpp: the log writes nothing during a run
# (CASINO_FUZZ_LOG=1 shows it, for reproducing a report).
if(CASINO_FUZZ)
  # -fsanitize=function is left out: clang 14 cannot emit coroutine frames with it and the
  # coverage instrumentation together ("Cannot represent a difference across sections"). No
  # code uses coroutines any longer; the flag stays as every fuzz run so far was made without it.
  # -O1: unoptimised code runs the fuzzers several times slower; asserts stay on.
  target_compile_options(casino_options INTERFACE
    -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(casino_options INTERFACE -fsanitize=address,undefined)
  add_custom_target(casino_fuzzers)
endif()

function(casino_fuzzer name)
  if(NOT CASINO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SEEDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/engine/core/fuzz/QuietLog.cpp)
  target_link_libraries(${name} PRIVATE casino_options engine_core ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(casino_fuzzers ${name})
  set(_seeds ${CMAKE_CURRENT_BINARY_DIR}/${name}_seeds)
  file(REMOVE_RECURSE ${_seeds})
  foreach(_seed IN LISTS ARG_SEEDS)
    cmake_path(ABSOLUTE_PATH _seed BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    # Each under its path in the source tree, so that equal names from two folders both stay.
    file(RELATIVE_PATH _where ${PROJECT_SOURCE_DIR} ${_seed})
    if(IS_DIRECTORY ${_seed})
      file(COPY ${_seed}/ DESTINATION ${_seeds}/${_where})
    elseif(EXISTS ${_seed})
      cmake_path(GET _where PARENT_PATH _folder)
      file(COPY ${_seed} DESTINATION ${_seeds}/${_folder})
    else()
      message(FATAL_ERROR "${name}: no seed ${_seed}")
    endif()
  endforeach()
endfunction()
