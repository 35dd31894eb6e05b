# The product installed for all users, and the Debian package that does it.
#
# The install rules below (component "tarn_package", left out of a plain
# `cmake --install`) lay the product out under /usr:
#   lib/vst3/Tarn Zivider.vst3, lib/lv2/Tarn Zivider.lv2, bin/tarn-zivider, bin/tarn-render,
#   share/applications/<app id>.desktop, share/icons/hicolor/<size>/apps/<app id>.png,
#   share/doc/tarn-zivider/copyright.
# The target tarn_deb stages them without building anything else and turns
# them into <build>/tarn-zivider_<version>_<arch>.deb (cmake/DebPackage.cmake:
# dpkg-shlibdeps derives the library dependencies, dpkg-deb builds it).
# `make deb` builds that target; the host tests unpack and load the package, so
# building them builds it first.
#
# For one user, `make install` lays out the same files in the home folder
# (Makefile, packaging/user-install.sh).

set(TARN_PACKAGE_NAME tarn-zivider)
# Names the desktop entry and the icon (the same as APP_ID in the Makefile).
set(TARN_APP_ID audio.corvan.tarnzivider)
set(TARN_PACKAGE_MAINTAINER "Corvan Audio <support@corvan.audio>" CACHE STRING
    "The Maintainer field of the Debian package")

# JUCE opens the X11 libraries with dlopen, so no tool can see them in the
# binaries: the window needs libX11.so.6 and libXext.so.6, and uses
# libXcursor.so.1, libXinerama.so.1, libXrandr.so.2 and libXrender.so.1 when
# present. The windows draw their text in the system's sans-serif typeface.
set(TARN_PACKAGE_RUNTIME_DEPENDS "libx11-6, libxext6")
set(TARN_PACKAGE_RECOMMENDS "libxcursor1, libxinerama1, libxrandr2, libxrender1, fonts-dejavu-core")

set(TARN_PACKAGE_COMPONENT COMPONENT tarn_package EXCLUDE_FROM_ALL)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The bundles as JUCE lays them out in the build folder.
foreach(format VST3 LV2)
    string(TOLOWER ${format} folder)
    install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:TarnZivider_${format},JUCE_PLUGIN_ARTEFACT_FILE>>"
        DESTINATION lib/${folder} ${TARN_PACKAGE_COMPONENT})
endforeach()

install(PROGRAMS "$<TARGET_FILE:TarnZivider_Standalone>"
    DESTINATION bin RENAME ${TARN_PACKAGE_NAME} ${TARN_PACKAGE_COMPONENT})
install(PROGRAMS "$<TARGET_FILE:tarn_render>" DESTINATION bin ${TARN_PACKAGE_COMPONENT})

set(TARN_DESKTOP_ENTRY "${CMAKE_BINARY_DIR}/packaging/${TARN_APP_ID}.desktop")
set(EXEC ${TARN_PACKAGE_NAME})
set(APP_ID ${TARN_APP_ID})
configure_file("${PROJECT_SOURCE_DIR}/packaging/tarn-zivider.desktop.in" "${TARN_DESKTOP_ENTRY}" @ONLY)
unset(EXEC)
unset(APP_ID)
install(FILES "${TARN_DESKTOP_ENTRY}" DESTINATION share/applications ${TARN_PACKAGE_COMPONENT})

file(GLOB TARN_ICONS CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/packaging/icons/*x*.png")
foreach(icon IN LISTS TARN_ICONS)
    get_filename_component(size "${icon}" NAME_WE)
    install(FILES "${icon}" DESTINATION share/icons/hicolor/${size}/apps
        RENAME ${TARN_APP_ID}.png ${TARN_PACKAGE_COMPONENT})
endforeach()

install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright"
    DESTINATION share/doc/${TARN_PACKAGE_NAME} ${TARN_PACKAGE_COMPONENT})

# `make install` and `make uninstall` in a temporary home, from this build's
# artefacts folder (the Standalone's folder is one of its children).
if(TARN_BUILD_TESTS)
    add_test(NAME packaging.InstallThenUninstallLeavesTheHomeAsItWas
        COMMAND sh "${PROJECT_SOURCE_DIR}/tests/packaging/install-uninstall.sh"
            "${PROJECT_SOURCE_DIR}" "$<TARGET_FILE_DIR:TarnZivider_Standalone>/.." "$<TARGET_FILE:tarn_render>")
    set_tests_properties(packaging.InstallThenUninstallLeavesTheHomeAsItWas PROPERTIES
        ENVIRONMENT "${TARN_TEST_ENVIRONMENT}"
        LABELS packaging)
endif()

#==============================================================================
find_program(TARN_DPKG dpkg)
find_program(TARN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT TARN_DPKG OR NOT TARN_DPKG_SHLIBDEPS)
    message(STATUS "No Debian package: dpkg or dpkg-shlibdeps (package dpkg-dev) is missing")
    return()
endif()

execute_process(COMMAND "${TARN_DPKG}" --print-architecture
    OUTPUT_VARIABLE TARN_PACKAGE_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(TARN_PACKAGE_FILE "${CMAKE_BINARY_DIR}/${TARN_PACKAGE_NAME}_${PROJECT_VERSION}_${TARN_PACKAGE_ARCH}.deb")

# A Release build gets Debian's usual compression (xz finds the code the three
# binaries share); the package of any other build only feeds the tests, so it
# is not compressed and costs no time.
add_custom_command(OUTPUT "${TARN_PACKAGE_FILE}"
    COMMAND "${CMAKE_COMMAND}"
        "-DBUILD_DIR=${CMAKE_BINARY_DIR}"
        "-DWORK=${CMAKE_BINARY_DIR}/package"
        "-DOUTPUT=${TARN_PACKAGE_FILE}"
        "-DCONTROL=${PROJECT_SOURCE_DIR}/packaging/control.in"
        "-DPACKAGE=${TARN_PACKAGE_NAME}"
        "-DVERSION=${PROJECT_VERSION}"
        "-DARCH=${TARN_PACKAGE_ARCH}"
        "-DMAINTAINER=${TARN_PACKAGE_MAINTAINER}"
        "-DDEPENDS=${TARN_PACKAGE_RUNTIME_DEPENDS}"
        "-DRECOMMENDS=${TARN_PACKAGE_RECOMMENDS}"
        "-DSTRIP=${CMAKE_STRIP}"
        "-DCOMPRESSION=$<IF:$<CONFIG:Release,MinSizeRel>,xz,none>"
        -P "${PROJECT_SOURCE_DIR}/cmake/DebPackage.cmake"
    DEPENDS
        TarnZivider_VST3 TarnZivider_LV2 TarnZivider_Standalone tarn_render
        "${TARN_DESKTOP_ENTRY}" ${TARN_ICONS}
        "${PROJECT_SOURCE_DIR}/packaging/copyright"
        "${PROJECT_SOURCE_DIR}/packaging/control.in"
        "${PROJECT_SOURCE_DIR}/cmake/DebPackage.cmake"
    COMMENT "Building the Debian package ${TARN_PACKAGE_NAME} ${PROJECT_VERSION}"
    VERBATIM)

add_custom_target(tarn_deb
    COMMAND "${CMAKE_COMMAND}" -E echo "Debian package: ${TARN_PACKAGE_FILE}"
    DEPENDS "${TARN_PACKAGE_FILE}"
    VERBATIM)

#==============================================================================
# The host tests unpack the package and load its VST3. Only their package test
# is told where it is, so that the rest of that program compiles as before.
if(TARGET tarn_tests_host)
    add_dependencies(tarn_tests_host tarn_deb)
    set_source_files_properties("${PROJECT_SOURCE_DIR}/tests/host/DebianPackageTest.cpp"
        TARGET_DIRECTORY tarn_tests_host
        PROPERTIES COMPILE_DEFINITIONS
            "TARN_PACKAGE_FILE=\"${TARN_PACKAGE_FILE}\";TARN_PACKAGE_NAME=\"${TARN_PACKAGE_NAME}\";TARN_PACKAGE_VERSION=\"${PROJECT_VERSION}\";TARN_APP_ID=\"${TARN_APP_ID}\"")
endif()

