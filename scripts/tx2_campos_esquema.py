#!/usr/bin/env python3
"""The elements of a national layout, read from its schema, for the TX2 dictionaries of the fiscal kit.

Walks the document's information element (infNFe, infCte, infMDFe) of the national schema through its named
and inline types, and writes one line per element or attribute that holds a value, in the layout's order:

    path<TAB>occurs<TAB>type

`path` is relative to the information element ("ide/cUF", "det/@nItem", "det/imposto/ICMS/ICMS00/vBC"); `occurs`
is "min..max" of the element itself (1..1 when mandatory and single); `type` is the schema's simple type name, or
"pattern:...", "enum:a|b", "length:n" of an inline one. An element open to any content (the modal's group) is
written as "path/*".

Usage: scripts/tx2_campos_esquema.py XSD ROOT_TYPE INFO_ELEMENT [PREFIX] > platform/fiscal/esquemas/<layout>.campos
e.g.   scripts/tx2_campos_esquema.py /work/shared/xsd/nfe_v4.00/leiauteNFe_v4.00.xsd TNFe infNFe
A modal's schema declares its group as an element of its own: ROOT_TYPE "-" takes the schema's element
INFO_ELEMENT, and PREFIX is where the document places it (its paths are written below it):
       scripts/tx2_campos_esquema.py /work/shared/xsd/cte_v4.00/cteModalRodoviario_v4.00.xsd - rodo infCTeNorm/infModal/rodo
The tables in platform/fiscal/esquemas/ were written by it (see their first line); test_tx2_esquema.cpp checks the
dictionaries against them.
"""

import os
import sys
import xml.etree.ElementTree as ET

XS = "{http://www.w3.org/2001/XMLSchema}"


class Esquema:
    def __init__(self, arquivo):
        self.complexos = {}
        self.simples = {}
        self.elementos = {}
        self.lidos = set()
        self.ler(arquivo)

    def ler(self, arquivo):
        arquivo = os.path.abspath(arquivo)
        if arquivo in self.lidos:
            return
        self.lidos.add(arquivo)
        raiz = ET.parse(arquivo).getroot()
        for inc in raiz.findall(XS + "include"):
            self.ler(os.path.join(os.path.dirname(arquivo), inc.get("schemaLocation")))
        for c in raiz.findall(XS + "complexType"):
            self.complexos[c.get("name")] = c
        for s in raiz.findall(XS + "simpleType"):
            self.simples[s.get("name")] = s
        for el in raiz.findall(XS + "element"):
            self.elementos[el.get("name")] = el


def local(nome):
    return nome.split(":")[-1] if nome else nome


def tipo_simples(no):
    """A short description of an inline simple type or a type attribute."""
    if no.get("type"):
        return local(no.get("type"))
    s = no.find(XS + "simpleType")
    if s is None:
        return "string"
    r = s.find(XS + "restriction")
    if r is None:
        return "string"
    enums = [e.get("value") for e in r.findall(XS + "enumeration")]
    if enums:
        return "enum:" + "|".join(enums)
    padroes = [p.get("value") for p in r.findall(XS + "pattern")]
    if padroes:
        return "pattern:" + padroes[0]
    partes = []
    for f in ("length", "minLength", "maxLength"):
        v = r.find(XS + f)
        if v is not None:
            partes.append("%s:%s" % (f, v.get("value")))
    return " ".join(partes) or local(r.get("base"))


class Caminhante:
    def __init__(self, esquema, saida, prefixo=""):
        self.e = esquema
        self.out = saida
        self.prefixo = prefixo

    def linha(self, caminho, ocorre, tipo):
        self.out.write("%s\t%s\t%s\n" % (self.prefixo + "/" + caminho if self.prefixo else caminho, ocorre, tipo))

    def atributos(self, tipo, caminho):
        for a in tipo.findall(XS + "attribute"):
            self.linha(caminho + "/@" + a.get("name") if caminho else "@" + a.get("name"),
                       "1..1" if a.get("use") == "required" else "0..1", tipo_simples(a))
        for ext in tipo.iter(XS + "extension"):
            for a in ext.findall(XS + "attribute"):
                self.linha(caminho + "/@" + a.get("name"), "1..1" if a.get("use") == "required" else "0..1", tipo_simples(a))

    def conteudo(self, tipo, caminho):
        for filho in tipo:
            if filho.tag in (XS + "sequence", XS + "choice", XS + "all"):
                self.grupo(filho, caminho)
            elif filho.tag == XS + "simpleContent":
                pass  # a value with attributes: written by its element

    def grupo(self, grupo, caminho):
        for filho in grupo:
            if filho.tag == XS + "element":
                self.elemento(filho, caminho)
            elif filho.tag in (XS + "sequence", XS + "choice"):
                self.grupo(filho, caminho)
            elif filho.tag == XS + "any":
                self.linha((caminho + "/" if caminho else "") + "*", "1..1", "any")

    def elemento(self, el, caminho):
        nome = el.get("name") or local(el.get("ref"))
        p = (caminho + "/" if caminho else "") + nome
        if nome == "Signature":
            return
        ocorre = "%s..%s" % (el.get("minOccurs", "1"), el.get("maxOccurs", "1"))
        tipo = el.find(XS + "complexType")
        if tipo is None and el.get("type") and local(el.get("type")) in self.e.complexos:
            tipo = self.e.complexos[local(el.get("type"))]
        if tipo is None:
            self.linha(p, ocorre, tipo_simples(el))
            return
        sc = tipo.find(XS + "simpleContent")
        if sc is not None:
            ext = sc.find(XS + "extension")
            self.linha(p, ocorre, local(ext.get("base")) if ext is not None else "string")
            self.atributos(tipo, p)
            return
        self.atributos(tipo, p)
        self.conteudo(tipo, p)


def main():
    if len(sys.argv) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    xsd, tipo_raiz, info = sys.argv[1:4]
    prefixo = sys.argv[4] if len(sys.argv) == 5 else ""
    e = Esquema(xsd)
    alvo = None
    if tipo_raiz == "-":
        alvo = e.elementos.get(info)
    else:
        for el in e.complexos[tipo_raiz].iter(XS + "element"):
            if el.get("name") == info:
                alvo = el
                break
    if alvo is None:
        sys.stderr.write("%s sem o elemento %s\n" % (tipo_raiz, info))
        return 1
    sys.stdout.write("# %s %s %s%s (scripts/tx2_campos_esquema.py)\n"
                     % (os.path.basename(xsd), tipo_raiz, info, " " + prefixo if prefixo else ""))
    c = Caminhante(e, sys.stdout, prefixo)
    tipo = alvo.find(XS + "complexType")
    c.atributos(tipo, "")
    c.conteudo(tipo, "")
    return 0


if __name__ == "__main__":
    sys.exit(main())
