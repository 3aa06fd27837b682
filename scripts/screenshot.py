# SPDX-License-Identifier: MIT
"""Takes the README's picture of the window: the typical use, 'Somchai' and
'Malee' predicted, cropped to the window and its frame.

    with-desktop.sh -- /usr/bin/python3 screenshot.py PROGRAM OUTPUT.png
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402


def main(program, output):
    app = desktop.App(program)
    try:
        app.predict_by_keyboard("Somchai", "Malee")
        x, y, width, height = app.frame_geometry()
        # No time stamps in the file, so an unchanged picture is an unchanged file.
        subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                        "+repage", "-define", "png:exclude-chunks=date,time", "-strip",
                        output], check=True)
    finally:
        app.stop()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
