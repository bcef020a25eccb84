#!/usr/bin/env bash
# saver_list.sh SOURCE: savers/savers.list is the one list of the savers,
# and docs/adding-a-saver.md says what a saver is.
#  - Every file the checklist names for a saver (each `...<name>...` path
#    in it) is there for every listed saver.
#  - Every folder of savers/ with a CMakeLists.txt is listed: a saver
#    folder left off the list would be built by nothing, without a word.
#  - No build file, test or script writes the savers out as a list again:
#    no line names more than half of them in a row (names, or names with
#    a suffix like bouncer_test.cpp, kept apart by blanks, commas, quotes,
#    brackets, | or ; alone), and no file quotes more than half of them
#    ("bouncer", ...: a table of cases, one saver a line).
set -u
SOURCE=$(cd "$1" && pwd)
cd "$SOURCE" || exit 1
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

savers=$(scripts/savers.sh) || exit 1
checklist=docs/adding-a-saver.md
[ -r $checklist ] || {
  echo "FAIL: $checklist is missing"
  exit 1
}
paths=$(grep -o '`[^`]*<name>[^`]*`' $checklist | tr -d '`' | grep -v ' ' | grep / | sort -u)
[ -n "$paths" ] || fail "$checklist names no file of a saver (\`savers/<name>/<name>.cpp\` ...)"
for saver in $savers; do
  for path in $paths; do
    file=${path//<name>/$saver}
    [ -e "$file" ] || fail "$saver has no $file (a file $checklist names for each saver)"
  done
done

for dir in savers/*/; do
  name=$(basename "$dir")
  [ -f "$dir/CMakeLists.txt" ] || continue
  grep -qx "$name" <<<"$savers" || fail "savers/$name has a CMakeLists.txt but savers/savers.list does not name it"
done

# The files to read: build files, tests, scripts and sources, not prose.
files=$(find CMakeLists.txt run.sh test.sh .ci cmake scripts tests bench tools platform framework kelvofx desktop savers \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.cmake' -o -name CMakeLists.txt \
  -o -name '*.sh' -o -name '*.py' -o -name run -o -name '*.in' \) -print 2>/dev/null | sort)
copies=$(echo "$files" | xargs awk -v names="$(echo $savers)" '
    BEGIN { n = split(names, list, " "); for (i = 1; i <= n; i++) listed[list[i]] = 1 }
    {
      count = split($0, words, /[][ \t,"\x27`(){};|]+/)
      delete seen; distinct = 0
      for (i = 1; i <= count + 1; i++) {
        word = words[i]
        sub(/^kelvo-/, "", word)
        sub(/[_.].*$/, "", word)
        if (i <= count && word in listed) {
          if (!(word in seen)) { seen[word] = 1; distinct++ }
          continue
        }
        if (distinct * 2 > n) { print FILENAME ":" FNR ": " $0; break }
        delete seen; distinct = 0
      }
    }')
quoted=$(for file in $files; do
  n=0
  for saver in $savers; do grep -q "[\"']$saver[\"']" "$file" && n=$((n + 1)); done
  [ $((n * 2)) -gt "$(echo $savers | wc -w)" ] && echo "$file: quotes $n of the savers' names"
done)
copies=$(printf '%s\n%s' "$copies" "$quoted" | sed '/^$/d')
if [ -n "$copies" ]; then
  fail "the savers written out again as a list (take them from savers/savers.list):"
  echo "$copies"
fi
[ $status -eq 0 ] && echo "$(echo $savers | wc -w) savers: their files are there and listed once"
exit $status
