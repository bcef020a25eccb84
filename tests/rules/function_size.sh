#!/usr/bin/env bash
# function_size.sh SOURCE BUILD: no function of the project passes 120
# lines. clang-tidy's readability-function-size reads every file the build
# compiles (BUILD/compile_commands.json) and the project's headers they
# include; the generated font tables are left out. Exits 77 (skipped) where
# clang-tidy is not installed (scripts/deps.sh test installs it).
set -u
SOURCE=$(cd "$1" && pwd)
BUILD=$(cd "$2" && pwd)
LIMIT=120
JOBS=${KELVO_TIDY_JOBS:-4}
if ! command -v clang-tidy >/dev/null; then
  echo "clang-tidy is not installed: skipped (scripts/deps.sh test installs it)"
  exit 77
fi
[ -r "$BUILD/compile_commands.json" ] || {
  echo "FAIL: $BUILD/compile_commands.json is missing"
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The project's own files the build compiles (not the build's generated
# sources, not the generated font tables), and their compile commands for
# clang: a precompiled header is GCC's, so each reads the header's text.
python3 - "$SOURCE" "$BUILD/compile_commands.json" "$work" >"$work/files" <<'PY'
import json, os, shutil, sys
source, commands, work = sys.argv[1:]
kept, files = [], set()
for entry in json.load(open(commands)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, source)
    top = relative.split(os.sep)[0]
    if top not in ("platform", "framework", "kelvofx", "savers", "desktop", "tools", "tests", "bench"):
        continue
    if relative.startswith("platform/gdi/fonts/face_"):
        continue
    words = entry["command"].split(" ")
    for i, word in enumerate(words):
        if word.endswith("cmake_pch.hxx"):
            copy = os.path.join(work, word.strip("/").replace("/", "_"))
            if not os.path.exists(copy):
                shutil.copyfile(word, copy)
            words[i] = copy
    entry["command"] = " ".join(words)
    kept.append(entry)
    files.add(path)
json.dump(kept, open(os.path.join(work, "compile_commands.json"), "w"))
print("\n".join(sorted(files)))
PY
[ -s "$work/files" ] || {
  echo "FAIL: no source files in $BUILD/compile_commands.json"
  exit 1
}

config="{Checks: '-*,readability-function-size', CheckOptions: [\
{key: readability-function-size.LineThreshold, value: $LIMIT}, \
{key: readability-function-size.StatementThreshold, value: 4294967295}]}"
filter="^$SOURCE/(platform|framework|kelvofx|savers|desktop|tools|tests|bench)/"
# One clang-tidy a file, JOBS at once; each writes its own report.
xargs -a "$work/files" -P "$JOBS" -I{} sh -c '
  out="$1/$(echo "$2" | tr / _).txt"
  clang-tidy -p "$1" --quiet --config="$4" --header-filter="$5" --extra-arg=-Wno-everything "$2" >"$out" 2>&1 ||
    echo "clang-tidy failed on $2" >>"$out"
' _ "$work" {} "$BUILD" "$config" "$filter"

# A file clang-tidy could not read is a failure too: its functions went
# unchecked.
status=0
if grep -h "clang-tidy failed on\|error:" "$work"/*.txt | sort -u | grep .; then
  status=1
fi
# "FILE:LINE:COL: warning: function 'NAME' exceeds ..." and the note after
# it, "... N lines including whitespace and comments (threshold 120)".
awk '/warning: function .* exceeds recommended size/ { where = $1; name = $0; sub(/^[^\x27]*\x27/, "", name); sub(/\x27.*/, "", name); next }
     where != "" && /lines including whitespace/ { n = $0; sub(/^.*note: /, "", n); sub(/ lines.*/, "", n); print where " " name ": " n " lines"; where = "" }' \
  "$work"/*.txt | sed "s|^$SOURCE/||; s|:[0-9]*: | |" | sort -u >"$work/long"
if [ -s "$work/long" ]; then
  echo "Functions over $LIMIT lines:"
  cat "$work/long"
  status=1
fi
[ $status -eq 0 ] && echo "$(wc -l <"$work/files") files: no function over $LIMIT lines"
exit $status
