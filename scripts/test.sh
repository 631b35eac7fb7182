#!/usr/bin/env bash
# Builds and runs every test, first in the normal configuration, then with the sanitizers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
source "$root/scripts/i386.sh"
jobs="$(nproc)"
werror=OFF
[ -n "${CI:-}" ] && werror=ON

# Each allocation records only the two innermost frames of its caller: enough to name the object
# in a report, while recording the default thirty makes the sanitizer run a fifth longer.
# The libraries and the programs loading them each link the platform's static libraries; the loader
# makes all of them use one copy of each global, so only a global defined with two sizes is an error.
# An undefined operation traps (see CMakeLists.txt): the sanitizer prints the trap's stack.
asan_options=malloc_context_size=2:detect_odr_violation=1:handle_sigill=1
sanitizer_env=(ASAN_OPTIONS=detect_leaks=1:$asan_options)
normal_options=(-DQV_BENCH=ON)
sanitize=yes
sanitizer_targets=()
sanitizer_tests=(-LE 'crash|sweep')
if qv_i386_emulated; then
  echo "tests: i386 programs run through the qemu-i386 emulator (binfmt_misc)"
  # LeakSanitizer cannot stop the world under the emulator. And the address sanitizer takes the
  # top gigabyte for the kernel's, as on a 32-bit kernel, while the emulator would place large
  # mappings there once the space below is taken: give the programs a 32-bit kernel's 3 GB.
  sanitizer_env=(ASAN_OPTIONS=detect_leaks=0:$asan_options QEMU_RESERVED_VA=0xbffff000)
  # Figures measured under the emulator mean nothing: the benchmarks are not built. The sanitizer
  # stage builds and runs the programs that do not link the order server (label "no-server"): the
  # server's sanitized compilation and its programs, all slower many times over when emulated, would
  # take a two-core machine past the run's time; a native machine sanitizes them. Below four
  # processors the stage is left out, so that the run keeps within 45 minutes on a machine twice as
  # slow as a quiet one (docs/testing.md has the figures).
  normal_options=(-DQV_BENCH=OFF)
  sanitizer_targets=(qv_no_server_tests)
  sanitizer_tests=(-L no-server -LE 'crash|sweep')
  ((jobs >= 4)) || sanitize=
else
  echo "tests: i386 programs run natively"
fi

# Each stage's build and test time, printed as it ends and again at the end, so that every change
# sees what it costs.
times=()
timed() {
  local what="$1" start=$SECONDS
  shift
  "$@"
  times+=("$what: $((SECONDS - start)) s")
  echo "tests: ${times[-1]}"
}
in_dir() {
  local dir="$1"
  shift
  (cd "$root/$dir" && "$@")
}

bash "$root/scripts/check_layers.sh"
bash "$root/scripts/check_comments.sh"
echo "== normal build (after $SECONDS s)"
timed "normal build" bash "$root/scripts/build.sh" build -DQV_WERROR=$werror "${normal_options[@]}"
timed "normal tests" in_dir build ctest --output-on-failure -j "$jobs"

# The sanitizer build links the test programs from the objects of the normal build's test code and
# GoogleTest, which it does not compile again. A CI machine's disk holds one build at a time: there,
# only those objects and their lists stay; a developer keeps both builds to rebuild quickly.
if [ -n "${CI:-}" ]; then
  find "$root/build" -type f ! -path "$root/build/tests/*.o" ! -path "$root/build/googletest/*.o" \
    ! -path "$root/build/test-objects/*" -delete
fi

if [ -z "$sanitize" ]; then
  echo "tests: no sanitizer stage on $jobs emulated processors"
  printf 'tests: %s\n' "${times[@]}"
  echo "tests: done after $SECONDS s"
  exit 0
fi

echo "== sanitizer build (after $SECONDS s)"
timed "sanitizer build" bash "$root/scripts/build.sh" build-asan -DQV_SANITIZE=ON -DQV_WERROR=$werror \
  -DQV_TEST_OBJECTS="$root/build" "${sanitizer_targets[@]}"
# The tests that kill writers at random check what is left on disk, which the normal run has shown;
# under the sanitizers they would take a large share of the run for nothing more. So would the
# out-of-memory sweeps at every fourth point (label "sweep"), whose programs run at a wider stride there.
timed "sanitizer tests" in_dir build-asan env "${sanitizer_env[@]}" ctest --output-on-failure -j "$jobs" "${sanitizer_tests[@]}"
printf 'tests: %s\n' "${times[@]}"
echo "tests: done after $SECONDS s"
