#!/usr/bin/env python3
"""Fails when an include points up the house, or when files include each other in a circle.

The floors, from the bottom: platform/, settings/, browser/, ui/, app/. A file may include its own
floor and the floors below it. The rooms of platform/ stand in order too, from the bottom:
profile, desktop, storage, accounts, crashes, skin, engine, flash (Flash plugs into the engine; the engine
knows nothing of it). A room may include itself and the rooms below it.

No files may include each other in a circle, inside a room as across rooms: a file and its header
count as one, so a .cpp that includes a header whose own file includes it back is a circle.

Tests and benchmarks stand outside the house and may include anything.

Usage: check-floors.py [ROOT]   (ROOT defaults to the project's root)
"""
import pathlib
import re
import sys

FLOORS = {"platform": 0, "settings": 1, "browser": 2, "ui": 3, "app": 4}
PLATFORM_ROOMS = ["profile", "desktop", "storage", "accounts", "crashes", "skin", "engine", "flash"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def level_of(path):
    """(floor, room) of a path inside the house; None outside it or for an unknown room."""
    parts = pathlib.PurePosixPath(path).parts
    floor = FLOORS.get(parts[0]) if parts else None
    if floor is None:
        return None
    if parts[0] != "platform":
        return (floor, 0)
    if len(parts) < 3 or parts[1] not in PLATFORM_ROOMS:
        return None
    return (floor, PLATFORM_ROOMS.index(parts[1]))


def unit_of(path):
    """A file and its header are one unit."""
    return pathlib.PurePosixPath(path).with_suffix("").as_posix()


def sources(root):
    for folder in FLOORS:
        for source in sorted((root / folder).rglob("*")):
            if source.suffix in (".cpp", ".h") and source.is_file():
                yield source


def includes(root):
    for source in sources(root):
        name = source.relative_to(root).as_posix()
        text = source.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            yield name, text.count("\n", 0, match.start()) + 1, match.group(1)


def upward(root):
    for source in sources(root):
        name = source.relative_to(root).as_posix()
        if level_of(name) is None:
            yield f"{name}: a room of platform/ that check-floors.py doesn't know; add it to PLATFORM_ROOMS"
    for name, line, included in includes(root):
        own, target = level_of(name), level_of(included)
        if own is not None and target is not None and target > own:
            what = "a floor" if target[0] > own[0] else "a room"
            yield f"{name}:{line}: includes {included}, {what} above its own"


def circles(root):
    graph = {}
    for name, _, included in includes(root):
        source, target = unit_of(name), unit_of(included)
        if source != target:
            graph.setdefault(source, set()).add(target)
    # Tarjan's strongly connected components, without recursion.
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    for component in sorted(found):
        yield "these files include each other in a circle: " + ", ".join(component)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    found = list(upward(root)) + list(circles(root))
    for message in found:
        print(message, file=sys.stderr)
    if found:
        print(f"{len(found)} problem(s) with the floors; see docs/architecture.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
