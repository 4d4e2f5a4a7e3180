// The managers' endorsement run against the insurer's loopback stand-in: the selected CT-e, the cancelled
// one whose cancellation endorsement stayed pending, a refusal, each written to the log and recorded on
// the insurance line, the trip order's line and the MDF-e's endorsements.
#include "fiscal_services/core/AverbacaoSeguroGerenciador.h"
#include "platform/core/Errors.h"
#include "platform/core/ModuleSettings.h"
#include "platform/db/Connection.h"
#include "soap_interfaces/U_AverbacaoSeguroATM.h"
#include "standins/soap/AverbacaoStandin.h"
#include "tests/fiscal_services/ServicoAverbacao.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscal_services;
using korva::standins::AverbacaoStandin;

namespace {

// CT-e 789, 790 and 791 of series 1 issued by 12.345.678/0001-95 in São Paulo in December 2026.
QString chave(int numero)
{
    return QStringLiteral("352612123456780001955700100000") + QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0')) + QStringLiteral("1000000010");
}

QString xmlCTe(int numero)
{
    return QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><CTe><infCte Id=\"CTe%1\" versao=\"3.00\">"
                          "<ide><nCT>%2</nCT></ide></infCte></CTe></cteProc>")
        .arg(chave(numero))
        .arg(numero);
}

QString xmlCancelamento(int numero)
{
    return QStringLiteral("<procEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><eventoCTe><infEvento>"
                          "<chCTe>%1</chCTe><tpEvento>110111</tpEvento></infEvento></eventoCTe></procEventoCTe>")
        .arg(chave(numero));
}

struct Linha
{
    QString texto;
    QColor cor;
    bool operator==(const Linha &o) const { return texto == o.texto && cor == o.cor; }
};
void PrintTo(const Linha &l, std::ostream *os) { *os << '"' << l.texto.toStdString() << "\" " << l.cor.name().toStdString(); }

const QColor Verde = Qt::darkGreen;
const QColor Vermelho = Qt::red;

class GerenciadorAverbacaoSeguro : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(servico.listen());
        test::configuraServicoAverbacao(pasta, servico.endereco());
        m_db = test::freshDatabase();
        // The insurer re-sends pending cancellations of CT-e issued up to 5 days from today.
        exec("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM, USUARIO_WEB_SERVICE, SENHA_WEB_SERVICE, "
             "BO_ENVIAR_AVERBACAO_PENDENTE, NUMERO_DIA_ENVIO) VALUES (1, 'Seguradora Rota', 1, '00012345', 'transportadora', 'segredo', 1, 5)");
        hoje = conn().serverDateTime().date();
    }
    void TearDown() override
    {
        m_db = {};
        core::ModuleSettings::setHostFolder(QString());
    }

    db::Connection &conn() { return *m_db.connection; }
    void exec(const char *sql) { conn().execute(QString::fromUtf8(sql)); }

    // A CT-e numbered `id` with its carrier's insurance line (id `id` too).
    void cte(int id, const char *situacao, const QVariant &situacaoAverbacao, const QDate &emissao, const QVariant &xmlAverbacao = {})
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO, TIPO_CTE, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, ARQUIVO_CTE, "
                                      "XML_CANCELAMENTO, CODIGO_EMPRESA) VALUES (:ID, :SIT, 0, :NUM, '1', :EMISSAO, :XML, :CANC, 1)"),
                       db::Params{{QStringLiteral("ID"), id}, {QStringLiteral("SIT"), QString::fromLatin1(situacao)},
                                  {QStringLiteral("NUM"), QString::number(id)}, {QStringLiteral("EMISSAO"), emissao},
                                  {QStringLiteral("XML"), xmlCTe(id)}, {QStringLiteral("CANC"), xmlCancelamento(id)}});
        conn().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO, SITUACAO_AVERBACAO, "
                                      "XML_RETORNO_AVERBACAO) VALUES (:ID, :ID, 1, 4, :SIT, :XML)"),
                       db::Params{{QStringLiteral("ID"), id}, {QStringLiteral("SIT"), situacaoAverbacao}, {QStringLiteral("XML"), xmlAverbacao}});
    }

    // SITUACAO_AVERBACAO, NUMERO_AVERBACAO, ORIGEM_AVERBACAO, USUARIO_AVERBACAO, USUARIO_CANCELAMENTO and whether
    // each answer and date is filled, as one text.
    QString seguro(int id)
    {
        const db::ResultSet rs = conn().query(
            QStringLiteral("SELECT SITUACAO_AVERBACAO, NUMERO_AVERBACAO, ORIGEM_AVERBACAO, USUARIO_AVERBACAO, USUARIO_CANCELAMENTO, "
                           "XML_RETORNO_AVERBACAO, XML_RETORNO_CANCELAMENTO, DATA_AVERBACAO, DATA_CANCELAMENTO FROM KORVA_FIS.CTE_SEGURO WHERE ID_CTE = :ID"),
            db::Params{{QStringLiteral("ID"), id}});
        QStringList partes;
        for (int c = 0; c < 5; ++c)
            partes << rs.value(0, c).toString();
        for (int c = 5; c < 9; ++c)
            partes << (rs.value(0, c).isNull() ? QStringLiteral("-") : QStringLiteral("x"));
        return partes.join(QLatin1Char('|'));
    }

    GerenciadorAverbacao gerenciador(GerenciadorAverbacao::Servico s = {})
    {
        return GerenciadorAverbacao(conn(), [this](const QString &t, const QColor &c) { log.append({t, c}); }, std::move(s));
    }

    QTemporaryDir pasta;
    AverbacaoStandin servico{QStringLiteral("transportadora"), QStringLiteral("segredo"), QStringLiteral("00012345")};
    test::FreshDatabase m_db;
    QDate hoje;
    QList<Linha> log;
};

// Three CT-e: 789 authorised and selected, 790 authorised, selected and refused by the insurer, 791 cancelled
// three days ago with its cancellation endorsement pending (not selected: the run finds it).
TEST_F(GerenciadorAverbacaoSeguro, ARunOfThreeIsRecordedExactly)
{
    cte(789, "A", {}, hoje);
    cte(790, "A", {}, hoje);
    cte(791, "C", QStringLiteral("P"), hoje.addDays(-3), QStringLiteral("<Resposta><AVERBADO/></Resposta>"));
    servico.recusa(chave(790), {QStringLiteral("310"), QStringLiteral("Valor da mercadoria acima do limite da apólice."), {}, {}, {}});
    // 789 travels on trip order 50 (insured at insurer 1, and at insurer 2 which is not its CT-e's) and in
    // MDF-e 60, whose insurance lines 61 and 62 hold no endorsement yet.
    exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (50, 5, 789)");
    exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO_SEGURO (ID_CTE_VIAGEM_PEDIDO_SEGURO, ID_CTE_VIAGEM_PEDIDO, ID_SEGURADORA) VALUES (51, 50, 1)");
    exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO_SEGURO (ID_CTE_VIAGEM_PEDIDO_SEGURO, ID_CTE_VIAGEM_PEDIDO, ID_SEGURADORA) VALUES (52, 50, 2)");
    exec("INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, ID_CTE) VALUES (63, 60, 57, 789)");
    exec("INSERT INTO KORVA_FIS.MDFE_SEGURO (ID_MDFE_SEGURO, ID_MDFE) VALUES (62, 60)");
    exec("INSERT INTO KORVA_FIS.MDFE_SEGURO (ID_MDFE_SEGURO, ID_MDFE) VALUES (61, 60)");

    // The user ticked 789 and 790 (the selection's key list).
    exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, 789, KORVA.PKG_SESSAO.IDENTIFICADOR)");
    exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, 790, KORVA.PKG_SESSAO.IDENTIFICADOR)");
    int consultas = 0, remarcacoes = 0;
    QStringList remarcados;
    const QList<CTeAverbacao> selecao{{789, QStringLiteral("A"), QStringLiteral("789")}, {790, QStringLiteral("A"), QStringLiteral("790")}};
    const QList<CTeAverbacao> pendentes = gerenciador().gerenciarAverbacaoSeguro(selecao, true, [&] { ++consultas; }, [&] {
        ++remarcacoes;
        for (const CTeAverbacao &c : cteSelecionadosAverbacao(conn()))
            remarcados << c.numeroDocumento;
    });

    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(remarcacoes, 1);
    ASSERT_EQ(pendentes.size(), 1);
    EXPECT_EQ(pendentes[0].idCte, 791);
    // The pending CT-e went through a key list of their own: the ticking again at the end finds the user's
    // selection, not the pending CT-e.
    EXPECT_EQ(remarcados, (QStringList{QStringLiteral("789"), QStringLiteral("790")}));
    ASSERT_EQ(cteSelecionadosAverbacao(conn(), ChaveAverbacaoPendente).size(), 1);
    EXPECT_EQ(cteSelecionadosAverbacao(conn(), ChaveAverbacaoPendente)[0].numeroDocumento, "791");

    const QList<Linha> esperado{
        {QString(), Verde},
        {QStringLiteral("Averbação Seguro. CTe 789 Averbado com Sucesso! Protocolo Averbação: 071800000000001"), Verde},
        {QString(), Vermelho},
        {QStringLiteral("Averbação Seguro. CTe 790. Erro: 310 | Valor da mercadoria acima do limite da apólice."), Vermelho},
        {QString(), Verde},
        {QStringLiteral("Averbação Seguro. CTe 791 Cancelamento Averbação com Sucesso! Protocolo Averbação: 071800000000002"), Verde},
    };
    EXPECT_EQ(log, esperado);

    const QString usuario = conn().scalar(QStringLiteral("SELECT USER FROM DUAL")).toString();
    ASSERT_FALSE(usuario.isEmpty());
    EXPECT_EQ(seguro(789), QStringLiteral("A|071800000000001|A|%1||x|-|x|-").arg(usuario));
    EXPECT_EQ(seguro(790), QStringLiteral("P|||||-|-|-|-"));
    EXPECT_EQ(seguro(791), QStringLiteral("C|071800000000002|||%1|x|x|-|x").arg(usuario));
    // The date is the insurer's (today, on the stand-in's clock).
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT DATA_AVERBACAO FROM KORVA_FIS.CTE_SEGURO WHERE ID_CTE = 789")).toDateTime().date(),
              QDate::currentDate());

    // The trip order's line of the CT-e's own insurer carries the protocol; the other insurer's does not.
    const db::ResultSet viagem = conn().query(
        QStringLiteral("SELECT ID_CTE_VIAGEM_PEDIDO_SEGURO, NUMERO_AVERBACAO FROM KORVA_FIS.CTE_VIAGEM_PEDIDO_SEGURO ORDER BY 1"));
    EXPECT_EQ(viagem.value(0, 1).toString(), "071800000000001");
    EXPECT_TRUE(viagem.value(1, 1).isNull());
    // One endorsement on the MDF-e's first insurance line (61).
    const db::ResultSet mdfe = conn().query(QStringLiteral("SELECT ID_MDFE_SEGURO, NUMERO_AVERBACAO FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO"));
    ASSERT_EQ(mdfe.rowCount(), 1);
    EXPECT_EQ(mdfe.value(0, 0).toInt(), 61);
    EXPECT_EQ(mdfe.value(0, 1).toString(), "071800000000001");

    // The insurer received the two endorsements and the cancellation, in that order.
    const auto recebidas = servico.averbacoes();
    ASSERT_EQ(recebidas.size(), 3);
    EXPECT_EQ(recebidas[0].chave, chave(789));
    EXPECT_EQ(recebidas[1].chave, chave(790));
    EXPECT_EQ(recebidas[2].chave, chave(791));
    EXPECT_TRUE(recebidas[2].cancelamento);

    // A second run from the button: 789 is already endorsed (code 001, kept as endorsed with its first
    // protocol), 791 is no longer pending, and the MDF-e gets no second row for the same protocol (not even
    // on its other insurance line).
    log.clear();
    consultas = 0;
    gerenciador().gerenciarAverbacaoSeguro({selecao[0]}, false, [&] { ++consultas; });
    EXPECT_EQ(consultas, 0);
    EXPECT_EQ(log, (QList<Linha>{{QString(), Verde},
                                 {QStringLiteral("Averbação Seguro. CTe 789 Averbado com Sucesso! Protocolo Averbação: 071800000000001"), Verde}}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO")).toInt(), 1);
    EXPECT_EQ(servico.averbacoes().size(), 4);
}

// Which cancelled CT-e the run retries: only the first carrier's line pending with an answer kept, at an
// insurer that re-sends, within its days either side of today.
TEST_F(GerenciadorAverbacaoSeguro, PendingCancellationsWithinTheInsurersWindow)
{
    const QString resposta = QStringLiteral("<Resposta><AVERBADO/></Resposta>");
    cte(801, "C", QStringLiteral("P"), hoje.addDays(-5), resposta); // on the edge: taken
    cte(802, "C", QStringLiteral("P"), hoje.addDays(-6), resposta); // a day too old
    cte(803, "C", QStringLiteral("P"), hoje.addDays(5), resposta);  // dated ahead, within the days
    cte(804, "A", QStringLiteral("P"), hoje, resposta);             // not cancelled
    cte(805, "C", QStringLiteral("P"), hoje);                       // never endorsed: nothing to cancel
    cte(806, "C", QStringLiteral("A"), hoje, resposta);             // not pending
    cte(807, "C", QStringLiteral("P"), hoje, resposta);
    exec("UPDATE KORVA_FIS.CTE_SEGURO SET RESPONSAVEL_SEGURO = 0 WHERE ID_CTE = 807"); // not the carrier's
    // 808: two pending lines of the carrier; the CT-e is listed once.
    cte(808, "C", QStringLiteral("P"), hoje, resposta);
    exec("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO, SITUACAO_AVERBACAO, XML_RETORNO_AVERBACAO) "
         "VALUES (900, 808, 1, 4, 'P', 'x')");
    // Stale rows of the pending list from an earlier run are dropped; the selection's key list is left alone.
    conn().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (%1, 804, KORVA.PKG_SESSAO.IDENTIFICADOR)")
                       .arg(ChaveAverbacaoPendente));
    exec("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, 806, KORVA.PKG_SESSAO.IDENTIFICADOR)");

    QStringList numeros;
    for (const CTeAverbacao &c : gerenciador().selecionarCTeAverbacaoPendente())
        numeros << c.numeroDocumento;
    numeros.sort();
    EXPECT_EQ(numeros, (QStringList{QStringLiteral("801"), QStringLiteral("803"), QStringLiteral("808")}));

    exec("UPDATE KORVA_FIS.SEGURADORA SET BO_ENVIAR_AVERBACAO_PENDENTE = 0");
    EXPECT_TRUE(gerenciador().selecionarCTeAverbacaoPendente().isEmpty());
    EXPECT_TRUE(cteSelecionadosAverbacao(conn(), ChaveAverbacaoPendente).isEmpty());
    ASSERT_EQ(cteSelecionadosAverbacao(conn()).size(), 1);
    EXPECT_EQ(cteSelecionadosAverbacao(conn())[0].numeroDocumento, "806");
}

// Outcomes written by hand: error 001 shown with the service's number and nothing recorded, a test answer
// recorded as endorsed, an insurer without the service silent, the cancellation removing the MDF-e's row
// with its protocol, and a database error ending the run in red with the CT-e before it kept.
TEST_F(GerenciadorAverbacaoSeguro, EachOutcomeAsTheServiceGivesIt)
{
    cte(10, "A", {}, hoje);
    cte(11, "A", {}, hoje);
    cte(12, "A", {}, hoje);
    cte(13, "C", QStringLiteral("A"), hoje, QStringLiteral("x"));
    exec("INSERT INTO KORVA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, ID_CTE) VALUES (1, 60, 57, 13)");
    exec("INSERT INTO KORVA_FIS.MDFE_SEGURO (ID_MDFE_SEGURO, ID_MDFE) VALUES (61, 60)");
    exec("INSERT INTO KORVA_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO, NUMERO_AVERBACAO) VALUES (70, 61, 'P-13')");
    exec("INSERT INTO KORVA_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO, NUMERO_AVERBACAO) VALUES (71, 61, 'OUTRO')");

    QList<std::pair<quint8, double>> chamadas;
    const auto servicoEscrito = [&](quint8 tipo, TXMLAverbacao &r, double id) {
        chamadas.append({tipo, id});
        r = TXMLAverbacao();
        r.XML = QStringLiteral("<R/>");
        if (id == 10) {
            r.tipoRetorno = TTipoRetorno::trErroAverbacao;
            r.CodigoErro = QStringLiteral("001");
            r.NumDoc = QStringLiteral("1010");
            r.DescCompletaErro = QStringLiteral("Documento já averbado.");
        } else if (id == 11) {
            r.tipoRetorno = TTipoRetorno::trTeste;
            r.NumDoc = QStringLiteral("11");
            r.ProtocoloAverbacao = QStringLiteral("T-11");
            r.DataAverbacao = QStringLiteral("15/12/2026");
            r.HoraAverbacao = QStringLiteral("08:30:05");
        } else if (id == 12) {
            r.tipoRetorno = TTipoRetorno::trNaoUtilizaWebService;
        } else {
            r.tipoRetorno = TTipoRetorno::trAverbado;
            r.NumDoc = QStringLiteral("13");
            r.ProtocoloAverbacao = QStringLiteral("P-13");
        }
    };
    const QList<CTeAverbacao> lista{{10, QStringLiteral("A"), QStringLiteral("10")},
                                    {11, QStringLiteral("A"), QStringLiteral("11")},
                                    {12, QStringLiteral("A"), QStringLiteral("12")},
                                    {13, QStringLiteral("C"), QStringLiteral("13")}};
    gerenciador(servicoEscrito).averbarCTes(lista);

    EXPECT_EQ(chamadas, (QList<std::pair<quint8, double>>{{0, 10}, {0, 11}, {0, 12}, {1, 13}}));
    EXPECT_EQ(log, (QList<Linha>{
                       {QString(), Vermelho},
                       {QStringLiteral("Averbação Seguro. CTe 1010. Erro: 001 | Documento já averbado."), Vermelho},
                       {QString(), Verde},
                       {QStringLiteral("Averbação Seguro. CTe 11 Averbado com Sucesso! Protocolo Averbação: T-11"), Verde},
                       {QString(), Verde},
                       {QStringLiteral("Averbação Seguro. CTe 13 Cancelamento Averbação com Sucesso! Protocolo Averbação: P-13"), Verde},
                   }));
    EXPECT_EQ(seguro(10), QStringLiteral("|||||-|-|-|-"));
    EXPECT_EQ(seguro(11), QStringLiteral("A|T-11|A|%1||x|-|x|-").arg(conn().scalar(QStringLiteral("SELECT USER FROM DUAL")).toString()));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT DATA_AVERBACAO FROM KORVA_FIS.CTE_SEGURO WHERE ID_CTE = 11")).toDateTime(),
              QDateTime(QDate(2026, 12, 15), QTime(8, 30, 5)));
    EXPECT_EQ(seguro(12), QStringLiteral("|||||-|-|-|-"));
    EXPECT_EQ(seguro(13).left(6), QStringLiteral("C|P-13"));
    // The MDF-e's endorsement with the cancelled protocol is gone; the other stays.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO_AVERBACAO = 70")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDFE_SEGURO_AVERBACAO WHERE ID_MDFE_SEGURO_AVERBACAO = 71")).toInt(), 1);

    // An error on the second CT-e (a CT-e without its row in the database) ends the run: the first stays
    // recorded, the third is not called, the error goes to the log in red and the selection is marked again.
    log.clear();
    chamadas.clear();
    exec("UPDATE KORVA_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = NULL, NUMERO_AVERBACAO = NULL WHERE ID_CTE = 11");
    const auto falhaNo14 = [&](quint8 tipo, TXMLAverbacao &r, double id) {
        if (id == 14) {
            chamadas.append({tipo, id});
            throw core::Exception(QStringLiteral("CT-e 14 não encontrado."));
        }
        servicoEscrito(tipo, r, id);
    };
    int remarcacoes = 0;
    gerenciador(falhaNo14).gerenciarAverbacaoSeguro({lista[1], {14, QStringLiteral("C"), QStringLiteral("14")}, lista[2]}, false, {},
                                                    [&] { ++remarcacoes; });
    EXPECT_EQ(chamadas, (QList<std::pair<quint8, double>>{{0, 11}, {1, 14}}));
    EXPECT_EQ(remarcacoes, 1);
    EXPECT_EQ(seguro(11).left(6), QStringLiteral("A|T-11"));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), (Linha{QStringLiteral("CT-e 14 não encontrado."), Vermelho}));
}

TEST(AverbacaoSemControle, TheWarningText)
{
    EXPECT_EQ(mensagemAverbacaoSemControle(), QStringLiteral("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! Processo sem Controle."));
}

} // namespace
