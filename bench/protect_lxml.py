#!/usr/bin/env python3
"""The script a web author would write to protect a site's mail links, as the reference for
"zandrel protect": each page parsed with lxml, the href of each mailto link replaced by the address
coded into a data attribute, and each page with such a link serialised and written back in place
(no sync, no atomic replace), on 7 processes.

  protect_lxml.py [--skip-without-mailto] DIR...

--skip-without-mailto leaves a page unparsed when its bytes do not hold "mailto". Prints the number
of pages and of links rewritten.
"""
import multiprocessing
import os
import sys

import lxml.html

SKIP = False


def code(address):
    key = 200
    return ":".join(str(ord(c) ^ key) for c in address)


def protect(path):
    with open(path, "rb") as f:
        data = f.read()
    if SKIP and b"mailto" not in data:
        return 0
    tree = lxml.html.document_fromstring(data).getroottree()
    links = 0
    for link in tree.getroot().iter("a"):
        href = (link.get("href") or "").strip()
        if href[:7].lower() == "mailto:":
            del link.attrib["href"]
            link.set("data-zandrel", code(href[7:]))
            links += 1
    if links:
        with open(path, "wb") as f:
            f.write(lxml.html.tostring(tree, encoding="utf-8"))
    return links


def pages(roots):
    for root in roots:
        for top, _, files in os.walk(root):
            for name in files:
                if name.endswith((".html", ".htm", ".xhtml")):
                    yield os.path.join(top, name)


def main():
    global SKIP
    args = sys.argv[1:]
    if args and args[0] == "--skip-without-mailto":
        SKIP = True
        args = args[1:]
    if not args:
        sys.exit(__doc__)
    paths = list(pages(args))
    with multiprocessing.Pool(7) as pool:
        links = sum(pool.imap_unordered(protect, paths, chunksize=32))
    print(len(paths), links)


if __name__ == "__main__":
    main()
