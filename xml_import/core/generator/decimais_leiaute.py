#!/usr/bin/env python3
"""Writes xml_import/core/DecimaisLeiauteTabela.cpp: every decimal field of the NF-e 4.00 and CT-e 4.00 layouts
(its path under NFe or CTe) with the integer and decimal places its schema type allows, and every text field
with the most characters its type takes (maxLength, or length, of its type or of the type it restricts). A
binary field (xs:base64Binary or xs:hexBinary, such as the technician's hashCSRT) has its length counted in
octets, as the schemas count it: its table row gives the octets it takes, at least and at most, and whether
they are written in Base64 or in hex, so that the import decodes the text before it counts.

    python3 xml_import/core/generator/decimais_leiaute.py <folder of the national schemas> > xml_import/core/DecimaisLeiauteTabela.cpp

A decimal type is a simple type named TDec_* (or restricting one); its places come from its pattern: the
longest run of digits the pattern allows before the point, and after it, over every alternative.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

XS = '{http://www.w3.org/2001/XMLSchema}'


def local(name):
    return name.split(':')[-1] if name else name


def places(pattern):
    """(integer places, decimal places, signed) of a decimal pattern."""
    inteiros = decimais = 0
    for alt in split_alternatives(pattern):
        parts = alt.split('\\.', 1)
        inteiros = max(inteiros, count_digits(parts[0]))
        if len(parts) > 1:
            decimais = max(decimais, count_digits(parts[1]))
    signed = '-' in re.sub(r'\[[^\]]*\]', '', pattern)
    return inteiros, decimais, signed


def split_alternatives(pattern):
    # Top-level and grouped alternatives both multiply out to at most the longest branch: splitting on
    # every '|' outside a class and dropping the parentheses gives the same maxima for these layouts.
    flat = pattern.replace('(', '').replace(')', '').replace('?', '')
    return flat.split('|')


def count_digits(text):
    n = 0
    i = 0
    while i < len(text):
        if text[i] == '[':
            j = text.index(']', i)
            i = j + 1
            step = 1
        elif text[i].isdigit():
            i += 1
            step = 1
        else:
            i += 1
            continue
        m = re.match(r'\{(\d+)(?:,(\d+))?\}', text[i:])
        if m:
            step = int(m.group(2) or m.group(1))
            i += m.end()
        n += step
    return n


class Schemas:
    def __init__(self, folder, entry):
        self.simple = {}
        self.complex = {}
        self.roots = {}
        self.folder = folder
        self.loaded = set()
        self.load(entry)

    def load(self, name):
        if name in self.loaded:
            return
        self.loaded.add(name)
        root = ET.parse(os.path.join(self.folder, name)).getroot()
        for inc in root.findall(XS + 'include'):
            self.load(inc.get('schemaLocation'))
        for st in root.findall(XS + 'simpleType'):
            self.simple[st.get('name')] = st
        for ct in root.findall(XS + 'complexType'):
            self.complex[ct.get('name')] = ct
        for el in root.findall(XS + 'element'):
            self.roots[el.get('name')] = el

    def decimal_of_simple(self, st):
        """The type name and pattern of a decimal simple type, None otherwise."""
        restr = st.find(XS + 'restriction')
        if restr is None:
            return None
        base = local(restr.get('base'))
        pat = restr.find(XS + 'pattern')
        name = st.get('name')
        if name and name.startswith('TDec'):
            return name, pat.get('value')
        if base and base.startswith('TDec') and base in self.simple:
            base_type = self.decimal_of_simple(self.simple[base])
            if pat is not None and base_type:
                return (name or base + '*'), pat.get('value')
            return base_type
        return None

    def max_length_of_simple(self, st, depth=0):
        """The most characters a simple type takes, None when it sets none."""
        restr = st.find(XS + 'restriction')
        if restr is None or depth > 20:
            return None
        for facet in ('maxLength', 'length'):
            f = restr.find(XS + facet)
            if f is not None:
                return int(f.get('value'))
        base = local(restr.get('base'))
        if base in self.simple:
            return self.max_length_of_simple(self.simple[base], depth + 1)
        return None

    def binary_of_simple(self, st, depth=0):
        """('base64' or 'hex', least octets, most octets) of a binary simple type, None otherwise. The
        octets come from length, or minLength and maxLength, of the type or of the binary type it restricts."""
        restr = st.find(XS + 'restriction')
        if restr is None or depth > 20:
            return None
        base = local(restr.get('base'))
        if base in ('base64Binary', 'hexBinary'):
            kind, least, most = ('base64' if base == 'base64Binary' else 'hex'), 0, None
        elif base in self.simple:
            inner = self.binary_of_simple(self.simple[base], depth + 1)
            if inner is None:
                return None
            kind, least, most = inner
        else:
            return None
        f = restr.find(XS + 'length')
        if f is not None:
            least = most = int(f.get('value'))
        f = restr.find(XS + 'minLength')
        if f is not None:
            least = int(f.get('value'))
        f = restr.find(XS + 'maxLength')
        if f is not None:
            most = int(f.get('value'))
        return kind, least, most

    def simple_field(self, st, path, out):
        dec = self.decimal_of_simple(st)
        if dec:
            out['/'.join(path)] = dec
            return
        binary = self.binary_of_simple(st)
        if binary:
            # Only a binary type with a limit is checked; its length is in octets, never in characters.
            if binary[2] is not None:
                out['/'.join(path)] = Binario(*binary)
            return
        n = self.max_length_of_simple(st)
        if n:
            # One path under two branches of a choice takes the larger limit: a valid document is never refused.
            key = '/'.join(path)
            out[key] = max(n, out.get(key, 0)) if isinstance(out.get(key, 0), int) else out[key]

    def walk(self, node, path, out, depth=0):
        if depth > 40:
            raise RuntimeError('schema too deep at ' + '/'.join(path))
        for child in node:
            tag = child.tag
            if tag in (XS + 'sequence', XS + 'choice', XS + 'all', XS + 'complexType'):
                self.walk(child, path, out, depth + 1)
            elif tag == XS + 'element':
                self.element(child, path, out, depth + 1)

    def element(self, el, path, out, depth):
        name = el.get('name')
        if name is None:  # a reference (the signature)
            return
        here = path + [name]
        typ = local(el.get('type'))
        if typ:
            if typ in self.simple:
                self.simple_field(self.simple[typ], here, out)
            elif typ in self.complex:
                self.walk(self.complex[typ], here, out, depth)
            return
        st = el.find(XS + 'simpleType')
        if st is not None:
            self.simple_field(st, here, out)
            return
        ct = el.find(XS + 'complexType')
        if ct is not None:
            self.walk(ct, here, out, depth)


class Binario:
    """A binary field: 'base64' or 'hex', and the octets it takes, at least and at most."""

    def __init__(self, kind, least, most):
        self.kind, self.least, self.most = kind, least, most


def collect(folder, entry, root):
    s = Schemas(folder, entry)
    out = {}
    s.element(s.roots[root], [], out, 0)
    return out


def main():
    base = sys.argv[1]
    layouts = [('NFe', collect(os.path.join(base, 'nfe_v4.00'), 'nfe_v4.00.xsd', 'NFe')),
               ('CTe', collect(os.path.join(base, 'cte_v4.00'), 'cte_v4.00.xsd', 'CTe'))]
    tipos = {}
    for _, campos in layouts:
        for valor in campos.values():
            if isinstance(valor, tuple):
                tipos.setdefault(valor, places(valor[1]))
    ordem = sorted(tipos)
    indice = {k: i for i, k in enumerate(ordem)}
    print('// Generated by xml_import/core/generator/decimais_leiaute.py from the national schemas of NF-e 4.00 and')
    print('// CT-e 4.00 (their decimal fields, the longest text of each text field and the octets of each binary field);')
    print('// do not edit. Regenerate with:')
    print('//   python3 xml_import/core/generator/decimais_leiaute.py <schemas folder> > xml_import/core/DecimaisLeiauteTabela.cpp')
    print()
    print("#include \"xml_import/core/DecimaisLeiaute.h\"")
    print()
    print('namespace korva::xml_import::internal {')
    print()
    print('const TipoDecimal TiposDecimais[] = {')
    for (nome, padrao) in ordem:
        i, d, sinal = tipos[(nome, padrao)]
        print('    {"%s", %d, %d, %s}, // %s' % (nome, i, d, 'true' if sinal else 'false', padrao))
    print('};')
    print()
    print('const CampoDecimal CamposDecimais[] = {')
    for raiz, campos in layouts:
        for caminho in sorted(campos):
            if isinstance(campos[caminho], tuple):
                print('    {"%s", %d},' % (caminho, indice[campos[caminho]]))
    print('};')
    print()
    print('const std::size_t QuantidadeCamposDecimais = sizeof CamposDecimais / sizeof CamposDecimais[0];')
    print()
    print('const CampoTexto CamposTextos[] = {')
    for raiz, campos in layouts:
        for caminho in sorted(campos):
            if isinstance(campos[caminho], int):
                print('    {"%s", %d},' % (caminho, campos[caminho]))
    print('};')
    print()
    print('const std::size_t QuantidadeCamposTextos = sizeof CamposTextos / sizeof CamposTextos[0];')
    print()
    print('const CampoBinario CamposBinarios[] = {')
    for raiz, campos in layouts:
        for caminho in sorted(campos):
            b = campos[caminho]
            if isinstance(b, Binario):
                print('    {"%s", %s, %d, %d},' % (caminho, 'true' if b.kind == 'base64' else 'false', b.least, b.most))
    print('};')
    print()
    print('const std::size_t QuantidadeCamposBinarios = sizeof CamposBinarios / sizeof CamposBinarios[0];')
    print()
    print('} // namespace korva::xml_import::internal')


if __name__ == '__main__':
    main()
