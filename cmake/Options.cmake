# Build switches and compiler settings shared by every target.

option(TARN_BUILD_TESTS "Build the GoogleTest suites" ON)
option(TARN_BUILD_BENCH "Build the Google Benchmark programs" OFF)
option(TARN_BUILD_TOOLS "Build the tools (gallery, renderers)" OFF)
option(TARN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TARN_TSAN "Build with ThreadSanitizer" OFF)
option(TARN_BUILD_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# A compiler cache makes rebuilding JUCE in a second build folder cheap.
find_program(TARN_CCACHE ccache)
# Paths are taken relative to the checkout's parent folder, so that two
# checkouts side by side share the cached JUCE objects.
if(TARN_CCACHE)
    get_filename_component(TARN_CCACHE_BASEDIR "${PROJECT_SOURCE_DIR}/.." ABSOLUTE)
    set(TARN_LAUNCHER "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${TARN_CCACHE_BASEDIR}" "${TARN_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${TARN_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${TARN_LAUNCHER})
endif()

# The product sanitises NaN and infinity with std::isfinite: never let the
# compiler assume finite math.
foreach(flag -ffast-math -Ofast)
    string(REPLACE "${flag}" "" CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS}")
endforeach()

# The sanitizer and fuzzing builds each compile JUCE and the whole product
# once in `make check`: at -O1 with line tables only they compile about a
# quarter faster than at -O2 -g, and every report still names file and line.
if(TARN_SANITIZE OR TARN_TSAN OR TARN_BUILD_FUZZ)
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
endif()

if(TARN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TARN_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
