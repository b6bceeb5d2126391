# Sources named with SOURCES, plus every .cpp of the calling folder and of its detail/ folder
# with GLOB (new files then need no edit here). Sets `sources` in the caller.
macro(ostrel_collect_sources)
  cmake_parse_arguments(ARG "GLOB" "" "SOURCES;DEPS" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(ARG_GLOB)
    file(GLOB globbed CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
    list(APPEND sources ${globbed})
  endif()
endmacro()

# ostrel_library(name [SOURCES ...] [GLOB] DEPS ...): one shared library for one folder.
function(ostrel_library name)
  ostrel_collect_sources(${ARGN})
  add_library(${name} ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# ostrel_test(name [SOURCES ...] [GLOB] DEPS ...): one test program, each test in its own process.
function(ostrel_test name)
  ostrel_collect_sources(${ARGN})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ostrel_testing GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endfunction()
