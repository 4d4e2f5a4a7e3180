// The selection of the manager window: what the marks of each tab put in the key lists, and the checks each
// action runs on the selected NF-e, with their exact warnings.
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "tests/support/TestDatabase.h"

#include <tuple>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// Builds one selected NF-e from literals. An `id` of 0 means that the key is taken from the
// number, so `nfe("21", "A")` gets key 21, which is what lets the occurrence callback below
// recognise it by id. A row whose key is really 0 cannot be built this way. The defaults give form
// 1 and document type 1, so a test spells these out only when they matter.
NFeSelecionada nfe(const char *numero, const char *situacao, int forma = 1, int tipo = 1, qint64 id = 0)
{
    NFeSelecionada n;
    n.idNotaFiscal = id ? id : QString::fromLatin1(numero).toLongLong();
    n.numeroDocumento = QString::fromLatin1(numero);
    n.situacao = QString::fromLatin1(situacao);
    n.formaEmissao = forma;
    n.tipoDocumento = tipo;
    return n;
}

TEST(SelecaoNFeAbas, MarksOfEachTabIntoTheKeyLists)
{
    // Each row is a key, its mark, a Sim/Não flag and a second key that only the NFS-e case
    // expects back. Row 12 is the only unmarked one but says "Sim", and row 14 has a mark with a
    // leading space, so the cases tell apart a tab that reads marks from one that reads the
    // current row, and show that " 1" still counts as marked.
    const QList<LinhaSelecao> linhas = {{11, "1", "Não", 901}, {12, "0", "Sim", 902}, {13, "1", "Sim", 903}, {14, " 1", "Sim", 904}};
    const struct
    {
        AbaSelecao aba;
        // Zero-based index of the current row, with -1 for none. The NFe case with 1 yields key 12
        // although that row is unmarked: this tab follows the current row and not the marks. The
        // OrdemCompra and Romaneio cases go by the marks instead.
        int atual;
        QList<qint64> notas, titulos;
        // Marked rows that also say "Sim". For Romaneio these are 13 and 14, giving 2: row 11 is
        // marked but says "Não", and row 12 says "Sim" but is unmarked. OrdemCompra takes the same
        // keys and still expects 0.
        int reentregas;
    } casos[] = {
        {AbaSelecao::NFe, 1, {12}, {}, 0},
        {AbaSelecao::NFe, -1, {}, {}, 0},
        {AbaSelecao::NFSe, 2, {13}, {903}, 0},
        {AbaSelecao::OrdemCompra, 0, {11, 13, 14}, {}, 0},
        {AbaSelecao::Romaneio, 0, {11, 13, 14}, {}, 2},
        {AbaSelecao::Outra, 0, {}, {}, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(int(c.aba));
        const Selecao s = selecaoDaAba(c.aba, linhas, c.atual);
        EXPECT_EQ(s.notas, c.notas);
        EXPECT_EQ(s.titulos, c.titulos);
        EXPECT_EQ(s.reentregasSelecionadas, c.reentregas);
    }
}

TEST(SelecaoNFeVerificacoes, SituationChecksOfPrintEmailAndExport)
{
    // One row per kind of situation. The export check names 11 and 13 only: form 5 does not excuse
    // a note in P here, and "Ab" passes, whereas the print check further down refuses that same
    // "Ab".
    const QList<NFeSelecionada> mista = {nfe("10", "A"), nfe("11", "D"), nfe("12", "C"), nfe("13", "P", 5), nfe("14", "Ab")};
    const struct
    {
        VerificacaoSituacao v;
        QList<NFeSelecionada> selecao;
        const char *aviso; // empty: passes
    } casos[] = {
        {VerificacaoSituacao::ExportaXml, mista,
         "A(s) nota(s) 11,13 selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de notas fiscais Autorizadas ou Canceladas! "},
        {VerificacaoSituacao::ExportaXml, {nfe("10", "A"), nfe("12", "C")}, ""},
        {VerificacaoSituacao::ExportaXml, {}, "Atenção! Selecione uma nota para prosseguir! "},
        {VerificacaoSituacao::ExportaXMLCTe, {nfe("7", "G")},
         "A(s) CTe(s) 7 selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de CTes Autorizadas ou Canceladas! "},
        {VerificacaoSituacao::ExportaXMLCTe, {}, "Atenção! Selecione uma CTe para prosseguir! "},
        {VerificacaoSituacao::ReenviarEmail, {nfe("10", "A"), nfe("11", "D")},
         "Para a(s) nota(s) 11 selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de notas fiscais Autorizadas ou "
         "Canceladas! "},
        {VerificacaoSituacao::ReenviarEmailCTe, {nfe("8", "P")},
         "Para a(s) cte(s) 8 selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de CTes Autorizadas ou Canceladas! "},
        {VerificacaoSituacao::ReenviarEmailCTe, {}, "Atenção! Selecione uma CTe para prosseguir! "},
        // Authorised, or keyed or in processing in a contingency; the whole text is compared ("Ab" is refused).
        {VerificacaoSituacao::Autorizada, {nfe("10", "A"), nfe("13", "P", 5), nfe("15", "D", 4), nfe("16", "D"), nfe("14", "Ab"), nfe("12", "C")},
         "Não é permitido a impressão dos Documentos da(s) nota(s) 16,14,12 pois somente é permitido a impressão de Documentos de notas fiscais "
         "Autorizadas ou Emitidas em Contingência! "},
        {VerificacaoSituacao::Autorizada, {}, "Atenção! Selecione uma nota para prosseguir! "},
        {VerificacaoSituacao::CancelamentoCTe, {nfe("3", "A"), nfe("4", "C")},
         "Não é permitido o cancelamento da(s) CTe(s) 4 pois somente é permitido o cancelamento de CTe Autorizadas! "},
        {VerificacaoSituacao::CancelamentoCTe, {}, "Atenção! Selecione uma CTe para prosseguir! "},
    };
    for (const auto &c : casos) {
        // The numbers inside a warning follow the order of the selection and are not sorted: the
        // print case lists 16 before 14 and 12, as they were given.
        const auto aviso = verificaSelecao(c.v, c.selecao);
        // A missing warning is turned into an empty string, so one comparison covers both the
        // passing and the refused rows. The label is only the number of the check, which several
        // rows share; the printed texts tell them apart.
        EXPECT_EQ(aviso.value_or(QString()), QString::fromUtf8(c.aviso)) << int(c.v);
    }
}

TEST(SelecaoNFeVerificacoes, CancellationCheck)
{
    ContextoCancelamento comOcorrencia;
    // Only invoice 21 has an occurrence. The contexts built later, and the calls that pass `{}`,
    // leave this callback unset, so the check has to work without one.
    comOcorrencia.temOcorrencia = [](qint64 id) { return id == 21; };
    // Only rows with a return occurrence: one notice each, then the empty selection.
    VerificacaoCancelamento v = verificaSelecaoCancelamento({nfe("21", "A")}, comOcorrencia);
    // The number is padded with zeros to eight digits, 21 becoming 00000021, and the line break in
    // the notice is a bare carriage return. Both are part of the compared text.
    EXPECT_EQ(v.avisos, QStringList{QString::fromUtf8("Nota fiscal [00000021] \rcontem Ocorrencia de Devolução não podendo ser cancelada!")});
    // `avisos` collects a notice for each row left out, while `aviso` is the warning that stops
    // the action. Leaving out the single row empties the selection, so both are filled here.
    EXPECT_EQ(v.aviso.value_or(QString()), QString::fromUtf8("Atenção! Selecione uma nota para prosseguir! "));

    EXPECT_TRUE(v.linhas.isEmpty());

    // The rows to cancel: every counted one, the occurrence left out.
    v = verificaSelecaoCancelamento({nfe("20", "A"), nfe("21", "A"), nfe("23", "A", 1, 0)}, comOcorrencia);
    EXPECT_FALSE(v.aviso.has_value());
    // These are positions in the selection passed in, not invoice keys: 20 and 23 stay at 0 and 2,
    // and the gap at 1 is the row left out. Positions counted after the removal would point at the
    // wrong rows.
    EXPECT_EQ(v.linhas, (QList<int>{0, 2}));

    // The occurrence is looked at before the situation: 21 is in D, yet it gets its notice and is
    // missing from the refusal, which names only 22 and 24. Although 23 could be cancelled, one
    // refused row stops the whole selection and no row is returned.
    v = verificaSelecaoCancelamento({nfe("21", "D"), nfe("22", "P"), nfe("23", "A", 1, 0), nfe("24", "G")}, comOcorrencia);
    EXPECT_EQ(v.avisos.size(), 1);
    EXPECT_TRUE(v.linhas.isEmpty());
    EXPECT_EQ(v.aviso.value_or(QString()),
              QString::fromUtf8("Não é permitido o cancelamento da(s) nota(s) 22,24 pois somente é permitido o cancelamento de notas fiscais Autorizadas! "));

    // The reprint kind: "1" once an outgoing invoice is counted.
    EXPECT_EQ(verificaSelecaoCancelamento({nfe("23", "A", 1, 0)}, {}).tipoReimpressao, QStringLiteral("0"));
    // The last argument of `nfe` is the document type. One row of type 1 is enough to turn the
    // result to "1", even next to a row of type 0.
    EXPECT_EQ(verificaSelecaoCancelamento({nfe("23", "A", 1, 0), nfe("25", "A", 1, 1)}, {}).tipoReimpressao, QStringLiteral("1"));

    // Sent in SCAN: cancelled as any other while the mode box has no SCAN to change to; refused outside SCAN
    // when it has.
    EXPECT_FALSE(verificaSelecaoCancelamento({nfe("26", "A", 3)}, {}).aviso.has_value());
    ContextoCancelamento comScan;
    // The current mode keeps its default, which is not SCAN, so offering SCAN is the only change
    // from the passing call above and is what brings the warning.
    comScan.modoScanOferecido = true;
    EXPECT_EQ(verificaSelecaoCancelamento({nfe("26", "A", 3)}, comScan).aviso.value_or(QString()),
              QString::fromUtf8("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe NFe selecionada transmitida em Contigência SCAN "));
    // 3 is the same code as the emission form of invoice 26. Once the current mode matches the
    // form it was sent in, the cancellation passes.
    comScan.codigoModoAtual = 3;
    EXPECT_FALSE(verificaSelecaoCancelamento({nfe("26", "A", 3)}, comScan).aviso.has_value());
    // The CT-e check takes the current mode and whether SCAN is offered as plain arguments instead
    // of a context. Mode 1 is used in both calls, so only the last argument decides between
    // passing and the warning.
    EXPECT_FALSE(verificaSelecaoCancelamentoCTe({nfe("27", "A", 3)}, 1, false).aviso.has_value());
    EXPECT_EQ(verificaSelecaoCancelamentoCTe({nfe("27", "A", 3)}, 1, true).aviso.value_or(QString()),
              QString::fromUtf8("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe CTe selecionada transmitida em Contigência SCAN "));

    // A context of its own, with a single flag set. Invoice 28 is authorised and in form 1, so
    // nothing else in the call can cause the refusal.
    ContextoCancelamento abate;
    abate.abateFechado = true;
    EXPECT_EQ(verificaSelecaoCancelamento({nfe("28", "A")}, abate).aviso.value_or(QString()),
              QString::fromUtf8("Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de Abate SIGSIF. Caso seja necessário "
                                "reabra a apuração.!"));
    ContextoCancelamento guia;
    guia.guiaRecolhimento = true;
    EXPECT_EQ(verificaSelecaoCancelamento({nfe("28", "A")}, guia).aviso.value_or(QString()),
              QString::fromUtf8("Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) possui(em) Guia(s) de Recolhimento de ICMS "
                                "vinculada(s). Deverá excluir todas as Guia Recolhimento ICMS Antes de prosseguir com o cancelamento."));
}

TEST(SelecaoNFeVerificacoes, ObservationsAndBillingUndo)
{
    // All rows in D pass, and so does A together with C; the refused case is an A selected next to
    // a D. A change to this check has to keep the result for the selection as a whole, not judge
    // each row by itself.
    const struct
    {
        QList<NFeSelecionada> selecao;
        const char *aviso;
    } observacoes[] = {
        {{}, "Selecione uma nota para prosseguir!"},
        {{nfe("1", "D"), nfe("2", "D")}, ""},
        {{nfe("1", "A"), nfe("2", "C")}, ""},
        {{nfe("1", "A"), nfe("2", "D")}, "Somente é permitido alterar observações de notas fiscais em digitaçao!"},
    };
    for (const auto &c : observacoes)
        EXPECT_EQ(verificaSelecaoObservacoes(c.selecao).value_or(QString()), QString::fromUtf8(c.aviso)) << c.aviso;

    const struct
    {
        // A row is its situation followed by three flags, in this order: billed order, CT-e of
        // another issuer, re-delivery. The flags default to false, so `{"A"}` is a plain row and
        // is refused, while the last case sets a different flag on each of its rows and passes
        // with A and C.
        QList<LinhaFaturamento> linhas;
        FamiliaFaturamento familia;
        const char *aviso;
    } faturamento[] = {
        {{}, FamiliaFaturamento::NFe, "Selecione uma nota para prosseguir!"},
        {{}, FamiliaFaturamento::CTe, "Selecione um CTe para prosseguir!"},
        {{}, FamiliaFaturamento::MDFe, "Selecione um MDFe para processeguir!"},
        {{{"D"}}, FamiliaFaturamento::NFe, ""},
        {{{"A"}}, FamiliaFaturamento::NFe, "Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!"},
        {{{"A"}}, FamiliaFaturamento::CTe, "Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!"},
        {{{"A"}}, FamiliaFaturamento::MDFe, "Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!"},
        // A billed order, a CT-e of another issuer and a re-delivery are undone in any situation.
        {{{"A", true}, {"C", false, true}, {"A", false, false, true}}, FamiliaFaturamento::CTe, ""},
    };
    for (const auto &c : faturamento)
        EXPECT_EQ(verificaSelecaoFaturamento(c.linhas, c.familia).value_or(QString()), QString::fromUtf8(c.aviso)) << c.aviso;
}

// The send and resolve check on the key list of a seeded database.
class SelecaoNFeEnvio : public ::testing::Test
{
protected:
    // Runs before each test on a new database, so rows that a test adds do not reach the next one.
    // Invoices 1 to 50 are in D and 51 is in P, which gives a full batch of 50 and one row beyond
    // it. The creation times rise with the id, from 08:00:01 for 1 to 08:00:51 for 51, so the
    // order of creation is the order of the ids.
    void SetUp() override
    {
        banco = test::freshDatabase();
        for (int id = 1; id <= 51; ++id)
            c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, "
                                       "FORMA_EMISSAO, DATA_CRIACAO) VALUES (:I, 1, :I, '1', :S, 1, :D)"),
                        db::Params{{QStringLiteral("I"), id},
                                   {QStringLiteral("S"), id <= 50 ? QStringLiteral("D") : QStringLiteral("P")},
                                   {QStringLiteral("D"), QDateTime(QDate(2026, 12, 1), QTime(8, 0)).addSecs(id)}});
    }
    db::Connection &c() { return *banco.connection; }
    // Takes the path of a real selection: the keys are stored first, then the check is given the
    // connection and a count, not the keys. The count comes from the invoices read back, so a key
    // without an invoice would not add to it. Storing must come first, or the check would work on
    // the list of the previous call.
    QStringList verifica(const QList<qint64> &ids, OperacaoEnvio op, int modo = 1, const QString &motivo = QString(), bool supplierPay = true)
    {
        Selecao s;
        s.notas = ids;
        gravaSelecao(c(), s);
        return verificaSelecaoEnvioNFe(c(), int(leNFeSelecionadas(c()).size()), op, {modo, motivo, supplierPay});
    }
    // Owns the connection that `c()` hands out, so `c()` can be used only after `SetUp` has filled
    // it.
    test::FreshDatabase banco;
};

TEST_F(SelecaoNFeEnvio, RulesOfTheSendAndTheResolve)
{
    QList<qint64> todas, emDigitacao;
    for (qint64 id = 1; id <= 51; ++id)
        todas << id;
    // The first 50 ids, all in D. Invoice 51 stays out because its P would be refused on a send
    // whatever the size of the batch.
    emDigitacao = todas.mid(0, 50);
    const QString digitacao = QString::fromUtf8("Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão resolver caso tenha NFe em Processamento.");
    const QString processamento =
        QString::fromUtf8("Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão enviar caso tenha NFe em Digitação.");
    const QString motivo = QString::fromUtf8("Atenção! Informe o motivo da Contingência para prosseguir! ");
    const struct
    {
        const char *nome;
        QList<qint64> ids;
        OperacaoEnvio op;
        int modo;
        const char *motivo;
        // The rules add up instead of stopping at the first failure: sending 1 and 51 in mode 5
        // without a reason gives the situation warning and then the reason warning, in that order.
        // The empty selection and the batch limit are different, each being answered alone. A
        // reason made only of spaces counts as missing, and mode 1 asks for none.
        QStringList avisos;
    } casos[] = {
        {"empty send", {}, OperacaoEnvio::Envio, 1, "", {mensagemSelecioneNota()}},
        {"empty resolve", {}, OperacaoEnvio::Resolve, 1, "", {mensagemSelecioneNota()}},
        // 51 refused before the situations are asked (one of them is even in P).
        {"51 to send", todas, OperacaoEnvio::Envio, 1, "", {mensagemMaximoLote()}},
        {"50 to send", emDigitacao, OperacaoEnvio::Envio, 1, "", {}},
        {"one in P to send", {1, 51}, OperacaoEnvio::Envio, 1, "", {digitacao}},
        // Resolve has no limit: 51 with 50 in D are refused by their situations only.
        {"51 to resolve", todas, OperacaoEnvio::Resolve, 1, "", {processamento}},
        {"the one in P to resolve", {51}, OperacaoEnvio::Resolve, 1, "", {}},
        {"contingency without reason", {1}, OperacaoEnvio::Envio, 4, "  ", {motivo}},
        {"contingency with reason", {1}, OperacaoEnvio::Envio, 4, "SEFAZ fora do ar", {}},
        {"every rule that fails", {1, 51}, OperacaoEnvio::Envio, 5, "", {digitacao, motivo}},
        {"resolve ignores the reason", {51}, OperacaoEnvio::Resolve, 4, "", {}},
        // 52 has no situation: neither sent nor resolved.
        {"no situation to send", {1, 52}, OperacaoEnvio::Envio, 1, "", {digitacao}},
        {"no situation to resolve", {51, 52}, OperacaoEnvio::Resolve, 1, "", {processamento}},
        // 53 (A) and 54 (C) with their Supplier Pay step pending, 55 (C) with the mark cleared: the resolve repeats
        // the step of the first two; none of them is sent.
        {"pending steps to resolve", {51, 53, 54}, OperacaoEnvio::Resolve, 1, "", {}},
        {"a cleared mark to resolve", {53, 55}, OperacaoEnvio::Resolve, 1, "", {processamento}},
        {"a pending step to send", {1, 53}, OperacaoEnvio::Envio, 1, "", {digitacao}},
    };
    // SITUACAO is left out, so it is NULL here. Neither the send nor the resolve may take such a
    // row as acceptable, which a comparison in SQL can easily miss because NULL is neither equal
    // to nor different from a value.
    c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE) VALUES (52, 1, 52, '1')"));
    for (const auto &[id, situacao, pendente] : {std::tuple{53, "A", 1}, std::tuple{54, "C", 1}, std::tuple{55, "C", 0}})
        c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, "
                                   "SUPPLIER_PAY_PENDENTE) VALUES (:I, 1, :I, '1', :S, :M)"),
                    db::Params{{QStringLiteral("I"), id}, {QStringLiteral("S"), QString::fromLatin1(situacao)}, {QStringLiteral("M"), pendente}});
    // All cases share one database. Each call replaces the stored selection, so no case depends on
    // the one before it.
    for (const auto &caso : casos)
        EXPECT_EQ(verifica(caso.ids, caso.op, caso.modo, QString::fromUtf8(caso.motivo)), caso.avisos) << caso.nome;
    // The NFS-e resolve takes no invoice out of processing, a pending Supplier Pay step or not.
    EXPECT_EQ(verifica({51, 53}, OperacaoEnvio::Resolve, 1, QString(), false), QStringList{processamento});
}

TEST_F(SelecaoNFeEnvio, SelectedInvoicesInTheirOrderOfCreation)
{
    Selecao s;
    // Stored out of order on purpose: the list read back must come as 1, 2, 3, by creation and not
    // by the order of the keys given.
    s.notas = {3, 1, 2};
    gravaSelecao(c(), s);
    const QList<NFeSelecionada> lidas = leNFeSelecionadas(c());
    // An assertion that ends the test, because the lines below index into the list and would read
    // past its end if it were shorter.
    ASSERT_EQ(lidas.size(), 3);
    EXPECT_EQ(contaNFeSelecionadas(c()), 3);
    EXPECT_EQ(lidas[0].idNotaFiscal, 1);
    EXPECT_EQ(lidas[2].idNotaFiscal, 3);
    EXPECT_EQ(lidas[1].numeroDocumento, QStringLiteral("2"));
    EXPECT_EQ(lidas[1].situacao, QStringLiteral("D"));
    // A second selection replaces the first; a key that is no invoice is not counted.
    s.notas = {51, 999};
    gravaSelecao(c(), s);
    ASSERT_EQ(leNFeSelecionadas(c()).size(), 1);
    EXPECT_EQ(contaNFeSelecionadas(c()), 1);
    EXPECT_EQ(leNFeSelecionadas(c())[0].situacao, QStringLiteral("P"));
    // Another session's list under the same key is neither read nor cleared by this session's selection.
    c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (:C, 3, 'outra sessão')"), {{QStringLiteral("C"), ChaveSelecao}});
    s.notas = {1, 2};
    gravaSelecao(c(), s);
    // The row of the other session holds invoice 3, which exists. A count that ignored the session
    // would give 3 instead of 2.
    EXPECT_EQ(contaNFeSelecionadas(c()), 2);
    // The count alone would not show whether the other session's row was deleted, so the row
    // itself is looked up after the new selection was stored.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = :C AND SESSAO = 'outra sessão' AND NUMERO = 3"),
                         {{QStringLiteral("C"), ChaveSelecao}})
                  .toInt(),
              1);
}

TEST_F(SelecaoNFeEnvio, EmissionFormStoredWithItsReason)
{
    // The reason carries a semicolon and single quotes, which would break or change a statement
    // built by joining text. It has to come back character for character.
    setarFormaEmissaoNFe(c(), 6, 6, QStringLiteral("SEFAZ fora do ar; 'teste'"));
    const db::ResultSet r = c().query(QStringLiteral("SELECT FORMA_EMISSAO, JUSTIFICATIVA_CONTINGENCIA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 6"));
    EXPECT_EQ(r.value(0, QStringLiteral("FORMA_EMISSAO")).toInt(), 6);
    EXPECT_EQ(r.value(0, QStringLiteral("JUSTIFICATIVA_CONTINGENCIA")).toString(), QStringLiteral("SEFAZ fora do ar; 'teste'"));
    // The connection must be handed back with no transaction left open, or later work on it would
    // join the one of this update.
    EXPECT_FALSE(c().inTransaction());
}

// Whether the outgoing note's order was billed: invoice 2's note from order 77, invoice 5's note without an
// order, invoice 6 without a note.
TEST_F(SelecaoNFeEnvio, BilledOutgoingNote)
{
    c().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO_FATURADO) "
                               "VALUES (1, 1, 2, 77)"));
    // Order 0 stands for no order: the note exists and the column is filled, yet it must count as
    // not billed. A test for NULL alone would get this one wrong.
    c().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO_FATURADO) "
                               "VALUES (2, 1, 5, 0)"));
    EXPECT_TRUE(notaSaidaFaturada(c(), 2));
    EXPECT_FALSE(notaSaidaFaturada(c(), 5));
    // No outgoing note row matches invoice 6, so the lookup finds nothing, and that has to read as
    // not billed rather than as an error.
    EXPECT_FALSE(notaSaidaFaturada(c(), 6));
}

} // namespace
