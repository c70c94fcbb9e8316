#!/usr/bin/env python3
"""The floors of a deliverable's folders: each folder includes only its own
headers and those of folders on its floor or below.

The compiler sees only the deliverable's root as an include folder, so any
folder could name any other ("dict/dict.h"); this check refuses the reaches
that go up. The floors file lists the folders a line per floor, the lowest
first; a folder stands for its sub-folders unless one of them is listed
itself, "." for the files at the root. A floor may stand in sides
parted by "|": folders on two sides of one floor include neither each
other. A side may rise in steps parted by "<", the lowest first: a step
includes the steps below it on its own side, never those above. Tests, fuzz targets, include/ and
sub-folders that are targets of their own are not the deliverable's and are
not checked.

usage: floors.py <room> <floors file> [--stamp FILE] [--probe FOLDER INCLUDE]
                 [--probe-up]
  --stamp     touch FILE when the check passes (the build's record of it);
  --probe     check as if a file of FOLDER included INCLUDE as well (a test
              that the check refuses a reach);
  --probe-up  likewise, the first folder of the lowest floor including a
              header of the highest floor that has one.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
NOT_OURS = re.compile(r'(^|/)(tests|fuzz|include)(/|$)')


def read_floors(path):
    """Folder -> (floor, side, step), each counted from 0."""
    floors = {}
    with open(path, encoding='utf-8') as f:
        level = 0
        for line in f:
            words = line.split('#', 1)[0].split()
            if not words:
                continue
            side = step = 0
            for w in words:
                if w == '|':
                    side, step = side + 1, 0
                elif w == '<':
                    step += 1
                else:
                    floors[w.rstrip('/')] = (level, side, step)
            level += 1
    return floors


def floor_of(folder, floors):
    # The longest listed folder that holds it.
    probe = folder
    while True:
        if probe in floors:
            return probe, floors[probe]
        if probe in ('', '.'):
            return None, None
        probe = os.path.dirname(probe) or '.'


def own_targets(room):
    own = []
    for d, _, files in os.walk(room):
        rel = os.path.relpath(d, room)
        if d != room and 'CMakeLists.txt' in files and not NOT_OURS.search(rel):
            own.append(rel)
    return own


def sources(room):
    own = own_targets(room)
    for d, subs, files in os.walk(room):
        rel = os.path.relpath(d, room)
        if NOT_OURS.search(rel) or any(rel == o or rel.startswith(o + '/') for o in own):
            subs[:] = []
            continue
        subs.sort()
        for f in sorted(files):
            if f.endswith(('.cpp', '.c', '.h')):
                yield rel, os.path.join(d, f)


def resolve(room, folder, name):
    """The room folder of the header an include names, or None outside it:
    beside the including file first, then from the root, as the compiler
    looks."""
    for base in (os.path.join(room, folder), room):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path):
            rel = os.path.relpath(path, room)
            return None if rel.startswith('..') else (os.path.dirname(rel) or '.')
    return None


def probe_up(room, floors):
    """A reach from the bottom to the top: (folder, include), or None."""
    lowest = min(floors, key=lambda f: floors[f])
    for folder in sorted(floors, key=lambda f: floors[f], reverse=True):
        for d, subs, files in os.walk(os.path.join(room, folder)):
            rel = os.path.relpath(d, room)
            if NOT_OURS.search(rel):
                subs[:] = []
                continue
            headers = sorted(f for f in files if f.endswith('.h'))
            if headers and floor_of(rel, floors)[1] == floors[folder]:
                return lowest, os.path.normpath(os.path.join(rel, headers[0]))
    return None


def check(room, floors, includes):
    faults = []
    for where, folder, name in includes:
        listed, level = floor_of(folder, floors)
        if listed is None:
            faults.append(f'{where}: folder "{folder}" stands on no floor')
            continue
        target = resolve(room, folder, name)
        if target is None:
            continue
        tlisted, tlevel = floor_of(target, floors)
        if tlisted is None:
            faults.append(f'{where}: folder "{target}" stands on no floor')
        elif tlevel[0] > level[0]:
            faults.append(f'{where}: "{name}" is on floor {tlevel[0] + 1} ({tlisted}), '
                          f'above floor {level[0] + 1} of "{folder}" ({listed})')
        elif tlevel[0] == level[0] and tlevel[1] != level[1]:
            faults.append(f'{where}: "{name}" is on the other side of floor {level[0] + 1} '
                          f'({tlisted}, not {listed})')
        elif tlevel[0] == level[0] and tlevel[2] > level[2]:
            faults.append(f'{where}: "{name}" is on step {tlevel[2] + 1} of floor {level[0] + 1} '
                          f'({tlisted}), above step {level[2] + 1} of "{folder}" ({listed})')
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('room')
    ap.add_argument('floors')
    ap.add_argument('--stamp')
    ap.add_argument('--probe', nargs=2, metavar=('FOLDER', 'INCLUDE'))
    ap.add_argument('--probe-up', action='store_true')
    a = ap.parse_args()
    room = os.path.abspath(a.room)
    floors = read_floors(a.floors)
    includes = []
    for folder, path in sources(room):
        with open(path, encoding='utf-8', errors='replace') as f:
            for n, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m:
                    includes.append((f'{path}:{n}', folder, m.group(1)))
    probe = tuple(a.probe) if a.probe else None
    if a.probe_up:
        probe = probe_up(room, floors)
        if probe is None:
            print(f'{a.floors}: no header above the lowest floor to probe', file=sys.stderr)
            return 0
    if probe:
        print(f'probe: "{probe[0]}" includes "{probe[1]}"', file=sys.stderr)
        includes.append(('probe', probe[0], probe[1]))
    faults = check(room, floors, includes)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f'{a.floors}: {len(faults)} include(s) reach across the floors', file=sys.stderr)
        return 1
    if a.stamp:
        with open(a.stamp, 'w', encoding='utf-8'):
            pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
