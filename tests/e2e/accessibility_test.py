#!/usr/bin/python3
"""The real Zorvane as a screen reader sees it, over AT-SPI.

For Russian and English (the workspace's lang.ini before the start): every button and grid of
the main window is found by its accessible name, in that language. Then one session by keyboard
alone (key events through xdotool, no pointer): a search by frequency, two programs added with
Return in the tree, the complex added with its button, the list's menu opened with the menu key,
the list saved through the save button and the file dialog; the saved file holds one complex of
two programs.

Usage: accessibility_test.py BUILD_DIR SOURCE_DIR, on an X display with a session bus
(accessibility_test.sh starts both).
"""

import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

import pyatspi

BUILD, SOURCE = sys.argv[1], sys.argv[2]

# The buttons: the context and English source of the text that names each.
BUTTONS = [
    ("zorvane::MainWindow", t) for t in (
        "Open a list", "Save the list", "Add the selected program to the complex",
        "Move the program up", "Move the program down", "Remove the program from the complex",
        "Add the complex to the list", "Edit the selected complex",
        "Delete the selected complex", "Save as your own program", "Move the frequency up",
        "Move the frequency down", "Add a frequency", "Delete the frequency")
] + [
    ("zorvane::DeviceListTransfer", "Write the list to the device"),
    ("zorvane::DeviceListTransfer", "Read the list from the device"),
    ("SessionTimeline", "Session"),
]
# The grids: named by the program's own text, or by the catalogue's caption (its text id).
GRIDS = [
    ("own", "zorvane::MainWindow", "Programs"),
    ("own", "zorvane::MainWindow", "List of complexes"),
    ("own", "zorvane::MainWindow", "Frequencies of your own program"),
    ("catalogue", "329", None),
]
GRID_ROLES = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE}
LANGUAGES = [("1", "ru"), ("2", "en")]


class Failure(Exception):
    pass


def own_text(code, context, source):
    """The text as the program shows it: its translation where lrelease compiles one."""
    path = os.path.join(SOURCE, "resources/translations/zorvane_%s.ts" % code)
    for ctx in ET.parse(path).getroot().iter("context"):
        if ctx.findtext("name") != context:
            continue
        for message in ctx.iter("message"):
            if message.findtext("source") != source:
                continue
            translation = message.find("translation")
            if (translation is not None and translation.text and
                    translation.get("type") not in ("unfinished", "vanished", "obsolete")):
                return translation.text
    return source


def catalogue_text(language, text_id):
    with open(os.path.join(SOURCE, "catalogue/libraries.json"), encoding="utf-8") as f:
        return json.load(f)[language][text_id]


def wait_for(what, condition, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise Failure("timed out waiting for " + what)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), check=True)
    time.sleep(0.15)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)
    time.sleep(0.2)


def walk(node, out):
    """Every accessible below `node`, not into the rows of grids."""
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        out.append(child)
        if child.getRole() not in GRID_ROLES:
            walk(child, out)
    return out


def has(node, state):
    return node.getState().contains(state)


class Zorvane:
    def __init__(self, language):
        self.tmp = tempfile.mkdtemp(prefix="zorvane-a11y-")
        workspace = os.path.join(self.tmp, "zorvane5")
        os.mkdir(workspace, 0o700)
        os.makedirs(os.path.join(self.tmp, "home"))
        with open(os.path.join(workspace, "lang.ini"), "w", newline="") as f:
            f.write(language + "\r\n")
        env = dict(os.environ, temp=self.tmp, HOME=os.path.join(self.tmp, "home"),
                   ZORVANE_SERVICE_URL="http://127.0.0.1:9", QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        env.pop("QT_SCALE_FACTOR", None)
        # The gateway's UDP port: a free one, not another test's.
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            probe.bind(("127.0.0.1", 0))
            env["ZORVANE_LINK_PORT"] = str(probe.getsockname()[1])
        self.log = open(os.path.join(self.tmp, "zorvane.log"), "w")
        self.process = subprocess.Popen([os.path.join(BUILD, "Zorvane"), "--demo-device"],
                                        env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def app(self):
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                pass
        return None

    def main_window(self):
        def find():
            if self.process.poll() is not None:
                raise Failure("Zorvane ended with %s" % self.process.returncode)
            app = self.app()
            if app is None:
                return None
            # The window is the application's one top-level object at the start.
            for window in app:
                if window is not None and has(window, pyatspi.STATE_SHOWING):
                    return window
            return None
        return wait_for("the main window on the accessibility bus", find, 60)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        # The gateway goes with its window; one that outlived it is ended by its workspace.
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                with open("/proc/%s/environ" % pid, "rb") as f:
                    environ = f.read().split(b"\0")
                if ("temp=" + self.tmp).encode() in environ:
                    os.kill(int(pid), 9)
            except OSError:
                pass
        shutil.rmtree(self.tmp, ignore_errors=True)


def by_name(controls, name, roles):
    found = [c for c in controls if c.name == name and c.getRole() in roles]
    return found[0] if found else None


def check_names(window, language, code):
    controls = walk(window, [])
    missing = []
    for context, source in BUTTONS:
        name = own_text(code, context, source)
        if by_name(controls, name, {pyatspi.ROLE_PUSH_BUTTON}) is None:
            missing.append("button " + repr(name))
    for kind, where, what in GRIDS:
        name = own_text(code, where, what) if kind == "own" else catalogue_text(language, where)
        if by_name(controls, name, GRID_ROLES) is None:
            missing.append("grid " + repr(name))
    if missing:
        seen = sorted({"%s %r" % (c.getRoleName(), c.name) for c in controls})
        raise Failure("%s: not found by name: %s\nthe window shows: %s" %
                      (code, ", ".join(missing), "; ".join(seen)))
    print("%s: %d buttons and %d grids found by name" % (code, len(BUTTONS), len(GRIDS)))


def focused(window):
    for control in walk(window, []):
        if has(control, pyatspi.STATE_FOCUSED):
            return control
    return None


def tab_to(window, name, roles):
    """Tab until the control of this name has the focus, as a screen reader user hears it."""
    heard = []
    for _ in range(40):
        control = focused(window)
        if control is not None and control.name == name and control.getRole() in roles:
            return control
        heard.append(control.name if control is not None else "(nothing)")
        key("Tab")
    raise Failure("Tab never reached %r; heard %s" % (name, heard))


def rows(grid):
    return grid.queryTable().nRows


def current_tree_node(tree):
    """The node the keyboard is on: the tree's focused cell."""
    for cell in tree:
        if cell is not None and has(cell, pyatspi.STATE_FOCUSED):
            return cell
    return None


def shown_windows(pid):
    """The X windows of the process that are shown."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                          stdout=subprocess.PIPE).stdout.split()


def session(window, language, code, folder, pid):
    controls = walk(window, [])
    grid = lambda name: by_name(controls, name, GRID_ROLES)
    composition = grid(catalogue_text(language, "329"))
    complexes = grid(own_text(code, "zorvane::MainWindow", "List of complexes"))
    tree = grid(own_text(code, "zorvane::MainWindow", "Programs"))

    # The search by frequency: the tree shows the programs with a step near it, opened.
    tab_to(window, catalogue_text(language, "327"), {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY})
    type_text("727.5")
    wait_for("the search's results", lambda: tree.queryTable().nRows > 1)

    # Into the tree; down to a program (a category can be opened, a program cannot), Return.
    tab_to(window, tree.name, GRID_ROLES)
    for wanted in (1, 2):
        for _ in range(30):
            key("Down")
            node = current_tree_node(tree)
            if node is not None and not has(node, pyatspi.STATE_EXPANDABLE):
                break
        else:
            raise Failure("no program below in the tree")
        key("Return")
        wait_for("program %d in the composition" % wanted, lambda: rows(composition) == wanted)

    add = own_text(code, "zorvane::MainWindow", "Add the complex to the list")
    tab_to(window, add, {pyatspi.ROLE_PUSH_BUTTON})
    key("space")
    wait_for("the complex in the list", lambda: rows(complexes) == 1)

    # The menu key on the list opens its menu (a window of its own, which Qt does not list
    # among the application's on the bus); Escape closes it.
    menu_shown = lambda: len(shown_windows(pid)) > 1
    tab_to(window, complexes.name, GRID_ROLES)
    key("Menu")
    wait_for("the list's menu", menu_shown)
    key("Escape")
    wait_for("the list's menu to close", lambda: not menu_shown())

    save = own_text(code, "zorvane::MainWindow", "Save the list")
    tab_to(window, save, {pyatspi.ROLE_PUSH_BUTTON})
    key("space")
    # The file dialog takes the typed path; its name field has the focus.
    app = window.parent
    wait_for("the file dialog", lambda: any(
        top is not None and top.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FILE_CHOOSER)
        and has(top, pyatspi.STATE_SHOWING) for top in app), 20)
    time.sleep(1)
    path = os.path.join(folder, "keyboard-list-%s.csv" % code)
    key("ctrl+a")
    type_text(path)
    key("Return")
    wait_for("the saved list", lambda: os.path.exists(path))
    wait_for("the whole saved list", lambda: open(path, "rb").read().endswith(b"\r\n"))
    content = open(path, "rb").read().decode("utf-8-sig")
    lines = [line for line in content.split("\r\n") if line]
    if len(lines) != 1:
        raise Failure("%s: the saved list has %d lines: %r" % (code, len(lines), content))
    fields = lines[0][1:-1].split('";"')
    # name, count, time, divisor, then one "id;pause" per program
    if fields[1] != "2" or len(fields) != 6:
        raise Failure("%s: the saved complex is not one of two programs: %r" % (code, content))
    print("%s: by keyboard alone, a complex of two programs saved to %s" % (code, path))


def main():
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        for language, code in LANGUAGES:
            zorvane = Zorvane(language)
            try:
                window = zorvane.main_window()
                # Its work done: the catalogue shown, the service found silent.
                time.sleep(2)
                shown = wait_for("the window on the screen",
                                 lambda: shown_windows(zorvane.process.pid))
                subprocess.run(["xdotool", "windowfocus", "--sync", shown[0]], check=True)
                check_names(window, language, code)
                session(window, language, code, folder, zorvane.process.pid)
            except (Failure, subprocess.SubprocessError) as e:
                failed = True
                print("FAILED: %s" % e)
                try:
                    with open(os.path.join(zorvane.tmp, "zorvane.log")) as log:
                        print(log.read())
                except OSError:
                    pass
            finally:
                zorvane.stop()
    print("%d passed, %d failed" % ((0, 1) if failed else (1, 0)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
