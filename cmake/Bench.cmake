# Benchmarks (Google Benchmark): every .cpp under bench/ goes into one program.

file(GLOB TARN_BENCH_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/bench/*.cpp")
if(TARN_BENCH_SOURCES)
    add_executable(tarn_bench ${TARN_BENCH_SOURCES})
    target_link_libraries(tarn_bench PRIVATE tarn::core benchmark::benchmark)
endif()

# tarn-render's benchmark drives its library.
if(TARGET tarn_bench AND TARGET tarn_render_lib)
    target_link_libraries(tarn_bench PRIVATE tarn_render_lib)
endif()
