# make build:   install what is missing, configure and build into build/
# make test:    build, then run the whole suite (also under the sanitizers, and for Windows under
#               wine), the format and tidy checks, and the package's own check
# make run:     build, then start the window on the example files (or, with no display, compare
#               them with artidx-diff)
# make package: build the Debian packages artidx-diff and artidx-compare into build/package/
# make release-windows: the Windows zip and installer, with their SHA256SUMS
SHELL := /bin/bash
.DEFAULT_GOAL := build
# What the build needs is the source package's Build-Depends: dpkg-checkbuilddeps tells whether
# any is missing, and apt-get build-dep installs them. make run also needs the compiler and the
# benchmarks' library its configure asks for. The tests, the Windows build and the checks need
# the rest. The upstream tarball has no debian/: there the Build-Depends are named here.
HAVE_CONTROL := $(wildcard debian/control)
RUN_PACKAGES := g++ libbenchmark-dev $(if $(HAVE_CONTROL),,cmake ninja-build qt6-base-dev qt6-tools-dev qt6-l10n-tools \
                nlohmann-json3-dev libxxhash-dev libzstd-dev libgtest-dev qt6-qpa-plugins fonts-dejavu-core git)
PACKAGES := $(RUN_PACKAGES) qt6-qpa-plugins fonts-dejavu-core libgtest-dev googletest git \
            g++-mingw-w64-x86-64-posix wine64 xvfb xauth clang-format clang-tidy dpkg-dev lintian \
            desktop-file-utils appstream shared-mime-info autopkgtest xdg-utils libfile-mimeinfo-perl ccache \
            wixl msitools uuid-runtime faketime clang libclang-rt-14-dev debootstrap bash-completion
SUDO := $(if $(filter 0,$(shell id -u)),,sudo)
EXAMPLES := build/examples
# wineserver leaves a folder of its own in TMPDIR each start: it goes into the Windows build's.
WINE := WINEPREFIX=$(CURDIR)/build-windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
        TMPDIR=$(CURDIR)/build-windows/tmp
# What stays between clones: the compiler's cache (sources named relative to the clone), a newly
# made wine prefix to copy, and the sources clang-tidy found clean.
CACHE := $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/artidx-compare
export CCACHE_BASEDIR := $(CURDIR)
# debhelper gives the package build a home of its own; the compiler's cache stays the user's.
ifeq ($(origin CCACHE_DIR),undefined)
CCACHE_DIR := $(shell ccache -k cache_dir 2>/dev/null)
endif
ifneq ($(CCACHE_DIR),)
export CCACHE_DIR
endif

SOURCES = $(shell find index patch report behaviour cli qt win32 tests bench examples -name '*.cpp' -o -name '*.h')
OURS := $(CURDIR)/(index|patch|report|behaviour|cli|qt|win32|tests|bench|examples)/

.PHONY: deps run-deps package-deps windows-deps fuzz dist build build-asan build-tsan build-windows test test-windows release-windows check-installer check-format check-tidy \
        check-tidy-windows \
        windows-and-tidy \
        package check-package \
        run translations clean

# Installs the packages of the list that are missing.
define install-missing
@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    if [ "$$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then \
	        echo "These packages are missing, and installing them needs root:" $$missing; \
	        echo "Install them with: apt-get install" $$missing; exit 1; \
	    fi; \
	    echo "Installing:" $$missing; \
	    { $(SUDO) apt-get update -qq && \
	      DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; } || { \
	        echo "Could not install:" $$missing; \
	        echo "Install them as root with: apt-get install" $$missing; exit 1; }; \
	fi
endef

# Installs the source package's Build-Depends where any is missing.
define install-build-depends
@if [ -n "$(HAVE_CONTROL)" ] && ! dpkg-checkbuilddeps >/dev/null 2>&1; then \
	    if [ "$$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then \
	        echo "What building needs is missing, and installing it needs root: apt-get build-dep ./"; exit 1; \
	    fi; \
	    echo "Installing the Build-Depends of debian/control"; \
	    { $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get build-dep -y -qq ./; } || { \
	        echo "Could not install what building needs; as root: apt-get build-dep ./"; exit 1; }; \
	fi
endef

deps: run-deps
	$(call install-missing,$(PACKAGES))

# Building the programs and running them needs less than the tests; the Debian packages, dpkg-dev too.
run-deps:
	$(call install-build-depends)
	$(call install-missing,$(RUN_PACKAGES))

package-deps: run-deps
	$(call install-missing,dpkg-dev)

build: run-deps
	cmake --preset default
	cmake --build --preset default

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan

# The behaviour layer's tests, whose compares and reviews run on threads of their own.
build-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan

# The Windows build compiles libzstd from Debian's source package, fetched once into the cache.
ZSTD_SOURCE = $(CACHE)/libzstd-source
windows-deps: deps
	cmake/fetch-zstd-source.sh $(ZSTD_SOURCE)

build-windows: windows-deps
	cmake --preset windows -DARTIDX_ZSTD_SOURCE=$(ZSTD_SOURCE)
	cmake --build --preset windows

# The Windows window's tests need a display: all of them run on a virtual one. The wine prefix is
# made once on it, or copied from the one made last time by the same wine and started once,
# before tests start wine side by side; one clone at a time makes or copies it. A copy never
# takes the name of the other's wineserver (the prefix's file wineserver): two prefixes would
# share one server.
WINE_VERSION = $(shell /usr/lib/wine/wine64 --version 2>/dev/null)
WINE_TEMPLATE = $(CACHE)/wine-prefix
test-windows: build-windows
	mkdir -p $(CACHE)
	xvfb-run -a -s '-screen 0 1280x800x24' bash -c '\
	    exec 9>$(CACHE)/wine-prefix.lock; flock 9; \
	    if [ ! -f build-windows/wine/system.reg ]; then \
	        if [ "$$(cat $(WINE_TEMPLATE)/.made-by 2>/dev/null)" = "$(WINE_VERSION)" ]; then \
	            cp -a $(WINE_TEMPLATE) build-windows/wine; \
	            rm -f build-windows/wine/wineserver; \
	            $(WINE) /usr/lib/wine/wine64 wineboot 2>/dev/null; \
	            $(WINE) /usr/lib/wine/wineserver -w; \
	        else \
	            $(WINE) /usr/lib/wine/wine64 wineboot --init 2>/dev/null; \
	            $(WINE) /usr/lib/wine/wineserver -w; \
	            rm -rf $(WINE_TEMPLATE) && mkdir -p $(CACHE) && cp -a build-windows/wine $(WINE_TEMPLATE) \
	                && rm -f $(WINE_TEMPLATE)/wineserver && echo "$(WINE_VERSION)" >$(WINE_TEMPLATE)/.made-by; \
	        fi; \
	    fi; \
	    flock -u 9; \
	    ctest --preset windows --stop-on-failure; status=$$?; \
	    $(WINE) /usr/lib/wine/wineserver -k; exit $$status'

# The Windows programs, stripped, in a zip whose one folder holds them with the README, the
# licence and the changes as Windows text, and in an installer; SHA256SUMS beside both.
VERSION = $(shell grep -m1 -o 'artidx-compare VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
RELEASE_DIR = build-windows/release
RELEASE_NAME = artidx-compare-$(VERSION)
RELEASE = $(RELEASE_NAME)-windows-x64.zip
INSTALLER = $(RELEASE_NAME)-x64.msi
# Two builds of one commit give the same files: every date is the last commit's (the PE time
# stamp, which binutils takes from SOURCE_DATE_EPOCH; the zip's entries; the installer's dates,
# under faketime), and the installer's package code comes from the version and the contents.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null || stat -c %Y NEWS)
RELEASE_TIME = TZ=UTC faketime -f "@$$(date -u -d @$(SOURCE_DATE_EPOCH) '+%Y-%m-%d %H:%M:%S')"
# Signing needs a certificate the project does not have: given SIGN_CERT and SIGN_KEY (PEM files),
# the programs and the installer are signed with osslsigncode; without them, nothing is signed.
sign = $(if $(SIGN_CERT),osslsigncode sign -certs $(SIGN_CERT) -key $(SIGN_KEY) -n artidx-compare -h sha256 \
           -in $(1) -out $(1).signed && mv $(1).signed $(1),true)
release-windows: export SOURCE_DATE_EPOCH := $(SOURCE_DATE_EPOCH)
release-windows: build-windows
	rm -rf $(RELEASE_DIR) && mkdir -p $(RELEASE_DIR)/$(RELEASE_NAME) $(RELEASE_DIR)/msi
	for program in artidx-compare artidx-diff artidx-patch; do \
	    x86_64-w64-mingw32-strip -o $(RELEASE_DIR)/$(RELEASE_NAME)/$$program.exe build-windows/bin/$$program.exe \
	    && $(call sign,$(RELEASE_DIR)/$(RELEASE_NAME)/$$program.exe) || exit 1; done
	sed 's/$$/\r/' win32/README.txt >$(RELEASE_DIR)/$(RELEASE_NAME)/README.txt
	sed 's/$$/\r/' LICENSE >$(RELEASE_DIR)/$(RELEASE_NAME)/LICENSE.txt
	sed 's/$$/\r/' NEWS >$(RELEASE_DIR)/$(RELEASE_NAME)/CHANGES.txt
	@# The programs link the GCC and MinGW-w64 runtimes whole and carry JSON, xxHash and zstd: a table
	@# of them, their notices, then the texts of the common licences the notices point to.
	{ cat win32/NOTICES-SUMMARY.txt; for notice in "the GCC runtime libraries (libstdc++, libgcc):/usr/share/doc/gcc-mingw-w64-base/copyright" \
	              "the MinGW-w64 runtime:/usr/share/doc/mingw-w64-common/copyright" \
	              "JSON for Modern C++:/usr/share/doc/nlohmann-json3-dev/copyright" \
	              "xxHash:/usr/share/doc/libxxhash-dev/copyright" \
	              "zstd:$(ZSTD_SOURCE)/debian/copyright"; do \
	    [ -f "$${notice#*:}" ] || { echo "$${notice#*:} is missing" >&2; exit 1; }; \
	    printf '%s\n\n' "The licence of $${notice%%:*}, as Debian gives it:"; cat "$${notice#*:}"; printf '\n'; \
	    printf '%.0s-' {1..72}; printf '\n\n'; \
	done; } >$(RELEASE_DIR)/notices.txt
	{ cat $(RELEASE_DIR)/notices.txt; \
	  for licence in $$(grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+-]' $(RELEASE_DIR)/notices.txt \
	                    | xargs -n1 realpath -e 2>/dev/null | sort -u); do \
	    printf '%s\n\n' "$$licence, to which the notices above point:"; cat "$$licence"; printf '\n'; \
	    printf '%.0s-' {1..72}; printf '\n\n'; \
	  done; } | sed 's/$$/\r/' >$(RELEASE_DIR)/$(RELEASE_NAME)/THIRD-PARTY-NOTICES.txt
	touch -d @$(SOURCE_DATE_EPOCH) $(RELEASE_DIR)/$(RELEASE_NAME) $(RELEASE_DIR)/$(RELEASE_NAME)/*
	cd $(RELEASE_DIR) && rm -f ../$(RELEASE) && LC_ALL=C cmake -E tar cf ../$(RELEASE) --format=zip \
	    $$(LC_ALL=C ls -d $(RELEASE_NAME)/* | sort)
	@for file in artidx-compare.exe artidx-diff.exe artidx-patch.exe README.txt LICENSE.txt CHANGES.txt \
	             THIRD-PARTY-NOTICES.txt; do \
	    cmake -E tar tf build-windows/$(RELEASE) | grep -qx $(RELEASE_NAME)/$$file \
	        || { echo "$$file is missing from $(RELEASE)"; exit 1; }; \
	done
	cp -p $(RELEASE_DIR)/$(RELEASE_NAME)/* $(RELEASE_DIR)/msi/
	cp data/org.artidx.compare.ico $(RELEASE_DIR)/msi/artidx-compare.ico
	touch -d @$(SOURCE_DATE_EPOCH) $(RELEASE_DIR)/msi/*
	@# One product code a version, so that installing the same version again repairs rather than doubles.
	cd $(RELEASE_DIR)/msi && $(RELEASE_TIME) wixl -a x64 -D Version=$(VERSION) \
	    -D ProductCode=$$(uuidgen --sha1 --namespace @dns --name artidx-compare-$(VERSION)) \
	    -o ../../$(INSTALLER) $(CURDIR)/win32/artidx-compare.wxs
	@# What the program remembered goes with it: a key named "-" is removed whole on uninstall.
	cd $(RELEASE_DIR) && msiinfo export ../$(INSTALLER) Registry >Registry.idt \
	    && printf 'Settings\t1\tSoftware\\artidx-compare\t-\t\tPrograms\r\n' >>Registry.idt \
	    && $(RELEASE_TIME) msibuild ../$(INSTALLER) -i Registry.idt
	@# wixl knows no Environment table nor SetProperty: the folder goes on the user's PATH (its own
	@# part taken off again on uninstall), and the uninstall entry names where the programs are.
	cd $(RELEASE_DIR) && printf 'Environment\tName\tValue\tComponent_\r\ns72\tl255\tL255\ts72\r\nEnvironment\tEnvironment\r\nPath\t=-PATH\t[~];[INSTALLDIR]\tPrograms\r\n' \
	        >Environment.idt \
	    && msiinfo export ../$(INSTALLER) CustomAction >CustomAction.idt \
	    && printf 'SetInstallLocation\t51\tARPINSTALLLOCATION\t[INSTALLDIR]\t\r\n' >>CustomAction.idt \
	    && msiinfo export ../$(INSTALLER) InstallExecuteSequence >InstallExecuteSequence.idt \
	    && printf 'SetInstallLocation\t\t1010\r\nRemoveEnvironmentStrings\t\t3300\r\nWriteEnvironmentStrings\t\t5200\r\n' \
	        >>InstallExecuteSequence.idt \
	    && for table in Environment CustomAction InstallExecuteSequence; do \
	        $(RELEASE_TIME) msibuild ../$(INSTALLER) -i $$table.idt || exit 1; done
	@# The programs' versions in the File table, which wixl leaves empty: repairs and upgrades go by them.
	cd $(RELEASE_DIR) && msiinfo export ../$(INSTALLER) File \
	    | awk -F'\t' -v OFS='\t' -v version=$(VERSION).0 'NR > 3 && $$3 ~ /\.exe$$/ { $$5 = version; $$6 = "1033" } 1' \
	        >File.idt \
	    && $(RELEASE_TIME) msibuild ../$(INSTALLER) -i File.idt
	@# The package code names these contents: the same files, the same code.
	cd $(RELEASE_DIR)/msi && $(RELEASE_TIME) msibuild ../../$(INSTALLER) -s "Compares two art index files slot by slot" \
	    "The artidx-compare authors" "x64;1033" \
	    "{$$(uuidgen --sha1 --namespace @dns --name "artidx-compare-$(VERSION)-$$(LC_ALL=C sha256sum * | sha256sum | cut -c1-64)" \
	        | tr a-z A-Z)}"
	$(call sign,build-windows/$(INSTALLER))
	cd build-windows && sha256sum $(RELEASE) $(INSTALLER) >SHA256SUMS
	@echo "Windows release: build-windows/$(RELEASE), build-windows/$(INSTALLER) and build-windows/SHA256SUMS"

# The installer installed, started and removed under wine, leaving nothing of ours behind.
check-installer: release-windows
	xvfb-run -a -s '-screen 0 1280x800x24' env $(WINE) tests/check-installer.sh build-windows/$(INSTALLER) $(VERSION)

# The patch reader under clang's libFuzzer and the sanitizers, for a bounded time, from seed
# patches of every form, the patches in tests/data and what earlier runs in this folder found.
# Every checksum is checked; the mutator mends those a mutation breaks.
FUZZ_SECONDS ?= 20
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	mkdir -p build-fuzz/corpus
	build-fuzz/bin/fuzz-patch-seeds build-fuzz/seeds
	build-fuzz/bin/fuzz-patch-reader -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
	    -artifact_prefix=build-fuzz/ -print_final_stats=1 build-fuzz/corpus build-fuzz/seeds tests/data \
	    >build-fuzz/fuzz.log 2>&1 \
	    || { cat build-fuzz/fuzz.log; exit 1; }
	@tail -5 build-fuzz/fuzz.log

check-format: deps
	clang-format --dry-run -Werror $(SOURCES)

# Our own sources and headers only; any finding fails the check. The build is a unity build, so
# tidy reads each target's sources as one, and Qt's headers once a target; a source found clean
# is looked at again only once what tidy would read of it changes. The static analyzer's path
# checks look only at the text of the file tidy is given: of ours, they see the sources built alone.
check-tidy: build
	tests/tidy-cached.py build '^($(OURS))' $(CURDIR) $(CACHE)/tidy

# The Windows window's own sources, as the cross build compiles them: clang-tidy takes the target
# from the cross compiler's name, and the C++ library's headers from what that compiler searches.
# Win32 hands handles and command numbers over as integers, so its casts between them are no finding.
MINGW_CXX_INCLUDES = $(shell echo | x86_64-w64-mingw32-g++-posix -xc++ -E -v - 2>&1 \
                       | sed -n '/search starts here/,/End of search/{/\/c++/p}')
TIDY_WINDOWS = tests/tidy-cached.py build-windows '^($(OURS))' $(CURDIR) $(CACHE)/tidy \
                 '--units=/unity/artidx-win32-|/win32/|/Win32' --checks=-performance-no-int-to-ptr \
                 $(addprefix --extra-arg=-isystem,$(MINGW_CXX_INCLUDES))
check-tidy-windows: build-windows
	$(TIDY_WINDOWS)

# The Windows tests mostly wait on wine and the packages' check on dpkg and apt, so clang-tidy (at
# the lowest priority) and the packages' check run beside them, each into a file said afterwards.
windows-and-tidy: build build-windows
	@{ nice -n 19 $(MAKE) --no-print-directory check-tidy && nice -n 19 $(TIDY_WINDOWS); } >build/tidy-output.txt 2>&1 & tidy=$$!; \
	if [ -n "$(WITH_PACKAGE_CHECK)" ]; then \
	    ARTIDX_TESTBED=$(CACHE)/testbed tests/check-package.sh $(PACKAGE_DIR) build/examples >build/package-check.txt 2>&1 & \
	fi; packages=$$!; \
	$(MAKE) --no-print-directory test-windows check-installer; windows=$$?; \
	wait $$tidy; tidy=$$?; cat build/tidy-output.txt; \
	checked=0; if [ -n "$(WITH_PACKAGE_CHECK)" ]; then wait $$packages; checked=$$?; cat build/package-check.txt; fi; \
	[ $$windows -eq 0 ] && [ $$tidy -eq 0 ] && [ $$checked -eq 0 ]

# The upstream tarball: what git tracks, with the changes not yet committed; without git, the
# files here but the builds. debian/ is the distribution's, and goes into its own tarball.
DIST := build/artidx-compare-$(VERSION).tar.gz
dist:
	@mkdir -p build
	if git rev-parse --git-dir >/dev/null 2>&1; then \
	    tree=$$(git stash create); git archive --format=tar.gz --prefix=artidx-compare-$(VERSION)/ -o $(DIST) $${tree:-HEAD} -- . ':!debian'; \
	else \
	    tar --exclude=./build --exclude=./build-asan --exclude=./build-tsan --exclude=./build-windows --exclude=./debian \
	        --transform 's,^\.,artidx-compare-$(VERSION),' -czf $(DIST) .; \
	fi
	@echo "Upstream tarball: $(DIST)"

# The distribution's way: the source package from the upstream tarball, and debhelper's build of
# both binary packages from it, with the distribution's hardening flags, into build/package/.
PACKAGE_DIR := build/package
package: package-deps dist
	rm -rf $(PACKAGE_DIR) && mkdir -p $(PACKAGE_DIR)
	cp $(DIST) $(PACKAGE_DIR)/artidx-compare_$(VERSION).orig.tar.gz
	tar -xzf $(DIST) -C $(PACKAGE_DIR)
	cp -r debian $(PACKAGE_DIR)/artidx-compare-$(VERSION)/
	cd $(PACKAGE_DIR)/artidx-compare-$(VERSION) && DEB_BUILD_OPTIONS="parallel=2 noautodbgsym $(PACKAGE_BUILD_OPTIONS)" \
	    dpkg-buildpackage --no-sign >../build.log 2>&1 || { tail -40 ../build.log; exit 1; }
	@ls $(PACKAGE_DIR)/*.dsc $(PACKAGE_DIR)/*.deb

# The packages' autopkgtest runs on a bare root, made once and kept in the cache.
check-package: export ARTIDX_TESTBED := $(CACHE)/testbed
check-package: package build
	tests/check-package.sh $(PACKAGE_DIR) build/examples

# Quick checks and the tests first, so that a fault shows within minutes; the slow checks last.
# Each step's time is said as it ends, and all of them at the end. The package is built without
# running the suite again, which ran on the same sources above; autopkgtest checks what it installs.
TIMES := build/test-times.txt
timed = start=$$(date +%s); $(2); status=$$?; \
        echo "make test: $(1) took $$(( $$(date +%s) - start )) s" | tee -a $(TIMES); exit $$status
# Other clones' builds share the compiler's cache here; their debug information may name the
# folder of the clone that compiled a source first.
test: export CCACHE_NOHASHDIR := 1
# A check that cannot run here (the packages' install needs root) fails make test, unless
# ALLOW_SKIP=1 is given: then what was left out is said at the end.
test: export ARTIDX_SKIPPED := $(CURDIR)/build/left-out.txt
test: export ARTIDX_ALLOW_SKIP := $(ALLOW_SKIP)
test: deps
	@mkdir -p build && rm -f $(TIMES) $(ARTIDX_SKIPPED)
	@tests/home-check.sh before build/home-before.txt
	@$(call timed,check-format,$(MAKE) --no-print-directory check-format)
	@$(call timed,build,$(MAKE) --no-print-directory build)
	@$(call timed,the suite,ctest --preset default --stop-on-failure)
	@$(call timed,build-asan,$(MAKE) --no-print-directory build-asan)
	@$(call timed,the suite under the sanitizers,ctest --preset asan --stop-on-failure)
	@$(call timed,build-tsan,$(MAKE) --no-print-directory build-tsan)
	@$(call timed,the behaviour tests under ThreadSanitizer,ctest --preset tsan --stop-on-failure)
	@$(call timed,fuzz the patch reader,$(MAKE) --no-print-directory fuzz)
	@$(call timed,build-windows,$(MAKE) --no-print-directory build-windows)
	@$(call timed,package,$(MAKE) --no-print-directory package PACKAGE_BUILD_OPTIONS=nocheck)
	@$(call timed,test-windows and check-installer with check-tidy and check-package beside them,$(MAKE) --no-print-directory windows-and-tidy WITH_PACKAGE_CHECK=1)
	@tests/home-check.sh after build/home-before.txt
	@echo "make test: every step passed"; cat $(TIMES)
	@if [ -s $(ARTIDX_SKIPPED) ]; then echo "make test: left out, as ALLOW_SKIP asked:"; sed 's/^/  /' $(ARTIDX_SKIPPED); fi

# Only the programs and the example files: the window opens without waiting for tests and benchmarks.
run: run-deps
	cmake --preset default
	cmake --build --preset default --target artidx-compare artidx-diff examples
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	    echo "Comparing the example files $(EXAMPLES)/installed-artidx.mul and $(EXAMPLES)/working-artidx.mul"; \
	    build/bin/artidx-compare --data1 $(EXAMPLES)/installed-art.mul --data2 $(EXAMPLES)/working-art.mul \
	        $(EXAMPLES)/installed-artidx.mul $(EXAMPLES)/working-artidx.mul; \
	else \
	    echo "No display to open the window on; comparing the example files with artidx-diff instead."; \
	    build/bin/artidx-diff --data1 $(EXAMPLES)/installed-art.mul --data2 $(EXAMPLES)/working-art.mul \
	        $(EXAMPLES)/installed-artidx.mul $(EXAMPLES)/working-artidx.mul; \
	    [ $$? -le 1 ]; \
	fi

# The catalogues of the window's words brought up to date with the sources; then translate what
# is marked unfinished in them with Qt Linguist.
LUPDATE_OPTIONS := -tr-function-alias translate+=Tr,translate+=WideTr,QT_TRANSLATE_NOOP+=TrMark -locations none -no-obsolete -source-language en qt behaviour win32
translations:
	/usr/lib/qt6/bin/lupdate $(LUPDATE_OPTIONS) -ts translations/*.ts

clean:
	rm -rf build build-asan build-tsan build-windows build-fuzz
