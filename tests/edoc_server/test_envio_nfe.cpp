// The NF-e sent to the document-manager stand-in as the console sends it: the batch, its answers applied to the
// invoice rows (situation, protocol, date, XML, emission type), the contingencies, the resolve and the log lines;
// and the readers of the server's answer lines, status and mode texts.
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_server/core/EnvioNFe.h"
#include "entry_invoice/core/ConferenciaNota.h"
#include "fiscal_services/core/InutilizacaoNumeracao.h"
#include "platform/db/Connection.h"
#include "platform/db/Routines.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_server/ClienteTeste.h"
#include "tests/edoc_server/Tx2NFeFixture.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/RelogioDosPares.h"
#include "tests/support/RespostasTardias.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QUrl>

using namespace korva;
using namespace korva::edoc_server;
using korva::edoc_manager::NFeSelecionada;
using korva::standins::DesfechoGerenciador;
using korva::standins::GerenciadorDocumentosStandin;

namespace {

const QColor Verde(0, 128, 0);
const QString kCnpjEmitente = QStringLiteral("12345678000195");

// --- the readers, without a server

QString descricaoDeTeste(const QString &letra)
{
    return QStringLiteral("<%1>").arg(letra);
}

TEST(RetornoManagerLeitura, SituationWordsAndReturnTexts)
{
    const QString chave = GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), kCnpjEmitente, QStringLiteral("55"), 1, 7,
                                                                   1, 70);
    const struct
    {
        const char *palavra, *motivo, *aba;
        bool epecNaLinha;
        const char *situacao;
    } casos[] = {
        {"AUTORIZADA", "Autorizado o uso da NF-e", "NFe", false, "A"},
        {"Autorizada", "", "NFe", false, "A"},
        {"CANCELADA", "Cancelamento homologado", "NFe", false, "C"},
        {"DENEGADA", "Uso Denegado", "NFe", false, "G"},
        {"ENCERRADA", "Encerrado", "MDFe", false, "E"},
        {"REJEITADA", "Rejeicao: CNPJ do destinatario invalido", "NFe", false, "D"},
        // The authority authorised it all the same.
        {"Rejeitada", "Autorizado o uso da NF-e", "NFe", false, "P"},
        {"INUTILIZADA", "Inutilizacao homologada", "NFe", false, "D"},
        {"INUTILIZADA", "Autorizado o uso", "NFe", false, "INUTILIZADA"},
        {"RECEBIDA", "Lote recebido com sucesso", "NFe", false, "RECEBIDA"},
        {"RECEBIDA", "Evento EPEC RECEBIDO", "NFe", true, "P"},
        {"REJEITADA", "Evento EPEC vinculado", "NFe", true, "P"},
        {"REGISTRADA", "NF-e registrada em contingencia FS-DA", "NFe", false, "REGISTRADA"},
        // Texts that say the authority still has the document, whatever the word.
        {"REJEITADA", "Rejeicao: Duplicidade de NF-e", "NFe", false, "P"},
        {"REJEITADA", "Consumo Indevido", "NFe", false, "P"},
        {"REJEITADA", "Lote em processamento", "NFe", false, "P"},
        {"REJEITADA", "Rejeicao: Existe CT-e vinculado", "NFe", false, "D"},
        {"REJEITADA", "Rejeicao: Existe CT-e ja autorizado", "NFe", false, "P"},
        {"REJEITADA", "Data de emissao posterior a data/hora de recebimento", "MDFe", false, "P"},
        {"REJEITADA", "Data de emissao posterior a data/hora de recebimento", "NFe", false, "D"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.palavra) + " / " + c.motivo + " / " + c.aba);
        const QString linha = QStringLiteral("135260000000001|%1|999|%2|%3|0||||7|1|").arg(chave, QString::fromUtf8(c.motivo), QLatin1String(c.palavra)) +
                              (c.epecNaLinha ? QStringLiteral(" EPEC ") : QString());
        const edoc::TRetornoManager r = lerRetornoManager(linha, 41, QStringLiteral("|"), QString::fromLatin1(c.aba), descricaoDeTeste);
        EXPECT_EQ(r.situacao, QString::fromLatin1(c.situacao));
        EXPECT_EQ(r.EPEC, c.epecNaLinha);
        EXPECT_EQ(r.descricaoSituacao, QStringLiteral("<%1>").arg(QString::fromLatin1(c.situacao)));
    }
}

TEST(RetornoManagerLeitura, FieldsOfTheLineInTheirPositions)
{
    // State 35, December 2026, model 55, series 1, number 321, emission type 4 (EPEC): the 35th digit.
    const QString chave = GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), kCnpjEmitente, QStringLiteral("55"), 1, 321,
                                                                   4, 7654321);
    const QString xml = QStringLiteral("<nfeProc versao=\"4.00\"><NFe/><protNFe/></nfeProc>");
    const QString linha = QStringLiteral("135260000000042|") + chave +
                          QStringLiteral("|100|Autorizado o uso da NF-e|AUTORIZADA|1|a@b.com|01/12/2026 10:00:00|17/12/2026 09:15:30|321|1|135260000000099|"
                                         "<![CDATA[") +
                          xml + QStringLiteral("]]>");
    const edoc::TRetornoManager r = lerRetornoManager(linha, 41, QStringLiteral("|"), QStringLiteral("NFe"), descricaoDeTeste);
    EXPECT_EQ(r.id_documento, 41);
    EXPECT_EQ(r.protocolo, QStringLiteral("135260000000042"));
    EXPECT_EQ(r.chaveAcesso, chave);
    EXPECT_EQ(r.digitoChaveAcesso, chave.right(1));
    EXPECT_EQ(r.formaEmissao, QStringLiteral("4"));
    EXPECT_EQ(r.modeloDocumento, QStringLiteral("55"));
    EXPECT_EQ(r.codigoRetorno, QStringLiteral("100"));
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("Autorizado o uso da NF-e"));
    EXPECT_EQ(r.situacao, QStringLiteral("A"));
    EXPECT_EQ(r.eMailEnviado, QStringLiteral("1"));
    EXPECT_EQ(r.destinatariosEmail, QStringLiteral("a@b.com"));
    EXPECT_EQ(r.dataCancelamento, QStringLiteral("01/12/2026 10:00:00"));
    EXPECT_EQ(r.dataAutorizacao, QStringLiteral("17/12/2026 09:15:30"));
    EXPECT_EQ(r.numero_documento, QStringLiteral("321"));
    EXPECT_EQ(r.serie_documento, QStringLiteral("1"));
    EXPECT_EQ(r.protocoloCancelamento, QStringLiteral("135260000000099"));
    EXPECT_EQ(r.xmlDestinatario, xml);
    EXPECT_TRUE(r.EPEC) << "emission type 4 in the key";

    // The key consultation's twelve fields: the last takes the rest of the line; no XML.
    const edoc::TRetornoManager curta =
        lerRetornoManager(QStringLiteral("|") + chave.left(34) + QStringLiteral("1") + chave.mid(35) + QStringLiteral("|103|Lote recebido|RECEBIDA|0||||321|1|"),
                          41, QStringLiteral("|"), QStringLiteral("NFe"), descricaoDeTeste);
    EXPECT_EQ(curta.serie_documento, QStringLiteral("1"));
    EXPECT_EQ(curta.protocoloCancelamento, QString());
    EXPECT_EQ(curta.xmlDestinatario, QString());
    EXPECT_FALSE(curta.EPEC);
    // A truncated XML is not kept.
    EXPECT_EQ(lerRetornoManager(QStringLiteral("|%1|100|ok|AUTORIZADA|0||||1|1||<![CDATA[<nfeProc><NFe/>").arg(chave), 1, QStringLiteral("|"),
                                QStringLiteral("NFe"), descricaoDeTeste)
                  .xmlDestinatario,
              QString());
    // Another delimiter.
    EXPECT_EQ(lerRetornoManager(QStringLiteral("9;%1;100;ok;AUTORIZADA").arg(chave), 1, QStringLiteral(";"), QStringLiteral("NFe"), descricaoDeTeste).protocolo,
              QStringLiteral("9"));
}

TEST(RetornoManagerLeitura, ContingencyRegisteredByMode)
{
    const struct
    {
        const char *modo, *linha;
        bool registrado;
    } casos[] = {
        {"FS-DA", "1|k|999|NF-e registrada|REGISTRADA", true},
        {"FS-DA", "1|k|124|registrada|REGISTRADA", false},
        {"FS-DA", "1|k|999|Rejeicao|REJEITADA", false},
        {"CONTINGENCIA", "1|k|0|registrado|registrada", true},
        {"DPEC", "1|k|124|DPEC recebido|REGISTRADA", true},
        {"DPEC", "1|k|124|DPEC enviado|REGISTRADA", false},
        {"EPEC", "1|k|124|EPEC ENVIADO|REGISTRADA", true},
        {"EPEC", "1|k|124|Evento EPEC RECEBIDO|REGISTRADA", true},
        {"EPEC", "1|k|136|Evento EPEC RECEBIDO|REGISTRADA", false},
        {"Normal", "1|k|999|REGISTRADA", false},
        {"SVC-AN", "1|k|124|EPEC RECEBIDO|REGISTRADA", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(registradoEmContingencia(QString::fromLatin1(c.modo), QString::fromLatin1(c.linha)), c.registrado) << c.modo << " " << c.linha;
}

TEST(RetornoManagerLeitura, LogLineOfAnAnswer)
{
    const auto retorno = [](const char *situacao, const char *forma, const char *codigo, const char *texto) {
        edoc::TRetornoManager r;
        r.situacao = QString::fromLatin1(situacao);
        r.descricaoFormaEmissao = QString::fromLatin1(forma);
        r.codigoRetorno = QString::fromLatin1(codigo);
        r.descricaoRetorno = QString::fromUtf8(texto);
        return r;
    };
    const struct
    {
        edoc::TRetornoManager r;
        const char *texto;
        QColor cor;
    } casos[] = {
        {retorno("A", "", "100", "Autorizado o uso da NF-e"), "NFe: 15 : Autorizado o uso da NF-e", Verde},
        {retorno("P", "EPEC", "124", "NFe emitida em Contingência EPEC"), "NFe: 15 : NFe emitida em Contingência EPEC", Verde},
        {retorno("P", "FS-DA", "999", "NFe emitida em Contingência FS-DA"), "NFe: 15 : NFe emitida em Contingência FS-DA", Verde},
        {retorno("C", "", "101", "Cancelamento homologado"), "NFe: 15 : Cancelamento homologado", Verde},
        {retorno("P", "Normal", " 105 ", "Lote em processamento"), "NFe: 15 : Código 105  Lote em processamento", QColor(Qt::red)},
        {retorno("D", "", "208", "Rejeicao: CNPJ invalido"), "NFe: 15 : Código 208  Rejeicao: CNPJ invalido", QColor(Qt::red)},
        {retorno("G", "", "302", "Uso Denegado"), "NFe: 15 : Código 302  Uso Denegado", QColor(Qt::red)},
        {retorno("RECEBIDA", "", "103", "Lote recebido"), "NFe: 15 : Código 103  Lote recebido", QColor(Qt::black)},
    };
    for (const auto &c : casos) {
        const LinhaLog l = exibirRetornoNFe(c.r, QStringLiteral("NFe"), QStringLiteral("15"));
        EXPECT_EQ(l.texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(l.cor, c.cor) << c.texto;
    }
}

TEST(StatusEModo, StatusTextCutByItsMarkers)
{
    const QString resposta = QString::fromUtf8("AMBIENTE=Homologação\r\nMODOATUAL=EPEC\r\nSCAN=             Inativo\r\nNORMAL=             Em operação|;\r\n"
                                               "[Estatística]\r\nDocumentos=3\r\n");
    const StatusServico s = validarStatus(resposta);
    EXPECT_EQ(s.ambiente, QString::fromUtf8("Homologação"));
    EXPECT_EQ(s.modo, QStringLiteral("EPEC"));
    EXPECT_EQ(s.scan, QStringLiteral("Inativo"));
    EXPECT_EQ(s.sefaz, QString::fromUtf8("Em operação"));

    const std::pair<const char *, int> itens[] = {{"Normal", 0}, {"NORMAL", 0}, {"FSDA", 1}, {"FS", 1},  {"SVCAN", 2},
                                                  {"SVCRS", 2},  {"EPEC", 3},   {"SCAN", -1}, {"", -1}, {"DPEC", -1}};
    for (const auto &[palavra, item] : itens)
        EXPECT_EQ(itemModoDaPalavra(QString::fromLatin1(palavra)), item) << palavra;
    const std::pair<const char *, const char *> palavras[] = {
        {"FS-DA", "FSDA"}, {"SVC-AN", "SVCAN"}, {"SVC-RS", "SVCRS"}, {"Normal", "Normal"}, {"EPEC", "EPEC"}};
    for (const auto &[nome, palavra] : palavras)
        EXPECT_EQ(palavraModoServidor(QString::fromLatin1(nome)), QString::fromLatin1(palavra));

    EXPECT_EQ(validarModo(QStringLiteral("1|Modo de operação alterado para EPEC \r\n"), QStringLiteral("|")),
              QString::fromUtf8("Modo de operação alterado para EPEC"));
    EXPECT_EQ(mensagemModoAlterado(QStringLiteral("EPEC")),
              QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência EPEC\rInforme o Motivo da Contingência."));
    EXPECT_EQ(mensagemModoAlterado(QStringLiteral("Normal")), QString::fromUtf8("Modo de Emissão alterado com sucesso para Normal"));

    const struct
    {
        int item;
        const char *texto;
        int codigo;
        const char *nome;
    } modos[] = {{0, "Normal", 1, "Normal"}, {1, "FS-DA (Desabilitado)", 5, "FS-DA"}, {2, "SVC-AN", 6, "SVC-AN"},
                 {2, "SVC-RS", 7, "SVC-RS"}, {3, "EPEC", 4, "EPEC"},                   {-1, "", 1, "Normal"}};
    for (const auto &m : modos) {
        const FormaEmissaoAtual f = formaEmissaoSelecionada(m.item, QString::fromUtf8(m.texto), QStringLiteral("x"));
        EXPECT_EQ(f.codigo, m.codigo) << m.texto;
        EXPECT_EQ(f.nome, QString::fromLatin1(m.nome)) << m.texto;
    }
}

// --- sends and resolves against the stand-in, on a seeded database

struct LinhaLogTeste
{
    QString texto;
    QColor cor;
};

class EnvioNFeServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.listen());
        standin.setInstante(test::recebimentoDosDocumentosDeTeste());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        banco = test::freshDatabase();
        db::Connection &k = c();
        test::empresaDeTeste(k, false, false);
        for (const double versao : {1.00, 1.10, 1.20})
            k.execute(QStringLiteral("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_TECNICO, CODIGO_EMPRESA, MODELO_DOCUMENTO, VERSAO, AMBIENTE, "
                                     "DATA_VIGENCIA) VALUES ('2020.006', 1, '55', :V, 'H', :D)"),
                      db::Params{}.set(QStringLiteral("V"), versao, db::ParamType::Float).set(QStringLiteral("D"), QDateTime(QDate(2022, 1, 1), QTime(0, 0))));
        test::configuraClienteTeste(cliente, standin.porta(), QStringLiteral("12345678000195"));
    }

    db::Connection &c() { return *banco.connection; }

    static QString chave(int numero, int tipoEmissao = 1)
    {
        return GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), kCnpjEmitente, QStringLiteral("55"), 1, numero,
                                                        tipoEmissao, 1000 + numero);
    }

    // An invoice `id` of number `numero` in `situacao`, with its data views (the domestic sale of the text tests),
    // its key made in the emission form `tipoEmissao`.
    void nota(int id, int numero, const char *situacao = "D", int tipoDocumento = 1, int tipoEmissao = 1)
    {
        using namespace tx2_nfe_golden;
        Colunas cab = cabecalhoBase();
        cab[QStringLiteral("ID_NOTA")] = id;
        cab[QStringLiteral("NUMERO_NOTA")] = QString::number(numero);
        cab[QStringLiteral("CHAVE_ACESSO")] = chave(numero, tipoEmissao);
        // The key's code and check digit, as the document carries them.
        cab[QStringLiteral("SENHA_CHAVE_ACESSO")] = QString::number(1000 + numero).rightJustified(8, QLatin1Char('0'));
        cab[QStringLiteral("DIGITO_CHAVE")] = chave(numero, tipoEmissao).right(1);
        int k = 0;
        for (Colunas item : {itemContrafile(), itemMiudos()}) {
            item[QStringLiteral("ID_NOTA")] = id;
            item[QStringLiteral("ID_ITEM_NOTA")] = id * 10 + ++k;
            insere(c(), QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), item);
        }
        insere(c(), QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
               {{"ID_NOTA_FISCAL", id}, {"CODIGO_EMPRESA", 1}, {"NUMERO_DOCUMENTO", numero}, {"SERIE", "1"}, {"CHAVE_ACESSO", chave(numero)},
                {"SITUACAO", QString::fromLatin1(situacao)}, {"TIPO_DOCUMENTO", tipoDocumento}, {"FORMA_EMISSAO", 1}, {"ID_MODELO_DOCUMENTO_EFD", 55},
                {"CATEGORIA", 7}, {"DATA_CRIACAO", QDateTime(QDate(2026, 12, 14), QTime(8, 0).addSecs(id))}});
        insereVisaoNFe(c(), cab);
    }

    QList<NFeSelecionada> seleciona(const QList<qint64> &ids)
    {
        edoc_manager::Selecao s;
        s.notas = ids;
        edoc_manager::gravaSelecao(c(), s);
        return edoc_manager::leNFeSelecionadas(c());
    }

    EnvioNFe envio(const FormaEmissaoAtual &modo = {})
    {
        edoc_manager::ContextoTx2NFe ctx;
        ctx.ambiente = QStringLiteral("H");
        return EnvioNFe(c(), cliente, modo, ctx, [this](const QString &texto, const QColor &cor) { log.append({texto, cor}); });
    }

    // The invoices sent while the server drops every connection after taking the post. The network layer posts
    // again once on a fresh connection when one drops before the answer, and the server takes the same batch
    // again (a document already final stays as it is).
    void enviaComConexaoCaida(const QList<qint64> &ids)
    {
        standin.programaQuedaAposEnvio(5);
        QList<NFeSelecionada> selecao = seleciona(ids);
        EXPECT_THROW(envio().enviarLoteNFe(selecao, false), core::Error);
        standin.limpaProgramacao();
    }

    QVariant campo(int id, const char *coluna)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID").arg(QLatin1String(coluna)),
                          db::Params{}.set(QStringLiteral("ID"), id, db::ParamType::Integer));
    }
    QString situacao(int id) { return campo(id, "SITUACAO").toString(); }

    QStringList textos() const
    {
        QStringList t;
        for (const LinhaLogTeste &l : log)
            t << l.texto;
        return t;
    }
    QColor cor(const QString &texto) const
    {
        for (const LinhaLogTeste &l : log)
            if (l.texto == texto)
                return l.cor;
        return {};
    }
    // The batches the stand-in received, as TX2 texts.
    QStringList lotesRecebidos() const
    {
        QStringList lotes;
        for (const auto &r : standin.requisicoes())
            if (r.urlPath().endsWith(QLatin1String("nfe/envia"))) {
                QByteArray corpo = r.body;
                lotes << QUrl::fromPercentEncoding(corpo.mid(corpo.indexOf('=') + 1));
            }
        return lotes;
    }

    GerenciadorDocumentosStandin standin;
    test::FreshDatabase banco;
    edoc_manager::ClienteManager cliente;
    QList<LinhaLogTeste> log;
};

// Three invoices in one batch: one authorised, one rejected and one still in processing, which the resolve settles.
TEST_F(EnvioNFeServidor, BatchOfThreeAuthorisedRejectedAndProcessingSettledByResolve)
{
    nota(201, 11);
    nota(202, 12);
    nota(203, 13);
    standin.programaChave(chave(12), DesfechoGerenciador::rejeita(QStringLiteral("208"), QStringLiteral("Rejeicao: CNPJ do destinatario invalido")));
    // The batch's consultation, the resolve's consultation and the resolve itself find it in processing.
    standin.programaChave(chave(13), DesfechoGerenciador::processando(3));
    QList<NFeSelecionada> selecao = seleciona({201, 202, 203});
    ASSERT_EQ(selecao.size(), 3);
    EnvioNFe e = envio();
    e.enviarLoteNFe(selecao, false);

    const auto autorizada = standin.documento(chave(11));
    ASSERT_TRUE(autorizada.has_value());
    EXPECT_EQ(situacao(201), QStringLiteral("A"));
    EXPECT_EQ(campo(201, "NUMERO_PROTOCOLO").toString(), autorizada->protocolo);
    EXPECT_EQ(campo(201, "DATA_AUTORIZACAO").toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
              autorizada->autorizacao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    const QString xml = campo(201, "ARQUIVO_NFE").toString();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<nfeProc"))) << xml.left(80).toStdString();
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</nfeProc>")));
    EXPECT_TRUE(xml.contains(chave(11)));
    EXPECT_EQ(campo(201, "USUARIO_TRANSMISSAO").toString(), c().user().trimmed());

    EXPECT_EQ(situacao(202), QStringLiteral("D"));
    EXPECT_TRUE(campo(202, "NUMERO_PROTOCOLO").isNull());
    EXPECT_TRUE(campo(202, "ARQUIVO_NFE").isNull());
    EXPECT_EQ(campo(202, "FORMA_EMISSAO").toInt(), 1);
    EXPECT_FALSE(standin.documento(chave(12)).has_value()) << "the rejected document is discarded at the server";

    EXPECT_EQ(situacao(203), QStringLiteral("P"));
    EXPECT_TRUE(campo(203, "ARQUIVO_NFE").isNull());

    const QStringList esperado = {
        QStringLiteral("Montando lote de envio NFe..."),
        QStringLiteral("NFe 11 adicionado ao lote."),
        QStringLiteral("NFe 12 adicionado ao lote."),
        QStringLiteral("NFe 13 adicionado ao lote."),
        QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"),
        QStringLiteral("Processando retorno..."),
        QStringLiteral("NFe: 11 : Autorizado o uso da NF-e"),
        QString::fromUtf8("NFe: 12 : Código 208  Rejeicao: CNPJ do destinatario invalido"),
        QString::fromUtf8("NFe: 13 : Código 103  Lote recebido com sucesso"),
    };
    EXPECT_EQ(textos(), esperado);
    EXPECT_EQ(cor(esperado[6]), Verde);
    EXPECT_EQ(cor(esperado[7]), QColor(Qt::red));
    EXPECT_EQ(cor(esperado[8]), QColor(Qt::black));
    // One batch with its number and the three documents.
    const QStringList lotes = lotesRecebidos();
    ASSERT_EQ(lotes.size(), 1);
    EXPECT_TRUE(lotes[0].startsWith(QStringLiteral("NumLote="))) << lotes[0].left(40).toStdString();
    EXPECT_EQ(lotes[0].count(QStringLiteral("\r\nINCLUIR\r\n")), 3);

    log.clear();
    envio().resolverNFes(seleciona({203}));
    EXPECT_EQ(situacao(203), QStringLiteral("A"));
    EXPECT_EQ(campo(203, "NUMERO_PROTOCOLO").toString(), standin.documento(chave(13))->protocolo);
    EXPECT_TRUE(campo(203, "ARQUIVO_NFE").toString().endsWith(QStringLiteral("</nfeProc>")));
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("Consultando NFe ..."), QString::fromUtf8("Setando parâmetros ..."), QStringLiteral("Resolvendo NFe..."),
                                     QStringLiteral("Processando retorno..."), QStringLiteral("NFe: 13 : Autorizado o uso da NF-e"), QString()}));
}

// The batch's invoices are reserved together: one commit before the post holds the three in P with their texts,
// one after it the three answers; the invoices' lines are logged once they are committed.
TEST_F(EnvioNFeServidor, ABatchIsReservedInOneCommitBeforeThePostAndAnsweredInOneAfter)
{
    nota(211, 14);
    nota(212, 15);
    nota(213, 16);
    QList<NFeSelecionada> selecao = seleciona({211, 212, 213});
    QStringList passos; // the commits and the log lines, in their order
    c().observeCommands([&passos](const QString &comando) {
        if (comando == QLatin1String("COMMIT"))
            passos << comando;
    });
    edoc_manager::ContextoTx2NFe ctx;
    ctx.ambiente = QStringLiteral("H");
    EnvioNFe e(c(), cliente, {}, ctx, [&passos](const QString &texto, const QColor &) { passos << texto; });
    e.enviarLoteNFe(selecao, false);
    c().observeCommands({});
    const QStringList esperado = {QStringLiteral("Montando lote de envio NFe..."),
                                  QStringLiteral("COMMIT"),
                                  QStringLiteral("NFe 14 adicionado ao lote."),
                                  QStringLiteral("NFe 15 adicionado ao lote."),
                                  QStringLiteral("NFe 16 adicionado ao lote."),
                                  QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"),
                                  QStringLiteral("Processando retorno..."),
                                  QStringLiteral("COMMIT"),
                                  QStringLiteral("NFe: 14 : Autorizado o uso da NF-e"),
                                  QStringLiteral("NFe: 15 : Autorizado o uso da NF-e"),
                                  QStringLiteral("NFe: 16 : Autorizado o uso da NF-e")};
    EXPECT_EQ(passos.join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString());
    for (const int id : {211, 212, 213})
        EXPECT_EQ(situacao(id), QStringLiteral("A")) << id;
    ASSERT_EQ(lotesRecebidos().size(), 1);
    EXPECT_EQ(lotesRecebidos()[0].count(QStringLiteral("\r\nINCLUIR\r\n")), 3);
}

// The connection drops after the server took the batch: nothing is stored as authorised, and the resolve
// finds at the server that the invoice was authorised.
TEST_F(EnvioNFeServidor, ConnectionDroppedAfterThePostIsSettledByResolve)
{
    nota(301, 21);
    enviaComConexaoCaida({301});
    const QStringList lotes = lotesRecebidos();
    ASSERT_FALSE(lotes.isEmpty());
    for (const QString &lote : lotes)
        EXPECT_EQ(lote, lotes.first()) << "only the same batch is posted again";
    EXPECT_EQ(situacao(301), QStringLiteral("P"));
    EXPECT_TRUE(campo(301, "NUMERO_PROTOCOLO").isNull());
    EXPECT_TRUE(campo(301, "ARQUIVO_NFE").isNull());
    ASSERT_TRUE(standin.documento(chave(21)).has_value());
    EXPECT_EQ(standin.documento(chave(21))->situacao, QStringLiteral("AUTORIZADA"));

    log.clear();
    envio().resolverNFes(seleciona({301}));
    EXPECT_EQ(situacao(301), QStringLiteral("A"));
    EXPECT_EQ(campo(301, "NUMERO_PROTOCOLO").toString(), standin.documento(chave(21))->protocolo);
    EXPECT_TRUE(campo(301, "ARQUIVO_NFE").toString().contains(chave(21)));
    // Authorised at the server: not resolved again.
    EXPECT_FALSE(textos().contains(QStringLiteral("Resolvendo NFe...")));
    EXPECT_EQ(lotesRecebidos().size(), lotes.size()) << "the resolve sends nothing";
}

// The contingencies and the denial, each as the invoice row and the log line show it.
TEST_F(EnvioNFeServidor, ContingenciesAndDenial)
{
    const struct
    {
        const char *nome;
        FormaEmissaoAtual modo;
        const char *modoServidor;
        std::optional<DesfechoGerenciador> script;
        const char *situacao;
        int formaEmissao;
        const char *linha; // after "NFe: <number> : "
        bool verde;
        int envios;
    } casos[] = {
        {"FS-DA", {QStringLiteral("FS-DA"), 5, QStringLiteral("Falha de comunicação")}, "FSDA", std::nullopt, "P", 5,
         "NFe emitida em Contingência FS-DA", true, 1},
        // Registered in EPEC: withdrawn and sent again ignoring the mode, which the authority authorises.
        {"EPEC", {QStringLiteral("EPEC"), 4, QStringLiteral("SEFAZ fora do ar")}, "EPEC", std::nullopt, "A", 4,
         "Autorizado o uso da NF-e", true, 2},
        // Still registered only at the re-send: it stays in P and is not sent a third time.
        {"EPEC pending", {QStringLiteral("EPEC"), 4, QStringLiteral("SEFAZ fora do ar")}, "EPEC", DesfechoGerenciador::epec(), "P", 4,
         "NFe emitida em Contingência EPEC", true, 2},
        {"denied", {}, "Normal", DesfechoGerenciador::denega(), "G", 1,
         "Código 302  Uso Denegado: Irregularidade fiscal do destinatario", false, 1},
    };
    int id = 400;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ++id;
        const int numero = id - 370; // 31, 32...: a key of its own at the server
        // Its key made in the form it is sent in.
        const QString k = chave(numero, caso.formaEmissao);
        const QString linha = QStringLiteral("NFe: %1 : ").arg(numero) + QString::fromUtf8(caso.linha);
        standin.limpaProgramacao();
        nota(id, numero, "D", 1, caso.formaEmissao);
        standin.setModo(standins::FamiliaDocumento::NFe, QString::fromLatin1(caso.modoServidor));
        if (caso.script)
            standin.programaChave(k, *caso.script);
        const qsizetype antes = lotesRecebidos().size();
        log.clear();
        QList<NFeSelecionada> selecao = seleciona({id});
        envio(caso.modo).enviarLoteNFe(selecao, false);
        EXPECT_EQ(situacao(id), QString::fromLatin1(caso.situacao));
        EXPECT_EQ(campo(id, "FORMA_EMISSAO").toInt(), caso.formaEmissao);
        if (caso.modo.codigo != 1) {
            EXPECT_EQ(campo(id, "JUSTIFICATIVA_CONTINGENCIA").toString(), caso.modo.motivo);
        }
        EXPECT_TRUE(textos().contains(linha)) << textos().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(cor(linha), caso.verde ? Verde : QColor(Qt::red));
        const QStringList lotes = lotesRecebidos().mid(antes);
        ASSERT_EQ(lotes.size(), caso.envios);
        EXPECT_FALSE(lotes[0].contains(QStringLiteral("ignorarmodo=true")));
        if (caso.envios > 1) {
            EXPECT_TRUE(lotes[1].trimmed().endsWith(QStringLiteral("ignorarmodo=true")));
        }
        if (QLatin1String(caso.situacao) == QLatin1String("G")) {
            EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NFE_DENEGADA_ERP WHERE ID_NOTA_FISCAL = :I"),
                                 db::Params{{QStringLiteral("I"), id}})
                          .toInt(),
                      1);
        }
        // Standing by in contingency, nothing is stored as authorised.
        if (QLatin1String(caso.situacao) == QLatin1String("P")) {
            EXPECT_TRUE(campo(id, "NUMERO_PROTOCOLO").isNull());
        }
    }
}

// The refusals before any invoice changes: the server numbering the documents itself, and entry and return
// invoices of a purchase order together.
TEST_F(EnvioNFeServidor, RefusedBeforeAnyInvoiceChanges)
{
    nota(501, 41, "D", 0);
    nota(502, 42, "D", 1);
    {
        QList<NFeSelecionada> selecao = seleciona({501, 502});
        try {
            envio().enviarLoteNFe(selecao, true);
            ADD_FAILURE() << "not refused";
        } catch (const RecusaOperacao &e) {
            EXPECT_TRUE(e.erro());
            EXPECT_EQ(e.message(), QString::fromUtf8("Por favor, selecione e envie primeiro a Nota de Entrada e depois a Nota de Devolução!"));
        }
    }
    standin.setNumeroAutomatico(standins::FamiliaDocumento::NFe, true);
    QList<NFeSelecionada> selecao = seleciona({502});
    try {
        envio().enviarLoteNFe(selecao, false);
        ADD_FAILURE() << "not refused";
    } catch (const RecusaOperacao &e) {
        EXPECT_FALSE(e.erro());
        EXPECT_EQ(e.message(),
                  QString::fromUtf8("Atenção! Operação não permitida!\r    O ducumento NF-e está com numeração\r      automática ativa no ManagerEdoc."));
    }
    EXPECT_EQ(situacao(501), QStringLiteral("D"));
    EXPECT_EQ(situacao(502), QStringLiteral("D"));
    EXPECT_TRUE(lotesRecebidos().isEmpty());
}

// What the resolve does with the server's errors: a document the server does not know goes back to typing without
// a discard; an expired certificate likewise, keeping the emission type; any other error of the resolve discards
// it and resets the emission type; an error answer of the consultation changes nothing.
TEST_F(EnvioNFeServidor, ResolveOnTheServersErrors)
{
    // 601: never reached the server. 602: at the server, certificate expired. 603: the resolve fails. 604: the consultation fails.
    for (const auto &[id, numero] : {std::pair{601, 51}, {602, 52}, {603, 53}, {604, 54}}) {
        nota(id, numero, "P", 1, 4);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 4 WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}});
    }
    // Put 602 to 604 at the server, still in processing.
    for (const int numero : {52, 53, 54})
        standin.programaChave(chave(numero, 4), DesfechoGerenciador::processando(100));
    {
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL IN (602, 603, 604)"));
        QList<NFeSelecionada> s = seleciona({602, 603, 604});
        envio().enviarLoteNFe(s, false);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 4 WHERE ID_NOTA_FISCAL IN (602, 603, 604)"));
    }
    ASSERT_EQ(situacao(602), QStringLiteral("P"));

    log.clear();
    envio().resolverNFes(seleciona({601}));
    EXPECT_EQ(situacao(601), QStringLiteral("D"));
    EXPECT_EQ(campo(601, "FORMA_EMISSAO").toInt(), 4);
    EXPECT_EQ(cor(textos().value(textos().size() - 2)), QColor(Qt::red));
    EXPECT_TRUE(textos().join(QLatin1Char('\n')).contains(QStringLiteral("EspdManNFeHandleNotFoundException")));

    standin.setVencimentoCertificado(kCnpjEmitente, QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    envio().resolverNFes(seleciona({602}));
    EXPECT_EQ(situacao(602), QStringLiteral("D"));
    EXPECT_EQ(campo(602, "FORMA_EMISSAO").toInt(), 4);
    EXPECT_TRUE(standin.documento(chave(52, 4)).has_value()) << "not discarded";
    standin.setVencimentoCertificado(kCnpjEmitente, QDateTime(QDate(2030, 1, 1), QTime(0, 0)));

    standin.programaCaminho(QStringLiteral("nfe/resolve"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("Falha interna")), 1);
    envio().resolverNFes(seleciona({603}));
    EXPECT_EQ(situacao(603), QStringLiteral("D"));
    EXPECT_EQ(campo(603, "FORMA_EMISSAO").toInt(), 1);
    EXPECT_FALSE(standin.documento(chave(53, 4)).has_value()) << "discarded";

    log.clear();
    standin.programaCaminho(QStringLiteral("nfe/consulta"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("Base indisponivel")),
                            1);
    envio().resolverNFes(seleciona({604}));
    EXPECT_EQ(situacao(604), QStringLiteral("P"));
    EXPECT_TRUE(standin.documento(chave(54, 4)).has_value());
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("Consultando NFe ..."), QStringLiteral("EspdManException Base indisponivel"), QString()}));
    EXPECT_EQ(cor(QStringLiteral("EspdManException Base indisponivel")), QColor(Qt::red));
}

// An invoice selected without a key goes straight back to typing.
TEST_F(EnvioNFeServidor, ResolveWithoutKey)
{
    nota(701, 61, "P");
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = NULL WHERE ID_NOTA_FISCAL = 701"));
    envio().resolverNFes(seleciona({701}));
    EXPECT_EQ(situacao(701), QStringLiteral("D"));
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("Resolvendo NFe..."), QStringLiteral("NFe Resolvida!!"), QString()}));
    EXPECT_TRUE(standin.requisicoes().isEmpty());
}

// An EPEC NF-e (emission type 4 in its key) that the authority rejects with 468, the EPEC event not yet shared:
// withdrawn and sent once more, it stays in P and the log asks the clerk to wait and send it again.
TEST_F(EnvioNFeServidor, AnEpecDocumentRejectedWith468WaitsForTheEventToBeShared)
{
    nota(801, 71);
    const QString k = chave(71, 4);
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :K, FORMA_EMISSAO = 4, JUSTIFICATIVA_CONTINGENCIA = "
                               "'Falha de comunicacao com a SEFAZ', DATA_CONTINGENCIA = :D WHERE ID_NOTA_FISCAL = 801"),
                db::Params{{QStringLiteral("K"), k}, {QStringLiteral("D"), QDateTime(QDate(2026, 12, 14), QTime(9, 0))}});
    standin.programaChave(k, DesfechoGerenciador::rejeita(QStringLiteral("468"), QStringLiteral("Rejeicao: NF-e com Tipo Emissao = 4, sem EPEC correspondente")));
    QList<NFeSelecionada> selecao = seleciona({801});
    envio().enviarLoteNFe(selecao, false);
    EXPECT_EQ(situacao(801), QStringLiteral("P"));
    const QString linha = QString::fromUtf8("NFe: 71 : Código 468  Rejeicao: NF-e com Tipo Emissao = 4, sem EPEC correspondente\rPor Favor Aguarde o "
                                            "Compartilhamento do Evento EPEC pela Sefaz Nacional e Realize a Trasmissão da NFe Novamente.");
    EXPECT_EQ(textos().count(linha), 2) << textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cor(linha), QColor(Qt::red));
    const QStringList lotes = lotesRecebidos();
    ASSERT_EQ(lotes.size(), 2) << "sent once more, not a third time";
    EXPECT_TRUE(lotes[1].trimmed().endsWith(QStringLiteral("ignorarmodo=true")));
}

// The authorised XML the server cannot give yet: the invoice waits in P, without protocol, and the next resolve
// stores the authorisation with its XML.
TEST_F(EnvioNFeServidor, AnAuthorisationIsNeverStoredWithoutItsXml)
{
    nota(901, 81);
    enviaComConexaoCaida({901});
    standin.programaCaminho(QStringLiteral("nfe/xml"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("XML indisponivel")), 1);
    log.clear();
    envio().resolverNFes(seleciona({901}));
    EXPECT_EQ(situacao(901), QStringLiteral("P"));
    EXPECT_TRUE(campo(901, "NUMERO_PROTOCOLO").isNull());
    EXPECT_TRUE(campo(901, "ARQUIVO_NFE").isNull());
    EXPECT_EQ(cor(QStringLiteral("EspdManException XML indisponivel")), QColor(Qt::red));
    envio().resolverNFes(seleciona({901}));
    EXPECT_EQ(situacao(901), QStringLiteral("A"));
    EXPECT_EQ(campo(901, "NUMERO_PROTOCOLO").toString(), standin.documento(chave(81))->protocolo);
    EXPECT_TRUE(campo(901, "ARQUIVO_NFE").toString().contains(chave(81)));
}

// A batch in contingency whose second invoice cannot be written into the text: the first stays reserved (P, with
// the mode's emission type), committed; the second keeps nothing of the send (its situation and its emission type as
// before), or is back in typing for a payment code not yet in force. Nothing is posted.
TEST_F(EnvioNFeServidor, AnInvoiceThatFailsLeavesTheOnesBeforeItReservedAndItselfUntouched)
{
    const struct
    {
        const char *nome;
        const char *atualizacao; // what makes the second invoice fail
        const char *situacao;    // the second invoice's situation after it
        int formaEmissao;        // and its emission type
        const char *erro;        // the start of the error raised, when the case pins it
    } casos[] = {
        {"blank key", "UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = NULL WHERE ID_NOTA_FISCAL = :ID", "D", 1, nullptr},
        // The builder puts it back in typing; the emission type of the mode, written before, stays.
        {"payment code 17 before note 2020.006", "UPDATE KORVA_NFE.NFE2_VENDA SET FORMA_PGTO_SEFAZ = '17' WHERE ID_NOTA = :ID", "D", 5, nullptr},
        // Freight by the issuer without the carrier's tax number: the carrier rule refuses it.
        {"freight by the issuer without a carrier", "UPDATE KORVA_NFE.NFE2_VENDA SET MODALIDADE_FRETE = '0', TRANSP_DOCUMENTO = NULL WHERE ID_NOTA = :ID",
         "D", 1, "Problemas na Validação\rORA-20001: Transportadora não informada"},
    };
    // Note 2020.006 from a day to come: the payment codes 16 to 19 are refused.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = :D"),
                db::Params{}.set(QStringLiteral("D"), QDateTime(QDate(2099, 1, 1), QTime(0, 0))));
    int id = 1100;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const int primeira = ++id, segunda = ++id;
        nota(primeira, primeira - 1000, "D", 1, 5);
        nota(segunda, segunda - 1000, "D", 1, 5);
        c().execute(QString::fromLatin1(caso.atualizacao), db::Params{}.set(QStringLiteral("ID"), segunda, db::ParamType::Integer));
        QList<NFeSelecionada> selecao = seleciona({primeira, segunda});
        QString erro;
        try {
            envio({QStringLiteral("FS-DA"), 5, QString::fromUtf8("Falha de comunicação")}).enviarLoteNFe(selecao, false);
            ADD_FAILURE() << "sent";
        } catch (const std::exception &) {
            erro = core::exceptionMessage(std::current_exception());
        }
        if (caso.erro) {
            EXPECT_TRUE(erro.startsWith(QString::fromUtf8(caso.erro))) << erro.toStdString();
        }
        EXPECT_FALSE(c().inTransaction());
        EXPECT_EQ(situacao(primeira), QStringLiteral("P"));
        EXPECT_EQ(campo(primeira, "FORMA_EMISSAO").toInt(), 5);
        EXPECT_EQ(situacao(segunda), QString::fromLatin1(caso.situacao));
        EXPECT_EQ(campo(segunda, "FORMA_EMISSAO").toInt(), caso.formaEmissao);
        EXPECT_TRUE(lotesRecebidos().isEmpty());
    }
}

// In mode EPEC a line with "EPEC", "124" and "ENVIADO" is the document registered in contingency, whatever its word.
TEST_F(EnvioNFeServidor, AnEpecLineSentIsRegisteredInContingency)
{
    const QString k = chave(91, 4);
    const edoc::TRetornoManager r = envio({QStringLiteral("EPEC"), 4, QStringLiteral("x")})
                                        .processarRetornoManager(5, k, false, QStringLiteral("|%1|124|Evento EPEC ENVIADO|ENVIADA|0||||91|1|").arg(k));
    EXPECT_EQ(r.id_documento, 5);
    EXPECT_EQ(r.situacao, QStringLiteral("P"));
    EXPECT_EQ(r.codigoRetorno, QStringLiteral("124"));
    EXPECT_EQ(r.descricaoRetorno, QString::fromUtf8("NFe emitida em Contingência EPEC"));
    EXPECT_EQ(r.descricaoFormaEmissao, QStringLiteral("EPEC"));
    EXPECT_EQ(r.descricaoSituacao, QStringLiteral("Processamento"));
    EXPECT_TRUE(r.EPEC);
    // In Normal the same line is read as the server wrote it.
    const edoc::TRetornoManager normal = envio().processarRetornoManager(5, k, false, QStringLiteral("|%1|124|Evento EPEC ENVIADO|ENVIADA|0||||91|1|").arg(k));
    EXPECT_EQ(normal.situacao, QStringLiteral("ENVIADA"));
    EXPECT_EQ(normal.codigoRetorno, QStringLiteral("124"));
}

// The batch's consultation also answers another batch of the same number (another company's, sent to the same
// server): its lines are skipped and its invoice stays as it was.
TEST_F(EnvioNFeServidor, AnswerLinesOfDocumentsNotSelectedAreSkipped)
{
    nota(1001, 91);
    nota(1002, 92);
    QString k;
    const QStringList alheio = edoc_manager::montarTx2NFe(c(), 1002, edoc_manager::ContextoTx2NFe{}, k);
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = NULL"));
    const qint64 proximo = 1; // the first batch number of a fresh database
    cliente.post(QStringLiteral("nfe/envia"), {QStringLiteral("arquivo=") + QString::fromLatin1(QUrl::toPercentEncoding(
                                                  QStringLiteral("NumLote=%1\r\nFormato=tx2\r\n").arg(proximo) + alheio.join(QStringLiteral("\r\n"))))});
    QList<NFeSelecionada> selecao = seleciona({1001});
    envio().enviarLoteNFe(selecao, false);
    const QStringList lotes = lotesRecebidos();
    ASSERT_EQ(lotes.size(), 2);
    ASSERT_TRUE(lotes[1].startsWith(QStringLiteral("NumLote=%1\r\n").arg(proximo))) << "both batches of the same number";
    EXPECT_EQ(situacao(1001), QStringLiteral("A"));
    EXPECT_EQ(situacao(1002), QStringLiteral("D"));
    EXPECT_TRUE(campo(1002, "NUMERO_PROTOCOLO").isNull());
    EXPECT_EQ(textos().filter(QStringLiteral("NFe: ")).size(), 1) << textos().join(QLatin1Char('\n')).toStdString();
}

// A resolve that gets no answer from the server withdraws nothing: the invoice stays in P and the next resolve
// settles it.
TEST_F(EnvioNFeServidor, AResolveWithoutAnswerWithdrawsNothing)
{
    nota(1101, 95);
    standin.programaChave(chave(95), DesfechoGerenciador::processando(3));
    QList<NFeSelecionada> selecao = seleciona({1101});
    envio().enviarLoteNFe(selecao, false);
    ASSERT_EQ(situacao(1101), QStringLiteral("P"));
    standin.programaCaminho(QStringLiteral("nfe/resolve"), DesfechoGerenciador::indisponivel(), 1);
    log.clear();
    envio().resolverNFes(seleciona({1101}));
    EXPECT_EQ(situacao(1101), QStringLiteral("P"));
    EXPECT_TRUE(standin.documento(chave(95)).has_value()) << "not discarded";
    EXPECT_EQ(cor(textos().value(textos().size() - 2)), QColor(Qt::red));
    envio().resolverNFes(seleciona({1101}));
    EXPECT_EQ(situacao(1101), QStringLiteral("A"));
}

// Two consoles send one invoice at the same moment, each with the selection it read, the invoice in typing: the
// second starts while the first is building its batch, finds the invoice taken, says so and sends nothing; the
// first's batch authorises it, once.
TEST_F(EnvioNFeServidor, TwoConsolesSendingOneInvoiceAtOnceSendItOnce)
{
    nota(1201, 96);
    const QList<NFeSelecionada> vista = seleciona({1201});
    ASSERT_EQ(vista.value(0).situacao, QStringLiteral("D"));
    edoc_manager::ContextoTx2NFe ctx;
    ctx.ambiente = QStringLiteral("H");
    auto outraSessao = test::openAgain(banco.settings);
    edoc_manager::ClienteManager outroCliente;
    test::configuraClienteTeste(outroCliente, standin.porta(), QStringLiteral("12345678000195"));
    QList<LinhaLogTeste> outroLog;
    EnvioNFe segundo(*outraSessao, outroCliente, {}, ctx, [&](const QString &texto, const QColor &cor) { outroLog.append({texto, cor}); });
    bool aoMesmoTempo = false;
    EnvioNFe primeiro(c(), cliente, {}, ctx, [&](const QString &texto, const QColor &cor) {
        log.append({texto, cor});
        if (!aoMesmoTempo && texto == QLatin1String("NFe 96 adicionado ao lote.")) {
            aoMesmoTempo = true;
            QList<NFeSelecionada> s = vista;
            segundo.enviarLoteNFe(s, false);
        }
    });
    QList<NFeSelecionada> s = vista;
    primeiro.enviarLoteNFe(s, false);
    ASSERT_TRUE(aoMesmoTempo);

    EXPECT_EQ(situacao(1201), QStringLiteral("A"));
    EXPECT_EQ(campo(1201, "NUMERO_PROTOCOLO").toString(), standin.documento(chave(96))->protocolo);
    EXPECT_EQ(lotesRecebidos().size(), 1);
    ASSERT_EQ(outroLog.size(), 2);
    EXPECT_EQ(outroLog[0].texto, QStringLiteral("Montando lote de envio NFe..."));
    EXPECT_EQ(outroLog[1].texto,
              QString::fromUtf8("NF-e 1201: a situação mudou para Processamento (P) desde a seleção, talvez por outro usuário; o envio não foi feito."));
    EXPECT_EQ(outroLog[1].cor, QColor(Qt::red));
    EXPECT_TRUE(textos().contains(QStringLiteral("NFe: 96 : Autorizado o uso da NF-e")));
}

// Every late answer on an authorised invoice (a batch still in processing, the duplicate the second console gets,
// a rejection, an uncatalogued error): the row stays authorised with its protocol and XML, nothing is withdrawn
// at the server, and a red line says why.
TEST_F(EnvioNFeServidor, ALateAnswerLeavesAnAuthorisedInvoiceAuthorised)
{
    nota(1301, 97, "A");
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = '135260000000097', ARQUIVO_NFE = '<nfeProc/>' "
                               "WHERE ID_NOTA_FISCAL = 1301"));
    for (const test::RespostaTardia &k : test::kRespostasTardias) {
        SCOPED_TRACE(k.cStat);
        log.clear();
        edoc::TRetornoManager r;
        r.id_documento = 1301;
        r.chaveAcesso = chave(97);
        r.codigoRetorno = QLatin1String(k.cStat);
        r.situacao = QLatin1String(k.letra);
        envio().tratarRetornoNFe(r, true);
        EXPECT_EQ(situacao(1301), QStringLiteral("A"));
        EXPECT_EQ(campo(1301, "NUMERO_PROTOCOLO").toString(), QStringLiteral("135260000000097"));
        EXPECT_EQ(campo(1301, "ARQUIVO_NFE").toString(), QStringLiteral("<nfeProc/>"));
        EXPECT_EQ(campo(1301, "FORMA_EMISSAO").toInt(), 1);
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].texto, test::linhaRespostaTardia("NF-e", 1301, k));
        EXPECT_EQ(log[0].cor, QColor(Qt::red));
    }
    for (const auto &r : standin.requisicoes())
        EXPECT_FALSE(r.urlPath().endsWith(QLatin1String("nfe/descarta"))) << r.urlPath().toStdString();
}

// A late "authorised" for an authorised invoice, without a protocol or with another one, carrying that answer's
// XML: the row keeps its protocol, date and XML, with a red line that says why; the same authorisation read again
// changes nothing and says nothing.
TEST_F(EnvioNFeServidor, ALateAuthorisationLeavesTheAuthorisedInvoiceAsItWas)
{
    nota(1302, 98, "A");
    const QDateTime autorizada(QDate(2026, 12, 17), QTime(10, 0, 5));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = '135260000000098', ARQUIVO_NFE = '<nfeProc>guardado</nfeProc>', "
                               "DATA_AUTORIZACAO = :D WHERE ID_NOTA_FISCAL = 1302"),
                db::Params{}.set(QStringLiteral("D"), autorizada, db::ParamType::DateTime));
    std::vector<std::pair<QString, QString>> casos; // protocol of the answer, the line it gives (none: no line)
    for (const test::AutorizacaoTardia &k : test::kAutorizacoesTardias)
        casos.push_back({QLatin1String(k.protocolo), test::linhaAutorizacaoTardia("NF-e", 1302, QStringLiteral("135260000000098"), k)});
    casos.push_back({QStringLiteral("135260000000098"), QString()});
    for (const auto &[protocolo, linha] : casos) {
        SCOPED_TRACE(protocolo.toStdString());
        log.clear();
        edoc::TRetornoManager r;
        r.id_documento = 1302;
        r.chaveAcesso = chave(98);
        r.codigoRetorno = QStringLiteral("100");
        r.descricaoRetorno = QStringLiteral("Autorizado o uso da NF-e");
        r.situacao = QStringLiteral("A");
        r.protocolo = protocolo;
        r.dataAutorizacao = QStringLiteral("18/12/2026 11:30:00");
        r.xmlDestinatario = QStringLiteral("<nfeProc>outro</nfeProc>");
        envio().tratarRetornoNFe(r, true);
        EXPECT_EQ(situacao(1302), QStringLiteral("A"));
        EXPECT_EQ(campo(1302, "NUMERO_PROTOCOLO").toString(), QStringLiteral("135260000000098"));
        EXPECT_EQ(campo(1302, "DATA_AUTORIZACAO").toDateTime(), autorizada);
        EXPECT_EQ(campo(1302, "ARQUIVO_NFE").toString(), QStringLiteral("<nfeProc>guardado</nfeProc>"));
        if (linha.isEmpty()) {
            EXPECT_TRUE(log.isEmpty());
        } else {
            ASSERT_EQ(log.size(), 1);
            EXPECT_EQ(log[0].texto, linha);
            EXPECT_EQ(log[0].cor, QColor(Qt::red));
        }
    }
}

// The manager reports its dates on this machine's clock; the invoice keeps them, and the console shows them, as the
// wall time of its state, as the native console keeps the authority's. 17:50:35 UTC is 13:50:35 in Mato Grosso do
// Sul (-04:00) and 14:50:35 in Goiás (-03:00); a state without a zone keeps the manager's time as it came.
// An authorisation is stored with the processed document of its key only: one of another key, one the national
// schema refuses (the manager's small skeleton of a few fields) or a text that is not XML leaves the NF-e in processing,
// without XML, and the clerk reads why in Portuguese; the document of the key is stored.
TEST_F(EnvioNFeServidor, AnAuthorisationIsStoredOnlyWithTheProcessedDocumentOfItsKey)
{
    nota(1501, 201, "D");
    QList<NFeSelecionada> selecao = seleciona({1501});
    envio().enviarLoteNFe(selecao, false);
    ASSERT_EQ(situacao(1501), QStringLiteral("A"));
    const QString processado = campo(1501, "ARQUIVO_NFE").toString();
    ASSERT_TRUE(processado.startsWith(QLatin1String("<nfeProc"))) << processado.left(200).toStdString();
    const QString outraChave = chave(202);
    const struct
    {
        const char *nome;
        QString xml;
        const char *motivo; // nullptr: stored
    } casos[] = {
        {"another key's document", QString(processado).replace(chave(201), outraChave), "é o da chave "},
        {"the fields' skeleton the schema refuses",
         QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><cUF>35</cUF>"
                        "</ide></infNFe></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>%1</chNFe><nProt>135260000000001</nProt>"
                        "<cStat>100</cStat><xMotivo>Autorizado</xMotivo></infProt></protNFe></nfeProc>")
             .arg(chave(201)),
         "o esquema nacional recusa o documento recebido"},
        {"not XML", QStringLiteral("<nfeProc><NFe>"), "não é XML bem formado"},
        {"the document of the key", processado, nullptr},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', ARQUIVO_NFE = NULL WHERE ID_NOTA_FISCAL = 1501"));
        edoc::TRetornoManager r;
        r.id_documento = 1501;
        r.chaveAcesso = chave(201);
        r.situacao = QStringLiteral("A");
        r.protocolo = QStringLiteral("135260000000001");
        r.dataAutorizacao = QStringLiteral("14/12/2026 10:00:00");
        r.xmlDestinatario = k.xml;
        QString erro;
        try {
            envio().tratarRetornoNFe(r, false);
        } catch (const core::Error &e) {
            erro = e.message();
        }
        if (k.motivo) {
            EXPECT_TRUE(erro.startsWith(QString::fromUtf8("O XML autorizado que o Manager eDoc entregou para a NF-e %1 não foi gravado: ").arg(chave(201))))
                << erro.toStdString();
            EXPECT_TRUE(erro.contains(QString::fromUtf8(k.motivo))) << erro.toStdString();
            EXPECT_EQ(situacao(1501), QStringLiteral("P"));
            EXPECT_TRUE(campo(1501, "ARQUIVO_NFE").isNull());
        } else {
            EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
            EXPECT_EQ(situacao(1501), QStringLiteral("A"));
            EXPECT_EQ(campo(1501, "ARQUIVO_NFE").toString(), processado);
        }
    }
}

TEST_F(EnvioNFeServidor, TheAuthorisationTimeIsKeptInTheStatesZone)
{
    const QDateTime instante(QDate(2026, 12, 19), QTime(17, 50, 35), Qt::UTC);
    const QString textoDoManager = instante.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    const struct
    {
        const char *uf, *fuso, *esperado;
    } casos[] = {{"MS", "-04:00", "135260000000015 - 19/12/2026 13:50:35"},
                 {"GO", "-03:00", "135260000000015 - 19/12/2026 14:50:35"},
                 {"TO", nullptr, nullptr}};
    int id = 1400;
    for (const auto &k : casos) {
        SCOPED_TRACE(k.uf);
        ++id;
        // Sent once, so that the manager holds its processed document; back in processing for the answer below.
        nota(id, id - 1300, "D");
        QList<NFeSelecionada> selecao = seleciona({id});
        envio().enviarLoteNFe(selecao, false);
        const QString processado = campo(id, "ARQUIVO_NFE").toString();
        ASSERT_TRUE(processado.startsWith(QLatin1String("<nfeProc")));
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', ARQUIVO_NFE = NULL WHERE ID_NOTA_FISCAL = :I"), {{QStringLiteral("I"), id}});
        c().execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES (:U, :U, :F)"),
                    db::Params{}
                        .set(QStringLiteral("U"), QLatin1String(k.uf))
                        .set(QStringLiteral("F"), k.fuso ? QVariant(QLatin1String(k.fuso)) : QVariant(), db::ParamType::String));
        c().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET UF = :U WHERE CODIGO_EMPRESA = 1"), {{QStringLiteral("U"), QLatin1String(k.uf)}});
        edoc::TRetornoManager r;
        r.id_documento = id;
        r.chaveAcesso = chave(id - 1300);
        r.situacao = QStringLiteral("A");
        r.protocolo = QStringLiteral("135260000000015");
        r.dataAutorizacao = textoDoManager;
        r.xmlDestinatario = processado;
        envio().tratarRetornoNFe(r, true);
        ASSERT_EQ(situacao(id), QStringLiteral("A"));
        const QString mostrado = edoc_manager::TextoProtocolo(campo(id, "NUMERO_PROTOCOLO").toString(), campo(id, "DATA_AUTORIZACAO").toDateTime());
        EXPECT_EQ(mostrado.toStdString(), k.esperado ? std::string(k.esperado) : "135260000000015 - " + textoDoManager.toStdString());
    }
}

// The database's denial package that fails, while the guard lives, for one invoice after its own writes (a NOT NULL
// refused by the database): what it and the denial wrote must go with the failure.
class DenialFailingFor
{
public:
    explicit DenialFailingFor(int idNota) : m_original(*db::RoutineRegistry::instance().routine(kNome))
    {
        db::Routine falha = m_original;
        falha.body = [corpo = m_original.body, idNota](db::Connection &c, db::Params &p) {
            corpo(c, p);
            if (p.value(QStringLiteral("P_ID_NOTA")).toInt() == idNota)
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NFE_DENEGADA_ERP (ID_NOTA_FISCAL, DATA) VALUES (NULL, CURRENT_TIMESTAMP)"));
        };
        db::RoutineRegistry::instance().addRoutine(std::move(falha));
    }
    ~DenialFailingFor() { db::RoutineRegistry::instance().addRoutine(m_original); }
    DenialFailingFor(const DenialFailingFor &) = delete;
    DenialFailingFor &operator=(const DenialFailingFor &) = delete;

private:
    static inline const QString kNome = QStringLiteral("KORVA_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE");
    db::Routine m_original;
};

// The answers of one batch recorded together, each on its own: the second, denied, whose denial the database
// refuses, is left in P as the send left it, without the denial's row, and its failure is logged in red; the
// first and the third are authorised all the same, with their protocols and XML.
TEST_F(EnvioNFeServidor, AnAnswerThatFailsToRecordIsLeftAloneAndTheOthersOfTheBatchAreKept)
{
    nota(1401, 141);
    nota(1402, 142);
    nota(1403, 143);
    standin.programaChave(chave(142), DesfechoGerenciador::denega());
    QList<NFeSelecionada> selecao = seleciona({1401, 1402, 1403});
    {
        DenialFailingFor falha(1402);
        envio().enviarLoteNFe(selecao, false);
    }
    EXPECT_FALSE(c().inTransaction());
    for (const int id : {1401, 1403}) {
        SCOPED_TRACE(id);
        const int numero = id - 1260;
        EXPECT_EQ(situacao(id), QStringLiteral("A"));
        ASSERT_TRUE(standin.documento(chave(numero)).has_value());
        EXPECT_EQ(campo(id, "NUMERO_PROTOCOLO").toString(), standin.documento(chave(numero))->protocolo);
        EXPECT_TRUE(campo(id, "ARQUIVO_NFE").toString().contains(chave(numero)));
        EXPECT_TRUE(textos().contains(QStringLiteral("NFe: %1 : Autorizado o uso da NF-e").arg(numero)));
    }
    EXPECT_EQ(situacao(1402), QStringLiteral("P"));
    EXPECT_EQ(campo(1402, "FORMA_EMISSAO").toInt(), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NFE_DENEGADA_ERP")).toInt(), 0);
    const QString abertura = QString::fromUtf8("Problemas ao setar a situação da NFe para Denegada!\r");
    const auto falhou = std::find_if(log.cbegin(), log.cend(), [&](const LinhaLogTeste &l) { return l.texto.startsWith(abertura); });
    ASSERT_NE(falhou, log.cend()) << textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(falhou->texto.size(), abertura.size()) << "the database's message follows";
    EXPECT_EQ(falhou->cor, QColor(Qt::red));
    EXPECT_FALSE(textos().contains(QString::fromUtf8("NFe: 142 : Código 302  Uso Denegado: Irregularidade fiscal do destinatario")));
    // Denied again once the database takes it: the second's answer was not lost with the others'.
    log.clear();
    envio().resolverNFes(seleciona({1402}));
    EXPECT_EQ(situacao(1402), QStringLiteral("G"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NFE_DENEGADA_ERP WHERE ID_NOTA_FISCAL = 1402")).toInt(), 1);
}


// Every time the clerk reads is the wall time of the plant's state: the protocol the server-mode DANFE prints (the
// authority writes it in the state of the key), the protocol the console keeps from the manager's answer, the date
// of a voided range in the voiding list and the supervisor's discharge of an invoice's divergences, both stamped on
// the database server's clock. The database server says 17:50:35 UTC: 13:50:35 in Mato Grosso do Sul (-04:00),
// 14:50:35 in Goiás (-03:00); Tocantins, without a zone in the state table, keeps the server's own time (the
// authority still writes its -03:00).
TEST_F(EnvioNFeServidor, EveryTimeTheClerkReadsIsTheWallTimeOfTheState)
{
    fiscalprint::instalaDocumentosAuxiliares();
    QString falta;
    const bool comPdf = test::PdfExterno::ferramentas(falta);
    const QDateTime servidor(QDate(2026, 12, 19), QTime(17, 50, 35), Qt::UTC);
    c().session().setServerClockOverride(servidor.toLocalTime());
    const QString servidorLocal = servidor.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'M' WHERE CODIGO_EMPRESA = 1"));
    const struct
    {
        const char *uf, *cuf, *fuso;
        int horasAutoridade;     // the authority's offset for the key's state
        const char *paraOClerk;  // the server's moment as the clerk reads it; null: the server's own time
    } estados[] = {{"MS", "50", "-04:00", -4, "19/12/2026 13:50:35"},
                   {"GO", "52", "-03:00", -3, "19/12/2026 14:50:35"},
                   {"TO", "17", nullptr, -3, nullptr}};
    const auto texto = [](const QDateTime &d) { return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); };
    int numero = 1500;
    for (const auto &e : estados) {
        SCOPED_TRACE(e.uf);
        ++numero;
        c().execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES (:U, :U, :F)"),
                    db::Params{}
                        .set(QStringLiteral("U"), QLatin1String(e.uf))
                        .set(QStringLiteral("F"), e.fuso ? QVariant(QLatin1String(e.fuso)) : QVariant(), db::ParamType::String));
        c().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET UF = :U WHERE CODIGO_EMPRESA = 1"), {{QStringLiteral("U"), QLatin1String(e.uf)}});
        const QString paraOClerk = e.paraOClerk ? QString::fromLatin1(e.paraOClerk) : servidorLocal;

        // The server-mode DANFE and the console's protocol of one authorised NF-e of the state.
        const QString chaveEstado = GerenciadorDocumentosStandin::montaChave(QLatin1String(e.cuf), QStringLiteral("2612"), kCnpjEmitente,
                                                                             QStringLiteral("55"), 1, numero, 1, 1000 + numero);
        standin.adicionaDocumento(chaveEstado, QStringLiteral("AUTORIZADA"), QStringLiteral("100.00"), QStringLiteral("150260000001234"));
        const auto doc = standin.documento(chaveEstado);
        ASSERT_TRUE(doc.has_value());
        const QDateTime noEstado = doc->autorizacao.toUTC().addSecs(e.horasAutoridade * 3600);
        const QString protocoloNaAutoridade = QStringLiteral("150260000001234 - ") + texto(noEstado);
        if (comPdf) {
            const QString danfe = test::PdfExterno(standin.pdf(chaveEstado)).texto().simplified();
            EXPECT_TRUE(danfe.contains(protocoloNaAutoridade)) << danfe.toStdString();
        }
        const int id = numero - 1000;
        nota(id, numero, "P");
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :K WHERE ID_NOTA_FISCAL = :I"),
                    db::Params{}.set(QStringLiteral("K"), chaveEstado).set(QStringLiteral("I"), id, db::ParamType::Integer));
        edoc::TRetornoManager r;
        r.id_documento = id;
        r.chaveAcesso = chaveEstado;
        r.situacao = QStringLiteral("A");
        r.protocolo = QStringLiteral("150260000001234");
        // The manager answers its dates on this machine's clock.
        r.dataAutorizacao = texto(doc->autorizacao.toLocalTime());
        // Its processed document is the manager's, fetched by the key.
        r.xmlDestinatario.clear();
        envio().tratarRetornoNFe(r, true);
        const QString naConsole = edoc_manager::TextoProtocolo(campo(id, "NUMERO_PROTOCOLO").toString(), campo(id, "DATA_AUTORIZACAO").toDateTime());
        EXPECT_EQ(naConsole, e.fuso ? protocoloNaAutoridade : QStringLiteral("150260000001234 - ") + r.dataAutorizacao);

        // The voiding list's date of a range voided now.
        fiscal_services::FaixaInutilizacao faixa{QStringLiteral("1"), QString::number(numero), QString::number(numero),
                                                 QStringLiteral("Numeracao pulada na emissao")};
        const fiscal_services::ResultadoInutilizacao v = fiscal_services::inutilizaNFe(
            c(), 1, false, faixa, [](const QString &, const QString &, const QByteArray &) { return QStringLiteral("135260000000077|102|Inutilizacao de numero homologado"); },
            [](const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &) {
                edoc::TRetornoManager n;
                n.codigoRetorno = QStringLiteral("102");
                n.protocolo = QStringLiteral("135260000000077");
                return n;
            });
        ASSERT_TRUE(v.gravada);
        const fiscal_services::SqlInutilizacoes lista = fiscal_services::SqlListaInutilizacoesNFe(1, false);
        const db::ResultSet linhas = c().query(lista.sql, lista.valores);
        ASSERT_FALSE(linhas.isEmpty());
        EXPECT_EQ(texto(linhas.value(0, linhas.columnIndex(QStringLiteral("DATA_CRIACAO"))).toDateTime()), paraOClerk);

        // The supervisor's discharge of the invoice's divergences.
        EXPECT_EQ(texto(entry_invoice::leBaixaDireta(c(), 1, QStringLiteral("Peso conferido"), QStringLiteral("SUPERVISOR")).data), paraOClerk);
    }
}

} // namespace
