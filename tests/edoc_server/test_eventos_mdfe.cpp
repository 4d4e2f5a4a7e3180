// The events of authorised MDF-e through the document-manager stand-in (cancellation, closing at the last
// unloading town, drivers included with their own event sequence), the e-mail to the parties of the documents
// carried, the XML file, and the checks of the selection each action asks first.
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/EventosMDFe.h"
#include "edoc_manager/core/TermoCompromisso.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "edoc_server/core/EventosMDFeServidor.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/MDFeFixture.h"
#include "tests/edoc_server/ClienteTeste.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/RelogioDosPares.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

using namespace korva;
using namespace korva::edoc_server;
using namespace korva::test::mdfe;
using korva::standins::GerenciadorDocumentosStandin;

namespace {

const QColor VerdeLogEventos(0, 128, 0);

// Sets the number and the situation and nothing else, so a check tried with it is judged on those
// two fields alone. The text goes through fromLatin1, so keep the arguments plain ASCII.
MDFeSelecionado manifesto(const char *numero, const char *situacao)
{
    MDFeSelecionado m;
    m.numero = QString::fromLatin1(numero);
    m.situacao = QString::fromLatin1(situacao);
    return m;
}

TEST(EventosMDFeSelecao, EachActionRefusesTheSituationsItDoesNotTake)
{
    const QList<MDFeSelecionado> autorizadaEncerrada{manifesto("10", "A"), manifesto("11", "E")};
    const QList<MDFeSelecionado> autorizadaCancelada{manifesto("10", "A"), manifesto("12", "C")};
    // The accepted manifest sits between the two refused ones, so the expected "13,14" shows that
    // an accepted number leaves no gap and no stray comma in the list.
    const QList<MDFeSelecionado> variasFora{manifesto("13", "D"), manifesto("10", "A"), manifesto("14", "P")};
    const QList<MDFeSelecionado> digitacao{manifesto("13", "D")};
    using Verificacao = QString (*)(const QList<MDFeSelecionado> &);
    // Each row pairs a check with a selection and the exact notice, trailing space included; an
    // empty notice means the selection passes. The same list serves several checks on purpose: 10
    // (A) with 11 (E) passes for cancelling but is refused for e-mail, naming 11.
    const struct
    {
        const char *nome;
        Verificacao verifica;
        QList<MDFeSelecionado> selecao;
        const char *aviso;
    } casos[] = {
        {"cancel: authorised and closed pass", verificaSelecaoCancelamentoMDFe, autorizadaEncerrada, ""},
        {"cancel: typing and processing named", verificaSelecaoCancelamentoMDFe, variasFora,
         "Não é permitido o cancelamento da(s) MDFe(s) 13,14 pois somente é permitido o cancelamento de MDFe Autorizadas! "},
        {"cancel: nothing selected", verificaSelecaoCancelamentoMDFe, {}, "Atenção! Selecione uma MDFe para prosseguir! "},
        {"e-mail: a cancelled one named", verificaSelecaoReenviarEmailMDFe, autorizadaCancelada,
         "Para a(s) mdfe(s) 12 selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de MDFes Autorizadas! "},
        {"e-mail: a closed one named", verificaSelecaoReenviarEmailMDFe, autorizadaEncerrada,
         "Para a(s) mdfe(s) 11 selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de MDFes Autorizadas! "},
        {"e-mail: nothing selected", verificaSelecaoReenviarEmailMDFe, {}, "Atenção! Selecione uma MDFe para prosseguir! "},
        {"export: authorised and cancelled pass", verificaSelecaoExportaXMLMDFe, autorizadaCancelada, ""},
        {"export: closed, typing and processing named", verificaSelecaoExportaXMLMDFe, {manifesto("11", "E"), manifesto("13", "D")},
         "O(s) MDFe(s) 11,13 selecionado(s) não podem ser exportados! Somente é permitido exportar XML de MDFes Autorizados ou Cancelados! "},
        {"export: nothing selected", verificaSelecaoExportaXMLMDFe, {}, "Atenção! Selecione uma MDFe para prosseguir! "},
        {"observations: typing passes", verificaSelecaoObservacoesMDFe, digitacao, ""},
        {"observations: processing refused", verificaSelecaoObservacoesMDFe, {manifesto("13", "D"), manifesto("14", "P")},
         "Somente é permitido alterar observações de MDFe em digitaçao!"},
        {"observations: nothing selected", verificaSelecaoObservacoesMDFe, {}, "Selecione um mdfe para prosseguir!"},
    };
    for (const auto &k : casos)
        EXPECT_EQ(k.verifica(k.selecao), QString::fromUtf8(k.aviso)) << k.nome;
}

// Manifests 501, 502 and 503 authorised on the stand-in; employees 7 (a driver) and 8 (no entity).
class EventosMDFeServidor : public ::testing::Test
{
protected:
    // The steps depend on each other: the server listens before the client is given its port, the
    // rows exist before they are sent, and the marks for log and requests are taken last. A failed
    // ASSERT here ends the set-up, and GoogleTest then does not run the test body.
    void SetUp() override
    {
        ASSERT_TRUE(standin.listen());
        standin.setInstante(test::recebimentoDosDocumentosDeTeste());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        banco = test::freshDatabase();
        plantaMDFe(c());
        mdfeUmaCidade(c());
        mdfeVariasCidades(c());
        // 503 has neither towns nor documents (its closing falls back on the issuer's town): the server refuses such a
        // manifest when it is sent (schema, 215), so it stands here as one the manager already holds authorised, with its
        // protocol in the row, as an earlier send left it.
        test::insere(c(), QStringLiteral("KORVA_FIS.MDFE"), linhaMDFe(503, 503, kChave503));
        standin.adicionaDocumento(kChave503, QStringLiteral("AUTORIZADA"), QStringLiteral("0.00"));
        c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', NUMERO_PROTOCOLO = :P WHERE ID_MDFE = 503"),
                    {{QStringLiteral("P"), standin.documento(kChave503)->protocolo}});
        // The fixture's drivers took the first numbers by hand.
        for (int i = 0; i < 10; ++i)
            c().nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_MDFE_MOTORISTA"));
        // The entity's name differs from the employee's, CARLOS, so the driver tests can tell that
        // the event carries the name and CPF of the entity and not the employee's own name.
        test::insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE"),
                     {{"ID_ENTIDADE", 90}, {"NOME", "CARLOS MOTORISTA"}, {"CPF_CNPJ", "52998224725"}, {"TIPO_ENTIDADE", "F"}});
        c().execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE, CODIGO_FUNCAO) VALUES (7, 'CARLOS', 90, 3)"));
        // ID_ENTIDADE is left out and so stays null, which is the case the first refusal of the
        // driver test needs.
        c().execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, CODIGO_FUNCAO) VALUES (8, 'SEM ENTIDADE', 3)"));
        test::configuraClienteTeste(cliente, standin.porta(), QStringLiteral("12345678000195"));
        // Kept in the fixture because every event object is handed a reference to it. Its log
        // callback writes to the same list as the events do, which is why the list is cleared once
        // the batch has been sent.
        envio = std::make_unique<EnvioMDFe>(c(), cliente, FormaEmissaoMDFe{}, contexto(), [this](const QString &t, const QColor &k) { log.append({t, k}); });
        envio->enviarLoteMDFe(seleciona({501, 502}));
        // These are ASSERTs because an event on a manifest that is not authorised is refused;
        // without them a failed send would show up later as a puzzling failure of the event.
        ASSERT_EQ(situacao(501), QStringLiteral("A"));
        ASSERT_EQ(situacao(502), QStringLiteral("A"));
        ASSERT_EQ(situacao(503), QStringLiteral("A"));
        log.clear();
        // The number of requests so far is also the index of the first one the test itself will
        // cause. corpos() starts reading there, so the requests of the set-up never count.
        inicioPedidos = standin.requisicoes().size();
    }

    static edoc_manager::ContextoTx2MDFe contexto()
    {
        edoc_manager::ContextoTx2MDFe k;
        k.ambiente = QStringLiteral("H");
        k.codigoCsrt = kCsrt;
        // The cancellation test expects this same offset at the end of DHEvento, so the two
        // literals belong together.
        k.fusoHorario = QStringLiteral("-03:00");
        return k;
    }

    // Valid once SetUp has assigned banco; before that there is no connection to dereference.
    db::Connection &c() { return *banco.connection; }

    // Plays the part of the user's selection: it replaces the rows under key 1 and reads them back
    // as manifests. A test that changes SITUACAO_MDFE does so before calling this, so that the
    // list and the row agree. The rows are shared state, so each call discards the selection
    // before it.
    QList<MDFeSelecionado> seleciona(const QList<int> &ids)
    {
        // Without the delete, a second call in the same test would add to the first selection:
        // {501, 502} followed by {501} would still leave 502 selected.
        c().execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"));
        for (int id : ids)
            c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N)"), {{QStringLiteral("N"), id}});
        return lerMDFeSelecionados(c());
    }

    EventosMDFe eventos()
    {
        return EventosMDFe(c(), cliente, *envio, [this](const QString &t, const QColor &k) { log.append({t, k}); },
                           [this](const QString &t) { avisos << t; });
    }

    QVariant campo(int id, const char *coluna)
    {
        // A column name cannot be a bound parameter, so it is put into the text, while the id is
        // bound. Pass only literal column names from the tests.
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID").arg(QLatin1String(coluna)), {{QStringLiteral("ID"), id}});
    }
    QString situacao(int id) { return campo(id, "SITUACAO_MDFE").toString(); }

    // The decoded form bodies posted to `caminho` since the manifests were authorised.
    QStringList corpos(const char *caminho) const
    {
        QStringList lista;
        const auto r = standin.requisicoes();
        // The path is matched by its end because the recorded one has a prefix, as in
        // "/ManagerAPIWeb/mdfe/modo". The body is decoded whole, before anything splits it, so an
        // encoded "&" inside a value comes out looking like a separator.
        for (qsizetype i = inicioPedidos; i < r.size(); ++i)
            if (r[i].urlPath().endsWith(QLatin1String(caminho)))
                lista << QUrl::fromPercentEncoding(r[i].body);
        return lista;
    }
    // The value of `nome` in a form body.
    static QString valor(const QString &corpo, const QString &nome)
    {
        for (const QString &par : corpo.split(QRegularExpression(QStringLiteral("&|\r\n"))))
            if (par.startsWith(nome + QLatin1Char('=')))
                return par.mid(nome.size() + 1);
        // A marker instead of an empty string, so that a field that was not sent can be told from
        // one sent empty.
        return QStringLiteral("<none>");
    }
    // Finds the first log line with exactly this text. When there is none it returns an invalid
    // colour, which equals neither the green nor the red, so one comparison checks both that the
    // line was written and how it was coloured.
    QColor cor(const QString &texto) const
    {
        for (const auto &l : log)
            if (l.first == texto)
                return l.second;
        return {};
    }
    QStringList condutores(int id)
    {
        // Rows without an event sequence are left out, so the result holds just the drivers
        // included by an event, as "name;CPF;entity;sequence" in order of sequence.
        const db::ResultSet r = c().query(QStringLiteral("SELECT NOME, CPF, ID_ENTIDADE, SEQUENCIA_EVENTO FROM KORVA_FIS.MDFE_MOTORISTA "
                                                         "WHERE ID_MDFE = :ID AND SEQUENCIA_EVENTO IS NOT NULL ORDER BY SEQUENCIA_EVENTO"),
                                          {{QStringLiteral("ID"), id}});
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringLiteral("%1;%2;%3;%4").arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(), r.value(i, 3).toString());
        return l;
    }

    GerenciadorDocumentosStandin standin;
    test::FreshDatabase banco;
    edoc_manager::ClienteManager cliente;
    // Declared after banco and cliente, from which it is built, so that it is destroyed before
    // them; members are destroyed in reverse order of declaration.
    std::unique_ptr<EnvioMDFe> envio;
    QList<std::pair<QString, QColor>> log;
    QStringList avisos;
    qsizetype inicioPedidos = 0;
};

// One closed manifest among the selection passes the check and is refused by its situation; the authorised one
// is cancelled with its protocol, justification and user.
TEST_F(EventosMDFeServidor, CancelStoresProtocolAndJustificationAndRefusesAClosedOne)
{
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'E' WHERE ID_MDFE = 502"));
    const QList<MDFeSelecionado> selecao = seleciona({501, 502});
    // The check accepts E, so 502 does reach cancelarMDFe, and the notice expected below is the
    // one raised there.
    ASSERT_TRUE(verificaSelecaoCancelamentoMDFe(selecao).isEmpty());
    const QString justificativa = QStringLiteral("Carga devolvida & viagem desfeita");
    const QString retorno = eventos().cancelarMDFe(selecao, justificativa);

    // The whole list is compared, so this also proves that 501 caused no notice of its own.
    EXPECT_EQ(avisos, QStringList{QString::fromUtf8("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!")});
    EXPECT_EQ(situacao(502), QStringLiteral("E"));
    const auto doc = standin.documento(kChave501);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->situacao, QStringLiteral("CANCELADA"));
    EXPECT_EQ(situacao(501), QStringLiteral("C"));
    EXPECT_EQ(campo(501, "NUMERO_PROTOCOLO_CANCELAMENTO").toString(), doc->protocoloCancelamento);
    EXPECT_EQ(campo(501, "JUSTIFICATIVA_CANCELAMENTO").toString(), justificativa);
    EXPECT_EQ(campo(501, "USUARIO_CANCELAMENTO").toString(), c().user().trimmed());
    EXPECT_EQ(retorno, QStringLiteral("Evento registrado e vinculado a MDF-e"));
    // The returned text is also a log line, found here by its exact wording.
    EXPECT_EQ(cor(retorno), VerdeLogEventos);
    // One request, for 501 only: the justification whole (its "&" does not cut the form) and the event's time.
    const QStringList pedidos = corpos("mdfe/cancela");
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(valor(pedidos[0], QStringLiteral("ChaveNota")), kChave501);
    // The fields of an event are separated by "|", and section from index 3 takes the fourth field
    // and all that follows. The justification is read here and not with valor(), which would cut
    // it at its "&" and give "Carga devolvida ".
    EXPECT_EQ(doc->eventos.value(0).section(QLatin1Char('|'), 3), justificativa);
    // The server's clock with the server's offset, whatever the workstation's zone.
    EXPECT_EQ(valor(pedidos[0], QStringLiteral("DHEvento")), QStringLiteral("2026-12-14T10:00:00-03:00")) << pedidos[0].toStdString();
}

// An answer other than 135 is the error, with its message; the manifest stays in P for the resolve.
TEST_F(EventosMDFeServidor, CancelRefusedByTheServerLeavesTheManifestInProcessing)
{
    try {
        // "curta" has 5 characters, below the 15 that the refusal names.
        eventos().cancelarMDFe(seleciona({501}), QStringLiteral("curta"));
        // Without this line the test would pass if the call returned normally, because the only
        // message check is in the catch.
        ADD_FAILURE() << "a refused cancellation must raise";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Rejeicao: Justificativa com menos de 15 caracteres"));
    }
    EXPECT_EQ(situacao(501), QStringLiteral("P"));
    EXPECT_TRUE(campo(501, "NUMERO_PROTOCOLO_CANCELAMENTO").isNull());
    EXPECT_TRUE(campo(501, "JUSTIFICATIVA_CANCELAMENTO").isNull());
    EXPECT_EQ(standin.documento(kChave501)->situacao, QStringLiteral("AUTORIZADA"));
}

// The closing place is the last town the manifest unloads in, the issuer's only without any; the user's
// choice wins over both. The closing date is the server's when the manifest has none.
TEST_F(EventosMDFeServidor, CloseAtTheLastUnloadingTownAndStoreSituationE)
{
    // 502 unloads in São Paulo, Rio de Janeiro, São Paulo and, last, Rio de Janeiro again.
    test::insere(c(), QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"),
                 {{"ID_MDFE_DOCUMENTO", 14}, {"ID_MDFE", 502}, {"MODELO_TIPO", 1}, {"CHAVE_ACESSO", test::mdfe::kChaveCTe}, {"MUNICIPIO_DESCARREGAMENTO_ID", 11}});
    // The time of day is there to be dropped: 18:30 on the 13th has to be posted as the plain date
    // 2026-12-13.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET DATA_ENCERRAMENTO = :D WHERE ID_MDFE = 502"),
                {{QStringLiteral("D"), QDateTime(QDate(2026, 12, 13), QTime(18, 30))}});
    eventos().encerrarMDFe(seleciona({501, 502, 503}));

    const struct
    {
        // Here chave is only the label printed when a row fails; the manifest's access key is the
        // local variable of the same name in the loop.
        const char *chave;
        int id;
        const char *uf, *municipio, *data;
    } casos[] = {
        {"501: São Paulo", 501, "35", "3550308", "2026-12-14"},
        {"502: Rio de Janeiro, its own date", 502, "33", "3304557", "2026-12-13"},
        {"503: no document, the issuer's Campinas", 503, "35", "3509502", "2026-12-14"},
    };
    const QStringList pedidos = corpos("mdfe/encerra");
    ASSERT_EQ(pedidos.size(), 3);
    // Requests and rows are paired by position, so the table has to keep the order in which the
    // selection is posted: 501, 502, 503.
    for (int i = 0; i < 3; ++i) {
        const auto &k = casos[i];
        const QString chave = i == 0 ? kChave501 : i == 1 ? kChave502 : kChave503;
        EXPECT_EQ(valor(pedidos[i], QStringLiteral("ChaveNota")), chave) << k.chave;
        EXPECT_EQ(valor(pedidos[i], QStringLiteral("CodUfEncerramento")), QLatin1String(k.uf)) << k.chave;
        EXPECT_EQ(valor(pedidos[i], QStringLiteral("CodMunicipioEncerramento")), QLatin1String(k.municipio)) << k.chave;
        EXPECT_EQ(valor(pedidos[i], QStringLiteral("DataEncerramento")), QLatin1String(k.data)) << k.chave;
        // For each manifest the closing is the first event in this test, so all three carry 1; the
        // sequence does not run on across manifests.
        EXPECT_EQ(valor(pedidos[i], QStringLiteral("SequenciaEvento")), QStringLiteral("1")) << k.chave;
        const auto doc = standin.documento(chave);
        EXPECT_EQ(valor(pedidos[i], QStringLiteral("NumProtocolo")), doc->protocolo) << k.chave;
        EXPECT_EQ(situacao(k.id), QStringLiteral("E")) << k.chave;
        EXPECT_EQ(campo(k.id, "NUMERO_PROTOCOLO_ENCERRAMENTO").toString(), doc->protocoloEncerramento) << k.chave;
        EXPECT_FALSE(campo(k.id, "USUARIO_ENCERRAMENTO").isNull()) << k.chave;
    }
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [](const auto &l) { return l.first == QStringLiteral("Processando retorno..."); }));

    // Closed now: a second closing is refused by its situation and nothing is posted.
    eventos().encerrarMDFe(seleciona({501}));
    EXPECT_EQ(avisos, QStringList{QString::fromUtf8("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!")});
    // Still the three requests from before: the refusal happens without reaching the server.
    EXPECT_EQ(corpos("mdfe/encerra").size(), 3);
}

TEST_F(EventosMDFeServidor, CloseAtThePlaceTheUserChose)
{
    // The pair is state code, then town code. Left to itself 501 would close at 35 and 3550308, so
    // the values checked below can only come from this argument.
    eventos().encerrarMDFe(seleciona({501}), edoc_manager::LocalEncerramentoMDFe{31, 3106200});
    const QStringList pedidos = corpos("mdfe/encerra");
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(valor(pedidos[0], QStringLiteral("CodUfEncerramento")), QStringLiteral("31"));
    EXPECT_EQ(valor(pedidos[0], QStringLiteral("CodMunicipioEncerramento")), QStringLiteral("3106200"));
    EXPECT_EQ(standin.documento(kChave501)->eventos.last().section(QLatin1Char('|'), 3), QStringLiteral("3106200"));
}

// Each inclusion of a driver is an event with its own sequence: the first of each manifest is 1, the second
// of the same manifest 2 (the authority refuses a sequence used before).
TEST_F(EventosMDFeServidor, SecondDriverInclusionCarriesTheNextSequence)
{
    eventos().inserirCondutorMDFe(seleciona({501, 502}), 7);
    eventos().inserirCondutorMDFe(seleciona({501}), 7);

    const QStringList pedidos = corpos("mdfe/inccond");
    ASSERT_EQ(pedidos.size(), 3);
    // The first call posts 501 and then 502, each with its first event; the second call posts 501
    // again. Hence 1, 1, 2 and not 1, 2, 3.
    const char *sequencias[] = {"1", "1", "2"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(valor(pedidos[i], QStringLiteral("SequenciaEvento")), QLatin1String(sequencias[i])) << i;
        EXPECT_EQ(valor(pedidos[i], QStringLiteral("Documento")), QStringLiteral("ICO")) << i;
        EXPECT_EQ(valor(pedidos[i], QStringLiteral("NomeCondutor")), QStringLiteral("CARLOS MOTORISTA")) << i;
        EXPECT_EQ(valor(pedidos[i], QStringLiteral("CPFCondutor")), QStringLiteral("52998224725")) << i;
    }
    EXPECT_EQ(valor(pedidos[1], QStringLiteral("ChaveNota")), kChave502);
    // Including the same driver twice gives two rows, not an update of the first, and each keeps
    // its own event sequence.
    EXPECT_EQ(condutores(501), (QStringList{QStringLiteral("CARLOS MOTORISTA;52998224725;90;1"), QStringLiteral("CARLOS MOTORISTA;52998224725;90;2")}));
    EXPECT_EQ(condutores(502), QStringList{QStringLiteral("CARLOS MOTORISTA;52998224725;90;1")});
    const QStringList eventos501 = standin.documento(kChave501)->eventos;
    EXPECT_EQ(eventos501.size(), 2);
    // Unlike a cancellation or a closing, an inclusion leaves the manifest authorised, which is
    // what lets the second one through.
    EXPECT_EQ(situacao(501), QStringLiteral("A"));
}

// The three cases run in order on one fixture, and the first two must leave no request behind,
// since both check that nothing was posted since the set-up. The last case begins with an
// inclusion that succeeds.
TEST_F(EventosMDFeServidor, DriverInclusionRefusals)
{
    // An employee without its entity: logged, nothing posted.
    eventos().inserirCondutorMDFe(seleciona({501}), 8);
    EXPECT_EQ(cor(QString::fromUtf8("Condutor 8não localizado...")), QColor(Qt::red));
    EXPECT_TRUE(corpos("mdfe/inccond").isEmpty());

    // A manifest not authorised stops the loop: the one after it is not posted either.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'C' WHERE ID_MDFE = 501"));
    eventos().inserirCondutorMDFe(seleciona({501, 502}), 7);
    EXPECT_EQ(avisos, QStringList{QString::fromUtf8("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na situação \"Autorizada\"!")});
    EXPECT_TRUE(corpos("mdfe/inccond").isEmpty());

    // The server refusing the event (its sequence already used, the row lost here): the refusal's message is
    // the error and no driver row is written.
    eventos().inserirCondutorMDFe(seleciona({502}), 7);
    c().execute(QStringLiteral("DELETE FROM KORVA_FIS.MDFE_MOTORISTA WHERE ID_MDFE = 502 AND SEQUENCIA_EVENTO IS NOT NULL"));
    try {
        eventos().inserirCondutorMDFe(seleciona({502}), 7);
        ADD_FAILURE() << "a refused inclusion must raise";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Rejeicao: Duplicidade de evento"));
    }
    // The rows were emptied just before the refused call, so a row found here could only have been
    // written by it.
    EXPECT_TRUE(condutores(502).isEmpty());
}

// The CT-e's recipient has two invoice addresses (and one of another kind), the issuer one: three requests, one
// address each, with the subject and text of the manifest.
TEST_F(EventosMDFeServidor, EmailToEachInvoiceAddressOfTheParties)
{
    // Ties the addresses below to 501: entity 80 as recipient of the CT-e and entity 85 as the
    // manifest's issuer.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET DESTINATARIO_ID_ENTIDADE = 80 WHERE ID_CTE = 40"));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET EMITENTE_ID = 85 WHERE ID_MDFE = 501"));
    const struct
    {
        int id, entidade;
        const char *tipo, *email;
    } enderecos[] = {{1, 80, "FA", "fiscal@rapido.com.br"}, {2, 80, "FA", "compras@rapido.com.br"}, {3, 80, "CO", "outro@rapido.com.br"},
                     {4, 85, "FA", "expedicao@boacarne.com.br"}};
    for (const auto &e : enderecos)
        test::insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE_EMAIL"), {{"ID_ENTIDADE_EMAIL", e.id}, {"ID_ENTIDADE", e.entidade}, {"TIPO_MAIL", e.tipo}, {"EMAIL", e.email}});
    eventos().gerenciaReenvioEmailsMDFe(seleciona({501}));

    QStringList para;
    for (const auto &e : standin.emails()) {
        para << e.para;
        EXPECT_EQ(e.documento, kChave501);
        EXPECT_EQ(e.assunto, QString::fromUtf8("Envio de Manifesto Eletrônico de Documentos Fiscais"));
        EXPECT_EQ(e.texto, QString::fromUtf8("Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais"));
        EXPECT_EQ(e.anexaPdf, QStringLiteral("1"));
        EXPECT_TRUE(e.cc.isEmpty());
        EXPECT_TRUE(e.cco.isEmpty());
    }
    // Sorted because the order in which the parties are written to is not part of what is checked.
    para.sort();
    EXPECT_EQ(para, (QStringList{QStringLiteral("compras@rapido.com.br"), QStringLiteral("expedicao@boacarne.com.br"), QStringLiteral("fiscal@rapido.com.br")}));
    EXPECT_EQ(cor(QString::fromUtf8("E-mail enviado com sucesso para fiscal@rapido.com.br! MDFe: 501 ! Destinatário :fiscal@rapido.com.br")), VerdeLogEventos);

    // Without any address: only the opening lines.
    log.clear();
    eventos().enviarEmailMDFe(kChave503, 503, QStringLiteral("503"));
    // An ASSERT, because the next line reads the second entry. The count also shows that no
    // success or failure line follows the opening ones.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1].first, QString::fromUtf8("Carregando parâmetros..."));
}

TEST_F(EventosMDFeServidor, ExportWritesTheKeyNamedFileAndReportsAFailure)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString arquivo = eventos().exportarXmlMDFe(kChave501, pasta.path());
    EXPECT_EQ(arquivo, pasta.path() + QLatin1Char('/') + kChave501 + QStringLiteral(".xml"));
    QFile f(arquivo);
    // Opened without the Text flag, which would turn CR LF into LF on reading and make the
    // line-ending check below fail.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(xml.contains(kChave501));
    // The pattern finds an LF that has some character other than CR before it, so a single line
    // ended by a bare LF fails the test.
    EXPECT_FALSE(xml.contains(QRegularExpression(QStringLiteral("[^\r]\n")))) << "lines end in CR LF";

    const QString desconhecida = QStringLiteral("35261212345678000195580010000009991000009990");
    try {
        eventos().exportarXmlMDFe(desconhecida, pasta.path());
        ADD_FAILURE() << "an unknown key must raise";
    } catch (const core::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Problemas ao exportar XML!\rEspdManCTeHandleNotFoundException"))) << e.message().toStdString();
    }
    // The error must not leave an empty or partial file under the key's name.
    EXPECT_FALSE(QFile::exists(pasta.path() + QLatin1Char('/') + desconhecida + QStringLiteral(".xml")));
}

// 501 authorised, 502 in processing (normal emission: skipped), 503 in typing but in contingency emission
// (fetched): the warning names 502, the two others are merged in the selection's order.
TEST_F(EventosMDFeServidor, PreviewSkipsTheUnauthorisedAndMergesTheOthers)
{
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 502"));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D', FORMA_EMISSAO = 2 WHERE ID_MDFE = 503"));
    QTemporaryDir pasta;
    const PreviewMDFe p = eventos().previewMDFe(seleciona({501, 502, 503}), pasta.path());
    EXPECT_EQ(p.pulados, QStringLiteral("502"));
    // The second sentence belongs to the mixed case, where something was printed; when nothing is,
    // the notice ends after the first, as the test of nothing fetched expects.
    EXPECT_EQ(p.aviso, QString::fromUtf8("Os Documentos 502 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!\r"
                                         "OS outros Documentos Selecionados foram impressos!"));
    EXPECT_EQ(p.arquivos, (QStringList{pasta.filePath(kChave501 + QStringLiteral(".pdf")), pasta.filePath(kChave503 + QStringLiteral(".pdf"))}));
    ASSERT_FALSE(p.juntado.isEmpty());
    // The merged file's name ends in 14 digits that vary from run to run, so only its shape is
    // checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/MDFe\\d{14}\\.pdf$")).match(p.juntado).hasMatch()) << p.juntado.toStdString();
    QFile f(p.juntado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    QString falta;
    // Reading the pages needs external tools. The skip comes after the checks on names, notice and
    // PDF header, so those still count on a machine without the tools.
    if (!test::PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    const test::PdfExterno lido(pdf);
    // An ASSERT, because page 2 is read next. One page per manifest lets the key on each page
    // prove the order of the merge.
    ASSERT_EQ(lido.paginas(), 2);
    EXPECT_TRUE(lido.texto(1).contains(kChave501)) << lido.texto(1).toStdString();
    EXPECT_TRUE(lido.texto(2).contains(kChave503)) << lido.texto(2).toStdString();
}

// In normal emission the preview fetches the closed (E), the authorised (A) and the cancelled (C) manifests alike:
// nothing is skipped, no warning, the three merged in the selection's order.
TEST_F(EventosMDFeServidor, PreviewFetchesTheClosedTheAuthorisedAndTheCancelled)
{
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'E', FORMA_EMISSAO = 1 WHERE ID_MDFE = 501"));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', FORMA_EMISSAO = 1 WHERE ID_MDFE = 502"));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'C', FORMA_EMISSAO = 1 WHERE ID_MDFE = 503"));
    QTemporaryDir pasta;
    const PreviewMDFe p = eventos().previewMDFe(seleciona({501, 502, 503}), pasta.path());
    EXPECT_TRUE(p.pulados.isEmpty()) << p.pulados.toStdString();
    EXPECT_TRUE(p.aviso.isEmpty()) << p.aviso.toStdString();
    EXPECT_EQ(p.arquivos, (QStringList{pasta.filePath(kChave501 + QStringLiteral(".pdf")), pasta.filePath(kChave502 + QStringLiteral(".pdf")),
                                       pasta.filePath(kChave503 + QStringLiteral(".pdf"))}));
    EXPECT_FALSE(p.juntado.isEmpty());
}

TEST_F(EventosMDFeServidor, PreviewOfNothingFetchedAndAServerError)
{
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'G' WHERE ID_MDFE = 502"));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 503"));
    QTemporaryDir pasta;
    PreviewMDFe p = eventos().previewMDFe(seleciona({502, 503}), pasta.path());
    // Several skipped numbers are joined by a comma and a space here, unlike the "13,14" of the
    // selection checks.
    EXPECT_EQ(p.aviso, QString::fromUtf8("Os Documentos 502, 503 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!"));
    EXPECT_TRUE(p.juntado.isEmpty());
    EXPECT_TRUE(corpos("mdfe/imprime").isEmpty());
    // An empty selection has a notice of its own, so it is not confused with a selection in which
    // everything was skipped.
    EXPECT_EQ(eventos().previewMDFe({}, pasta.path()).aviso, QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"));

    standin.programaCaminho(QStringLiteral("mdfe/imprime"),
                            standins::DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("Impressora indisponivel")));
    try {
        eventos().previewMDFe(seleciona({501}), pasta.path());
        ADD_FAILURE() << "the server's error must raise";
    } catch (const core::Error &e) {
        // The server's exception class and its message reach the caller joined by one space.
        EXPECT_EQ(e.message(), QStringLiteral("EspdManException Impressora indisponivel"));
    }
}

// The commitment term's parameter: each shipping list of the selected invoices once; none for invoices off any list.
TEST(TermoCompromisso, ShippingListsOfTheSelectedInvoices)
{
    test::FreshDatabase banco = test::freshDatabase();
    db::Connection &c = *banco.connection;
    // Invoices 11 and 12 share list 500, 13 is on list 498, and the 0 of invoice 14 is bound as
    // null, meaning no list at all.
    for (const auto &[saida, nota, romaneio] : {std::tuple{1, 11, 500}, {2, 12, 500}, {3, 13, 498}, {4, 14, 0}})
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL) "
                                 "VALUES (:S, 1, :R, :N)"),
                  {{QStringLiteral("S"), saida}, {QStringLiteral("N"), nota}, {QStringLiteral("R"), romaneio ? QVariant(romaneio) : QVariant()}});
    // Uses the same selection rows under key 1 as the manifest tests, this time filled with
    // invoice ids; the function under test takes only the connection and finds the selection
    // there.
    const auto selecao = [&c](const QList<int> &notas) {
        c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"));
        for (int n : notas)
            c.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N)"), {{QStringLiteral("N"), n}});
        return edoc_manager::sequenciaisRomaneioTermoCompromisso(c);
    };
    // 500 appears once although two invoices are on it, 498 comes first although it was inserted
    // later, and invoice 14 adds no blank line.
    EXPECT_EQ(selecao({11, 12, 13, 14}), QStringLiteral("498\r\n500"));
    EXPECT_EQ(selecao({12}), QStringLiteral("500"));
    EXPECT_EQ(selecao({14}), QString());
    EXPECT_EQ(selecao({}), QString());
}

// The server's numbering asked by kind: "1" only for the family set so, each on its own path; any other kind asks
// nothing; an answer without the line (here the server's error, not raised) is empty.
TEST(NumeracaoAutomatica, ByKindOfDocument)
{
    GerenciadorDocumentosStandin standin;
    ASSERT_TRUE(standin.listen());
    standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
    // Only the CT-e family is switched on, so an answer of "1" for any other kind would mean that
    // the families are being mixed up.
    standin.setNumeroAutomatico(standins::FamiliaDocumento::CTe, true);
    edoc_manager::ClienteManager cliente;
    test::configuraClienteTeste(cliente, standin.porta(), QStringLiteral("12345678000195"));
    const struct
    {
        const char *tipo, *valor, *caminho;
    } casos[] = {{"CTE", "1", "/ManagerAPIWeb/cte/modo"}, {"NFE", "0", "/ManagerAPIWeb/nfe/modo"},
                 {"NFCE", "0", "/ManagerAPIWeb/nfce/modo"}, {"MDFE", "0", "/ManagerAPIWeb/mdfe/modo"}};
    for (const auto &k : casos) {
        EXPECT_EQ(consultarNumeracaoAutomatica(cliente, QLatin1String(k.tipo)), QLatin1String(k.valor)) << k.tipo;
        EXPECT_EQ(standin.requisicoes().last().urlPath(), QLatin1String(k.caminho)) << k.tipo;
    }
    // Counted just before the call, so that an unchanged total proves that the unknown kind sent
    // no request.
    const qsizetype pedidos = standin.requisicoes().size();
    EXPECT_EQ(consultarNumeracaoAutomatica(cliente, QStringLiteral("NFSE")), QString());
    EXPECT_EQ(standin.requisicoes().size(), pedidos);
    // The same kind answered "0" in the loop above; with its path made to fail it must give an
    // empty text, so a caller can tell "not automatic" from "no answer".
    standin.programaCaminho(QStringLiteral("mdfe/modo"), standins::DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("falha")));
    EXPECT_EQ(consultarNumeracaoAutomatica(cliente, QStringLiteral("MDFE")), QString());
}

} // namespace
