// The native console's MDF-e against the stand-in authority (which checks every message's schema and signature):
// the send in the grid's order under one batch number, the processed document stored, the closing where the
// cargo was last unloaded, the cancellation by event and its refusal settled by "Resolve", the driver inclusion
// posted to the document manager, the DAMDFE files, the manifest's observation, and the checks of the NF-e and
// CT-e cancellations on the manifests that carry them.
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/SituacaoMDFe.h"
#include "edoc_native/core/TransmissaoMDFe.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal_print/Instalacao.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/edoc_manager/MDFeFixture.h"
#include "tests/edoc_server/ClienteTeste.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/RespostasTardias.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace transmissao_mdfe {

using namespace korva;
using namespace korva::test::mdfe;
using korva::edoc_manager::MDFeSelecionado;
using korva::edoc_native::TransmissaoMDFe;
using korva::standins::GerenciadorDocumentosStandin;
using korva::standins::SefazStandin;

const QString kJustificativa = QStringLiteral("Carga devolvida ao remetente");

struct Linha
{
    QString texto;
    QColor cor;
};

// The test plant with manifest 501 (Campinas to São Paulo, one driver) in typing and 503, the same row under
// another number without towns or documents; the plant's state with its time zone; the MDF-e component of the
// test company talking to the stand-in authority, leaving its files in a folder of its own.
class TransmissaoMDFeNativa : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        banco = test::freshDatabase();
        plantaMDFe(c());
        mdfeUmaCidade(c());
        test::insere(c(), QStringLiteral("KORVA_FIS.MDFE"), linhaMDFe(503, 503, kChave503));
        c().execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('SP', 'SAO PAULO', '-03:00')"));
        ASSERT_TRUE(test::iniciaAutoridade(sefaz, pki, QStringLiteral(KORVA_XSD_DIR)));
        std::vector<fiscal::ServidorSefaz> rows;
        for (const char *servico : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "Autorizacao"})
            rows.push_back({QStringLiteral("MDFe"), QLatin1String(servico), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
                            sefaz.url(QStringLiteral("/MDFe/%1").arg(QLatin1String(servico))).toString()});
        test::configurarComponente(mdfe, pki, std::make_shared<fiscal::TabelaServidoresSefaz>(rows), 5);
        ASSERT_TRUE(saida.isValid());
        mdfe.DiretorioXmlDestinatario() = saida.path();
    }

    db::Connection &c() { return *banco.connection; }

    TransmissaoMDFe transmissao()
    {
        TransmissaoMDFe t(c(), mdfe);
        t.contexto.ambiente = QStringLiteral("H");
        t.contexto.codigoCsrt = kCsrt;
        t.contexto.fusoHorario = QStringLiteral("-03:00");
        t.log = [this](const QString &texto, const QColor &cor) { log.append({texto, cor}); };
        t.aviso = [this](const QString &texto) { avisos << texto; };
        return t;
    }

    MDFeSelecionado manifesto(int id)
    {
        const db::ResultSet r = c().query(QStringLiteral("SELECT NUMERO_MDFE, CHAVE_ACESSO, SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID"),
                                          {{QStringLiteral("ID"), id}});
        return {id, r.value(0, 0).toString(), r.value(0, 1).toString().trimmed(), r.value(0, 2).toString(), 0};
    }

    void autoriza501()
    {
        transmissao().enviarLoteMDFe({manifesto(501)});
        ASSERT_EQ(situacao(501), QStringLiteral("A"));
        log.clear();
    }

    QVariant campo(int id, const char *coluna)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID").arg(QLatin1String(coluna)), {{QStringLiteral("ID"), id}});
    }
    QString situacao(int id) { return campo(id, "SITUACAO_MDFE").toString(); }

    bool registrou(const QString &inicio, const QColor &cor) const
    {
        return std::any_of(log.cbegin(), log.cend(), [&](const Linha &l) { return l.texto.startsWith(inicio) && l.cor == cor; });
    }

    test::FreshDatabase banco;
    SefazStandin sefaz;
    fiscal::TspdMDFe mdfe;
    QTemporaryDir saida;
    QList<Linha> log;
    QStringList avisos;
};

const QColor Verde(0, 128, 0);

// Authorised: the row in A with its protocol and date, the processed document stored and valid against the
// national schema; then closed in São Paulo, the town where the cargo was last unloaded, not in the issuer's
// Campinas; the consultation shows it closed (132) and the row goes to E with the closing's protocol.
TEST_F(TransmissaoMDFeNativa, AuthorisedWithItsProcessedDocumentThenClosedWhereTheCargoWasUnloaded)
{
    const auto r = transmissao().enviarLoteMDFe({manifesto(501)});
    EXPECT_EQ(r.situacao, QStringLiteral("A"));
    EXPECT_EQ(situacao(501), QStringLiteral("A"));
    EXPECT_EQ(campo(501, "NUMERO_PROTOCOLO").toString().trimmed().size(), 15);
    EXPECT_FALSE(campo(501, "DATA_AUTORIZACAO").isNull());
    EXPECT_EQ(campo(501, "USUARIO_TRANSMISSAO").toString().trimmed().isEmpty(), false);
    const QByteArray proc = test::readFile(QDir(saida.path()).filePath(kChave501 + QStringLiteral("-mdfe.xml")));
    ASSERT_FALSE(proc.isEmpty());
    EXPECT_EQ(campo(501, "ARQUIVO_MDFE").toString().toUtf8(), proc);
    EXPECT_EQ(test::xmllintErrors(*folder, proc, "mdfe_v3.00/procMDFe_v3.00.xsd").toStdString(), "");
    EXPECT_TRUE(campo(501, "ARQUIVO_TX2").toString().contains(QStringLiteral("incluirenviMDFe")));
    EXPECT_TRUE(registrou(QStringLiteral("MDFe: 501 : Resultado: 100  "), Verde));

    log.clear();
    ASSERT_TRUE(transmissao().encerrarMDFe(501));
    EXPECT_EQ(situacao(501), QStringLiteral("E"));
    EXPECT_EQ(campo(501, "NUMERO_PROTOCOLO_ENCERRAMENTO").toString().trimmed().size(), 15);
    EXPECT_FALSE(campo(501, "DATA_ENCERRAMENTO").isNull());
    const auto eventos = sefaz.eventos();
    ASSERT_FALSE(eventos.empty());
    EXPECT_EQ(eventos.back().tipo, QStringLiteral("110112"));
    EXPECT_TRUE(eventos.back().evento.contains("<cMun>3550308</cMun>")) << eventos.back().evento.toStdString();
    EXPECT_TRUE(registrou(QStringLiteral("MDFe: 501 : Resultado: 132  "), Verde));

    // A closed manifest is neither closed nor cancelled again.
    EXPECT_FALSE(transmissao().encerrarMDFe(501));
    EXPECT_FALSE(transmissao().cancelarMDFe(501, kJustificativa));
    EXPECT_EQ(avisos, QStringList({QString::fromUtf8("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"),
                                   QString::fromUtf8("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!")}));
    EXPECT_EQ(situacao(501), QStringLiteral("E"));
}

// The component with no folder for its files: the authorised manifest's processed XML still reaches the row.
TEST_F(TransmissaoMDFeNativa, WithoutAFolderTheAuthorisedXmlIsStoredInTheRow)
{
    mdfe.DiretorioXmlDestinatario() = QString();
    EXPECT_EQ(transmissao().enviarLoteMDFe({manifesto(501)}).situacao, QStringLiteral("A"));
    const QByteArray proc = campo(501, "ARQUIVO_MDFE").toString().toUtf8();
    ASSERT_TRUE(proc.contains("<mdfeProc"));
    EXPECT_EQ(test::xmllintErrors(*folder, proc, "mdfe_v3.00/procMDFe_v3.00.xsd").toStdString(), "");
    EXPECT_TRUE(QDir(saida.path()).isEmpty());
}

// The cancellation event registered (135): C with its protocol, justification, user and date. A refused event
// (a protocol the authority never gave) leaves the manifest in P with the authority's reason raised; "Resolve"
// then reads the real situation back.
TEST_F(TransmissaoMDFeNativa, CancelledByEventAndARefusedEventSettledByResolve)
{
    autoriza501();
    const QString protocolo = campo(501, "NUMERO_PROTOCOLO").toString();
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET NUMERO_PROTOCOLO = '135260099999999' WHERE ID_MDFE = 501"));
    EXPECT_THROW(transmissao().cancelarMDFe(501, kJustificativa), core::Error);
    EXPECT_EQ(situacao(501), QStringLiteral("P"));

    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET NUMERO_PROTOCOLO = :P WHERE ID_MDFE = 501"), {{QStringLiteral("P"), protocolo}});
    transmissao().resolverMDFes({manifesto(501)});
    EXPECT_EQ(situacao(501), QStringLiteral("A"));

    ASSERT_TRUE(transmissao().cancelarMDFe(501, kJustificativa));
    EXPECT_EQ(situacao(501), QStringLiteral("C"));
    EXPECT_EQ(campo(501, "NUMERO_PROTOCOLO_CANCELAMENTO").toString().trimmed().size(), 15);
    EXPECT_EQ(campo(501, "JUSTIFICATIVA_CANCELAMENTO").toString(), kJustificativa);
    EXPECT_FALSE(campo(501, "USUARIO_CANCELAMENTO").toString().trimmed().isEmpty());
    EXPECT_FALSE(campo(501, "DATA_CANCELAMENTO").isNull());
    EXPECT_EQ(sefaz.eventos().back().tipo, QStringLiteral("110111"));
    EXPECT_TRUE(registrou(QStringLiteral("Evento registrado"), Verde));
}

// The events of a plant whose state is at -04:00 are dated by the database server's clock, which keeps Brasilia's
// time: the server's 10:00 goes out as 10:00-03:00, the instant it is, not 10:00-04:00 (an hour later).
TEST_F(TransmissaoMDFeNativa, TheEventIsDatedByTheServersClockWithItsOwnOffset)
{
    autoriza501();
    c().execute(QStringLiteral("UPDATE KORVA_MAT.ESTADO SET FUSO_HORARIO = '-04:00' WHERE UF = 'SP'"));
    ASSERT_TRUE(transmissao().cancelarMDFe(501, kJustificativa));
    const auto eventos = sefaz.eventos();
    ASSERT_FALSE(eventos.empty());
    EXPECT_EQ(eventos.back().tipo, QStringLiteral("110111"));
    EXPECT_TRUE(eventos.back().evento.contains("<dhEvento>2026-12-14T10:00:00-03:00</dhEvento>")) << eventos.back().evento.toStdString();
}

// A manifest left in P that the authority never received (217) goes back to typing in the normal form; the
// resolve logs it in red and goes on with the next one.
TEST_F(TransmissaoMDFeNativa, ResolveOfAManifestTheAuthorityDoesNotKnowGoesBackToTyping)
{
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P', FORMA_EMISSAO = 2 WHERE ID_MDFE = 503"));
    transmissao().resolverMDFes({manifesto(503)});
    EXPECT_EQ(situacao(503), QStringLiteral("D"));
    EXPECT_EQ(campo(503, "FORMA_EMISSAO").toInt(), 1);
    EXPECT_TRUE(registrou(QStringLiteral("MDFe: 503 : Resultado: 217  "), QColor(Qt::red)));
}

// Three manifests in the grid's order: the first authorised, the second (its key never generated) stops the
// batch after it was put in P, the third is left in typing untouched.
TEST_F(TransmissaoMDFeNativa, AFailureStopsTheBatchAndLeavesTheRestUntouched)
{
    test::insere(c(), QStringLiteral("KORVA_FIS.MDFE"), linhaMDFe(504, 504, QString()));
    try {
        transmissao().enviarLoteMDFe({manifesto(501), manifesto(504), manifesto(503)});
        ADD_FAILURE() << "the batch went on";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Atenção! A Chave de acesso não foi gerada corretamente!"));
    }
    EXPECT_EQ(situacao(501), QStringLiteral("A"));
    EXPECT_EQ(situacao(504), QStringLiteral("P"));
    EXPECT_EQ(situacao(503), QStringLiteral("D"));
    EXPECT_EQ(sefaz.manifestos().size(), 1u);

    // The manifest left in processing without a key is not stuck there: the resolve puts it back in typing.
    const auto consultas = sefaz.requisicoes().size();
    transmissao().resolverMDFes({manifesto(504)});
    EXPECT_EQ(situacao(504), QStringLiteral("D"));
    EXPECT_EQ(sefaz.requisicoes().size(), consultas);
    EXPECT_TRUE(registrou(QStringLiteral("MDFe Resolvida!!"), QColor(Qt::black)));
}

// Each driver included is posted to the document manager with the next sequence (1, then 2; the driver the
// manifest was authorised with is not an inclusion), every value encoded so that a name with "&" arrives
// whole; the driver is recorded and the manifest stays authorised. A manifest not authorised is refused first.
TEST_F(TransmissaoMDFeNativa, DriversIncludedThroughTheManagerWithTheNextSequence)
{
    GerenciadorDocumentosStandin gerenciador;
    ASSERT_TRUE(gerenciador.listen());
    gerenciador.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
    edoc_manager::ClienteManager cliente;
    test::configuraClienteTeste(cliente, gerenciador.porta());

    EXPECT_FALSE(transmissao().inserirCondutorMDFe(cliente, 501, {80, QStringLiteral("11144477735"), QStringLiteral("JOAO PEREIRA")}));
    EXPECT_EQ(avisos.size(), 1);
    EXPECT_TRUE(gerenciador.requisicoes().isEmpty());

    autoriza501();
    // The fixture's driver took id 1 by hand: the sequence moves past it.
    c().scalar(QStringLiteral("SELECT KORVA_FIS.SQ_MDFE_MOTORISTA.NEXTVAL FROM DUAL"));
    gerenciador.adicionaDocumento(kChave501);
    ASSERT_TRUE(transmissao().inserirCondutorMDFe(cliente, 501, {80, QStringLiteral("11144477735"), QStringLiteral("JOAO PEREIRA")}));
    ASSERT_TRUE(transmissao().inserirCondutorMDFe(cliente, 501, {81, QStringLiteral("52998224725"), QStringLiteral("ANA & FILHOS")}));

    const auto doc = gerenciador.documento(kChave501);
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->eventos.size(), 2);
    EXPECT_TRUE(doc->eventos[0].startsWith(QStringLiteral("110114|1|"))) << doc->eventos[0].toStdString();
    EXPECT_TRUE(doc->eventos[0].endsWith(QStringLiteral("|JOAO PEREIRA;11144477735")));
    EXPECT_TRUE(doc->eventos[1].startsWith(QStringLiteral("110114|2|"))) << doc->eventos[1].toStdString();
    EXPECT_TRUE(doc->eventos[1].endsWith(QStringLiteral("|ANA & FILHOS;52998224725")));
    const auto pedidos = gerenciador.requisicoes();
    ASSERT_FALSE(pedidos.isEmpty());
    EXPECT_TRUE(pedidos.back().urlPath().endsWith(QLatin1String("/ManagerAPIWeb/mdfe/inccond")));
    EXPECT_TRUE(pedidos.back().body.contains("Documento=ICO"));

    const db::ResultSet condutores =
        c().query(QStringLiteral("SELECT NOME, CPF, ID_ENTIDADE FROM KORVA_FIS.MDFE_MOTORISTA WHERE ID_MDFE = 501 ORDER BY ID_MDFE_MOTORISTA"));
    ASSERT_EQ(condutores.rowCount(), 3);
    EXPECT_EQ(condutores.value(1, 0).toString(), QStringLiteral("JOAO PEREIRA"));
    EXPECT_EQ(condutores.value(2, 1).toString(), QStringLiteral("52998224725"));
    EXPECT_EQ(condutores.value(2, 2).toInt(), 81);
    // Each inclusion's row keeps its event's sequence; the driver of the authorised document has none.
    const db::ResultSet sequencias =
        c().query(QStringLiteral("SELECT SEQUENCIA_EVENTO FROM KORVA_FIS.MDFE_MOTORISTA WHERE ID_MDFE = 501 ORDER BY ID_MDFE_MOTORISTA"));
    ASSERT_EQ(sequencias.rowCount(), 3);
    EXPECT_TRUE(sequencias.value(0, 0).isNull());
    EXPECT_EQ(sequencias.value(1, 0).toInt(), 1);
    EXPECT_EQ(sequencias.value(2, 0).toInt(), 2);
    EXPECT_EQ(situacao(501), QStringLiteral("A"));
}

// The DAMDFE of an authorised manifest is exported and reads back as the manifest's; one in typing in the normal
// form is skipped by number.
TEST_F(TransmissaoMDFeNativa, DamdfeOfTheAuthorisedOneAndTheTypingOneSkipped)
{
    fiscalprint::instalaDocumentosAuxiliares();
    autoriza501();
    QTemporaryDir pasta;
    QStringList ignorados;
    const QStringList pdfs = transmissao().exportarDamdfe({501, 503}, pasta.path(), ignorados);
    EXPECT_EQ(ignorados, QStringList{QStringLiteral("503")});
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_EQ(pdfs[0], QDir(pasta.path()).filePath(kChave501 + QStringLiteral(".pdf")));
    EXPECT_TRUE(test::readFile(pdfs[0]).startsWith("%PDF"));
    if (reporttest::havePdfToText()) {
        const QString texto = reporttest::pdfPages(pdfs[0]).join(QLatin1Char('\n'));
        EXPECT_TRUE(texto.contains(QStringLiteral("DAMDFE"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("FRIGORIFICO BOA CARNE LTDA"))) << texto.toStdString();
    }

    // The XML export writes the stored document under its key; a stored text holding an exception is refused.
    transmissao().exportarXmlMDFe(kChave501, pasta.path(), campo(501, "ARQUIVO_MDFE").toString());
    EXPECT_EQ(test::readFile(QDir(pasta.path()).filePath(kChave501 + QStringLiteral(".xml"))), campo(501, "ARQUIVO_MDFE").toString().toUtf8());
    EXPECT_THROW(transmissao().exportarXmlMDFe(kChave503, pasta.path(), QStringLiteral("EXCEPTION falha")), core::Error);
}

// The observation of a manifest in typing is saved and read back; inside a transaction the caller opened the
// writer commits nothing of the caller's (its rollback undoes both); a manifest no longer in typing is refused
// and keeps its text.
TEST_F(TransmissaoMDFeNativa, ObservationSavedReadBackAndOnlyItsOwnWorkCommitted)
{
    edoc_native::gravarObservacaoMDFe(c(), 501, QStringLiteral("ENTREGAR PELA DOCA 3"));
    EXPECT_EQ(edoc_native::observacaoMDFe(c(), 501), QStringLiteral("ENTREGAR PELA DOCA 3"));

    {
        db::Transaction chamador(c());
        c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET USUARIO_CRIACAO = 'OUTRO' WHERE ID_MDFE = 503"));
        edoc_native::gravarObservacaoMDFe(c(), 501, QStringLiteral("TEXTO DESFEITO"));
        EXPECT_TRUE(c().inTransaction());
        chamador.rollback();
    }
    EXPECT_EQ(edoc_native::observacaoMDFe(c(), 501), QStringLiteral("ENTREGAR PELA DOCA 3"));
    EXPECT_EQ(campo(503, "USUARIO_CRIACAO").toString(), QStringLiteral("EXPEDICAO"));

    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A' WHERE ID_MDFE = 501"));
    EXPECT_THROW(edoc_native::gravarObservacaoMDFe(c(), 501, QStringLiteral("NOVO")), core::Error);
    EXPECT_EQ(edoc_native::observacaoMDFe(c(), 501), QStringLiteral("ENTREGAR PELA DOCA 3"));
}

// The NF-e 60 and the CT-e 40 travel on manifest 501: an open manifest holds back their cancellation, one in
// typing or cancelled does not; a document on no manifest is free. The company of an NF-e.
TEST_F(TransmissaoMDFeNativa, ManifestThatHoldsADocumentAndTheCompanyOfAnInvoice)
{
    const struct
    {
        const char *situacao;
        bool ativo;
    } casos[] = {{"D", false}, {"P", true}, {"A", true}, {"E", true}, {"C", false}};
    for (const auto &k : casos) {
        c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = :S WHERE ID_MDFE = 501"), {{QStringLiteral("S"), QLatin1String(k.situacao)}});
        EXPECT_EQ(edoc_manager::possuiMDFeAtivo(c(), 0, 60), k.ativo) << k.situacao;
        EXPECT_EQ(edoc_manager::possuiMDFeAtivo(c(), 40, 0), k.ativo) << k.situacao;
    }
    EXPECT_FALSE(edoc_manager::possuiMDFeAtivo(c(), 0, 61));

    test::insere(c(), QStringLiteral("KORVA_NFE.NOTA_FISCAL"), {{"ID_NOTA_FISCAL", 62}, {"CODIGO_EMPRESA", 7}, {"SITUACAO", "A"}});
    EXPECT_EQ(edoc_native::empresaDaNota(c(), 62), 7.0);
    EXPECT_EQ(edoc_native::empresaDaNota(c(), 999), 0.0);
}

// Every late answer on the authorised manifest: the row stays authorised with its protocol, with a red line that
// says why.
TEST_F(TransmissaoMDFeNativa, ALateAnswerLeavesAnAuthorisedManifestAuthorised)
{
    autoriza501();
    const QString protocolo = campo(501, "NUMERO_PROTOCOLO").toString();
    ASSERT_EQ(protocolo.trimmed().size(), 15);
    for (const test::RespostaTardia &k : test::kRespostasTardias) {
        SCOPED_TRACE(k.cStat);
        log.clear();
        edoc::TRetornoManager r;
        r.id_documento = 501;
        r.codigoRetorno = QLatin1String(k.cStat);
        r.situacao = QLatin1String(k.letra);
        transmissao().setarSituacaoMDFePorRetorno(r, true);
        EXPECT_EQ(situacao(501), QStringLiteral("A"));
        EXPECT_EQ(campo(501, "NUMERO_PROTOCOLO").toString(), protocolo);
        EXPECT_EQ(campo(501, "FORMA_EMISSAO").toInt(), 1);
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].texto, test::linhaRespostaTardia("MDF-e", 501, k));
        EXPECT_EQ(log[0].cor, QColor(Qt::red));
    }
}

// A late "authorised" for the authorised manifest, without a protocol or with another one, with the processed XML
// of that answer: the row keeps its protocol, date and XML, with a red line that says why; the same authorisation
// read again changes nothing and says nothing.
TEST_F(TransmissaoMDFeNativa, ALateAuthorisationLeavesTheAuthorisedManifestAsItWas)
{
    autoriza501();
    const QString protocolo = campo(501, "NUMERO_PROTOCOLO").toString();
    const QDateTime data = campo(501, "DATA_AUTORIZACAO").toDateTime();
    const QString xml = campo(501, "ARQUIVO_MDFE").toString();
    ASSERT_EQ(protocolo.trimmed().size(), 15);
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(xml.contains(QLatin1String("<mdfeProc")));
    std::vector<std::pair<QString, QString>> casos; // protocol of the answer, the line it gives (none: no line)
    for (const test::AutorizacaoTardia &k : test::kAutorizacoesTardias)
        casos.push_back({QLatin1String(k.protocolo), test::linhaAutorizacaoTardia("MDF-e", 501, protocolo.trimmed(), k)});
    casos.push_back({protocolo, QString()});
    for (const auto &[outro, linha] : casos) {
        SCOPED_TRACE(outro.toStdString());
        log.clear();
        edoc::TRetornoManager r;
        r.id_documento = 501;
        r.codigoRetorno = QStringLiteral("100");
        r.situacao = QStringLiteral("A");
        r.protocolo = outro;
        r.dataAutorizacao = QStringLiteral("18/12/2026 11:30:00");
        // The processed file of that answer, as the send stores it.
        edoc_manager::setarXmlMDFe(c(), 501, QStringLiteral("<mdfeProc>outro</mdfeProc>"));
        transmissao().setarSituacaoMDFePorRetorno(r, true);
        EXPECT_EQ(situacao(501), QStringLiteral("A"));
        EXPECT_EQ(campo(501, "NUMERO_PROTOCOLO").toString(), protocolo);
        EXPECT_EQ(campo(501, "DATA_AUTORIZACAO").toDateTime(), data);
        EXPECT_EQ(campo(501, "ARQUIVO_MDFE").toString(), xml);
        if (linha.isEmpty()) {
            EXPECT_TRUE(log.isEmpty());
        } else {
            ASSERT_EQ(log.size(), 1);
            EXPECT_EQ(log[0].texto, linha);
            EXPECT_EQ(log[0].cor, QColor(Qt::red));
        }
    }
}

} // namespace transmissao_mdfe
