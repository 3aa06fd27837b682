# SPDX-License-Identifier: MIT
"""Checks love-predict's installed files where a desktop, man and a
distribution look for them.

    check_installed.py SOURCE_DIR PREFIX VERSION PROGRAM_DIR [FILE_LIST]

SOURCE_DIR is the repository (for the artwork, LICENSE and CHANGELOG.md the
files are made from). PREFIX is where the files went (a `cmake --install
--prefix` tree, or /usr for the installed package) and PROGRAM_DIR the folder
under it that holds the program (bin, or games for the package). The files
installed are all regular files under PREFIX, or those named in FILE_LIST (one
absolute path a line, as `dpkg -L love-predict` prints them). The program's
desktop id is the name of the one desktop entry among them; everything else
must agree with it.

LOVE_NO_DEBIAN_CHANGELOG=1 says the build had no maintainer (a source tree
without git history and no DEBEMAIL): it installs no Debian changelog, which
is signed by the maintainer, and makes no package.
"""

import configparser
import email.utils
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

SOURCE = PREFIX = VERSION = PROGRAM_DIR = FILE_LIST = None
HERE = os.path.dirname(os.path.abspath(__file__))
THAI = re.compile("[\u0e01-\u0e5b]")
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
# The sizes desktops ask for; the artwork is 32 x 32.
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
ARTWORK_SIZE = 32
DOC = "share/doc/love-predict"
MANUAL = "share/man/man6/love-predict.6.gz"
CHANGELOG = f"{DOC}/changelog.gz"
HAS_CHANGELOG = os.environ.get("LOVE_NO_DEBIAN_CHANGELOG") != "1"
NO_CHANGELOG = "built without a maintainer: no Debian changelog is installed"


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
        expected = [f"{PROGRAM_DIR}/love-predict",
                    f"share/applications/{self.app_id}.desktop",
                    f"share/metainfo/{self.app_id}.metainfo.xml",
                    f"share/icons/hicolor/scalable/apps/{self.app_id}.svg", *icons,
                    f"{DOC}/copyright", MANUAL] + ([CHANGELOG] if HAS_CHANGELOG else [])
        self.assertEqual(self.files, sorted(expected))
        self.assertTrue(os.access(os.path.join(PREFIX, PROGRAM_DIR, "love-predict"), os.X_OK))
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
        # appstreamcli validate --pedantic, the missing homepage aside (see there).
        result = run(os.path.join(HERE, "validate-metainfo.sh"), self.metainfo_path)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # Pedantic hints and notes are allowed; no error or warning is.
        self.assertNotRegex(result.stdout, r"(?m)^[EW]:", result.stdout)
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
        self.assertEqual(root.findtext("project_license"), "MIT")
        self.assertEqual(root.findtext("developer/name"), root.findtext("developer_name"))
        # A search that finds the program in a software centre finds it in the menu.
        thai_keywords = {k.text for k in root.findall("keywords/keyword")
                         if k.get(XML_LANG) == "th"}
        self.assertLessEqual(thai_keywords, set(filter(None, self.entry["Keywords[th]"].split(";"))))

    def test_the_changelog_and_the_metainfo_list_the_releases_of_changelog_md(self):
        # CHANGELOG.md: "## VERSION (YYYY-MM-DD)" and "- " items continued by
        # lines indented two spaces.
        releases = []
        with open(os.path.join(SOURCE, "CHANGELOG.md"), encoding="utf-8") as source:
            for line in source:
                heading = re.match(r"## (\S+) \((\d{4}-\d\d-\d\d)\)$", line.rstrip("\n"))
                if heading:
                    releases.append((heading[1], heading[2], []))
                elif releases and line.startswith("- "):
                    releases[-1][2].append(line[2:].strip())
                elif releases and line.startswith("  ") and releases[-1][2]:
                    releases[-1][2][-1] += " " + line.strip()
        self.assertTrue(releases, "CHANGELOG.md names no release")
        self.assertEqual(releases[0][0], VERSION, "the newest entry is this version")

        root = ET.parse(self.metainfo_path).getroot()
        self.assertEqual([(r.get("version"), r.get("date"))
                          for r in root.findall("releases/release")],
                         [(version, date) for version, date, _ in releases])
        for release in root.findall("releases/release"):
            with self.subTest(release=release.get("version")):
                self.assertTrue(release.find("description/p").text.strip(), "release notes")
        if not HAS_CHANGELOG:
            self.skipTest(NO_CHANGELOG + "; the metainfo's releases are checked")

        with gzip.open(os.path.join(PREFIX, CHANGELOG), "rt", encoding="utf-8") as log:
            text = log.read()
        entries = re.findall(
            r"^love-predict \((\S+)\) unstable; urgency=medium\n\n(.*?)\n\n"
            r" -- ([^<>\n]+ <[^<>@\s]+@[^<>\s]+>)  ([^\n]+)$", text, re.M | re.S)
        changelog = []
        for version, body, _, date in entries:
            stamp = email.utils.parsedate_to_datetime(date)
            # The weekday is written out; dpkg and lintian reject a wrong one.
            self.assertEqual(date[:3], stamp.strftime("%a"), date)
            items = [" ".join(i.split()) for i in re.split(r"^  \* ", body, flags=re.M) if i]
            changelog.append((version, stamp.date().isoformat(), items))
        self.assertEqual(changelog, releases)

    def test_the_copyright_file_is_machine_readable_and_carries_the_licence(self):
        with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as source:
            title, _, notice, _, *licence = source.read().rstrip("\n").split("\n")
        self.assertEqual(title, "MIT License")
        with open(os.path.join(PREFIX, DOC, "copyright"), encoding="utf-8") as installed:
            header, files = installed.read().rstrip("\n").split("\n\n")
        self.assertEqual(header.split("\n")[0],
                         "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        fields = files.split("\n")
        self.assertEqual(fields[:3], ["Files: *", "Copyright: " + notice.removeprefix("Copyright (c) "),
                                      "License: Expat"])
        text = ["" if line == " ." else line.removeprefix(" ") for line in fields[3:]]
        self.assertTrue(all(line.startswith(" ") for line in fields[3:]))
        self.assertEqual(text, licence)

    def test_the_manual_page_is_section_6_of_this_version(self):
        with gzip.open(os.path.join(PREFIX, MANUAL), "rt", encoding="utf-8") as page:
            roff = page.read()
        self.assertRegex(roff, rf'(?m)^\.TH LOVE-PREDICT 6 \S+ "love-predict {re.escape(VERSION)}"')
        sections = re.findall(r"(?m)^\.SH (.+)$", roff)
        for name in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT"):
            with self.subTest(section=name):
                self.assertIn(name, sections)
        for variable in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            with self.subTest(variable=variable):
                self.assertRegex(roff, rf"(?m)^\.B {variable}$")

    def test_compressed_files_carry_no_name_or_time(self):
        # A gzip header with a name or a time would make two builds differ.
        for path in [MANUAL] + ([CHANGELOG] if HAS_CHANGELOG else []):
            with self.subTest(path=path), open(os.path.join(PREFIX, path), "rb") as compressed:
                header = compressed.read(10)
                self.assertEqual(header[:3], b"\x1f\x8b\x08")
                self.assertEqual(header[3] & 0x08, 0, "a file name is stored")
                self.assertEqual(header[4:8], b"\0\0\0\0", "a time is stored")
                self.assertEqual(header[8], 2, "not compressed at the best level")

    def test_every_icon_is_the_artwork_drawn_for_its_size(self):
        # Up to 32 px the icons are the pixel art: ImageMagick's -scale keeps
        # it as it is at 32 and averages the covered area at 16 and 24 (the
        # two round the mean apart by at most one step in 255, under 1 %).
        # From 48 px on they are the vector picture, rendered here on its own
        # with rsvg-convert, and not the pixel art enlarged, whose edges have
        # only the few levels of see-through that blocks give. The scalable
        # icon is the vector picture itself.
        icons = os.path.join(PREFIX, "share/icons/hicolor")
        pixels = os.path.join(SOURCE, "resources/love-predict.xpm")
        vector = os.path.join(SOURCE, "resources/love-predict.svg")
        with open(vector, "rb") as drawn, \
                open(os.path.join(icons, f"scalable/apps/{self.app_id}.svg"), "rb") as installed:
            self.assertEqual(installed.read(), drawn.read(), "the scalable icon is not the drawing")
        with tempfile.TemporaryDirectory() as work:
            for size in ICON_SIZES:
                with self.subTest(size=size):
                    png = os.path.join(icons, f"{size}x{size}/apps/{self.app_id}.png")
                    self.assertEqual(run("identify", "-format", "%wx%h", png).stdout,
                                     f"{size}x{size}")
                    expected = os.path.join(work, f"expected-{size}.png")
                    if size <= ARTWORK_SIZE:
                        subprocess.run(["convert", pixels, "-scale", f"{size}x{size}",
                                        "PNG32:" + expected], check=True)
                        self.assert_same_pixels(png, expected,
                                                "0" if size == ARTWORK_SIZE else "1%")
                        continue
                    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o",
                                    expected, vector], check=True)
                    self.assert_same_pixels(png, expected, "0")
                    alpha_levels = int(run("convert", png, "-alpha", "extract", "-format", "%k",
                                           "info:").stdout)
                    self.assertGreaterEqual(alpha_levels, 16,
                                            f"{png}: edges like the pixel art enlarged")

    def assert_same_pixels(self, actual, expected, fuzz):
        result = run("compare", "-metric", "AE", "-fuzz", fuzz, actual, expected, "null:")
        self.assertEqual(result.stderr.strip(), "0", f"{actual}: differing pixels")


if __name__ == "__main__":
    if len(sys.argv) not in (5, 6):
        sys.exit(__doc__)
    SOURCE, PREFIX = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    VERSION, PROGRAM_DIR = sys.argv[3], sys.argv[4]
    FILE_LIST = sys.argv[5] if len(sys.argv) == 6 else None
    for tool in ("desktop-file-validate", "appstreamcli", "convert", "compare", "identify",
                 "rsvg-convert"):
        if shutil.which(tool) is None:
            sys.exit(f"check_installed: {tool} is missing (scripts/install-deps.sh installs it)")
    unittest.main(argv=sys.argv[:1], verbosity=2)
