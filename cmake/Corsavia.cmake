# Build helpers. Every module folder holds one small CMakeLists.txt that calls one of these, so a new
# module is added by adding its folder, without touching shared build files.

add_library(corsavia_options INTERFACE)
# The source folder is a generated header, not a -D flag on every file, so that checkouts in other
# folders share compiler-cache entries for everything but its few users.
configure_file(${PROJECT_SOURCE_DIR}/cmake/SourceDir.h.in ${PROJECT_BINARY_DIR}/generated/SourceDir.h @ONLY)
target_include_directories(corsavia_options INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
# Aggregates with default member initializers are filled in part on purpose ({name, kind}), which
# -Wextra would flag at every such brace.
target_compile_options(corsavia_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(CORSAVIA_WERROR)
  target_compile_options(corsavia_options INTERFACE -Werror)
endif()
# Clang leaves the sized forms of the global operator delete out unless asked, and the components'
# own operator delete calls one.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(corsavia_options INTERFACE -fsized-deallocation)
endif()
# Link-time optimisation for the optimised build: the drivers, the track queries and the physics
# wrapper call each other across libraries every step. Each link runs a few code-generation jobs
# (not one per core) so that parallel links share the machine.
if(CORSAVIA_LTO AND CMAKE_BUILD_TYPE STREQUAL "Release")
  include(CheckIPOSupported)
  check_ipo_supported(RESULT corsavia_ipo OUTPUT corsavia_ipo_output LANGUAGES C CXX)
  if(corsavia_ipo)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set(CMAKE_C_COMPILE_OPTIONS_IPO -flto=4 -fno-fat-lto-objects)
      set(CMAKE_CXX_COMPILE_OPTIONS_IPO -flto=4 -fno-fat-lto-objects)
    endif()
  else()
    message(STATUS "Link-time optimisation is not available: ${corsavia_ipo_output}")
  endif()
endif()
target_compile_definitions(corsavia_options INTERFACE CORSAVIA_VERSION="${PROJECT_VERSION}")
if(CORSAVIA_SANITIZE)
  target_compile_options(corsavia_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined -O1)
  target_link_options(corsavia_options INTERFACE -fsanitize=address,undefined)
  target_sources(corsavia_options INTERFACE ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
endif()

# Adds every subfolder of the current folder that has a CMakeLists.txt, recursively by convention.
function(corsavia_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# corsavia_library(name DEPS a b ...): a static library of every .cpp in the folder (and below it).
function(corsavia_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC corsavia_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE corsavia_options ${ARG_DEPS})
  endif()
endfunction()

# corsavia_test(name DEPS a b ...): one GoogleTest program of every .cpp in the folder, run by CTest.
function(corsavia_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE corsavia_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    # A test that hangs (a server child holding its output, say) ends as a failure, not the whole run.
    PROPERTIES LABELS ${name} TIMEOUT 600)
endfunction()

# corsavia_bench(name DEPS a b ...): one Google Benchmark program of every .cpp in the folder.
function(corsavia_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(bench_${name} ${srcs})
  target_link_libraries(bench_${name} PRIVATE corsavia_options ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
