#!/usr/bin/env python3
"""Reads the built program's window through AT-SPI, as a screen reader does.

Run by atspi_test.sh inside a virtual X server and a private D-Bus
session, whose bus activates AT-SPI's own bus and registry on demand.
Usage: atspi_test.py <mirabon> <output folder>

The window's board must be a 9 x 9 table of named cells; a click and the
Right key must move the selection and the focus (with focus events); a
solve without a solution must leave its line under the board readable, and
announce it by showing it; and the window must close cleanly while read.
"""

import os
import shutil
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WAIT_SECONDS = 30 * int(os.environ.get("MIRABON_E2E_SLOWDOWN", "1"))

# No completion: the top-left box has no room for a 1 (one stands in column 3).
NO_SOLUTION = (
    "250000000"
    "360000000"
    "470000000"
    "000000000"
    "000000000"
    "001000000"
    "000000000"
    "000000000"
    "000000000"
)
CORE_LINE = "赤で示した数字だけで、すでに解がありません。"
CORE_MARK = "赤: 赤の数字だけで解がない"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def pump(seconds=0.0):
    """Lets AT-SPI deliver its events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, probe):
    """The first true value of probe(), pumping events between tries."""
    end = time.monotonic() + WAIT_SECONDS
    while True:
        try:
            value = probe()
        except Exception:  # an object that went away between two calls
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        pump(0.1)


def find(root, predicate):
    """The first object under root (root included) for which predicate holds."""
    if predicate(root):
        return root
    for child in root:
        if child is None:
            continue
        found = find(child, predicate)
        if found is not None:
            return found
    return None


def has_role(role):
    return lambda obj: obj.getRole() == role


def states(obj):
    return obj.getState()


def centre(obj):
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def board_text(cells):
    rows = [cells[r * 9:(r + 1) * 9] for r in range(9)]
    return "".join("\t".join(row) + "\r\n" for row in rows)


def start_window_manager(out):
    """openbox, for the activation and focus a person's desktop gives. On a
    loaded machine it now and then fails to open the fresh display and
    exits: it is started again."""
    log = open(os.path.join(out, "openbox.log"), "ab")
    manager = [None]

    def ready():
        if manager[0] is None or manager[0].poll() is not None:
            manager[0] = subprocess.Popen(["openbox"], stdout=log, stderr=log)
        probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTED"], capture_output=True, text=True)
        return "_NET_ACTIVE_WINDOW" in probe.stdout

    wait_for("the window manager", ready)
    return manager[0]


class Events:
    """The AT-SPI events of some kinds, as (type, source name, detail1)."""

    def __init__(self, *kinds):
        self.seen = []
        self.kinds = kinds
        pyatspi.Registry.registerEventListener(self.record, *kinds)

    def record(self, event):
        try:
            name = event.source.name
        except Exception:
            name = None
        self.seen.append((event.type, name, event.detail1))

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.record, *self.kinds)

    def wait(self, kind, name, detail=1):
        return wait_for(
            "event %s from %r (seen: %r)" % (kind, name, self.seen[-10:]),
            lambda: any(t.startswith(kind) and n == name and d == detail for t, n, d in self.seen),
        )


def run(program, out):
    files = os.path.join(out, "files")
    os.makedirs(files)
    os.makedirs(os.path.join(out, "config"))
    puzzle = os.path.join(files, "no-solution.txt")
    with open(puzzle, "w", newline="") as f:
        f.write(board_text(NO_SOLUTION))

    manager = start_window_manager(out)
    env = dict(
        os.environ,
        QT_QPA_PLATFORM="xcb",
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        XDG_CONFIG_HOME=os.path.join(out, "config"),
    )
    # Listening before the program starts: Qt sends only the kinds of event
    # that someone listens to, and learns of listeners as they come.
    events = Events("object:state-changed:focused", "object:state-changed:showing",
                    "object:property-change:accessible-name")
    mirabon = subprocess.Popen([program, puzzle], env=env)
    try:
        app = wait_for("Mirabon on the AT-SPI bus",
                       lambda: find(pyatspi.Registry.getDesktop(0),
                                    lambda o: o.getRole() == pyatspi.ROLE_APPLICATION
                                    and o.name == "Mirabon"))

        # The board: a table of 81 named cells, 9 x 9, the file's digits in them.
        table = wait_for("the board's table", lambda: find(app, has_role(pyatspi.ROLE_TABLE)))
        check(table.name == "盤面", "the table is named %r" % table.name)
        check(table.childCount == 81, "the table has %d children" % table.childCount)
        grid = table.queryTable()
        check((grid.nRows, grid.nColumns) == (9, 9), "the table is %d x %d" % (grid.nRows, grid.nColumns))
        names = {(0, 0): "1行1列 2", (0, 1): "1行2列 5", (5, 2): "6行3列 1", (4, 4): "5行5列 空き"}
        for (row, column), name in names.items():
            cell = grid.getAccessibleAt(row, column)
            check(cell.name == name, "cell r%dc%d is named %r, not %r" % (row + 1, column + 1, cell.name, name))
            check(cell.getRole() == pyatspi.ROLE_TABLE_CELL, "cell r%dc%d is a %s" % (row + 1, column + 1, cell.getRoleName()))
        check(table.getChildAtIndex(4 * 9 + 4).name == "5行5列 空き", "child 40 is not cell r5c5")

        # A click on r5c5 puts a 1 there and selects it; Right moves the
        # selection and the focus to r5c6.
        frame = table.parent
        pump(0.5)
        x, y = centre(grid.getAccessibleAt(4, 4))
        xdotool("mousemove", str(x), str(y), "click", "1")
        wait_for("r5c5 to hold a 1", lambda: grid.getAccessibleAt(4, 4).name == "5行5列 1")
        clicked = grid.getAccessibleAt(4, 4)
        check(states(clicked).contains(pyatspi.STATE_SELECTED), "the clicked cell is not selected")
        check(states(clicked).contains(pyatspi.STATE_FOCUSED), "the clicked cell is not focused")
        events.wait("object:state-changed:focused", "5行5列 1")

        xdotool("key", "Right")
        events.wait("object:state-changed:focused", "5行6列 空き")
        moved = grid.getAccessibleAt(4, 5)
        check(states(moved).contains(pyatspi.STATE_SELECTED), "Right did not select r5c6")
        check(states(moved).contains(pyatspi.STATE_FOCUSED), "Right did not focus r5c6")
        check(not states(grid.getAccessibleAt(4, 4)).contains(pyatspi.STATE_SELECTED),
              "r5c5 stays selected after Right")

        # A digit typed into the focused cell renames it.
        xdotool("key", "7")
        events.wait("object:property-change:accessible-name", "5行6列 7", detail=0)
        xdotool("key", "0")
        events.wait("object:property-change:accessible-name", "5行6列 空き", detail=0)

        # The line under the board: none yet, so nothing to read.
        note = find(frame, has_role(pyatspi.ROLE_NOTIFICATION))
        check(note is not None, "no notification object for the line under the board")
        check(note.name == "", "the line reads %r before any solve" % note.name)
        check(not states(note).contains(pyatspi.STATE_SHOWING), "an empty line is showing")

        # 解く: the message box says there is no solution; once it is
        # answered, the line appears, is read and is announced.
        solve = find(frame, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == "解く")
        x, y = centre(solve)
        xdotool("mousemove", str(x), str(y), "click", "1")
        box = wait_for("the message box",
                       lambda: find(app, lambda o: o.name == "解がありません"
                                    and o.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)))
        check(note.name == "", "the line is there before the message box is answered")
        while box.getRole() not in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT, pyatspi.ROLE_FRAME):
            box = box.parent
        ok = find(box, has_role(pyatspi.ROLE_PUSH_BUTTON))
        check(ok is not None, "the message box has no button")
        ok.queryAction().doAction(0)

        events.wait("object:state-changed:showing", CORE_LINE)
        check(note.name == CORE_LINE, "the line reads %r" % note.name)
        check(states(note).contains(pyatspi.STATE_SHOWING), "the line is not showing")
        marked = [grid.getAccessibleAt(r, c).name for r in range(9) for c in range(9)]
        marked = [name for name in marked if name.endswith(" " + CORE_MARK)]
        check(len(marked) >= 2, "the cells to blame do not say so: %r" % marked)

        # 閉じる, pressed through AT-SPI: the window goes, the board's stand-ins
        # with it, while the bridge is live.
        close = find(frame, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name.startswith("閉じる"))
        try:
            close.queryAction().doAction(0)
        except Exception:  # the program may be gone before it answers
            pass
        try:
            status = mirabon.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end after 閉じる")
        check(status == 0, "the program ended with status %d" % status)
    finally:
        events.close()
        if mirabon.poll() is None:
            mirabon.terminate()
            try:
                mirabon.wait(timeout=WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                mirabon.kill()
        manager.terminate()
        manager.wait()


def main():
    program, out = sys.argv[1], sys.argv[2]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    try:
        run(program, out)
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        return 1
    print("PASS: the window reads through AT-SPI")
    return 0


if __name__ == "__main__":
    sys.exit(main())
