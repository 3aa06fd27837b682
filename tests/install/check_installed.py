# SPDX-License-Identifier: MIT
"""Checks love-predict's installed files where a desktop looks for them.

    check_installed.py PREFIX ICON_SOURCE.xpm VERSION [FILE_LIST]

PREFIX is where the files went (a `cmake --install --prefix` tree, or /usr
for the installed package). The files installed are all regular files under
PREFIX, or those named in FILE_LIST (one absolute path a line, as
`dpkg -L love-predict` prints them). The program's desktop id is the name of
the one desktop entry among them; everything else must agree with it.
"""

import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

PREFIX = ICON_SOURCE = VERSION = FILE_LIST = None
THAI = re.compile("[\u0e01-\u0e5b]")
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
ICON_SIZES = (32, 64, 128, 256)


def installed_files():
    if FILE_LIST:
        with open(FILE_LIST, encoding="utf-8") as listing:
            paths = [line.strip() for line in listing if line.strip()]
        paths = [p for p in paths if os.path.isfile(p) or os.path.islink(p)]
    else:
        paths = [os.path.join(d, f) for d, _, fs in os.walk(PREFIX) for f in fs]
    return sorted(os.path.relpath(p, PREFIX) for p in paths)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True)


class InstalledFilesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = installed_files()
        entries = [f for f in cls.files
                   if f.startswith("share/applications/") and f.endswith(".desktop")]
        if len(entries) != 1:
            raise AssertionError(f"expected one desktop entry, found {entries}")
        cls.app_id = os.path.basename(entries[0])[: -len(".desktop")]
        cls.desktop_path = os.path.join(PREFIX, entries[0])
        cls.metainfo_path = os.path.join(PREFIX, "share/metainfo", cls.app_id + ".metainfo.xml")
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str  # keys are case-sensitive, Name[th] included
        parser.read(cls.desktop_path, encoding="utf-8")
        cls.entry = parser["Desktop Entry"]

    def test_installs_the_program_and_its_desktop_files_and_nothing_else(self):
        icons = [f"share/icons/hicolor/{s}x{s}/apps/{self.app_id}.png" for s in ICON_SIZES]
        expected = ["bin/love-predict",
                    f"share/applications/{self.app_id}.desktop",
                    f"share/metainfo/{self.app_id}.metainfo.xml",
                    f"share/icons/hicolor/scalable/apps/{self.app_id}.svg", *icons]
        self.assertEqual(self.files, sorted(expected))
        self.assertTrue(os.access(os.path.join(PREFIX, "bin/love-predict"), os.X_OK))
        self.assertRegex(self.app_id, r"^[a-z][a-z0-9]*(\.[A-Za-z][A-Za-z0-9]*){2,}$",
                         "a reverse-DNS id")

    def test_the_desktop_entry_is_valid_and_speaks_english_and_thai(self):
        result = run("desktop-file-validate", self.desktop_path)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = self.entry
        self.assertEqual(entry["Type"], "Application")
        for key in ("Name", "Comment"):
            with self.subTest(key=key):
                self.assertTrue(entry[key].strip())
                self.assertIsNone(THAI.search(entry[key]))
                self.assertRegex(entry[f"{key}[th]"], THAI)
        self.assertIn("Game", entry["Categories"].split(";"))
        self.assertEqual(entry["Exec"], "love-predict")  # no arguments: it takes none
        self.assertEqual(entry["Icon"], self.app_id)
        self.assertEqual(entry["Terminal"], "false")
        # The window's WM_CLASS, by which a desktop ties the window to the entry.
        self.assertEqual(entry["StartupWMClass"], "love-predict")

    def test_the_appstream_metadata_is_valid_and_matches_the_desktop_entry(self):
        result = run("appstreamcli", "validate", "--no-net", "--no-color", self.metainfo_path)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        root = ET.parse(self.metainfo_path).getroot()
        self.assertEqual(root.get("type"), "desktop-application")
        self.assertEqual(root.findtext("id"), self.app_id)
        launchable = root.find("launchable")
        self.assertEqual((launchable.get("type"), launchable.text),
                         ("desktop-id", self.app_id + ".desktop"))
        self.assertEqual(root.findtext("provides/binary"), self.entry["Exec"])
        for tag in ("name", "summary"):
            with self.subTest(tag=tag):
                thai = [e.text for e in root.findall(tag) if e.get(XML_LANG) == "th"]
                self.assertEqual(len(thai), 1)
                self.assertRegex(thai[0], THAI)
        self.assertEqual(root.find("content_rating").get("type"), "oars-1.1")
        # The newest release is the version being installed.
        self.assertEqual(root.find("releases/release").get("version"), VERSION)

    def test_every_icon_is_the_artwork_pixel_for_pixel(self):
        icons = os.path.join(PREFIX, "share/icons/hicolor")
        with tempfile.TemporaryDirectory() as work:
            for size in ICON_SIZES:
                with self.subTest(size=size):
                    expected = os.path.join(work, f"artwork-{size}.png")
                    subprocess.run(["convert", ICON_SOURCE, "-scale", f"{size}x{size}",
                                    "PNG32:" + expected], check=True)
                    png = os.path.join(icons, f"{size}x{size}/apps/{self.app_id}.png")
                    self.assert_same_pixels(png, expected)
                    svg = os.path.join(work, f"svg-{size}.png")
                    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", svg,
                                    os.path.join(icons, f"scalable/apps/{self.app_id}.svg")],
                                   check=True)
                    self.assert_same_pixels(svg, expected)

    def assert_same_pixels(self, actual, expected):
        result = run("compare", "-metric", "AE", actual, expected, "null:")
        self.assertEqual(result.stderr.strip(), "0", f"{actual}: differing pixels")


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    PREFIX, ICON_SOURCE, VERSION = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    FILE_LIST = sys.argv[4] if len(sys.argv) == 5 else None
    for tool in ("desktop-file-validate", "appstreamcli", "convert", "compare", "rsvg-convert"):
        if shutil.which(tool) is None:
            sys.exit(f"check_installed: {tool} is missing (scripts/install-deps.sh installs it)")
    unittest.main(argv=sys.argv[:1], verbosity=2)
