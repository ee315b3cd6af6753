#!/usr/bin/env bash
# Draws the pictures of docs/markup.md into docs/markup/, headless, with
# glimra-render (built first when needed). Every example in the document that
# has a picture is written as
#
#   <!-- picture NAME glimra-render options -->
#   ```html
#   markup
#   ```
#
# and is drawn as docs/markup/NAME.png with those options, from the
# repository's root (so "file://" paths are relative to it). Lines of one
# example are joined with a blank. Look at every picture that changed before
# committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMRA_WERROR=ON >/dev/null
fi
cmake --build build --target glimra-render >/dev/null
render="$PWD/build/tools/glimra-render"

work="$(mktemp -d "${TMPDIR:-/tmp}/glimra-pictures.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/glimra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# One line "NAME OPTIONS" per example; its markup goes to $work/NAME.txt.
awk -v work="$work" '
  match($0, /^<!-- picture [A-Za-z0-9_-]+ .*-->$/) {
    line = $0
    sub(/^<!-- picture /, "", line); sub(/ *-->$/, "", line)
    name = line; sub(/ .*/, "", name)
    options = line; sub(/^[^ ]+ */, "", options)
    if (name in seen) { print "markup-pictures: " name " appears twice" > "/dev/stderr"; exit 1 }
    seen[name] = 1
    pending = 1; next
  }
  pending == 1 && /^```/ { pending = 2; text = ""; next }
  pending == 2 && /^```/ {
    printf "%s", text > (work "/" name ".txt"); close(work "/" name ".txt")
    print name " " options
    pending = 0; next
  }
  pending == 2 { text = (text == "" ? $0 : text " " $0) }
' docs/markup.md >"$work/list"

rm -f docs/markup/*.png
mkdir -p docs/markup
count=0
while read -r name options; do
  # shellcheck disable=SC2086 # the options are words
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
    "$render" $options --file "$work/$name.txt" -o "docs/markup/$name.png"
  count=$((count + 1))
done <"$work/list"
echo "Wrote $count pictures to docs/markup/"
