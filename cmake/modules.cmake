# Shared compile options and the two helpers every folder uses: sp_module() for a library made of the
# .cpp files of one folder, sp_test() for a GoogleTest program.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)
find_package(simdjson REQUIRED)

add_library(sp_options INTERFACE)
target_compile_options(sp_options INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)
if(STELLAPIX_WERROR)
  target_compile_options(sp_options INTERFACE -Werror)
endif()
if(STELLAPIX_SANITIZE)
  target_compile_options(sp_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(sp_options INTERFACE -fsanitize=address,undefined)
endif()
if(STELLAPIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "STELLAPIX_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  # float-cast-overflow is named on purpose: it is the check the gcc sanitizer build lacks. Recovering from a
  # report would let the fuzzer run past the fault.
  # clang 14 cannot assemble coroutines with the indirect-call type check and coverage together
  # ("Cannot represent a difference across sections"), so that one check is left out.
  target_compile_options(sp_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow
                                              -fno-sanitize=function -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(sp_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()
if(STELLAPIX_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # In a batch every .cpp but the batch file counts as a header, so types with internal linkage inside
  # them (coroutine frames, anonymous-namespace members) draw this warning for no fault of the code.
  target_compile_options(sp_options INTERFACE -Wno-subobject-linkage)
endif()
# Compiled on their own in a unity build: files whose file-local helpers share a name with a neighbour's,
# and the game files the content tools compile in too (a program linking both takes each object from one
# library, which only works when the object holds that file alone).
set(SP_UNITY_ALONE
    src/ads/ad_mob.cpp src/engine/render/renderer.cpp src/engine/ui/ui_probe.cpp
    src/menus/main_menu_manager.cpp src/play/ui_manager.cpp tools/stellapix_content/validator.cpp
    tests/modes/erase/texture_scaler_test.cpp
    src/data/localization_data.cpp src/data/element_type.cpp src/data/named_texts.cpp
    src/play/two_line_answer.cpp src/data/save_file_format.cpp src/data/save_record_json.cpp
    src/data/data_to_save.cpp)
function(sp_unity_exceptions)
  foreach(src ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    if(rel IN_LIST SP_UNITY_ALONE)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
target_include_directories(sp_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(sp_options INTERFACE STELLAPIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# sp_module(NAME [DEPS libs...]) — a static library of every .cpp in the calling folder.
function(sp_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  sp_unity_exceptions(${srcs})
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC sp_options ${M_DEPS})
endfunction()

# sp_test(NAME [DEPS libs...] [LABELS ...] [LOCK resource] [ENV VAR=value...]) — a GoogleTest program of
# every .cpp in the calling folder, registered with CTest test by test. Tests that share a LOCK never run
# at the same time; ENV is set for each of its tests.
include(GoogleTest)
function(sp_test name)
  cmake_parse_arguments(M "" "LOCK" "DEPS;LABELS;ENV" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  sp_unity_exceptions(${srcs})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE sp_options ${M_DEPS} GTest::gtest sp_test_main)
  set(props LABELS "${M_LABELS}")
  if(M_LOCK)
    list(APPEND props RESOURCE_LOCK ${M_LOCK})
  endif()
  if(M_ENV)
    list(APPEND props ENVIRONMENT "${M_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       PROPERTIES ${props})
endfunction()

# sp_shots(NAME SOURCE [DEPS libs...]) — a picture tool built on a test world: a GoogleTest program that
# is not part of the test suite. Run by hand; it writes PNGs for a person to look at and fails when a
# control it taps or a picture it writes is missing.
function(sp_shots name source)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE sp_options ${M_DEPS} GTest::gtest sp_test_main)
endfunction()

# Adds every subfolder of the calling folder that has its own CMakeLists.txt.
function(sp_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
