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

# mirefall_library(NAME SOURCES ... [DEPS ...]): a static library whose headers are reached
# from the repository root ("engine/core/GameObject.h").
function(mirefall_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC mirefall_options ${ARG_DEPS})
endfunction()

# mirefall_test(NAME SOURCES ... [DEPS ...]): one GoogleTest executable, one CTest entry.
function(mirefall_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
    find_package(GTest REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE mirefall_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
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
