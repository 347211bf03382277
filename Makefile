# The two commands of the README: `make run` and `make test`. Both install what is missing.
BUILD ?= build
HOME_DIR ?= demo
DEMO_ADMIN ?= ADMIN
DEMO_PASSWORD ?= demo2016
JOBS ?= $(shell nproc)
# Rebuilds go faster where ccache is installed; nothing changes without it.
CCACHE := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: deps configure build program run test package bench clean

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELO_WERROR=ON $(CCACHE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program and the documents shipped beside it, without the tests and benchmarks.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target tavelo tavelo_sheet

run: program
	@if [ ! -f "$(HOME_DIR)/Base de données/Compte réel/BDTavelo.mdb" ]; then \
	  TAVELO_ADMIN_NAME="$(DEMO_ADMIN)" TAVELO_ADMIN_PASSWORD="$(DEMO_PASSWORD)" \
	    $(BUILD)/tavelo --home "$(HOME_DIR)" init --demo; \
	fi
	$(BUILD)/tavelo --home "$(HOME_DIR)"

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package, $(BUILD)/tavelo_<version>_amd64.deb: the program, its shipped files, the menu
# entry and the manual, without the tests (README, "Installer").
package: configure
	cmake --build $(BUILD) -j $(JOBS) --target tavelo_package_files
	cmake --build $(BUILD) --target package

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)

clean:
	rm -rf $(BUILD)
