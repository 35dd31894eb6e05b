# The plug-in: one static library ("TarnZivider", JUCE's shared-code target)
# holds every line of product code and JUCE itself. The VST3, LV2 and
# Standalone wrappers, the tests, the benchmarks and the tools all link it,
# so JUCE is compiled once per build folder.

set(TARN_LV2_URI "https://corvan.audio/plugins/tarn-zivider")

set(TARN_FORMATS VST3 LV2 Standalone)
if(APPLE)
    list(APPEND TARN_FORMATS AU)
endif()

juce_add_plugin(TarnZivider
    PRODUCT_NAME "Tarn Zivider"
    VERSION "${PROJECT_VERSION}"
    COMPANY_NAME "Corvan Audio"
    COMPANY_WEBSITE "https://corvan.audio"
    BUNDLE_ID "audio.corvan.tarnzivider"
    PLUGIN_MANUFACTURER_CODE Crvn
    PLUGIN_CODE Trn1
    DESCRIPTION "Analog console summing"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx Dynamics EQ
    AU_MAIN_TYPE kAudioUnitType_Effect
    LV2URI "${TARN_LV2_URI}"
    FORMATS ${TARN_FORMATS})

# Every .cpp under the product folders belongs to the library.
set(TARN_SOURCE_DIRS plugin dsp group ui loomkit corvan)
set(TARN_SOURCES)
foreach(dir IN LISTS TARN_SOURCE_DIRS)
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/${dir}/*.cpp"
        "${PROJECT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND TARN_SOURCES ${dir_sources})
endforeach()
target_sources(TarnZivider PRIVATE ${TARN_SOURCES})

target_include_directories(TarnZivider PUBLIC "${PROJECT_SOURCE_DIR}")

target_compile_definitions(TarnZivider
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JucePlugin_LV2URI="${TARN_LV2_URI}")

# JUCE's modules are linked privately: their sources compile into this
# library only. Everything else reaches JUCE through tarn::core below.
target_link_libraries(TarnZivider
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags
    PUBLIC
        CURL::libcurl
        Threads::Threads)

# What a test, benchmark or tool needs to use the product code: the library,
# JUCE's headers and the same configuration macros the library was built with.
get_target_property(TARN_JUCE_MODULES_DIR juce::juce_core INTERFACE_INCLUDE_DIRECTORIES)
add_library(tarn_core INTERFACE)
add_library(tarn::core ALIAS tarn_core)
target_link_libraries(tarn_core INTERFACE TarnZivider)
target_include_directories(tarn_core INTERFACE
    ${TARN_JUCE_MODULES_DIR}
    $<TARGET_PROPERTY:TarnZivider,INCLUDE_DIRECTORIES>)
target_compile_definitions(tarn_core INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<IF:$<CONFIG:DEBUG>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)

# Keep our symbols, and JUCE's, private to each plug-in binary so that two
# JUCE plug-ins in one host never share classes or statics.
foreach(format IN LISTS TARN_FORMATS)
    if(TARGET TarnZivider_${format})
        set_target_properties(TarnZivider_${format} PROPERTIES
            C_VISIBILITY_PRESET hidden
            CXX_VISIBILITY_PRESET hidden
            VISIBILITY_INLINES_HIDDEN TRUE)
        if(NOT APPLE)
            target_link_options(TarnZivider_${format} PRIVATE "-Wl,--exclude-libs,ALL")
        endif()
    endif()
endforeach()
set_target_properties(TarnZivider PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN TRUE)

# Build-time fixes to JUCE's VST3 and LV2 wrappers (audio-thread allocations).
include(JuceWrapperFixes)
