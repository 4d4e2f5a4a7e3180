#include "platform/db/Connection.h"
#include "platform/fiscal/Certificate.h"
#include "standins/DemoData.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace korva;

namespace {

QStringList coluna(db::Connection &c, const QString &sql)
{
    QStringList out;
    const db::ResultSet rs = c.query(sql);
    for (int i = 0; i < rs.rowCount(); ++i)
        out << rs.value(i, 0).toString();
    return out;
}

// The demonstration companies' e-document set-up: the plant through the document-manager server at the
// launcher's loopback address, the branch in process with a certificate made for this database.
TEST(DemoEdoc, ParametersOfBothModes)
{
    test::FreshDatabase db = test::freshDatabase(true);
    db::Connection &c = *db.connection;
    const db::ResultSet servidor = c.query(QStringLiteral(
        "SELECT MENSAGEIRO, EDOC_HOST, EDOC_PORTA, EDOC_DELIMITADOR, EDOC_SENHA FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
    ASSERT_EQ(servidor.rowCount(), 1);
    EXPECT_EQ(servidor.value(0, 0).toString(), QStringLiteral("M"));
    EXPECT_EQ(servidor.value(0, 1).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(servidor.value(0, 2).toInt(), 18080);
    EXPECT_EQ(servidor.value(0, 3).toString(), QStringLiteral("|"));
    EXPECT_EQ(servidor.value(0, 4).toString().size(), 24) << "a password made for the database";

    const db::ResultSet nativo = c.query(QStringLiteral(
        "SELECT MENSAGEIRO, CAMINHO_CERTIFICADO, SENHA_CERTIFICADO FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 2"));
    ASSERT_EQ(nativo.rowCount(), 1);
    EXPECT_NE(nativo.value(0, 0).toString(), QStringLiteral("M"));
    const QString arquivo = nativo.value(0, 1).toString();
    EXPECT_TRUE(QFileInfo(arquivo).isFile());
    EXPECT_EQ(QFileInfo(arquivo).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions{});
    const fiscal::Certificate cert = fiscal::Certificate::load(arquivo, nativo.value(0, 2).toString());
    EXPECT_TRUE(cert.subject().contains(QStringLiteral("12345678000")));
    EXPECT_GT(cert.notAfter(), c.serverDateTime().addDays(300));
    EXPECT_THROW(fiscal::Certificate::load(arquivo, QStringLiteral("outra")), fiscal::CertificateError);

    // Each creation makes a certificate and a password of its own.
    standins::installDemoEdoc(c);
    const db::ResultSet outro = c.query(QStringLiteral("SELECT CAMINHO_CERTIFICADO, SENHA_CERTIFICADO FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 2"));
    EXPECT_NE(outro.value(0, 0).toString(), arquivo);
    EXPECT_NE(outro.value(0, 1).toString(), nativo.value(0, 2).toString());
    EXPECT_NO_THROW(fiscal::Certificate::load(outro.value(0, 0).toString(), outro.value(0, 1).toString()));
}

// Each company has own NF-e and CT-e in every situation and MDF-e in every one of theirs, with access
// keys of the family's model where the document was sent.
TEST(DemoEdoc, DocumentsInEverySituation)
{
    test::FreshDatabase db = test::freshDatabase(true);
    db::Connection &c = *db.connection;
    for (int empresa : {1, 2}) {
        SCOPED_TRACE(empresa);
        const QString e = QString::number(empresa);
        EXPECT_EQ(coluna(c, QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = %1 ORDER BY SITUACAO").arg(e)),
                  (QStringList{"A", "C", "D", "G", "P"}));
        EXPECT_EQ(coluna(c, QStringLiteral("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE CODIGO_EMPRESA = %1 ORDER BY SITUACAO").arg(e)),
                  (QStringList{"A", "C", "D", "G", "P"}));
        EXPECT_EQ(coluna(c, QStringLiteral("SELECT SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE CODIGO_EMPRESA = %1 ORDER BY SITUACAO_MDFE").arg(e)),
                  (QStringList{"A", "C", "D", "E", "P"}));
    }
    const struct
    {
        const char *sql;
        const char *modelo;
    } familias[] = {{"SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE SITUACAO <> 'D'", "55"},
                    {"SELECT CHAVE_ACESSO FROM KORVA_FIS.CTE WHERE SITUACAO <> 'D'", "57"},
                    {"SELECT CHAVE_ACESSO FROM KORVA_FIS.MDFE WHERE SITUACAO_MDFE <> 'D'", "58"}};
    for (const auto &f : familias) {
        SCOPED_TRACE(f.modelo);
        const QStringList chaves = coluna(c, QString::fromLatin1(f.sql));
        ASSERT_EQ(chaves.size(), 8);
        for (const QString &k : chaves) {
            ASSERT_EQ(k.size(), 44) << k.toStdString();
            EXPECT_EQ(k.mid(20, 2), QLatin1String(f.modelo));
            // Modulo 11 over the first 43 digits, weights 2 to 9 from the right.
            int soma = 0;
            for (int i = 42, peso = 2; i >= 0; --i, peso = peso == 9 ? 2 : peso + 1)
                soma += k[i].digitValue() * peso;
            const int dv = soma % 11 < 2 ? 0 : 11 - soma % 11;
            EXPECT_EQ(k[43].digitValue(), dv) << k.toStdString();
        }
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE SITUACAO = 'D' AND CHAVE_ACESSO IS NULL")).toInt(), 2);
}

} // namespace
