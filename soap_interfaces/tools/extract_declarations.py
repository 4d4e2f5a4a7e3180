#!/usr/bin/env python3
"""Extracts the SOAP declarations of the transport-management service, the postal-code lookup and the
invoice-download service from their Markdown interface description into the compact descriptor files of
soap_interfaces/data/ (one file per declaration module).

Usage:
    extract_declarations.py DOCUMENTS_MD INTERFACES_MD OUTPUT_DIR

DOCUMENTS_MD holds the invoice and CT-e contract tables (one row per contract); INTERFACES_MD holds the
conventions, the port types, the CT-e, MDF-e and cargo registrations and the cargo contracts. Sections are
found by their titles. The script checks every module against the counts that the description states
(contracts, element classes, arrays, enumerations, item names, registrations, operations, parameters),
checks that every referenced type is declared in its module, cross-checks the tables that describe the
same thing twice, and writes nothing when a check fails.

The descriptor format is read by soap_interfaces/DeclarationLoader.cpp; see that file for its grammar.
"""

import collections
import os
import re
import sys

# ---------------------------------------------------------------------------------------------------------
# Reading the Markdown

HEADING = re.compile(r'^# [^:\n]*: (.*)$')


def sections(path):
    """Top-level sections of a Markdown file: list of (title, lines)."""
    result = []
    title, body = None, []
    with open(path, encoding='utf-8') as f:
        for line in f.read().split('\n'):
            m = HEADING.match(line)
            if m or line.startswith('# '):
                if title is not None:
                    result.append((title, body))
                title, body = (m.group(1).strip() if m else line[2:].strip()), []
            else:
                body.append(line)
    if title is not None:
        result.append((title, body))
    return result


def find_section(secs, title):
    found = [b for t, b in secs if t == title]
    if len(found) != 1:
        fail('section "%s" found %d times' % (title, len(found)))
    return found[0]


def table_rows(lines, header_start):
    """Rows (lists of cells) of every table whose header row starts with header_start."""
    rows = []
    i = 0
    while i < len(lines):
        if lines[i].startswith(header_start) and i + 1 < len(lines) and lines[i + 1].startswith('|---'):
            i += 2
            while i < len(lines) and lines[i].startswith('|'):
                rows.append(split_row(lines[i]))
                i += 1
        else:
            i += 1
    return rows


def split_row(line):
    line = line.strip()
    if line.startswith('|'):
        line = line[1:]
    if line.endswith('|'):
        line = line[:-1]
    return [c.strip() for c in line.split('|')]


def ticks(text):
    return re.findall(r'`([^`]+)`', text)


def one_tick(text):
    t = ticks(text)
    if len(t) != 1:
        fail('expected one name in "%s"' % text)
    return t[0]


ERRORS = []
# By-reference contracts whose line names the substitutions (cross-checked against the mapping).
SUBSTITUTIONS = []


def fail(message):
    raise SystemExit('extract_declarations: ' + message)


def check(condition, message):
    if not condition:
        ERRORS.append(message)


# ---------------------------------------------------------------------------------------------------------
# The model

BUILTIN = {'string', 'int', 'long', 'double', 'boolean', 'dateTime', 'decimal', 'variant', 'byte'}
OLD_BUILTIN = {'string': 'string', 'Integer': 'int', 'Int64': 'long', 'Double': 'double', 'Boolean': 'boolean',
               'TXSDateTime': 'dateTime', 'TXSDecimal': 'decimal'}
OCCURS = {'optional': 1, 'optional, nillable': 5, 'nillable': 4, 'required': 0, 'optional only': 1}

ARRAYS_NS = '@arrays'
MESSAGE_NS = '@message'
SERVICE_NS = '@service'
REST_NS = '@rest'
RUD = 'RUD.WebService'


class Field:
    def __init__(self, name, type_, flags, item=None):
        self.name, self.type, self.flags, self.item = name, type_, flags, item

    def key(self):
        return (self.name, self.type, self.flags, self.item)


class Contract:
    def __init__(self, name, ns, xml, element, fields):
        self.name, self.ns, self.xml, self.element, self.fields = name, ns, xml, element, fields


class Module:
    def __init__(self, name):
        self.name = name
        self.enums = collections.OrderedDict()     # name -> (ns, xml, [members])
        self.arrays = collections.OrderedDict()    # name -> (ns, xml, item)
        self.bytes = collections.OrderedDict()     # name -> ns
        self.simple = collections.OrderedDict()    # name -> (ns, base)
        self.contracts = collections.OrderedDict() # name -> Contract
        self.order = None                          # registration order: [(kind, name)]
        self.interface = None
        self.pending = []                          # contracts given by reference, until resolved

    def kind_of(self, name):
        if name in BUILTIN:
            return 'builtin'
        for kind, table in (('enum', self.enums), ('array', self.arrays), ('bytes', self.bytes),
                            ('simple', self.simple), ('contract', self.contracts)):
            if name in table:
                return kind
        return None

    def ns_xml(self, name):
        k = self.kind_of(name)
        if k == 'enum':
            return self.enums[name][0], self.enums[name][1]
        if k == 'array':
            return self.arrays[name][0], self.arrays[name][1]
        if k == 'contract':
            c = self.contracts[name]
            return c.ns, c.xml
        if k == 'bytes':
            return self.bytes[name], name
        return None

    def by_ns_xml(self, ns, xml, kind):
        for name in list(self.enums) + list(self.arrays) + list(self.contracts):
            if self.kind_of(name) == kind and self.ns_xml(name) == (ns, xml):
                return name
        return None


class Interface:
    def __init__(self, name, guid, ns, action_ns, action, style, opinfo):
        self.name, self.guid, self.ns, self.action_ns, self.action = name, guid, ns, action_ns, action
        self.style, self.opinfo = style, opinfo
        self.ops = []   # (name, result, [param], blocked)


class Param:
    def __init__(self, name, type_, direction='in', reg=None):
        self.name, self.type, self.direction, self.reg = name, type_, direction, reg  # reg: (flags, ns, item)

    def key(self):
        return (self.name, self.type, self.direction, self.reg)


def strip_digits(name):
    return re.sub(r'\d+$', '', name)


def ns_word(text):
    """Namespace token from the description's words or a quoted path."""
    t = text.strip().strip('"').strip('`').strip()
    if 'serialization-arrays' in t or 'serialization arrays' in t:
        return ARRAYS_NS
    if 'message namespace' in t or t == 'message':
        return MESSAGE_NS
    if 'shipper-specific REST' in t:
        return REST_NS
    if 'default service namespace' in t:
        return SERVICE_NS
    if t.startswith('none') or t == '':
        return '-'
    m = re.search(r'"([^"]+)"', text)
    if m:
        return m.group(1)
    return t


# ---------------------------------------------------------------------------------------------------------
# Contract rows of the older tables: "| `E` (base `B`, XML name "X") | `NS` | F: T opt nil own item "I"; ... |"

ROW = re.compile(r'^`(\w+)` \(base `(\w+)`(?:, XML name "(\w+)")?\)$')


def old_type(t):
    return OLD_BUILTIN.get(t, t)


def parse_old_fields(text):
    fields = []
    for part in text.split('; '):
        m = re.match(r'^(\w+): (\w+)((?: opt| nil| own| item "\w+")*)$', part.strip())
        if not m:
            fail('field "%s"' % part)
        name, type_, marks = m.group(1), old_type(m.group(2)), m.group(3)
        flags = (1 if ' opt' in marks else 0) | (4 if ' nil' in marks else 0)
        item = re.search(r'item "(\w+)"', marks)
        fields.append(Field(name, type_, flags, item.group(1) if item else None))
    return fields


def old_contracts(lines):
    result = []
    for cells in table_rows(lines, '| Contract | Namespace | Fields'):
        m = ROW.match(cells[0])
        if not m:
            fail('contract row "%s"' % cells[0])
        element, base, xml = m.group(1), m.group(2), m.group(3)
        xml = xml or element
        check(xml == strip_digits(base), 'XML name of %s is not its name without the final digit' % base)
        result.append(Contract(base, one_tick(cells[1]), xml, element, parse_old_fields(cells[2])))
    return result


# ---------------------------------------------------------------------------------------------------------
# Element tables: "| `Element` | Type | Occurs |"

def new_type(cell):
    """(type, item) of a Type cell."""
    c = cell.strip()
    m = re.match(r'^`(\w+)` of (?:`(\w+)`|([\w ()]+?)), items "(\w+)"$', c)
    if m:
        return m.group(1), m.group(4)
    c = c.replace(' (optional only)', '')
    if c in ('string', 'int', 'long', 'double', 'boolean', 'dateTime', 'decimal'):
        return c, None
    if c == 'any value (variant)':
        return 'variant', None
    m = re.match(r'^`(\w+)`$', c)
    if m:
        return m.group(1), None
    fail('type cell "%s"' % cell)


def element_table(lines, start):
    """Fields of the element table that follows lines[start]."""
    i = start
    while i < len(lines) and not lines[i].startswith('| Element | Type | Occurs |'):
        if lines[i].startswith('#### ') or lines[i].startswith('### '):
            fail('no element table after line %d' % start)
        i += 1
    i += 2
    fields = []
    while i < len(lines) and lines[i].startswith('|'):
        cells = split_row(lines[i])
        type_, item = new_type(cells[1])
        fields.append(Field(one_tick(cells[0]), type_, OCCURS[cells[2]], item))
        i += 1
    return fields


BLOCK = re.compile(r'^XML type "(\w+)" in (?:"([\w.]+)"|(the shipper-specific REST namespace))'
                   r'(?: \(registered as "(\w+)"\))?; element class `(\w+)`')


def block_contracts(lines):
    result = []
    for i, line in enumerate(lines):
        if not line.startswith('#### `'):
            continue
        name = one_tick(line)
        m = BLOCK.match(lines[i + 1])
        if not m:
            fail('block "%s"' % lines[i + 1][:80])
        ns = m.group(2) or REST_NS
        if m.group(4):
            check(m.group(4) == name, 'block %s registered as %s' % (name, m.group(4)))
        result.append(Contract(name, ns, m.group(1), m.group(5), element_table(lines, i + 2)))
    return result


# ---------------------------------------------------------------------------------------------------------
# Wrapper families

def response_wrapper(name, objeto_type, objeto_flags, item=None, element=None):
    return Contract(name, RUD, name[:-1], element or name[:-1], [
        Field('CodigoMensagem', 'int', 1), Field('DataRetorno', 'string', 5), Field('Mensagem', 'string', 5),
        Field('Objeto', objeto_type, objeto_flags, item), Field('Status', 'boolean', 1)])


def paging_wrapper(name, array, item, element=None):
    return Contract(name, RUD, name[:-1], element or name[:-1], [
        Field('Itens', array, 5, item), Field('NumeroTotalDeRegistro', 'int', 1)])


def objeto_flags(module_kind, type_):
    return 1 if type_ in ('int', 'boolean') or module_kind == 'enum' else 5


# ---------------------------------------------------------------------------------------------------------
# Enumerations and arrays

def members(text):
    return [m.strip().strip('`') for m in text.split(', ')]


def name_and_xml(cell):
    name = ticks(cell)[0]
    m = re.search(r'XML name "(\w+)"', cell)
    return name, (m.group(1) if m else name)


# ---------------------------------------------------------------------------------------------------------
# Operations

def params_colon(text):
    """Parameters of "`a`: int; `b`: `T` (nillable, "NS", items "I")" cells."""
    if text.strip() == 'none':
        return []
    result = []
    for part in text.split('; '):
        m = re.match(r'^`(\w+)`: (`\w+`|\w+)(?: \(([^)]*)\))?$', part.strip())
        if not m:
            fail('parameter "%s"' % part)
        name, type_, reg = m.group(1), m.group(2).strip('`'), m.group(3)
        result.append(Param(name, type_, 'in', parse_reg(reg) if reg else None))
    return result


def parse_reg(text):
    parts = [p.strip() for p in re.split(r', (?=(?:[^"]*"[^"]*")*[^"]*$)', text)]
    flags = {'nillable': 4, 'required': 0}[parts[0]]
    ns, item = '-', None
    for p in parts[1:]:
        m = re.match(r'^items "(\w+)"$', p)
        if m:
            item = m.group(1)
        else:
            ns = ns_word(p)
    return flags, ns, item


def params_spaced(text, type_rules):
    """Parameters of "`a` `T`, `b` int" cells, registered by type_rules(name, type) -> reg or None."""
    result = []
    for part in re.split(r', (?=`)', text):
        m = re.match(r'^`(\w+)` (`\w+`|\w+)', part.strip())
        if not m:
            fail('parameter "%s"' % part)
        name, type_ = m.group(1), m.group(2).strip('`')
        result.append(Param(name, type_, 'in', type_rules(name, type_)))
    return result


# ---------------------------------------------------------------------------------------------------------
# WSNFe

def build_nfe(docs, intf):
    mod = Module('WSNFe')
    reg = find_section(docs, 'WSNFe type registration, enumerations and arrays')
    for cells in table_rows(reg, '| Enumeration | Namespace | Values'):
        mod.enums[one_tick(cells[0])] = (one_tick(cells[1]), one_tick(cells[0]), members(cells[2]))
    for cells in table_rows(reg, '| Array type | Item type | Namespace |'):
        name, xml = name_and_xml(cells[0])
        ns = ns_word(cells[2]) if '`' not in cells[2] else one_tick(cells[2])
        if name == 'StreamBody':
            mod.bytes[name] = MESSAGE_NS
            continue
        item = ticks(cells[1])[0] if '`' in cells[1] else cells[1]
        mod.arrays[name] = (ns, xml, item)
    titles = ['Paging and result wrappers of the invoice port type',
              'Person, company, bank and place contracts of the invoice port type',
              'Invoice and delivery-receipt contracts of the invoice port type',
              'Freight-value, toll-voucher and tax contracts of the invoice port type',
              'Fleet contracts of the invoice port type',
              'Product and accounting contracts of the invoice port type',
              'WSNFe order contracts', 'WSNFe vehicle and driver contracts',
              'WSNFe container, port, ship and voyage contracts', 'WSNFe invoice contract']
    for t in titles:
        for c in old_contracts(find_section(docs, t)):
            mod.contracts[c.name] = c
    # Item names as listed by contract and field.
    listed = {(one_tick(r[0]), r[1]): r[2].strip('"') for r in table_rows(reg, '| Contract (base) | Field |')}
    found = {(c.name, f.name): f.item for c in mod.contracts.values() for f in c.fields if f.item}
    check(listed == found, 'WSNFe item names differ from the item-name table')

    # Port type: the explicit table, cross-checked with the registration-by-type table of the other text.
    sec = find_section(intf, 'NF-e port type `INFe`')
    iface = Interface('INFe', '{962A44B6-80C1-3A54-84D7-09A893F36BCC}', SERVICE_NS, SERVICE_NS,
                      'INFe/%operationName%', 'document', RUD)
    for cells in table_rows(sec, '| # | Operation | Parameters | Result |'):
        iface.ops.append((one_tick(cells[1]), one_tick(cells[3]), params_colon(cells[2]), False))
    mod.interface = iface
    other = find_section(docs, 'Invoice port type of the transport-management service')
    rules = {}
    for cells in table_rows(other, '| Parameter type | Namespace path | Flags |'):
        for t in ticks(cells[0]) + [w for w in ('string', 'Integer') if cells[0].startswith(w)]:
            if cells[2] == '':
                rules[old_type(t)] = None
            else:
                ns = '-' if cells[1].startswith('none') else (ns_word(cells[1]) if '`' not in cells[1]
                                                               else one_tick(cells[1]))
                rules[old_type(t)] = ({'nillable': 4, 'none': 0}[cells[2]], ns,
                                      cells[3].strip('"') or None)
    rules['decimal'] = None
    cross_check_ops(iface, table_rows(other, '| # | Operation | Parameters (in order) |'), rules, 'INFe')
    mod.order = derived_order(mod)
    return mod


def cross_check_ops(iface, rows, rules, label):
    check(len(rows) == len(iface.ops), '%s: operation tables differ in length' % label)
    for (name, result, params, _), cells in zip(iface.ops, rows):
        check(name == one_tick(cells[1]), '%s: operation %s differs' % (label, name))
        check(result == one_tick(cells[3]), '%s: result of %s differs' % (label, name))
        other = []
        for part in cells[2].split('; '):
            m = re.match(r'^(\w+): (\w+)$', part.strip())
            if not m:
                fail('%s parameter "%s"' % (label, part))
            t = old_type(m.group(2))
            other.append((m.group(1), t, rules.get(t, 'missing')))
        mine = [(p.name, p.type, p.reg) for p in params]
        check(mine == other, '%s: parameters of %s differ: %s / %s' % (label, name, mine, other))


# ---------------------------------------------------------------------------------------------------------
# WSCTe

def build_cte(docs, intf, cargo):
    mod = Module('WSCTe')
    enum_sec = find_section(docs, 'Enumerations and arrays of the CT-e declarations')
    for cells in table_rows(enum_sec, '| Enumeration | Namespace path | Members'):
        name, xml = name_and_xml(cells[0])
        mod.enums[name] = (one_tick(cells[1]), xml, members(cells[2]))
    for cells in table_rows(enum_sec, '| Array | Item type | Namespace path |'):
        name, xml = name_and_xml(cells[0])
        if name == 'StreamBody':
            mod.bytes[name] = MESSAGE_NS
            continue
        ns = one_tick(cells[2]) if '`' in cells[2] else ns_word(cells[2])
        item = {'Integer': 'int'}.get(cells[1], cells[1])
        mod.arrays[name] = (ns, xml, item)
    titles = ['Paging and result wrappers of the CT-e port type', 'CT-e exchange records and correction letters',
              'Documents and references inside a CT-e', 'CT-e invoices, titles and payment returns',
              'CT-e modal and cargo data', 'CT-e insurance and endorsement data',
              'Companies, persons, drivers and addresses of the CT-e declarations',
              'Shipping, container, vehicle-model and operation-type records of the CT-e declarations']
    for t in titles:
        for c in old_contracts(find_section(docs, t)):
            mod.contracts[c.name] = c

    reg = find_section(intf, 'CT-e type registration, enumerations and arrays')
    # The same enumerations, listed a second time by namespace.
    again = collections.OrderedDict()
    for cells in table_rows(reg, '| Enumeration | Members, in order |'):
        name, xml = name_and_xml(cells[0])
        again[name] = members(cells[1])
    check({k: v[2] for k, v in mod.enums.items()} == dict(again), 'WSCTe enumerations differ between tables')
    # Classes by namespace: the 32 contracts given by reference get their names from here.
    classes = {}
    for cells in table_rows(reg, '| Namespace | Data contracts:'):
        ns = cells[0].strip('"')
        for xml, base, element in re.findall(r'"(\w+)" \(`(\w+)` / `(\w+)`\)', cells[1]):
            classes[base] = (ns, xml, element)
    # Arrays again by namespace.
    arrays_again = {}
    for cells in table_rows(reg, '| Namespace | Arrays:'):
        ns = ns_word(cells[0])
        for name, xml, item in re.findall(r'`(\w+)`(?: \("(\w+)"\))? of `?(\w+)`?', cells[1]):
            arrays_again[name] = (ns, xml or name, item)
    mine = dict(mod.arrays)
    mine['StreamBody'] = (MESSAGE_NS, 'StreamBody', 'byte')
    check(mine == arrays_again, 'WSCTe arrays differ between tables')

    byref = find_section(intf, 'CT-e data contracts: CT-e, modal and vehicle family')
    check(expand_by_reference(mod, byref, cargo) == 32, 'WSCTe: 32 contracts are given by reference')
    resolve_pending(mod, cargo)
    for base, (ns, xml, element) in classes.items():
        c = mod.contracts.get(base)
        check(c is not None and (c.ns, c.xml, c.element) == (ns, xml, element),
              'WSCTe class %s differs between tables' % base)
    check(len(classes) == len(mod.contracts), 'WSCTe class table does not list every contract')

    listed = {}
    for cells in table_rows(reg, '| Contract | Array-typed elements'):
        for field, item in re.findall(r'`(\w+)` "(\w+)"', cells[1]):
            listed[(one_tick(cells[0]), field)] = item
    found = {(c.name, f.name): f.item for c in mod.contracts.values() for f in c.fields if f.item}
    check(listed == found, 'WSCTe item names differ from the item-name table')

    # Port type.
    sec = find_section(intf, 'CT-e port type')
    rules = {}
    for cells in table_rows(sec, '| Parameter type | Parameters | Registration |'):
        text = cells[2]
        if text.startswith('not registered'):
            reg_ = None
        else:
            flags = int(re.search(r'flags (\d)', text).group(1))
            item = re.search(r'item name "(\w+)"', text)
            if text.startswith('registered without a namespace'):
                ns = '-'
            else:
                m = re.search(r'namespace "([\w.]+)"', text)
                ns = m.group(1) if m else ns_word(text)
            reg_ = (flags, ns, item.group(1) if item else None)
        for t in ticks(cells[0]) or [cells[0]]:
            rules[t] = reg_
    iface = Interface('ICTe', '{34419398-8DEB-8BCA-3692-08ABF2F5E622}', SERVICE_NS, SERVICE_NS,
                      'ICTe/%operationName%', 'document', RUD)
    for cells in table_rows(sec, '| No. | Operation | Parameters, in order |'):
        params = params_spaced(cells[2], lambda n, t: rules[t])
        iface.ops.append((one_tick(cells[1]), ticks(cells[3])[0], params, False))
    mod.interface = iface
    other = find_section(docs, 'CT-e port type of the transport-management service')
    old_rules = {old_type(k): v for k, v in rules.items()}
    cross_check_ops(iface, table_rows(other, '| # | Operation | Parameters (in order) |'), old_rules, 'ICTe')

    mod.order = cte_order(mod, reg)
    return mod


def expand_by_reference(mod, lines, cargo):
    """Contracts given as "the elements of the cargo port type's `X`": copies the cargo contract's elements
    and maps every referenced type by its namespace and XML name to this module's type."""
    pattern = re.compile(r'^- `(\w+)` \("(\w+)" in "([\w.]+)"; element class `(\w+)`\): .*?the elements of the '
                         r"cargo port type's `(\w+)`(?: \(\w+ [\d.]+\))?(?:, with this module's (.*?) in place of (.*?)\.|\.|;)")
    count = 0
    for line in lines:
        m = pattern.match(line)
        if not m:
            continue
        count += 1
        name, xml, ns, element, source = m.group(1), m.group(2), m.group(3), m.group(4), m.group(5)
        src = cargo.contracts.get(source)
        if src is None:
            fail('%s: cargo contract %s not found' % (mod.name, source))
        check((src.ns, src.xml) == (ns, xml), '%s: %s and cargo %s differ in name' % (mod.name, name, source))
        if m.group(6):
            SUBSTITUTIONS.append(name)
        contract = Contract(name, ns, xml, element, None)
        mod.pending.append((contract, src, (ticks(m.group(6)), ticks(m.group(7))) if m.group(6) else ([], [])))
        mod.contracts[name] = contract
    return count


def resolve_pending(mod, cargo):
    for contract, src, (mine, theirs) in mod.pending:
        fields, used = [], {}
        for f in src.fields:
            t = f.type
            if cargo.kind_of(t) not in ('builtin', None):
                ns, xml = cargo.ns_xml(t)
                mapped = mod.by_ns_xml(ns, xml, cargo.kind_of(t))
                if mapped is None:
                    fail('%s: %s.%s has no type for "%s" in "%s"' % (mod.name, contract.name, f.name, xml, ns))
                if mapped != t:
                    used[t] = mapped
                if cargo.kind_of(t) == 'array':
                    item = cargo.arrays[t][2]
                    mine_item = mod.arrays[mapped][2]
                    if item not in BUILTIN and item != mine_item:
                        used[item] = mine_item
                    if item not in BUILTIN:
                        check(cargo.ns_xml(item) == mod.ns_xml(mine_item), '%s: items of %s differ from those'
                              ' of cargo %s' % (mod.name, mapped, t))
                t = mapped
            fields.append(Field(f.name, t, f.flags, f.item))
        contract.fields = fields
        # The substitutions that the text names must be the ones that the mapping made.
        expected = dict(zip(theirs, mine))
        check(all(used.get(k) == v for k, v in expected.items()),
              '%s: substitutions of %s differ: %s / %s' % (mod.name, contract.name, expected, used))
    mod.pending = []


def cte_order(mod, reg):
    """Registration order of the four CT-e type procedures as the text lists it."""
    order = []
    per_procedure = []
    for line in reg:
        m = re.match(r'^- The (first|second|third|fourth) procedure \((\d+) registrations\): (.*)$', line)
        if not m:
            continue
        names = ticks(m.group(3))
        before = len(order)
        i = 0
        while i < len(names):
            n = names[i]
            kind = mod.kind_of(n)
            if kind == 'contract':
                order.append(('class', n))
                items = [f.name for f in mod.contracts[n].fields if f.item]
                check(names[i + 1:i + 1 + len(items)] == items, 'WSCTe order: item names of %s' % n)
                i += 1 + len(items)
                continue
            element = [c.name for c in mod.contracts.values() if c.element == n]
            if element:
                order.append(('element', element[0]))
            elif kind in ('enum', 'array', 'bytes'):
                order.append(('info', n))
            else:
                fail('WSCTe order: unknown name %s' % n)
            i += 1
        regs = sum(1 + (len([f for f in mod.contracts[n].fields if f.item]) if k == 'class' else 0)
                   for k, n in order[before:])
        per_procedure.append((int(m.group(2)), regs))
    check(all(a == b for a, b in per_procedure) and len(per_procedure) == 4,
          'WSCTe procedure counts: %s' % per_procedure)
    return order


# ---------------------------------------------------------------------------------------------------------
# WSMDFe

def build_mdfe(intf, cargo):
    mod = Module('WSMDFe')
    sec = find_section(intf, 'MDF-e port type and its type registration')
    for cells in table_rows(sec, '| Array type | Namespace | Items | Used by |'):
        name = one_tick(cells[0])
        ns = ns_word(cells[1])
        if name == 'StreamBody':
            mod.bytes[name] = ns
            continue
        item = ticks(cells[2])[0] if '`' in cells[2] else cells[2]
        mod.arrays[name] = (ns, name, item)
    for cells in table_rows(sec, '| Enumeration | Namespace | Members, in order | Used by |'):
        name = one_tick(cells[0])
        mod.enums[name] = (ns_word(cells[1]), name, members(cells[2]))
    data = find_section(intf, 'MDF-e data contracts')
    for c in block_contracts(data):
        mod.contracts[c.name] = c
    wrapper = re.compile(r'^- `(\w+)` \("(\w+)" in "RUD.WebService"; element class `(\w+)`\): .*'
                         r'a (response|paging) wrapper \([^)]*\) whose `(Objeto|Itens)` is (.*) \(([a-z, ]+)\)\.$')
    for line in data:
        m = wrapper.match(line)
        if not m:
            continue
        name, element, family, payload, occurs = m.group(1), m.group(3), m.group(4), m.group(6), m.group(7)
        if family == 'paging':
            array, item = new_type(payload)
            mod.contracts[name] = paging_wrapper(name, array, item, element)
        else:
            type_, item = new_type(payload)
            mod.contracts[name] = response_wrapper(name, type_, OCCURS[occurs], item, element)
    check(expand_by_reference(mod, data, cargo) == 34, 'WSMDFe: 34 contracts are given by reference')
    resolve_pending(mod, cargo)
    # The name map of the text, checked against the mapping by namespace and XML name.
    for cells in table_rows(data, "| Cargo module's name | This module's name |"):
        theirs, mine = one_tick(cells[0]), one_tick(cells[1])
        check(cargo.ns_xml(theirs) == mod.ns_xml(mine), 'WSMDFe name map %s / %s' % (theirs, mine))

    # Port type and its registration table by parameter name.
    reg_by_name = {}
    for cells in table_rows(sec, '| Parameters | Registration |'):
        text = cells[1]
        if text.startswith('not registered'):
            r = None
        else:
            flags = int(re.search(r'flags (\d)', text).group(1))
            m = re.search(r'namespace "([\w.]+)"', text)
            ns = m.group(1) if m else ('-' if text.startswith('no namespace') else ns_word(text))
            r = (flags, ns, None)
        for n in re.findall(r'`(\w+)`(?: \(in [^)]*\)| \(both operations\))?', cells[0].split(' (in ')[0]):
            reg_by_name[n] = r
        for n in ticks(cells[0]):
            reg_by_name.setdefault(n, r)
    iface = Interface('IMDFe', '{5C66A51F-2581-396D-29FE-2EF0CA825275}', SERVICE_NS, SERVICE_NS,
                      'IMDFe/%operationName%', 'document', RUD)
    for cells in table_rows(sec, '| Operation | Parameters, in order | Result |'):
        params = []
        for part in cells[1].split('; '):
            m = re.match(r'^`(\w+)`: (`\w+`|\w+)$', part.strip())
            if not m:
                fail('IMDFe parameter "%s"' % part)
            n = m.group(1)
            if n not in reg_by_name:
                fail('IMDFe parameter %s has no registration row' % n)
            params.append(Param(n, m.group(2).strip('`'), 'in', reg_by_name[n]))
        iface.ops.append((one_tick(cells[0]), one_tick(cells[2]), params, False))
    mod.interface = iface
    mod.order = mdfe_order(mod, sec)
    return mod


def mdfe_order(mod, sec):
    order = []
    for cells in table_rows(sec, '| Run | Namespace | Registrations, in order |'):
        text = re.sub(r'`(\w+)` "(\w+)"', '', cells[2])   # item-name clauses
        text = re.sub(r'\(of `\w+`\)', '', text)
        for n in ticks(text):
            kind = mod.kind_of(n)
            if kind == 'contract':
                order.append(('class', n))
                continue
            element = [c.name for c in mod.contracts.values() if c.element == n]
            if element and kind is None:
                order.append(('element', element[0]))
            elif kind in ('enum', 'array', 'bytes'):
                order.append(('info', n))
            else:
                fail('WSMDFe order: unknown name %s' % n)
    return order


# ---------------------------------------------------------------------------------------------------------
# WSCargas

def build_cargo(intf):
    mod = Module('WSCargas')
    reg = find_section(intf, 'Cargo type registration and arrays')
    for cells in table_rows(reg, '| Array | XML name | Namespace | Items |'):
        name = one_tick(cells[0])
        item = ticks(cells[3])[0] if '`' in cells[3] else {'any value (variant)': 'variant'}.get(cells[3], cells[3])
        mod.arrays[name] = (ns_word(cells[2]), cells[1].strip('"'), item)
    enums = find_section(intf, 'Cargo enumerations')
    ns = None
    for line in enums:
        m = re.match(r'^#### (.*)$', line)
        if m:
            ns = ns_word(m.group(1))
            continue
        m = re.match(r'^- `(\w+)`(?:, XML name "(\w+)")? \((\d+)\): (.*)\.$', line)
        if not m:
            continue
        text = re.sub(r'\(ordinal \d+: the shipper segment followed by "(\w+)"\)', r'`${shipper}\1`', m.group(4))
        text = re.sub(r'\(ordinal \d+: the shipper segment alone\)', '`${shipper}`', text)
        text = re.sub(r'\(ordinal \d+: the shipper segment\)', '`${shipper}`', text)
        values = re.findall(r'`([^`]+)`', text)
        check(len(values) == int(m.group(3)), 'cargo enumeration %s has %d of %s members: %s'
              % (m.group(1), len(values), m.group(3), text[-200:]))
        mod.enums[m.group(1)] = (ns, m.group(2) or m.group(1), values)
    titles = [t for t, _ in intf if t.startswith('Cargo contracts:') or t == 'Cargo load-integration record']
    for t in titles:
        for c in block_contracts(find_section(intf, t)):
            check(c.name not in mod.contracts, 'cargo contract %s declared twice' % c.name)
            mod.contracts[c.name] = c
    wrappers = find_section(intf, 'Cargo response and paging wrappers')
    for cells in table_rows(wrappers, '| Paging wrapper | `Itens` |'):
        array, item = new_type(cells[1])
        name = one_tick(cells[0])
        mod.contracts[name] = paging_wrapper(name, array, item)
    for cells in table_rows(wrappers, '| Response wrapper | `Objeto` |'):
        name = one_tick(cells[0])
        type_, item = new_type(cells[1])
        flags = 1 if '(optional only)' in cells[1] else 5
        mod.contracts[name] = response_wrapper(name, type_, flags, item)
    # Item names listed by contract.
    listed = {}
    for line in reg:
        m = re.match(r'^- `(\w+)`: (.*)\.$', line)
        if m and '"' in m.group(2):
            for field, item in re.findall(r'`(\w+)` "(\w+)"', m.group(2)):
                listed[(m.group(1), field)] = item
    found = {(c.name, f.name): f.item for c in mod.contracts.values() for f in c.fields if f.item}
    check(listed == found, 'cargo item names differ from the item-name list: %s'
          % sorted(set(listed.items()) ^ set(found.items()))[:6])

    sec = find_section(intf, 'Cargo port type `ICargas`')
    iface = Interface('ICargas', '{84AE44A1-D31A-3469-0250-07F89224BC94}', SERVICE_NS, SERVICE_NS,
                      'ICargas/%operationName%', 'document', RUD)
    for cells in table_rows(sec, '| # | Operation | Parameters | Result |'):
        iface.ops.append((one_tick(cells[1]), one_tick(cells[3]), params_colon(cells[2]), False))
    mod.interface = iface
    mod.order = derived_order(mod)
    return mod


# ---------------------------------------------------------------------------------------------------------
# WS_CEP and DizererAzizServices1

def build_small(intf):
    sec = find_section(intf, 'Postal-code lookup and invoice-download interfaces')
    cep = Module('WS_CEP')
    text = '\n'.join(sec)
    m = re.search(r'Its elements, in order, all strings[^:]*: ((?:`\w+`(?:, )?)+)\.', text)
    cep.contracts['CepStruct'] = Contract('CepStruct', 'urn:ActionWebService', 'CepStruct', None,
                                          [Field(n, 'string', 0) for n in ticks(m.group(1))])
    cep.arrays['CepStructArray'] = ('urn:ActionWebService', 'CepStructArray', 'CepStruct')
    cep.interface = Interface('ITVQCep', '{FBC15975-7967-BAC4-3087-4AD43087F34B}', 'urn:U_TVQ-ITVQCep', '-',
                              'urn:U_TVQ-ITVQCep#%operationName%', 'rpc', None)
    dz = Module('DizererAzizServices1')
    dz.interface = Interface('DizererAzizServicesSoap', '{FD8528D2-28B5-6B58-DB7B-2B480F856475}', SERVICE_NS,
                             SERVICE_NS, '%operationName%', 'document', None)
    tables = []
    i = 0
    while i < len(sec):
        if sec[i].startswith('| # | Operation | Parameters | Result |'):
            rows = []
            i += 2
            while i < len(sec) and sec[i].startswith('|'):
                rows.append(split_row(sec[i]))
                i += 1
            tables.append(rows)
        i += 1
    check(len(tables) == 2, 'postal-code and download operation tables')
    for module, rows in zip((cep, dz), tables):
        for cells in rows:
            params = []
            if cells[2] != 'none':
                for part in cells[2].split('; '):
                    m = re.match(r'^`(\w+)`: (any value \(variant\)|\w+)(?:, (in-out|in|out))?$', part.strip())
                    if not m:
                        fail('parameter "%s"' % part)
                    t = 'variant' if m.group(2).startswith('any value') else m.group(2)
                    params.append(Param(m.group(1), t, {'in-out': 'inout'}.get(m.group(3), m.group(3) or 'in')))
            result = cells[3]
            result = '-' if result == 'none' else ('variant' if result.startswith('any value') else result.strip('`'))
            module.interface.ops.append((one_tick(cells[1]), result, params, False))
    for n in ('ObterDadosNFeResult', 'ObterListagemNFeResult'):
        dz.simple[n] = (SERVICE_NS, 'string')
    cep.order = [('class', 'CepStruct'), ('info', 'CepStructArray')]
    dz.order = [('info', 'ObterDadosNFeResult'), ('info', 'ObterListagemNFeResult')]
    return cep, dz


# ---------------------------------------------------------------------------------------------------------
# Order, checks and output

def derived_order(mod):
    """Arrays and enumerations first, then each contract with its element class."""
    order = [('info', n) for n in mod.bytes] + [('info', n) for n in mod.arrays] + [('info', n) for n in mod.enums]
    for c in mod.contracts.values():
        order.append(('class', c.name))
        if c.element:
            order.append(('element', c.name))
    return order


def counts(mod):
    c = collections.Counter()
    c['contracts'] = len(mod.contracts)
    c['elements'] = sum(1 for x in mod.contracts.values() if x.element)
    c['arrays'] = len(mod.arrays) + len(mod.bytes)
    c['enums'] = len(mod.enums)
    c['items'] = sum(1 for x in mod.contracts.values() for f in x.fields if f.item)
    c['typeRegs'] = c['contracts'] + c['elements'] + c['arrays'] + c['enums'] + c['items'] + len(mod.simple)
    it = mod.interface
    c['ops'] = len(it.ops)
    c['params'] = sum(len(p) for _, _, p, _ in it.ops)
    c['registeredParams'] = sum(1 for _, _, ps, _ in it.ops for p in ps if p.reg)
    c['paramRegs'] = c['registeredParams'] + (c['ops'] if it.opinfo else 0)
    c['methodRegs'] = c['ops'] if it.opinfo else 0
    return c


EXPECTED = {
    'WS_CEP': dict(contracts=1, elements=0, arrays=1, enums=0, items=0, typeRegs=2, ops=9,
                   registeredParams=0, paramRegs=0, methodRegs=0),
    'DizererAzizServices1': dict(contracts=0, elements=0, arrays=0, enums=0, items=0, typeRegs=2, ops=2,
                                 registeredParams=0, paramRegs=0, methodRegs=0),
    'WSCargas': dict(contracts=234, elements=234, arrays=89, enums=91, items=117, typeRegs=765, ops=101,
                     params=157, registeredParams=86, paramRegs=187, methodRegs=101),
    'WSNFe': dict(contracts=87, elements=87, arrays=30, enums=50, items=32, typeRegs=286, ops=34, params=76,
                  registeredParams=48, paramRegs=82, methodRegs=34),
    'WSCTe': dict(contracts=119, elements=119, arrays=49, enums=62, items=53, typeRegs=402, ops=42, params=115,
                  registeredParams=68, paramRegs=110, methodRegs=42),
    'WSMDFe': dict(contracts=47, elements=47, arrays=17, enums=32, items=21, typeRegs=164, ops=11, params=30,
                   registeredParams=17, paramRegs=28, methodRegs=11),
}


def check_module(mod):
    c = counts(mod)
    for k, v in EXPECTED[mod.name].items():
        check(c[k] == v, '%s: %s is %d, the description says %d' % (mod.name, k, c[k], v))
    # Every referenced type is declared in the module.
    def known(t):
        return t in BUILTIN or mod.kind_of(t) is not None
    for x in mod.contracts.values():
        for f in x.fields:
            check(known(f.type), '%s: %s.%s has the unknown type %s' % (mod.name, x.name, f.name, f.type))
            if mod.kind_of(f.type) == 'array':
                check(f.item is not None, '%s: %s.%s has no item name' % (mod.name, x.name, f.name))
                item_type = mod.arrays[f.type][2]
                expected = item_type if item_type in BUILTIN else (
                    mod.ns_xml(item_type)[1] if mod.kind_of(item_type) else None)
                expected = {'variant': 'anyType'}.get(expected, expected)
                check(f.item == expected, '%s: %s.%s items "%s", not "%s"' % (mod.name, x.name, f.name, f.item,
                                                                              expected))
        names = [f.name for f in x.fields]
        check(len(set(names)) == len(names), '%s: %s has a repeated element' % (mod.name, x.name))
    for n, (ns, xml, item) in mod.arrays.items():
        check(known(item), '%s: array %s has the unknown item type %s' % (mod.name, n, item))
    for name, result, params, _ in mod.interface.ops:
        check(result == '-' or known(result), '%s: result of %s is unknown' % (mod.name, name))
        for p in params:
            check(known(p.type), '%s: parameter %s.%s has the unknown type %s' % (mod.name, name, p.name, p.type))
            if p.reg and p.reg[1] not in ('-',):
                t = p.type
                if mod.kind_of(t) in ('contract', 'array', 'enum', 'bytes'):
                    check(mod.ns_xml(t)[0] == p.reg[1], '%s: %s.%s registered in %s, its type in %s'
                          % (mod.name, name, p.name, p.reg[1], mod.ns_xml(t)[0]))
    # The registration order holds every type once, each element class after its contract.
    if mod.order is not None:
        seen = set()
        for kind, n in mod.order:
            key = (kind, n)
            check(key not in seen, '%s: %s %s registered twice' % (mod.name, kind, n))
            if kind == 'element':
                check(('class', n) in seen, '%s: element class of %s before its contract' % (mod.name, n))
            seen.add(key)
        regs = set(mod.order)
        wanted = {('class', n) for n in mod.contracts} | {('element', n) for n, x in mod.contracts.items()
                                                         if x.element} \
            | {('info', n) for n in list(mod.arrays) + list(mod.enums) + list(mod.bytes) + list(mod.simple)}
        check(regs == wanted, '%s: registration order misses %s' % (mod.name, sorted(wanted ^ regs)[:5]))
    # Outside the booking contracts the elements stand in ordinal order of their names.
    for x in mod.contracts.values():
        names = [f.name for f in x.fields]
        if names != sorted(names) and not x.name.startswith('Booking') and x.name not in (
                'CepStruct',) and not x.name.startswith('RetornoOf'):
            ERRORS.append('%s: elements of %s are not in ordinal order' % (mod.name, x.name))


def fmt_reg(reg):
    if reg is None:
        return ''
    flags, ns, item = reg
    return ' reg %d %s%s' % (flags, ns, (' ' + item) if item else '')


def write_module(mod, out_dir):
    lines = ['# Declarations of the SOAP module %s.' % mod.name,
             '# Generated by tools/extract_declarations.py from the interface description; do not edit by hand.',
             'module ' + mod.name]
    it = mod.interface
    lines.append('interface %s %s %s %s' % (it.name, it.guid, it.ns, it.style))
    lines.append('action %s %s' % (it.action_ns, it.action))
    if it.opinfo:
        lines.append('opinfo ' + it.opinfo)
    for name, result, params, _ in it.ops:
        lines.append('op %s %s' % (name, result))
        for p in params:
            lines.append('  %s %s %s%s' % (p.name, p.type, p.direction, fmt_reg(p.reg)))
    for kind, n in mod.order:
        if kind == 'info':
            if n in mod.enums:
                ns, xml, values = mod.enums[n]
                lines.append('enum %s %s %s %s' % (n, ns, xml, ','.join(values)))
            elif n in mod.arrays:
                ns, xml, item = mod.arrays[n]
                lines.append('array %s %s %s %s' % (n, ns, xml, item))
            elif n in mod.bytes:
                lines.append('bytes %s %s' % (n, mod.bytes[n]))
            else:
                ns, base = mod.simple[n]
                lines.append('simple %s %s %s' % (n, ns, base))
        elif kind == 'class':
            c = mod.contracts[n]
            lines.append('contract %s %s %s' % (c.name, c.ns, c.xml))
            for f in c.fields:
                lines.append('  %s %s %d%s' % (f.name, f.type, f.flags, (' ' + f.item) if f.item else ''))
        else:
            c = mod.contracts[n]
            lines.append('element %s %s' % (c.element, c.name))
    path = os.path.join(out_dir, mod.name + '.decl')
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')
    return path


def main(argv):
    if len(argv) != 4:
        raise SystemExit(__doc__)
    docs, intf, out_dir = sections(argv[1]), sections(argv[2]), argv[3]
    cargo = build_cargo(intf)
    nfe = build_nfe(docs, intf)
    cte = build_cte(docs, intf, cargo)
    mdfe = build_mdfe(intf, cargo)
    cep, dz = build_small(intf)
    modules = [cep, dz, cargo, nfe, cte, mdfe]
    for m in modules:
        check_module(m)
    if ERRORS:
        for e in ERRORS:
            print('error: ' + e, file=sys.stderr)
        raise SystemExit('extract_declarations: %d problems, nothing written' % len(ERRORS))
    print('by-reference contracts with substitution lists: %d' % len(SUBSTITUTIONS))
    for m in modules:
        print('%s: %s' % (write_module(m, out_dir), dict(counts(m))))


if __name__ == '__main__':
    main(sys.argv)
