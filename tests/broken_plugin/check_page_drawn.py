#!/usr/bin/python3
"""Checks that a browser draws the validator's HTML page with a row for
each test of the run.

Headless Chromium prints the page to PDF and takes its picture; the text of
the PDF (pdftotext, in the order drawn) must hold, for every test of the JSON
report, a line that begins with the test's name, its status, its time and
its sessions. A row that
is in the page's source but not drawn (hidden, clipped, or after markup the
browser gave up on) fails as a missing one does. Chromium has a profile of
its own in OUT and opens nothing but the file.

    check_page_drawn.py PAGE REPORT OUT

Writes OUT/page.pdf, OUT/page.txt and OUT/page.png (the picture for the
documentation); exits 1 naming each row not drawn.
"""
import json
import os
import re
import shutil
import subprocess
import sys

# Wide enough for the tests' table, tall enough for its rows and the first
# findings.
WINDOW = "1100,1000"


def fail(message):
    print("check_page_drawn: " + message, file=sys.stderr)
    sys.exit(1)


def need(program, package):
    path = shutil.which(program)
    if not path:
        fail(f"{program} is not installed; install Debian's {package} "
             "(scripts/setup does)")
    return path


def chromium(browser, out, page, *action):
    # As root Chromium's sandbox will not start; the page is our own file.
    command = [browser, "--headless", "--no-sandbox", "--disable-gpu",
               "--no-first-run", "--no-default-browser-check",
               "--disable-extensions", "--disable-background-networking",
               "--disable-sync", "--hide-scrollbars",
               "--user-data-dir=" + os.path.join(out, "profile"),
               "--window-size=" + WINDOW, *action,
               "file://" + os.path.abspath(page)]
    try:
        done = subprocess.run(command, capture_output=True, text=True,
                              timeout=90)
    except subprocess.TimeoutExpired:
        fail(f"Chromium did not finish {' '.join(action)} within 90 s")
    return done


def drawn_text(browser, pdftotext, out, page):
    pdf = os.path.join(out, "page.pdf")
    done = chromium(browser, out, page, "--print-to-pdf=" + pdf,
                    "--no-pdf-header-footer")
    if not os.path.isfile(pdf) or os.path.getsize(pdf) == 0:
        fail(f"Chromium printed no PDF of {page}:\n{done.stderr}")
    text = os.path.join(out, "page.txt")
    subprocess.run([pdftotext, "-layout", pdf, text], check=True)
    with open(text, encoding="utf-8", errors="replace") as f:
        return f.read()


def picture(browser, identify, out, page):
    png = os.path.join(out, "page.png")
    done = chromium(browser, out, page, "--screenshot=" + png)
    if not os.path.isfile(png) or os.path.getsize(png) == 0:
        fail(f"Chromium took no picture of {page}:\n{done.stderr}")
    # Text drawn with its edges smoothed has many shades; a page left blank,
    # or drawn without fonts, has a handful.
    colours = subprocess.run([identify, "-format", "%k", png],
                             capture_output=True, text=True, check=True)
    if int(colours.stdout.strip() or 0) < 32:
        fail(f"the picture {png} has {colours.stdout.strip()} colours: "
             "nothing readable was drawn (are fonts installed?)")
    return png


def main():
    if len(sys.argv) != 4:
        fail("usage: check_page_drawn.py PAGE REPORT OUT")
    page, report, out = sys.argv[1:]
    browser = need("chromium", "chromium")
    pdftotext = need("pdftotext", "poppler-utils")
    identify = need("identify", "imagemagick")
    if not os.path.isfile(page):
        fail(f"no page {page}: validate.broken_plugin_caught writes it")
    for name in ("page.pdf", "page.txt", "page.png"):
        if os.path.exists(os.path.join(out, name)):
            os.remove(os.path.join(out, name))
    os.makedirs(out, exist_ok=True)
    with open(report, encoding="utf-8") as f:
        tests = json.load(f)["tests"]
    if not tests:
        fail(f"{report} holds no test")
    text = drawn_text(browser, pdftotext, out, page)
    missing = []
    for test in tests:
        status = r"\s+".join(map(re.escape, test["status"].split()))
        # Its time and sessions beside it tell the row from the heading of
        # the test's findings.
        row = re.compile(r"^\s*" + re.escape(test["name"]) + r"\s+" +
                         status + r"\s+[0-9.]+ s\s+" +
                         str(test["sessions"]) + r"\b", re.MULTILINE)
        if not row.search(text):
            missing.append(f"{test['name']} ({test['status']})")
    if missing:
        fail("the browser drew no row for " + ", ".join(missing) +
             f"; what it drew is in {os.path.join(out, 'page.txt')}")
    png = picture(browser, identify, out, page)
    print(f"{len(tests)} rows drawn; picture {png}")


main()
