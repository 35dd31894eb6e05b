# Builds the Debian package from a build folder's install component
# "tarn_package" (cmake/Package.cmake), without building anything:
#
#   cmake -DBUILD_DIR=... -DWORK=... -DOUTPUT=... -DCONTROL=... -DPACKAGE=...
#         -DVERSION=... -DARCH=... -DMAINTAINER=... -DDEPENDS=... -DRECOMMENDS=...
#         [-DSTRIP=...] [-DCOMPRESSION=xz|gzip|zstd|none] -P DebPackage.cmake
#
# 1. installs the component into WORK/debian/PACKAGE/usr (the package's root,
#    where dpkg-shlibdeps expects it, beside a minimal WORK/debian/control);
# 2. strips the program and the plug-ins as Debian's packaging tools do;
# 3. asks dpkg-shlibdeps which packages provide the libraries they link, and
#    adds DEPENDS (what they open at run time, which no tool can see);
# 4. writes DEBIAN/control (from CONTROL) and DEBIAN/md5sums, and lets
#    dpkg-deb build OUTPUT with every file owned by root.

cmake_minimum_required(VERSION 3.22)

foreach(name BUILD_DIR WORK OUTPUT CONTROL PACKAGE VERSION ARCH MAINTAINER DEPENDS RECOMMENDS)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "DebPackage.cmake needs -D${name}=...")
    endif()
endforeach()
if(NOT STRIP)
    set(STRIP strip)
endif()
if(NOT COMPRESSION)
    set(COMPRESSION xz)
endif()

set(ROOT "${WORK}/debian/${PACKAGE}")
file(REMOVE_RECURSE "${WORK}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${ROOT}/usr" --component tarn_package
    OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)

# Every ELF file: the program and the plug-ins' shared objects.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${ROOT}/usr/*")
list(SORT files)
set(binaries)
foreach(file IN LISTS files)
    if(NOT IS_SYMLINK "${file}")
        file(READ "${file}" magic LIMIT 4 HEX)
        if(magic STREQUAL "7f454c46")
            list(APPEND binaries "${file}")
        endif()
    endif()
endforeach()
if(NOT binaries)
    message(FATAL_ERROR "No program or plug-in was installed into ${ROOT}")
endif()

execute_process(
    COMMAND "${STRIP}" --strip-unneeded --remove-section=.comment --remove-section=.note ${binaries}
    COMMAND_ERROR_IS_FATAL ANY)

# dpkg-shlibdeps runs in a source package (give it the smallest one) and
# finds the package's root by its DEBIAN folder.
file(MAKE_DIRECTORY "${ROOT}/DEBIAN")
file(WRITE "${WORK}/debian/control" "Source: ${PACKAGE}\n\nPackage: ${PACKAGE}\nArchitecture: any\n")
set(arguments)
foreach(binary IN LISTS binaries)
    list(APPEND arguments "-e${binary}")
endforeach()
execute_process(
    COMMAND dpkg-shlibdeps -O ${arguments}
    WORKING_DIRECTORY "${WORK}"
    OUTPUT_VARIABLE substitution
    COMMAND_ERROR_IS_FATAL ANY)
if(NOT substitution MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps named no dependencies: ${substitution}")
endif()
set(DEPENDS "${CMAKE_MATCH_1}, ${DEPENDS}")

# Installed-Size counts KiB, as dpkg-gencontrol does: each file rounded up, each folder 1.
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${ROOT}/usr/*")
set(kibibytes 1)
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${entry}" OR IS_SYMLINK "${entry}")
        math(EXPR kibibytes "${kibibytes} + 1")
    else()
        file(SIZE "${entry}" bytes)
        math(EXPR kibibytes "${kibibytes} + (${bytes} + 1023) / 1024")
    endif()
endforeach()
set(INSTALLED_SIZE ${kibibytes})

configure_file("${CONTROL}" "${ROOT}/DEBIAN/control" @ONLY)

set(sums)
foreach(file IN LISTS files)
    if(NOT IS_SYMLINK "${file}")
        file(MD5 "${file}" sum)
        file(RELATIVE_PATH path "${ROOT}" "${file}")
        string(APPEND sums "${sum}  ${path}\n")
    endif()
endforeach()
file(WRITE "${ROOT}/DEBIAN/md5sums" "${sums}")

file(REMOVE "${OUTPUT}")
execute_process(
    COMMAND dpkg-deb --root-owner-group -Z${COMPRESSION} --build "${ROOT}" "${OUTPUT}"
    OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
