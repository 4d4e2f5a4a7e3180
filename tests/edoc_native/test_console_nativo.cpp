/*
 * Runs the native console's free functions against known inputs, first without a database and then
 * with one. The first group feeds settings files, mode names, reason lists and return records to
 * the functions and compares what comes back; for the two INI files it also reads what was stored.
 * The second group shares a fixture that builds a fresh database with the same invoices and
 * parameters before each test, so the rows one test adds never reach the next. Larger sets of
 * cases sit in tables walked by a loop, which traces the case's name so that a failure tells its
 * row.
 */
#include "edoc_manager/core/VerificacoesConsole.h"
#include "edoc_native/core/ConsoleNativo.h"
#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

using namespace korva;
using namespace korva::edoc_native;

namespace {

// Truncating leaves nothing of an earlier text, and the file is closed when f goes out of scope,
// so the caller can read it straight away. A failed ASSERT_TRUE returns from this helper only; the
// calling test goes on with its own checks.
void escreveArquivo(const QString &caminho, const QByteArray &texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

// "nfeConfig.ini": the two keys with their defaults written back when missing or empty, the other sections
// of the kit's file kept; a value that is not a whole number refuses.
TEST(ConsoleNativoTest, ReceiptTimingOfTheSettingsFile)
{
    QTemporaryDir pasta;
    // Each case in a folder of its own: QSettings keeps what it read of a file and may take a file rewritten
    // within the same second for the one it knows.
    int numeroCaso = 0;
    // Shared by reference with novoArquivo, which moves it on; the loops below must call that
    // first and read this path afterwards.
    QString arquivo;
    // Makes the folder but not the file, which the "no file" case relies on. The first call gives
    // "caso1/nfeConfig.ini", the second "caso2/nfeConfig.ini", and so on through both loops, as
    // the counter is never reset.
    const auto novoArquivo = [&] {
        const QString sub = QStringLiteral("caso%1").arg(++numeroCaso);
        QDir(pasta.path()).mkpath(sub);
        arquivo = QDir(pasta.path()).filePath(sub + QStringLiteral("/nfeConfig.ini"));
    };
    const struct
    {
        const char *nome;
        QByteArray texto; // empty: no file
        // Expected twice: as the values returned and as the text found in the file afterwards.
        int intervalo, tentativas;
    } casos[] = {
        {"no file", QByteArray(), 5000, 2},
        {"no keys", "[Geral]\nAmbiente=1\n", 5000, 2},
        {"an empty key", "[NFe]\nIntervaloConsulta=\nNumeroTentativas=4\n", 5000, 4},
        {"both set", "[NFe]\nIntervaloConsulta=1500\nNumeroTentativas=0\n", 1500, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        novoArquivo();
        if (!c.texto.isEmpty())
            escreveArquivo(arquivo, c.texto);
        // With "an empty key" the interval comes back as the default 5000 while the 4 set beside
        // it is kept, so each key falls back by itself. In "both set" the 0 attempts stay 0: zero
        // is a value, not a missing one.
        const ConfiguracaoConsultaNFe lida = LerConfiguracaoConsultaNFe(arquivo);
        EXPECT_EQ(lida.IntervaloConsulta, c.intervalo);
        EXPECT_EQ(lida.NumeroTentativas, c.tentativas);
        // A second settings object on the same path shows what the call stored, apart from what it
        // returned.
        const QSettings depois(arquivo, QSettings::IniFormat);
        EXPECT_EQ(depois.value(QStringLiteral("NFe/IntervaloConsulta")).toString(), QString::number(c.intervalo));
        EXPECT_EQ(depois.value(QStringLiteral("NFe/NumeroTentativas")).toString(), QString::number(c.tentativas));
        // Only the "no keys" case carries a section besides [NFe], so only there can its survival
        // be checked.
        if (c.texto.startsWith("[Geral]")) {
            EXPECT_EQ(depois.value(QStringLiteral("Geral/Ambiente")).toString(), QStringLiteral("1")) << "the kit's settings stay";
        }
    }
    // One bad value for each key: "5s" stands in the first key, while the second text has a valid
    // interval of 100 and fails at its attempts, "2.5". A reader that checked the interval alone
    // would pass the first and miss the second.
    for (const QByteArray &texto : {QByteArray("[NFe]\nIntervaloConsulta=5s\n"), QByteArray("[NFe]\nIntervaloConsulta=100\nNumeroTentativas=2.5\n")}) {
        SCOPED_TRACE(texto.toStdString());
        novoArquivo();
        escreveArquivo(arquivo, texto);
        try {
            // The result is dropped because the call has to throw; reaching the next statement is
            // the failure.
            LerConfiguracaoConsultaNFe(arquivo);
            ADD_FAILURE() << "a value that is no whole number was taken";
        } catch (const globals::ErroRotina &e) {
            // indexOf gives -1 for a text not found, so both checks demand that the message holds
            // the reason and the name of the file.
            EXPECT_NE(e.message().indexOf(QStringLiteral("não é um número inteiro")), -1) << e.message().toStdString();
            EXPECT_NE(e.message().indexOf(QStringLiteral("nfeConfig.ini")), -1);
        }
    }
}

TEST(ConsoleNativoTest, RememberedPrinter)
{
    QTemporaryDir pasta;
    // Nothing has been saved in this folder yet: the answer is an empty name, not an error.
    EXPECT_TRUE(LerImpressoraEdoc(pasta.path()).isEmpty());
    GravarImpressoraEdoc(pasta.path(), QStringLiteral("Expedição 2"));
    EXPECT_EQ(LerImpressoraEdoc(pasta.path()), QStringLiteral("Expedição 2"));
    // Fixes where the name is kept, the key NFe/Printer of "eDOC.ini", which a plain save and load
    // would not reveal. The accented name also has to survive the file's encoding.
    EXPECT_EQ(QSettings(QDir(pasta.path()).filePath(QStringLiteral("eDOC.ini")), QSettings::IniFormat).value(QStringLiteral("NFe/Printer")).toString(),
              QStringLiteral("Expedição 2"));
}

// The same name goes to two functions. FormaEmissaoNFe always yields a code and a description,
// with code 1 for "SCAN" and for no name; ModoOperacaoNFe yields a mode only for some names. A
// missing mode therefore does not mean Normal: "FS-DA" has code 5 and no mode either.
TEST(ConsoleNativoTest, EmissionModesAndReasons)
{
    const struct
    {
        const char *nome;
        short codigo;
        const char *descricao;
        const char *operacao; // nullptr: the component's mode is left
    } casos[] = {
        {"Normal", 1, "Normal", "moNormal"}, {"EPEC", 4, "EPEC", "moEPEC"},       {"FS-DA", 5, "FS-DA", nullptr},
        {"SVC-AN", 6, "SVC-AN", "moSVCAN"}, {"SVC-RS", 7, "SVC-RS", "moSVCRS"}, {"SCAN", 1, "Normal", nullptr},
        {"", 1, "Normal", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const TFormaEmissao f = FormaEmissaoNFe(QLatin1String(c.nome));
        EXPECT_EQ(f.codigo, c.codigo);
        EXPECT_EQ(f.descricao, QLatin1String(c.descricao));
        const std::optional<QString> op = ModoOperacaoNFe(QLatin1String(c.nome));
        EXPECT_EQ(op.has_value(), c.operacao != nullptr);
        // The optional may be read only when it holds a value; a mismatch between the two has
        // already been reported by the check above.
        if (op && c.operacao) {
            EXPECT_EQ(*op, QLatin1String(c.operacao));
        }
    }
    EXPECT_EQ(ModoOperacaoNFe(QStringLiteral("svc-an")), QStringLiteral("moSVCAN")) << "compared in upper case";
    // Cut at the semicolons this gives four parts, two of them blank. The blank ones are dropped,
    // the others trimmed, and their order is kept.
    EXPECT_EQ(MotivosContingencia(QStringLiteral(" Falha de comunicação ;   ; SEFAZ fora do ar;")),
              (QStringList{QStringLiteral("Falha de comunicação"), QStringLiteral("SEFAZ fora do ar")}));
    EXPECT_TRUE(MotivosContingencia(QStringLiteral(" ; ")).isEmpty());
    // The flag adds both the word "Contingência" before the mode and the request for the reason
    // after the line break.
    EXPECT_EQ(MensagemModoAlterado(QStringLiteral("SVC-AN"), true),
              QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência SVC-AN\rInforme o Motivo da Contingência."));
    EXPECT_EQ(MensagemModoAlterado(QStringLiteral("Normal"), false), QString::fromUtf8("Modo de Emissão alterado com sucesso para Normal"));
}

// Number, code and description are the same in every case, so the differences come from the
// situation and the emission form alone. "P" shows that both count: green without the code under
// EPEC or FS-DA, red with the code under Normal.
TEST(ConsoleNativoTest, ResultLinesOfTheProgressLog)
{
    const QColor verde(0, 128, 0);
    const struct
    {
        const char *situacao, *forma;
        const char *texto;
        QColor cor;
    } casos[] = {
        {"P", "EPEC", "NFe: 501 : Lote recebido", verde},
        {"P", "FS-DA", "NFe: 501 : Lote recebido", verde},
        {"C", "Normal", "NFe: 501 : Lote recebido", verde},
        {"P", "Normal", "NFe: 501 : Código 539  Lote recebido", Qt::red},
        {"D", "Normal", "NFe: 501 : Código 539  Lote recebido", Qt::red},
        {"G", "Normal", "NFe: 501 : Código 539  Lote recebido", Qt::red},
        {"X", "Normal", "NFe: 501 : Código 539  Lote recebido", Qt::black},
        {"A", "Normal", "NFe: 501 : Lote recebido", verde},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + " " + c.forma);
        edoc::TRetornoManager r;
        r.situacao = QLatin1String(c.situacao);
        r.descricaoFormaEmissao = QLatin1String(c.forma);
        r.numero_documento = QStringLiteral("501");
        // The code arrives with a blank on each side. The expected line has one blank before 539
        // and two after it, so a change in how the parts are joined shows here.
        r.codigoRetorno = QStringLiteral(" 539 ");
        r.descricaoRetorno = QStringLiteral("Lote recebido");
        const LinhaLog l = LinhaRetornoNFe(r, QStringLiteral("NFe"));
        EXPECT_EQ(l.texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(l.cor, c.cor);
    }
}

// What the console writes and reads in the database: a few NF-e of companies 1 and 2, company 1 with
// commercial parameters that leave FS-DA open, company 2 with parameters that forbid it, company 3 without any.
class ConsoleNativoBancoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        // Borrowed: the connection belongs to db and is valid only while db lives.
        c = db.connection.get();
        const struct
        {
            int id, empresa;
            // A null key pointer is stored as a database null, not as an empty text. In the others
            // the model follows the fourteen digits of the CNPJ: 55, or 65 in row 4.
            const char *chave, *situacao;
            int forma;
        } notas[] = {
            {1, 1, "42260311222333000181550010000000011000000011", "P", 4},
            {2, 1, "42260311222333000181550010000000021000000021", "P", 4},
            {3, 1, "42260311222333000181550010000000031000000031", "P", 4},
            {4, 1, "42260311222333000181650010000000041000000041", "P", 4}, // an NFC-e
            {5, 1, "42260311222333000181550010000000051000000051", "A", 4}, // authorised
            {6, 1, "42260311222333000181550010000000061000000061", "P", 1}, // normal
            {7, 1, nullptr, "P", 4},                                          // no key
            {8, 2, "42260311222333000181550010000000081000000081", "P", 4}, // another company
        };
        for (const auto &n : notas)
            c->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, CHAVE_ACESSO, SITUACAO, FORMA_EMISSAO) "
                                      "VALUES (:I, :E, :K, :S, :F)"),
                       {{QStringLiteral("I"), n.id},
                        {QStringLiteral("E"), n.empresa},
                        {QStringLiteral("K"), n.chave ? QVariant(QString::fromLatin1(n.chave)) : QVariant()},
                        {QStringLiteral("S"), QString::fromLatin1(n.situacao)},
                        {QStringLiteral("F"), n.forma}});
        // Leaves the permission column out, so that it stays null, whereas the next statement
        // stores a 0.
        c->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (1)"));
        c->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, PERMITE_CONTIGENCIA_FSDA) VALUES (2, 0)"));
    }
    test::FreshDatabase db;
    db::Connection *c = nullptr;
};

// A null permission and a missing row are different answers: the first allows FS-DA, the second
// forbids it just as a stored 0 does.
TEST_F(ConsoleNativoBancoTest, FsdaPermission)
{
    EXPECT_TRUE(permiteContingenciaFSDA(*c, 1)) << "null: allowed";
    EXPECT_FALSE(permiteContingenciaFSDA(*c, 2));
    EXPECT_FALSE(permiteContingenciaFSDA(*c, 3)) << "no commercial parameters";
}

// Order 40's batch 1 falls in the closed assessment of 10/03; order 41's batch 2 in the open one of 11/03
// (situation A); order 42's batch 3 in an assessment of 12/03 without a closing date; order 43's batch 4
// was slaughtered on a day with no assessment of it.
TEST_F(ConsoleNativoBancoTest, ClosedSlaughterAssessmentOfAnOrder)
{
    // Day zero for both loops below; slaughter and assessment dates are offsets from it.
    const QDateTime dia(QDate(2026, 3, 10), QTime(0, 0));
    for (int i = 0; i < 4; ++i) {
        // One parameter set serves all three inserts, each of which names two of the four. At i =
        // 2 it makes settlement 52, order 42, batch 3 and a slaughter on 12/03.
        const db::Params p{{QStringLiteral("A"), 50 + i}, {QStringLiteral("O"), 40 + i}, {QStringLiteral("L"), 1 + i}, {QStringLiteral("D"), dia.addDays(i)}};
        c->execute(QStringLiteral("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO) VALUES (:A, :O)"), p);
        c->execute(QStringLiteral("INSERT INTO KORVA_PEC.ACERTO_LOTE (ID_ACERTO, ID_LOTE_ABATE) VALUES (:A, :L)"), p);
        c->execute(QStringLiteral("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA_ABATE) VALUES (:L, :D)"), p);
    }
    const struct
    {
        // The offset in days is the assessment's. Batch 4 was slaughtered at offset 3 (13/03) but
        // its assessment has offset 5 (15/03), which is what makes order 43 fail.
        int id, lote, dias;
        bool fechada;
        const char *situacao;
    } apuracoes[] = {{1, 1, 0, true, "F"}, {2, 2, 1, true, "A"}, {3, 3, 2, false, "F"}, {4, 4, 5, true, "F"}};
    for (const auto &a : apuracoes) {
        c->execute(QStringLiteral("INSERT INTO KORVA_PCP.SIGSIF_APURACAO_ABATE (ID_SIGSIF_APURACAO_ABATE, DATA_APURACAO, FECHAMENTO_DATA, SITUACAO) "
                                  "VALUES (:I, :D, :F, :S)"),
                   {{QStringLiteral("I"), a.id},
                    {QStringLiteral("D"), dia.addDays(a.dias)},
                    {QStringLiteral("F"), a.fechada ? QVariant(dia.addDays(20)) : QVariant()},
                    {QStringLiteral("S"), QString::fromLatin1(a.situacao)}});
        // All four batches are linked to an assessment, so a link alone is not enough: day,
        // closing date and situation decide.
        c->execute(QStringLiteral("INSERT INTO KORVA_PCP.SIGSIF_APURACAO_ABATE_LOTE (ID_SIGSIF_APURACAO_ABATE, ID_LOTE_ABATE) VALUES (:I, :L)"),
                   {{QStringLiteral("I"), a.id}, {QStringLiteral("L"), a.lote}});
    }
    EXPECT_TRUE(edoc_manager::existeApuracaoAbateFechada(*c, 40));
    EXPECT_FALSE(edoc_manager::existeApuracaoAbateFechada(*c, 41)) << "situation A";
    EXPECT_FALSE(edoc_manager::existeApuracaoAbateFechada(*c, 42)) << "not closed";
    EXPECT_FALSE(edoc_manager::existeApuracaoAbateFechada(*c, 43)) << "another day";
    // Order 44 has no rows at all; the answer is no, not an error.
    EXPECT_FALSE(edoc_manager::existeApuracaoAbateFechada(*c, 44)) << "no settlement";
}

} // namespace
