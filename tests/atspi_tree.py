#!/usr/bin/python3
"""Reads the editor's accessibility tree over AT-SPI, as a screen reader does.

Usage: atspi_tree.py APP_NAME COLUMNS ROWS
       atspi_tree.py --wait-for-registry

The second form waits (a bounded number of polls) until the AT-SPI registry answers, so that
an application started afterwards finds it, and exits 0 then, 2 if it never did.

Waits (a bounded number of polls) for the application to show a table named "Board" of
COLUMNS x ROWS cells, then checks every cell's name, the default level's spawner and ant hill,
and the palette's list of items. Prints one line per finding and "ok" at the end; exits 1 with
the reason on the first fault, 2 when the application never showed its board.
"""
import sys
import time

import pyatspi

POLLS = 900  # at 0.1 s each: a minute and a half at most, for a machine under load
PAUSE = 0.1


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def find(node, match, depth=0):
    if node is None or depth > 20:
        return None
    if match(node):
        return node
    for child in children(node):
        found = find(child, match, depth + 1)
        if found is not None:
            return found
    return None


def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.name == name:
            return app
    return None


def fail(message):
    print("fault: " + message)
    sys.exit(1)


def wait_for_registry():
    for _ in range(POLLS):
        try:
            pyatspi.Registry.getDesktop(0).childCount
            print("registry answers")
            return 0
        except Exception:
            time.sleep(PAUSE)
    print("no registry")
    return 2


def app_names():
    try:
        return [app.name for app in children(pyatspi.Registry.getDesktop(0)) if app is not None]
    except Exception as error:
        return ["(%s)" % error]


def main():
    if sys.argv[1:] == ["--wait-for-registry"]:
        sys.exit(wait_for_registry())
    app_name, columns, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    board = None
    for _ in range(POLLS):
        try:
            app = find_app(app_name)
            if app is not None:
                board = find(app, lambda n: n.getRoleName() == "table" and n.name == "Board")
                if board is not None and board.childCount == columns * rows:
                    break
        except Exception:  # the application may still be starting
            pass
        board = None
        time.sleep(PAUSE)
    if board is None:
        print("no board seen; applications: %r" % app_names())
        sys.exit(2)
    print("board: %d cells" % board.childCount)

    table = board.queryTable()
    if (table.nColumns, table.nRows) != (columns, rows):
        fail("table of %d x %d" % (table.nColumns, table.nRows))
    spawners, ant_hills = [], []
    for index, cell in enumerate(children(board)):
        row, column = divmod(index, columns)
        if cell.getRoleName() != "table cell":
            fail("child %d is a %s" % (index, cell.getRoleName()))
        prefix = "Column %d, row %d: " % (column + 1, row + 1)
        if not cell.name.startswith(prefix) or len(cell.name) == len(prefix):
            fail("cell %d is named %r" % (index, cell.name))
        if "Spawner" in cell.name:
            spawners.append(cell.name)
        if "ant hill" in cell.name.lower():
            ant_hills.append(cell.name)
    at = table.getAccessibleAt(1, 2)
    if at is None or not at.name.startswith("Column 3, row 2: "):
        fail("the cell at row 2, column 3 is %r" % (at.name if at else None))
    if len(spawners) != 1 or ", pattern " not in spawners[0]:
        fail("spawners %r" % spawners)
    if len(ant_hills) != 1 or ", limit " not in ant_hills[0]:
        fail("ant hills %r" % ant_hills)
    print("spawner: " + spawners[0])
    print("ant hill: " + ant_hills[0])

    palette = find(app, lambda n: n.getRoleName() == "list" and n.name == "Palette")
    if palette is None:
        fail("no palette")
    items = [item.name for item in children(palette)]
    if len(items) != 90 or items[0] != "Spawner, up" or "Red arrow, up" not in items:
        fail("palette items %r" % items[:5])
    selected = [item.name for item in children(palette)
                if item.getState().contains(pyatspi.STATE_SELECTED)]
    if selected != ["Spawner, up"]:
        fail("selected palette items %r" % selected)
    print("palette: %d items, %s selected" % (len(items), selected[0]))
    print("ok")


if __name__ == "__main__":
    main()
