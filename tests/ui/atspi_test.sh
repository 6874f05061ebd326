#!/usr/bin/env bash
# Reads the built program's window through AT-SPI (atspi_test.py) on
# a virtual X server, in a private D-Bus session that starts AT-SPI's bus
# and registry on demand. Exits 77, which CTest counts as skipped, when a
# tool it needs is missing.
# Usage: atspi_test.sh <mirabon> <output folder>
set -euo pipefail
here=${BASH_SOURCE[0]%/*}

skip() { echo "SKIP: $*"; exit 77; }
for tool in xvfb-run dbus-run-session xdotool xprop openbox; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
[[ -f /usr/share/dbus-1/services/org.a11y.Bus.service ]] || skip "AT-SPI's bus (at-spi2-core) is missing"
# The distribution's bindings live in its own Python, which a python3 earlier
# on PATH may not see.
python=
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import pyatspi' 2>/dev/null; then
    python=$(command -v "$candidate")
    break
  fi
done
[[ -n "$python" ]] || skip "pyatspi (python3-pyatspi) is missing"

exec xvfb-run -a -s "-screen 0 1024x768x24" \
  dbus-run-session -- "$python" "$here/atspi_test.py" "$1" "$2"
