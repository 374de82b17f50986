#!/usr/bin/env python3
"""Builds the sites that scripts/bench-protect times "zandrel protect" on, in folders of 100 pages.

  protect_trees.py real DIR COUNT SOURCE...   COUNT real pages of 20 to 200 KB taken in turn from
      the HTML files under the SOURCE folders (those without a mail link of their own), one in 20
      given a mail link before the end of its body
  protect_trees.py small DIR COUNT SIZE_KIB   COUNT pages of about SIZE_KIB KiB, one mail link each

Prints the number of pages, the number of links and the size in bytes.
"""
import os
import sys

PARAGRAPH = (b"<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
             b"incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
             b"<em>exercitation</em> ullamco laboris nisi ut aliquip. <a href=\"page.html\">Read on</a>.</p>\n")


def page_path(root, number):
    folder = os.path.join(root, f"section{number // 100:04d}")
    os.makedirs(folder, exist_ok=True)
    return os.path.join(folder, f"page{number:06d}.html")


def mail_link(number):
    return f"<p>Contact: <a href=\"mailto:docs{number}@example.org\">the authors</a></p>\n".encode()


def real_sources(folders):
    sources = []
    for folder in folders:
        for top, _, files in os.walk(folder):
            for name in files:
                if not name.endswith((".html", ".htm")):
                    continue
                path = os.path.join(top, name)
                if os.path.islink(path) or not 20_000 <= os.path.getsize(path) <= 200_000:
                    continue
                with open(path, "rb") as f:
                    data = f.read()
                if b"mailto" not in data.lower():
                    sources.append(data)
    return sources


def real(root, count, folders):
    sources = real_sources(folders)
    if not sources:
        sys.exit("no HTML pages of 20 to 200 KB under " + " ".join(folders))
    links = size = 0
    for number in range(count):
        data = sources[number % len(sources)]
        if number % 20 == 0:
            end = data.lower().rfind(b"</body")
            end = len(data) if end < 0 else end
            data = data[:end] + mail_link(number) + data[end:]
            links += 1
        with open(page_path(root, number), "wb") as f:
            f.write(data)
        size += len(data)
    return links, size


def small(root, count, size_kib):
    head = (b"<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Page</title>\n"
            b"<link rel=\"stylesheet\" href=\"site.css\">\n</head>\n<body>\n<main>\n")
    paragraphs = max(1, (size_kib * 1024 - len(head) - 100) // len(PARAGRAPH))
    size = 0
    for number in range(count):
        body = PARAGRAPH * (paragraphs // 2) + mail_link(number) + PARAGRAPH * (paragraphs - paragraphs // 2)
        data = head + body + b"</main>\n</body>\n</html>\n"
        with open(page_path(root, number), "wb") as f:
            f.write(data)
        size += len(data)
    return count, size


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("real", "small"):
        sys.exit(__doc__)
    kind, root, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if kind == "real":
        links, size = real(root, count, sys.argv[4:])
    else:
        links, size = small(root, count, int(sys.argv[4]) if len(sys.argv) > 4 else 5)
    print(count, links, size)


if __name__ == "__main__":
    main()
