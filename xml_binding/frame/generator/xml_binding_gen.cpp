// korva_xml_binding_gen: writes the C++ views of an XML binding from its compact element table.
//
//   korva_xml_binding_gen --table T --root R --out DIR --name N --include-prefix P --target TGT
//
// writes DIR/N.generated.h (the view classes), DIR/N.generated.cpp (the root binding function),
// DIR/N.walk.h (a visitor over every member, for tests and benchmarks) and DIR/N.d (a depfile naming the
// tables read). The table format is described in xml_binding/README.md.

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Kind { Attribute, Text, Element, List, Repeating, TextList };

struct Member
{
    Kind kind = Kind::Text;
    std::string tag;
    std::string prefix; // namespace prefix of an element in another namespace than its parent's
    std::string bound;  // class of element and list members (without TXML)
};

struct Class
{
    std::string name;
    std::vector<std::string> tags;
    std::string rootPrefix;
    bool collection = false;
    std::vector<Member> members;
    std::string where;
};

struct Table
{
    std::string cppNamespace;
    std::map<std::string, std::string> namespaces;
    std::string rootFunction;
    std::string rootClass;
    std::vector<Class> classes;
    std::map<std::string, std::size_t> index;
    std::vector<std::string> files;
};

[[noreturn]] void fail(const std::string &where, const std::string &message)
{
    std::cerr << where << ": error: " << message << '\n';
    std::exit(1);
}

bool isIdentifier(const std::string &text)
{
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    for (char c : text) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

std::vector<std::string> split(const std::string &text)
{
    std::vector<std::string> tokens;
    std::istringstream in(text);
    for (std::string token; in >> token;)
        tokens.push_back(token);
    return tokens;
}

std::string directoryOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// dir + "/" + relative, with "name/.." steps taken out (so that banners name tables plainly).
std::string joinPath(const std::string &dir, const std::string &relative)
{
    std::vector<std::string> parts;
    std::istringstream in(dir + "/" + relative);
    for (std::string part; std::getline(in, part, '/');) {
        if (part == "..") {
            if (!parts.empty() && !parts.back().empty() && parts.back() != "..")
                parts.pop_back();
            else
                parts.push_back(part);
        } else if (part != "." || parts.empty()) {
            parts.push_back(part);
        }
    }
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i)
        joined += (i == 0 ? "" : "/") + parts[i];
    return joined;
}

Member parseMember(const std::string &token, const std::string &where)
{
    Member member;
    std::string rest = token;
    if (rest[0] == '@') {
        member.kind = Kind::Attribute;
        member.tag = rest.substr(1);
    } else {
        const auto arrow = rest.find('>');
        std::string head = rest.substr(0, arrow);
        if (arrow != std::string::npos)
            member.bound = rest.substr(arrow + 1);
        if (head.size() > 7 && head.compare(head.size() - 7, 7, "[]:text") == 0) {
            member.kind = Kind::TextList;
            head.resize(head.size() - 7);
        } else if (head.size() > 3 && head.compare(head.size() - 3, 3, "[1]") == 0) {
            member.kind = Kind::Repeating;
            head.resize(head.size() - 3);
        } else if (head.size() > 2 && head.compare(head.size() - 2, 2, "[]") == 0) {
            member.kind = Kind::List;
            head.resize(head.size() - 2);
        } else {
            member.kind = arrow == std::string::npos ? Kind::Text : Kind::Element;
        }
        const auto colon = head.find(':');
        if (colon != std::string::npos) {
            member.prefix = head.substr(0, colon);
            head = head.substr(colon + 1);
        }
        member.tag = head;
        const bool needsClass = member.kind == Kind::Element || member.kind == Kind::List || member.kind == Kind::Repeating;
        if (needsClass != !member.bound.empty())
            fail(where, "member '" + token + "': element and list members name their class after '>', others do not");
        if (!member.bound.empty() && !isIdentifier(member.bound))
            fail(where, "member '" + token + "': bad class name");
    }
    if (!isIdentifier(member.tag))
        fail(where, "member '" + token + "': a tag must be a plain XML name usable after Get_");
    return member;
}

void readTable(Table &table, const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        fail(path, "cannot open the table");
    table.files.push_back(path);
    Class *current = nullptr;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const std::string where = path + ":" + std::to_string(lineNumber);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        if (first > 0) {
            // A continuation line: more members of the current class.
            if (current == nullptr)
                fail(where, "continuation line without a class");
            for (const std::string &token : split(line))
                current->members.push_back(parseMember(token, where));
            continue;
        }
        const std::vector<std::string> words = split(line);
        const std::string &keyword = words[0];
        if (keyword == "namespace") {
            if (words.size() != 2 || !isIdentifier(words[1]))
                fail(where, "namespace <C++ namespace>");
            if (!table.cppNamespace.empty())
                fail(where, "the namespace is set once, in the table that includes the others");
            table.cppNamespace = words[1];
            current = nullptr;
            continue;
        }
        if (keyword == "xmlns") {
            if (words.size() != 3)
                fail(where, "xmlns <prefix> <namespace URI>");
            table.namespaces[words[1]] = words[2];
            current = nullptr;
            continue;
        }
        if (keyword == "include") {
            if (words.size() != 2)
                fail(where, "include <table path, relative to this table>");
            readTable(table, joinPath(directoryOf(path), words[1]));
            current = nullptr;
            continue;
        }
        if (keyword == "root") {
            if (words.size() != 3 || !isIdentifier(words[1]) || !isIdentifier(words[2]))
                fail(where, "root <function> <class>");
            table.rootFunction = words[1];
            table.rootClass = words[2];
            current = nullptr;
            continue;
        }
        // Class line: Name <tag ...> [collection]: members...
        const auto open = line.find('<');
        const auto close = line.find('>', open);
        const auto colon = line.find(':', close);
        if (open == std::string::npos || close == std::string::npos || colon == std::string::npos)
            fail(where, "expected 'Name <tag ...> [collection]: members'");
        Class cls;
        cls.name = split(line.substr(0, open)).empty() ? std::string() : split(line.substr(0, open))[0];
        if (!isIdentifier(cls.name))
            fail(where, "bad class name");
        for (std::string tag : split(line.substr(open + 1, close - open - 1))) {
            const auto prefixEnd = tag.find(':');
            if (prefixEnd != std::string::npos) {
                cls.rootPrefix = tag.substr(0, prefixEnd);
                tag = tag.substr(prefixEnd + 1);
            }
            if (!isIdentifier(tag))
                fail(where, "bad tag '" + tag + "'");
            cls.tags.push_back(tag);
        }
        if (cls.tags.empty())
            fail(where, "a class binds at least one tag");
        const std::vector<std::string> flags = split(line.substr(close + 1, colon - close - 1));
        for (const std::string &flag : flags) {
            if (flag != "collection")
                fail(where, "unknown flag '" + flag + "'");
            cls.collection = true;
        }
        for (const std::string &token : split(line.substr(colon + 1)))
            cls.members.push_back(parseMember(token, where));
        if (table.index.count(cls.name) != 0)
            fail(where, "class " + cls.name + " is declared twice");
        table.index[cls.name] = table.classes.size();
        table.classes.push_back(cls);
        current = &table.classes.back();
    }
}

std::string viewName(const std::string &name) { return "TXML" + name; }
std::string interfaceName(const std::string &name) { return "IXML" + name; }

std::string upperFirst(std::string text)
{
    text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// List class of a member: TXML + item class + List, or TXML + tag + List for text items.
std::string listName(const Member &member)
{
    return member.kind == Kind::TextList ? "TXML" + upperFirst(member.tag) + "List" : "TXML" + member.bound + "List";
}

std::string itemListType(const Member &member)
{
    return member.kind == Kind::TextList ? std::string("korva::xml_binding::TextItemList")
                                         : "korva::xml_binding::ElementList<" + viewName(member.bound) + ">";
}

const Member &collectionItems(const Class &cls)
{
    for (const Member &member : cls.members) {
        if (member.kind == Kind::List || member.kind == Kind::TextList)
            return member;
    }
    std::abort();
}

void validate(Table &table)
{
    if (table.cppNamespace.empty())
        fail(table.files[0], "the table names no namespace");
    if (table.rootClass.empty() || table.index.count(table.rootClass) == 0)
        fail(table.files[0], "the table names no root class (root <function> <class>)");
    Class &root = table.classes[table.index[table.rootClass]];
    if (root.rootPrefix.empty() || table.namespaces.count(root.rootPrefix) == 0)
        fail(table.files[0], "the root class's tag needs a declared namespace prefix (<prefix:tag>)");
    for (Class &cls : table.classes) {
        if (!cls.rootPrefix.empty() && cls.name != table.rootClass)
            fail(cls.name, "only the root class's tag carries a namespace prefix");
        std::set<std::string> accessors;
        int lists = 0;
        for (const Member &member : cls.members) {
            const std::string what = "class " + cls.name + ", member " + member.tag;
            if (!member.prefix.empty()) {
                if (member.kind != Kind::Element)
                    fail(what, "only element members may name another namespace");
                if (table.namespaces.count(member.prefix) == 0)
                    fail(what, "undeclared namespace prefix '" + member.prefix + "'");
            }
            if (!member.bound.empty() && table.index.count(member.bound) == 0)
                fail(what, "unknown class " + member.bound);
            if (!accessors.insert(member.tag).second)
                fail(what, "declared twice");
            if (member.kind == Kind::Repeating && !accessors.insert(member.tag + "List").second)
                fail(what, "clashes with the list accessor of a repeating group");
            if (member.kind == Kind::List || member.kind == Kind::TextList)
                ++lists;
            if (cls.collection && (member.kind == Kind::Text || member.kind == Kind::Element || member.kind == Kind::Repeating))
                fail(what, "a collection holds attributes and its one list of items only");
        }
        if (cls.collection && lists != 1)
            fail("class " + cls.name, "a collection has exactly one list of items");
    }
    // Where each class is used, for the comments.
    std::map<std::string, std::vector<std::string>> uses;
    uses[root.name].push_back("<" + root.tags[0] + "> (document element)");
    for (const Class &cls : table.classes) {
        for (const Member &member : cls.members) {
            if (member.bound.empty())
                continue;
            std::string use = "<" + member.tag + "> in <" + cls.tags[0] + ">";
            if (!member.prefix.empty())
                use = "<" + member.tag + "> (" + table.namespaces[member.prefix] + ") in <" + cls.tags[0] + ">";
            auto &list = uses[member.bound];
            bool known = false;
            for (const auto &u : list)
                known = known || u == use;
            if (!known)
                list.push_back(use);
        }
    }
    for (Class &cls : table.classes) {
        std::string where;
        for (const auto &use : uses[cls.name])
            where += (where.empty() ? "" : ", ") + use;
        cls.where = where.empty() ? "<" + cls.tags[0] + ">" : where;
    }
}

std::string quote(const std::string &text) { return "\"" + text + "\""; }
// A tag as the node layer's compile-time Tag.
std::string tagOf(const std::string &text) { return "korva::xml::Tag(" + quote(text) + ")"; }

std::string elementCall(const Table &table, const Member &member)
{
    if (member.prefix.empty())
        return "child(" + tagOf(member.tag) + ")";
    return "child(" + tagOf(member.tag) + ", " + quote(table.namespaces.at(member.prefix)) + ")";
}

std::string relative(const std::string &path, const std::string &root)
{
    if (path.compare(0, root.size(), root) == 0 && path.size() > root.size() && path[root.size()] == '/')
        return path.substr(root.size() + 1);
    return path;
}

std::string banner(const Table &table, const std::string &root, const std::string &target)
{
    std::ostringstream out;
    out << "// Generated by korva_xml_binding_gen from ";
    for (std::size_t i = 0; i < table.files.size(); ++i)
        out << (i == 0 ? "" : (i + 1 == table.files.size() ? " and " : ", ")) << relative(table.files[i], root);
    out << ".\n// Do not edit: change the table; the build regenerates this file (cmake --build <build dir> --target "
        << target << ").\n";
    return out.str();
}

void writeTree(std::ostream &out, const Table &table, const Class &cls, const std::string &tag, int depth,
               const std::string &mark)
{
    std::string left = "//   " + std::string(std::size_t(depth) * 2, ' ') + tag + mark;
    if (left.size() < 44)
        left.resize(44, ' ');
    out << left << " " << viewName(cls.name) << '\n';
    for (const Member &member : cls.members) {
        if (member.bound.empty())
            continue;
        const std::string childMark = member.kind == Kind::List ? "[]" : member.kind == Kind::Repeating ? "[1]" : "";
        writeTree(out, table, table.classes[table.index.at(member.bound)],
                  (member.prefix.empty() ? "" : member.prefix + ":") + member.tag, depth + 1, childMark);
    }
}

void writeHeader(std::ostream &out, const Table &table, const std::string &root, const std::string &target)
{
    const Class &rootClass = table.classes[table.index.at(table.rootClass)];
    out << banner(table, root, target) << "\n#pragma once\n\n#include \"xml_binding/frame/binding.h\"\n\n";
    out << "// Elements with a view of their own (text members are not shown); [] marks a list, [1] a repeating\n"
           "// group read as its first item and as a list:\n//\n";
    writeTree(out, table, rootClass, rootClass.tags[0], 0, "");
    out << "\nnamespace " << table.cppNamespace << " {\n\n";
    for (const Class &cls : table.classes)
        out << "class " << viewName(cls.name) << ";\n";
    out << '\n';
    std::set<std::string> lists;
    for (const Class &cls : table.classes) {
        if (cls.collection)
            continue;
        for (const Member &member : cls.members) {
            if (member.kind != Kind::List && member.kind != Kind::Repeating && member.kind != Kind::TextList)
                continue;
            const std::string name = listName(member);
            if (!lists.insert(name).second)
                continue;
            out << "using " << name << " = " << itemListType(member) << ";\n";
            out << "using IXML" << name.substr(4) << " = " << name << ";\n";
        }
    }
    for (const Class &cls : table.classes) {
        const std::string view = viewName(cls.name);
        out << "\n// " << cls.where << ".\nclass " << view << " : public korva::xml::Node\n{\npublic:\n";
        out << "    " << view << "() = default;\n\n";
        // Reads, in member order.
        for (const Member &member : cls.members) {
            switch (member.kind) {
            case Kind::Attribute:
                out << "    QString Get_" << member.tag << "() const { return attribute(" << tagOf(member.tag) << "); }\n";
                break;
            case Kind::Text:
                out << "    QString Get_" << member.tag << "() const { return childText(" << tagOf(member.tag) << "); }\n";
                break;
            case Kind::Element:
                out << "    " << viewName(member.bound) << " Get_" << member.tag << "() const;\n";
                break;
            case Kind::Repeating:
                out << "    " << viewName(member.bound) << " Get_" << member.tag << "() const;\n";
                out << "    " << listName(member) << " Get_" << member.tag << "List() const;\n";
                break;
            case Kind::List:
                if (cls.collection)
                    out << "    " << viewName(member.bound) << " Get_" << member.tag << "(int index) const;\n";
                else
                    out << "    " << listName(member) << " Get_" << member.tag << "() const;\n";
                break;
            case Kind::TextList:
                if (cls.collection)
                    out << "    QString Get_" << member.tag << "(int index) const { return items().Get_Item(index); }\n";
                else
                    out << "    " << listName(member) << " Get_" << member.tag << "() const;\n";
                break;
            }
        }
        // Writes of attributes and texts, in member order.
        bool writes = false;
        for (const Member &member : cls.members) {
            if (member.kind != Kind::Attribute && member.kind != Kind::Text)
                continue;
            if (!writes)
                out << '\n';
            writes = true;
            out << "    void Set_" << member.tag << "(const QString &value) { "
                << (member.kind == Kind::Attribute ? "setAttribute(" : "setChildText(") << tagOf(member.tag)
                << ", value); }\n";
        }
        if (cls.collection) {
            const Member &items = collectionItems(cls);
            out << '\n';
            if (items.kind == Kind::TextList) {
                out << "    korva::xml::Node Add(const QString &value) { return items().Add(value); }\n";
                out << "    korva::xml::Node Insert(int position, const QString &value) { return items().Insert(position, value); }\n";
            } else {
                out << "    " << viewName(items.bound) << " Add();\n";
                out << "    " << viewName(items.bound) << " Insert(int position);\n";
            }
            out << "\n    // The items: the element's own <" << items.tag << "> children.\n";
            out << "    " << itemListType(items) << " items() const { return {*this, " << tagOf(items.tag) << "}; }\n";
            out << "    int count() const { return items().count(); }\n";
            out << "    korva::xml::Node node(int index) const { return items().node(index); }\n";
            out << "    void clear() { items().clear(); }\n";
            out << "    void removeAt(int index) { items().removeAt(index); }\n";
            out << "    int remove(const korva::xml::Node &item) { return items().remove(item); }\n";
        }
        out << "\nprivate:\n    friend struct korva::xml_binding::Access;\n";
        out << "    explicit " << view << "(korva::xml::Node node) : korva::xml::Node(std::move(node)) {}\n";
        out << "    static constexpr const char *boundTags[] = {";
        for (std::size_t i = 0; i < cls.tags.size(); ++i)
            out << (i == 0 ? "" : ", ") << quote(cls.tags[i]);
        out << "};\n    static constexpr const char *boundNamespace = "
            << (cls.name == table.rootClass ? quote(table.namespaces.at(cls.rootPrefix)) : std::string("nullptr"))
            << ";\n};\n";
        out << "using " << interfaceName(cls.name) << " = " << view << ";\n";
    }
    out << "\n// Accessors that return other views.\n";
    for (const Class &cls : table.classes) {
        const std::string view = viewName(cls.name);
        for (const Member &member : cls.members) {
            const std::string wrap = "korva::xml_binding::Access::wrap<" + viewName(member.bound) + ">";
            switch (member.kind) {
            case Kind::Element:
                out << "inline " << viewName(member.bound) << ' ' << view << "::Get_" << member.tag << "() const { return "
                    << wrap << "(" << elementCall(table, member) << "); }\n";
                break;
            case Kind::Repeating:
                out << "inline " << viewName(member.bound) << ' ' << view << "::Get_" << member.tag << "() const { return "
                    << wrap << "(" << elementCall(table, member) << "); }\n";
                out << "inline " << listName(member) << ' ' << view << "::Get_" << member.tag << "List() const { return {*this, "
                    << tagOf(member.tag) << "}; }\n";
                break;
            case Kind::List:
                if (cls.collection) {
                    out << "inline " << viewName(member.bound) << ' ' << view << "::Get_" << member.tag
                        << "(int index) const { return items().Get_Item(index); }\n";
                    out << "inline " << viewName(member.bound) << ' ' << view << "::Add() { return items().Add(); }\n";
                    out << "inline " << viewName(member.bound) << ' ' << view
                        << "::Insert(int position) { return items().Insert(position); }\n";
                } else {
                    out << "inline " << listName(member) << ' ' << view << "::Get_" << member.tag << "() const { return {*this, "
                        << tagOf(member.tag) << "}; }\n";
                }
                break;
            case Kind::TextList:
                if (!cls.collection)
                    out << "inline " << listName(member) << ' ' << view << "::Get_" << member.tag << "() const { return {*this, "
                        << tagOf(member.tag) << "}; }\n";
                break;
            default:
                break;
            }
        }
    }
    out << "\n// The typed root of document: its document element, which must be <" << rootClass.tags[0] << "> in "
        << table.namespaces.at(rootClass.rootPrefix)
        << "\n// (else korva::xml::EIntfCastError); an empty document gives an absent root that the first write creates.\n";
    out << viewName(rootClass.name) << ' ' << table.rootFunction << "(const korva::xml::Document &document);\n";
    out << "\n} // namespace " << table.cppNamespace << '\n';
}

void writeSource(std::ostream &out, const Table &table, const std::string &root, const std::string &target,
                 const std::string &includePrefix, const std::string &name)
{
    const std::string view = viewName(table.rootClass);
    out << banner(table, root, target) << "\n#include \"" << includePrefix << "/" << name << ".generated.h\"\n\n";
    out << "namespace " << table.cppNamespace << " {\n\n";
    out << view << ' ' << table.rootFunction << "(const korva::xml::Document &document)\n{\n";
    out << "    return korva::xml_binding::bindRoot<" << view << ">(document);\n}\n\n";
    out << "} // namespace " << table.cppNamespace << '\n';
}

void writeWalker(std::ostream &out, const Table &table, const std::string &root, const std::string &target,
                 const std::string &includePrefix, const std::string &name)
{
    out << banner(table, root, target) << "\n#pragma once\n\n#include \"" << includePrefix << "/" << name
        << ".generated.h\"\n\n";
    out << "// walk(view, visitor) reads every member of view, in member order, and offers the visitor every view\n"
           "// below it, present or absent:\n"
           "//   visitor.value(tag, read)            attributes, texts and text items: read() returns the QString;\n"
           "//   visitor.element(tag, child, walk)   elements and list items: child is the view, walk() goes on\n"
           "//                                       into it (the visitor may skip absent ones: !child.exists()).\n"
           "// Either may run its last argument inside a try block.\n\n";
    out << "namespace " << table.cppNamespace << " {\n\n";
    for (const Class &cls : table.classes)
        out << "template <class Visitor> void walk(const " << viewName(cls.name) << " &node, Visitor &visitor);\n";
    for (const Class &cls : table.classes) {
        out << "\ntemplate <class Visitor> void walk(const " << viewName(cls.name) << " &node, Visitor &visitor)\n{\n";
        if (cls.members.empty())
            out << "    (void)node;\n    (void)visitor;\n";
        for (const Member &member : cls.members) {
            const std::string tag = quote(member.tag);
            switch (member.kind) {
            case Kind::Attribute:
            case Kind::Text:
                out << "    visitor.value(" << tag << ", [&] { return node.Get_" << member.tag << "(); });\n";
                break;
            case Kind::Element:
            case Kind::Repeating:
                out << "    {\n        const auto child = node.Get_" << member.tag << "();\n";
                out << "        visitor.element(" << tag << ", child, [&] { walk(child, visitor); });\n    }\n";
                if (member.kind == Kind::Element)
                    break;
                [[fallthrough]];
            case Kind::List:
            case Kind::TextList: {
                const bool text = member.kind == Kind::TextList;
                std::string list = "node.Get_" + member.tag + (member.kind == Kind::Repeating ? "List()" : "()");
                std::string count = "list.count()";
                std::string item = "list.Get_Item(i)";
                if (cls.collection) {
                    count = "node.count()";
                    item = "node.Get_" + member.tag + "(i)";
                }
                out << "    {\n";
                if (!cls.collection)
                    out << "        const auto list = " << list << ";\n";
                out << "        const int count = " << count << ";\n";
                out << "        for (int i = 0; i < count; ++i) {\n";
                if (text) {
                    out << "            visitor.value(" << tag << ", [&] { return " << item << "; });\n";
                } else {
                    out << "            const auto child = " << item << ";\n";
                    out << "            visitor.element(" << tag << ", child, [&] { walk(child, visitor); });\n";
                }
                out << "        }\n    }\n";
                break;
            }
            }
        }
        out << "}\n";
    }
    out << "\n} // namespace " << table.cppNamespace << '\n';
}

void writeFile(const std::string &path, const std::string &content)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream existing;
            existing << in.rdbuf();
            if (existing.str() == content)
                return;
        }
    }
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out)
        fail(path, "cannot write");
}

} // namespace

int main(int argc, char **argv)
{
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2)
        args[argv[i]] = argv[i + 1];
    for (const char *required : {"--table", "--root", "--out", "--name", "--include-prefix", "--target"}) {
        if (args.count(required) == 0)
            fail("korva_xml_binding_gen", std::string("missing ") + required);
    }
    Table table;
    readTable(table, args["--table"]);
    validate(table);
    const std::string base = args["--out"] + "/" + args["--name"];
    std::ostringstream header, source, walker, depfile;
    writeHeader(header, table, args["--root"], args["--target"]);
    writeSource(source, table, args["--root"], args["--target"], args["--include-prefix"], args["--name"]);
    writeWalker(walker, table, args["--root"], args["--target"], args["--include-prefix"], args["--name"]);
    depfile << base << ".generated.h:";
    for (const std::string &file : table.files)
        depfile << ' ' << file;
    depfile << '\n';
    writeFile(base + ".generated.h", header.str());
    writeFile(base + ".generated.cpp", source.str());
    writeFile(base + ".walk.h", walker.str());
    writeFile(base + ".d", depfile.str());
    return 0;
}
