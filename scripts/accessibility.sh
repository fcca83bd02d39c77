#!/usr/bin/env bash
# Shows what a screen reader is told: runs Veltrane under a virtual X server (with openbox, so the
# keyboard goes where a desktop would send it) with a private D-Bus session and the desktop's
# accessibility bus (AT-SPI), drives it from the keyboard as a user would, and prints what an AT-SPI
# listener receives at each step (focus, text inserted, radio buttons checked, windows coming up,
# the caret in a text), with what a reader then reads of the object: role, name, description, value
# and text. The steps: focus on each list and Down on it (Baud, Parity, Data bits, Stop bits, the
# print-head list, the output-port window's Port list), Tab into each radio group and Down in it, a
# number field with its unit, message 22 and the communication-problem window after an Apply to a
# port that fails, Tab through the links of the help and Down in it, and message 124 after Exit.
# For the windows that come up it also prints their accessible tree. Not part of the tests: it
# needs the accessibility bus, which the test machines do not run.
#
#   scripts/accessibility.sh
#   VELTOOL=/path/to/veltool scripts/accessibility.sh    takes another build of the program
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

scripts/setup.sh xvfb xdotool openbox at-spi2-core python3-pyatspi dbus-daemon
build_dir="${BUILD_DIR:-build}"
if [ -z "${VELTOOL:-}" ]; then
  cmake -S . -B "$build_dir" >/dev/null
  cmake --build "$build_dir" -j "$(nproc)" --target veltool >/dev/null
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The program directory: the sample data and a current state whose ports are COM1, mapped to a
# device that does not exist, so that Apply fails, and COM2.
program="$work/program"
# The program and its data as the build's own install rules lay them out.
cmake --install "$(dirname "${VELTOOL:-$build_dir/veltool}")" --prefix "$work/install" >/dev/null
mv "$work/install/lib/veltrane" "$program"
type="Veltrane VT-4 Industrial"
{
  printf '[Current]\nPrinter Type=%s\nPort=COM1\n\n' "$type"
  printf '[Ports]\nEnumerated=1\nPort1=COM1\nPort2=COM2\n\n'
  printf '[Port Devices]\nCOM1=no-such-device\n\n'
} > "$program/VLTCurr.ini"

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_FONT_DPI

# A session bus of our own, and on it the accessibility bus's launcher, which starts the
# accessibility bus and its registry. Nothing reaches the caller's desktop session.
dbus-daemon --session --fork --nopidfile --print-address=4 --print-pid=5 4>"$work/bus" 5>"$work/bus-pid"
pids+=("$(cat "$work/bus-pid")")
export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/bus")"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
# Qt speaks AT-SPI only when a screen reader is said to be running; this says so for the program.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# A window manager, which hands the keyboard back to a window when a dialog over it closes.
openbox >/dev/null 2>&1 &
pids+=($!)

(cd "$program" && exec ./veltool) >"$work/veltool.log" 2>&1 &
veltool_pid=$!
pids+=("$veltool_pid")

# The reader: Debian's python3 with pyatspi (not whatever python3 comes first on the path).
/usr/bin/python3 - "$veltool_pid" <<'PYTHON'
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

veltool_pid = int(sys.argv[1])
heard = []


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def pump(seconds):
    """Runs the listener's event loop for a while: the events arrive through it."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def application():
    """The program's node on the accessibility bus."""
    for _ in range(200):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == veltool_pid:
                    return app
            except Exception:
                pass
        time.sleep(0.1)
    sys.exit("Veltrane did not appear on the accessibility bus")


def showing_windows(app):
    found = []
    for window in app:
        try:
            if window.getState().contains(pyatspi.STATE_SHOWING):
                found.append(window)
        except Exception:
            pass
    return found


def wait_for(app, describe, test, known=()):
    """The first showing window that passes test and is none of known."""
    for _ in range(200):
        for window in showing_windows(app):
            if window not in known and test(window):
                return window
        pump(0.1)
    sys.exit("no " + describe + " appeared")


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return None


def value_of(node):
    try:
        value = node.queryValue()
        return "%g (%g to %g, step %g)" % (value.currentValue, value.minimumValue, value.maximumValue,
                                           value.minimumIncrement)
    except NotImplementedError:
        return None


def one_line(text):
    return text.replace("\n", "\\n")


def describe(node):
    """What a reader reads of a node: role, name, description, text, value, labels and states."""
    fields = ["role=" + node.getRoleName(), "name=\"%s\"" % one_line(node.name)]
    if node.description:
        fields.append("description=\"%s\"" % one_line(node.description))
    text = text_of(node)
    if text:
        fields.append("text=\"%s\"" % one_line(text if len(text) < 90 else text[:87] + "..."))
    value = value_of(node)
    if value:
        fields.append("value=" + value)
    labels = [target.name for relation in node.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    if labels:
        fields.append("labelled-by=" + "|".join(labels))
    states = node.getState()
    # A reader passes over what is not showing (a button that the layout hides).
    if not states.contains(pyatspi.STATE_SHOWING):
        fields.append("not-showing")
    if not states.contains(pyatspi.STATE_SENSITIVE):
        fields.append("insensitive")
    if states.contains(pyatspi.STATE_FOCUSED):
        fields.append("focused")
    if states.contains(pyatspi.STATE_CHECKED):
        fields.append("checked")
    return " ".join(fields)


def dump(node, depth=0):
    print("  " * depth + describe(node))
    for child in node:
        if child is not None:
            dump(child, depth + 1)


def show(title, window):
    print("=== " + title)
    dump(window)
    print()
    sys.stdout.flush()


def listen(event):
    """What the listener receives, as a reader gets it; the program's own events only."""
    try:
        if event.host_application is None or event.host_application.get_process_id() != veltool_pid:
            return
        kind = event.type
        if kind.startswith("object:state-changed:") and not event.detail1:
            return
        # A reader follows the text of what has the focus (or of the edit field inside it); the
        # windows rewriting other fields are no news to it.
        if kind.startswith("object:text-") and not any(
                node is not None and node.getState().contains(pyatspi.STATE_FOCUSED)
                for node in (event.source, event.source.parent)):
            return
        if kind == "object:text-changed:insert":
            data = one_line(str(event.any_data))
            line = "%s data=\"%s\" on %s \"%s\"" % (kind, data if len(data) < 90 else data[:87] + "...",
                                                   event.source.getRoleName(), event.source.name)
        elif kind == "object:text-caret-moved":
            text = event.source.queryText()
            line_text = text.getTextAtOffset(event.detail1, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
            line = "%s offset=%d line=\"%s\" on %s \"%s\"" % (kind, event.detail1, one_line(line_text).strip(),
                                                              event.source.getRoleName(), event.source.name)
        elif kind == "window:activate" and event.source.getRoleName() == "alert":
            texts = [one_line(node.name) for node in walk(event.source) if node.getRoleName() == "label"]
            line = "%s %s; its text: \"%s\"" % (kind, describe(event.source), " / ".join(texts))
        else:
            line = "%s %s" % (kind, describe(event.source))
        heard.append(line)
    except Exception as error:  # an object gone by the time it is read
        heard.append("%s (%s)" % (event.type, error))


def step(title, action, seconds=1.5):
    """Does what the user does, and prints what the listener received meanwhile."""
    pump(0.3)
    del heard[:]
    action()
    pump(seconds)
    print("--- " + title)
    for line in heard:
        print("    " + line)
    print()
    sys.stdout.flush()


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def named(window, role, name):
    for node in walk(window):
        if node.getRoleName() == role and node.name.replace("&", "") == name:
            return node
    sys.exit("no %s %s" % (role, name))


def keys(*names):
    return lambda: xdotool("key", "--delay", "150", *names)


def focus_on(node):
    """The keyboard to a control, as a reader's user moves there (its component's grab_focus)."""
    return lambda: node.queryComponent().grabFocus()


def press(window, caption):
    """Presses a button of the window by its caption, as a reader's user would."""
    named(window, "push button", caption).queryAction().doAction(0)


pyatspi.Registry.registerEventListener(listen, "focus:", "object:state-changed:checked",
                                       "object:text-changed:insert", "object:text-caret-moved",
                                       "window:activate")

app = application()
main = wait_for(app, "main window", lambda w: w.getRoleName() == "frame")
for _ in range(100):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Veltrane$"],
                           capture_output=True, text=True).stdout.split()
    if found:
        break
    pump(0.1)
else:
    sys.exit("no X window Veltrane")
xdotool("windowactivate", "--sync", found[-1])
pump(1)

# The lists of the main window: focus on each, then Down, which must tell the new entry.
for caption in ("Baud", "Parity", "Data bits", "Stop bits"):
    step("focus on the list " + caption, focus_on(named(main, "combo box", caption)))
    step("Down on the list " + caption, keys("Down"))
    step("Up on the list " + caption, keys("Up"))

# A number field with its unit: Tab from the last list into it.
step("Tab from Stop bits into the field Heat Setting", keys("Tab"))

# Each radio group from the control before it: Tab lands on the selected button; Down moves it.
step("focus on the field Rewind Full", focus_on(named(main, "spin button", "Rewind Full")))
step("Tab into the group Label Sensor", keys("Tab"))
step("Down in the group Label Sensor", keys("Down"))
step("Tab into the group Label Measurement", keys("Tab", "Tab"))
step("Down in the group Label Measurement", keys("Down"))

# The advanced window's print-head list, then Cancel (a change is asked about: No keeps it open).
step("Advanced (its button)", lambda: press(main, "Advanced"), 2.5)
advanced = wait_for(app, "advanced window", lambda w: w.name == "Advanced Printer Settings")
step("focus on the print-head list", focus_on(named(advanced, "combo box", "Print Head Type")))
step("Down on the print-head list", keys("Down"))
step("Up on the print-head list", keys("Up"))
step("Esc in the advanced window", keys("Escape"), 2)
for window in showing_windows(app):
    if window.getRoleName() == "alert":
        press(window, "Yes")
pump(1)

# Apply: the output-port window and its Port list; OK sends to a port that fails: message 22,
# then the communication-problem window.
step("Apply", lambda: press(main, "Apply"), 2.5)
port = wait_for(app, "output-port window", lambda w: w.name == "Communication Port")
show("output-port window", port)
step("focus on the Port list", focus_on(named(port, "combo box", "Port connected to printer")))
step("Down on the Port list", keys("Down"))
step("Up on the Port list, back to COM1", keys("Up"))
step("OK: message 22 appears", lambda: press(port, "OK"), 3)
message = wait_for(app, "message 22", lambda w: w.getRoleName() == "alert" and w.name == "Veltrane")
show("message 22", message)
step("Enter on OK: the communication-problem window appears", keys("Return"), 3)
problem = wait_for(app, "communication-problem window", lambda w: w.name == "Communication Port Problem")
show("communication-problem window", problem)
step("Enter on OK", keys("Return"), 2)

# The help: its topic a text named by its title; Tab goes from link to link, Down moves the caret,
# Enter follows the link.
step("Help > Help Topics (Alt+H, Enter)", keys("alt+h", "Return"), 3)
viewer = wait_for(app, "help viewer", lambda w: w.getRoleName() == "dialog" and w.name == "Veltrane Help")
step("Tab in the help", keys("Tab"))
step("Tab in the help", keys("Tab"))
step("Down in the help", keys("Down"))
step("Down in the help", keys("Down"))
step("Tab in the help, from the caret to the first link", keys("Tab"))
step("Enter on the link", keys("Return"), 2.5)
step("Esc closes the help", keys("Escape"), 2)

# Exit after the changes above: message 124.
step("Exit (Esc)", keys("Escape"), 3)
message = wait_for(app, "message 124", lambda w: w.getRoleName() == "alert" and w.name == "Veltrane")
show("message 124", message)
try:
    press(message, "Yes")
except Exception:
    pass  # the program may end before it answers
PYTHON

for _ in $(seq 50); do kill -0 "$veltool_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$veltool_pid" 2>/dev/null; then
  echo "veltool did not end after message 124" >&2
  exit 1
fi
