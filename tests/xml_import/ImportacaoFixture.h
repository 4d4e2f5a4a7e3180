#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "tests/support/Files.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/PesquisasImportacao.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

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

// The CT-e fixtures' carrier: entity 60 (SC, in the simple regime), supplier 702 registered as "RIO NEGRO (CADASTRO)".
inline void cadastraTransportadora(db::Connection &c)
{
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, SIMPLES_NACIONAL) "
                             "VALUES (60, 6, 'TRANSPORTES RIO NEGRO LTDA', '22333444000172', 'SC', 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) "
                             "VALUES (702, 'RIO NEGRO (CADASTRO)', '22333444000172', 'SC', 60)"));
}

// A table's rows as texts of the given fields (dates "dd/mm/yyyy", numbers with two decimals), for comparison
// with a table worked out by hand.
inline std::vector<QStringList> linhasTabela(dataset::DataSet &t, const QStringList &campos)
{
    std::vector<QStringList> r;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList l;
        for (const QString &c : campos) {
            const QVariant v = t.FieldByName(c).Value();
            l << (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                  : v.typeId() == QMetaType::Double                                   ? QString::number(v.toDouble(), 'f', 2)
                                                                                       : v.toString());
        }
        r.push_back(l);
    }
    return r;
}

// The first column of the rows a look-up dialog would show ("SELECT * FROM (" statement ")").
inline QStringList codigosPesquisa(const xml_import::Pesquisa &p)
{
    dataset::Query q;
    q.SQL().SetText(QStringLiteral("SELECT * FROM (\n") + p.sql + QStringLiteral("\n) PESQUISA"));
    for (const auto &[nome, valor] : p.parametros)
        q.ParamByName(nome).SetValue(valor);
    q.Open();
    QStringList r;
    for (q.First(); !q.Eof(); q.Next())
        r << q.Fields(0).Value().toString();
    return r;
}

// What the imports of the older layouts read: company, issuer and carrier (above), the configuration row and
// category 5 "FRETES" (freight).
inline void cadastraImportacaoLegada(db::Connection &c)
{
    cadastraEmpresaEEmitente(c);
    cadastraTransportadora(c);
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        c.execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, FRETE) VALUES (5, 'FRETES', 1, 1)"));
}

// The cost rows of the model as texts: the account as a number, the cost object, the value to two decimals,
// the material, then the extra fields asked for as they stand.
inline std::vector<QStringList> linhasCusto(xml_import::ImportacaoXml &m, const QStringList &extras = {})
{
    auto &d = m.RxMDistribuicaoCusto;
    std::vector<QStringList> r;
    for (int i = 0; i < d.RecordCount(); ++i) {
        const auto v = [&](const QString &c) { return d.valueAt(i, d.FieldByName(c)); };
        QStringList l{QString::number(v(QStringLiteral("CodigoContaContabil")).toDouble()), v(QStringLiteral("CodigoObjetoCusto")).toString(),
                      QString::number(v(QStringLiteral("Valor")).toDouble(), 'f', 2), v(QStringLiteral("ProdutoPara")).toString()};
        for (const QString &e : extras)
            l << v(e).toString();
        r.push_back(l);
    }
    return r;
}

} // namespace korva::test
