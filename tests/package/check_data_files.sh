#!/usr/bin/env bash
# Validates the desktop entry, the AppStream metadata and the manual pages,
# and checks that they agree with each other and with the repository.
# Usage: check_data_files.sh <source data dir> <built man dir> <project version>
set -euo pipefail
data=$1 man_dir=$2 version=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

metainfo=("$data"/*.metainfo.xml)
appstreamcli validate --no-net --explain "${metainfo[@]}" || fail "appstreamcli validate"
# The desktop entry is named after the AppStream id, as the metadata's
# launchable says.
id=$(grep -o '<id>[^<]*' "${metainfo[0]}" | cut -d'>' -f2)
launchable=$(grep -o '<launchable type="desktop-id">[^<]*' "${metainfo[0]}" | cut -d'>' -f2)
[[ "$launchable" == "$id.desktop" ]] || fail "the launchable is '$launchable', not $id.desktop"
[[ -f "$data/$id.desktop" ]] || fail "no desktop entry $id.desktop"
desktop-file-validate "$data/$id.desktop" || fail "desktop-file-validate"
# The metadata, the package's copyright file and LICENSE name the same licence.
grep -q '<project_license>MIT</project_license>' "${metainfo[0]}" || fail "metainfo's project_license is not MIT"
grep -qx 'License: MIT' "$data/debian/copyright" || fail "debian/copyright does not name MIT"
grep -qx 'MIT License' "$data/../LICENSE" || fail "LICENSE is not the MIT licence"
# The newest release listed must be this version, or software centres show
# a stale one; it carries its notes.
newest=$(grep -o '<release version="[^"]*"' "${metainfo[0]}" | head -n 1 | cut -d'"' -f2)
[[ "$newest" == "$version" ]] || fail "metainfo's newest release is '$newest', the project is $version"
sed -n "/<release version=\"$version\"/,/<\/release>/p" "${metainfo[0]}" | grep -q '<description>' ||
  fail "release $version has no notes"
# The icon is named after the application id, in the metadata and the
# desktop entry alike.
grep -q "<icon type=\"stock\">$id</icon>" "${metainfo[0]}" || fail "metainfo's stock icon is not $id"
grep -qx "Icon=$id" "$data/$id.desktop" || fail "the desktop entry's Icon is not $id"
# The id io.github.<owner>.<Name> names the repository, whose pages the URLs
# must be.
IFS=. read -r _ _ owner name <<<"$id"
repository="github.com/$owner/${name,,}"
grep -q "<url type=\"homepage\">https://$repository</url>" "${metainfo[0]}" ||
  fail "the homepage is not https://$repository"
grep -q "<url type=\"bugtracker\">https://$repository/issues</url>" "${metainfo[0]}" ||
  fail "the bug tracker is not https://$repository/issues"
grep -q "<developer id=\"io.github.$owner\">" "${metainfo[0]}" || fail "no <developer id=\"io.github.$owner\">"
# Every screenshot is a picture of the repository, at its declared size.
images=$(grep -c '<image' "${metainfo[0]}" || true)
screenshots=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">https://raw.githubusercontent.com/'"$owner/${name,,}"'/[^/]*/\(.*\)</image>|\1 \2 \3|p' "${metainfo[0]}")
[[ $images -ge 1 && $images -eq $(grep -c . <<<"$screenshots") ]] ||
  fail "not every screenshot is a sized source image in the repository"
while read -r width height path; do
  [[ -n "$path" ]] || continue
  picture="$data/../$path"
  [[ -f "$picture" ]] || { fail "the screenshot $path is not in the repository"; continue; }
  actual=$(file -b "$picture" | grep -o '[0-9]* x [0-9]*' | tr -d ' ')
  [[ "$actual" == "${width}x${height}" ]] || fail "$path is $actual, the metadata says ${width}x${height}"
done <<<"$screenshots"

for page in "$man_dir"/*.[1-9]; do
  # The header's section is the page's own.
  section=$(sed -n '1s/^\.TH [^ ]* \([^ ]*\) .*/\1/p' "$page")
  [[ "$section" == "${page##*.}" ]] || fail "$page: the header says section '$section'"
  # man prints roff's warnings on standard error; any of them is a fault.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || fail "$page: $warnings"
  lexgrog "$page" >/dev/null || fail "$page: lexgrog finds no NAME section"
  grep -q "Mirabon $version" "$page" || fail "$page does not name version $version"
done
exit $status
