#!/usr/bin/env bash
# The setup a newcomer and a packager meet: make's help and the package sets its
# targets install, a configure after one that failed, every build type with either
# kind of generator, a configure in the checkout itself, the install rule, make
# install, a configure without the benchmarks' library or without the tests, and the
# programs' own tree beside the tests'. Run from a tree whose release build is built
# (CI runs it after that step); apt-get is stubbed, the rest is real. Ends with
# "setup: N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
make=$(command -v make)
cmake=$(command -v cmake)
# shellcheck source=.ci/checks.sh
. .ci/checks.sh

# Stubs in front of PATH: apt-get records what it is asked for, and cmake records its
# call and fails, so that a target stops right after its install step. With
# "missing", dpkg-query reports every package as missing.
stubs() {
  local dir=$scratch/stubs-$1
  mkdir -p "$dir"
  printf '#!/bin/sh\necho "$*" >> %s/calls.log\n' "$dir" > "$dir/apt-get"
  printf '#!/bin/sh\necho cmake >> %s/calls.log\nexit 1\n' "$dir" > "$dir/cmake"
  if [ "$1" = missing ]; then printf '#!/bin/sh\nexit 1\n' > "$dir/dpkg-query"; fi
  chmod +x "$dir"/*
  : > "$dir/calls.log"
  echo "$dir"
}

# The packages that the install step of `make ARGS...` asks apt-get for, sorted.
installed_by() {
  local dir=$1
  shift
  : > "$dir/calls.log"
  PATH=$dir:$PATH "$make" -s "$@" > /dev/null 2>&1
  sed -n 's/^install -y -qq --no-install-recommends //p' "$dir/calls.log" | tr ' ' '\n' | sort
}

# The packages of the named sets, as the Makefile defines them, sorted.
sets() {
  local names=
  for set in "$@"; do names+=" \$(${set}_PACKAGES)"; done
  "$make" -s --no-print-directory --eval "print-sets: ; @echo $names" print-sets | tr ' ' '\n' |
    sed '/^$/d' | sort
}

help_lists_targets_and_variables() {
  local help
  help=$("$make" -s help) || return 1
  for word in "make run" "make install" "make test" "make bench" "make tidy" "make fuzz" \
    PRESET= BENCH= CMAKE_FLAGS= TEST_JOBS= TIDY_JOBS= TIDY_SKIP= FUZZ_SECONDS= APT= \
    PREFIX=/usr/local DESTDIR=; do
    grep -qF -- "$word" <<< "$help" || { echo "make help does not name $word"; return 1; }
  done
}

each_target_installs_its_sets() {
  local dir status=0
  dir=$(stubs missing)
  while read -r sets_needed args; do
    # shellcheck disable=SC2086 # the sets and the arguments are lists of words
    if ! diff <(sets ${sets_needed//,/ }) <(installed_by "$dir" $args); then
      echo "make $args: not the sets $sets_needed (< needed, > installed)"
      status=1
    fi
  done << 'EOF'
RUN all
RUN,CLANG all PRESET=clang-release
RUN run
RUN install
RUN,TEST test
RUN,TEST,BENCH test BENCH=ON
RUN,TEST,CLANG test PRESET=fuzz
RUN,BENCH bench
RUN,TEST,BENCH,CLANG,TIDY tidy
RUN,TEST,CLANG fuzz
RUN,TEST,BENCH,CLANG,TIDY,FORMAT,DIST deps
EOF
  return $status
}

only_missing_packages_are_installed() {
  local dir
  dir=$(stubs real)
  # The real dpkg-query: cmake is installed, the other name exists nowhere.
  diff <(echo quillmere-no-such-package) \
    <(installed_by "$dir" all RUN_PACKAGES="cmake quillmere-no-such-package")
}

apt_off_installs_nothing() {
  local dir
  dir=$(stubs missing)
  PATH=$dir:$PATH "$make" -s all APT=OFF > /dev/null 2>&1
  diff <(echo cmake) "$dir/calls.log"
}

off_debian_names_the_packages() {
  local out
  mkdir -p "$scratch/bare"
  # No dpkg-query nor apt-get, nor anything else, on PATH: the make step fails at
  # cmake, after its message.
  out=$(PATH=$scratch/bare "$make" -s all 2>&1)
  echo "$out"
  grep -q 'No dpkg-query or apt-get' <<< "$out" || return 1
  for package in $(sets RUN); do
    grep -qw -- "$package" <<< "$out" || { echo "$package not named"; return 1; }
  done
}

make_test_refuses_the_tidy_preset() {
  local out
  ! out=$("$make" -s test PRESET=tidy APT=OFF 2>&1) && grep -q 'run make tidy' <<< "$out" ||
    { echo "$out"; return 1; }
}

# The command that compiles day16-check's main in the build folder $1.
main_command() {
  grep -o '"command": "[^"]*day16_main[^"]*"' "$1/compile_commands.json"
}

# A PATH with everything on this one but clang++-19, as before the clang set is
# installed.
without_clang() {
  local dir=$scratch/noclang
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir"
    local IFS=:
    for folder in $PATH; do
      for tool in "$folder"/*; do
        [ "${tool##*/}" = clang++-19 ] || [ -e "$dir/${tool##*/}" ] || ln -s "$tool" "$dir/"
      done
    done
  fi
  echo "$dir"
}

configure_after_a_failed_one_has_debug_information() {
  local path
  path=$(without_clang)
  if PATH=$path "$cmake" --preset clang-release -B "$scratch/clang" > /dev/null 2>&1; then
    echo "configure found clang++-19 without it on PATH"
    return 1
  fi
  "$cmake" --preset clang-release -B "$scratch/clang" -DQUILLMERE_TESTS=OFF > /dev/null || return 1
  main_command "$scratch/clang" | grep -q -- ' -O2 -g ' || { main_command "$scratch/clang"; return 1; }
  # Without the presets, the empty flags it left still give the project's code -g.
  local plain=(-S . -B "$scratch/plain" -G Ninja -DCMAKE_CXX_COMPILER=clang++-19
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_TESTS=OFF)
  PATH=$path "$cmake" "${plain[@]}" > /dev/null 2>&1
  "$cmake" "${plain[@]}" > "$scratch/plain.log" 2>&1 || { cat "$scratch/plain.log"; return 1; }
  main_command "$scratch/plain" | grep -q -- ' -g ' || { main_command "$scratch/plain"; return 1; }
}

configure_without_a_build_type_has_debug_information() {
  "$cmake" -S . -B "$scratch/default" -G Ninja -DQUILLMERE_TESTS=OFF > /dev/null &&
    main_command "$scratch/default" | grep -q -- ' -g '
}

# Whether day16-check in $1 has line tables for its own code and the harness's.
has_line_tables() {
  local lines
  lines=$(readelf --debug-dump=decodedline "$1" 2> /dev/null)
  for file in day16_main.cpp simulation.cpp trace.cpp; do
    grep -qE "^${file//./\\.} +[0-9]+ +0x" <<< "$lines" || { echo "$1: no lines of $file"; return 1; }
  done
}

# Every build type builds day16-check with the line tables that its traces read,
# Release and MinSizeRel too, whose flags have no -g, and None, which has no flags.
# With a multi-configuration generator, every type configures, and the two whose -g
# comes from the project alone, Release and None, build. Warnings are not errors
# here: at -O3 GCC 12 finds overlaps in std::string's appends that are not there
# (-Wrestrict).
each_build_type_has_line_tables() {
  local types=(Debug Release RelWithDebInfo MinSizeRel None)
  for type in "${types[@]}"; do
    "$cmake" -S . -B "$scratch/type-$type" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
      -DQUILLMERE_TESTS=OFF > /dev/null &&
      "$cmake" --build "$scratch/type-$type" --target quillmere_day16_check > /dev/null &&
      has_line_tables "$scratch/type-$type/day16-check" || { echo "build type $type"; return 1; }
  done
  local multi=$scratch/multi
  local IFS=';'
  "$cmake" -S . -B "$multi" -G "Ninja Multi-Config" "-DCMAKE_CONFIGURATION_TYPES=${types[*]}" \
    -DQUILLMERE_TESTS=OFF > /dev/null || return 1
  for type in Release None; do
    "$cmake" --build "$multi" --config "$type" --target quillmere_day16_check > /dev/null &&
      has_line_tables "$multi/$type/day16-check" || { echo "multi-config $type"; return 1; }
  done
}

# Flags that ask for no debug information are followed, with a warning.
g0_is_followed_with_a_warning() {
  "$cmake" -S . -B "$scratch/g0" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g0 \
    -DQUILLMERE_TESTS=OFF > "$scratch/g0.log" 2>&1 || { cat "$scratch/g0.log"; return 1; }
  grep -q 'have -g0: the traces' "$scratch/g0.log" || { cat "$scratch/g0.log"; return 1; }
  ! main_command "$scratch/g0" | grep -q -- ' -g ' || { main_command "$scratch/g0"; return 1; }
}

# `cmake .` in a checkout is refused before it generates anything: the hand-written
# Makefile stays, and the message says what to run instead.
in_source_configure_is_refused() {
  local copy=$scratch/checkout
  mkdir -p "$copy"
  git ls-files -z | xargs -0 cp --parents -t "$copy" || return 1
  if (cd "$copy" && "$cmake" -G "Unix Makefiles" . > "$scratch/in-source.log" 2>&1); then
    echo "configured in the source folder"
    return 1
  fi
  cmp Makefile "$copy/Makefile" || return 1
  grep -q 'cmake --preset release' "$scratch/in-source.log" || { cat "$scratch/in-source.log"; return 1; }
  [ ! -e "$copy/cmake_install.cmake" ] || { echo "it generated cmake_install.cmake"; return 1; }
}

# Without BUILD_TESTING, as a packager may pass it, no test is configured.
tests_follow_build_testing() {
  local listed
  "$cmake" -S . -B "$scratch/notesting" -G Ninja -DBUILD_TESTING=OFF > /dev/null || return 1
  listed=$(cd "$scratch/notesting" && ctest -N 2>&1)
  grep -q 'Total Tests: 0' <<< "$listed" || { echo "$listed"; return 1; }
}

release_configures_without_benchmark() {
  "$cmake" --preset release -B "$scratch/nobench" -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
}

# A tree configured without the tests (as make run once did in build/release) has
# them again after the preset's configure.
preset_configure_turns_the_tests_on() {
  local listed
  "$cmake" --preset release -B "$scratch/notests" -DQUILLMERE_TESTS=OFF > /dev/null &&
    "$cmake" --preset release -B "$scratch/notests" > /dev/null || return 1
  # Unbuilt, the tests are listed all the same.
  listed=$(cd "$scratch/notests" && ctest -N 2>&1)
  grep -q 'Test *#1:' <<< "$listed" || { echo "$listed"; return 1; }
}

install_puts_the_programs_in_bin() {
  local prefix=$scratch/prefix out
  "$cmake" --install build/release --prefix "$prefix" > /dev/null || return 1
  for program in day16-check day22-check day16-solve day22-solve; do
    [ -x "$prefix/bin/$program" ] || { echo "no $prefix/bin/$program"; return 1; }
  done
  [ -f "$prefix/share/doc/quillmere/LICENSE" ] || { echo "no LICENSE"; return 1; }
  out=$("$prefix/bin/day22-check") || { echo "$out"; return 1; }
  [ "$(tail -n 1 <<< "$out")" = PASS ] || { echo "$out"; return 1; }
  diff <(printf 'part 1: 16\npart 2: 31\n') <("$prefix/bin/day16-solve" examples/day16-layout.txt)
}

# The example inputs give what the README says they give.
examples_give_what_the_readme_says() {
  local err
  diff <(printf 'part 1: 16\npart 2: 31\n') <(build/release/day16-solve examples/day16-layout.txt) &&
    diff <(printf 'part 1: 44934572\npart 2: 38\n') \
      <(build/release/day22-solve examples/day22-secrets.txt) &&
    diff <(printf 'part 1: 1000\npart 2: 1000\n') \
      <(build/release/day16-solve examples/day16-serpentine.txt 2> "$scratch/serpentine.err") ||
    return 1
  err=$(cat "$scratch/serpentine.err")
  for part in 1 2; do
    grep -q "^day16-solve: part $part: .*; 3600 once they settle\$" <<< "$err" || { echo "$err"; return 1; }
  done
}

# `make` builds the programs in a tree of their own, which `make run` runs, and both
# leave the tests' tree as it was, so that `ctest --preset release` still runs every
# test it has built.
make_builds_the_programs_beside_the_tests() {
  local before after
  before=$(ctest --preset release -N | grep -c 'Test *#')
  rm -rf build/run
  "$make" -s APT=OFF CMAKE_FLAGS=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON > /dev/null || return 1
  for program in day16-check day22-check day16-solve day22-solve; do
    [ -x "build/run/$program" ] || { echo "no build/run/$program"; return 1; }
  done
  "$make" -s run APT=OFF > /dev/null || return 1
  after=$(ctest --preset release -N | grep -c 'Test *#')
  [ "$before" -gt 0 ] && [ "$after" -eq "$before" ] ||
    { echo "ctest --preset release lists $after tests, before make $before"; return 1; }
}

# `make install` puts the programs and their man pages under DESTDIR and PREFIX, each
# page one that man reads without a warning.
make_install_stages_programs_and_man_pages() {
  local stage=$scratch/stage warnings
  "$make" -s install APT=OFF DESTDIR="$stage" PREFIX=/usr > /dev/null || return 1
  for program in day16-check day22-check day16-solve day22-solve; do
    [ -x "$stage/usr/bin/$program" ] || { echo "no $stage/usr/bin/$program"; return 1; }
    local page=$stage/usr/share/man/man1/$program.1
    [ -f "$page" ] || { echo "no $page"; return 1; }
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
      "$page" 2>&1 > /dev/null)
    [ -z "$warnings" ] || { echo "$page: $warnings"; return 1; }
  done
  grep -q 'test.timeout' "$stage/usr/share/man/man1/day16-check.1" &&
    grep -q 'EXIT STATUS' "$stage/usr/share/man/man1/day22-check.1" &&
    grep -q 'explain' "$stage/usr/share/man/man1/day22-solve.1" &&
    grep -q 'trace' "$stage/usr/share/man/man1/day16-solve.1" || { echo "pages without their text"; return 1; }
  # Without PREFIX, under /usr/local.
  "$make" -s -n install APT=OFF | grep -q -- '--prefix "/usr/local"'
}

check help_lists_targets_and_variables
check each_target_installs_its_sets
check only_missing_packages_are_installed
check apt_off_installs_nothing
check off_debian_names_the_packages
check make_test_refuses_the_tidy_preset
check configure_after_a_failed_one_has_debug_information
check configure_without_a_build_type_has_debug_information
check each_build_type_has_line_tables
check g0_is_followed_with_a_warning
check in_source_configure_is_refused
check tests_follow_build_testing
check release_configures_without_benchmark
check preset_configure_turns_the_tests_on
check install_puts_the_programs_in_bin
check examples_give_what_the_readme_says
check make_builds_the_programs_beside_the_tests
check make_install_stages_programs_and_man_pages
summary "setup"
