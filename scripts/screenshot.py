"""Takes the README's picture of the window: the typical use, 'Somchai' and
'Malee' predicted, cropped to the window and its frame.

    with-desktop.sh -- /usr/bin/python3 screenshot.py PROGRAM OUTPUT.png
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktop  # noqa: E402
from desktop import key, type_text, wait_for  # noqa: E402


def main(program, output):
    app = desktop.App(program)
    try:
        type_text("Somchai")
        key("Return")
        app.wait_focus("ชื่อคนรัก")
        type_text("Malee")
        key("Return")
        app.wait_focus("ทำนาย")
        key("Return")
        wait_for("the prediction", lambda: desktop.text_of(app.memo1))
        app.wait_focus("ชื่อคุณ")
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
