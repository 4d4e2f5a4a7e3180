#pragma once

// The hand-written CT-e and MDF-e of the transport documents' suites (they validate against the national schemas).

#include "tests/support/Files.h"

#include <QByteArray>
#include <QString>

namespace korva::test {

inline const QString ChaveCte = QStringLiteral("41260308765432000155570010000012341100001239");
inline const QString ChaveMdfe = QStringLiteral("41260308765432000155580010000004571100004577");

// The authorised road CT-e 4.00 with four NF-e, taken by its recipient.
inline QByteArray cteProc()
{
    return readFile(QStringLiteral(KORVA_FISCAL_PRINT_FIXTURES "/") + ChaveCte + QStringLiteral("-procCTe.xml"));
}

// The authorised road MDF-e 3.00 unloading in Campo Grande (a CT-e and an NF-e) and Dourados (two NF-e).
inline QByteArray mdfeProc()
{
    return readFile(QStringLiteral(KORVA_FISCAL_PRINT_FIXTURES "/") + ChaveMdfe + QStringLiteral("-procMDFe.xml"));
}

// The element `tag` of the document, cut out with its namespace declared (a modal's block for its own schema).
inline QByteArray recorte(const QByteArray &xml, const char *tag, const char *ns)
{
    const QByteArray abre = "<" + QByteArray(tag) + ">";
    const QByteArray fecha = "</" + QByteArray(tag) + ">";
    const qsizetype de = xml.indexOf(abre);
    QByteArray r = xml.mid(de, xml.indexOf(fecha) + fecha.size() - de);
    const QByteArray comNamespace = "<" + QByteArray(tag) + " xmlns=\"" + ns + "\">";
    return r.replace(abre, comNamespace);
}

} // namespace korva::test
