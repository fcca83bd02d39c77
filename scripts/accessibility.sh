#!/usr/bin/env bash
# Shows what a screen reader is told: runs Veltrane under a virtual X server with a private D-Bus
# session and the desktop's accessibility bus (AT-SPI), drives it as a user would, and prints the
# accessible tree (role, name, description, text and value of each node) of each window that comes
# up: the output-port window, message 22 and the communication-problem window after an Apply to a
# port that fails, then message 124 after a change and Exit. Not part of the tests: it needs the
# accessibility bus, which the test machines do not run.
#
#   scripts/accessibility.sh
#   VELTOOL=/path/to/veltool scripts/accessibility.sh    takes another build of the program
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

scripts/setup.sh xvfb xdotool at-spi2-core python3-pyatspi dbus-daemon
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

# The program directory: the sample data and a current state whose only port, COM1, is mapped to a
# device that does not exist, so that Apply fails.
program="$work/program"
# The program and its data as the build's own install rules lay them out.
cmake --install "$(dirname "${VELTOOL:-$build_dir/veltool}")" --prefix "$work/install" >/dev/null
mv "$work/install/lib/veltrane" "$program"
type="Veltrane VT-4 Industrial"
{
  printf '[Current]\nPrinter Type=%s\nPort=COM1\n\n' "$type"
  printf '[Ports]\nEnumerated=1\nPort1=COM1\n\n'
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

(cd "$program" && exec ./veltool) >"$work/veltool.log" 2>&1 &
veltool_pid=$!
pids+=("$veltool_pid")

# The reader: Debian's python3 with pyatspi (not whatever python3 comes first on the path).
/usr/bin/python3 - "$veltool_pid" <<'PYTHON'
import subprocess
import sys
import time

import pyatspi

veltool_pid = int(sys.argv[1])


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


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
        time.sleep(0.1)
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


def dump(node, depth=0):
    fields = ["role=" + node.getRoleName(), "name=\"%s\"" % one_line(node.name)]
    if node.description:
        fields.append("description=\"%s\"" % one_line(node.description))
    text = text_of(node)
    if text:
        fields.append("text=\"%s\"" % one_line(text))
    value = value_of(node)
    if value:
        fields.append("value=" + value)
    states = node.getState()
    # A reader passes over what is not showing (a button that the layout hides).
    if not states.contains(pyatspi.STATE_SHOWING):
        fields.append("not-showing")
    if not states.contains(pyatspi.STATE_SENSITIVE):
        fields.append("insensitive")
    if states.contains(pyatspi.STATE_FOCUSED):
        fields.append("focused")
    print("  " * depth + " ".join(fields))
    for child in node:
        if child is not None:
            dump(child, depth + 1)


def show(title, window):
    print("=== " + title)
    dump(window)
    print()
    sys.stdout.flush()


def x_window(name):
    """The X window id of the shown window whose title is name (Qt may add the program's name)."""
    for _ in range(100):
        ids = xdotool("search", "--onlyvisible", "--name", "^%s( [^A-Za-z ]+ Veltrane)?$" % name).split()
        if ids:
            return ids[-1]
        time.sleep(0.1)
    sys.exit("no X window " + name)


def click(window_id, x, y):
    xdotool("mousemove", "--window", window_id, str(x), str(y), "click", "1")


def press_button(app_window, caption):
    """Presses a button of the window by its caption, as a reader's user would."""
    for node in walk(app_window):
        if node.getRoleName() == "push button" and node.name.replace("&", "") == caption:
            node.queryAction().doAction(0)
            return
    sys.exit("no button " + caption)


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


app = application()
main = wait_for(app, "main window", lambda w: w.getRoleName() == "frame")
main_x = x_window("Veltrane")
xdotool("windowfocus", "--sync", main_x)
# The client area (533 by 438) lies below the menu bar; the buttons stand at left 440, 89 by 25.
client_top = int(xdotool("getwindowgeometry", "--shell", main_x).split("HEIGHT=")[1].split()[0]) - 438


def main_button(top):
    click(main_x, 484, client_top + top + 12)


def show_some(title, window, wanted):
    """Only the nodes of the window that pass wanted, each on its own."""
    print("=== " + title)
    for node in walk(window):
        if wanted(node):
            dump(node)
    print()
    sys.stdout.flush()


show_some("main window: its first two number fields", main,
          lambda node: node.getRoleName() == "spin button" and node.name in ("Heat Setting", "Ribbon Low"))

# Advanced: its buttons and its first number field, then Cancel (no edit, so no question).
main_button(312)
advanced = wait_for(app, "advanced window", lambda w: w.name == "Advanced Printer Settings")
show_some("advanced window: its buttons and a number field", advanced,
          lambda node: node.getRoleName() == "push button" or node.name == "Standard Advance")
press_button(advanced, "Cancel")
time.sleep(0.3)

# Apply: the output-port window, then the failed send's message 22 and the problem window.
main_button(376)
port = wait_for(app, "output-port window", lambda w: w.name == "Communication Port")
show("output-port window", port)
click(x_window("Communication Port"), 53, 208)  # OK
message = wait_for(app, "message 22", lambda w: w.getRoleName() == "alert" and w.name == "Veltrane")
show("message 22", message)
press_button(message, "OK")
problem = wait_for(app, "communication-problem window", lambda w: w.name == "Communication Port Problem")
show("communication-problem window", problem)
press_button(problem, "OK")

# A change (Label Mode off), then Exit: message 124.
time.sleep(0.3)
xdotool("windowfocus", "--sync", main_x)
click(main_x, 265, 371)
main_button(408)
message = wait_for(app, "message 124", lambda w: w.getRoleName() == "alert" and w.name == "Veltrane")
show("message 124", message)
try:
    press_button(message, "Yes")
except Exception:
    pass  # the program may end before it answers
PYTHON

for _ in $(seq 50); do kill -0 "$veltool_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$veltool_pid" 2>/dev/null; then
  echo "veltool did not end after message 124" >&2
  exit 1
fi
