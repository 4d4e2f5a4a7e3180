#!/usr/bin/env python3
"""Checks that every include of the project's own files points down the layers, never up or sideways.

Usage: layers.py [ROOT]   (ROOT defaults to the repository holding this script)

The rules are the table below: for each folder, the folders whose headers its files may include. A file is
governed by the longest folder of the table its path starts with; a file in a folder the table does not
know is itself a fault, so that a new folder gets its row before its first file lands. Prints one line per
fault ("file:line: includes X, which FOLDER may not use") and exits with 1 when there is any.
"""

import os
import re
import sys

# Platform layers that hold no widgets: every layer may use them.
PLATFORM_BASE = [
    "platform/core", "platform/db", "platform/i18n", "platform/formats", "platform/xml", "platform/dataset",
    "platform/soap", "platform/fiscal", "platform/dotmatrix",
]
# Platform layers with widgets: only the forms, the windows and what stands above them.
PLATFORM_WIDGETS = ["platform/ui", "platform/reports", "platform/dotmatrix/dialogs", "platform/fiscal_print"]
BINDINGS = ["xml_binding"]
SERVICES = ["soap_interfaces"]

# The feature subsystems, in the order in which one may build on another: a subsystem's core may use the
# cores of the subsystems before it, its windows also their windows.
SUBSYSTEMS = ["edoc", "payables", "items", "entry_invoice", "xml_import", "integrations", "edoc_manager",
              "fiscal_services", "edoc_server", "edoc_native", "customer_layouts"]
# Subsystems that stand side by side although the list puts one before the other: the key may not use the
# folders it names. The two document managers share their rules through edoc_manager, never each other.
SIBLINGS = {"edoc_native": ["edoc_server"]}

BELOW_FORMS = PLATFORM_BASE + BINDINGS + SERVICES + ["globals"]


def rules():
    table = {
        "platform/core": ["platform/core"],
        "platform/db": ["platform/core", "platform/db"],
        "platform/i18n": ["platform/core", "platform/i18n"],
        "platform/formats": ["platform/core", "platform/formats"],
        "platform/xml": ["platform/core", "platform/xml"],
        "platform/dataset": ["platform/core", "platform/db", "platform/formats", "platform/dataset"],
        "platform/soap": ["platform/core", "platform/xml", "platform/soap"],
        "platform/fiscal": ["platform/core", "platform/xml", "platform/fiscal"],
        "platform/dotmatrix": ["platform/core", "platform/dotmatrix"],
        "platform/dotmatrix/dialogs": PLATFORM_BASE + ["platform/dotmatrix/dialogs"],
        "platform/ui": PLATFORM_BASE + ["platform/ui"],
        "platform/reports": PLATFORM_BASE + [w for w in PLATFORM_WIDGETS if w != "platform/fiscal_print"],
        # The printed fiscal documents: drawn on the report layer, printed through the dot-matrix layer's CUPS jobs.
        "platform/fiscal_print": PLATFORM_BASE + PLATFORM_WIDGETS,
        "standins": PLATFORM_BASE + BINDINGS + SERVICES + ["standins"],
        "xml_binding": ["platform/core", "platform/xml", "xml_binding"],
        "soap_interfaces": PLATFORM_BASE + SERVICES,
        "globals": BELOW_FORMS,
        "forms": BELOW_FORMS + PLATFORM_WIDGETS + ["forms"],
    }
    for i, name in enumerate(SUBSYSTEMS):
        earlier = [s for s in SUBSYSTEMS[:i] if s not in SIBLINGS.get(name, [])]
        table[name + "/core"] = BELOW_FORMS + [s + "/core" for s in earlier] + [name + "/core"]
        table[name + "/windows"] = (BELOW_FORMS + PLATFORM_WIDGETS + ["forms"] + [s + "/core" for s in earlier]
                                    + [s + "/windows" for s in earlier] + [name + "/core", name + "/windows"])
    everything = BELOW_FORMS + PLATFORM_WIDGETS + ["forms"] + [s + "/core" for s in SUBSYSTEMS] + \
        [s + "/windows" for s in SUBSYSTEMS]
    table["shell"] = everything + ["shell"]
    # The stand-ins that read their peer's requests by the service's own contract and write its replies
    # themselves: never through the client's SOAP declarations.
    for name in ("ContratoSoap", "RoteiroSoap", "ViagemStandin", "ApisulStandin"):
        for ext in (".h", ".cpp"):
            table["standins/soap/" + name + ext] = PLATFORM_BASE + BINDINGS + ["standins"]
    # The launcher loads the module; of it, it knows only the document manager's interface, which the host's
    # modules drive through the module's factory.
    table["host"] = PLATFORM_BASE + PLATFORM_WIDGETS + ["standins", "host", "edoc/core/GerenciadorEdoc.h"]
    # Tests and benchmarks may reach any layer; nothing may reach them but themselves.
    table["tests"] = everything + ["shell", "standins", "host", "tests"]
    table["bench"] = everything + ["shell", "standins", "host", "tests/support", "bench"]
    return table


SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp|hh)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Qt's widget modules, reachable by a module-qualified include even where the target does not link them.
WIDGET_INCLUDE = re.compile(r'^\s*#\s*include\s*<(QtWidgets|QtPrintSupport)/')
SKIP_DIRS = {".git", "build", ".ci", "cmake", "scripts"}


def governing(path, table):
    best = None
    for folder in table:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def allowed(target, folders):
    return any(target == f or target.startswith(f + "/") for f in folders)


def check(root):
    table = rules()
    faults = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir == ".":
            dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS and not d.startswith("build")]
        dirnames.sort()
        for name in sorted(filenames):
            if not SOURCE.search(name):
                continue
            path = os.path.normpath(os.path.join(rel_dir, name)).replace(os.sep, "/")
            folder = governing(path, table)
            if folder is None:
                faults.append(f"{path}: no layer rule covers this folder (add one to scripts/layers.py)")
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                widgets = allowed("platform/ui", table[folder])
                for number, line in enumerate(f, 1):
                    if not widgets and WIDGET_INCLUDE.match(line):
                        faults.append(f"{path}:{number}: includes a Qt widget header, which {folder} may not use")
                        continue
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if "/" not in target:
                        continue  # a file beside this one, or a generated moc file
                    if not os.path.exists(os.path.join(root, target)) and not target.startswith(tuple(table)):
                        continue  # not one of the project's own headers (a generated or system one)
                    if not allowed(target, table[folder]):
                        faults.append(f"{path}:{number}: includes {target}, which {folder} may not use")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
