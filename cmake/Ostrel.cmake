# The helpers every folder's CMakeLists.txt uses.
#
# Target names follow one scheme: a library is its layer's prefix and its folder, slashes as
# underscores (`ostrel_<folder>` for the platform, `game_<folder>` for the system, e.g.
# ostrel_engine, game_ui_core), with the alias `Ostrel::<folder>` (Ostrel::engine,
# Ostrel::ui_core) for projects that use ours; a test program is its library's name and
# `_tests`; a tool or program of a layer is the prefix and what it is (ostrel_packtool,
# game_player, game_samplepack).

# Sources named with SOURCES, plus every .cpp of the calling folder and of its detail/ folder
# with GLOB (new files then need no edit here). Sets `sources` in the caller.
macro(ostrel_collect_sources)
  cmake_parse_arguments(ARG "GLOB;HTTP;TEST_ONLY;INSTALLED" "INSTALL_NAME" "SOURCES;DEPS" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(ARG_GLOB)
    file(GLOB globbed CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
    list(APPEND sources ${globbed})
  endif()
endmacro()

include(GNUInstallDirs)
# Installed programs find the libraries in the lib folder beside theirs; libraries find each other.
set(CMAKE_INSTALL_RPATH "\$ORIGIN/../${CMAKE_INSTALL_LIBDIR}" "\$ORIGIN")

# Our warnings on one of our targets; errors only where OSTREL_WERROR is on (the default for
# the top-level project, off when another project adds ours).
function(ostrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers
                                           $<$<BOOL:${OSTREL_WERROR}>:-Werror>)
endfunction()

# C++20 with coroutines as a usage requirement: whoever links the target compiles as we do.
function(ostrel_cxx20 target scope)
  target_compile_features(${target} ${scope} cxx_std_20)
  # GCC before 11 enables coroutines only on request.
  target_compile_options(${target} ${scope}
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,11>>:-fcoroutines>)
endfunction()

# ostrel_library(name [SOURCES ...] [GLOB] [TEST_ONLY] DEPS ...): one shared library for one
# folder, with its alias Ostrel::<name without its layer prefix>, the name it is exported
# under too; installed with the package unless TEST_ONLY. Shared: the hot-update module links
# against the same engine, and type registrations in any object file always run.
function(ostrel_library name)
  ostrel_collect_sources(${ARGN})
  add_library(${name} SHARED ${sources})
  string(REGEX REPLACE "^(ostrel|game)_" "" alias ${name})
  add_library(Ostrel::${alias} ALIAS ${name})
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${alias} VERSION ${PROJECT_VERSION}
                                           SOVERSION ${PROJECT_VERSION_MAJOR})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  if(NOT ARG_TEST_ONLY)
    install(TARGETS ${name} EXPORT OstrelTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  ostrel_cxx20(${name} PUBLIC)
  ostrel_warnings(${name})
  # Nothing replaces our functions from outside the library, so GCC may call and inline them
  # directly within it (clang does so by default).
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-semantic-interposition>)
endfunction()

# ostrel_program(name SOURCES ... DEPS ... [INSTALLED [INSTALL_NAME file]]): a tool or
# executable of ours; INSTALLED ones go to the package's bin folder, under INSTALL_NAME when
# their build name is too plain for a shared bin folder.
function(ostrel_program name)
  ostrel_collect_sources(${ARGN})
  add_executable(${name} ${sources})
  if(ARG_INSTALLED)
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(ARG_INSTALL_NAME)
      set(bin "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
      install(CODE "file(RENAME \"${bin}/$<TARGET_FILE_NAME:${name}>\" \"${bin}/${ARG_INSTALL_NAME}\")")
    endif()
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  ostrel_cxx20(${name} PRIVATE)
  ostrel_warnings(${name})
endfunction()

# ostrel_test(name [SOURCES ...] [GLOB] [HTTP] DEPS ...): one test program, each test in its
# own process, labelled with its folder under tests/ (ctest -L platform/web). HTTP links the
# loopback HTTP server library.
function(ostrel_test name)
  ostrel_collect_sources(${ARGN})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ostrel_testing GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_HTTP)
    target_link_libraries(${name} PRIVATE PkgConfig::HTTPLIB Threads::Threads)
  endif()
  # Modules loaded by a test resolve engine symbols from the test program.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  ostrel_cxx20(${name} PRIVATE)
  ostrel_warnings(${name})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${folder} ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endfunction()
