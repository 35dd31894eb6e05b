# Programs for people (gallery, renderers): every folder under tools/ is one
# program named after the folder.

file(GLOB TARN_TOOL_DIRS LIST_DIRECTORIES TRUE RELATIVE "${PROJECT_SOURCE_DIR}/tools"
    CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/*")
foreach(dir IN LISTS TARN_TOOL_DIRS)
    file(GLOB tool_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/${dir}/*.cpp")
    # tools/render is the tarn-render program, built with the product (Render.cmake).
    if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/tools/${dir}" AND tool_sources AND NOT dir STREQUAL "render")
        add_executable(tarn_${dir} ${tool_sources})
        target_link_libraries(tarn_${dir} PRIVATE tarn::core)
    endif()
endforeach()
