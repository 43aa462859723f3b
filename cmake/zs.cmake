# Helpers shared by every folder's CMakeLists.

set(ZS_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wformat=2)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 at -O3 reports std::string's own copies as overlapping (a known false alarm).
  list(APPEND ZS_WARNINGS -Wno-restrict)
endif()

# zs_library(NAME SOURCES... [LINKS ...]) : one static library per folder.
function(zs_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ZS_WARNINGS})
  if(ZS_WERROR)
    target_compile_options(${name} PRIVATE -Werror)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# Component types register themselves from static initialisers, so every
# program links our libraries whole.
function(zs_link_whole target)
  get_property(engine_libs GLOBAL PROPERTY ZS_ENGINE_LIBS)
  get_property(game_libs GLOBAL PROPERTY ZS_GAME_LIBS)
  foreach(lib ${engine_libs} ${game_libs} zs_test_support)
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
  endforeach()
endfunction()


# zs_folder_library(NAME LINKS...) : a library of every .cpp in the calling folder.
function(zs_folder_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  zs_library(${name} SOURCES ${sources} LINKS ${ARGN})
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/game/")
    set_property(GLOBAL APPEND PROPERTY ZS_GAME_LIBS ${name})
  else()
    set_property(GLOBAL APPEND PROPERTY ZS_ENGINE_LIBS ${name})
  endif()
endfunction()

# zs_test(NAME [LINKS...]) : one GoogleTest binary of every .cpp in the calling folder.
# Engine tests link the engine alone, so that an engine -> game dependency
# fails to link; game tests link the whole game. Each is linked whole once: a
# folder library named twice on a link line, each time whole, would define
# everything twice. LINKS adds other libraries (not ours).
function(zs_test name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${ZS_WARNINGS})
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests/engine/")
    set(ours zs_engine)
  else()
    set(ours zs_game)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock zs_test_support ${ours} ${ARGN})
  zs_link_whole(${name})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ZS_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()
