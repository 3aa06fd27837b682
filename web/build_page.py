#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Puts the page together: love-predict.html, one file holding its script, the
core compiled to WebAssembly, the button glyphs and the Thai font, so that it
works opened from disk as well as from any web server, and asks for nothing.

    build_page.py --template T --script A.js [--script B.js ...] --core C.wasm
                  --paragraphs P.txt --font Loma.woff --pyftsubset PATH
                  --art DIR --output love-predict.html
                  [--site DIR --site-script I.js --service-worker W.js
                   --rsvg-convert PATH --headers H.json]

The font is cut down to the characters the page can show: those of the page
itself and of the ten paragraphs (P.txt, printed by the core), and printable
ASCII for the names. The result's sizes are printed, and written beside it.

The page's Content-Security-Policy lets in its own inline scripts and styles
only, by their SHA-256 hashes, computed here from the finished page.

With --site, the same page also goes into a site folder that a web server
serves as it is: index.html (the page with the script that names its manifest
and registers its service worker), manifest.webmanifest, sw.js (W.js with the
list of files it keeps) and the icons, drawn from the vector icon. H.json
gives the headers a server should send with each file.
"""

import argparse
import base64
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "win32"))
import xpm2win  # noqa: E402  the artwork's one XPM reader and PNG writer

PLACEHOLDERS = ("@POLICY@", "@SITE_HEAD@", "@FONT_WOFF2@", "@ICON_PNG@", "@CLOSE_GLYPH_PNG@",
                "@PREDICT_GLYPH_PNG@", "@CORE_WASM@", "@SCRIPT@")

NAME = "โปรแกรมทำนายความรักจากชื่อ"  # the window's title
SHORT_NAME = "ทำนายความรัก"  # under an icon on a home screen
BACKGROUND = "#5a7d9a"  # the page's, around the window
THEME = "#0a246a"  # the caption bar's
# The icons a site's manifest lists: (file, size, purpose). A maskable icon
# is cut to any shape by the system: its heart stays inside the middle 80 %.
ICONS = (("icon-192.png", 192, "any"), ("icon-512.png", 512, "any"),
         ("icon-maskable-192.png", 192, "maskable"), ("icon-maskable-512.png", 512, "maskable"))
# The site's page also names its manifest, from its script (Install.js): a
# page opened from disk could not fetch it.
SITE_HEAD = (f'<meta name="theme-color" content="{THEME}">\n'
             f'<link rel="apple-touch-icon" href="icon-192.png">\n')


def glyph_png(path):
    """The normal image of a glyph strip (its left square), with the colour of
    its bottom-left pixel transparent, as the window draws it."""
    width, height, pixels = xpm2win.parse_xpm(path)
    side = min(width, height)
    transparent = pixels[side - 1][0]
    rows = []
    for y in range(side):
        row = []
        for x in range(side):
            rgb = pixels[y][x]
            row.append((0, 0, 0, 0) if rgb is None or rgb == transparent else (*rgb, 255))
        rows.append(row)
    return xpm2win.png(rows)


def icon_png(path):
    width, height, pixels = xpm2win.parse_xpm(path)
    if width != height:
        raise ValueError(f"{path}: the icon is not square")
    return xpm2win.png([[(0, 0, 0, 0) if rgb is None else (*rgb, 255) for rgb in row]
                        for row in pixels])


def subset_font(pyftsubset, font, characters):
    with tempfile.TemporaryDirectory() as work:
        text = os.path.join(work, "text.txt")
        out = os.path.join(work, "font.woff2")
        with open(text, "w", encoding="utf-8") as f:
            f.write("".join(sorted(characters)))
        subprocess.run([pyftsubset, font, f"--text-file={text}", "--flavor=woff2",
                        "--layout-features=*", "--name-IDs=0,1,2,3,4,5,6,13,14",
                        "--name-languages=*", f"--output-file={out}"],
                       check=True, stderr=subprocess.DEVNULL)
        with open(out, "rb") as f:
            return f.read()


def b64(data):
    return base64.b64encode(data).decode("ascii")


def inline_hashes(page, element):
    """The CSP hash sources of the page's inline <script> or <style> elements,
    in order: SHA-256 of their text exactly as it stands. Data blocks (a
    script of a type that is not JavaScript, such as the core's bytes) never
    run and need none."""
    sources = []
    for attributes, text in re.findall(rf"<{element}\b([^>]*)>(.*?)</{element}>", page, re.S):
        kind = re.search(r"\btype\s*=\s*\"([^\"]*)\"", attributes)
        if element == "script" and kind and kind.group(1) not in ("", "module",
                                                                "text/javascript"):
            continue
        digest = hashlib.sha256(text.encode("utf-8")).digest()
        sources.append(f"'sha256-{b64(digest)}'")
    if not sources:
        raise SystemExit(f"build_page: the page has no inline {element}")
    return " ".join(sources)


def policy(page, site, header=False):
    """The page's Content-Security-Policy. A page from the site folder may
    also fetch its manifest and icons and register its service worker, all
    from its own origin. Sent as a header, it also forbids other sites to
    frame the page, which a <meta> policy cannot."""
    directives = [
        "default-src 'none'",
        f"script-src {inline_hashes(page, 'script')} 'wasm-unsafe-eval'",
        f"style-src {inline_hashes(page, 'style')}",
        "font-src data:",
        "img-src data: 'self'" if site else "img-src data:",
    ]
    if site:
        directives += ["manifest-src 'self'", "worker-src 'self'"]
    directives += ["base-uri 'none'", "form-action 'none'"]
    if header:
        directives.append("frame-ancestors 'none'")
    return "; ".join(directives)


def fill(template, values):
    page = template
    for placeholder, value in values:
        page = page.replace(placeholder, value)
    return page


def maskable_svg(path, size):
    """The vector icon on an opaque square, its 32-unit frame drawn at 70 % of
    the side: the heart's farthest point is then within 30 % of the side from
    the middle, well inside the 40 % a maskable icon may be cut to."""
    with open(path, encoding="utf-8") as f:
        svg = f.read()
    inner = svg[svg.index(">", svg.index("<svg")) + 1:svg.rindex("</svg>")]
    frame = round(size * 0.7)
    offset = (size - frame) // 2
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}"><rect width="{size}" height="{size}" fill="#ffffff"/>'
            f'<svg x="{offset}" y="{offset}" width="{frame}" height="{frame}" '
            f'viewBox="0 0 32 32">{inner}</svg></svg>')


def draw_icons(rsvg_convert, vector, folder):
    with tempfile.TemporaryDirectory() as work:
        for name, size, purpose in ICONS:
            source = vector
            if purpose == "maskable":
                source = os.path.join(work, f"maskable-{size}.svg")
                with open(source, "w", encoding="utf-8") as f:
                    f.write(maskable_svg(vector, size))
            subprocess.run([rsvg_convert, "-w", str(size), "-h", str(size), "-o",
                            os.path.join(folder, name), source], check=True)


def manifest():
    return {
        "name": NAME,
        "short_name": SHORT_NAME,
        "lang": "th",
        "dir": "ltr",
        "id": "./",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "background_color": BACKGROUND,
        "theme_color": THEME,
        "icons": [{"src": name, "sizes": f"{size}x{size}", "type": "image/png",
                   "purpose": purpose} for name, size, purpose in ICONS],
    }


def write(path, data):
    with open(path, "wb") as f:
        f.write(data.encode("utf-8") if isinstance(data, str) else data)


def make_site(args, template, values, script):
    """The site folder and what a server sends with it; returns the header
    policy of index.html."""
    folder = args.site
    os.makedirs(folder, exist_ok=True)
    with open(args.site_script, encoding="utf-8") as f:
        script += "\n" + f.read().strip()
    page = fill(template, values + [("@SITE_HEAD@", SITE_HEAD), ("@SCRIPT@", script)])
    write(os.path.join(folder, "index.html"),
          page.replace("@POLICY@", policy(page, site=True)))
    write(os.path.join(folder, "manifest.webmanifest"),
          json.dumps(manifest(), ensure_ascii=False, indent=2) + "\n")
    draw_icons(args.rsvg_convert, os.path.join(args.art, "love-predict.svg"), folder)
    kept = ["./", "manifest.webmanifest"] + [name for name, _, _ in ICONS]
    version = hashlib.sha256()
    for name in ["index.html"] + kept[1:]:
        with open(os.path.join(folder, name), "rb") as f:
            version.update(f.read())
    with open(args.service_worker, encoding="utf-8") as f:
        worker = f.read()
    if '["@FILES@"]' not in worker or "@VERSION@" not in worker:
        raise SystemExit(f"build_page: {args.service_worker} has no list or version to fill in")
    write(os.path.join(folder, "sw.js"),
          worker.replace("@VERSION@", version.hexdigest()[:16])
                .replace('["@FILES@"]', json.dumps(kept)))
    return policy(page, site=True, header=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--template", required=True)
    parser.add_argument("--script", action="append", required=True)
    parser.add_argument("--core", required=True)
    parser.add_argument("--paragraphs", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--pyftsubset", required=True)
    parser.add_argument("--art", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--site")
    parser.add_argument("--site-script")
    parser.add_argument("--service-worker")
    parser.add_argument("--rsvg-convert")
    parser.add_argument("--headers")
    args = parser.parse_args()
    if args.site and not (args.site_script and args.service_worker and args.rsvg_convert
                          and args.headers):
        parser.error("--site needs --site-script, --service-worker, --rsvg-convert and --headers")

    with open(args.template, encoding="utf-8") as f:
        template = f.read()
    for placeholder in PLACEHOLDERS:
        if placeholder not in template:
            raise SystemExit(f"build_page: {args.template} has no {placeholder}")
    with open(args.paragraphs, encoding="utf-8") as f:
        paragraphs = f.read()
    if paragraphs.count("\n") != 10:
        raise SystemExit(f"build_page: {args.paragraphs} does not hold ten paragraphs")
    script = "".join(open(path, encoding="utf-8").read() for path in args.script)
    with open(args.core, "rb") as f:
        core = f.read()

    shown = set(template + paragraphs) | {chr(c) for c in range(0x20, 0x7F)}
    shown.discard("\n")
    # Shaping takes SARA AM apart into NIKHAHIT and SARA AA, and looks both up
    # by character: without NIKHAHIT in the font, the browser draws every ำ
    # with another font.
    if "\u0e33" in shown:
        shown |= {"\u0e4d", "\u0e32"}
    font = subset_font(args.pyftsubset, args.font, shown)

    values = [
        ("@FONT_WOFF2@", b64(font)),
        ("@ICON_PNG@", b64(icon_png(os.path.join(args.art, "love-predict.xpm")))),
        ("@CLOSE_GLYPH_PNG@", b64(glyph_png(os.path.join(args.art, "close-glyph.xpm")))),
        ("@PREDICT_GLYPH_PNG@", b64(glyph_png(os.path.join(args.art, "predict-glyph.xpm")))),
        ("@CORE_WASM@", b64(core)),
    ]
    # The script last: nothing in it is taken for a placeholder.
    page = fill(template, values + [("@SITE_HEAD@", ""), ("@SCRIPT@", script.strip())])
    page = page.replace("@POLICY@", policy(page, site=False))
    data = page.encode("utf-8")
    write(args.output, data)

    if args.site:
        # Every response: no guessing of types, no address of the page sent
        # on, a window and resources of its own.
        every = {"X-Content-Type-Options": "nosniff", "Referrer-Policy": "no-referrer",
                 "Cross-Origin-Opener-Policy": "same-origin",
                 "Cross-Origin-Resource-Policy": "same-origin",
                 "Permissions-Policy": "camera=(), microphone=(), geolocation=()"}
        site_policy = make_site(args, template, values, script.strip())
        site = os.path.basename(os.path.normpath(args.site))
        headers = {
            "*": every,
            os.path.basename(args.output): {
                "Content-Security-Policy": policy(page, site=False, header=True)},
            f"{site}/": {"Content-Security-Policy": site_policy},
            f"{site}/index.html": {"Content-Security-Policy": site_policy},
            f"{site}/manifest.webmanifest": {"Content-Type": "application/manifest+json"},
            # Checked for a new version on every visit.
            f"{site}/sw.js": {"Cache-Control": "no-cache"},
        }
        write(args.headers, json.dumps(headers, indent=2) + "\n")

    sizes = (f"love-predict.html: {len(data)} bytes in all; core {len(core)} bytes "
             f"({len(b64(core))} as base64), script {len(script.encode('utf-8'))} bytes, "
             f"font {len(font)} bytes ({len(b64(font))} as base64), "
             f"{len([c for c in shown if ord(c) >= 0x80])} Thai characters\n")
    with open(args.output + ".sizes", "w", encoding="utf-8") as f:
        f.write(sizes)
    sys.stdout.write(sizes)


if __name__ == "__main__":
    main()
