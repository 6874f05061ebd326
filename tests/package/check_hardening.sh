#!/usr/bin/env bash
# Checks that the programs are built with Debian's hardening: position
# independent, stack protector, fortified functions, read-only relocations
# and immediate binding, as hardening-check (devscripts) judges them.
# Control-flow protection is not asked for: Debian 12's dpkg-buildflags
# does not give it. Exits 77 (skipped) when hardening-check is missing.
# Usage: check_hardening.sh <program>...
set -euo pipefail
if ! command -v hardening-check >/dev/null; then
  echo "SKIP: hardening-check (devscripts) is not installed"
  exit 77
fi
hardening-check --nocfprotection "$@"
