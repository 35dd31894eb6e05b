# Tarn Zivider: the two everyday commands are `make install` and `make test`.
# Every target first installs missing Debian packages (scripts/install-deps.sh).

JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
BUILD       ?= build
ASAN_BUILD  ?= build-asan
TSAN_BUILD  ?= build-tsan
BENCH_BUILD ?= build-bench
FUZZ_BUILD  ?= build-fuzz
FUZZ_SECONDS ?= 60
SOAK_SECONDS ?= 60

PRODUCT      := Tarn Zivider
ARTEFACTS    := $(BUILD)/TarnZivider_artefacts/Release
# The command-line renderer, installed beside the Standalone app.
RENDER       := $(BUILD)/tarn-render
# The home folder as it is ($(value ...): make must not expand a "$" in it).
HOME_DIR     := $(value HOME)
VST3_DIR     := $(HOME_DIR)/.vst3
LV2_DIR      := $(HOME_DIR)/.lv2
BIN_DIR      := $(HOME_DIR)/.local/bin
# The user's data folder by the XDG rule: an absolute $XDG_DATA_HOME, else ~/.local/share.
DATA_DIR     := $(if $(filter /%,$(value XDG_DATA_HOME)),$(value XDG_DATA_HOME),$(HOME_DIR)/.local/share)
# Names the desktop entry and the icon (the same as in cmake/Package.cmake).
APP_ID       := audio.corvan.tarnzivider
ICONS        := $(sort $(wildcard packaging/icons/*x*.png))

define NEWLINE


endef

# Everything `make install` puts for the current user, one item a line, and
# so everything `make uninstall` removes: kind|source|destination[|program]
# (packaging/user-install.sh says what each kind means).
define USER_ITEMS
bundle|$(ARTEFACTS)/VST3/$(PRODUCT).vst3|$(VST3_DIR)/$(PRODUCT).vst3
bundle|$(ARTEFACTS)/LV2/$(PRODUCT).lv2|$(LV2_DIR)/$(PRODUCT).lv2
program|$(ARTEFACTS)/Standalone/$(PRODUCT)|$(BIN_DIR)/$(PRODUCT)
link|$(PRODUCT)|$(BIN_DIR)/tarn-zivider
program|$(RENDER)|$(BIN_DIR)/tarn-render
desktop|packaging/tarn-zivider.desktop.in|$(DATA_DIR)/applications/$(APP_ID).desktop|$(BIN_DIR)/tarn-zivider
$(foreach icon,$(ICONS),file|$(icon)|$(DATA_DIR)/icons/hicolor/$(basename $(notdir $(icon)))/apps/$(APP_ID).png$(NEWLINE))
endef
export USER_ITEMS APP_ID

CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Release
CTEST       := ctest --output-on-failure -j$(JOBS)

.PHONY: all deps configure build plugins install uninstall deb test soak check format format-check asan tsan fuzz bench gallery clean

all: build

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

plugins: configure
	@cmake --build $(BUILD) -j$(JOBS) --target TarnZivider_VST3 TarnZivider_LV2 TarnZivider_Standalone tarn_render

# For the current user: VST3 into ~/.vst3, LV2 into ~/.lv2, the Standalone app
# into ~/.local/bin, its menu entry and icon into ~/.local/share.
install: plugins
	@sh packaging/user-install.sh install

# Removes exactly what `make install` put, and the folders it leaves empty.
uninstall:
	@sh packaging/user-install.sh uninstall

# The Debian package for all users, built from the Release build in $(BUILD).
deb: configure
	@cmake --build $(BUILD) -j$(JOBS) --target tarn_deb

test: build
	@cd $(BUILD) && $(CTEST)

# The whole console under a session's load for SOAK_SECONDS (see tests/soak).
soak: build
	@$(BUILD)/tarn_soak $(SOAK_SECONDS)

# The suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then
# the console soak for SOAK_SECONDS under them.
asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST)
	@ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 $(ASAN_BUILD)/tarn_soak $(SOAK_SECONDS)

# What CI runs.
check: format-check test asan tsan
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30

# Every C++ file in the repository, formatted by .clang-format.
SOURCES = $(shell git ls-files '*.h' '*.cpp' 2>/dev/null)

format: deps
	@clang-format -i $(SOURCES)

# Fails, naming the files, when a C++ file differs from its formatted form.
format-check: deps
	@clang-format --dry-run -Werror $(SOURCES) || { echo "Formatting differs: run 'make format'." >&2; exit 1; }

# The registry's concurrency tests and the console soak (SOAK_SECONDS) under
# ThreadSanitizer.
TSAN_RUN := TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/soak/tsan.supp"
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_TSAN=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j$(JOBS) --target tarn_tests_group tarn_soak
	@cd $(TSAN_BUILD) && $(TSAN_RUN) $(CTEST) -L group
	@$(TSAN_RUN) $(TSAN_BUILD)/tarn_soak $(SOAK_SECONDS)

# libFuzzer targets (clang), run for FUZZ_SECONDS each on the corpus in fuzz/corpus.
fuzz: deps
	@FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/fuzz.sh

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTARN_BUILD_TESTS=OFF -DTARN_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j$(JOBS) --target tarn_bench
	@$(BENCH_BUILD)/tarn_bench

# Renders the windows and widgets into build/gallery/*.png for a person to look at.
gallery: configure
	@cmake -S . -B $(BUILD) -DTARN_BUILD_TOOLS=ON >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target tarn_gallery
	@mkdir -p $(BUILD)/gallery
	@$(BUILD)/tarn_gallery $(BUILD)/gallery

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
