#!/usr/bin/env python3
"""Tests of the layer check (scripts/layers.py) and of the build's refusal of a missing folder.

Usage: test_layers.py SOURCE_ROOT [CMAKE]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv[1])
CMAKE = sys.argv[2] if len(sys.argv) > 2 else "cmake"
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import layers  # noqa: E402


def tree(files):
    """A throw-away tree with the given files (path -> text)."""
    root = tempfile.mkdtemp(prefix="korva-layers-")
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


HEADERS = {
    "platform/db/Connection.h": "#pragma once\n",
    "platform/ui/DBGrid.h": "#pragma once\n",
    "globals/U_KORVA.h": "#pragma once\n",
    "forms/kit/FormKit.h": "#pragma once\n",
    "edoc/core/RetornoSefaz.h": "#pragma once\n",
    "entry_invoice/core/Nota.h": "#pragma once\n",
    "entry_invoice/windows/U_Nota_Entrada_Novo.h": "#pragma once\n",
    "payables/core/Titulo.h": "#pragma once\n",
    "edoc/core/GerenciadorEdoc.h": "#pragma once\n",
    "integrations/core/Reclassificacao.h": "#pragma once\n",
    "edoc_manager/core/DocumentosGerenciador.h": "#pragma once\n",
    "edoc_manager/windows/ConsoleEdocBase.h": "#pragma once\n",
    "fiscal_services/core/Cancelamento.h": "#pragma once\n",
    "fiscal_services/windows/U_eDocCancelamento.h": "#pragma once\n",
    "edoc_server/core/ClienteGerenciador.h": "#pragma once\n",
    "edoc_server/windows/U_eDoc.h": "#pragma once\n",
    "edoc_native/windows/U_eDoc_Nativo.h": "#pragma once\n",
}


class LayerCheck(unittest.TestCase):
    def test_repository_passes(self):
        self.assertEqual(layers.check(ROOT), [])

    def test_faults(self):
        # (file, its text, the fault expected, or None for a legal include)
        cases = [
            ("platform/db/Up.cpp", '#include "forms/kit/FormKit.h"\n', "platform/db may not use"),
            ("platform/db/Ok.cpp", '#include "platform/db/Connection.h"\n', None),
            ("globals/Widget.cpp", '#include "platform/ui/DBGrid.h"\n', "globals may not use"),
            ("globals/QtWidget.cpp", "#include <QtWidgets/QWidget>\n", "Qt widget header"),
            ("forms/kit/Ok.cpp", '#include "platform/ui/DBGrid.h"\n#include <QtWidgets/QWidget>\n', None),
            ("entry_invoice/core/Window.cpp", '#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"\n',
             "entry_invoice/core may not use"),
            ("entry_invoice/core/Forms.cpp", '#include "forms/kit/FormKit.h"\n', "entry_invoice/core may not use"),
            ("entry_invoice/core/Earlier.cpp", '#include "edoc/core/RetornoSefaz.h"\n#include "payables/core/Titulo.h"\n',
             None),
            ("edoc/core/Later.cpp", '#include "entry_invoice/core/Nota.h"\n', "edoc/core may not use"),
            ("payables/windows/Sideways.cpp", '#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"\n',
             "payables/windows may not use"),
            ("shell/Ok.cpp", '#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"\n', None),
            ("unknown/File.cpp", '#include "platform/db/Connection.h"\n', "no layer rule"),
            # The entry-invoice windows reach a manager only through its interface in edoc/core.
            ("entry_invoice/windows/Edoc.cpp", '#include "edoc/core/GerenciadorEdoc.h"\n', None),
            ("entry_invoice/windows/Manager.cpp", '#include "edoc_server/windows/U_eDoc.h"\n',
             "entry_invoice/windows may not use"),
            ("entry_invoice/windows/Native.cpp", '#include "edoc_native/windows/U_eDoc_Nativo.h"\n',
             "entry_invoice/windows may not use"),
            ("entry_invoice/core/Frame.cpp", '#include "edoc_manager/core/DocumentosGerenciador.h"\n',
             "entry_invoice/core may not use"),
            # A manager's core holds no widgets.
            ("edoc_server/core/Widgets.cpp", '#include "forms/kit/FormKit.h"\n', "edoc_server/core may not use"),
            ("edoc_native/core/QtWidget.cpp", "#include <QtWidgets/QTableView>\n", "Qt widget header"),
            ("edoc_manager/core/Grid.cpp", '#include "platform/ui/DBGrid.h"\n', "edoc_manager/core may not use"),
            # The managers use the shared core, the fiscal services and the integrations; the services reach
            # a manager only through edoc/core.
            ("edoc_server/windows/Ok.cpp", '#include "edoc_manager/windows/ConsoleEdocBase.h"\n'
             '#include "fiscal_services/windows/U_eDocCancelamento.h"\n#include "integrations/core/Reclassificacao.h"\n', None),
            ("edoc_manager/core/Ok.cpp", '#include "integrations/core/Reclassificacao.h"\n', None),
            ("fiscal_services/windows/Up.cpp", '#include "edoc_server/windows/U_eDoc.h"\n', "fiscal_services/windows may not use"),
            ("integrations/core/Up.cpp", '#include "edoc_manager/core/DocumentosGerenciador.h"\n', "integrations/core may not use"),
            # The two managers stand side by side.
            ("edoc_native/windows/Sibling.cpp", '#include "edoc_server/windows/U_eDoc.h"\n', "edoc_native/windows may not use"),
            ("edoc_native/core/Sibling.cpp", '#include "edoc_server/core/ClienteGerenciador.h"\n', "edoc_native/core may not use"),
            ("edoc_server/windows/Sibling.cpp", '#include "edoc_native/windows/U_eDoc_Nativo.h"\n', "edoc_server/windows may not use"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path):
                root = tree(dict(HEADERS, **{path: text}))
                try:
                    faults = layers.check(root)
                finally:
                    shutil.rmtree(root)
                if expected is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(path, faults[0])
                    self.assertIn(expected, faults[0])

    def test_command_fails_on_a_planted_upward_include(self):
        root = tree(dict(HEADERS, **{"platform/db/Up.cpp": '#include "forms/kit/FormKit.h"\n'}))
        try:
            run = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "layers.py"), root],
                                 capture_output=True, text=True)
        finally:
            shutil.rmtree(root)
        self.assertEqual(run.returncode, 1)
        self.assertIn("platform/db/Up.cpp:1: includes forms/kit/FormKit.h", run.stdout)


def configure_copy(plant):
    """Configures a copy of the build files (CMakeLists.txt and cmake/) after `plant(copy)` changed it."""
    files = subprocess.run(["git", "-C", ROOT, "ls-files"], capture_output=True, text=True)
    if files.returncode != 0:
        raise RuntimeError("git ls-files failed: " + files.stderr)
    copy = tempfile.mkdtemp(prefix="korva-build-files-")
    try:
        for path in files.stdout.split("\n"):
            if path.endswith("CMakeLists.txt") or path.startswith("cmake/"):
                os.makedirs(os.path.join(copy, os.path.dirname(path)), exist_ok=True)
                shutil.copy(os.path.join(ROOT, path), os.path.join(copy, path))
        plant(copy)
        return subprocess.run([CMAKE, "-S", copy, "-B", os.path.join(copy, "build"), "-G", "Ninja",
                               "-DKORVA_BENCH=OFF"], capture_output=True, text=True)
    finally:
        shutil.rmtree(copy)


class BuildFiles(unittest.TestCase):
    def test_configuration_fails_when_a_listed_folder_is_missing(self):
        run = configure_copy(lambda copy: shutil.rmtree(os.path.join(copy, "payables", "core")))
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("payables/CMakeLists.txt", run.stderr)
        self.assertIn('"core"', run.stderr)
        self.assertIn("not an existing directory", run.stderr)

    def test_configuration_fails_when_a_core_links_widgets(self):
        def plant(copy):
            path = os.path.join(copy, "edoc", "core", "CMakeLists.txt")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace("LIBS korva_globals", "LIBS korva_ui korva_globals", 1))
        run = configure_copy(plant)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("korva_edoc_core may not link Qt widgets", run.stderr)
        self.assertIn("korva_ui", run.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
