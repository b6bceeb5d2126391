#!/usr/bin/env bash
# Follows docs/your-own-play-logic.md as written (tests/support/RunPage.sh), then breaks the
# content the way the page says and checks the player's answers.
# usage: OwnPlayLogicWalk.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
export OSTREL=$1
export BUILD=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$OSTREL/tests/support/RunPage.sh" "$OSTREL" "$BUILD" "$OSTREL/docs/your-own-play-logic.md" "$work"

cd "$work/mygame"
export PATH="$BUILD/player:$BUILD/ostrel/platform/hotupdate:$PATH"
expect_failure() {  # expect_failure TEXT: the player exits 1 and says TEXT
  local status=0
  player --content content --settings settings.json --data data > out.log 2>&1 || status=$?
  if [ "$status" -ne 1 ] || ! grep -qF -- "$1" out.log; then
    cat out.log
    echo "expected exit code 1 and: $1"
    exit 1
  fi
}

echo "--- a changed template without a refreshed catalog"
sed -i 's/hello from my own folder/hello again/' content/HotUpdateEntry.json
expect_failure "player: cause: key 'HotUpdateEntry': file 'HotUpdateEntry.json' has 120 bytes, the catalog says 133"
ostrel_packtool catalog content/catalog.json > /dev/null
player --content content --settings settings.json --data data > out.log
grep -qx "my play logic says hello again" out.log

echo "--- a misspelt type"
sed -i 's/MyGame.MyEntry/MyGame.MyEntyr/' content/HotUpdateEntry.json
ostrel_packtool catalog content/catalog.json > /dev/null
expect_failure "unknown component type 'MyGame.MyEntyr'"

echo "--- a module signed with another key"
sed -i 's/MyGame.MyEntyr/MyGame.MyEntry/' content/HotUpdateEntry.json
ostrel_packtool keygen other.secret other.public
ostrel_packtool sign other.secret MyGame.so content/HotUpdate.dll MyGame
ostrel_packtool catalog content/catalog.json > /dev/null
expect_failure "signature does not match the module-signing public key"

rebuild() {  # rebuild SOURCE: builds, signs and lists the module made from SOURCE
  g++ -std=c++20 -O2 -fPIC -shared -I "$OSTREL" "$1" -o MyGame.so
  ostrel_packtool sign keys/module-signing.secret MyGame.so content/HotUpdate.dll MyGame
  ostrel_packtool catalog content/catalog.json > /dev/null
}

echo "--- a method declared and never defined"
sed 's/void OnFirstFrame() override {/void Greet();\n    void OnFirstFrame() override {\n        Greet();/' \
  src/MyEntry.cpp > undefined.cpp
rebuild undefined.cpp
expect_failure "dlopen failed: undefined symbol: MyGame::MyEntry::Greet()"

echo "--- a pure virtual method left without an override"
sed 's/^public:$/public:\n    virtual void Greet() = 0;/' src/MyEntry.cpp > abstract.cpp
rebuild abstract.cpp
expect_failure "player: a content operation failed: key 'HotUpdateEntry': template 'HotUpdateEntry.json': HotUpdateEntry: MyGame.MyEntry: 'MyGame.MyEntry' cannot be created: it is abstract"
rebuild src/MyEntry.cpp
player --content content --settings settings.json --data data > out.log
grep -qx "my play logic says hello again" out.log
echo "--- done"
