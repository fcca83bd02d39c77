#!/usr/bin/env bash
# Takes a picture of each of Veltrane's windows as a person sees them: the real program under a
# virtual X server, driven from outside with mouse clicks and keys, from a program directory of its
# own with the sample data. Writes main.png, advanced.png, output-port.png, message-22.png,
# communication-problem.png, message-105.png and about.png, once for each desktop theme: the plain
# one in OUTDIR, a dark one in OUTDIR/dark and a high-contrast one in OUTDIR/high-contrast. On each
# picture of the main window it measures the contrast of an empty radio button's and tick box's edge
# with the window (controls need 3:1 to be found) and fails below that.
#
#   scripts/screenshots.sh [OUTDIR]     (default build/screenshots)
#   VELTOOL=/path/to/veltool scripts/screenshots.sh    takes another build of the program
#   THEMES="plain dark" scripts/screenshots.sh         takes only these themes
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
out="${1:-build/screenshots}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# The windows' font comes with the build's packages; the themes come from Qt's GTK platform theme
# (GNOME's dark Adwaita) and from qt6ct (a colour scheme of its own, below).
scripts/setup.sh xvfb xdotool imagemagick qt6-gtk-platformtheme qt6ct
themes=(${THEMES:-plain dark high-contrast})
build_dir="${BUILD_DIR:-build}"
if [ -z "${VELTOOL:-}" ]; then
  cmake -S . -B "$build_dir" >/dev/null
  cmake --build "$build_dir" -j "$(nproc)" --target veltool >/dev/null
fi

work="$(mktemp -d)"
xvfb_pid=""
veltool_pid=""
cleanup() {
  [ -n "$veltool_pid" ] && kill "$veltool_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program directory: the sample data, and a current state whose only port, COM1, is mapped to a
# device that does not exist, so that Apply fails and shows the communication-problem window. The
# printer type is one that shows nearly every control, last applied with the widest threshold. Made
# anew for each theme, so every run starts from the same state.
program="$work/program"
make_program() {
  rm -rf "$program" "$work/install"
  # The program and its data as the build's own install rules lay them out.
  cmake --install "$(dirname "${VELTOOL:-$build_dir/veltool}")" --prefix "$work/install" >/dev/null
  mv "$work/install/lib/veltrane" "$program"
  local type="Veltrane VT-4 Industrial"
  {
    printf '[Current]\nPrinter Type=%s\nPort=COM1\n\n' "$type"
    printf '[Ports]\nEnumerated=1\nPort1=COM1\n\n'
    printf '[Port Devices]\nCOM1=no-such-device\n\n'
    sed -n "/^\\[$type\\]/,/^\r\\?\$/p" "$program/VT4Industrial.VLT" | sed 's/^LPS threshold=.*/LPS threshold=100/'
  } > "$program/VLTCurr.ini"
}

# A high-contrast desktop as qt6ct gives it: white text on black, the disabled text green, the
# selection cyan, in the order of Qt's colour roles (window text, button, light, midlight, dark, mid,
# text, bright text, button text, base, window, shadow, highlight, highlighted text, link, visited
# link, alternate base, no role, tooltip base, tooltip text, placeholder text).
qt6ct_config="$work/config"
mkdir -p "$qt6ct_config/qt6ct"
contrast_colours() {
  local text="$1"
  echo "#ff$text, #ff000000, #ffffffff, #ffc0c0c0, #ffc0c0c0, #ff808080, #ff$text, #ffffffff, #ff$text, #ff000000, #ff000000, #ffc0c0c0, #ff1aebff, #ff000000, #ffffff00, #ff00ff00, #ff000000, #ff000000, #ff000000, #ffffffff, #ffc0c0c0"
}
{
  echo '[ColorScheme]'
  echo "active_colors=$(contrast_colours ffffff)"
  echo "inactive_colors=$(contrast_colours ffffff)"
  echo "disabled_colors=$(contrast_colours 3ff23f)"
} > "$qt6ct_config/high-contrast.conf"
printf '[Appearance]\ncustom_palette=true\ncolor_scheme_path=%s\n' "$qt6ct_config/high-contrast.conf" \
  > "$qt6ct_config/qt6ct/qt6ct.conf"

# Sets the desktop theme $1 for the program started next.
use_theme() {
  # Nothing from the caller's desktop session: only the theme chosen here.
  unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_FONT_DPI GTK_THEME XDG_CONFIG_HOME
  case "$1" in
    plain) ;;
    dark) export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark ;;
    # Qt 6.4's GTK theme gives GTK's HighContrast theme no palette of its own; qt6ct does.
    high-contrast) export QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$qt6ct_config" ;;
    *) echo "unknown theme: $1 (plain, dark, high-contrast)" >&2; exit 2 ;;
  esac
}

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb

# The id of a shown window whose whole title matches the pattern $1 (Qt may add the program's name
# after a dash) and which is none of the ids after it. Gives up after ten seconds.
window_named() {
  local name="$1"; shift
  local id known
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "^${name}( [^A-Za-z ]+ Veltrane)?\$" 2>/dev/null); do
      for known in "$@"; do [ "$id" = "$known" ] && continue 2; done
      echo "$id"
      return 0
    done
    sleep 0.1
  done
  echo "no window \"$name\" appeared" >&2
  return 1
}

# Waits up to $2 tenths of a second (default 100) until the window $1 is gone.
wait_closed() {
  for _ in $(seq "${2:-100}"); do
    xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  echo "window $1 did not close" >&2
  return 1
}

width_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }
height_of() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^HEIGHT=//p'; }

# Clicks the point ($2, $3) of window $1.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Closes window $1 by clicking its button at ($2, $3); should the button not close it, by Esc.
close_by() {
  click "$@"
  wait_closed "$1" 30 2>/dev/null && return 0
  xdotool windowfocus --sync "$1"
  xdotool key Escape
  wait_closed "$1"
}

# Saves window $1 as $2.png once its drawing has settled: two grabs in a row that are alike.
shoot() {
  local previous="" current
  for _ in $(seq 20); do
    sleep 0.2
    import -window "$1" "$work/shot.png"
    current="$(md5sum < "$work/shot.png")"
    [ "$current" = "$previous" ] && break
    previous="$current"
  done
  mv "$work/shot.png" "$shots/$2.png"
  echo "$shots/$2.png"
}

# The least contrast, over the four sides of the indicator whose client-area box is $2 (x y w h) in
# picture $1, between the window's face (at client point 480,100, an empty place) and the strongest
# edge met going out from the indicator's middle; a side without an edge gives the indicator a gap.
edge_contrast() {
  local top=$(( $(identify -format '%h' "$1") - 438 ))
  /usr/bin/python3 - "$1" "$top" $2 <<'PYTHON'
import subprocess
import sys

picture, top, x, y, w, h = sys.argv[1], int(sys.argv[2]), *map(int, sys.argv[3:7])


def pixels(left, upper, width, height):
    ppm = subprocess.run(["convert", picture, "-crop", "%dx%d+%d+%d" % (width, height, left, upper),
                          "+repage", "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    data = ppm.split(b"\n", 3)[3]  # after "P6", the size and the depth
    return [[tuple(data[(row * width + col) * 3:(row * width + col) * 3 + 3]) for col in range(width)]
            for row in range(height)]


def luminance(rgb):
    linear = [c / 255 / 12.92 if c / 255 <= 0.03928 else ((c / 255 + 0.055) / 1.055) ** 2.4 for c in rgb]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


window = pixels(480, top + 100, 1, 1)[0][0]
box = pixels(x - 1, top + y - 1, w + 2, h + 2)
middle = ((w + 2) // 2, (h + 2) // 2)
sides = []
for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
    col, row, strongest = middle[0], middle[1], 1.0
    while 0 <= col < w + 2 and 0 <= row < h + 2:
        strongest = max(strongest, contrast(box[row][col], window))
        col, row = col + dx, row + dy
    sides.append(strongest)
print("%.1f" % min(sides))
PYTHON
}

# The edges of the empty indicators on the main window's picture: "Gap sensor" (a radio button,
# 12 pixels at 258,30 of the client area) and "Align on leading edge" (a tick box, 13 pixels at
# 258,117); both are empty in the sample state.
check_indicators() {
  local picture="$shots/main.png" radio box
  radio="$(edge_contrast "$picture" "258 30 12 12")"
  box="$(edge_contrast "$picture" "258 117 13 13")"
  echo "$theme: empty radio button's edge $radio:1, empty tick box's edge $box:1 against the window"
  if ! /usr/bin/python3 -c "import sys; sys.exit(0 if min($radio, $box) >= 3 else 1)"; then
    echo "$theme: an empty indicator stands out less than 3:1 from the window" >&2
    exit 1
  fi
}

# The whole round of pictures with the program as it starts under the current theme.
take_pictures() {
  (cd "$program" && exec ./veltool) >"$work/veltool.log" 2>&1 &
  veltool_pid=$!

  main="$(window_named Veltrane)"
  # Without a window manager nothing gives the window the keyboard, and an inactive window draws no
  # focus: give it the keyboard so the picture shows where the focus starts.
  xdotool windowfocus --sync "$main"
  shoot "$main" main
  check_indicators
  # The client area (533 by 438) lies below the menu bar; its buttons stand at left 440, 89 by 25.
  client_top=$(( $(height_of "$main") - 438 ))
  main_button() { click "$main" 484 $(( client_top + $1 + 12 )); }

  missing=()

  # Advanced, then its Cancel (no edit, so no question).
  main_button 312
  if advanced="$(window_named 'Advanced Printer Settings')"; then
    shoot "$advanced" advanced
    close_by "$advanced" 492 317 # Cancel
  else
    missing+=(advanced)
  fi

  # Apply: the output-port window, then the failed send's message 22 and the communication problem.
  main_button 376
  port="$(window_named 'Communication Port')"
  shoot "$port" output-port
  click "$port" 53 208 # OK
  message="$(window_named Veltrane "$main")"
  shoot "$message" message-22
  click "$message" $(( $(width_of "$message") / 2 )) 68 # the one button, centred
  wait_closed "$message"
  problem="$(window_named 'Communication Port Problem')"
  shoot "$problem" communication-problem
  click "$problem" 342 $(( $(height_of "$problem") - 30 )) # OK, anchored to the bottom right
  wait_closed "$problem"

  # Reset asks message 105 (Yes, No); No keeps the settings.
  main_button 344
  message="$(window_named Veltrane "$main")"
  shoot "$message" message-105
  click "$message" $(( $(width_of "$message") / 2 + 12 + 37 )) 68 # No
  wait_closed "$message"

  # Help > About from the keyboard: the menu opens on its first entry; Up wraps round to About, the last.
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers alt+h
  sleep 0.3
  xdotool key Up Return
  about="$(window_named 'About Velt(ool|rane)')"
  shoot "$about" about
  click "$about" 199 126 # OK
  wait_closed "$about"

  # Exit; a question about changed settings would be message 124, answered Yes.
  main_button 408
  for _ in $(seq 50); do
    kill -0 "$veltool_pid" 2>/dev/null || break
    if message="$(xdotool search --onlyvisible --name '^Veltrane$' 2>/dev/null | grep -vx "$main" | head -n1)" \
      && [ -n "$message" ]; then
      click "$message" $(( $(width_of "$message") / 2 - 12 - 37 )) 68
    fi
    sleep 0.1
  done
  if kill -0 "$veltool_pid" 2>/dev/null; then
    echo "veltool did not end on Exit" >&2
    exit 1
  fi
  veltool_pid=""
  if [ ${#missing[@]} -gt 0 ]; then
    echo "no picture of: ${missing[*]}" >&2
    exit 1
  fi
}

for theme in "${themes[@]}"; do
  shots="$out"
  [ "$theme" = plain ] || shots="$out/$theme"
  mkdir -p "$shots"
  use_theme "$theme"
  make_program
  take_pictures
done
