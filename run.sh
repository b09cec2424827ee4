#!/usr/bin/env bash
# Builds Vespera (installing what is missing) and runs it with the given
# arguments:
#   /s         full screen on every monitor; a key, a click or moving the
#              mouse ends it (only closing the windows does with Manual close)
#   /p HANDLE  preview inside the window HANDLE (a decimal X11 window id)
#   --root     as screen-saver hosts run it: in the window XSCREENSAVER_WINDOW
#              names, or on the desktop background
#   --window-id ID  the clock inside the X11 window ID (hex 0x... or decimal)
#   --help, --version
#   anything else, or nothing: the settings dialog
# Ctrl+C in the terminal ends any run as a normal close would.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh >&2
exec ./build/vespera "$@"
