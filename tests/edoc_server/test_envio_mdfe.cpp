// The MDF-e sent to the document-manager stand-in as the console sends it: the batch, its answers applied to the
// manifest rows (situation, protocol, date, XML, emission form), the contingency, the resolve, the discard and
// the log lines; the checks before sending and the readers of the server's answers.
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_server/core/EnvioMDFe.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/MDFeFixture.h"
#include "tests/edoc_server/ClienteTeste.h"
#include "tests/support/RelogioDosPares.h"
#include "tests/support/RespostasTardias.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZonaDaEstacao.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <QTimeZone>
#include <QUrl>

using namespace korva;
using namespace korva::edoc_server;
using namespace korva::test::mdfe;
using korva::standins::DesfechoGerenciador;
using korva::standins::GerenciadorDocumentosStandin;

namespace {

const QColor VerdeLog(0, 128, 0);

struct LinhaMDFe
{
    QString texto;
    QColor cor;
};

// --- the readers, without a server

TEST(EnvioMDFeLeitura, KeysOfTheSendAnswer)
{
    const struct
    {
        const char *nome, *resposta;
        QStringList chaves;
    } casos[] = {
        {"three fields: the second", "77|3526|AUTORIZADA|100|ok", {QStringLiteral("3526")}},
        {"a line with 999 names the key first", "3527|999|MDF-e registrado", {QStringLiteral("3527")}},
        {"CONTINGÊNCIA in any case of a to z", "3528|x|mdf-e registrado em contingÊncia", {QStringLiteral("3528")}},
        {"several lines, one without a second delimiter and one with an empty key skipped", "1|3529|A\r\n2|3530\r\n3||B\r\n4|3531|C",
         {QStringLiteral("3529"), QStringLiteral("3531")}},
        {"nothing", "", {}},
    };
    for (const auto &k : casos)
        EXPECT_EQ(chavesDoEnvioMDFe(QString::fromUtf8(k.resposta), QStringLiteral("|")), k.chaves) << k.nome;
}

TEST(EnvioMDFeLeitura, StatusAnswerAndModeItem)
{
    const struct
    {
        const char *resposta, *ambiente;
        int item;
        const char *sefaz;
    } casos[] = {
        {"AMBIENTE=Homologação|MODOATUAL=Normal|NORMAL=SP: Em operação|[Estatística]x", "Homologação", 0, "Em operação"},
        // Upper case is not the box's "Normal": the contingency item.
        {"AMBIENTE=Produção;MODOATUAL=NORMAL|NORMAL=SP: Em operação[Estatística]", "Produção", 1, "Em operação"},
        {"AMBIENTE=Produção|MODOATUAL=Contingencia|NORMAL=SP: Paralisado|[Estatística]", "Produção", 1, "Paralisado"},
    };
    for (const auto &k : casos) {
        const StatusMDFe s = validarStatusMDFe(QString::fromUtf8(k.resposta));
        EXPECT_EQ(s.ambiente, QString::fromUtf8(k.ambiente)) << k.resposta;
        EXPECT_EQ(s.item, k.item) << k.resposta;
        EXPECT_EQ(s.sefaz, QString::fromUtf8(k.sefaz)) << k.resposta;
    }
}

TEST(EnvioMDFeLeitura, LogLineOfAnAnswer)
{
    const struct
    {
        const char *situacao, *forma, *texto;
        QColor cor;
    } casos[] = {
        {"A", "NORMAL", "MDFe: 12 : Resultado: 100  Autorizado", VerdeLog},
        {"E", "NORMAL", "MDFe: 12 : Resultado: 100  Autorizado", VerdeLog},
        {"C", "NORMAL", "MDFe: 12 : Resultado: Autorizado", VerdeLog},
        {"P", "CONTINGENCIA", "MDFe: 12 : Resultado: Autorizado", VerdeLog},
        {"P", "NORMAL", "MDFe: 12 : Resultado: 100  Autorizado", QColor(Qt::red)},
        {"D", "NORMAL", "MDFe: 12 : Resultado: 100  Autorizado", QColor(Qt::red)},
        {"G", "NORMAL", "MDFe: 12 : Resultado: 100  Autorizado", QColor(Qt::red)},
        {"RECEBIDA", "NORMAL", "MDFe: 12 : Resultado: 100  Autorizado", QColor(Qt::black)},
    };
    for (const auto &k : casos) {
        edoc::TRetornoManager r;
        r.situacao = QString::fromLatin1(k.situacao);
        r.descricaoFormaEmissao = QString::fromLatin1(k.forma);
        r.numero_documento = QStringLiteral("12");
        r.codigoRetorno = QStringLiteral(" 100 ");
        r.descricaoRetorno = QStringLiteral("Autorizado");
        const LinhaLog l = exibirRetornoMDFe(r);
        EXPECT_EQ(l.texto, QString::fromLatin1(k.texto)) << k.situacao;
        EXPECT_EQ(l.cor, k.cor) << k.situacao;
    }
}

TEST(EnvioMDFeLeitura, EmissionFormOfTheModeBox)
{
    EXPECT_EQ(carregarModosMDFe(), (QStringList{QStringLiteral("Normal"), QString::fromUtf8("Contingência")}));
    EXPECT_EQ(lerFormaEmissaoMDFe(1, QStringLiteral("queda")).codigo, 2);
    EXPECT_EQ(lerFormaEmissaoMDFe(1, QStringLiteral("queda")).descricao, QStringLiteral("CONTINGENCIA"));
    for (int item : {0, -1, 2}) {
        EXPECT_EQ(lerFormaEmissaoMDFe(item, QString()).codigo, 1);
        EXPECT_EQ(lerFormaEmissaoMDFe(item, QString()).descricao, QStringLiteral("NORMAL"));
    }
}

// --- through the stand-in

class EnvioMDFeServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.listen());
        standin.setInstante(test::recebimentoDosDocumentosDeTeste());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        banco = test::freshDatabase();
        plantaMDFe(c());
        mdfeUmaCidade(c());
        mdfeVariasCidades(c());
        // 503: the one-town manifest again under another number, loaded in Campinas with the NF-e for São Paulo (and no
        // CT-e: its totals say so, as the authority compares them with the documents listed), its driver.
        auto linha503 = linhaMDFe(503, 503, kChave503);
        linha503[QStringLiteral("TOTAL_QUANTIDADE_CTE")] = 0;
        test::insere(c(), QStringLiteral("KORVA_FIS.MDFE"), linha503);
        test::insere(c(), QStringLiteral("KORVA_FIS.MDFE_LOCAL_CARREGAMENTO"),
                     {{"ID_MDFE_LOCAL_CARREGAMENTO", 4}, {"ID_MDFE", 503}, {"CODIGO_MUNICIPIO", 3509502}, {"NOME_MUNICIPIO", "CAMPINAS"}});
        test::insere(c(), QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"),
                     {{"ID_MDFE_DOCUMENTO", 21}, {"ID_MDFE", 503}, {"MODELO_TIPO", 3}, {"ID_NOTA_FISCAL", 60}, {"MUNICIPIO_DESCARREGAMENTO_ID", 10}});
        test::insere(c(), QStringLiteral("KORVA_FIS.MDFE_MOTORISTA"), {{"ID_MDFE_MOTORISTA", 9}, {"ID_MDFE", 503}, {"NOME", "JOSE DA SILVA"}, {"CPF", "12345678909"}});
        test::configuraClienteTeste(cliente, standin.porta(), QStringLiteral("12345678000195"));
    }

    db::Connection &c() { return *banco.connection; }

    QList<MDFeSelecionado> seleciona(const QList<int> &ids)
    {
        c().execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"));
        for (int id : ids)
            c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N)"), {{QStringLiteral("N"), id}});
        return lerMDFeSelecionados(c());
    }

    EnvioMDFe envio(const FormaEmissaoMDFe &forma = {}, const QString &fuso = QStringLiteral("-03:00"))
    {
        edoc_manager::ContextoTx2MDFe k;
        k.ambiente = QStringLiteral("H");
        k.codigoCsrt = kCsrt;
        k.fusoHorario = fuso;
        return EnvioMDFe(c(), cliente, forma, k, [this](const QString &texto, const QColor &cor) { log.append({texto, cor}); });
    }

    QVariant campo(int id, const char *coluna)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID").arg(QLatin1String(coluna)), {{QStringLiteral("ID"), id}});
    }
    QString situacao(int id) { return campo(id, "SITUACAO_MDFE").toString(); }

    QColor cor(const QString &texto) const
    {
        for (const LinhaMDFe &l : log)
            if (l.texto == texto)
                return l.cor;
        return {};
    }
    bool registrou(const QString &texto) const
    {
        return std::any_of(log.cbegin(), log.cend(), [&](const LinhaMDFe &l) { return l.texto == texto; });
    }
    QStringList lotesRecebidos() const
    {
        QStringList lotes;
        for (const auto &r : standin.requisicoes())
            if (r.urlPath().endsWith(QLatin1String("mdfe/envia"))) {
                const QByteArray corpo = r.body;
                lotes << QUrl::fromPercentEncoding(corpo.mid(corpo.indexOf('=') + 1));
            }
        return lotes;
    }
    int pedidos(const char *caminho) const
    {
        const auto r = standin.requisicoes();
        return int(std::count_if(r.cbegin(), r.cend(), [&](const auto &q) { return q.urlPath().endsWith(QLatin1String(caminho)); }));
    }

    GerenciadorDocumentosStandin standin;
    test::FreshDatabase banco;
    edoc_manager::ClienteManager cliente;
    QList<LinhaMDFe> log;
};

// The console of a plant in Mato Grosso do Sul: the workstation's clock at -04:00, the database server's at
// Brasilia's, the builder given no zone of its own (as the consoles build it). The manifest issued at the server's
// 08:00 and received by the manager a minute later is authorised: its emission is 08:00 of Brasilia's time, not
// 08:00 of the workstation's zone, which would stand an hour after the receipt (212).
TEST_F(EnvioMDFeServidor, AManifestSentFromAWorkstationInAnotherZoneIsAuthorised)
{
    const test::ZonaDaEstacao estacao("America/Campo_Grande");
    standin.setInstante(QDateTime(QDate(2026, 12, 14), QTime(8, 1), QTimeZone(-3 * 3600)));
    envio({}, QString()).enviarLoteMDFe(seleciona({501}));
    const QStringList lotes = lotesRecebidos();
    ASSERT_EQ(lotes.size(), 1);
    EXPECT_TRUE(lotes[0].split(QStringLiteral("\r\n")).contains(QStringLiteral("DHEMI_14=2026-12-14T08:00:00-03:00"))) << lotes[0].toStdString();
    EXPECT_EQ(situacao(501), QStringLiteral("A"));
    EXPECT_TRUE(standin.documento(kChave501).has_value());
}

// Three manifests in one batch: one authorised and stored, one rejected, one still in processing; the resolve
// settles the processing one and puts the rejected one back in typing, withdrawn from the server.
TEST_F(EnvioMDFeServidor, BatchAuthorisedRejectedAndProcessingSettledByResolve)
{
    standin.programaChave(kChave502, DesfechoGerenciador::rejeita(QStringLiteral("611"), QStringLiteral("Rejeicao: Existe MDF-e nao encerrado")));
    standin.programaChave(kChave503, DesfechoGerenciador::processando(3, QStringLiteral("ENVIADA")));
    const QList<MDFeSelecionado> selecao = seleciona({503, 501, 502});
    ASSERT_EQ(selecao.size(), 3);
    EXPECT_EQ(selecao[0].idMdfe, 501);
    EXPECT_EQ(selecao[0].chave, kChave501);

    envio().enviarLoteMDFe(selecao);

    // One batch: the format line, then each manifest's text with the batch's number.
    const QStringList lotes = lotesRecebidos();
    ASSERT_EQ(lotes.size(), 1);
    const QStringList linhas = lotes[0].split(QStringLiteral("\r\n"));
    EXPECT_EQ(linhas.value(0), QStringLiteral("Formato=tx2"));
    EXPECT_EQ(linhas.value(1), QStringLiteral("incluirenviMDFe"));
    EXPECT_EQ(lotes[0].count(QStringLiteral("incluirenviMDFe")), 3);
    EXPECT_EQ(lotes[0].count(linhas.value(2)), 3) << linhas.value(2).toStdString();
    EXPECT_TRUE(linhas.value(2).startsWith(QStringLiteral("idLote=")));

    // Authorised: situation, protocol, date, the XML the server holds (out of its CDATA), the text kept.
    const auto autorizado = standin.documento(kChave501);
    ASSERT_TRUE(autorizado.has_value());
    EXPECT_EQ(situacao(501), QStringLiteral("A"));
    EXPECT_EQ(campo(501, "NUMERO_PROTOCOLO").toString(), autorizado->protocolo);
    EXPECT_FALSE(campo(501, "DATA_AUTORIZACAO").isNull());
    const QString xml = campo(501, "ARQUIVO_MDFE").toString();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<mdfeProc"))) << xml.toStdString();
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</mdfeProc>")));
    EXPECT_TRUE(campo(501, "ARQUIVO_TX2").toString().startsWith(QStringLiteral("incluirenviMDFe\nidLote=")));
    EXPECT_EQ(campo(501, "USUARIO_TRANSMISSAO").toString(), c().user());
    EXPECT_EQ(campo(501, "FORMA_EMISSAO").toInt(), 1);
    EXPECT_TRUE(campo(501, "CONTINGENCIA_DATA").isNull());
    EXPECT_EQ(cor(QStringLiteral("MDFe: 501 : Resultado: 100  Autorizado o uso da MDF-e")), VerdeLog);
    // Rejected after a send: still in P, nothing withdrawn, the rejection in red.
    EXPECT_EQ(situacao(502), QStringLiteral("P"));
    EXPECT_TRUE(standin.documento(kChave502).has_value());
    EXPECT_EQ(cor(QStringLiteral("MDFe: 502 : Resultado: 611  Rejeicao: Existe MDF-e nao encerrado")), QColor(Qt::red));
    // In processing: P.
    EXPECT_EQ(situacao(503), QStringLiteral("P"));
    EXPECT_TRUE(registrou(QStringLiteral("MDFe 503 adicionado ao lote.")));

    log.clear();
    envio().resolverMDFes(seleciona({502, 503}));
    EXPECT_EQ(situacao(503), QStringLiteral("A"));
    EXPECT_EQ(campo(503, "NUMERO_PROTOCOLO").toString(), standin.documento(kChave503)->protocolo);
    EXPECT_EQ(pedidos("mdfe/resolve"), 1);
    EXPECT_EQ(situacao(502), QStringLiteral("D"));
    EXPECT_EQ(campo(502, "FORMA_EMISSAO").toInt(), 1);
    EXPECT_FALSE(standin.documento(kChave502).has_value());
    EXPECT_TRUE(registrou(QStringLiteral("Consultando MDFe ...")));
    EXPECT_EQ(cor(QStringLiteral("MDFe: 503 : Resultado: 100  Autorizado o uso da MDF-e")), VerdeLog);
}

// In contingency the server registers the manifest: it waits in P with the form, the date and the reason. Its key
// carries the emission type 2 (check digit 7 worked out apart), as the document does.
TEST_F(EnvioMDFeServidor, ContingencyRegistersTheManifestWithItsReason)
{
    const QString chave = QStringLiteral("35261212345678000195580010000005012000005017");
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET CHAVE_ACESSO = :K, DIGITO_CHAVE = 7 WHERE ID_MDFE = 501"), {{QStringLiteral("K"), chave}});
    standin.setModo(standins::FamiliaDocumento::MDFe, QStringLiteral("CONTINGENCIA"));
    envio(lerFormaEmissaoMDFe(1, QStringLiteral("Sem sinal na rodovia"))).enviarLoteMDFe(seleciona({501}));
    EXPECT_EQ(situacao(501), QStringLiteral("P"));
    EXPECT_EQ(campo(501, "FORMA_EMISSAO").toInt(), 2);
    EXPECT_EQ(campo(501, "CONTINGENCIA_JUSTIFICATIVA").toString(), QStringLiteral("Sem sinal na rodovia"));
    EXPECT_EQ(campo(501, "CONTINGENCIA_DATA").toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    EXPECT_EQ(cor(QString::fromUtf8("MDFe: 501 : Resultado: MDFe emitido em Contingência")), VerdeLog);
    ASSERT_TRUE(standin.documento(chave).has_value());
    EXPECT_EQ(standin.documento(chave)->situacao, QStringLiteral("REGISTRADA"));
}

TEST_F(EnvioMDFeServidor, RefusedBeforeAnythingIsSent)
{
    const QString soDigitacao = QString::fromUtf8("Atenção! Somente é permitido enviar MDFe em Digitação!\rUtilize o botão resolver caso tenha MDFe em "
                                                  "Processamento.");
    const QString soProcessamento = QString::fromUtf8("Atenção! Somente é permitido resolver MDFe em Processamento!\rUtilize o botão enviar caso tenha "
                                                      "MDFe em Digitação.");
    const QString semMotivo = QString::fromUtf8("Atenção! Informe o motivo da Contingência para prosseguir! ");
    const QString vazia = QString::fromUtf8("Atenção! Selecione um MDFe para prosseguir! ");
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 503"));
    const struct
    {
        const char *nome;
        QList<int> ids;
        char operacao;
        FormaEmissaoMDFe forma;
        QStringList avisos;
    } casos[] = {
        {"nothing selected", {}, 'E', {}, {vazia}},
        {"typing ones are sent", {501, 502}, 'E', {}, {}},
        {"one in processing is not sent", {501, 503}, 'E', {}, {soDigitacao}},
        {"only processing ones are resolved", {501, 503}, 'R', {}, {soProcessamento}},
        {"the processing one is resolved", {503}, 'R', {}, {}},
        {"contingency without a reason, and a wrong situation: both warnings", {503}, 'E', lerFormaEmissaoMDFe(1, QStringLiteral("   ")),
         {soDigitacao, semMotivo}},
        {"contingency with its reason", {501}, 'E', lerFormaEmissaoMDFe(1, QStringLiteral("queda")), {}},
        {"resolve ignores the reason", {503}, 'R', lerFormaEmissaoMDFe(1, QString()), {}},
    };
    for (const auto &k : casos)
        EXPECT_EQ(verificaSelecaoEnvioMDFe(c(), seleciona(k.ids), QChar::fromLatin1(k.operacao), k.forma), k.avisos) << k.nome;

    // The shipping list's invoices: one in processing holds the manifest back; typed in FS-DA it does not.
    test::insere(c(), QStringLiteral("KORVA_MAT.NOTA_SAIDA"),
                 {{"SEQUENCIAL_NOTA_SAIDA", 1}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ROMANEIO", 1401}, {"ID_NOTA_FISCAL", 60}});
    const MDFeSelecionado m501 = seleciona({501}).value(0);
    const struct
    {
        const char *situacao;
        int forma;
        bool recusa;
    } notas[] = {{"A", 1, false}, {"C", 1, false}, {"T", 1, false}, {"P", 1, true}, {"D", 1, true}, {"D", 2, false}, {"G", 1, true}};
    for (const auto &n : notas) {
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = :S, FORMA_EMISSAO = :F WHERE ID_NOTA_FISCAL = 60"),
                    {{QStringLiteral("S"), QString::fromLatin1(n.situacao)}, {QStringLiteral("F"), n.forma}});
        const QString aviso = verificarNotasMDFe(c(), m501);
        EXPECT_EQ(aviso.isEmpty(), !n.recusa) << n.situacao << n.forma;
        if (n.recusa) {
            EXPECT_EQ(aviso, QString::fromUtf8("Atenção! Não foi possível transmitir MDFe: Documento 501\rPossui nota(s) em que a situação não está "
                                               "Autorizada, Cancelada ou Contingência."));
        }
    }

    standin.setNumeroAutomatico(standins::FamiliaDocumento::MDFe, true);
    EXPECT_THROW(envio().enviarLoteMDFe(seleciona({501})), RecusaOperacao);
    EXPECT_EQ(situacao(501), QStringLiteral("D"));
    EXPECT_TRUE(lotesRecebidos().isEmpty());
}

// A resolve whose request fails puts the manifest back in typing; it is withdrawn from the server unless the
// server does not know it.
TEST_F(EnvioMDFeServidor, AFailingResolveGoesBackToTyping)
{
    standin.programaChave(kChave501, DesfechoGerenciador::processando(5, QStringLiteral("ENVIADA")));
    standin.programaChave(kChave502, DesfechoGerenciador::processando(5, QStringLiteral("ENVIADA")));
    envio().enviarLoteMDFe(seleciona({501, 502}));
    ASSERT_EQ(situacao(501), QStringLiteral("P"));

    standin.programaCaminho(QStringLiteral("mdfe/resolve"),
                            DesfechoGerenciador::excecao(QStringLiteral("EspdManCTeHandleNotFoundException"), QStringLiteral("Documento nao encontrado")), 1);
    envio().resolverMDFe(501, kChave501, QStringLiteral("501"));
    EXPECT_EQ(situacao(501), QStringLiteral("D"));
    EXPECT_TRUE(standin.documento(kChave501).has_value());

    standin.programaCaminho(QStringLiteral("mdfe/resolve"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("Falha")), 1);
    log.clear();
    envio().resolverMDFe(502, kChave502, QStringLiteral("502"));
    EXPECT_EQ(situacao(502), QStringLiteral("D"));
    EXPECT_FALSE(standin.documento(kChave502).has_value());
    EXPECT_EQ(cor(QStringLiteral("EspdManException Falha")), QColor(Qt::red));
}

// The XML the answer carries is stored when it is the processed manifest of the key, valid against the national
// schema; another one is not, and the clerk is told; one the server answers with an error leaves two blanks.
TEST_F(EnvioMDFeServidor, TheStoredXmlOfAnAnswer)
{
    envio().enviarLoteMDFe(seleciona({501}));
    ASSERT_EQ(situacao(501), QStringLiteral("A"));
    const QString processado = campo(501, "ARQUIVO_MDFE").toString();
    ASSERT_TRUE(processado.startsWith(QLatin1String("<mdfeProc"))) << processado.left(200).toStdString();
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET ARQUIVO_MDFE = NULL WHERE ID_MDFE = 501"));
    EnvioMDFe e = envio();
    edoc::TRetornoManager r;
    r.id_documento = 501;
    r.chaveAcesso = kChave501;
    const struct
    {
        const char *nome;
        QString xml;
        const char *motivo; // in the red line; nullptr: stored
    } casos[] = {
        {"not a processed document of the layout", QStringLiteral("<mdfeProc>x</mdfeProc>"), "é o da chave (nenhuma)"},
        {"another key's", QString(processado).replace(kChave501, kChave502), "não o da chave " "35261212345678000195580010000005011000005019"},
        {"not XML", QStringLiteral("<mdfeProc>"), "não é XML bem formado"},
        {"the manifest of the key", processado, nullptr},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        log.clear();
        r.xmlDestinatario = k.xml;
        e.recuperarXMLMDFe(r);
        if (k.motivo) {
            EXPECT_TRUE(campo(501, "ARQUIVO_MDFE").isNull());
            ASSERT_FALSE(log.isEmpty());
            EXPECT_TRUE(log.last().texto.startsWith(QString::fromUtf8("O XML autorizado que o Manager eDoc entregou para a MDF-e %1 não foi gravado: ").arg(kChave501)))
                << log.last().texto.toStdString();
            EXPECT_EQ(log.last().cor, QColor(Qt::red));
            EXPECT_TRUE(log.last().texto.contains(QString::fromUtf8(k.motivo))) << log.last().texto.toStdString();
        } else {
            EXPECT_EQ(campo(501, "ARQUIVO_MDFE").toString(), processado);
        }
    }
    // The processed manifest stored, a later answer leaves it as it is, the not-found error too.
    r.xmlDestinatario.clear();
    standin.programaCaminho(QStringLiteral("mdfe/consulta"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("x")), 1);
    e.recuperarXMLMDFe(r);
    EXPECT_EQ(campo(501, "ARQUIVO_MDFE").toString(), processado);
    // Not on the server, for a manifest without its XML: its answer is the not-found error, stored as blanks.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET ARQUIVO_MDFE = NULL WHERE ID_MDFE = 501"));
    standin.programaCaminho(QStringLiteral("mdfe/consulta"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("x")), 1);
    e.recuperarXMLMDFe(r);
    EXPECT_EQ(campo(501, "ARQUIVO_MDFE").toString(), QStringLiteral("  "));
}

// Every late answer on an authorised manifest: the row stays authorised with its protocol, nothing is withdrawn
// at the server, and a red line says why.
TEST_F(EnvioMDFeServidor, ALateAnswerLeavesAnAuthorisedManifestAuthorised)
{
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', NUMERO_PROTOCOLO = '958260000000501' WHERE ID_MDFE = 501"));
    for (const test::RespostaTardia &k : test::kRespostasTardias) {
        SCOPED_TRACE(k.cStat);
        log.clear();
        edoc::TRetornoManager r;
        r.id_documento = 501;
        r.chaveAcesso = campo(501, "CHAVE_ACESSO").toString();
        r.codigoRetorno = QLatin1String(k.cStat);
        r.situacao = QLatin1String(k.letra);
        envio().tratarRetornoMDFe(r, true);
        EXPECT_EQ(situacao(501), QStringLiteral("A"));
        EXPECT_EQ(campo(501, "NUMERO_PROTOCOLO").toString(), QStringLiteral("958260000000501"));
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.last().texto, test::linhaRespostaTardia("MDF-e", 501, k));
        EXPECT_EQ(log.last().cor, QColor(Qt::red));
    }
    EXPECT_EQ(pedidos("mdfe/descarta"), 0);
}

// A late "authorised" for an authorised manifest, without a protocol or with another one, carrying that answer's
// XML: the row keeps its protocol, date and XML, with a red line that says why; the same authorisation read again
// changes nothing and says nothing.
TEST_F(EnvioMDFeServidor, ALateAuthorisationLeavesTheAuthorisedManifestAsItWas)
{
    const QDateTime autorizada(QDate(2026, 12, 17), QTime(10, 0, 5));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', NUMERO_PROTOCOLO = '958260000000501', "
                               "ARQUIVO_MDFE = '<mdfeProc>guardado</mdfeProc>', DATA_AUTORIZACAO = :D WHERE ID_MDFE = 501"),
                db::Params{}.set(QStringLiteral("D"), autorizada, db::ParamType::DateTime));
    std::vector<std::pair<QString, QString>> casos; // protocol of the answer, the line it gives (none: no line)
    for (const test::AutorizacaoTardia &k : test::kAutorizacoesTardias)
        casos.push_back({QLatin1String(k.protocolo), test::linhaAutorizacaoTardia("MDF-e", 501, QStringLiteral("958260000000501"), k)});
    casos.push_back({QStringLiteral("958260000000501"), QString()});
    for (const auto &[protocolo, linha] : casos) {
        SCOPED_TRACE(protocolo.toStdString());
        log.clear();
        edoc::TRetornoManager r;
        r.id_documento = 501;
        r.chaveAcesso = campo(501, "CHAVE_ACESSO").toString();
        r.codigoRetorno = QStringLiteral("100");
        r.descricaoRetorno = QStringLiteral("Autorizado o uso do MDF-e");
        r.situacao = QStringLiteral("A");
        r.protocolo = protocolo;
        r.dataAutorizacao = QStringLiteral("18/12/2026 11:30:00");
        r.xmlDestinatario = QStringLiteral("<mdfeProc>outro</mdfeProc>");
        envio().tratarRetornoMDFe(r, true);
        EXPECT_EQ(situacao(501), QStringLiteral("A"));
        EXPECT_EQ(campo(501, "NUMERO_PROTOCOLO").toString(), QStringLiteral("958260000000501"));
        EXPECT_EQ(campo(501, "DATA_AUTORIZACAO").toDateTime(), autorizada);
        EXPECT_EQ(campo(501, "ARQUIVO_MDFE").toString(), QStringLiteral("<mdfeProc>guardado</mdfeProc>"));
        if (linha.isEmpty()) {
            EXPECT_FALSE(std::any_of(log.cbegin(), log.cend(), [](const auto &l) { return l.cor == QColor(Qt::red); }));
        } else {
            EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [&](const auto &l) { return l.texto == linha && l.cor == QColor(Qt::red); }));
        }
    }
}

} // namespace

// The steps the clerk reads in the log and the answers kept in the return log: the send's batch and its
// consultation under the last manifest's number, the resolve's answer under its own; the status and the mode
// change; a discard the server refuses.
TEST_F(EnvioMDFeServidor, TheStepsOfTheLogAndTheAnswersKeptInTheReturnLog)
{
    const auto observacoes = [this](const char *abertura) {
        QStringList l;
        const db::ResultSet r = c().query(QStringLiteral("SELECT OBSERVACAO FROM KORVA.LOG_KORVA WHERE FORM = 'F_eDoc' AND OBSERVACAO LIKE :A"),
                                          db::Params{}.set(QStringLiteral("A"), QString(QString::fromLatin1(abertura) + QLatin1Char('%'))));
        for (int i = 0; i < r.rowCount(); ++i)
            l << r.value(i, 0).toString();
        return l;
    };
    standin.programaChave(kChave503, DesfechoGerenciador::processando(3, QStringLiteral("ENVIADA")));
    envio().enviarLoteMDFe(seleciona({501, 503}));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first().texto, QStringLiteral("Montando lote de envio MDFe..."));
    const QStringList retorno = observacoes("Retorno MDFE - ");
    ASSERT_EQ(retorno.size(), 1);
    EXPECT_TRUE(retorno[0].startsWith(QStringLiteral("Retorno MDFE - 503 - "))) << retorno[0].toStdString();
    // One row a key consulted, each with the lines read so far.
    EXPECT_EQ(observacoes("Consulta MDFE - ").size(), 2);

    envio().resolverMDFes(seleciona({503}));
    ASSERT_EQ(situacao(503), QStringLiteral("A"));
    const QStringList resolve = observacoes("Resolve MDFE - ");
    ASSERT_EQ(resolve.size(), 1) << resolve.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(resolve[0].startsWith(QStringLiteral("Resolve MDFE - 503 - "))) << resolve[0].toStdString();
    EXPECT_TRUE(registrou(QStringLiteral("Resolvendo MDFe...")));

    log.clear();
    envio().consultarStatusMDFe();
    EXPECT_EQ(log.value(0).texto, QString::fromUtf8("Consultando Status do Serviço..."));
    log.clear();
    EXPECT_EQ(envio().alterarModoMDFe(QStringLiteral("Normal")), QString::fromUtf8("Modo de Emissão alterado com sucesso para Normal"));
    EXPECT_EQ(log.value(0).texto, QString::fromUtf8("Solicitando alteração de modo ..."));
    EXPECT_EQ(log.value(1).texto, QStringLiteral("recuperando retorno ..."));

    standin.programaCaminho(QStringLiteral("mdfe/descarta"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("falhou")), 1);
    try {
        envio().descartarMDFe(kChave501);
        ADD_FAILURE() << "descartou";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Problemas ao descartar MDFe do Manager e-Doc!EspdManException falhou"));
    }
}

namespace {

// The database refusing each store of an answer: the store's own first line, CR, the database's text; through
// the send, a line that fails is logged in red and the next one is still handled; a refused emission form ends
// the send before anything is posted.
TEST_F(EnvioMDFeServidor, EachStoreOfAnAnswerThatTheDatabaseRefusesSaysWhichOne)
{
    envio().enviarLoteMDFe(seleciona({501}));
    ASSERT_EQ(situacao(501), QStringLiteral("A"));
    const QString processado = campo(501, "ARQUIVO_MDFE").toString();
    const struct
    {
        const char *situacao, *coluna, *primeiraLinha;
        bool comXml;
    } casos[] = {
        {"A", "ARQUIVO_MDFE", "Problemas ao setar o XML no MDFe!", true},
        {"P", "USUARIO_TRANSMISSAO", "Problemas ao setar a MDFe em processamento", false},
        {"A", "NUMERO_PROTOCOLO", "Problemas ao setar a MDFe para Autorizada", false},
        {"E", "NUMERO_PROTOCOLO_ENCERRAMENTO", "Problemas ao setar a MDFe para Encerrada", false},
        {"D", "FORMA_EMISSAO", "Problemas ao setar a MDFe em digitação", false},
        {"C", "XML_CANCELAMENTO", "Problemas ao setar a MDFe Cancelado", false},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.coluna);
        c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 502"));
        c().execute(QStringLiteral("ALTER TABLE KORVA_FIS.MDFE RENAME COLUMN %1 TO COLUNA_AUSENTE").arg(QLatin1String(k.coluna)));
        edoc::TRetornoManager r;
        r.id_documento = 502;
        r.chaveAcesso = kChave501;
        r.situacao = QString::fromLatin1(k.situacao);
        r.protocolo = QStringLiteral("958260000000502");
        r.dataAutorizacao = r.dataEncerramento = QStringLiteral("15/12/2026 10:00:00");
        r.protocoloEncerramento = QStringLiteral("958260000000777");
        if (k.comXml)
            r.xmlDestinatario = processado;
        try {
            envio().tratarRetornoMDFe(r, true);
            ADD_FAILURE() << "no error";
        } catch (const core::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(k.primeiraLinha) + QLatin1Char('\r'))) << e.message().toStdString();
            EXPECT_GT(e.message().size(), QString::fromUtf8(k.primeiraLinha).size() + 1) << "the database's text follows";
        }
        EXPECT_FALSE(c().inTransaction());
        c().execute(QStringLiteral("ALTER TABLE KORVA_FIS.MDFE RENAME COLUMN COLUNA_AUSENTE TO %1").arg(QLatin1String(k.coluna)));
        EXPECT_EQ(situacao(502), QStringLiteral("P")) << "nothing half written";
    }
    EXPECT_TRUE(standin.documento(kChave501).has_value()) << "a typing store that failed withdraws nothing";

    // Through the send: both answers fail to store their XML, each in red, the second handled after the first.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D' WHERE ID_MDFE IN (502, 503)"));
    c().execute(QStringLiteral("ALTER TABLE KORVA_FIS.MDFE RENAME COLUMN ARQUIVO_MDFE TO COLUNA_AUSENTE"));
    log.clear();
    envio().enviarLoteMDFe(seleciona({502, 503}));
    c().execute(QStringLiteral("ALTER TABLE KORVA_FIS.MDFE RENAME COLUMN COLUNA_AUSENTE TO ARQUIVO_MDFE"));
    int vermelhas = 0;
    for (const LinhaMDFe &l : std::as_const(log))
        if (l.texto.startsWith(QStringLiteral("Problemas ao setar o XML no MDFe!\r"))) {
            EXPECT_EQ(l.cor, QColor(Qt::red));
            ++vermelhas;
        }
    EXPECT_EQ(vermelhas, 2);
    EXPECT_EQ(situacao(502), QStringLiteral("P")) << "the answer not stored: the next resolve settles it";
    EXPECT_EQ(situacao(503), QStringLiteral("P"));

    // The emission form refused: the send ends with the store's text, nothing posted.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D' WHERE ID_MDFE = 502"));
    c().execute(QStringLiteral("ALTER TABLE KORVA_FIS.MDFE RENAME COLUMN CONTINGENCIA_JUSTIFICATIVA TO COLUNA_AUSENTE"));
    const int lotes = int(lotesRecebidos().size());
    try {
        envio().enviarLoteMDFe(seleciona({502}));
        ADD_FAILURE() << "sent";
    } catch (const core::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Problemas ao setar a forma de Emissão do MDFe! "))) << e.message().toStdString();
    }
    c().execute(QStringLiteral("ALTER TABLE KORVA_FIS.MDFE RENAME COLUMN COLUNA_AUSENTE TO CONTINGENCIA_JUSTIFICATIVA"));
    EXPECT_EQ(lotesRecebidos().size(), lotes);
}

// A manifest cancelled at the server while it waited here in processing: the resolve stores the cancellation
// event's XML as the server keeps it, out of its CDATA and cut at its closing tag.
TEST_F(EnvioMDFeServidor, AResolveFindingTheManifestCancelledStoresTheCancellationXml)
{
    envio().enviarLoteMDFe(seleciona({501}));
    ASSERT_EQ(situacao(501), QStringLiteral("A"));
    const QString resposta = cliente.post(QStringLiteral("mdfe/cancela"),
                                          {QStringLiteral("ChaveNota=") + kChave501 + QStringLiteral("&Justificativa=") +
                                           QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Carga devolvida ao embarcador"))) +
                                           QStringLiteral("&DHEvento=") + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("2026-12-14T10:00:00-03:00")))});
    ASSERT_TRUE(resposta.contains(QStringLiteral("135"))) << resposta.toStdString();
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 501"));
    envio().resolverMDFes(seleciona({501}));
    EXPECT_EQ(situacao(501), QStringLiteral("C"));
    EXPECT_EQ(pedidos("mdfe/resolve"), 0) << "a cancelled manifest is not resolved";
    const QString xml = campo(501, "XML_CANCELAMENTO").toString();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<"))) << xml.left(40).toStdString();
    EXPECT_FALSE(xml.startsWith(QStringLiteral("<![CDATA[")));
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<procEventoMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><eventoMDFe")))
        << xml.left(120).toStdString();
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</retEventoMDFe></procEventoMDFe>"))) << xml.right(40).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<cStat>135</cStat>")));
    EXPECT_TRUE(xml.contains(kChave501));
    EXPECT_FALSE(campo(501, "DATA_CANCELAMENTO").isNull());
    EXPECT_EQ(cor(QStringLiteral("MDFe: 501 : Resultado: ") + standin.documento(kChave501)->motivo), VerdeLog);
}

// What the clerk reads when the server numbers the manifests, and when a resolve finds the manifest settled
// without a text of its own.
TEST_F(EnvioMDFeServidor, TheNumberingRefusalAndTheSettledResolveTexts)
{
    standin.setNumeroAutomatico(standins::FamiliaDocumento::MDFe, true);
    try {
        envio().enviarLoteMDFe(seleciona({501}));
        ADD_FAILURE() << "sent";
    } catch (const RecusaOperacao &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Atenção! Operação não permitida!\r    O ducumento MDF-e está com numeração\r      automática ativa no "
                                                 "ManagerEdoc."));
    }
}

} // namespace
