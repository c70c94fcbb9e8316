#!/usr/bin/env bash
# The main job on an already built tree: builds the sample book of samples/
# with bookbuild, as far as the system goes today. Its settings, work
# folders and book live in <tree>/sample-book/; the user's own settings are
# never touched. Exits with bookbuild's status (0 built, 1 failed, 130
# cancelled).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree="$top/${1:-build}"
bin="$tree/bin"
run="$tree/sample-book"
if [ ! -x "$bin/bookbuild" ]; then
  echo "bookbuild is not built yet" >&2
  exit 1
fi
mkdir -p "$run/store" "$run/work" "$run/book"
# The sample's settings: the document (made from samples/sample-icf.txt)
# and the rules (made from samples/sample-rules.txt) beside the programs,
# book and work folders in the build tree. The user's settings are made
# afresh from them for every run.
{
  cat "$bin/quarn7-defaults.ini"
  echo "DocumentDir=$bin/"
  echo "RuleDir=$bin/"
  echo "BookDir=$run/book/"
  echo "WorkDir=$run/work/"
} > "$run/store/quarn7-defaults.ini"
rm -rf "$run/store/quarn7"

# The command as it runs, ready to paste into a shell.
cmd=("$bin/bookbuild" --settings "$run/store" "$top/samples/sample-notebook.txt")
printf '%q' "${cmd[0]}"; printf ' %q' "${cmd[@]:1}"; echo
status=0
"${cmd[@]}" || status=$?
case $status in
  0) echo "sample book: $run/book/" ;;
  1) echo "the sample build stopped at the first missing piece (see the messages above)" ;;
esac
exit $status
