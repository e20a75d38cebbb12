#!/usr/bin/env python3
"""Checks that every include in src/ goes down the layers of src/layers.txt, never up or sideways,
and that tests/unit has a folder only for a folder of src/.

    tools/check-layers.py [ROOT]     (ROOT: the checkout, by default the one holding this script)

Prints one line per wrong include and exits 1 when there is any."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def read_layers(path):
    """The table: folder -> the folders it names, in the order of the file."""
    uses = {}
    with open(path) as table:
        for number, line in enumerate(table, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            folder, _, named = line.partition(':')
            folder = folder.strip()
            for other in named.split():
                if other not in uses:
                    sys.exit(f'{path}:{number}: {folder} uses {other}, which is not listed above it')
            uses[folder] = named.split()
    return uses


def reach(uses):
    """Every folder a folder may include: itself and all it reaches through the table."""
    reached = {}
    for folder, named in uses.items():   # the table lists a folder after the ones it uses
        reached[folder] = {folder}.union(*(reached[other] for other in named))
    return reached


def folder_of(path, folders):
    """The table folder holding PATH (relative to src/): the longest one that contains it."""
    directory = os.path.dirname(path) or '.'
    best = None
    for folder in folders:
        if folder == '.' and directory == '.':
            return '.'
        if folder != '.' and (directory == folder or directory.startswith(folder + '/')):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def resolve(src, including, name):
    """The file of src/ an include names (relative to src/), or None for a system header."""
    for base in (os.path.dirname(including), ''):
        candidate = os.path.normpath(os.path.join(base, name))
        if not candidate.startswith('..') and os.path.isfile(os.path.join(src, candidate)):
            return candidate
    return None


def source_files(src):
    for directory, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith(('.h', '.cpp', '.inc')):
                yield os.path.relpath(os.path.join(directory, name), src)


def check_includes(src, uses, reached):
    faults = []
    for path in sorted(source_files(src)):
        folder = folder_of(path, uses)
        if folder is None:
            faults.append(f'src/{path}: its folder is not in src/layers.txt')
            continue
        with open(os.path.join(src, path), errors='replace') as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(src, path, match.group(1))
                if target is None:
                    if '..' in match.group(1).split('/'):
                        faults.append(f'src/{path}:{number}: "{match.group(1)}" leaves src/')
                    continue
                other = folder_of(target, uses)
                if other not in reached[folder]:
                    faults.append(f'src/{path}:{number}: {folder} may not include {target} '
                                  f'({other} is not below {folder} in src/layers.txt)')
    return faults


def check_test_folders(root, uses):
    unit = os.path.join(root, 'tests', 'unit')
    faults = []
    for directory, _, names in os.walk(unit):
        folder = os.path.relpath(directory, unit)
        if any(n.endswith('.cpp') for n in names) and folder not in uses:
            faults.append(f'tests/unit/{folder}: no folder src/{folder} to mirror')
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    src = os.path.join(root, 'src')
    uses = read_layers(os.path.join(src, 'layers.txt'))
    faults = check_includes(src, uses, reach(uses)) + check_test_folders(root, uses)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
