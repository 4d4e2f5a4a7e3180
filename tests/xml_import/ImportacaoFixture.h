#pragma once

#include "platform/db/Connection.h"
#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace korva::test {

// A received document of tests/xml_import/fixtures, as stored.
inline QByteArray documentoImportacao(const char *nome)
{
    const QByteArray bytes = readFile(QStringLiteral(KORVA_XML_IMPORT_FIXTURES "/") + QString::fromUtf8(nome));
    EXPECT_FALSE(bytes.isEmpty()) << "fixture not found: " << nome;
    return bytes;
}

// Company 1 (SC) and the NF-e fixtures' issuer: entity 50 (PR), outside the simple regime, supplier 701, a
// manufacturer, registered under `razaoSocial`.
inline void cadastraEmpresaEEmitente(db::Connection &c, const QString &razaoSocial = QStringLiteral("SERRA AZUL"))
{
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'FRIGORIFICO UM', '11222333000181', 'SC')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, SIMPLES_NACIONAL) "
                             "VALUES (50, 5, 'EMBALAGENS SERRA AZUL LTDA', '11444777000161', 'PR', 0)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, NATUREZA_ESTABELECIMENTO) "
                             "VALUES (701, :R, '11444777000161', 'PR', 50, '2')"),
              db::Params{{QStringLiteral("R"), razaoSocial}});
}

} // namespace korva::test
