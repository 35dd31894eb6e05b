# Third-party packages, all from Debian (see scripts/install-deps.sh).

find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)

if(TARN_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()

if(TARN_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
