#!/usr/bin/env bash
# The main job on an already built tree: builds the two sample books of
# samples/ with bookbuild (the handbook, from a stream document with a
# picture, and the bakery notes, from a plain-text document), then reads
# each with the reader stand-in bookread as its reader would show it: what
# the book holds, its table of contents, topics (the handbook's with a list
# and with a table) and a search for a word found through its base form,
# with the lines that hold a form of it. Settings, work folders and books
# live in <tree>/sample-book/; the user's own settings are never touched.
# Exits 0 when both books were built and read, 1 otherwise (130 when a
# build was cancelled).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree="$top/${1:-build}"
bin="$tree/bin"
run="$tree/sample-book"
for program in bookbuild bookread; do
  if [ ! -x "$bin/$program" ]; then
    echo "$program is not built yet" >&2
    exit 1
  fi
done
mkdir -p "$run/store" "$run/work" "$run/book"
# The samples' settings: the documents (sample.icf made from
# samples/sample-icf.txt, bakery-notes.txt copied) and the rules (made from
# samples/sample-rules.txt) beside the programs, book and work folders in
# the build tree. The user's settings are made afresh from them every run.
{
  cat "$bin/quarn7-defaults.ini"
  echo "DocumentDir=$bin/"
  echo "RuleDir=$bin/"
  echo "BookDir=$run/book/"
  echo "WorkDir=$run/work/"
} > "$run/store/quarn7-defaults.ini"
rm -rf "$run/store/quarn7"

# Shows a command, ready to paste into a shell, and runs it.
show_and_run() {
  printf '%q' "$1"; printf ' %q' "${@:2}"; echo
  "$@"
}

# build_and_read NOTEBOOK BOOK WORD TOPIC...
build_and_read() {
  local notebook=$1 book="$run/book/$2" word=$3 status=0 topic
  shift 3
  echo
  show_and_run "$bin/bookbuild" --settings "$run/store" "$top/samples/$notebook" || status=$?
  if [ $status -ne 0 ]; then
    echo "the build of $notebook stopped (see the messages above)"
    return $status
  fi
  echo
  echo "What the book holds:"
  show_and_run "$bin/bookread" "$book" info
  echo
  echo "Table of contents (topic number and title):"
  show_and_run "$bin/bookread" "$book" toc
  for topic in "$@"; do
    echo
    echo "Topic $topic as the reader shows it (--raw shows its stored records):"
    show_and_run "$bin/bookread" "$book" topic "$topic"
  done
  echo
  echo "Topics where a form of \"$word\" occurs, with the lines that hold one:"
  show_and_run "$bin/bookread" "$book" find "$word"
}

status=0
# "keep" finds the topics that say "kept", "Keep" and "Keeps"; "knead"
# the one that says "kneaded" and "Kneading". The handbook's topic 6 holds a
# numbered list, a note and a menu, topic 12 a table and a footnote; the
# bakery notes are one topic, 3.
build_and_read sample-notebook.txt sample.boo keep 6 12 || status=$?
build_and_read bakery-notebook.txt bakery.boo knead 3 || status=$?
exit $status
