# Two one-line fixes to Debian's JUCE 7.0.5 plug-in format wrappers, made at
# build time so that the VST3 and LV2 builds never allocate on the audio thread.
#
# What and why:
#   VST3  juce_audio_processors/format_types/juce_VST3Common.h,
#         ClientBufferMapperData::setUpInputChannels copies each input bus's
#         channel mapping by value (`const auto mapping = map[busIndex];`, a
#         std::vector copy): one allocation and one deallocation per process
#         call. Taking it by const reference changes nothing else; the loop
#         only reads it.
#   LV2   juce_audio_plugin_client/LV2/juce_LV2_Client.cpp,
#         LV2PluginInstance::run resizes its buffer to the block keeping the old
#         content, and AudioBuffer::setSize then reallocates whenever a block is
#         longer than the one before. run() overwrites every channel from the
#         input ports straight after (the product's layouts have as many
#         inputs as outputs), so the content never needed keeping; without it
#         the resize reuses the memory prepare() sized for the largest block.
#
# How: the affected file is copied from Debian's modules into the build folder
# with that one line changed (CMake writes it with LF line endings; compare it
# with `diff --strip-trailing-cr`); /usr/share/juce is not touched. Configuring
# fails if the line is not found exactly once, so a changed system JUCE is
# looked at again instead of silently built unfixed. The VST3 target finds
# the patched header before Debian's; the LV2 target compiles the patched
# wrapper in place of Debian's.
#
# One definition of everything: in the VST3 binary juce_VST3Common.h is
# included by one translation unit only, the wrapper (the product library
# does not host plug-ins, so JUCE's VST3 hosting code that also includes it
# is compiled out), and juce_LV2_Client.cpp is compiled once, into the LV2
# binary only. Each patched inline function therefore has exactly one
# definition in its binary; the Standalone, the product library, the tests
# and the tools never see the patched files.
#
# Checked by tests/host/AudioThreadAllocationTest.cpp, which counts allocator
# calls on the audio thread through both built bundles.
#
# Dropping it: once the system JUCE has both fixes (JUCE takes the VST3
# mapping by reference in later versions), configuring stops here; delete
# this file and the include() of it in cmake/Plugin.cmake.

get_target_property(TARN_JUCE_MODULE_PATH juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(TARN_JUCE_FIXES_DIR "${CMAKE_BINARY_DIR}/juce-wrapper-fixes")

# Writes `destination`: Debian's `source` with `before` replaced by `after`,
# which must occur exactly once in it.
function(tarn_patch_juce_file source destination before after)
    file(READ "${source}" text)
    string(FIND "${text}" "${before}" first)
    string(FIND "${text}" "${before}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR
            "JUCE has changed: \"${before}\" is not in ${source} exactly once. "
            "See cmake/JuceWrapperFixes.cmake: the fix may no longer be needed.")
    endif()
    string(REPLACE "${before}" "${after}" text "${text}")
    # Noted at the end, so that line numbers match Debian's file.
    string(APPEND text "\n// Generated from ${source} by cmake/JuceWrapperFixes.cmake; do not edit.\n")

    # Rewritten only when it differs, so configuring does not force a rebuild.
    set(old "")
    if(EXISTS "${destination}")
        file(READ "${destination}" old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE "${destination}" "${text}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()

if(TARGET TarnZivider_VST3)
    tarn_patch_juce_file(
        "${TARN_JUCE_MODULE_PATH}/juce_audio_processors/format_types/juce_VST3Common.h"
        "${TARN_JUCE_FIXES_DIR}/include/juce_audio_processors/format_types/juce_VST3Common.h"
        "const auto mapping = map[busIndex];"
        "const auto& mapping = map[busIndex];")
    target_include_directories(TarnZivider_VST3 BEFORE PRIVATE "${TARN_JUCE_FIXES_DIR}/include")
endif()

if(TARGET TarnZivider_LV2)
    tarn_patch_juce_file(
        "${TARN_JUCE_MODULE_PATH}/juce_audio_plugin_client/LV2/juce_LV2_Client.cpp"
        "${TARN_JUCE_FIXES_DIR}/juce_LV2_Client.cpp"
        "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), true, false, true);"
        "audio.setSize (audio.getNumChannels(), static_cast<int> (numSteps), false, false, true);")

    # Debian's juce_audio_plugin_client_LV2.cpp does nothing but include
    # LV2/juce_LV2_Client.cpp; the LV2 wrapper target compiles the patched copy
    # in its place.
    set(original "${TARN_JUCE_MODULE_PATH}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp")
    get_target_property(sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list(FIND sources "${original}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "JUCE has changed: ${original} is not a source of its LV2 wrapper target. "
            "See cmake/JuceWrapperFixes.cmake.")
    endif()
    list(REMOVE_AT sources ${index})
    list(INSERT sources ${index} "${TARN_JUCE_FIXES_DIR}/juce_LV2_Client.cpp")
    set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${sources}")
endif()
