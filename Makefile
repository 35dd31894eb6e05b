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
VST3_DIR     := $(HOME)/.vst3
LV2_DIR      := $(HOME)/.lv2
BIN_DIR      := $(HOME)/.local/bin

CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Release
CTEST       := ctest --output-on-failure -j$(JOBS)

.PHONY: all deps configure build install test soak check format format-check asan tsan fuzz bench gallery clean

all: build

deps:
	@sh scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

install: configure
	@cmake --build $(BUILD) -j$(JOBS) --target TarnZivider_VST3 TarnZivider_LV2 TarnZivider_Standalone
	@mkdir -p "$(VST3_DIR)" "$(LV2_DIR)" "$(BIN_DIR)"
	@rm -rf "$(VST3_DIR)/$(PRODUCT).vst3" "$(LV2_DIR)/$(PRODUCT).lv2"
	@cp -R "$(ARTEFACTS)/VST3/$(PRODUCT).vst3" "$(VST3_DIR)/"
	@cp -R "$(ARTEFACTS)/LV2/$(PRODUCT).lv2" "$(LV2_DIR)/"
	@install -m 755 "$(ARTEFACTS)/Standalone/$(PRODUCT)" "$(BIN_DIR)/$(PRODUCT)"
	@ln -sf "$(PRODUCT)" "$(BIN_DIR)/tarn-zivider"
	@echo "Installed:"
	@echo "  VST3:       $(VST3_DIR)/$(PRODUCT).vst3"
	@echo "  LV2:        $(LV2_DIR)/$(PRODUCT).lv2"
	@echo "  Standalone: $(BIN_DIR)/$(PRODUCT) (also as $(BIN_DIR)/tarn-zivider)"

test: build
	@cd $(BUILD) && $(CTEST)

# The whole console under a session's load for SOAK_SECONDS (see tests/soak).
soak: build
	@$(BUILD)/tarn_soak $(SOAK_SECONDS)

# The suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j$(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 $(CTEST)

# What CI runs.
check: format-check test asan
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30

# Every C++ file in the repository, formatted by .clang-format.
SOURCES = $(shell git ls-files '*.h' '*.cpp' 2>/dev/null)

format: deps
	@clang-format -i $(SOURCES)

# Fails, naming the files, when a C++ file differs from its formatted form.
format-check: deps
	@clang-format --dry-run -Werror $(SOURCES) || { echo "Formatting differs: run 'make format'." >&2; exit 1; }

# The concurrency tests under ThreadSanitizer.
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_TSAN=ON >/dev/null
	@cmake --build $(TSAN_BUILD) -j$(JOBS) --target tarn_tests_group
	@cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(CTEST) -L group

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
