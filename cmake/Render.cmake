# tarn-render: the command-line console renderer. Its sources (tools/render)
# build into a small library that the program and its tests share; the program
# is built with the product and installed beside the Standalone app.

find_package(PkgConfig REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(EBUR128 REQUIRED IMPORTED_TARGET libebur128)

file(GLOB TARN_RENDER_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/render/*.cpp")
list(FILTER TARN_RENDER_SOURCES EXCLUDE REGEX "/Main\\.cpp$")

add_library(tarn_render_lib STATIC ${TARN_RENDER_SOURCES})
target_include_directories(tarn_render_lib PUBLIC "${PROJECT_SOURCE_DIR}/tools/render")
target_link_libraries(tarn_render_lib PUBLIC tarn::core PkgConfig::SNDFILE PkgConfig::EBUR128)

add_executable(tarn_render "${PROJECT_SOURCE_DIR}/tools/render/Main.cpp")
target_link_libraries(tarn_render PRIVATE tarn_render_lib)
set_target_properties(tarn_render PROPERTIES OUTPUT_NAME "tarn-render")
