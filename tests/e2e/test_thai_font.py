# SPDX-License-Identifier: MIT
"""love-predict on a system with no font that has Thai letters.

    with-desktop.sh -- /usr/bin/python3 test_thai_font.py PATH/TO/love-predict

Every caption is Thai, so without such a font each is a row of boxes: the
program says so in one line on standard error at start, naming the package
that brings one, and goes on; with a Thai font it says nothing.
"""

import os
import subprocess
import sys
import tempfile
import unittest

from desktop import App, environment
from expected import PARAGRAPH_OPENINGS

PROGRAM = os.environ.get("LOVE_PREDICT", "love-predict")
LINE = ("love-predict: no installed font has Thai letters, so the window's text shows as boxes; "
        "install one, such as fonts-tlwg-loma or fonts-thai-tlwg\n")


def fonts(pattern, env=None):
    """The font files fontconfig lists for a pattern, in its order of match."""
    return subprocess.run(["fc-match", "--sort", "--format", "%{file}\t%{lang}\n", pattern],
                          check=True, capture_output=True, text=True, env=env).stdout.splitlines()


def has_thai(listed):
    return "th" in listed.split("\t")[1].split("|")


class ThaiFontTest(unittest.TestCase):
    def fontconfig_with(self, font):
        """A fontconfig set-up of its own that sees only the one font file.
        This machine has Loma installed, as the package's users do; a user's
        machine without a Thai font is one whose fontconfig finds none, and
        a private FONTCONFIG_FILE is exactly that condition, for this
        program alone."""
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        fonts_folder = os.path.join(folder.name, "fonts")
        os.mkdir(fonts_folder)
        os.symlink(font, os.path.join(fonts_folder, os.path.basename(font)))
        config = os.path.join(folder.name, "fonts.conf")
        with open(config, "w", encoding="utf-8") as file:
            file.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                       f"<fontconfig><dir>{fonts_folder}</dir>"
                       f"<cachedir>{folder.name}/cache</cachedir></fontconfig>\n")
        return config

    def test_without_a_thai_font_one_line_says_so_and_the_window_still_works(self):
        # The sans-serif font this machine would use without Thai (the one
        # every Debian has, through fontconfig's own dependencies), and Loma.
        without = next(line.split("\t")[0] for line in fonts("sans-serif")
                       if not has_thai(line) and line.split("\t")[0].endswith((".ttf", ".otf")))
        loma = next(line.split("\t")[0] for line in fonts("Loma")
                    if has_thai(line) and line.split("\t")[0].endswith((".ttf", ".otf")))
        runtime = tempfile.TemporaryDirectory()
        self.addCleanup(runtime.cleanup)
        os.chmod(runtime.name, 0o700)
        for case, font, said in (("no Thai font", without, LINE), ("Loma", loma, "")):
            with self.subTest(case, font=font), tempfile.TemporaryFile("w+") as stderr:
                config = self.fontconfig_with(font)
                seen = fonts("sans-serif", env=environment(FONTCONFIG_FILE=config))
                self.assertEqual([os.path.basename(line.split("\t")[0]) for line in seen],
                                 [os.path.basename(font)],
                                 "fontconfig sees the one font and no other")
                app = App(PROGRAM, extra_env={"FONTCONFIG_FILE": config,
                                              "XDG_RUNTIME_DIR": runtime.name}, stderr=stderr)
                self.addCleanup(app.stop)
                stderr.seek(0)
                self.assertEqual(stderr.read(), said, "said at start, before any use")
                # It goes on: the window works as with the font.
                prediction = app.predict_by_keyboard("Somchai", "Malee")
                self.assertTrue(prediction.startswith(PARAGRAPH_OPENINGS[6]), prediction)
                app.click(app.close)
                self.assertEqual(app.wait_exit(), 0)
                stderr.seek(0)
                self.assertEqual(stderr.read(), said)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
