#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <vector>

class QXmlStreamReader;

namespace korva::standins {

// What a request carried, as the stand-in read it by the service's contract: each element of a record by its
// name, with its text, its nil mark, the record it holds or the entries of its list. Reads never fail: an absent
// element is "not there", its text "", its record null, its list empty.
class RegistroLido
{
public:
    // The element was written (nil or not).
    bool tem(const QString &campo) const;
    // Written with a value (neither absent nor nil).
    bool informado(const QString &campo) const;
    QString texto(const QString &campo) const;
    // The record the element holds; null when absent or nil.
    const RegistroLido *registro(const QString &campo) const;
    // The entries of the list the element holds, in their order.
    const std::vector<RegistroLido> &lista(const QString &campo) const;
    // This record was written as nil (a nil list entry).
    bool nulo() const { return m_nulo; }

private:
    friend class ContratoSoap;
    struct Elemento
    {
        QString nome;
        QString texto;
        bool nulo = false;
        bool lista = false;
        std::vector<RegistroLido> filhos; // the record (one) or the list's entries
    };
    const Elemento *elemento(const QString &campo) const;

    std::vector<Elemento> m_elementos;
    bool m_nulo = false;
};

// A reply of a document-style service written by the stand-in itself: the SOAP 1.1 envelope with the namespaces
// it declares, the operation's response element and its result element in the port's namespace, and what the
// stand-in writes inside the result, element by element.
class RespostaSoap
{
public:
    // `prefixos`: the namespaces declared on the envelope, the port's first.
    RespostaSoap(const QString &operacao, const QStringList &prefixos);
    void abre(const QString &ns, const QString &nome);
    void fecha();
    void texto(const QString &ns, const QString &nome, const QString &valor);
    // Closes what is open and gives the whole envelope (UTF-8, with its XML declaration).
    QByteArray termina();

private:
    QByteArray m_xml;
    QXmlStreamWriter m_w;
};

// A document-style SOAP service's contract as its description gives it, read from the request body
// itself (SOAP 1.1 envelope): which operations it takes, and for each record the child elements in their
// order, with their namespaces. A stand-in checks each request against it before it answers, so that a
// request is judged by the service's contract and not by the client's own declarations.
//
// A record is described by its namespace and its fields in order, each written as one word:
//   "Nome"      a simple element, optional;
//   "Nome!"     a simple element that is always written;
//   "Nome:Tipo" a nested record of type Tipo (its fields in the record's namespace);
//   "Nome[Tipo]" a list whose entries are elements named Tipo, in Tipo's namespace;
// "!" may follow the last two as well. A field's element is in the namespace of the record that declares
// it; a field may name another with "@ns" at its end (an operation's argument in its type's namespace).
// An element the record does not declare, one out of the declared order, one in another namespace, or a
// field always written and missing, refuses the request.
class ContratoSoap
{
public:
    ContratoSoap() = default;

    void registro(const QString &nome, const QString &ns, const QStringList &campos);
    // An operation: its body element, in the port's namespace, with its arguments as fields.
    void operacao(const QString &nome, const QString &nsPorta, const QStringList &argumentos);

    // Reads the body: the operation's name in operacao, its arguments in argumentos (the operation's record, read
    // by the contract), and the first departure from the contract as a Portuguese message (empty when the request
    // follows it).
    QString verifica(const QByteArray &corpo, QString *operacao = nullptr, RegistroLido *argumentos = nullptr) const;

private:
    struct Campo
    {
        QString nome;
        QString tipo;   // empty: a simple element
        bool lista = false;
        bool sempre = false;
        QString ns;     // empty: the declaring record's
    };
    struct Registro
    {
        QString ns;
        QList<Campo> campos;
    };
    static Campo campo(const QString &palavra);
    // Reads the children of the element the reader stands on, up to its end, against the record.
    QString leRegistro(QXmlStreamReader &xml, const Registro &registro, const QString &caminho, RegistroLido &lido) const;

    QHash<QString, Registro> m_registros;
    QHash<QString, QString> m_operacoes; // operation -> its record's key
};

} // namespace korva::standins
