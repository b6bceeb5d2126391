#!/usr/bin/env bash
# scripts/setup installs what a command needs and nothing else: the Debian tools it calls are
# stand-ins here that find nothing installed and note what would be installed.
# usage: SetupPicksPackages.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat > "$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
exit 1
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
if [ "$1" = install ]; then
  for word in "$@"; do case "$word" in install | -*) ;; *) printf '%s ' "$word" >> "$SETUP_NOTES" ;; esac; done
fi
exit 0
STUB
printf '#!/usr/bin/env bash\n"$@"\n' > "$work/bin/sudo"
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH" SETUP_NOTES="$work/notes"

installs() {  # installs "GROUPS" "PACKAGES": scripts/setup GROUPS asks for exactly PACKAGES
  : > "$SETUP_NOTES"
  # shellcheck disable=SC2086
  bash "$source_dir/scripts/setup" $1 > /dev/null
  local asked
  asked=$(tr ' ' '\n' < "$SETUP_NOTES" | sort | tr '\n' ' ')
  local expected
  expected=$(echo $2 | tr ' ' '\n' | sort | tr '\n' ' ')
  if [ "$asked" != "$expected" ]; then
    echo "scripts/setup $1 installs: $asked"
    echo "expected:               $expected"
    exit 1
  fi
}

build="cmake ninja-build g++ pkg-config zlib1g-dev nlohmann-json3-dev libcurl4-openssl-dev libsodium-dev nettle-dev libcpp-httplib-dev"
installs "build" "$build"
installs "build fuzz" "$build clang libclang-rt-14-dev"
installs "build bench" "$build libbenchmark-dev libtweeny-dev"
installs "build test" "$build libgtest-dev libgmock-dev"

# What each command asks for.
for pair in "run:build" "fuzz:build fuzz" "bench:build bench"; do
  script=${pair%%:*}
  grep -qx "bash scripts/setup ${pair#*:}" "$source_dir/scripts/$script" || { echo "scripts/$script asks for other groups"; exit 1; }
done

status=0
bash "$source_dir/scripts/setup" nonsense 2> "$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q "unknown group 'nonsense'" "$work/err" || { cat "$work/err"; exit 1; }
status=0
bash "$source_dir/scripts/test" --frobnicate 2> "$work/err" || status=$?
[ "$status" -eq 2 ] && grep -q "test: unknown option '--frobnicate'" "$work/err" || { cat "$work/err"; exit 1; }
bash "$source_dir/scripts/test" --help | grep -q -- "--only PATTERN"
echo "setup and test answer as they say"
