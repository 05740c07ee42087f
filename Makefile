# Lumivox for newcomers: `make demo` plays the demo show, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PACKAGES := cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev libncurses-dev libgtest-dev \
            libgmock-dev libbenchmark-dev netpbm xvfb xdotool x11-utils libx11-dev tmux git clang clang-format \
            libclang-rt-14-dev imagemagick graphviz mandoc man-db groff-base chromium
PACKAGES += libxml2-dev libdxflib-dev librsvg2-dev libcairo2-dev libgdk-pixbuf-2.0-dev webp-pixbuf-loader   # sldimport: SVG drawn by librsvg through cairo, DXF, pictures (gdk-pixbuf, WebP through its loader)
PACKAGES += librsvg2-bin python3-ezdxf   # the importer's tests: independent renderings of SVG and DXF
PACKAGES += libqpdf-dev qpdf poppler-utils   # vector output and its checks
PACKAGES += faketime   # the same-bytes tests run each writer at two other times
PACKAGES += strace   # the durability test watches the calls that put files in place
PACKAGES += libxfixes-dev   # the kiosk's window test reads the pointer's image
PACKAGES += libcsv-dev   # the visit log's CSV lines, written by lumishow and read by lumilog
PACKAGES += time   # peak memory of a run, measured by the tests
PACKAGES += zlib1g-dev   # lumiweb packs the frames it draws ahead
PACKAGES += libssl-dev   # the visit log's content hash of a show (SHA-256)
PACKAGES += nlohmann-json3-dev   # lumilog --format=json, the player's MQTT status
PACKAGES += libsystemd-dev   # the player's notices to systemd: ready, watchdog, status
PACKAGES += libmosquitto-dev mosquitto   # the player's MQTT channel, and a broker for its tests
PACKAGES += curl   # the fetch-and-swap recipe for content from a web server, and its test

.PHONY: all deps print-packages build test demo bench fuzz clean install uninstall

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -z "$$missing" ]; then exit 0; fi; \
	if [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null; then \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	else \
	    echo "Missing packages; install them with:"; \
	    echo "  sudo apt-get install -y $$missing"; exit 1; \
	fi

print-packages:
	@echo $(PACKAGES)

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# A failing test's output is printed as it ends, among the others; what the failures said is
# printed again last, where the end of a long log shows it.
test: deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) || { \
	    echo "== what the failing tests said"; \
	    grep -h -B1 -A12 ': Failure$$' Testing/Temporary/LastTest.log | tail -n 120; \
	    exit 1; }

# The demo needs the player and the show's own files, nothing else: the test suite is not built
# before it plays.
demo: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target lumishow demo_show
	$(BUILD)/bin/lumishow $(BUILD)/examples/DEMO

FUZZ_SECONDS ?= 60
# The importer's readers take any file a user has: ten minutes, within its memory budget (256 MB
# and the sanitizers' own).
IMPORT_FUZZ_SECONDS ?= 600
IMPORT_FUZZ_MB ?= 768
FUZZ_BUILD ?= build-fuzz
FUZZERS := reader dump renderer offset_walk show launch check page help
FUZZERS += visitlog
FUZZERS += round_trip import

# Each fuzz target runs for FUZZ_SECONDS from seeds of fixtures and real slides; a crash, leak,
# hang (10 s an input) or sanitizer report fails the run.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	    -DLUMIVOX_FUZZ=ON -DLUMIVOX_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addsuffix _fuzzer,$(FUZZERS)) make_seeds help_file
	$(FUZZ_BUILD)/bin/make_seeds $(FUZZ_BUILD)/seeds tests/slides $(wildcard ../shared/slides)
	cp $(BUILD)/examples/DEMO.LVP $(FUZZ_BUILD)/seeds/presentations/ 2>/dev/null || true
	mkdir -p $(FUZZ_BUILD)/seeds/help && cp $(FUZZ_BUILD)/bin/LUMIEDIT.HLP $(FUZZ_BUILD)/seeds/help/
	@for f in $(FUZZERS); do \
	    seeds=$(FUZZ_BUILD)/seeds/presentations; len=65536; \
	    case $$f in renderer) seeds=$(FUZZ_BUILD)/seeds/slides; len=262144;; \
	        show|launch|help|round_trip|import) seeds=$(FUZZ_BUILD)/seeds/$$f;; esac; \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$f; \
	    seconds=$(FUZZ_SECONDS); rss=2048; \
	    case $$f in import) seconds=$(IMPORT_FUZZ_SECONDS); rss=$(IMPORT_FUZZ_MB);; esac; \
	    echo "== $$f: $$seconds s"; \
	    ASAN_OPTIONS=detect_leaks=1 $(FUZZ_BUILD)/bin/$${f}_fuzzer -max_total_time=$$seconds \
	        -timeout=10 -rss_limit_mb=$$rss -max_len=$$len -print_final_stats=1 \
	        -artifact_prefix=$(FUZZ_BUILD)/$$f- $(FUZZ_BUILD)/corpus/$$f $$seeds || exit 1; \
	done

BENCH_BUILD ?= build-bench

# The benchmark table: whole-program comparisons on generated data (about 2 GB on disk under
# $(BENCH_BUILD)/data), then the micro-benchmarks.
bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVOX_BENCH=ON -DLUMIVOX_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@# Every table is made even when a row of an earlier one is not met; the status says so after.
	status=0; \
	$(BENCH_BUILD)/bin/program_bench $(BENCH_BUILD)/bin $(BENCH_BUILD)/data 5 tests/web/browser.mjs || status=1; \
	$(BENCH_BUILD)/bin/reader_bench --benchmark_min_time=0.2 || status=1; \
	$(BENCH_BUILD)/bin/renderer_bench --benchmark_min_time=0.2 || status=1; \
	$(BENCH_BUILD)/bin/visit_log_bench || status=1; \
	$(BENCH_BUILD)/bin/idle_cpu_bench $(BENCH_BUILD)/bin $(BENCH_BUILD)/bin/host_probe $(BENCH_BUILD)/examples || status=1; \
	$(BENCH_BUILD)/bin/kiosk_soak_bench $(BENCH_BUILD)/bin $(BENCH_BUILD)/examples || status=1; \
	exit $$status

# Installing: the programs into bin/, the designer's help and the kiosk's systemd unit into
# share/lumivox/, the manual pages into share/man/. DESTDIR stages the tree elsewhere (for packages).
PREFIX ?= /usr/local
MANDIR ?= $(PREFIX)/share/man
INSTALLED_PROGRAMS := lumishow lumiedit lumicomp lumimake lumidump lumicheck lumiweb
INSTALLED_PROGRAMS += lumipdf
INSTALLED_PROGRAMS += lumilog
INSTALLED_PROGRAMS += sldtext sldraw lvptext lumihelp   # the authoring tools
INSTALLED_PROGRAMS += sldlib sldimport   # slide libraries, and slides from drawings and pictures
MAN1 := $(addsuffix .1,$(INSTALLED_PROGRAMS))
KIOSK_UNIT := $(DESTDIR)$(PREFIX)/share/lumivox/lumivox-kiosk@.service
# Content from a web server: the fetch-and-swap script and its systemd service and timer.
FETCH_SCRIPT := $(DESTDIR)$(PREFIX)/bin/lumivox-fetch
FETCH_UNIT := $(DESTDIR)$(PREFIX)/share/lumivox/lumivox-fetch@.service
FETCH_TIMER := $(DESTDIR)$(PREFIX)/share/lumivox/lumivox-fetch@.timer
INSTALLED_FILES := $(addprefix $(DESTDIR)$(PREFIX)/bin/,$(INSTALLED_PROGRAMS)) \
                   $(DESTDIR)$(PREFIX)/share/lumivox/LUMIEDIT.HLP $(KIOSK_UNIT) \
                   $(FETCH_SCRIPT) $(FETCH_UNIT) $(FETCH_TIMER) \
                   $(addprefix $(DESTDIR)$(MANDIR)/man1/,$(MAN1)) $(DESTDIR)$(MANDIR)/man5/lumivox.5

install: build
	install -d $(DESTDIR)$(PREFIX)/bin $(DESTDIR)$(PREFIX)/share/lumivox \
	    $(DESTDIR)$(MANDIR)/man1 $(DESTDIR)$(MANDIR)/man5
	install -m 0755 $(addprefix $(BUILD)/bin/,$(INSTALLED_PROGRAMS)) $(DESTDIR)$(PREFIX)/bin/
	install -m 0644 $(BUILD)/bin/LUMIEDIT.HLP $(DESTDIR)$(PREFIX)/share/lumivox/
	sed 's|@BINDIR@|$(PREFIX)/bin|g' 'player/lumivox-kiosk@.service.in' > '$(KIOSK_UNIT)'
	chmod 0644 '$(KIOSK_UNIT)'
	install -m 0755 player/lumivox-fetch '$(FETCH_SCRIPT)'
	sed 's|@BINDIR@|$(PREFIX)/bin|g' 'player/lumivox-fetch@.service.in' > '$(FETCH_UNIT)'
	chmod 0644 '$(FETCH_UNIT)'
	install -m 0644 'player/lumivox-fetch@.timer' '$(FETCH_TIMER)'
	install -m 0644 $(addprefix man/,$(MAN1)) $(DESTDIR)$(MANDIR)/man1/
	install -m 0644 man/lumivox.5 $(DESTDIR)$(MANDIR)/man5/

# Removes what install put there; in a staged tree the folders it leaves empty go too.
uninstall:
	rm -f $(INSTALLED_FILES)
	-rmdir $(DESTDIR)$(PREFIX)/share/lumivox 2>/dev/null
	if [ -n "$(DESTDIR)" ] && [ -d "$(DESTDIR)" ]; then \
	    find "$(DESTDIR)" -mindepth 1 -depth -type d -empty -delete; fi

# Every build folder this Makefile makes.
clean:
	rm -rf $(BUILD) build build-sanitize build-2cores $(FUZZ_BUILD) $(BENCH_BUILD)
