#!/usr/bin/python3
"""The demo as a screen reader meets it on the X11 desktop.

Starts its own X server (Xvfb), session bus, accessibility bus and registry,
runs the demo on each display host, and walks its tree and listens to its
events with pyatspi, the client library screen readers use, while xdotool
drives the real window. Every service it starts it ends by its PID.

Usage: atspi_test.py PROGRAM [HOST [example]]   (exit 77: a service is not installed)
"""

import datetime
import faulthandler
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

DEMO = sys.argv[1] if len(sys.argv) > 1 else "build/default/demo/demo"
HOST = sys.argv[2] if len(sys.argv) > 2 else "x11"
# "example": the program is the example form, whose fields all have labels.
MODE = sys.argv[3] if len(sys.argv) > 3 else "demo"
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def missing():
    for tool in ("Xvfb", "xdotool", "dbus-daemon"):
        if not shutil.which(tool):
            return tool
    if not os.path.exists(LAUNCHER):
        return "at-spi2-core"
    try:
        import gi  # noqa: F401

        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError):
        return "python3-pyatspi"
    return None


def descendants(pid):
    """The PIDs under pid, children first listed after their parent."""
    kids = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        kids.setdefault(ppid, []).append(int(entry))
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        for c in kids.get(p, []):
            out.append(c)
            todo.append(c)
    return out


def end(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass


class Services:
    """Xvfb, a session bus and the accessibility bus with its registry."""

    def __init__(self):
        self.pids = []
        self.tmp = tempfile.mkdtemp(prefix="kv-a11y-")
        for _ in range(3):  # a server that lost a race for its display number is started again
            self.start_x()
            if self.x_answers():
                break
            end(self.xvfb.pid)
            self.xvfb.wait()
        self.pids.append(self.xvfb.pid)
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1", "--print-pid=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.pids.append(self.bus.pid)
        self.address = self.bus.stdout.readline().strip()
        self.bus.stdout.readline()
        self.env = dict(os.environ, DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=self.address,
                        XDG_RUNTIME_DIR=self.tmp, TZ="UTC", NO_AT_BRIDGE="1")
        for k in ("AT_SPI_BUS_ADDRESS", "KV_ACCESSIBILITY", "KV_SCREEN", "KV_TOUR"):
            self.env.pop(k, None)
        self.launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=self.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pids.append(self.launcher.pid)
        deadline = time.time() + 10
        while time.time() < deadline and not self.has_a11y_bus():
            time.sleep(0.05)

    def start_x(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.display = ":" + f.readline().strip()

    def restart_x(self):
        self.pids.remove(self.xvfb.pid)
        end(self.xvfb.pid)
        self.xvfb.wait()
        for _ in range(3):
            self.start_x()
            if self.x_answers():
                break
            end(self.xvfb.pid)
            self.xvfb.wait()
        self.pids.append(self.xvfb.pid)
        self.env["DISPLAY"] = self.display

    def x_answers(self):
        deadline = time.time() + 5
        while time.time() < deadline and self.xvfb.poll() is None:
            if subprocess.run(["xdotool", "getmouselocation"], env=dict(os.environ, DISPLAY=self.display),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                return True
            time.sleep(0.05)
        return False

    def has_a11y_bus(self):
        out = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            env=self.env, capture_output=True, text=True)
        return "true" in out.stdout

    def a11y_processes(self):
        """The accessibility bus's daemon and the registry, as the launcher started them."""
        return descendants(self.launcher.pid)

    def stop(self):
        for pid in reversed(self.a11y_processes() + self.pids):
            end(pid)
        for p in (self.launcher, self.bus, self.xvfb):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)


SERVICES = None
pyatspi = None
GLib = None


class Demo:
    def __init__(self, services):
        self.s = services
        ini = os.path.join(services.tmp, "win.ini")
        open(ini, "w").close()
        env = dict(services.env, KV_HOST=HOST, KV_SCALE="1", KV_WININI=ini)
        self.proc = subprocess.Popen([DEMO], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True)

    def xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.s.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def pump(seconds):
    ctx = GLib.MainContext.default()
    deadline = time.time() + seconds
    while time.time() < deadline:
        while ctx.iteration(False):
            pass
        time.sleep(0.005)


def wait_for(predicate, seconds=5.0):
    ctx = GLib.MainContext.default()
    deadline = time.time() + seconds
    while time.time() < deadline:
        while ctx.iteration(False):
            pass
        got = predicate()
        if got:
            return got
        time.sleep(0.01)
    return predicate()


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def walk(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find(root, role, name=None):
    for a in walk(root):
        if a.getRoleName() == role and (name is None or a.name == name):
            return a
    return None


def centre(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x + e.width // 2, e.y + e.height // 2


def full_date(d):
    return d.strftime("%A, %B ") + str(d.day) + d.strftime(", %Y")


class Events:
    """What the client hears, in order."""

    KINDS = ["object:state-changed", "object:selection-changed", "object:property-change:accessible-name",
             "object:text-changed", "object:text-caret-moved", "object:children-changed",
             "object:active-descendant-changed", "window:create", "window:activate", "focus:"]

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self.on_event, *self.KINDS)

    def on_event(self, e):
        try:
            source = e.source
            self.seen.append((e.type, source.getRoleName(), source.name, e.detail1, e.any_data))
        except Exception as err:  # a source that has gone by now
            self.seen.append((e.type, "", "", e.detail1, repr(err)))

    def clear(self):
        pump(0.1)
        self.seen = []

    def expect(self, case, steps, seconds=5.0):
        """Waits until the steps (type, role, name or None, detail1 or None) came in this order."""

        def matched():
            i = 0
            for ev in self.seen:
                if i < len(steps) and self.fits(ev, steps[i]):
                    i += 1
            return i == len(steps)

        if not wait_for(matched, seconds):
            case.fail(f"events {steps} not heard in order; heard {self.seen}")

    @staticmethod
    def fits(ev, step):
        kind, role, name, d1 = step
        return (str(ev[0]).startswith(kind) and (role is None or ev[1] == role)
                and (name is None or ev[2] == name) and (d1 is None or ev[3] == d1))


class DemoTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        desktop = pyatspi.Registry.getDesktop(0)

        def app():
            for a in desktop:
                if a is not None and a.name == os.path.basename(DEMO):
                    return a
            return None

        why = ""
        for _ in range(3):
            cls.demo = Demo(SERVICES)
            cls.app = wait_for(lambda: app() or cls.demo.proc.poll() is not None, 10)
            if cls.app is not True and cls.app:
                break
            # A display that stopped answering under a full machine: the program
            # says so and ends; another X server, and it starts again.
            cls.demo.proc.kill()
            why = cls.demo.proc.communicate()[1]
            SERVICES.restart_x()
            cls.app = None
        if cls.app is None:
            raise AssertionError(f"the demo never appeared on the accessibility bus: {why}")
        cls.dialog = wait_for(lambda: find(cls.app, "dialog"), 5)
        cls.events = Events()
        os.environ["TZ"] = "UTC"
        time.tzset()
        cls.today = datetime.date.today()

    @classmethod
    def tearDownClass(cls):
        if cls.demo.proc.poll() is None:
            cls.demo.proc.kill()
        cls.demo.proc.wait()

    def calendar(self):
        return find(self.dialog, "calendar")

    def cell(self, d, root=None):
        return find(root or self.calendar(), "table cell", full_date(d))

    def click(self, acc):
        x, y = centre(acc)
        self.demo.xdo("mousemove", x, y, "click", 1)

    # ---- The tree ------------------------------------------------------------------------

    def test_1_tree_has_the_dialogs_roles_names_and_states(self):
        self.assertEqual(self.dialog.name, "Korvel Custom Control Pack 1 Demo")
        self.assertIn("active", states(self.dialog))
        bar = find(self.dialog, "menu bar")
        self.assertEqual([bar.getChildAtIndex(i).name for i in range(bar.childCount)], ["File", "Help"])
        self.assertEqual(bar.getChildAtIndex(0).getRoleName(), "menu")

        cal = self.calendar()
        parts = [cal.getChildAtIndex(i) for i in range(cal.childCount)]
        self.assertEqual(len(parts), 45)
        self.assertEqual((parts[0].getRoleName(), parts[0].name),
                         ("label", self.today.strftime("%B %Y")))
        self.assertEqual([(p.getRoleName(), p.name) for p in parts[1:3]],
                         [("push button", "Previous month"), ("push button", "Next month")])
        cells = parts[3:]
        self.assertTrue(all(c.getRoleName() == "table cell" for c in cells))
        self.assertTrue(all(re.fullmatch(r"[A-Z][a-z]+day, [A-Z][a-z]+ \d{1,2}, \d{4}", c.name)
                            for c in cells), [c.name for c in cells])
        selected = [c for c in cells if "selected" in states(c)]
        self.assertEqual([c.name for c in selected], [full_date(self.today)])
        self.assertEqual(selected[0].description, "today")
        first = self.today.replace(day=1)
        lead = (first.weekday() + 1) % 7  # cells before the first: Sunday starts the row
        if lead:
            self.assertEqual(cells[0].description, "other month")

        text = self.today.strftime("%-m/%-d/%y")
        for name in ("Date with drop-down calendar", "Date with spin button", "Date"):
            edit = find(self.dialog, "text", name)
            self.assertIsNotNone(edit, name)
            self.assertEqual(edit.queryText().getText(0, -1), text)
            self.assertIn("editable", states(edit))
        self.assertIn("collapsed", states(find(self.dialog, "text", "Date with drop-down calendar")))
        for name in ("With Combo", "With Scroll"):
            box = find(self.dialog, "check box", name)
            self.assertIn("checked", states(box))
        self.assertIsNotNone(find(self.dialog, "push button", "Open calendar"))
        spin = find(self.dialog, "spin button")
        self.assertEqual(spin.queryAction().nActions, 2)
        self.assertEqual(spin.queryAction().getName(0), "increment")
        type(self).spin = spin  # kept for the question about a window that has gone

    def test_1b_the_selected_day_what_is_at_a_point_and_the_order_of_the_attachments(self):
        cal = self.calendar()
        sel = cal.querySelection()
        self.assertEqual(sel.nSelectedChildren, 1)
        self.assertEqual(sel.getSelectedChild(0).name, full_date(self.today))
        day = self.today.replace(day=20 if self.today.day != 20 else 21)
        cell = self.cell(day)
        self.assertFalse(sel.isChildSelected(cell.getIndexInParent()))
        # What is under a point, from the dialog down to the day.
        x, y = centre(cell)
        at = self.dialog.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        self.assertEqual((at.getRoleName(), at.name), ("table cell", full_date(day)))
        # A day chosen through the selection, as a screen reader's user may.
        self.events.clear()
        self.assertTrue(sel.selectChild(cell.getIndexInParent()))
        self.events.expect(self, [("object:state-changed:selected", "table cell", full_date(day), 1),
                                  ("object:selection-changed", "calendar", None, None)])
        self.assertEqual(sel.getSelectedChild(0).name, full_date(day))
        # The days as a table of weeks: where each lies, and which is where.
        table = cal.queryTable()
        self.assertEqual((table.nRows, table.nColumns), (6, 7))
        first = self.today.replace(day=1)
        lead = (first.weekday() + 1) % 7
        row, col = divmod(lead + day.day - 1, 7)
        self.assertEqual(table.getAccessibleAt(row, col).name, full_date(day))
        self.assertEqual(table.getIndexAt(row, col), cell.getIndexInParent())
        self.assertEqual((table.getRowAtIndex(cell.getIndexInParent()),
                          table.getColumnAtIndex(cell.getIndexInParent())), (row, col))
        self.assertEqual(table.getRowAtIndex(0), -1)  # the title is no day
        pos = cell.queryTableCell().position
        self.assertEqual((pos.row, pos.column), (row, col))
        # Each date edit's button comes right after it, and says whom it serves.
        names = [self.dialog.getChildAtIndex(i).name for i in range(self.dialog.childCount)]
        for edit, button in (("Date with drop-down calendar", "Open calendar"),
                             ("Date with spin button", "Next or previous day")):
            self.assertEqual(names.index(button), names.index(edit) + 1, names)
        opener = find(self.dialog, "push button", "Open calendar")
        served = [r for r in opener.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_CONTROLLER_FOR]
        self.assertEqual([r.getTarget(0).name for r in served], ["Date with drop-down calendar"])

    # ---- Events --------------------------------------------------------------------------

    def test_2_a_day_clicked_then_an_arrow_key(self):
        day = self.today.replace(day=15 if self.today.day != 15 else 16)
        self.events.clear()
        self.click(self.cell(day))
        self.events.expect(self, [("object:state-changed:focused", "calendar", None, 1),
                                  ("object:state-changed:selected", "table cell", full_date(day), 1)])
        self.assertIn("selected", states(self.cell(day)))
        self.events.clear()
        self.demo.xdo("key", "Right")
        nxt = day + datetime.timedelta(days=1)
        self.events.expect(self, [("object:state-changed:selected", "table cell", full_date(day), 0),
                                  ("object:state-changed:selected", "table cell", full_date(nxt), 1),
                                  ("object:selection-changed", "calendar", None, None)])

    def test_3_the_next_month_arrow_renames_the_title(self):
        nxt = (self.today.replace(day=1) + datetime.timedelta(days=32)).replace(day=1)
        self.events.clear()
        self.click(find(self.calendar(), "push button", "Next month"))
        self.events.expect(self, [("object:property-change:accessible-name", "label",
                                   nxt.strftime("%B %Y"), None),
                                  ("object:state-changed:selected", "table cell", None, 1)])
        self.assertEqual(self.calendar().getChildAtIndex(0).name, nxt.strftime("%B %Y"))

    def test_4_typing_into_a_date_edit(self):
        edit = find(self.dialog, "text", "Date")
        self.events.clear()
        self.click(edit)
        self.events.expect(self, [("object:state-changed:focused", "text", "Date", 1)])
        self.events.clear()
        self.demo.xdo("key", "End", "BackSpace")
        text = self.today.strftime("%-m/%-d/%y")
        end = len(text) - 1
        # The edit as made: the one character out, at its offset, not the whole line again.
        self.events.expect(self, [("object:text-changed:delete", "text", "Date", end),
                                  ("object:text-caret-moved", "text", "Date", end)])
        self.assertIn(("object:text-changed:delete", "text", "Date", end, text[-1]),
                      [e[:5] for e in self.events.seen])
        self.assertEqual(edit.queryText().getText(0, -1), text[:-1])
        self.events.clear()
        self.demo.xdo("type", "8")
        self.events.expect(self, [("object:text-changed:insert", "text", "Date", end),
                                  ("object:text-caret-moved", "text", "Date", end + 1)])
        self.assertIn(("object:text-changed:insert", "text", "Date", end, "8"),
                      [e[:5] for e in self.events.seen])

    def test_5_the_drop_down_opens_and_closes(self):
        edit = find(self.dialog, "text", "Date with drop-down calendar")
        self.events.clear()
        self.click(find(self.dialog, "push button", "Open calendar"))
        self.events.expect(self, [("object:state-changed:expanded", "text", edit.name, 1),
                                  ("window:create", "calendar", None, None),
                                  ("object:state-changed:focused", "calendar", None, 1)])
        # The day it opens on is read with it.
        self.events.expect(self, [("object:state-changed:focused", "calendar", None, 1),
                                  ("object:active-descendant-changed", "calendar", None, None)])
        popup = find(self.app, "calendar", None)
        self.assertTrue(any(a.getRoleName() == "calendar" for a in
                            [self.app.getChildAtIndex(i) for i in range(self.app.childCount)]), popup)
        self.events.clear()
        self.demo.xdo("key", "Escape")
        self.events.expect(self, [("object:state-changed:expanded", "text", edit.name, 0),
                                  ("object:state-changed:focused", "text", edit.name, 1)])
        self.assertIn("collapsed", states(edit))

    def test_6_a_check_box_toggled(self):
        box = find(self.dialog, "check box", "With Scroll")
        self.events.clear()
        self.click(box)
        self.events.expect(self, [("object:state-changed:checked", "check box", "With Scroll", 0),
                                  ("object:children-changed:remove", "dialog", None, None)])
        self.assertNotIn("checked", states(box))
        self.assertIsNone(find(self.dialog, "spin button"))

    def test_7_a_window_gone_is_asked_about(self):
        # The spin button's window went with the box above: the client's object stays.
        self.assertIn("defunct", states(self.spin))
        self.assertEqual(self.spin.childCount, 0)
        self.assertFalse(self.spin.queryAction().doAction(0))
        self.assertEqual(self.dialog.name, "Korvel Custom Control Pack 1 Demo")

    def test_8_the_file_menu_opens(self):
        bar = find(self.dialog, "menu bar")
        self.events.clear()
        self.click(bar.getChildAtIndex(0))
        self.events.expect(self, [("object:state-changed:expanded", "menu", "File", 1),
                                  ("window:create", "menu", None, None)])
        menu = wait_for(lambda: find(self.app, "menu item", "Exit"))
        self.assertIsNotNone(menu)
        self.assertEqual((menu.parent.getRoleName(), menu.parent.name), ("menu", "File"))
        self.events.clear()
        self.demo.xdo("key", "Escape", "Escape")
        self.events.expect(self, [("object:state-changed:expanded", "menu", "File", 0)])
        # From the keyboard the first item is highlighted: it has the focus.
        self.events.clear()
        self.demo.xdo("key", "alt+f")
        self.events.expect(self, [("object:state-changed:expanded", "menu", "File", 1),
                                  ("object:state-changed:focused", "menu item", "Exit", 1)])
        self.demo.xdo("key", "Escape", "Escape")
        self.events.expect(self, [("object:state-changed:expanded", "menu", "File", 0)])
        # The keyboard is back where it was before the menu.
        self.events.expect(self, [("object:state-changed:focused", "menu item", "Exit", 1),
                                  ("focus:", "check box", "With Scroll", None)])

    def test_9_help_announces_its_message_box(self):
        bar = find(self.dialog, "menu bar")
        self.events.clear()
        self.click(bar.getChildAtIndex(1))
        self.events.expect(self, [("window:create", "alert", None, None),
                                  ("window:activate", "alert", None, None),
                                  ("object:state-changed:focused", "push button", "OK", 1)])
        alert = find(self.app, "alert")
        self.assertTrue(any(a.getRoleName() == "label" and a.name for a in walk(alert)))
        self.demo.xdo("key", "Return")
        self.events.expect(self, [("object:state-changed:focused", None, None, 1)])

    def test_zz_the_registry_and_bus_disappear(self):
        bar = find(self.dialog, "menu bar")
        fx, fy = centre(bar.getChildAtIndex(0))
        box = centre(find(self.dialog, "check box", "With Combo"))
        for pid in reversed(SERVICES.a11y_processes()):
            end(pid)
        time.sleep(0.3)
        # The program goes on: a click that changes its tree, then File, Exit.
        self.demo.xdo("mousemove", *box, "click", 1)
        time.sleep(0.2)
        self.demo.xdo("mousemove", fx, fy, "click", 1)
        time.sleep(0.2)
        self.demo.xdo("key", "x")
        try:
            code = self.demo.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.fail("the demo stopped answering once the accessibility bus went")
        self.assertEqual(code, 0, self.demo.proc.stderr.read())


class ExampleTest(unittest.TestCase):
    """The example form: every field is named by the label before it."""

    def test_fields_are_named_by_their_labels(self):
        events = Events()
        demo = Demo(SERVICES)
        try:
            desktop = pyatspi.Registry.getDesktop(0)
            name = os.path.basename(DEMO)
            app = wait_for(lambda: next((a for a in desktop if a is not None and a.name == name), None), 10)
            self.assertIsNotNone(app, "the example never appeared on the accessibility bus")
            dialog = wait_for(lambda: find(app, "dialog"), 5)
            self.assertEqual(dialog.name, "New Contract")
            texts = [a.name for a in walk(dialog) if a.getRoleName() == "text"]
            self.assertEqual(texts, ["Birthday:", "Appointment:", "Contract ends:"])
            labels = [a.name for a in walk(dialog) if a.getRoleName() == "label"]
            self.assertIn("Appointment on:", labels)
            self.assertEqual([a.name for a in walk(dialog) if a.getRoleName() == "push button"
                              and a.name in ("OK", "Cancel")], ["OK", "Cancel"])
            ok = find(dialog, "push button", "OK")
            self.assertIn("is default", states(ok))
            # A screen reader there first hears where the keyboard is.
            events.expect(self, [("window:activate", "dialog", "New Contract", None),
                                 ("focus:", "text", "Birthday:", None)])
            # Label and field say who names whom.
            field = find(dialog, "text", "Birthday:")
            by = [r.getTarget(0) for r in field.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            self.assertEqual([(t.getRoleName(), t.name) for t in by], [("label", "Birthday:")])
            names = [r.getTarget(0).name for r in by[0].getRelationSet()
                     if r.getRelationType() == pyatspi.RELATION_LABEL_FOR]
            self.assertEqual(names, ["Birthday:"])
            # What the form says of a wrong date is heard: its status line is renamed.
            events.clear()
            demo.xdo("type", "13/45/27")
            demo.xdo("key", "Tab")
            events.expect(self, [("object:property-change:accessible-name", "label",
                                  "The birthday is not a date: type it as month/day/year.", None)])
        finally:
            demo.proc.kill()
            demo.proc.wait()


if __name__ == "__main__":
    faulthandler.dump_traceback_later(90, exit=True)  # a hang says where it hangs
    why = missing()
    if why:
        print(f"skipped: {why} is not installed (scripts/deps.sh test)")
        sys.exit(77)
    SERVICES = Services()
    # The client's library finds the buses when it loads: the test's own.
    os.environ.update(DISPLAY=SERVICES.display, DBUS_SESSION_BUS_ADDRESS=SERVICES.address)
    import pyatspi  # noqa: E402,F811
    from gi.repository import GLib  # noqa: E402,F811

    try:
        only = "ExampleTest" if MODE == "example" else "DemoTest"
        result = unittest.main(argv=[sys.argv[0], "-v", only], exit=False).result
    finally:
        SERVICES.stop()
    sys.exit(0 if result.wasSuccessful() else 1)
