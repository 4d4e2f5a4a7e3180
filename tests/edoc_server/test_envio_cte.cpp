// The company's CT-e sent to the document-manager stand-in as the console sends them: one request per CT-e in
// layout 4.00, the batch before it, the answers applied to the CT-e rows (situation, protocol, XML, emission
// form), what is never posted, the resolve and discard, the service status with an expired certificate; and
// the readers of the mode, status and paralysed-service answers.
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_server/core/EnvioCTe.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_server/ClienteTeste.h"
#include "tests/support/RelogioDosPares.h"
#include "tests/support/RespostasTardias.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesCTeDeTeste.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

namespace envio_cte_test {

using namespace korva;
using namespace korva::edoc_server;
using korva::standins::DesfechoGerenciador;
using korva::standins::GerenciadorDocumentosStandin;

const QColor Verde(0, 128, 0);
const QString kCnpj = QStringLiteral("12345678000195");

// --- the readers, without a server

TEST(ModosCTe, TheBoxEntriesAndTheirCodes)
{
    const struct
    {
        int item;
        const char *nome;
        int codigo;
    } casos[] = {{0, "Normal", 1}, {1, "FS-DA", 5}, {2, "SVC-RS", 7}, {3, "SVC-SP", 8}, {-1, "Normal", 1}, {4, "Normal", 1}};
    for (const auto &c : casos) {
        const FormaEmissaoAtual f = formaEmissaoSelecionadaCTe(c.item, QStringLiteral("queda"));
        EXPECT_EQ(f.nome, QLatin1String(c.nome)) << c.item;
        EXPECT_EQ(f.codigo, c.codigo) << c.item;
        EXPECT_EQ(f.motivo, "queda");
    }
    QStringList nomes;
    for (const ModoEmissao &m : modosCTe())
        nomes << m.descricao;
    // No EPEC for the CT-e.
    EXPECT_EQ(nomes, (QStringList{"Normal", "FS-DA", "SVC-RS", "SVC-SP"}));
}

TEST(ServicoParalisado, CodeAndWordInAnyCase)
{
    const struct
    {
        const char *resposta;
        bool paralisado;
        const char *log;
    } casos[] = {
        {"108|Servico Paralisado Momentaneamente", true, "SEFAZ: Serviço paralizado Momentaneamente"},
        {"cStat 108 - sErViCo pArAlIsAdO", true, "SEFAZ: Serviço paralizado Momentaneamente"},
        {"109|Servico PARALISADO sem previsao", true, "SEFAZ: Serviço paralizado sem Previsão"},
        {"108 e 109 PARALISADO", true, "SEFAZ: Serviço paralizado Momentaneamente"},
        {"108|Servico em operacao", false, ""},
        {"PARALISADO sem codigo", false, ""},
    };
    for (const auto &c : casos) {
        QStringList logs;
        EXPECT_EQ(servicoParalisado(QString::fromUtf8(c.resposta), [&](const QString &t) { logs << t; }), c.paralisado) << c.resposta;
        EXPECT_EQ(logs.join(QString()), QString::fromUtf8(c.log)) << c.resposta;
    }
}

TEST(ModoECTeStatus, TheModeReadAndTheStatusAnswer)
{
    const ModoCTe fsda = lerModoCTe(QStringLiteral("NumeroAutomatico=0\r\nMODOOPERACAO=FSDA\r\nAMBIENTE=2"));
    EXPECT_TRUE(fsda.contingencia);
    EXPECT_EQ(fsda.ambiente, QString::fromUtf8("Homologação"));
    EXPECT_EQ(lerModoCTe(QStringLiteral("ModoOperacao=fsda\r\nAmbiente=1")).ambiente, QString::fromUtf8("Produção"));
    EXPECT_FALSE(lerModoCTe(QStringLiteral("MODOOPERACAO=NORMAL\r\nAMBIENTE=2")).contingencia);

    const auto status = [](const char *modo) {
        return QStringLiteral("AMBIENTE=Homologação\r\nMODOATUAL=%1\r\nSCAN=    Inativo\r\nNORMAL=    Em operação\r\n[Estatística]\r\nDocumentos=0")
            .arg(QLatin1String(modo));
    };
    const StatusCTe normal = validarStatusCTe(status("Normal"));
    EXPECT_EQ(normal.item, 0);
    EXPECT_EQ(normal.textos.ambiente, QString::fromUtf8("Homologação"));
    EXPECT_EQ(normal.textos.scan, "Inativo");
    EXPECT_EQ(normal.textos.sefaz, QString::fromUtf8("Em operação"));
    EXPECT_EQ(validarStatusCTe(status("FSDA")).item, 1);
    EXPECT_EQ(validarStatusCTe(status("SVCRS")).item, 2);
    EXPECT_EQ(validarStatusCTe(status("SVCSP")).item, 3);
    // Compared as written: upper-case NORMAL leaves the box as it is.
    EXPECT_EQ(validarStatusCTe(status("NORMAL")).item, -1);

    EXPECT_EQ(avisoCertificadoVencido(QStringLiteral("Erro: certificado vencido em 10/01/2026 08:00:00 - renove")),
              QString::fromUtf8("Atenção! certificado vencido em 10/01/2026 08:00:00 "));
    EXPECT_TRUE(avisoCertificadoVencido(QStringLiteral("CERTIFICADO VENCIDO")).isEmpty());
}

TEST(SelecaoCTe, SendAndResolveChecks)
{
    const CTeSelecionado digitacao{1, "101", "1", "K1", "D", "CTe", 1};
    const CTeSelecionado aberto{2, "102", "1", "K2", "D", "CTe", 0};
    const CTeSelecionado processando{3, "103", "1", "K3", "P", "CTe", 1};
    const QString envio = QString::fromUtf8("Atenção! Somente é permitido enviar CTe fechado e em Digitação!\rUtilize o botão resolver caso tenha CTe em "
                                            "Processamento.");
    const QString resolve = QString::fromUtf8("Atenção! Somente é permitido resolver CTe em Processamento!\rUtilize o botão enviar caso tenha CTe em "
                                              "Digitação.");
    const QString motivo = QString::fromUtf8("Atenção! Informe o motivo da Contingência para prosseguir! ");
    const struct
    {
        const char *nome;
        QList<CTeSelecionado> selecao;
        const char *operacao;
        int codigo;
        const char *motivo;
        QStringList avisos;
    } casos[] = {
        {"nothing selected", {}, "E", 1, "", {QString::fromUtf8("Atenção! Selecione um CTe para prosseguir! ")}},
        {"typing and closed", {digitacao}, "E", 1, "", {}},
        {"one not closed", {digitacao, aberto}, "E", 1, "", {envio}},
        {"one in processing", {digitacao, processando}, "E", 1, "", {envio}},
        {"resolve in processing", {processando}, "R", 1, "", {}},
        {"resolve in typing", {digitacao}, "R", 1, "", {resolve}},
        {"FS-DA without a reason", {digitacao}, "E", 5, "  ", {motivo}},
        {"FS-DA with a reason", {digitacao}, "E", 5, "queda da internet", {}},
        {"resolve in FS-DA needs no reason here", {processando}, "R", 5, "", {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(verificaSelecaoEnvioCTe(c.selecao, QLatin1String(c.operacao), c.codigo, QString::fromUtf8(c.motivo)), c.avisos) << c.nome;
}

TEST(RetornoCTeLeitura, LogLineColoursAndTheXmlCut)
{
    edoc::TRetornoManager r;
    r.codigoRetorno = QStringLiteral(" 100 ");
    r.descricaoRetorno = QStringLiteral("Autorizado o uso da CT-e");
    const struct
    {
        const char *situacao, *forma;
        const char *texto;
        QColor cor;
    } casos[] = {
        {"A", "Normal", "CTe: 7 : Resultado: 100  Autorizado o uso da CT-e", Verde},
        {"D", "Normal", "CTe: 7 : Resultado: 100  Autorizado o uso da CT-e", QColor(Qt::red)},
        {"G", "Normal", "CTe: 7 : Resultado: 100  Autorizado o uso da CT-e", QColor(Qt::red)},
        {"P", "Normal", "CTe: 7 : Resultado: 100  Autorizado o uso da CT-e", QColor(Qt::red)},
        {"P", "FS-DA", "CTe: 7 : Resultado: Autorizado o uso da CT-e", Verde},
        {"C", "Normal", "CTe: 7 : Resultado: Autorizado o uso da CT-e", Verde},
        {"X", "Normal", "CTe: 7 : Resultado: 100  Autorizado o uso da CT-e", QColor(Qt::black)},
    };
    for (const auto &c : casos) {
        r.situacao = QLatin1String(c.situacao);
        r.descricaoFormaEmissao = QLatin1String(c.forma);
        const LinhaLog l = exibirRetornoCTe(r, QStringLiteral("7"));
        EXPECT_EQ(l.texto, QLatin1String(c.texto)) << c.situacao << c.forma;
        EXPECT_EQ(l.cor, c.cor) << c.situacao << c.forma;
    }
    // The processed XML is cut after "</cteProc>"; without the closing tag nothing is taken.
    const QString linha = QStringLiteral("1|K|100|ok|AUTORIZADA||||||||<![CDATA[<cteProc><CTe/></cteProc>]]>");
    EXPECT_EQ(lerRetornoManager(linha, 1, QStringLiteral("|"), QStringLiteral("CTe"), {}).xmlDestinatario, "<cteProc><CTe/></cteProc>");
    EXPECT_EQ(lerRetornoManager(QStringLiteral("1|K|100|ok|AUTORIZADA||||||||<![CDATA[<cteProc><CTe/>"), 1, QStringLiteral("|"), QStringLiteral("CTe"), {})
                  .xmlDestinatario,
              QString());
}

// --- against the stand-in

class EnvioCTeServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.listen());
        standin.setInstante(test::recebimentoDosDocumentosDeTeste());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        // The manager's clock a few days after the freights' issue (2026-12-14): a CT-e more than 168 hours old is refused.
        standin.setInstante(QDateTime::fromString(QStringLiteral("2026-12-17T12:00:00-03:00"), Qt::ISODate));
        banco = test::freshDatabase();
        test::configuraClienteTeste(cliente, standin.porta(), QStringLiteral("12345678000195"));
    }

    db::Connection &c() { return *banco.connection; }

    static QString chave(int numero)
    {
        return GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), kCnpj, QStringLiteral("57"), 1, numero, 1,
                                                        1000 + numero);
    }

    // The company on layout `versao` and CT-e 1.. of numbers 101.. in typing; `semBase` the ids whose ICMS base
    // is missing (they fail their checks).
    void semeia(const QString &versao, int quantos, const QList<int> &semBase = {})
    {
        test::empresaCTe(c(), versao, false);
        for (int id = 1; id <= quantos; ++id) {
            test::Colunas muda{{"VERSAO_MODAL", versao}};
            if (semBase.contains(id))
                muda["VBC_ICMS"] = QVariant();
            test::cteBase(c(), id, chave(100 + id), 100 + id, muda);
        }
    }

    EnvioCTe envio(FormaEmissaoAtual modo = {}, const QString &versao = QStringLiteral("4.00"))
    {
        return EnvioCTe(c(), cliente, std::move(modo), versao, {}, [this](const QString &t, const QColor &cor) { logs.append({t, cor}); });
    }

    QList<CTeSelecionado> selecao(const QList<int> &ids, const QStringList &ordem = {})
    {
        edoc_manager::GravaSelecao(c(), edoc_manager::ChaveSelecao, QList<qint64>(ids.cbegin(), ids.cend()));
        return cteDaSelecao(c(), ordem);
    }

    QList<QString> enviados() const
    {
        QList<QString> textos;
        for (const auto &r : standin.requisicoes())
            if (r.urlPath().endsWith(QLatin1String("/cte/envia"))) {
                QString corpo = QString::fromUtf8(r.body);
                corpo = QUrl::fromPercentEncoding(corpo.mid(corpo.indexOf(QLatin1Char('=')) + 1).toUtf8());
                textos << corpo;
            }
        return textos;
    }

    int requisicoes(const char *caminho) const
    {
        int n = 0;
        for (const auto &r : standin.requisicoes())
            n += r.urlPath().endsWith(QLatin1String(caminho)) ? 1 : 0;
        return n;
    }

    QVariant coluna(int id, const char *col)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_FIS.CTE WHERE ID_CTE = %2").arg(QLatin1String(col)).arg(id));
    }

    QStringList textosLog() const
    {
        QStringList t;
        for (const LinhaLog &l : logs)
            t << l.texto;
        return t;
    }

    GerenciadorDocumentosStandin standin;
    edoc_manager::ClienteManager cliente;
    test::FreshDatabase banco;
    QList<LinhaLog> logs;
};

// 4.00: each CT-e its own request, in the grid's order, its answer stored; the one that fails its checks is never posted.
TEST_F(EnvioCTeServidor, Layout400SendsEachCTeAloneAndNeverPostsOneThatFailsItsChecks)
{
    semeia(QStringLiteral("4.00"), 4, {2});
    const QList<CTeSelecionado> sel = selecao({1, 2, 3, 4}, {"104", "102", "101", "103"});
    ASSERT_EQ(sel.size(), 4);
    const edoc::TRetornoManager ultimo = envio().enviarLoteCTe(sel);
    EXPECT_EQ(ultimo.chaveAcesso, chave(103));

    const QList<QString> textos = enviados();
    ASSERT_EQ(textos.size(), 3);
    const int ordem[] = {104, 101, 103};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(ordem[i]);
        EXPECT_TRUE(textos[i].startsWith(QStringLiteral("Formato=tx2\r\nincluirCTe\r\nVERSAO_2=4.00\r\nID_3=CTe") + chave(ordem[i]) + QStringLiteral("\r\n")));
        EXPECT_EQ(textos[i].count(QStringLiteral("incluirCTe")), 1);
        EXPECT_FALSE(textos[i].contains(QStringLiteral("incluirenviCTe")));
    }
    for (int id : {1, 3, 4}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(coluna(id, "SITUACAO").toString(), "A");
        EXPECT_FALSE(coluna(id, "NUMERO_PROTOCOLO").toString().isEmpty());
        EXPECT_TRUE(coluna(id, "DATA_AUTORIZACAO").isValid());
        EXPECT_TRUE(coluna(id, "ARQUIVO_CTE").toString().contains(QStringLiteral("<cteProc")));
        EXPECT_EQ(coluna(id, "FORMA_EMISSAO").toInt(), 1);
        EXPECT_TRUE(coluna(id, "CONTINGENCIA_DATA").isNull());
        EXPECT_TRUE(coluna(id, "ARQUIVO_TX2").toString().contains(chave(100 + id)));
        ASSERT_TRUE(standin.documento(chave(100 + id)).has_value());
        EXPECT_EQ(standin.documento(chave(100 + id))->situacao, "AUTORIZADA");
    }
    // The one that failed is as it was: in typing, without text, unknown to the server.
    EXPECT_EQ(coluna(2, "SITUACAO").toString(), "D");
    EXPECT_TRUE(coluna(2, "ARQUIVO_TX2").isNull());
    EXPECT_FALSE(standin.documento(chave(102)).has_value());

    const QStringList t = textosLog();
    const qsizetype erro = t.indexOf(QString::fromUtf8("ERRO TAG CTe ") + chave(102) + QString::fromUtf8(".O campo Base de Cálculo ICMS deverá ser preenchido."));
    ASSERT_GE(erro, 1);
    EXPECT_EQ(logs[erro].cor, QColor(Qt::red));
    EXPECT_EQ(t[erro - 1], QString());
    for (int n : {104, 101, 103}) {
        const qsizetype i = t.indexOf(QStringLiteral("CTe %1 enviado a SEFAZ.").arg(n));
        ASSERT_GE(i, 0) << n;
        EXPECT_EQ(t[i + 1], QStringLiteral("CTe %1 aguardando retorno da SEFAZ").arg(n));
        EXPECT_EQ(t[i + 2], QStringLiteral("CTe: %1 : Resultado: 100  Autorizado o uso da CT-e").arg(n));
        EXPECT_EQ(logs[i + 2].cor, Verde);
        EXPECT_EQ(t[i + 3], QString());
    }
    EXPECT_FALSE(t.contains(QStringLiteral("CTe 102 enviado a SEFAZ.")));
}

// 4.00: an answer other than authorised leaves the CT-e in P without a line; the resolve then finishes it.
// A CT-e of a plant in Mato Grosso do Sul (the view's zone -04:00), issued at the database server's 10:00 and received
// by the manager a minute later, is authorised: its emission is 10:00 of Brasilia's time, the server's, not 10:00 of
// the state's zone, which would stand an hour after the receipt (212).
TEST_F(EnvioCTeServidor, ACTeOfAPlantInAnotherZoneSentNowIsAuthorised)
{
    semeia(QStringLiteral("4.00"), 1);
    c().execute(QStringLiteral("UPDATE KORVA_FIS.V_CTE SET FUSO_HORARIO = '-04:00', DHEMI_13 = '2026-12-14T10:00:00' WHERE ID_CTE = 1"));
    standin.setInstante(QDateTime(QDate(2026, 12, 14), QTime(10, 1), QTimeZone(-3 * 3600)));
    envio().enviarLoteCTe(selecao({1}));
    const auto doc = standin.documento(chave(101));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->situacao, QStringLiteral("AUTORIZADA"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE ID_CTE = 1")).toString(), QStringLiteral("A"));
}

TEST_F(EnvioCTeServidor, Layout400InProcessingStaysInPAndTheResolveFinishesIt)
{
    semeia(QStringLiteral("4.00"), 1);
    // Pending for the send's consultation and the resolve's first one.
    standin.programaChave(chave(101), DesfechoGerenciador::processando(2, QStringLiteral("ENVIADA")));
    envio().enviarLoteCTe(selecao({1}));
    EXPECT_EQ(coluna(1, "SITUACAO").toString(), "P");
    EXPECT_FALSE(textosLog().join(QLatin1Char('\n')).contains(QStringLiteral("Resultado")));

    logs.clear();
    envio().resolverCTes(selecao({1}));
    EXPECT_EQ(requisicoes("/cte/resolve"), 1);
    EXPECT_EQ(requisicoes("/cte/descarta"), 0);
    EXPECT_EQ(coluna(1, "SITUACAO").toString(), "A");
    EXPECT_TRUE(coluna(1, "ARQUIVO_CTE").toString().contains(QStringLiteral("<cteProc")));
    const QStringList t = textosLog();
    EXPECT_EQ(t.mid(0, 3), (QStringList{QStringLiteral("Consultando CTe ..."), QString::fromUtf8("Setando parâmetros ..."), QStringLiteral("Resolvendo CTe...")}));
    EXPECT_TRUE(t.contains(QStringLiteral("CTe: 101 : Resultado: 100  Autorizado o uso da CT-e")));
}

// Before 4.00: one batch with the envelope; the CT-e that fails is left out; a batch without a CT-e is not posted.
TEST_F(EnvioCTeServidor, BatchBefore400WithItsEnvelopeAndNoEmptyBatch)
{
    semeia(QStringLiteral("3.00"), 3, {3});
    envio({}, QStringLiteral("3.00")).enviarLoteCTe(selecao({1, 2, 3}));
    const QList<QString> textos = enviados();
    ASSERT_EQ(textos.size(), 1);
    const QStringList linhas = textos[0].split(QStringLiteral("\r\n"));
    ASSERT_GE(linhas.size(), 6);
    EXPECT_EQ(linhas[0], "incluirenviCTe");
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("idLote=")));
    EXPECT_EQ(linhas[2], "versao=3.00");
    EXPECT_EQ(linhas[3], "salvarenviCTe");
    EXPECT_EQ(linhas[4], "Formato=tx2");
    EXPECT_EQ(linhas[5], "incluirCTe");
    EXPECT_EQ(textos[0].count(QStringLiteral("incluirCTe")), 2);
    EXPECT_EQ(coluna(1, "SITUACAO").toString(), "A");
    EXPECT_EQ(coluna(2, "SITUACAO").toString(), "A");
    EXPECT_EQ(coluna(3, "SITUACAO").toString(), "D");
    const QStringList t = textosLog();
    EXPECT_TRUE(t.contains(QStringLiteral("CTe 101 adicionado ao lote.")));
    EXPECT_TRUE(t.contains(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ")));
    EXPECT_TRUE(t.contains(QStringLiteral("CTe: 102 : Resultado: 100  Autorizado o uso da CT-e")));

    // Only the failing one: no request at all.
    logs.clear();
    envio({}, QStringLiteral("3.00")).enviarLoteCTe(selecao({3}));
    EXPECT_EQ(enviados().size(), 1);
    EXPECT_FALSE(textosLog().contains(QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ")));
}

TEST_F(EnvioCTeServidor, RefusedWhileTheServerNumbersTheCTe)
{
    semeia(QStringLiteral("4.00"), 1);
    standin.setNumeroAutomatico(standins::FamiliaDocumento::CTe, true);
    try {
        envio().enviarLoteCTe(selecao({1}));
        ADD_FAILURE() << "enviou";
    } catch (const RecusaOperacao &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Atenção! Operação não permitida!\r    O ducumento CT-e está com numeração\r      automática ativa no "
                                                 "ManagerEdoc."));
    }
    EXPECT_EQ(coluna(1, "SITUACAO").toString(), "D");
    EXPECT_TRUE(enviados().isEmpty());
}

// FS-DA: the contingency date and reason on the row, the registration logged in green, the CT-e in P.
TEST_F(EnvioCTeServidor, FsdaWritesTheContingencyOnTheRow)
{
    semeia(QStringLiteral("3.00"), 1);
    standin.setModo(standins::FamiliaDocumento::CTe, QStringLiteral("FSDA"));
    envio(formaEmissaoSelecionadaCTe(1, QStringLiteral("queda da internet")), QStringLiteral("3.00")).enviarLoteCTe(selecao({1}));
    EXPECT_EQ(coluna(1, "FORMA_EMISSAO").toInt(), 5);
    EXPECT_EQ(coluna(1, "CONTINGENCIA_JUSTIFICATIVA").toString(), "queda da internet");
    EXPECT_FALSE(coluna(1, "CONTINGENCIA_DATA").isNull());
    EXPECT_EQ(coluna(1, "SITUACAO").toString(), "P");
    EXPECT_TRUE(enviados().value(0).contains(QStringLiteral("XJUST_603=queda da internet")));
    ASSERT_FALSE(logs.isEmpty());
    EXPECT_EQ(logs.last().cor, Verde);
    // The registered CT-e's line carries the contingency's text, as an NF-e's does.
    EXPECT_TRUE(textosLog().contains(QString::fromUtf8("CTe: 101 : Resultado: NFe emitida em Contingência FS-DA"))) << textosLog().join(QLatin1Char('|')).toStdString();
}

// The resolve: the paralysed service, the handle the server does not know, an authorised CT-e, a rejected one.
TEST_F(EnvioCTeServidor, ResolveOutcomes)
{
    semeia(QStringLiteral("4.00"), 3);
    standin.programaChave(chave(101), DesfechoGerenciador::processando(5, QStringLiteral("ENVIADA")));
    standin.programaChave(chave(102), DesfechoGerenciador::processando(5, QStringLiteral("ENVIADA")));
    // Authorised right after the send's consultation.
    standin.programaChave(chave(103), DesfechoGerenciador::processando(1, QStringLiteral("ENVIADA")));
    envio().enviarLoteCTe(selecao({1, 2, 3}));
    for (int id = 1; id <= 3; ++id)
        ASSERT_EQ(coluna(id, "SITUACAO").toString(), "P") << id;

    // Paralysed: logged in red, the CT-e withdrawn and back in typing.
    logs.clear();
    standin.programaCaminho(QStringLiteral("cte/resolve"), DesfechoGerenciador::paralisado(QStringLiteral("108")), 1);
    envio().resolverCTe(1, chave(101), QStringLiteral("101"));
    const qsizetype i = textosLog().indexOf(QString::fromUtf8("SEFAZ: Serviço paralizado Momentaneamente"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(logs[i].cor, QColor(Qt::red));
    EXPECT_EQ(coluna(1, "SITUACAO").toString(), "D");
    EXPECT_EQ(coluna(1, "FORMA_EMISSAO").toInt(), 1);
    EXPECT_EQ(requisicoes("/cte/descarta"), 1);

    // The server no longer holds the handle: nothing withdrawn, back in typing.
    standin.programaCaminho(QStringLiteral("cte/resolve"),
                            DesfechoGerenciador::excecao(QStringLiteral("EspdManCTeHandleNotFoundException"), QStringLiteral("CTe nao encontrado")), 1);
    envio().resolverCTe(2, chave(102), QStringLiteral("102"));
    EXPECT_EQ(coluna(2, "SITUACAO").toString(), "D");
    EXPECT_EQ(requisicoes("/cte/descarta"), 1);

    // Authorised meanwhile: no resolve request; stored as authorised with its XML.
    const int resolves = requisicoes("/cte/resolve");
    logs.clear();
    envio().resolverCTe(3, chave(103), QStringLiteral("103"));
    EXPECT_EQ(requisicoes("/cte/resolve"), resolves);
    EXPECT_EQ(coluna(3, "SITUACAO").toString(), "A");
    EXPECT_TRUE(coluna(3, "ARQUIVO_CTE").toString().contains(QStringLiteral("<cteProc")));
    EXPECT_TRUE(textosLog().contains(QStringLiteral("CTe: 103 : Resultado: 100  Autorizado o uso da CT-e")));
}

// The resolve of a CT-e the server reports rejected ("REJEITADA"): a plain rejection is settled without a resolve
// request (withdrawn at the server, back in typing, its line in red); one whose text says the authority already has
// the CT-e (duplicity, "AUTORIZADO") is still in processing, so the resolve is asked and the CT-e stays in P.
TEST_F(EnvioCTeServidor, ResolveOfARejectedCTe)
{
    const struct
    {
        const char *codigo, *motivo;
        bool resolve;
        const char *situacao;
    } casos[] = {
        {"539", "Rejeicao: CT-e com chave de acesso divergente", false, "D"},
        {"204", "Rejeicao: Duplicidade de CT-e", true, "P"},
        {"218", "Rejeicao: CT-e ja esta AUTORIZADO na base de dados", true, "P"},
    };
    semeia(QStringLiteral("4.00"), 1);
    for (const auto &caso : casos) {
        c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 1"));
        standin.limpaProgramacao();
        standin.programaChave(chave(101), DesfechoGerenciador::rejeita(QLatin1String(caso.codigo), QLatin1String(caso.motivo)));
        envio().enviarLoteCTe(selecao({1}));
        ASSERT_EQ(coluna(1, "SITUACAO").toString(), "P") << caso.codigo << ": a rejection after the send waits for the resolve";
        const int resolves = requisicoes("/cte/resolve"), descartes = requisicoes("/cte/descarta");
        logs.clear();
        envio().resolverCTe(1, chave(101), QStringLiteral("101"));
        EXPECT_EQ(coluna(1, "SITUACAO").toString(), QLatin1String(caso.situacao)) << caso.codigo;
        EXPECT_EQ(requisicoes("/cte/resolve") - resolves, caso.resolve ? 1 : 0) << caso.codigo;
        EXPECT_EQ(requisicoes("/cte/descarta") - descartes, caso.resolve ? 0 : 1) << caso.codigo;
        if (!caso.resolve) {
            const QString linha = QStringLiteral("CTe: 101 : Resultado: ") + QLatin1String(caso.codigo) + QStringLiteral("  ") + QLatin1String(caso.motivo);
            const qsizetype i = textosLog().indexOf(linha);
            ASSERT_GE(i, 0) << textosLog().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(logs[i].cor, QColor(Qt::red));
        }
    }
}

// The service status with an expired certificate: reported, not read as a status.
TEST_F(EnvioCTeServidor, StatusWithAnExpiredCertificate)
{
    semeia(QStringLiteral("4.00"), 0);
    bool vencido = false;
    const QString normal = envio().consultarStatusCTe(vencido);
    EXPECT_FALSE(vencido);
    EXPECT_EQ(validarStatusCTe(normal).item, 0);
    standin.setVencimentoCertificado(QStringLiteral("12345678000195"), QDateTime(QDate(2026, 1, 10), QTime(8, 0)));
    const QString resposta = envio().consultarStatusCTe(vencido);
    EXPECT_TRUE(vencido);
    EXPECT_EQ(avisoCertificadoVencido(resposta), QString::fromUtf8("Atenção! CERTIFICADO VENCIDO EM 10/01/2026 08:00:00"));
}

// The mode change asks for the mode's word without its hyphen.
TEST_F(EnvioCTeServidor, TheModeChangeSendsTheWordWithoutItsHyphen)
{
    semeia(QStringLiteral("4.00"), 0);
    for (const auto &[descricao, palavra] : {std::pair{"FS-DA", "FSDA"}, {"SVC-SP", "SVCSP"}, {"SVC-RS", "SVCRS"}, {"Normal", "Normal"}}) {
        envio().alterarModoCTe(QLatin1String(descricao));
        EXPECT_EQ(standin.modo(standins::FamiliaDocumento::CTe).toStdString(), palavra);
        const QString alvo = QString::fromLatin1(standin.requisicoes().last().path);
        EXPECT_TRUE(alvo.endsWith(QStringLiteral("cte/modo?Modo=") + QLatin1String(palavra))) << alvo.toStdString();
    }
}

// Discarding a CT-e the server does not know succeeds silently; another failure is reported, the server's error
// answer and a request without an answer (503) alike.
TEST_F(EnvioCTeServidor, DiscardOfAnUnknownCTeIsSilent)
{
    semeia(QStringLiteral("4.00"), 0);
    EXPECT_NO_THROW(envio().descartarCTe(chave(199)));
    const std::pair<DesfechoGerenciador, const char *> falhas[] = {
        {DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("falhou")), "EspdManException falhou"},
        {DesfechoGerenciador::indisponivel(), "HTTP 503"}};
    for (const auto &[falha, texto] : falhas) {
        standin.programaCaminho(QStringLiteral("cte/descarta"), falha, 1);
        try {
            envio().descartarCTe(chave(199));
            ADD_FAILURE() << "descartou: " << texto;
        } catch (const core::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Problemas ao descartar CTe do Manager e-Doc!"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(texto))) << e.message().toStdString();
        }
    }
}

// An answer without its XML and a failing XML request leave the stored XML as it was.
TEST_F(EnvioCTeServidor, NoXmlLeavesTheStoredOneUnchanged)
{
    semeia(QStringLiteral("4.00"), 1);
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ARQUIVO_CTE = 'anterior' WHERE ID_CTE = 1"));
    standin.programaCaminho(QStringLiteral("cte/xml"), DesfechoGerenciador::indisponivel());
    edoc::TRetornoManager r;
    r.id_documento = 1;
    r.chaveAcesso = chave(101);
    envio().recuperarXMLCTe(r);
    EXPECT_EQ(coluna(1, "ARQUIVO_CTE").toString(), "anterior");
    standin.programaCaminho(QStringLiteral("cte/xml"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("sem xml")));
    envio().recuperarXMLCTe(r);
    EXPECT_EQ(coluna(1, "ARQUIVO_CTE").toString(), "anterior");
}

// Every late answer on an authorised CT-e: the row stays authorised with its protocol and XML, nothing is
// withdrawn at the server, and a red line says why.
TEST_F(EnvioCTeServidor, ALateAnswerLeavesAnAuthorisedCTeAuthorised)
{
    semeia(QStringLiteral("4.00"), 1);
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', NUMERO_PROTOCOLO = '135260000000101', ARQUIVO_CTE = '<cteProc/>' WHERE ID_CTE = 1"));
    for (const test::RespostaTardia &k : test::kRespostasTardias) {
        SCOPED_TRACE(k.cStat);
        logs.clear();
        edoc::TRetornoManager r;
        r.id_documento = 1;
        r.chaveAcesso = chave(101);
        r.codigoRetorno = QLatin1String(k.cStat);
        r.situacao = QLatin1String(k.letra);
        envio().tratarRetornoCTe(r, true);
        EXPECT_EQ(coluna(1, "SITUACAO").toString(), QStringLiteral("A"));
        EXPECT_EQ(coluna(1, "NUMERO_PROTOCOLO").toString(), QStringLiteral("135260000000101"));
        EXPECT_EQ(coluna(1, "ARQUIVO_CTE").toString(), QStringLiteral("<cteProc/>"));
        ASSERT_FALSE(logs.isEmpty());
        EXPECT_EQ(logs.last().texto, test::linhaRespostaTardia("CT-e", 1, k));
        EXPECT_EQ(logs.last().cor, QColor(Qt::red));
    }
    EXPECT_EQ(requisicoes("cte/descarta"), 0);
}

// A late "authorised" for an authorised CT-e, without a protocol or with another one, carrying that answer's XML:
// the row keeps its protocol, date and XML, with a red line that says why; the same authorisation read again
// changes nothing and says nothing.
TEST_F(EnvioCTeServidor, ALateAuthorisationLeavesTheAuthorisedCTeAsItWas)
{
    semeia(QStringLiteral("4.00"), 1);
    const QDateTime autorizada(QDate(2026, 12, 17), QTime(10, 0, 5));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', NUMERO_PROTOCOLO = '135260000000101', ARQUIVO_CTE = '<cteProc>guardado</cteProc>', "
                               "DATA_AUTORIZACAO = :D WHERE ID_CTE = 1"),
                db::Params{}.set(QStringLiteral("D"), autorizada, db::ParamType::DateTime));
    std::vector<std::pair<QString, QString>> casos; // protocol of the answer, the line it gives (none: no line)
    for (const test::AutorizacaoTardia &k : test::kAutorizacoesTardias)
        casos.push_back({QLatin1String(k.protocolo), test::linhaAutorizacaoTardia("CT-e", 1, QStringLiteral("135260000000101"), k)});
    casos.push_back({QStringLiteral("135260000000101"), QString()});
    for (const auto &[protocolo, linha] : casos) {
        SCOPED_TRACE(protocolo.toStdString());
        logs.clear();
        edoc::TRetornoManager r;
        r.id_documento = 1;
        r.chaveAcesso = chave(101);
        r.codigoRetorno = QStringLiteral("100");
        r.descricaoRetorno = QStringLiteral("Autorizado o uso do CT-e");
        r.situacao = QStringLiteral("A");
        r.protocolo = protocolo;
        r.dataAutorizacao = QStringLiteral("18/12/2026 11:30:00");
        r.xmlDestinatario = QStringLiteral("<cteProc>outro</cteProc>");
        envio().tratarRetornoCTe(r, true);
        EXPECT_EQ(coluna(1, "SITUACAO").toString(), QStringLiteral("A"));
        EXPECT_EQ(coluna(1, "NUMERO_PROTOCOLO").toString(), QStringLiteral("135260000000101"));
        EXPECT_EQ(coluna(1, "DATA_AUTORIZACAO").toDateTime(), autorizada);
        EXPECT_EQ(coluna(1, "ARQUIVO_CTE").toString(), QStringLiteral("<cteProc>guardado</cteProc>"));
        const bool disse = std::any_of(logs.cbegin(), logs.cend(), [&](const auto &l) { return l.texto == linha && l.cor == QColor(Qt::red); });
        if (linha.isEmpty()) {
            EXPECT_FALSE(std::any_of(logs.cbegin(), logs.cend(), [](const auto &l) { return l.cor == QColor(Qt::red); }));
        } else {
            EXPECT_TRUE(disse);
        }
    }
}

} // namespace envio_cte_test
