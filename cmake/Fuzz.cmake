# libFuzzer targets (clang only): every fuzz/<name>.cpp becomes the program tarn_fuzz_<name>.
# They compile the preset library's sources directly, without JUCE, instrumented for the fuzzer
# and checked by AddressSanitizer and UndefinedBehaviorSanitizer. scripts/fuzz.sh builds and
# runs them; the target tarn_fuzz builds them all.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

set(TARN_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

file(GLOB TARN_FUZZ_LIBRARY_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/corvan/presets/*.cpp")
add_library(tarn_fuzz_presets STATIC ${TARN_FUZZ_LIBRARY_SOURCES})
target_include_directories(tarn_fuzz_presets PUBLIC "${PROJECT_SOURCE_DIR}")
target_compile_options(tarn_fuzz_presets PRIVATE -fsanitize=fuzzer-no-link ${TARN_FUZZ_SANITIZERS})
target_link_libraries(tarn_fuzz_presets PRIVATE juce::juce_recommended_warning_flags)

file(GLOB TARN_FUZZ_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/fuzz/*.cpp")
set(TARN_FUZZ_TARGETS)
foreach(source IN LISTS TARN_FUZZ_SOURCES)
    get_filename_component(name "${source}" NAME_WE)
    set(target tarn_fuzz_${name})
    add_executable(${target} "${source}")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer ${TARN_FUZZ_SANITIZERS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${target} PRIVATE tarn_fuzz_presets)
    list(APPEND TARN_FUZZ_TARGETS ${target})
endforeach()

add_custom_target(tarn_fuzz DEPENDS ${TARN_FUZZ_TARGETS})
