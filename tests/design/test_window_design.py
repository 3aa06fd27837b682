# SPDX-License-Identifier: MIT
"""The window is designed once and written down three times: the Qt form
(qt/Unit1.ui), the Win32 dialog template (win32/Unit1.rc) and the web page
(web/love-predict.html.in). This reads all three and fails on any difference
in the window's size, place and title, or in any control's position, size
and text.

What is read from each:
  Unit1.ui   the form's geometry (its client area, and where it is designed
             to open) and windowTitle; each widget's geometry and its text
             (plainText for the prediction box).
  Unit1.rc   IDD_FORM1's DIALOGEX left, top, width and height (the outer
             window) and CAPTION; each CONTROL's text and its x, y, width
             and height, matched to the form by its IDC_ name.
  the page   <title> and the caption bar's <h1>; each control's text (a
             label's or a box's text, a button's words, an input's value);
             from the style sheet, the desktop window's declared sizes: the
             rules that apply on a wide screen (top level, or in a media
             query a 1280 x 1024 screen meets), in cascade order, each length
             read as the number of designed pixels it names,
             calc(N * var(--u)) or Npx. #Form1's width, height, border and
             padding and the caption bar's height are the outer window, its
             frame and its caption; each control's left, top, width and
             height are its place in .client.

    python3 test_window_design.py UNIT1_UI UNIT1_RC PAGE_HTML_IN
"""

import html.parser
import re
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

PATHS = {}

# The desktop the page's layout is read for: wider and taller than the
# designed window, so no rule for small screens applies.
DESKTOP = {"width": 1280, "height": 1024}


def read_ui(path):
    form = ET.parse(path).getroot().find("widget")

    def rect(widget):
        r = widget.find("property[@name='geometry']/rect")
        return tuple(int(r.find(k).text) for k in ("x", "y", "width", "height"))

    def text(widget):
        for name in ("text", "plainText"):
            s = widget.find(f"property[@name='{name}']/string")
            if s is not None:
                return s.text or ""
        return None

    x, y, width, height = rect(form)
    return {
        "title": form.find("property[@name='windowTitle']/string").text,
        "place": (x, y),
        "client": (width, height),
        "controls": {w.get("name"): (rect(w), text(w)) for w in form.findall("widget")},
    }


RC_TOKEN = re.compile(r'\s*("(?:[^"]|"")*"|[^,]+)\s*(?:,|$)')


def rc_fields(statement):
    return [t.strip() for t in RC_TOKEN.findall(statement)]


def rc_string(token):
    if not (token.startswith('"') and token.endswith('"')):
        raise ValueError(f"not a string: {token}")
    return token[1:-1].replace('""', '"')


def read_rc(path):
    with open(path, encoding="utf-8") as f:
        lines = [re.sub(r"\s*//.*$", "", line) for line in f]
    source = "\n".join(lines)
    head = re.search(r"^IDD_FORM1\s+DIALOGEX\s+([^\n]+)$", source, re.M)
    if head is None:
        raise AssertionError("no IDD_FORM1 DIALOGEX in the template")
    x, y, width, height = (int(v) for v in rc_fields(head.group(1)))
    rest = source[head.end():]
    caption = re.search(r'^CAPTION\s+("(?:[^"]|"")*")', rest, re.M)
    body = re.search(r"^BEGIN$(.*?)^END$", rest, re.M | re.S).group(1)
    controls = {}
    # A CONTROL statement runs on to the next one, over continuation lines.
    for statement in re.split(r"^\s*CONTROL\s+", body, flags=re.M)[1:]:
        fields = rc_fields(" ".join(statement.split()))
        text, ident = rc_string(fields[0]), fields[1]
        geometry = tuple(int(v) for v in fields[4:8])
        controls[ident.removeprefix("IDC_").lower()] = (geometry, text)
    return {"title": rc_string(caption.group(1)), "place": (x, y), "outer": (width, height),
            "controls": controls}


class Node:
    def __init__(self, tag, attrs, parent):
        self.tag = tag
        self.attrs = dict(attrs)
        self.parent = parent
        self.children = []
        self.text = ""

    @property
    def id(self):
        return self.attrs.get("id")

    @property
    def classes(self):
        return self.attrs.get("class", "").split()

    def all_text(self):
        return self.text + "".join(child.all_text() for child in self.children)

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()


class PageReader(html.parser.HTMLParser):
    VOID = {"meta", "link", "img", "input", "br", "hr", "source"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.root = Node("#document", {}, None)
        self.current = self.root
        self.styles = []

    def handle_starttag(self, tag, attrs):
        node = Node(tag, attrs, self.current)
        self.current.children.append(node)
        if tag not in self.VOID:
            self.current = node

    def handle_endtag(self, tag):
        node = self.current
        while node is not None and node.tag != tag:
            node = node.parent
        if node is not None and node.parent is not None:
            self.current = node.parent

    def handle_data(self, data):
        if self.current.tag == "style":
            self.styles.append(data)
        elif self.current.tag != "script":
            self.current.text += data


EM = {"px": 1.0, "em": 16.0}


def media_applies(condition):
    """Whether a media query holds on the desktop; refuses what it cannot judge."""
    for query in condition.split(","):
        ok = True
        for part in re.split(r"\band\b", query.strip()):
            part = part.strip()
            if part in ("", "all", "screen", "only screen"):
                continue
            if part in ("print", "not screen"):
                ok = False
                continue
            # A media query's em is the browser's default font size, 16 px.
            m = re.fullmatch(r"\(\s*(min|max)-(width|height)\s*:\s*([\d.]+)(px|em)\s*\)", part)
            r = re.fullmatch(r"\(\s*(width|height)\s*(<=|>=|<|>)\s*([\d.]+)(px|em)\s*\)", part)
            if m:
                have, limit = DESKTOP[m.group(2)], float(m.group(3)) * EM[m.group(4)]
                ok = ok and (have >= limit if m.group(1) == "min" else have <= limit)
            elif r:
                have, limit = DESKTOP[r.group(1)], float(r.group(3)) * EM[r.group(4)]
                ok = ok and {"<": have < limit, "<=": have <= limit,
                             ">": have > limit, ">=": have >= limit}[r.group(2)]
            elif re.fullmatch(r"\(\s*(prefers-[\w-]+|hover|pointer|any-[\w-]+|orientation)"
                              r"\s*:\s*[\w-]+\s*\)", part):
                continue  # no bearing on sizes; the designed window is the same either way
            else:
                raise AssertionError(f"cannot tell whether @media {condition} holds on a desktop")
        if ok:
            return True
    return False


def css_rules(css):
    """(selector, declarations) of every rule that holds on the desktop, in order."""
    css = re.sub(r"/\*.*?\*/", "", css, flags=re.S)
    rules = []

    def parse(block):
        at = 0
        while True:
            open_brace = block.find("{", at)
            if open_brace < 0:
                return
            prelude = block[at:open_brace].strip()
            depth, end = 1, open_brace + 1
            while depth:
                depth += {"{": 1, "}": -1}.get(block[end], 0)
                end += 1
            inner = block[open_brace + 1:end - 1]
            at = end
            if prelude.startswith("@media"):
                if media_applies(prelude[len("@media"):].strip()):
                    parse(inner)
            elif prelude.startswith("@supports"):
                parse(inner)  # every browser the page serves has what it asks
            elif prelude.startswith("@"):
                continue  # @font-face, @keyframes...: no sizes of the window
            else:
                declarations = {}
                for declaration in inner.split(";"):
                    if ":" in declaration:
                        name, value = declaration.split(":", 1)
                        declarations[name.strip()] = value.replace("!important", "").strip()
                for selector in prelude.split(","):
                    rules.append((selector.strip(), declarations))

    parse(css)
    return rules


SIMPLE = re.compile(r"^(\*|[a-z][a-z0-9]*)?((?:[#.][\w-]+)*)$", re.I)


def compound_matches(compound, node):
    m = SIMPLE.match(compound)
    if m is None:
        return None  # a state or attribute (:focus, [hidden]): not the window at rest
    tag, rest = m.group(1), m.group(2)
    if tag not in (None, "*") and node.tag != tag.lower():
        return False
    for kind, name in re.findall(r"([#.])([\w-]+)", rest):
        if kind == "#" and node.id != name:
            return False
        if kind == "." and name not in node.classes:
            return False
    return True


def selector_matches(selector, node):
    """Matches descendant and child combinators; None for a selector of states."""
    parts = re.findall(r">|[^\s>]+", selector)
    if any(compound_matches(p, node) is None for p in parts if p != ">"):
        return None

    def match(i, candidate):
        if not compound_matches(parts[i], candidate):
            return False
        if i == 0:
            return True
        if parts[i - 1] == ">":
            return candidate.parent is not None and match(i - 2, candidate.parent)
        ancestor = candidate.parent
        while ancestor is not None:
            if match(i - 1, ancestor):
                return True
            ancestor = ancestor.parent
        return False

    return match(len(parts) - 1, node)


def specificity(selector):
    ids = len(re.findall(r"#[\w-]+", selector))
    classes = len(re.findall(r"\.[\w-]+", selector))
    tags = len(re.findall(r"(?:^|[\s>])[a-z][a-z0-9]*", selector, re.I))
    return (ids, classes, tags)


def declared(rules, node):
    """The node's declared values, as the cascade picks them."""
    chosen = {}
    for order, (selector, declarations) in enumerate(rules):
        if not selector_matches(selector, node):
            continue
        rank = (specificity(selector), order)
        for name, value in declarations.items():
            if name not in chosen or rank >= chosen[name][0]:
                chosen[name] = (rank, value)
    return {name: value for name, (_, value) in chosen.items()}


LENGTH = [
    re.compile(r"calc\(\s*([\d.]+)\s*\*\s*var\(--[\w-]+\)\s*\)"),
    re.compile(r"calc\(\s*var\(--[\w-]+\)\s*\*\s*([\d.]+)\s*\)"),
    re.compile(r"([\d.]+)px"),
    re.compile(r"(0)"),
]


def designed_pixels(value, what):
    for pattern in LENGTH:
        m = pattern.fullmatch(value.strip())
        if m:
            number = float(m.group(1))
            return int(number) if number.is_integer() else number
    raise AssertionError(f"{what}: cannot read {value!r} as designed pixels")


def box_edge(values, name, what):
    """A border or padding's top, right, bottom and left in designed pixels."""
    lengths = r"calc\([^()]*(?:\([^()]*\)[^()]*)*\)|[\d.]+px|\b0\b"
    if name == "border":
        value = values.get("border-width")
        if value is None:  # the shorthand: its one width is all four
            value = (re.findall(lengths, values.get("border", "0")) or ["0"])[0]
    else:
        value = values.get(name, "0")
    parts = re.findall(lengths, value)
    sizes = [designed_pixels(p, f"{what} {name}") for p in parts] or [0]
    top, right, bottom, left = (sizes * 4)[:4] if len(sizes) == 1 else {
        2: lambda s: (s[0], s[1], s[0], s[1]),
        3: lambda s: (s[0], s[1], s[2], s[1]),
        4: lambda s: tuple(s),
    }[len(sizes)](sizes)
    return top, right, bottom, left


def read_page(path):
    with open(path, encoding="utf-8") as f:
        reader = PageReader()
        reader.feed(f.read())
    rules = css_rules("".join(reader.styles))
    nodes = {node.id: node for node in reader.root.walk() if node.id}
    form = nodes["Form1"]
    caption = next(n for n in form.walk() if "caption" in n.classes)
    client = next(n for n in form.walk() if "client" in n.classes)

    def size(node, what):
        values = declared(rules, node)
        return tuple(designed_pixels(values.get(k, "?"), f"{what} {k}") for k in ("width", "height"))

    form_values = declared(rules, form)
    border = box_edge(form_values, "border", "#Form1")
    padding = box_edge(form_values, "padding", "#Form1")
    caption_height = designed_pixels(declared(rules, caption).get("height", "?"), "caption height")

    def text(node):
        if node.tag == "input":
            return node.attrs.get("value", "")
        return " ".join(node.all_text().split())

    controls = {}
    for node in client.children:
        # "unseen" is text for screen readers only (a field's description,
        # the spoken prediction): nothing of the designed window.
        # A <template> holds a text the script shows, and is never drawn.
        if node.id is None or "unseen" in node.classes or node.tag == "template":
            continue
        values = declared(rules, node)
        geometry = tuple(designed_pixels(values.get(k, "?"), f"#{node.id} {k}")
                         for k in ("left", "top", "width", "height"))
        controls[node.id.lower()] = (geometry, text(node))
    title = next(n for n in reader.root.walk() if n.tag == "title")
    heading = next(n for n in caption.walk() if n.tag == "h1")
    return {
        "title": text(title),
        "heading": text(heading),
        "outer": size(form, "#Form1"),
        "frame": (border[3] + padding[3], border[0] + padding[0],
                  border[1] + padding[1], border[2] + padding[2]),
        "caption": caption_height,
        "client": size(client, ".client"),
        "controls": controls,
    }


class WindowDesignTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.ui = read_ui(PATHS["ui"])
        cls.rc = read_rc(PATHS["rc"])
        cls.page = read_page(PATHS["page"])

    def test_one_title(self):
        self.assertEqual(self.rc["title"], self.ui["title"], "Unit1.rc's CAPTION")
        self.assertEqual(self.page["title"], self.ui["title"], "the page's <title>")
        self.assertEqual(self.page["heading"], self.ui["title"], "the page's caption bar")

    def test_one_window_size_and_place(self):
        self.assertEqual(self.rc["place"], self.ui["place"], "where the window is designed to open")
        self.assertEqual(self.page["client"], self.ui["client"], "the page's .client")
        # The outer window: the client area in the designed frame, whose
        # edges and caption bar the page draws and the Win32 template's outer
        # size includes.
        left, top, right, bottom = self.page["frame"]
        width, height = self.ui["client"]
        outer = (left + width + right, top + self.page["caption"] + height + bottom)
        self.assertEqual(self.page["outer"], outer, "the page's #Form1 around its client area")
        self.assertEqual(self.rc["outer"], outer, "Unit1.rc's DIALOGEX size")

    def test_one_place_size_and_text_for_each_control(self):
        ui = {name.lower(): value for name, value in self.ui["controls"].items()}
        self.assertEqual(sorted(self.rc["controls"]), sorted(ui), "the controls in Unit1.rc")
        self.assertEqual(sorted(self.page["controls"]), sorted(ui), "the controls on the page")
        for name, (geometry, text) in ui.items():
            for source in ("rc", "page"):
                with self.subTest(control=name, file=source):
                    self.assertEqual(getattr(self, source)["controls"][name], (geometry, text))


class PageReaderTest(unittest.TestCase):
    """The page reader on small sheets: it reads the desktop window however
    the rules for small screens are written around it."""

    PAGE = """<html><head><title>T</title><style>%s</style></head><body>
<div id="Form1"><div class="caption"><h1>T</h1></div><div class="client">
<input id="Edit1" value="Edit1"></div></div></body></html>"""
    BASE = """#Form1 { width: calc(38 * var(--u)); height: calc(60 * var(--u));
  border: 1px solid; padding: calc(3 * var(--u)); }
.caption { height: calc(26 * var(--u)); }
.client { width: calc(30 * var(--u)); height: 22px; }
input { width: calc(121 * var(--u)); height: calc(22 * var(--u)); }
#Edit1 { left: calc(96 * var(--u)); top: calc(24 * var(--u)); }
input:focus { width: 5px; }"""

    def read(self, css):
        with tempfile.NamedTemporaryFile("w", suffix=".html", encoding="utf-8") as f:
            f.write(self.PAGE % css)
            f.flush()
            return read_page(f.name)

    def test_small_screen_rules_leave_the_desktop_window_alone(self):
        for extra in ["",
                      "@media (max-width: 337px) { #Edit1 { left: 2px; width: 50%; } }",
                      "@media (width < 338px) { input { width: 100%; } }",
                      "@media screen and (min-width: 338px) { #Edit1 { left: calc(96 * var(--u)); } }"]:
            with self.subTest(extra=extra):
                page = self.read(self.BASE + extra)
                self.assertEqual(page["controls"]["edit1"], ((96, 24, 121, 22), "Edit1"))
                self.assertEqual(page["outer"], (38, 60))
                self.assertEqual(page["frame"], (4, 4, 4, 4))
                self.assertEqual(page["caption"], 26)

    def test_a_desktop_rule_later_in_the_sheet_is_read(self):
        page = self.read(self.BASE + "@media (min-width: 600px) { #Edit1 { top: calc(var(--u) * 30); } }")
        self.assertEqual(page["controls"]["edit1"][0], (96, 30, 121, 22))

    def test_a_length_it_cannot_read_fails_plainly(self):
        with self.assertRaisesRegex(AssertionError, "#Edit1 left"):
            self.read(self.BASE + "#Edit1 { left: 10%; }")


if __name__ == "__main__":
    if len(sys.argv) >= 4 and not sys.argv[1].startswith("-"):
        PATHS.update(ui=sys.argv[1], rc=sys.argv[2], page=sys.argv[3])
        del sys.argv[1:4]
    unittest.main(verbosity=2)
