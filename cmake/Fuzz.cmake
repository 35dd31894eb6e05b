# libFuzzer targets (clang only): every fuzz/<name>.cpp becomes the program tarn_fuzz_<name>,
# with its seed corpus in fuzz/corpus/<name>/. scripts/fuzz.sh builds and runs them; the target
# tarn_fuzz builds them all. Everything is instrumented for the fuzzer and checked by
# AddressSanitizer and UndefinedBehaviorSanitizer, JUCE's core included.
#
# The fuzzers of the maker's parsers link those sources directly:
# - tarn_fuzz_presets: the preset library's sources that use no JUCE at all;
# - tarn_fuzz_core: the update checker's and the UI kit's sources that need no more than
#   juce_core (the answer parser and its checks, the typed-number parser), with juce_core
#   compiled in.
# A fuzzer that needs more of JUCE (the processor reading a host's state) links the whole
# product library instead, built here with the same instrumentation.
# Sources are sorted by what they include (followed through the repository's own headers), so
# that UI files joining those folders (menus, the checker's network code) stay out by themselves.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

set(TARN_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

# Sets <out> to the JUCE modules a file includes, directly or through the repository's headers.
function(tarn_fuzz_juce_modules file out)
    set(pending "${file}")
    set(seen)
    set(modules)
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT EXISTS "${current}")
            continue()
        endif()
        list(APPEND seen "${current}")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${current}")
        file(STRINGS "${current}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line IN LISTS includes)
            if(line MATCHES "[<\"](juce_[a-z_0-9]+)/")
                list(APPEND modules "${CMAKE_MATCH_1}")
            elseif(line MATCHES "\"([^\"]+\\.h)\"")
                list(APPEND pending "${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}")
            endif()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES modules)
    set(${out} "${modules}" PARENT_SCOPE)
endfunction()

# Sets <out> to the .cpp files of a folder whose JUCE modules are all in the allowed list.
function(tarn_fuzz_sources folder allowed out)
    file(GLOB candidates CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
    set(kept)
    foreach(source IN LISTS candidates)
        tarn_fuzz_juce_modules("${source}" modules)
        set(fits TRUE)
        foreach(module IN LISTS modules)
            if(NOT module IN_LIST allowed)
                set(fits FALSE)
            endif()
        endforeach()
        if(fits)
            list(APPEND kept "${source}")
        endif()
    endforeach()
    set(${out} "${kept}" PARENT_SCOPE)
endfunction()

tarn_fuzz_sources(corvan/presets "" TARN_FUZZ_PRESET_SOURCES)
tarn_fuzz_sources(corvan/updates "juce_core" TARN_FUZZ_UPDATE_SOURCES)
tarn_fuzz_sources(loomkit/ui "juce_core" TARN_FUZZ_KIT_SOURCES)

add_library(tarn_fuzz_presets STATIC ${TARN_FUZZ_PRESET_SOURCES})
target_include_directories(tarn_fuzz_presets PUBLIC "${PROJECT_SOURCE_DIR}")
target_compile_options(tarn_fuzz_presets PRIVATE -fsanitize=fuzzer-no-link ${TARN_FUZZ_SANITIZERS})
target_link_libraries(tarn_fuzz_presets PRIVATE juce::juce_recommended_warning_flags)

# juce_core on its own: no network, no GUI, release behaviour (no JUCE assertions).
# JUCE's module is linked privately, so its sources compile into this library only; users get
# its headers and settings below.
get_target_property(TARN_FUZZ_JUCE_INCLUDES juce::juce_core INTERFACE_INCLUDE_DIRECTORIES)
add_library(tarn_fuzz_core STATIC ${TARN_FUZZ_UPDATE_SOURCES} ${TARN_FUZZ_KIT_SOURCES})
target_include_directories(tarn_fuzz_core PUBLIC "${PROJECT_SOURCE_DIR}" ${TARN_FUZZ_JUCE_INCLUDES})
target_compile_definitions(tarn_fuzz_core
    PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_MODULE_AVAILABLE_juce_core=1
        JUCE_STANDALONE_APPLICATION=1
        JUCE_USE_CURL=0
        JUCE_WEB_BROWSER=0)
target_compile_options(tarn_fuzz_core PRIVATE -fsanitize=fuzzer-no-link ${TARN_FUZZ_SANITIZERS})
target_link_libraries(tarn_fuzz_core
    PRIVATE juce::juce_core
    PUBLIC tarn_fuzz_presets Threads::Threads ${CMAKE_DL_LIBS})

file(GLOB TARN_FUZZ_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/fuzz/*.cpp")
set(TARN_FUZZ_TARGETS)
set(TARN_FUZZ_PRODUCT_INSTRUMENTED FALSE)
foreach(source IN LISTS TARN_FUZZ_SOURCES)
    get_filename_component(name "${source}" NAME_WE)
    set(target tarn_fuzz_${name})
    add_executable(${target} "${source}")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer ${TARN_FUZZ_SANITIZERS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)

    tarn_fuzz_juce_modules("${source}" modules)
    list(REMOVE_ITEM modules juce_core)
    if(modules)
        if(NOT TARN_FUZZ_PRODUCT_INSTRUMENTED)
            # The sanitizers check all of it; the fuzzer's coverage (and its comparison
            # tracing, which would make every input several times slower) covers the
            # product's own code only, not JUCE's modules.
            target_compile_options(TarnZivider PRIVATE ${TARN_FUZZ_SANITIZERS})
            get_target_property(product_sources TarnZivider SOURCES)
            foreach(product_source IN LISTS product_sources)
                if(product_source MATCHES "^${PROJECT_SOURCE_DIR}/.*\\.cpp$")
                    set_property(SOURCE "${product_source}" TARGET_DIRECTORY TarnZivider
                        APPEND PROPERTY COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
                endif()
            endforeach()
            set(TARN_FUZZ_PRODUCT_INSTRUMENTED TRUE)
        endif()
        target_link_libraries(${target} PRIVATE tarn::core)
    else()
        target_link_libraries(${target} PRIVATE tarn_fuzz_presets tarn_fuzz_core)
    endif()

    list(APPEND TARN_FUZZ_TARGETS ${target})
endforeach()

add_custom_target(tarn_fuzz DEPENDS ${TARN_FUZZ_TARGETS})
