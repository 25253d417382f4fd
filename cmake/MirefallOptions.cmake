# Shared compile settings and the helpers every module's CMakeLists.txt uses.

find_program(MIREFALL_CCACHE ccache)
if(MIREFALL_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${MIREFALL_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${MIREFALL_CCACHE})
endif()

add_library(mirefall_options INTERFACE)
target_compile_options(mirefall_options INTERFACE -Wall -Wextra)
if(MIREFALL_WERROR)
    target_compile_options(mirefall_options INTERFACE -Werror)
endif()
if(MIREFALL_SANITIZE)
    target_compile_options(mirefall_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # With the sanitizers' instrumentation GCC reports uninitialised reads inside the standard
    # library (std::function in <regex>) that cannot happen; keep every other warning fatal.
    target_compile_options(mirefall_options INTERFACE -Wno-maybe-uninitialized)
    target_link_options(mirefall_options INTERFACE -fsanitize=address,undefined)
endif()
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_definitions(mirefall_options INTERFACE MIREFALL_DEBUG=1)
endif()
target_compile_definitions(mirefall_options INTERFACE
    MIREFALL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# Layers. Each layer sees only itself and the layers below it: a target's include root is a
# folder of links to exactly those parts of the tree, so an include that runs up a layer fails
# to compile. app/, tools/, tests/ and bench/ stand on top and see the whole tree.
set(MIREFALL_LAYER_engine_core engine/core)
set(MIREFALL_LAYER_common engine/core common)
set(MIREFALL_LAYER_engine_physics engine/core engine/physics)
set(MIREFALL_LAYER_engine_ui engine/core engine/ui)
set(MIREFALL_LAYER_engine_platform engine/core common engine/ui engine/platform)
set(MIREFALL_LAYER_engine_render engine/core engine/ui engine/render)
set(MIREFALL_LAYER_engine_audio engine/core engine/audio)
set(MIREFALL_LAYER_game engine common game)
set(MIREFALL_LAYER_services engine/core common services)

# The layer a source folder belongs to; "top" for app/, tools/, tests/ and bench/.
function(mirefall_layer_of dir out)
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${dir})
    set(_layer top)
    foreach(_candidate engine/core engine/physics engine/ui engine/platform engine/render
                       engine/audio common game services)
        if(_rel STREQUAL _candidate OR _rel MATCHES "^${_candidate}/")
            string(REPLACE "/" "_" _layer ${_candidate})
            break()
        endif()
    endforeach()
    set(${out} ${_layer} PARENT_SCOPE)
endfunction()

# Gives TARGET the include root of LAYER (made on first use: links into the source tree).
function(mirefall_layer_includes target layer)
    if(layer STREQUAL "top")
        target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
        return()
    endif()
    set(_root ${CMAKE_BINARY_DIR}/layers/${layer})
    foreach(_part ${MIREFALL_LAYER_${layer}})
        if(NOT EXISTS ${_root}/${_part})
            get_filename_component(_parent ${_root}/${_part} DIRECTORY)
            file(MAKE_DIRECTORY ${_parent})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${_part} ${_root}/${_part} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${target} PRIVATE ${_root})
endfunction()

# mirefall_library(NAME SOURCES ... [DEPS ...] [PUBLIC_DEPS ...] [LAYER L]): a static library
# whose headers are reached from the repository root ("engine/core/GameObject.h"). DEPS are
# private; PUBLIC_DEPS are those the library's own headers include.
function(mirefall_library name)
    cmake_parse_arguments(ARG "" "LAYER" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    mirefall_unity(${name})
    if(NOT ARG_LAYER)
        mirefall_layer_of(${CMAKE_CURRENT_SOURCE_DIR} ARG_LAYER)
    endif()
    mirefall_layer_includes(${name} ${ARG_LAYER})
    target_link_libraries(${name} PUBLIC mirefall_options ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# mirefall_executable(NAME SOURCES ... [DEPS ...]): a program, seeing what its folder's layer sees.
function(mirefall_executable name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    mirefall_unity(${name})
    mirefall_layer_of(${CMAKE_CURRENT_SOURCE_DIR} _layer)
    mirefall_layer_includes(${name} ${_layer})
    target_link_libraries(${name} PRIVATE mirefall_options ${ARG_DEPS})
endfunction()

# Batching a target's files into a few translation units parses and instantiates the heavy
# headers (JSON, Beast, GoogleTest) once per batch instead of once per file.
option(MIREFALL_UNITY "Compile each target's files in batches" OFF)
if(MIREFALL_UNITY)
    # In a batch every source is an included file, where GCC warns about types without
    # linkage (a coroutine's frame, an anonymous-namespace member) as if it were a header.
    target_compile_options(mirefall_options INTERFACE -Wno-subobject-linkage)
endif()
# Files per batch; 0 puts all of a target's files into one batch.
set(MIREFALL_UNITY_BATCH 0 CACHE STRING "Files per batch when MIREFALL_UNITY is on (0: one per target)")
function(mirefall_unity target)
    if(MIREFALL_UNITY)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MIREFALL_UNITY_BATCH})
    endif()
endfunction()

# Every test's batch starts with GoogleTest and the standard headers tests use most; one
# precompiled copy of them, shared by all tests, saves parsing them again in each batch.
option(MIREFALL_TEST_PCH "Share one precompiled header of GoogleTest among the tests" ${MIREFALL_UNITY})
function(mirefall_test_pch target)
    if(NOT TARGET mirefall_test_pch)
        set(_src ${CMAKE_BINARY_DIR}/mirefall_test_pch.cpp)
        if(NOT EXISTS ${_src})
            file(WRITE ${_src} "// The tests' shared precompiled header is built with this file.\n")
        endif()
        add_library(mirefall_test_pch STATIC ${_src})
        target_include_directories(mirefall_test_pch PRIVATE ${CMAKE_SOURCE_DIR})
        target_link_libraries(mirefall_test_pch PRIVATE mirefall_options GTest::gtest)
        target_compile_definitions(mirefall_test_pch PRIVATE _REENTRANT)
        target_precompile_headers(mirefall_test_pch PRIVATE
            <gtest/gtest.h> <algorithm> <chrono> <filesystem> <fstream> <functional> <map>
            <memory> <optional> <sstream> <string> <thread> <vector>)
    endif()
    target_precompile_headers(${target} REUSE_FROM mirefall_test_pch)
    # GCC takes a precompiled header only where the macros it looks at match; SDL's and
    # -pthread's flags define _REENTRANT for some tests, so every test and the header have it.
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    # ccache caches a compile that uses a precompiled header only when told to.
    if(MIREFALL_CCACHE)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
            "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${MIREFALL_CCACHE}")
    endif()
endfunction()

# mirefall_test(NAME SOURCES ... [DEPS ...]): one GoogleTest executable, one CTest entry.
function(mirefall_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
    find_package(GTest REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE mirefall_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
    mirefall_unity(${name})
    if(MIREFALL_TEST_PCH)
        mirefall_test_pch(${name})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600
        ENVIRONMENT "MIREFALL_ASSETS=${CMAKE_SOURCE_DIR}/assets;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
    if(ARG_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

# mirefall_benchmark(NAME SOURCES ... [DEPS ...]): a Google Benchmark executable.
function(mirefall_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    find_package(benchmark REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    mirefall_unity(${name})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE mirefall_options ${ARG_DEPS} benchmark::benchmark_main)
endfunction()

# Every folder below ROOT with a CMakeLists.txt joins the build (tests mirror the source tree).
function(mirefall_add_tree root)
    file(GLOB_RECURSE _lists ${CMAKE_SOURCE_DIR}/${root}/CMakeLists.txt)
    list(SORT _lists)
    foreach(_l ${_lists})
        get_filename_component(_d ${_l} DIRECTORY)
        add_subdirectory(${_d})
    endforeach()
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt.
function(mirefall_add_subdirs)
    file(GLOB _dirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT _dirs)
    foreach(_d ${_dirs})
        if(IS_DIRECTORY ${_d} AND EXISTS ${_d}/CMakeLists.txt)
            add_subdirectory(${_d})
        endif()
    endforeach()
endfunction()
