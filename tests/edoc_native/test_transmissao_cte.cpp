// The native console's CT-e against the stand-in authority, on a seeded database: a selection sent one CT-e at a
// time (one authorised with its processed XML, one whose checks fail left out, one rejected), the resolve of the
// rejected one, the cancellation by event (accepted and refused), a CT-e issued outside the system, and the checks
// that stop a send or a cancellation.
#include "edoc_native/core/TransmissaoCTe.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_native/core/ConsoleCTeNativo.h"
#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/fiscal/SpdComponents.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/RespostasTardias.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesCTeDeTeste.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <functional>

#include <gtest/gtest.h>

namespace transmissao_cte_test {

// The CT-e a synchronous reception request carries: its message area, GZip in Base64, decoded and inflated
// (empty for a request of another service).
QByteArray cteDoPedido(const QByteArray &corpo)
{
    QXmlStreamReader r(corpo);
    while (!r.atEnd() && !(r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("cteDadosMsg")))
        ;
    if (r.atEnd() || r.namespaceUri() != QLatin1String("http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4"))
        return {};
    return korva::standins::DescompactaGzip(QByteArray::fromBase64(r.readElementText().toLatin1()));
}

using namespace korva;
using korva::edoc_native::CTeSelecionado;
using korva::edoc_native::TransmissaoCTe;
using korva::test::insere;

const QString kChave102 = QStringLiteral("35261212345678000195570010000001021000001023");
const QString kChave103 = QStringLiteral("35261212345678000195570010000001031000001039");

class TransmissaoCTeBanco : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        banco = test::freshDatabase();
        ASSERT_TRUE(test::iniciaAutoridade(sefaz, pki, QStringLiteral(KORVA_XSD_DIR)));
        // The authority's clock a few days after the freights' issue (2026-12-14): a CT-e more than 168 hours old is refused.
        sefaz.setInstante(QDateTime::fromString(QStringLiteral("2026-12-17T12:00:00-03:00"), Qt::ISODate));
        std::vector<fiscal::ServidorSefaz> rows;
        for (const char *service : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "Autorizacao", "Inutilizacao"})
            rows.push_back({QStringLiteral("CTe"), QLatin1String(service), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
                            sefaz.url(QStringLiteral("/CTe/SP/%1").arg(QLatin1String(service))).toString()});
        test::configuraComponenteDeTeste(spd, pki);
        spd.Servidores = std::make_shared<fiscal::TabelaServidoresSefaz>(rows);
        ASSERT_TRUE(saida.isValid());
        spd.DiretorioXmlTomadorServico() = saida.path();

        test::empresaCTe(c(), QStringLiteral("4.00"), false);
        test::cteBase(c(), 1, test::kChaveCTe, 101);
        test::cteBase(c(), 2, kChave102, 102);
        // ICMS 20 without its base reduction: the checks stop it.
        test::cteBase(c(), 3, kChave103, 103, {{"CST_ICMS", "20"}, {"PRED_BC_ICMS", "0.00"}});
        transmissao = std::make_unique<TransmissaoCTe>(c(), spd);
        transmissao->log = [this](const QString &t, const QColor &cor) { linhas.push_back({t, cor}); };
        transmissao->aviso = [this](const QString &t) { avisos << t; };
        transmissao->erro = [this](const QString &t) { erros << t; };
    }

    db::Connection &c() { return *banco.connection; }

    CTeSelecionado selecionado(int id)
    {
        const db::ResultSet r = c().query(QStringLiteral("SELECT NUMERO_DOCUMENTO, CHAVE_ACESSO, SITUACAO, FECHADO, FORMA_EMISSAO "
                                                         "FROM KORVA_FIS.CTE WHERE ID_CTE = %1")
                                              .arg(id));
        return {double(id), r.value(0, 0).toString(), r.value(0, 1).toString(), r.value(0, 2).toString(), r.value(0, 3).toInt(),
                r.value(0, 4).toInt()};
    }

    QString campo(int id, const char *coluna)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_FIS.CTE WHERE ID_CTE = %2").arg(QLatin1String(coluna)).arg(id)).toString();
    }

    int cancelamentosErp(int id)
    {
        return c().scalar(QStringLiteral("SELECT COUNT(1) FROM KORVA_FIS.CTE_CANCELAMENTO_ERP WHERE ID_CTE = %1 AND SITUACAO = 'C'").arg(id)).toInt();
    }

    QStringList textos(const QColor &cor) const
    {
        QStringList t;
        for (const auto &[texto, c] : linhas)
            if (c == cor)
                t << texto;
        return t;
    }

    // CT-e 1 sent and authorised.
    void autoriza()
    {
        transmissao->transmitirCTe({selecionado(1)});
        ASSERT_EQ(campo(1, "SITUACAO"), "A");
        linhas.clear();
    }

    test::FreshDatabase banco;
    standins::SefazStandin sefaz;
    fiscal::TspdCTe spd;
    QTemporaryDir saida;
    std::unique_ptr<TransmissaoCTe> transmissao;
    std::vector<std::pair<QString, QColor>> linhas;
    QStringList avisos, erros;
};

// In the grid's order: 1 authorised, 3 left out by its checks (and the send goes on), 2 rejected (it stays in P).
TEST_F(TransmissaoCTeBanco, EachCTeOfTheSelectionIsSentAloneAndAFailedCheckOnlyLeavesItsOwnOut)
{
    sefaz.setCenario(kChave102, 539, QStringLiteral("Rejeicao: Duplicidade de CT-e, com diferenca na Chave de Acesso"));
    transmissao->transmitirCTe({selecionado(1), selecionado(3), selecionado(2)});

    EXPECT_EQ(campo(1, "SITUACAO"), "A");
    EXPECT_FALSE(campo(1, "NUMERO_PROTOCOLO").isEmpty());
    EXPECT_EQ(campo(1, "FORMA_EMISSAO"), "1");
    EXPECT_TRUE(campo(1, "ARQUIVO_TX2").startsWith(QStringLiteral("incluirCTe")));
    EXPECT_FALSE(campo(1, "ARQUIVO_TX2").contains(QStringLiteral("emaildestinatario")));
    // The processed CT-e the component left is stored and is valid against the national schema.
    const QByteArray proc = campo(1, "ARQUIVO_CTE").toUtf8();
    ASSERT_TRUE(proc.contains("<cteProc"));
    EXPECT_EQ(test::xmllintErrors(saida, proc, "cte_v4.00/procCTe_v4.00.xsd").toStdString(), "");

    EXPECT_EQ(campo(3, "SITUACAO"), "D");
    EXPECT_TRUE(campo(3, "ARQUIVO_TX2").isEmpty());
    EXPECT_EQ(campo(2, "SITUACAO"), "P");
    EXPECT_TRUE(campo(2, "ARQUIVO_CTE").isEmpty());

    const QStringList vermelhas = textos(Qt::red);
    EXPECT_TRUE(vermelhas.contains(QStringLiteral("ERRO TAG CTe ") + kChave103 +
                                   QString::fromUtf8(".O campo Alíquota Redução ICMS deverá ser preenchido.")));
    EXPECT_TRUE(vermelhas.contains(QStringLiteral("CTe: 000000102 : Resultado: 539  Rejeicao: Duplicidade de CT-e, com diferenca na Chave de Acesso")));
    const QStringList verdes = textos(QColor(0, 128, 0));
    ASSERT_EQ(verdes.size(), 1);
    EXPECT_TRUE(verdes.first().startsWith(QStringLiteral("CTe: 000000101 : Resultado: 100  ")));
    // The authority saw CT-e 101 and 102 only, in that order.
    QStringList enviados;
    for (const auto &req : sefaz.requisicoes())
        for (const QString &chave : {test::kChaveCTe, kChave102, kChave103})
            if (cteDoPedido(req.body).contains(chave.toUtf8()))
                enviados << chave.mid(31, 3);
    EXPECT_EQ(enviados, (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    EXPECT_FALSE(c().inTransaction());
}

// The rejected CT-e is unknown to the authority: "Resolve" brings it back to typing; in FS-DA nothing is consulted.
TEST_F(TransmissaoCTeBanco, ResolveBringsARejectedCTeBackToTypingAndOnlyRunsInNormalMode)
{
    sefaz.setCenario(kChave102, 539, QStringLiteral("Rejeicao: Duplicidade de CT-e"));
    transmissao->transmitirCTe({selecionado(2)});
    ASSERT_EQ(campo(2, "SITUACAO"), "P");

    transmissao->forma = {5, QStringLiteral("FS-DA"), QString()};
    const auto pedidos = sefaz.requisicoes().size();
    transmissao->resolverCTeFacade({selecionado(2)});
    EXPECT_EQ(avisos, QStringList{QString::fromUtf8("Atenção! Somente é possível utilizar o Resolve no modo Normal!")});
    EXPECT_EQ(sefaz.requisicoes().size(), pedidos);

    transmissao->forma = {};
    transmissao->resolverCTeFacade({selecionado(2)});
    EXPECT_EQ(campo(2, "SITUACAO"), "D");
    EXPECT_EQ(campo(2, "FORMA_EMISSAO"), "1");
}

// A CT-e whose own key column is empty (null or blank) while its data view composes the key: the selection
// carries the view's key, so the send stores the processed document and a CT-e left in P is resolved by that
// key, authorised at the authority (its answer lost) back to A with the protocol, rejected back to typing; the
// authorised one is then cancelled by the same key.
TEST_F(TransmissaoCTeBanco, ACTeWhoseKeyIsOnlyInTheDataViewIsSentAndResolvedByIt)
{
    const QString kChave104 = QStringLiteral("35261212345678000195570010000001041000001044");
    const QString kChave105 = QStringLiteral("35261212345678000195570010000001051000001050");
    test::cteBase(c(), 4, kChave104, 104);
    test::cteBase(c(), 5, kChave105, 105);
    for (const QString &chave : {kChave102, kChave105})
        sefaz.setCenario(chave, 539, QStringLiteral("Rejeicao: Duplicidade de CT-e, com diferenca na Chave de Acesso"));
    const struct
    {
        const char *coluna; // the CT-e row's own key
        int id;
        QString chave; // the view's
        const char *situacaoAposEnvio;
        const char *situacaoAposResolve;
    } casos[] = {
        {"NULL", 1, test::kChaveCTe, "A", "A"},
        {"''", 4, kChave104, "A", "A"},
        {"NULL", 2, kChave102, "P", "D"},
        {"'   '", 5, kChave105, "P", "D"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(std::string(k.coluna) + " " + std::to_string(k.id));
        c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET CHAVE_ACESSO = %1 WHERE ID_CTE = %2").arg(QLatin1String(k.coluna)).arg(k.id));
        const auto selecao = [&] {
            korva::edoc_manager::GravaSelecao(c(), korva::edoc_manager::ChaveSelecao, {k.id});
            return korva::edoc_native::LerCTeSelecionados(c(), {k.id});
        };
        ASSERT_EQ(selecao().size(), 1u);
        EXPECT_EQ(selecao().front().chave_acesso, k.chave);

        transmissao->transmitirCTe(selecao());
        ASSERT_EQ(campo(k.id, "SITUACAO"), QLatin1String(k.situacaoAposEnvio));
        if (QLatin1String(k.situacaoAposEnvio) == QLatin1String("A")) {
            EXPECT_TRUE(campo(k.id, "ARQUIVO_CTE").contains(QStringLiteral("<cteProc"))) << "the processed document of the view's key is kept";
            // Its answer lost: the CT-e is left in P without protocol.
            c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P', NUMERO_PROTOCOLO = NULL WHERE ID_CTE = %1").arg(k.id));
        }
        const auto antes = sefaz.requisicoes().size();
        transmissao->resolverCTeFacade(selecao());
        EXPECT_EQ(campo(k.id, "SITUACAO"), QLatin1String(k.situacaoAposResolve));
        const auto pedidos = sefaz.requisicoes().mid(antes);
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_TRUE(pedidos.front().body.contains(("<chCTe>" + k.chave + "</chCTe>").toUtf8())) << pedidos.front().body.toStdString();
        if (QLatin1String(k.situacaoAposResolve) == QLatin1String("A")) {
            EXPECT_EQ(campo(k.id, "NUMERO_PROTOCOLO").size(), 15);
            // And its cancellation's event names the same key.
            transmissao->cancelarCTe(k.id, QStringLiteral("Carga devolvida antes do embarque no patio"));
            EXPECT_EQ(campo(k.id, "SITUACAO"), QStringLiteral("C")) << erros.join(QLatin1Char('|')).toStdString();
            ASSERT_FALSE(sefaz.eventos().empty());
            EXPECT_TRUE(sefaz.eventos().back().evento.contains(k.chave.toUtf8()));
        }
    }
}

// Accepted by the authority: the package, the protocol and C in one commit; refused: everything rolled back and
// the CT-e left in P.
TEST_F(TransmissaoCTeBanco, CancellationByEventCommitsOnlyWhatTheAuthorityAccepted)
{
    autoriza();
    sefaz.setCenarioEvento(test::kChaveCTe, 218, QStringLiteral("Rejeicao: CT-e ja esta cancelado na base de dados da SEFAZ"));
    EXPECT_THROW(transmissao->cancelarCTe(1, QStringLiteral("Carga devolvida antes do embarque no patio")), globals::ErroRotina);
    EXPECT_EQ(erros.size(), 1);
    EXPECT_EQ(campo(1, "SITUACAO"), "P");
    EXPECT_TRUE(campo(1, "NUMERO_PROTOCOLO_CANCELAMENTO").isEmpty());
    EXPECT_EQ(cancelamentosErp(1), 0);
    EXPECT_FALSE(c().inTransaction());

    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 1"));
    sefaz.setCenarioEvento(test::kChaveCTe, 0, QString());
    transmissao->cancelarCTe(1, QStringLiteral("Carga devolvida antes do embarque no patio"));
    EXPECT_EQ(campo(1, "SITUACAO"), "C");
    EXPECT_FALSE(campo(1, "NUMERO_PROTOCOLO_CANCELAMENTO").isEmpty());
    EXPECT_EQ(campo(1, "JUSTIFICATIVA_CANCELAMENTO"), "Carga devolvida antes do embarque no patio");
    EXPECT_FALSE(campo(1, "DATA_CANCELAMENTO").isEmpty());
    EXPECT_TRUE(campo(1, "XML_CANCELAMENTO").contains(QStringLiteral("procEventoCTe")));
    EXPECT_EQ(cancelamentosErp(1), 1);
    EXPECT_FALSE(c().inTransaction());
}

// A blank justification in the dialog falls back to the CT-e's stored one; a stored one that is empty (not null)
// counts as none, so the authority gets the system's text rather than an empty justification.
TEST_F(TransmissaoCTeBanco, AnEmptyStoredJustificationFallsBackToTheSystemsText)
{
    autoriza();
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET JUSTIFICATIVA_CANCELAMENTO = '' WHERE ID_CTE = 1"));
    transmissao->cancelarCTe(1, QStringLiteral("   "));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(campo(1, "SITUACAO"), "C");
    EXPECT_EQ(campo(1, "JUSTIFICATIVA_CANCELAMENTO"), QString::fromUtf8("Erro na Digitação da Nota Fiscal"));
}

// The component with no folder for its files: the authorised CT-e's processed XML and the cancellation's event
// XML still reach the row, and no file is written.
TEST_F(TransmissaoCTeBanco, WithoutAFolderTheAuthorisedAndTheCancellationXmlAreStoredInTheRow)
{
    spd.DiretorioXmlTomadorServico() = QString();
    autoriza();
    const QByteArray proc = campo(1, "ARQUIVO_CTE").toUtf8();
    ASSERT_TRUE(proc.contains("<cteProc"));
    EXPECT_EQ(test::xmllintErrors(saida, proc, "cte_v4.00/procCTe_v4.00.xsd").toStdString(), "");
    transmissao->cancelarCTe(1, QStringLiteral("Carga devolvida antes do embarque no patio"));
    EXPECT_EQ(campo(1, "SITUACAO"), "C");
    EXPECT_TRUE(campo(1, "XML_CANCELAMENTO").contains(QStringLiteral("procEventoCTe")));
    EXPECT_TRUE(campo(1, "XML_CANCELAMENTO").contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
    EXPECT_TRUE(QDir(saida.path()).entryList({QStringLiteral("*-cte.xml"), QStringLiteral("*-caneve.xml")}, QDir::Files).isEmpty());
}

// The cancellation event is dated by the database server's clock in the zone of the company's state: 08:10:13 UTC
// is 04:10:13-04:00 in a state at -04:00.
TEST_F(TransmissaoCTeBanco, TheCancellationEventIsDatedByTheServerClockInTheStatesZone)
{
    autoriza();
    c().execute(QStringLiteral("DELETE FROM KORVA_MAT.ESTADO WHERE UF = (SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = "
                               "(SELECT CODIGO_EMPRESA FROM KORVA_FIS.CTE WHERE ID_CTE = 1))"));
    c().execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) SELECT UF, 'ESTADO', '-04:00' FROM KORVA_FIS.EMPRESA "
                               "WHERE CODIGO_EMPRESA = (SELECT CODIGO_EMPRESA FROM KORVA_FIS.CTE WHERE ID_CTE = 1)"));
    c().session().setServerClockOverride(QDateTime(QDate(2026, 12, 17), QTime(8, 10, 13), QTimeZone::utc()));
    transmissao->cancelarCTe(1, QStringLiteral("Carga devolvida antes do embarque no patio"));
    EXPECT_EQ(campo(1, "SITUACAO"), "C");
    ASSERT_FALSE(sefaz.eventos().empty());
    const QByteArray evento = sefaz.eventos().back().evento;
    EXPECT_TRUE(evento.contains("<dhEvento>2026-12-17T04:10:13-04:00</dhEvento>")) << evento.toStdString();
}

// A CT-e of a category issued outside the system: no event; the package and C committed together.
TEST_F(TransmissaoCTeBanco, ACTeIssuedOutsideTheSystemIsCancelledWithoutEventAndCommitted)
{
    insere(c(), QStringLiteral("KORVA_FIS.CATEGORIA_CTE"), {{"ID_CATEGORIA_CTE", 9}, {"DOCUMENTO_EMITIDO_FORA_SISTEMA", 1}});
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', NUMERO_PROTOCOLO = '135260000000001', ID_CATEGORIA_CTE = 9 WHERE ID_CTE = 1"));
    const auto pedidos = sefaz.requisicoes().size();
    transmissao->cancelarCTe(1, QString());
    EXPECT_EQ(sefaz.requisicoes().size(), pedidos);
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(campo(1, "SITUACAO"), "C");
    EXPECT_EQ(cancelamentosErp(1), 1);
}

// What stops a send or a cancellation before anything is written.
TEST_F(TransmissaoCTeBanco, TheChecksThatStopASendOrACancellation)
{
    // Send: nothing ticked; a CT-e not in typing; FS-DA without its reason.
    transmissao->forma = {5, QStringLiteral("FS-DA"), QString()};
    transmissao->transmitirCTe({});
    EXPECT_EQ(avisos, (QStringList{QString::fromUtf8("Atenção! Selecione um CTe para prosseguir! "),
                                   QString::fromUtf8("Atenção! Informe o motivo da Contingência para prosseguir! ")}));
    avisos.clear();
    transmissao->forma = {};
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 2"));
    transmissao->transmitirCTe({selecionado(1), selecionado(2)});
    EXPECT_EQ(avisos, QStringList{QString::fromUtf8("Atenção! Somente é permitido enviar CTe fechado e em Digitação!") + QLatin1Char('\r') +
                                  QString::fromUtf8("Utilize o botão resolver caso tenha CTe em Processamento.")});
    EXPECT_EQ(campo(1, "SITUACAO"), "D");
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());

    // Cancellation: not authorised; in an MDF-e still open; with a settled receivable title.
    avisos.clear();
    transmissao->cancelarCTe(1, QString());
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 1"));
    insere(c(), QStringLiteral("KORVA_FIS.MDFE"), {{"ID_MDFE", 5}, {"SITUACAO_MDFE", "A"}});
    insere(c(), QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"), {{"ID_MDFE_DOCUMENTO", 1}, {"ID_MDFE", 5}, {"MODELO_TIPO", 1}, {"ID_CTE", 1}});
    transmissao->cancelarCTe(1, QString());
    ASSERT_EQ(avisos.size(), 2);
    EXPECT_EQ(avisos[0], QString::fromUtf8("Atenção! Somente é permitido cancelar uma CTe na situação \"Autorizada\"!"));
    EXPECT_TRUE(avisos[1].startsWith(QString::fromUtf8("Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe que está com a situação \"")));
    EXPECT_EQ(campo(1, "SITUACAO"), "A");
    EXPECT_EQ(cancelamentosErp(1), 0);
}

// FS-DA: nothing reaches the authority; the CT-e carries the mode, the contingency's date and reason, stays in P as
// registered, and its signed document is stored for the DACTE.
TEST_F(TransmissaoCTeBanco, InFsdaTheCTeIsRegisteredWithItsContingencyAndKeptInProcessing)
{
    const QString motivo = QStringLiteral("Servidor da SEFAZ fora do ar desde as nove horas");
    c().execute(QStringLiteral("UPDATE KORVA_FIS.V_CTE SET TPEMIS_15 = '5' WHERE ID_CTE = 1"));
    spd.ModoOperacao = QStringLiteral("moFSDA");
    transmissao->forma = {5, QStringLiteral("FS-DA"), QString()};
    transmissao->motivoContingencia = motivo;
    transmissao->transmitirCTe({selecionado(1)});

    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
    EXPECT_EQ(campo(1, "SITUACAO"), "P");
    EXPECT_EQ(campo(1, "FORMA_EMISSAO"), "5");
    EXPECT_EQ(campo(1, "CONTINGENCIA_JUSTIFICATIVA"), motivo);
    EXPECT_FALSE(campo(1, "CONTINGENCIA_DATA").isEmpty());
    EXPECT_TRUE(campo(1, "ARQUIVO_TX2").contains(QStringLiteral("XJUST_603=") + motivo));
    EXPECT_TRUE(campo(1, "ARQUIVO_CTE").contains(QStringLiteral("<infCte")));
    EXPECT_EQ(textos(QColor(0, 128, 0)), QStringList{QString::fromUtf8("CTe: 000000101 : Resultado: CTe emitido em Contingência FS-DA")});
}

// What follows a send or a resolve: the e-mail of the authorised ones once after the last CT-e's result line, the
// insurance endorsement after the send's closing line; neither when the checks refuse the selection or the send
// ends on a failure before the authority answered; a resolve is followed by the endorsement only.
TEST_F(TransmissaoCTeBanco, TheEmailAndTheEndorsementFollowOnlyAnActionThatRan)
{
    sefaz.setCenario(kChave102, 539, QStringLiteral("Rejeicao: Duplicidade de CT-e"));
    QStringList eventos;
    transmissao->emailAposAutorizacao = [&](const std::vector<CTeSelecionado> &s) {
        eventos << QStringLiteral("email:%1").arg(s.size());
        linhas.push_back({QStringLiteral("<email>"), Qt::black});
    };
    transmissao->averbacao = [&](const std::vector<CTeSelecionado> &s) {
        eventos << QStringLiteral("averbacao:%1").arg(s.size());
        linhas.push_back({QStringLiteral("<averbacao>"), Qt::black});
    };
    const auto posicao = [&](const QString &inicio) {
        for (size_t i = 0; i < linhas.size(); ++i)
            if (linhas[i].first.startsWith(inicio))
                return int(i);
        return -1;
    };

    transmissao->transmitirCTe({selecionado(1), selecionado(2)});
    EXPECT_EQ(eventos, (QStringList{QStringLiteral("email:2"), QStringLiteral("averbacao:2")}));
    // The last result line (102's), its empty line, the e-mail, the send's closing empty line, the endorsement.
    const int resultado102 = posicao(QStringLiteral("CTe: 000000102 : Resultado:"));
    ASSERT_GE(resultado102, 0);
    EXPECT_EQ(posicao(QStringLiteral("<email>")), resultado102 + 2);
    EXPECT_EQ(posicao(QStringLiteral("<averbacao>")), resultado102 + 4);

    const struct
    {
        const char *caso;
        std::function<void()> acao;
    } recusas[] = {
        {"nothing ticked", [&] { transmissao->transmitirCTe({}); }},
        {"resolve in FS-DA",
         [&] {
             transmissao->forma = {5, QStringLiteral("FS-DA"), QString()};
             transmissao->resolverCTeFacade({selecionado(2)});
             transmissao->forma = {};
         }},
        {"resolve of an authorised CT-e", [&] { transmissao->resolverCTeFacade({selecionado(1)}); }},
        {"authority out of reach",
         [&] {
             c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 2"));
             const auto servidores = spd.Servidores;
             spd.Servidores = std::make_shared<fiscal::TabelaServidoresSefaz>(std::vector<fiscal::ServidorSefaz>{
                 {QStringLiteral("CTe"), QStringLiteral("Autorizacao"), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
                  QStringLiteral("https://127.0.0.1:1/CTe/SP/Autorizacao")}});
             EXPECT_ANY_THROW(transmissao->transmitirCTe({selecionado(2)}));
             spd.Servidores = servidores;
         }},
    };
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.caso);
        eventos.clear();
        avisos.clear();
        r.acao();
        EXPECT_TRUE(eventos.isEmpty()) << eventos.join(QLatin1Char(' ')).toStdString();
    }

    eventos.clear();
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 2"));
    transmissao->resolverCTeFacade({selecionado(2)});
    EXPECT_EQ(eventos, QStringList{QStringLiteral("averbacao:1")});
}

// Every late answer on the authorised CT-e: the row stays authorised with its protocol and XML, with a red line
// that says why.
TEST_F(TransmissaoCTeBanco, ALateAnswerLeavesAnAuthorisedCTeAuthorised)
{
    autoriza();
    const QString protocolo = campo(1, "NUMERO_PROTOCOLO");
    const QString xml = campo(1, "ARQUIVO_CTE");
    ASSERT_EQ(protocolo.size(), 15);
    for (const test::RespostaTardia &k : test::kRespostasTardias) {
        SCOPED_TRACE(k.cStat);
        linhas.clear();
        edoc::TRetornoManager r;
        r.id_documento = 1;
        r.chaveAcesso = test::kChaveCTe;
        r.codigoRetorno = QLatin1String(k.cStat);
        r.situacao = QLatin1String(k.letra);
        transmissao->setarSituacaoCTe(r, true);
        EXPECT_EQ(campo(1, "SITUACAO"), QStringLiteral("A"));
        EXPECT_EQ(campo(1, "NUMERO_PROTOCOLO"), protocolo);
        EXPECT_EQ(campo(1, "ARQUIVO_CTE"), xml);
        EXPECT_EQ(textos(QColor(Qt::red)), QStringList{test::linhaRespostaTardia("CT-e", 1, k)});
    }
}

// A late "authorised" for the authorised CT-e, without a protocol or with another one, with the processed XML of
// that answer: the row keeps its protocol, date and XML, with a red line that says why; the same authorisation
// read again changes nothing and says nothing.
TEST_F(TransmissaoCTeBanco, ALateAuthorisationLeavesTheAuthorisedCTeAsItWas)
{
    autoriza();
    const QString protocolo = campo(1, "NUMERO_PROTOCOLO");
    const QString data = campo(1, "DATA_AUTORIZACAO");
    const QString xml = campo(1, "ARQUIVO_CTE");
    ASSERT_EQ(protocolo.size(), 15);
    ASSERT_FALSE(data.isEmpty());
    ASSERT_TRUE(xml.contains(QLatin1String("<cteProc")));
    std::vector<std::pair<QString, QString>> casos; // protocol of the answer, the line it gives (none: no line)
    for (const test::AutorizacaoTardia &k : test::kAutorizacoesTardias)
        casos.push_back({QLatin1String(k.protocolo), test::linhaAutorizacaoTardia("CT-e", 1, protocolo, k)});
    casos.push_back({protocolo, QString()});
    for (const auto &[outro, linha] : casos) {
        SCOPED_TRACE(outro.toStdString());
        linhas.clear();
        edoc::TRetornoManager r;
        r.id_documento = 1;
        r.chaveAcesso = test::kChaveCTe;
        r.codigoRetorno = QStringLiteral("100");
        r.situacao = QStringLiteral("A");
        r.protocolo = outro;
        r.dataAutorizacao = QStringLiteral("18/12/2026 11:30:00");
        // The processed file of that answer, as the send stores it.
        transmissao->setarXMLCTe(QStringLiteral("<cteProc>outro</cteProc>"), 1);
        transmissao->setarSituacaoCTe(r, true);
        EXPECT_EQ(campo(1, "SITUACAO"), QStringLiteral("A"));
        EXPECT_EQ(campo(1, "NUMERO_PROTOCOLO"), protocolo);
        EXPECT_EQ(campo(1, "DATA_AUTORIZACAO"), data);
        EXPECT_EQ(campo(1, "ARQUIVO_CTE"), xml);
        EXPECT_EQ(textos(QColor(Qt::red)), linha.isEmpty() ? QStringList{} : QStringList{linha});
    }
}

} // namespace transmissao_cte_test
