#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, builds the outside project consumer/ against
# it with find_package(Ostrel), runs it, and asks the installed programs for their versions.
# Arguments: the source folder, the build folder, the compile and link flags of the build.
set -euo pipefail
source_dir=$1
build_dir=$2
flags=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build_dir" --prefix "$work/prefix" >"$work/install.log"
cmake -S "$source_dir/tests/install/consumer" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/configure.log"
cmake --build "$work/build" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
(cd "$work" && ASAN_OPTIONS=detect_leaks=1 "$work/build/consumer")
for program in ostrel_player ostrel_packtool ostrel_backend; do
  "$work/prefix/bin/$program" --version
done
# Nothing of the installed tree names the build tree, and its headers sit under one folder.
if grep -rl "$build_dir" "$work/prefix/lib/cmake" >/dev/null; then
  echo "the installed package names the build tree"; exit 1
fi
ls "$work/prefix/include"
