"""Reads the program's windows through the desktop's accessibility bus (AT-SPI), as a screen reader does.

Usage: atspi.py APP toolbar         the tool bar's buttons on the screen: "role|name|states|actions" a line
       atspi.py APP dialog          the dialog on the screen and its buttons: "dialog|name", then as above
       atspi.py APP press NAME      presses the push button NAME on the screen through its action
       atspi.py APP statusbar       the status bar's parts: "role|name" a line
       atspi.py APP panes           the widths of the tree and of the details pane: "TREE MEMO"
"""
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

warnings.simplefilter("ignore")


def application(name):
    # The program registers with the bus shortly after its window shows.
    for _ in range(100):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        time.sleep(0.1)
    sys.exit(f"{name} is not on the accessibility bus")


def find(node, role, on_screen=False):
    if node.get_role_name() == role and (showing(node) or not on_screen):
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), role, on_screen)
        if found is not None:
            return found
    return None


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def actions(node):
    return [node.get_action_name(i) for i in range(node.get_n_actions())]


def buttons(node):
    """The push buttons on the screen below node, in order."""
    found = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child.get_role_name() == "push button" and showing(child):
            found.append(child)
        else:
            found += buttons(child)
    return found


def describe(button):
    states = "enabled" if button.get_state_set().contains(Atspi.StateType.ENABLED) else "disabled"
    return f"{button.get_role_name()}|{button.get_name()}|{states}|{','.join(actions(button))}"


def must(node, what):
    if node is None:
        sys.exit(f"no {what}")
    return node


def width(app, role):
    node = find(app, role, on_screen=True)
    if node is None:
        sys.exit(f"no {role}")
    return node.get_extents(Atspi.CoordType.SCREEN).width


def main():
    app, command = application(sys.argv[1]), sys.argv[2]
    if command == "toolbar":
        for b in buttons(must(find(app, "tool bar"), "tool bar")):
            print(describe(b))
    elif command == "dialog":
        dialog = must(find(app, "dialog", on_screen=True), "dialog")
        print(f"dialog|{dialog.get_name()}")
        for b in buttons(dialog):
            print(describe(b))
    elif command == "press":
        button = must(next((b for b in buttons(app) if b.get_name() == sys.argv[3]), None), f"button {sys.argv[3]}")
        button.do_action(actions(button).index("Press"))
    elif command == "statusbar":
        bar = must(find(app, "status bar"), "status bar")
        for i in range(bar.get_child_count()):
            part = bar.get_child_at_index(i)
            print(f"{part.get_role_name()}|{part.get_name()}")
    elif command == "panes":
        print(width(app, "tree"), width(app, "text"))


main()
