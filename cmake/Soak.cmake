# The console soak (tests/soak): a program, not a test suite, because it runs
# for a set time (`make soak SOAK_SECONDS=n`); make check runs it under the
# sanitizer builds.

add_executable(tarn_soak "${PROJECT_SOURCE_DIR}/tests/soak/ConsoleSoak.cpp")
target_link_libraries(tarn_soak PRIVATE tarn::core)
