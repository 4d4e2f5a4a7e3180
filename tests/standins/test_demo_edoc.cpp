#include "platform/db/Connection.h"
#include "platform/db/PasswordHash.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/Certificate.h"
#include "standins/DemoData.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <QMap>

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
        // The branch, which issues in process, keeps a second NF-e in typing for the EPEC contingency.
        EXPECT_EQ(coluna(c, QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = %1 AND COALESCE(ESPECIE, ' ') <> 'NFSE' "
                                           "ORDER BY SITUACAO")
                                .arg(e)),
                  empresa == 1 ? (QStringList{"A", "C", "D", "G", "P"}) : (QStringList{"A", "C", "D", "D", "G", "P"}));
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
    // The NF-e in typing carry the key the sales side's view makes for them, which the text is built from.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL N JOIN KORVA_NFE.VW_NFE2 V ON V.ID_NOTA = N.ID_NOTA_FISCAL "
                                      "WHERE N.SITUACAO = 'D' AND V.CHAVE_ACESSO = N.CHAVE_ACESSO"))
                  .toInt(),
              3);
    // Every key in the form its view gives the text (position 35), and the contingency one with its entry date
    // and reason: form 4 (EPEC) for the branch's, 1 for every other.
    const db::ResultSet formas = c.query(QStringLiteral("SELECT N.CODIGO_EMPRESA, N.CHAVE_ACESSO, V.FORMA_EMISSAO, V.DATA_CONTINGENCIA, "
                                                        "V.JUSTIFICATIVA_CONTINGENCIA FROM KORVA_NFE.NOTA_FISCAL N "
                                                        "JOIN KORVA_NFE.VW_NFE2 V ON V.ID_NOTA = N.ID_NOTA_FISCAL ORDER BY N.ID_NOTA_FISCAL"));
    int contingencia = 0;
    for (int i = 0; i < formas.rowCount(); ++i) {
        const QString chave = formas.value(i, 1).toString();
        SCOPED_TRACE(chave.toStdString());
        EXPECT_EQ(chave.mid(34, 1), formas.value(i, 2).toString());
        if (formas.value(i, 2).toString() == QLatin1String("4")) {
            ++contingencia;
            EXPECT_EQ(formas.value(i, 0).toInt(), 2);
            EXPECT_EQ(formas.value(i, 3).toString().size(), 25) << formas.value(i, 3).toString().toStdString();
            EXPECT_GE(formas.value(i, 4).toString().size(), 15);
        } else {
            EXPECT_EQ(formas.value(i, 2).toString(), QStringLiteral("1"));
            EXPECT_TRUE(formas.value(i, 3).isNull());
        }
    }
    EXPECT_EQ(contingencia, 1);
    // An MDF-e's text gives its id as the key's numeric code (positions 36 to 43): so does the key of each
    // company's MDF-e in typing.
    const db::ResultSet manifestos = c.query(QStringLiteral("SELECT ID_MDFE, CHAVE_ACESSO FROM KORVA_FIS.MDFE WHERE SITUACAO_MDFE = 'D' ORDER BY ID_MDFE"));
    ASSERT_EQ(manifestos.rowCount(), 2);
    for (int i = 0; i < manifestos.rowCount(); ++i)
        EXPECT_EQ(manifestos.value(i, 1).toString().mid(35, 8), QString::number(manifestos.value(i, 0).toInt()).rightJustified(8, QLatin1Char('0')))
            << manifestos.value(i, 1).toString().toStdString();
}

// The entry road's registers a clerk meets on the first invoice typed by hand: every entry CFOP of the
// demo with its PIS/COFINS credit base and kind, every ICMS situation (010 with the substitution), the IPI and
// PIS/COFINS situations with their book column, the supervisor who alone discharges divergences and the
// divergent invoice awaiting him, the digitable-line field map of each bank, and the customer print routine.
TEST(DemoEdoc, TheEntryRoadsRegisters)
{
    test::FreshDatabase db = test::freshDatabase(true);
    db::Connection &c = *db.connection;
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NATUREZA_OPERACAO N WHERE N.OPERACAO = 'E' AND NOT EXISTS "
                                      "(SELECT 1 FROM KORVA_FIS.BASE_CREDITO_CFOP B JOIN KORVA_FIS.BASE_CREDITO_PIS_COFINS P ON P.CODIGO_CREDITO = B.CODIGO_BASE_CREDITO "
                                      "WHERE B.CODIGO_NATUREZA_OPERACAO = CAST(N.CODIGO_NATUREZA_OPERACAO AS INTEGER))"))
                  .toInt(),
              0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NATUREZA_OPERACAO N WHERE N.OPERACAO = 'E' AND NOT EXISTS "
                                      "(SELECT 1 FROM KORVA_FIS.TIPO_CREDITO_CFOP T JOIN KORVA_FIS.TIPO_CREDITO_PIS_COFINS P ON P.CODIGO_CREDITO = T.CODIGO_TIPO_CREDITO "
                                      "WHERE T.CODIGO_NATUREZA_OPERACAO = CAST(N.CODIGO_NATUREZA_OPERACAO AS INTEGER))"))
                  .toInt(),
              0);
    EXPECT_EQ(coluna(c, QStringLiteral("SELECT CODIGO_SITUACAO_TRIBUTARIA FROM KORVA_FIS.SITUACAO_TRIBUTARIA ORDER BY 1")),
              (QStringList{"000", "010", "020", "030", "040", "041", "050", "051", "060", "070", "090"}));
    const db::ResultSet st = c.query(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA FROM KORVA_FIS.SITUACAO_TRIBUTARIA "
                                                    "WHERE CODIGO_SITUACAO_TRIBUTARIA = '010'"));
    EXPECT_EQ(st.value(0, 0).toInt(), 1);
    EXPECT_EQ(st.value(0, 1).toInt(), 1);
    for (const char *tabela : {"KORVA_FIS.SITUACAO_TRIBUTARIA", "KORVA_FIS.SITUACAO_TRIBUTARIA_IPI", "KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"}) {
        SCOPED_TRACE(tabela);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO_TIPO_TRIBUTACAO NOT IN (1, 2, 3) OR CODIGO_TIPO_TRIBUTACAO IS NULL")
                               .arg(QLatin1String(tabela)))
                      .toInt(),
                  0);
    }
    // The credit of PIS/COFINS (50) comes off the cost; the IPI of 00 is credited.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT INCIDE_CUSTO_MEDIO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_PIS_COFINS = '50'")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = '00'")).toInt(), 1);

    // The supervisor: a listed discharger of both companies, with the README's demonstration password.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT SUPERVISOR FROM KORVA.USUARIO_BANCO WHERE USUARIO = 'SUPERVISOR'")).toInt(), 1);
    EXPECT_EQ(coluna(c, QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA_MAT.PARAMETRO_MATERIAIS_USUARIO_CP WHERE USUARIO = 'SUPERVISOR' ORDER BY 1")),
              (QStringList{"1", "2"}));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE PERMITE_BAIXAR_DIVERGENCIA_NE = 1")).toInt(), 2);
    if (c.backend() == db::Backend::SQLite) {
        const QString hash = c.scalar(QStringLiteral("SELECT SENHA_HASH FROM KORVA.USUARIO_BANCO WHERE USUARIO = 'SUPERVISOR'")).toString();
        EXPECT_TRUE(db::verifyPassword(QStringLiteral("demo-supervisor"), hash));
        EXPECT_FALSE(db::verifyPassword(QStringLiteral("demo-supervisora"), hash));
    }
    // The divergent invoice: its warning pending, as the validation writes it, and the clerk's request.
    const db::ResultSet divergencia = c.query(QStringLiteral(
        "SELECT D.TIPO, D.SITUACAO, D.VALOR_A, D.VALOR_B FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D JOIN KORVA_MAT.NOTA_ENTRADA N "
        "ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA WHERE N.SITUACAO = 'D'"));
    ASSERT_EQ(divergencia.rowCount(), 1);
    EXPECT_EQ(divergencia.value(0, 0).toString(), QStringLiteral("A"));
    EXPECT_EQ(divergencia.value(0, 1).toString(), QStringLiteral("P"));
    EXPECT_EQ(divergencia.value(0, 2).toString(), QStringLiteral("3.000,00"));
    EXPECT_EQ(divergencia.value(0, 3).toString(), QStringLiteral("3.260,00"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW WHERE SITUACAO = 'P'")).toInt(), 1);

    // Banco do Brasil's digitable line of a public boleto (2952.95 due 2012-12-28: factor 5561) read through
    // the bank's line map.
    const QString linha = QStringLiteral("00194321030908017123500019345180355610000295295");
    const db::ResultSet mapa = c.query(QStringLiteral(
        "SELECT C.NOME_CAMPO, C.POSICAO, C.TAMANHO FROM KORVA_FIN.CONFIG_BOLETO C JOIN KORVA_FIN.TIPO_CODBAR T ON T.ID_TIPO_CODBAR = C.ID_TIPO_CODBAR "
        "WHERE T.CODIGO_BANCO = 1 AND C.TIPO = 1 ORDER BY C.ORDEM"));
    QMap<QString, QString> campos;
    for (int i = 0; i < mapa.rowCount(); ++i)
        campos[mapa.value(i, 0).toString()] = linha.mid(mapa.value(i, 1).toInt() - 1, mapa.value(i, 2).toInt());
    EXPECT_EQ(campos.value(QStringLiteral("CODIGO_BANCO")), QStringLiteral("001"));
    EXPECT_EQ(campos.value(QStringLiteral("FATOR_VENCIMENTO")), QStringLiteral("5561"));
    EXPECT_EQ(campos.value(QStringLiteral("VALOR_DOCUMENTO")), QStringLiteral("0000295295"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR T WHERE NOT EXISTS "
                                      "(SELECT 1 FROM KORVA_FIN.CONFIG_BOLETO C WHERE C.ID_TIPO_CODBAR = T.ID_TIPO_CODBAR AND C.TIPO = 1)"))
                  .toInt(),
              0);

    EXPECT_EQ(c.scalar(QStringLiteral("SELECT IMPRIME_NOTA_ENTRADA FROM KORVA.CONFIG_KORVA")).toString(), QStringLiteral("ex_ImpressaoNotaEntradaSolvenda"));
    // The documents addressed to the plant were issued today (the intake tab's default period).
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE DHEMI < :D"),
                       db::Params{{QStringLiteral("D"), QDateTime(c.serverDateTime().date(), QTime(0, 0))}})
                  .toInt(),
              0);
}

} // namespace
