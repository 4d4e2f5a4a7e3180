/*
 * Checks the look-ups, dated rules and billing-date control that work on the electronic-document
 * tables. Before each test the fixture builds a fresh database with a few linked rows and pins the
 * server's clock; the tests then pass its connection to free functions and compare the results.
 * Technical notes and billing days are added by the tests that need them, since their dates are
 * what is being tested. The notes in force and the certificate warning are judged against the
 * pinned server date, so the expected values depend on it.
 */
#include "edoc_manager/core/ConsultasEdoc.h"
#include "edoc_manager/core/ControleDataFaturamento.h"
#include "globals/ErroRotina.h"
#include "edoc_manager/core/VencimentoCertificado.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// The builders' look-ups over a small fixture: NF-e 1 of model 65 with an intermediary, NF-e 2 without a
// model, an MDF-e of company 3 with no model, CT-e 5 issued outside the system, CT-e 6 without a category.
// The server's date is 20/03/2026 12:00.
class ConsultasEdocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
        // Noon matters as well as the day: a note dated today at midnight is already in force,
        // while a certificate that expires at 23:00 today has not yet run out.
        c->session().setServerClockOverride(QDateTime(QDate(2026, 3, 20), QTime(12, 0)));
        // Referenced rows come before those that point to them: model 9 and order category 4
        // before NF-e 1, the CT-e categories before the CT-es.
        for (const char *sql : {
                 "INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (9, '65')",
                 "INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CNPJ_INTERMEDIADOR, IDENTIFICACAO_PERFIL) "
                 "VALUES (4, 'Marketplace', '99888777000166', 'loja-frigorifico')",
                 "INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, ID_MODELO_DOCUMENTO_EFD, CATEGORIA, TIPO_DOCUMENTO) "
                 "VALUES (1, 1, 9, 4, 1)",
                 "INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO) VALUES (2, 1, 0)",
                 "INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA) VALUES (30, 3)",
                 "INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DOCUMENTO_EMITIDO_FORA_SISTEMA) VALUES (2, 1)",
                 "INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DOCUMENTO_EMITIDO_FORA_SISTEMA) VALUES (3, NULL)",
                 "INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO, ID_CATEGORIA_CTE) VALUES (5, 'A', 2)",
                 "INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO) VALUES (6, 'A')",
                 "INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO, ID_CATEGORIA_CTE) VALUES (7, 'A', 3)",
             })
            c->execute(QString::fromUtf8(sql));
    }
    // Stores the date at midnight. It only inserts, so a second call for the same note adds
    // another row; a test that needs a different date must delete the old row first.
    void vigencia(const char *codigo, int empresa, const char *modelo, double versao, const char *ambiente, const QDate &data)
    {
        c->execute(QStringLiteral("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_TECNICO, CODIGO_EMPRESA, MODELO_DOCUMENTO, VERSAO, AMBIENTE, "
                                  "DATA_VIGENCIA) VALUES (:C, :E, :M, :V, :A, :D)"),
                   {{QStringLiteral("C"), QString::fromLatin1(codigo)},
                    {QStringLiteral("E"), empresa},
                    {QStringLiteral("M"), QString::fromLatin1(modelo)},
                    {QStringLiteral("V"), versao},
                    {QStringLiteral("A"), QString::fromLatin1(ambiente)},
                    {QStringLiteral("D"), QDateTime(data, QTime(0, 0))}});
    }

    test::FreshDatabase db;
    db::Connection *c = nullptr;
};

TEST_F(ConsultasEdocTest, ModelTypeIntermediaryAndCategory)
{
    // Goes from the note's model id 9 to the code 65. A note without a model and a note that does
    // not exist both give 55, so the caller cannot tell them apart.
    EXPECT_EQ(buscarModeloDocumentoNFe(*c, 1), QStringLiteral("65"));
    EXPECT_EQ(buscarModeloDocumentoNFe(*c, 2), QStringLiteral("55")) << "no model";
    EXPECT_EQ(buscarModeloDocumentoNFe(*c, 404), QStringLiteral("55")) << "no NF-e";
    EXPECT_EQ(buscarTipoDocumentoNFe(*c, 1), 1);
    EXPECT_EQ(buscarTipoDocumentoNFe(*c, 2), 0);
    // The tax number and the profile belong to order category 4, which the note references; they
    // are not columns of the note. Without a category the result is empty.
    EXPECT_EQ(buscarCnpjIntermediadorNFe(*c, 1), QStringLiteral("99888777000166"));
    EXPECT_EQ(buscarPerfilIntermediadorNFe(*c, 1), QStringLiteral("loja-frigorifico"));
    EXPECT_TRUE(buscarCnpjIntermediadorNFe(*c, 2).isEmpty());
    // The flag is read from the CT-e's category: CT-e 5 has category 2, flagged 1. A missing
    // category or a null flag counts as 0.
    EXPECT_EQ(cteEmitidoForaSistema(*c, 5), 1);
    EXPECT_EQ(cteEmitidoForaSistema(*c, 6), 0) << "no category";
    EXPECT_EQ(cteEmitidoForaSistema(*c, 7), 0) << "null flag";
    double empresa = 0;
    QString modelo;
    // The return value says whether the MDF-e exists and the two references receive the data, so
    // the test stops here if it is false: the values below would mean nothing.
    ASSERT_TRUE(buscarEmpresaModeloMDFe(*c, 30, empresa, modelo));
    EXPECT_EQ(empresa, 3);
    // The fixture stores no model for MDF-e 30, so 58 is the default and not a value read from the
    // row.
    EXPECT_EQ(modelo, QStringLiteral("58"));
    EXPECT_FALSE(buscarEmpresaModeloMDFe(*c, 31, empresa, modelo));
}

// A note is in force from its date on (the database's day), for its company, model, version and environment.
TEST_F(ConsultasEdocTest, TechnicalNotesInForce)
{
    vigencia("2020.006", 1, "55", 1.10, "P", QDate(2026, 3, 20));
    // Same note and version in another environment, dated one day later, which shows that the date
    // is looked up per environment: in force for P today, not yet for H.
    vigencia("2020.006", 1, "55", 1.10, "H", QDate(2026, 3, 21));
    vigencia("2020.005", 1, "55", 1.20, "P", QDate(2025, 1, 1));
    EXPECT_EQ(dataVigenciaNotaTecnica(*c, QStringLiteral("2020.006"), QStringLiteral("55"), QStringLiteral("P"), 1.10, 1).date(), QDate(2026, 3, 20));
    // With no matching row the result is an invalid date. This look-up returns the date whether or
    // not it has been reached; comparing it with today is left to notaTecnicaEmVigor().
    EXPECT_FALSE(dataVigenciaNotaTecnica(*c, QStringLiteral("2020.006"), QStringLiteral("65"), QStringLiteral("P"), 1.10, 1).isValid());
    const struct
    {
        const char *codigo, *modelo, *ambiente;
        double versao;
        int empresa;
        bool vigente;
    } casos[] = {
        {"2020.006", "55", "P", 1.10, 1, true},   // from today
        {"2020.006", "55", "H", 1.10, 1, false},  // from tomorrow
        {"2020.006", "", "P", 1.10, 1, true},     // no model: 55
        {"2020.006", "55", "P", 1.00, 1, false},  // another version
        {"2020.006", "55", "P", 1.10, 2, false},  // another company
        {"2020.005", "55", "P", 1.20, 1, true},
        {"2099.001", "55", "P", 1.00, 1, false},  // unknown note
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.codigo) + " " + k.modelo + " " + k.ambiente);
        EXPECT_EQ(notaTecnicaEmVigor(*c, QLatin1String(k.codigo), QLatin1String(k.modelo), QLatin1String(k.ambiente), k.versao, k.empresa), k.vigente);
    }
}

// For the MDF-e a note counts only strictly after 01/01/2021 and not after the server's date and time.
TEST_F(ConsultasEdocTest, MdfeNotesCountAfterTheFirstOf2021)
{
    // An unknown MDF-e and an unregistered note both yield 01/01/2021. Because a note must be
    // dated strictly after that day to count, this fallback can never put one in force.
    EXPECT_EQ(dataVigenciaNotaTecnicaMDFe(*c, QStringLiteral("2021.001"), 1.01, 99, QStringLiteral("P")), QDateTime(QDate(2021, 1, 1), QTime(0, 0)))
        << "no MDF-e";
    EXPECT_EQ(dataVigenciaNotaTecnicaMDFe(*c, QStringLiteral("2021.001"), 1.01, 30, QStringLiteral("P")), QDateTime(QDate(2021, 1, 1), QTime(0, 0)))
        << "no date known";
    EXPECT_FALSE(notaTecnica2021001VigenteMDFe(*c, 30, QStringLiteral("P")));
    vigencia("2021.001", 3, "58", 1.01, "P", QDate(2021, 1, 1));
    EXPECT_FALSE(notaTecnica2021001VigenteMDFe(*c, 30, QStringLiteral("P"))) << "exactly 01/01/2021 is not after it";
    // Dated 21/03/2026, after the server's noon on 20/03. The P row added above is still there and
    // must not answer for H.
    vigencia("2021.001", 3, "58", 1.01, "H", QDate(2026, 3, 21));
    EXPECT_FALSE(notaTecnica2021001VigenteMDFe(*c, 30, QStringLiteral("H"))) << "in the future";
    // Removes the P row of 01/01/2021, so that the row added next is the only date the look-up can
    // find.
    c->execute(QStringLiteral("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA"));
    // One day past the limit, the earliest date that counts, and long before the server's date:
    // both conditions hold.
    vigencia("2021.001", 3, "58", 1.01, "P", QDate(2021, 1, 2));
    EXPECT_TRUE(notaTecnica2021001VigenteMDFe(*c, 30, QStringLiteral("P")));
    // The row in force belongs to company 3. MDF-e 99 does not exist and so leads to no company,
    // which brings back the fallback date and a refusal.
    EXPECT_FALSE(notaTecnicaVigenteMDFe(*c, QStringLiteral("2021.001"), 1.01, 99, QStringLiteral("P")));
}

// The certificate warning both managers show, counted against the database server's date.
TEST_F(ConsultasEdocTest, CertificateWarning)
{
    // Must be the same day as the server clock set in SetUp(), since the cases are offsets from
    // it.
    const QDate hoje(2026, 3, 20);
    const struct
    {
        const char *nome;
        // Only the calendar day counts: 23:59 ten days ahead is still 10 days, and 23:00 today is
        // still today although the server's clock says 12:00.
        QDateTime vencimento;
        // The notice starts when fewer than this many days remain: with 50, day 49 warns and day
        // 50 does not; with 90, day 60 warns.
        int qtdDias;
        const char *aviso;
        // Not the same as having a text: a missing expiry date gives a message without the
        // highlight.
        bool destacado;
    } casos[] = {
        {"in 10 days", QDateTime(hoje.addDays(10), QTime(23, 59)), 50, "Faltam 10 Dia(s) para vencer o Certificado Digital!", true},
        {"in 49 days", QDateTime(hoje.addDays(49), QTime(0, 0)), 50, "Faltam 49 Dia(s) para vencer o Certificado Digital!", true},
        {"in 50 days", QDateTime(hoje.addDays(50), QTime(0, 0)), 50, "", false},
        {"in 60 days", QDateTime(hoje.addDays(60), QTime(0, 0)), 50, "", false},
        {"in 60 days, 90 of notice", QDateTime(hoje.addDays(60), QTime(0, 0)), 90, "Faltam 60 Dia(s) para vencer o Certificado Digital!", true},
        {"today, late at night", QDateTime(hoje, QTime(23, 0)), 50, "O Certificado Digital Vence Hoje!", true},
        {"yesterday", QDateTime(hoje.addDays(-1), QTime(23, 0)), 50, "O Certificado Digital expirou!", true},
        {"no date", QDateTime(), 50, "Data de Validade do Certificado não encontrada!", false},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        const AvisoCertificado a = AvisoVencimentoCertificado(*c, k.vencimento, k.qtdDias);
        EXPECT_EQ(a.aviso, QString::fromUtf8(k.aviso));
        EXPECT_EQ(a.destacado, k.destacado);
        // The date shown is the day alone, without the time, and is empty when the certificate has
        // no valid date.
        EXPECT_EQ(a.dataValidade, k.vencimento.isValid() ? k.vencimento.date().toString(QStringLiteral("dd/MM/yyyy")) : QString());
    }
    // A null parameter falls back to 50 days; a configured value such as 15 is used as it is.
    EXPECT_EQ(DiasNotificacaoCertificado(QVariant()), 50);
    EXPECT_EQ(DiasNotificacaoCertificado(QVariant(15)), 15);
}

// The billing-date control: 20/03 open, 19/03 pending, 18/03 closed for company 1; 17/03 not registered.
TEST_F(ConsultasEdocTest, BillingDateControl)
{
    for (const auto &[dia, situacao] : {std::pair{20, "A"}, std::pair{19, "P"}, std::pair{18, "F"}})
        c->execute(QStringLiteral("INSERT INTO KORVA_FIS.CONTROLE_DATA_FATURAMENTO (DATA_FATURAMENTO, CODIGO_EMPRESA, SITUACAO) VALUES (:D, 1, :S)"),
                   {{QStringLiteral("D"), QDateTime(QDate(2026, 3, dia), QTime(0, 0))}, {QStringLiteral("S"), QString::fromLatin1(situacao)}});
    // The trailing space belongs to the message, which is compared whole. A pending day, an
    // unregistered day and a company without rows all give this same text.
    const QString naoAberta = QString::fromUtf8("Operação não permitida! A Data de Faturamento escolhida não foi aberta! ");
    const struct
    {
        // Both dates arrive as dd/MM/yyyy text. The document's may carry a time, which is ignored:
        // 20/03/2026 14:30:00 still matches 20/03/2026.
        const char *faturamento, *documento;
        double empresa;
        // In the last two cases the billing day is open, so the refusal comes from the document's
        // date alone. An earlier date and a later one have different messages.
        QString recusa; // empty: accepted
    } casos[] = {
        {"20/03/2026", "20/03/2026", 1, QString()},
        {"20/03/2026", "20/03/2026 14:30:00", 1, QString()},
        {"19/03/2026", "19/03/2026", 1, naoAberta},
        {"17/03/2026", "17/03/2026", 1, naoAberta},
        {"20/03/2026", "20/03/2026", 2, naoAberta},
        {"18/03/2026", "18/03/2026", 1, QString::fromUtf8("Operação não permitida! A Data de Faturamento escolhida está Fechada! ")},
        {"20/03/2026", "19/03/2026", 1,
         QString::fromUtf8("Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela principal! "
                           "(Data Saída Nota: 19/03/2026 Data de Faturamento: 20/03/2026)")},
        {"20/03/2026", "21/03/2026", 1, QStringLiteral("A Data Movimento 21/03/2026 maior que a Data do Faturamento 20/03/2026")},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.faturamento) + " / " + k.documento);
        try {
            validarDataFaturamento(*c, QLatin1String(k.faturamento), QLatin1String(k.documento), k.empresa);
            // Reached only when nothing was thrown, so it fails a case that expected a refusal. In
            // the handler an accepted case fails too, because its expected text is empty.
            EXPECT_TRUE(k.recusa.isEmpty());
        } catch (const globals::ErroRotina &e) {
            EXPECT_EQ(e.message(), k.recusa);
        }
    }
    // Off, nothing is checked; on, only the documents of normal emission.
    const QList<DocumentoFaturamento> documentos{{4, QStringLiteral("19/03/2026")}, {1, QStringLiteral("20/03/2026")}};
    // The billing day 18/03 is closed, so acceptance here can only come from the control being off
    // (0).
    EXPECT_NO_THROW(validarDataFaturamentoDocumentos(*c, 0, QStringLiteral("18/03/2026"), 1, documentos));
    // Passes because the form 4 document of 19/03 is skipped and the form 1 document matches the
    // open day.
    EXPECT_NO_THROW(validarDataFaturamentoDocumentos(*c, 1, QStringLiteral("20/03/2026"), 1, documentos));
    // Adds the same 19/03 date with form 1. Now it is checked, and one bad document is enough to
    // refuse the whole list.
    EXPECT_THROW(validarDataFaturamentoDocumentos(*c, 1, QStringLiteral("20/03/2026"), 1, documentos + QList<DocumentoFaturamento>{{1, QStringLiteral("19/03/2026")}}),
                 globals::ErroRotina);
}

} // namespace
