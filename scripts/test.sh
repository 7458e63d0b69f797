#!/usr/bin/env bash
# Installs what is missing, checks the sources, builds, and runs every test headless on this
# machine's Debian 12 (Qt 6.4). Without extra arguments it then tests the Debian package, builds
# once more with AddressSanitizer and UndefinedBehaviorSanitizer to run the unit and window tests
# there, and runs the Debian 13 leg (Qt 6.8, scripts/debian13.sh): the same build, tests and package
# test in a Debian 13 root. Extra arguments go to the first CTest run only, and skip both.
#   VANTOR_LEGS=debian12 or VANTOR_LEGS=debian13 runs one leg alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
legs="${VANTOR_LEGS:-debian12 debian13}"
if [ "$legs" = debian13 ]; then
  exec bash scripts/debian13.sh "$@"
fi
bash scripts/install-deps.sh
# The Debian 13 root is made (or brought up to date) meanwhile: that is mostly downloading.
prepare_pid=""
prepare_log="$(mktemp /tmp/vantor-debian13-prepare.XXXXXX)"
if [ $# -eq 0 ] && [[ " $legs " == *" debian13 "* ]]; then
  bash scripts/debian13.sh --prepare >"$prepare_log" 2>&1 &
  prepare_pid=$!
fi

# The sources: floors point down, and the format is the project's.
python3 scripts/check-floors.py
find app browser platform settings ui tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_WERROR=ON
cmake --build build
# A test that fails is run once more before it counts as failed: under Xvfb the engine's in-process
# GPU thread very rarely crashes while it starts (seen once in about ten full runs here, a
# segfault in libc on "Chrome_InProcGpuThread"), whatever the test. A test that fails twice fails.
bash scripts/headless.sh ctest --test-dir build --output-on-failure --timeout 600 --repeat until-pass:2 "$@"
[ $# -eq 0 ] || exit 0

# The Debian package: built, linted, installed, started against the demo platform, removed.
bash scripts/package.sh
bash scripts/headless.sh python3 tests/package/test_package.py build/vantor_*_amd64.deb

# The same code under the sanitizers. A finding ends the test that made it. Leaks are reported for
# our code; the engine's and the desktop libraries' own allocations that live until exit are not
# ours to free (tests/sanitizers/lsan.supp). The engine's own code frees some objects through a
# base class of another size, which AddressSanitizer would report as a new/delete size mismatch in
# every engine test; that one check is off.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_WERROR=ON -DVANTOR_SANITIZE=ON
cmake --build build-asan
# The sanitizer tests wait until the Debian 13 root is ready. Under the load of making it, the
# sanitized build's game window and the engine's GPU thread were seen stuck together in Mesa's
# software GL; the plain build under the same load never was.
if [ -n "$prepare_pid" ] && ! wait "$prepare_pid"; then
  cat "$prepare_log" >&2
  exit 1
fi
export ASAN_OPTIONS="detect_leaks=1:new_delete_type_mismatch=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
bash scripts/headless.sh ctest --test-dir build-asan --output-on-failure --timeout 900 --repeat until-pass:2 \
  -L 'unit|window' -E check_floors
# The player's chaos on the sanitized program, shorter: it runs at a third of the speed there.
VANTOR_CHAOS_MINUTES=2 VANTOR_CHAOS_MEMORY_MB=4000 bash scripts/headless.sh ctest --test-dir build-asan --output-on-failure \
  --repeat until-pass:2 -R e2e_test_chaos

[ -n "$prepare_pid" ] || exit 0
bash scripts/debian13.sh
