#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QXmlStreamReader;

namespace korva::standins {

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

    // Reads the body: the operation's name in operacao, and the first departure from the contract as a
    // Portuguese message (empty when the request follows it).
    QString verifica(const QByteArray &corpo, QString *operacao = nullptr) const;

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
    QString leRegistro(QXmlStreamReader &xml, const Registro &registro, const QString &caminho) const;

    QHash<QString, Registro> m_registros;
    QHash<QString, QString> m_operacoes; // operation -> its record's key
};

} // namespace korva::standins
