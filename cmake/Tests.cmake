# Test suites. Every folder under tests/ (except support/, host/ and soak/) is one
# GoogleTest executable named tarn_tests_<folder>, built from its .cpp files
# and linked with the product library. tests/support/ holds the shared main
# and helpers. tests/host/ loads the built plug-in bundles through JUCE's own
# plug-in hosting and therefore compiles its own copy of JUCE with hosting on.
# tests/window/ and the host tests named HostWindow* open real windows: they
# run as one test each on a private X display (scripts/with-test-display.sh), and
# so do the ViewSession tests of tests/views/.

enable_testing()
include(GoogleTest)

set(TARN_TEST_HOME "${CMAKE_BINARY_DIR}/test-home")
file(MAKE_DIRECTORY "${TARN_TEST_HOME}")

# Tests never see the real user's home or settings.
set(TARN_TEST_ENVIRONMENT
    "HOME=${TARN_TEST_HOME}"
    "XDG_CONFIG_HOME=${TARN_TEST_HOME}/.config"
    "XDG_DATA_HOME=${TARN_TEST_HOME}/.local/share"
    "XDG_CACHE_HOME=${TARN_TEST_HOME}/.cache"
    "CORVAN_NO_UPDATE_CHECK=1")

file(GLOB TARN_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/tests/support/*.cpp")
add_library(tarn_test_support STATIC ${TARN_TEST_SUPPORT_SOURCES})
target_link_libraries(tarn_test_support PUBLIC tarn::core GTest::gtest GTest::gmock)
target_include_directories(tarn_test_support PUBLIC "${PROJECT_SOURCE_DIR}/tests")

# A test program run on the private X display with a window manager.
function(tarn_add_display_test name target)
    add_test(NAME ${name}
        COMMAND sh "${PROJECT_SOURCE_DIR}/scripts/with-test-display.sh" $<TARGET_FILE:${target}> ${ARGN})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${TARN_TEST_ENVIRONMENT}"
        LABELS "window"
        # One session of real windows at a time: each has its own X server, but
        # three at once on a busy machine starve each other's pointer and frames.
        RESOURCE_LOCK test_display
        TIMEOUT 300)
endfunction()

function(tarn_add_test_suite name)
    file(GLOB suite_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${name}/*.cpp")
    if(NOT suite_sources)
        return()
    endif()
    set(target tarn_tests_${name})
    add_executable(${target} ${suite_sources})
    target_link_libraries(${target} PRIVATE tarn_test_support)
    if(name STREQUAL "window")
        tarn_add_display_test(window ${target})
        return()
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 120
        DISCOVERY_MODE PRE_TEST
        PROPERTIES
            ENVIRONMENT "${TARN_TEST_ENVIRONMENT}"
            LABELS "${name}")
endfunction()

file(GLOB TARN_TEST_DIRS LIST_DIRECTORIES TRUE RELATIVE "${PROJECT_SOURCE_DIR}/tests"
    CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/*")
foreach(dir IN LISTS TARN_TEST_DIRS)
    if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/tests/${dir}"
        AND NOT dir STREQUAL "support"
        AND NOT dir STREQUAL "host"
        AND NOT dir STREQUAL "soak")
        tarn_add_test_suite(${dir})
    endif()
endforeach()

# The views' session of real windows runs on the private display as well.
if(TARGET tarn_tests_views)
    tarn_add_display_test(views_window tarn_tests_views --gtest_filter=ViewSession*)
endif()

add_subdirectory("${PROJECT_SOURCE_DIR}/tests/host" "${CMAKE_BINARY_DIR}/tests/host")
tarn_add_display_test(host_window tarn_tests_host --gtest_filter=HostWindow*)
include(Soak)

# The tarn-render suite runs the built program and links its library.
if(TARGET tarn_tests_render)
    target_link_libraries(tarn_tests_render PRIVATE tarn_render_lib)
    target_compile_definitions(tarn_tests_render PRIVATE TARN_RENDER_BINARY="$<TARGET_FILE:tarn_render>")
    add_dependencies(tarn_tests_render tarn_render)
endif()
