#!/usr/bin/env python3
"""Checks every include between the folders of src/ against the layer order.

The order comes from the top-level CMakeLists.txt (VEYRA_LAYERS), lowest first:
a layer may include its own folder and the layers before it. Names joined by
"+" share one place in the order and may not include each other. The facility
implementations (VEYRA_FACILITY_IMPLEMENTATIONS) may include the facility
interface and the layers below it, and only the product includes them. The
product (src/tovenmark) may include every layer; no layer includes the product.
Nothing that the facility layers include, directly or through other headers,
pulls Boost.JSON: the seam carries small value types only.

Exit status: 0 when every edge is allowed, 1 when one is not (each is printed),
2 when the arguments or the tree are not what this script expects.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
SOURCE_SUFFIXES = (".hpp", ".cpp", ".h", ".hpp.in")
PRODUCT = "tovenmark"


class LayerTable:
    def __init__(self, layers, implementations):
        self.rank = {}
        for index, group in enumerate(layers):
            for name in group.split("+"):
                self.rank[name] = index
        self.implementations = set(implementations)
        for name in self.implementations:
            base = name.split("/")[0]
            if base not in self.rank:
                raise ValueError(f"facility implementation {name} sits on no layer")
        self.seam = {name for name in self.rank if name == "facility"} | self.implementations

    def names(self):
        return list(self.rank) + sorted(self.implementations)

    def layer_of(self, path):
        """The layer of a path below src/veyra ("runtime/x.hpp"), or None."""
        parts = path.split("/")
        for depth in (2, 1):
            name = "/".join(parts[:depth])
            if len(parts) > depth and (name in self.implementations or name in self.rank):
                return name
        return None

    def why_not(self, user, used):
        """None when `user` may include `used`, else the reason."""
        if user == used or user == PRODUCT:
            return None
        if used == PRODUCT:
            return "no layer uses the product"
        if used in self.implementations:
            return f"only the product uses {used}"
        if user in self.implementations:
            used_rank, limit = self.rank[used], self.rank["facility"]
            if used_rank <= limit:
                return None
            return f"{user} uses only facility and the layers below it"
        if self.rank[used] < self.rank[user]:
            return None
        if self.rank[used] == self.rank[user]:
            return f"{user} and {used} are peers"
        return f"{user} may not use {used}, a higher layer"


def read_includes(path):
    with open(path, encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def walk_sources(src):
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                full = os.path.join(root, name)
                yield os.path.relpath(full, src).replace(os.sep, "/"), full


def check(src, table):
    faults = []
    includes = {}  # src-relative path -> [(kind, target)]
    for rel, full in walk_sources(src):
        includes[rel] = read_includes(full)

    def layer_of_file(rel):
        if rel.startswith(PRODUCT + "/"):
            return PRODUCT
        if rel.startswith("veyra/"):
            return table.layer_of(rel[len("veyra/"):])
        return None

    for rel, found in includes.items():
        user = layer_of_file(rel)
        if user is None:
            faults.append(f"{rel}: the file lies in no layer of the table")
            continue
        for kind, target in found:
            if kind != '"':
                continue
            if target.startswith("veyra/"):
                used = table.layer_of(target[len("veyra/"):])
                if used is None:
                    faults.append(f"{rel} includes {target}: that folder is in no layer of the table")
                    continue
            elif target.startswith(PRODUCT + "/"):
                used = PRODUCT
            else:
                continue
            reason = table.why_not(user, used)
            if reason:
                faults.append(f"{rel} includes {target}: {reason}")

    # Boost.JSON stays above the seam, also through the headers the seam includes.
    def reaches_json(rel, seen):
        if rel in seen or rel not in includes:
            return None
        seen.add(rel)
        for kind, target in includes[rel]:
            if kind == "<" and target.startswith("boost/json"):
                return [rel, f"<{target}>"]
            if kind == '"' and target.startswith("veyra/"):
                chain = reaches_json(target, seen)
                if chain:
                    return [rel] + chain
        return None

    for rel in includes:
        if rel.startswith("veyra/") and layer_of_file(rel) in table.seam:
            chain = reaches_json(rel, set())
            if chain:
                faults.append(f"{rel} pulls Boost.JSON into the facility seam: {' -> '.join(chain)}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", required=True, help="the src/ folder")
    parser.add_argument("--layers", required=True, help="VEYRA_LAYERS, comma-separated, lowest first")
    parser.add_argument("--implementations", required=True, help="VEYRA_FACILITY_IMPLEMENTATIONS, comma-separated")
    args = parser.parse_args()

    layers = [entry for entry in args.layers.split(",") if entry]
    implementations = [entry for entry in args.implementations.split(",") if entry]
    if not layers or not os.path.isdir(os.path.join(args.src, "veyra")):
        print("include_edges: no layers given or no src/veyra folder", file=sys.stderr)
        return 2
    try:
        table = LayerTable(layers, implementations)
    except ValueError as error:
        print(f"include_edges: {error}", file=sys.stderr)
        return 2

    faults = check(args.src, table)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include edge(s) the layer table does not allow")
        return 1
    print("every include follows the layer order: " + " < ".join(layers))
    return 0


if __name__ == "__main__":
    sys.exit(main())
