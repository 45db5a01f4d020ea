#!/usr/bin/env python3
"""Checks that no source folder includes a folder above it.

Each folder of the program names the folders it may include; everything
else is a higher floor or a neighbour it does not depend on. The build
fences the same rule through each library's include root; this check says
it in one place and names the offending line. Exit status 1 on a breach.

    tools/includecheck.py [SOURCE_DIR]
"""
import pathlib
import re
import sys

# Bottom to top. A folder may include itself and the folders listed.
FLOORS = {
    "platform": [],
    "model": [],
    "resources": [],
    "l10n": ["platform"],
    "diagnostics": ["platform", "model", "l10n"],
    "config": ["model"],
    "widgets": ["model", "resources"],
    "video": ["model", "platform"],
    "sip": ["model", "config", "platform"],
    "help": ["model", "platform", "widgets", "resources"],
    "settings": ["model", "config", "platform", "l10n", "widgets", "resources"],
    "app": ["model", "config", "platform", "l10n", "widgets", "resources", "diagnostics",
            "video", "sip", "help", "settings"],
    # The engine is a program of its own and shares no code with Tivok.
    "engine": [],
    # Benchmarks and build helpers measure or build the program's parts;
    # the documents' pictures are taken of the whole program's windows.
    "tools": ["model", "platform", "video", "sip", "config", "l10n", "diagnostics", "help",
              "settings", "app"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    breaches = []
    checked = 0
    for folder, allowed in FLOORS.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            checked += 1
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                target = match.group(1).split("/")[0]
                if target != folder and target not in allowed and target in FLOORS:
                    breaches.append(f"{path.relative_to(root)}:{number}: {folder}/ includes "
                                    f"{match.group(1)} ({target}/ is not below it)")
    for breach in breaches:
        print(breach)
    print(f"include check: {checked} files, {len(breaches)} breaches")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
