// The native console's NF-e at the tax authority, offscreen through the window against the stand-in authority
// (which checks every message's schema and signature): a batch from the shipping-list tab, the receipts and
// their situations, the processed XML, "Resolve" after a lost network, the cancellation by event with the ERP's
// database cancellation, the EPEC contingency and its completion, the voiding of a range; and the rules of the
// replies without the authority.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/SituacaoNFe.h"
#include "edoc_manager/core/VendasCartao.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "fiscal_services/windows/U_Inutilizacao_eDoc.h"
#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"
#include "fiscal_services/windows/U_eDocValidaNumeroNota.h"
#include "fiscal_services/windows/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Query.h"
#include "platform/db/Database.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/xml/XmlDocument.h"
#include "shell/KorvaCompras.h"
#include "standins/checkout/CheckoutStandin.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/edoc_native/TransmissaoNFeComum.h"
#include "tests/edoc_server/Tx2NFeFixture.h"
#include "tests/support/CupsScheduler.h"
#include "tests/support/OnModal.h"
#include "forms/reports/U_Preview.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/RespostasTardias.h"
#include "tests/support/TestDatabase.h"
#include "xml_binding/nfe_v400/procNFe_v400.walk.h"
#include "tests/support/WindowCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QDir>
#include <QTimeZone>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace transmissao_nfe {

using namespace korva::edoc_native;
using namespace tx2_nfe_golden;
using korva::edoc_native::TF_eDoc_Nativo;
using korva::standins::SefazStandin;


using korva::test::quandoAbrir;

// The test plant (CNPJ 12345678000195, SP, homologation) of the NF-e text tests, issuing NF-e, with its shipping
// list 500; each NF-e a domestic sale of two items in typing on that list. The window's component talks to the
// stand-in authority; its waits between receipts are recorded, not slept.
class TransmissaoNFeJanela : public Tx2NFeBanco
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        Tx2NFeBanco::SetUp();
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        tmpdir = std::make_unique<test::ScopedEnv>("TMPDIR", pastaTemporaria.path().toLocal8Bit().constData());
        c().session().setServerClockOverride(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_MOTIVOS_CONTINGENCIA = 'SEFAZ fora do ar;'"));
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        c().execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('SP', 'SAO PAULO', '-03:00')"));
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (500)"));
        QFile ini(QDir(pastaHost.path()).filePath(QStringLiteral("nfeConfig.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[NFe]\nIntervaloConsulta=2000\nNumeroTentativas=3\n");
        ini.close();
        QFile korva(QDir(pastaHost.path()).filePath(QStringLiteral("korva.ini")));
        ASSERT_TRUE(korva.open(QIODevice::WriteOnly));
        korva.write("[Seguranca]\nCodigoCSRT=CSRT-TESTE-123\n");
        korva.close();
        core::ModuleSettings::setHostFolder(pastaHost.path());
        shell::load();
        DBSync(nullptr, &c(), nullptr);
        c().session().setEmpresa(1);

        ASSERT_TRUE(test::iniciaAutoridade(sefaz, pki, QStringLiteral(KORVA_XSD_DIR)));
        for (const char *servico : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "Autorizacao", "RetAutorizacao", "Inutilizacao"})
            for (const char *uf : {"SP", "AN"})
                servidores.push_back({QStringLiteral("NFe"), QLatin1String(servico), QLatin1String(uf), 1, QStringLiteral("moNormal"),
                                      sefaz.url(QStringLiteral("/NFe/%1/%2").arg(QLatin1String(uf), QLatin1String(servico))).toString()});
        ASSERT_TRUE(saida.isValid());
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
        shell::unload();
        core::ModuleSettings::setHostFolder(QString());
        tmpdir.reset();
        dialogos.reset();
    }

    // An NF-e in typing on the shipping list, with its data views.
    void nota(int id, int numero, char tpEmis = '1')
    {
        Colunas cab = cabecalhoBase();
        cab["ID_NOTA"] = id;
        cab["CHAVE_ACESSO"] = chave(numero, tpEmis);
        cab["DIGITO_CHAVE"] = chave(numero, tpEmis).right(1);
        cab["NUMERO_NOTA"] = QString::number(numero);
        int item = 0;
        for (Colunas i : {itemContrafile(), itemMiudos()}) {
            i["ID_NOTA"] = id;
            i["ID_ITEM_NOTA"] = id * 10 + ++item;
            insere(c(), QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), i);
        }
        insere(c(), QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
               {{"ID_NOTA_FISCAL", id}, {"CODIGO_EMPRESA", 1}, {"CHAVE_ACESSO", chave(numero, tpEmis)}, {"SITUACAO", "D"}, {"TIPO_DOCUMENTO", 1},
                {"ID_MODELO_DOCUMENTO_EFD", 55}, {"CATEGORIA", 7}, {"NUMERO_DOCUMENTO", numero}, {"SERIE", "1"},
                {"DATA_EMISSAO", QDateTime(QDate(2026, 12, 14), QTime(9, 30))}, {"FORMA_EMISSAO", 1}, {"VALOR_TOTAL", 2850.0}});
        insereVisaoNFe(c(), cab);
        insere(c(), QStringLiteral("KORVA_MAT.NOTA_SAIDA"),
               {{"SEQUENCIAL_NOTA_SAIDA", id + 1000}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ROMANEIO", 500}, {"ID_NOTA_FISCAL", id}});
    }
    // An authorised NF-e the authority knows.
    void notaAutorizada(int id, int numero, const QString &protocolo)
    {
        nota(id, numero);
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', NUMERO_PROTOCOLO = :P WHERE ID_NOTA_FISCAL = :I"),
                    {{QStringLiteral("P"), protocolo}, {QStringLiteral("I"), id}});
        korva::standins::DocumentoAutoridade d;
        d.chave = chave(numero);
        d.protocolo = protocolo;
        d.dhRecbto = QStringLiteral("2026-12-14T09:40:00-03:00");
        sefaz.carregar({d});
    }

    TF_eDoc_Nativo *janela()
    {
        ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
        if (!w)
            return nullptr;
        test::configurarComponente(*w->spdNFe, pki, std::make_shared<fiscal::TabelaServidoresSefaz>(servidores), 3);
        w->spdNFe->DiretorioXmlDestinatario() = saida.path();
        w->aguardarConsulta = [this](int ms) { esperas << ms; };
        return w;
    }
    // The window shown by `abre`; `acao` runs on it, its log kept, then the window closes.
    void naJanela(TF_eDoc_Nativo *w, const std::function<void()> &acao, const std::function<void()> &abre)
    {
        bool exibida = false;
        test::onModal([&](QWidget *) {
            exibida = true;
            acao();
            log = w->RichProgresso->toPlainText();
            w->B_Sair->click();
        });
        abre();
        EXPECT_TRUE(exibida);
    }
    // The shipping list's tab shown; `acao` runs on it, then the window closes.
    void noRomaneio(TF_eDoc_Nativo *w, const std::function<void()> &acao)
    {
        c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (14, 500, KORVA.PKG_SESSAO.IDENTIFICADOR)"));
        naJanela(w, acao, [w] { w->gerenciarRomaneio(); });
    }
    // The NF-e tab on one NF-e; `acao` runs on it, then the window closes.
    void naNFe(TF_eDoc_Nativo *w, int id, const std::function<void()> &acao)
    {
        naJanela(w, acao, [w, id] { w->gerenciarNFe(id); });
    }

    // The cancellation of NF-e `id` on its tab, confirmed, with the justification of the tests.
    void cancela(TF_eDoc_Nativo *w, int id)
    {
        dialogos->answer(core::mrYes, QString::fromUtf8("Deseja realmente Cancelar esta(s) NFe(s)?"));
        naNFe(w, id, [&] {
            quandoAbrir<fiscal_services::TF_eDocNFeCancelamento>([&](fiscal_services::TF_eDocNFeCancelamento *d) {
                d->MemoJustificativaCancelamento->setPlainText(kJustificativa);
                d->B_OK->click();
            });
            w->btnCancela->click();
        });
    }

    QString campo(int id, const char *coluna)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I").arg(QLatin1String(coluna)),
                          {{QStringLiteral("I"), id}})
            .toString();
    }
    int requisicoes(const char *mensagem) const
    {
        int n = 0;
        for (const auto &r : sefaz.requisicoes())
            n += r.body.contains(QByteArray(QByteArray("<") + mensagem)) ? 1 : 0;
        return n;
    }
    int cancelamentosErp(int id)
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = :I"), {{QStringLiteral("I"), id}})
            .toInt();
    }
    // The stored processed XML: valid against the national schema and read back by the project's binding.
    void confereProcessado(int id, const QString &chaveNota)
    {
        const QByteArray xml = campo(id, "ARQUIVO_NFE").toUtf8();
        ASSERT_FALSE(xml.isEmpty());
        EXPECT_EQ(test::xmllintErrors(*folder, xml, "nfe_v4.00/procNFe_v4.00.xsd").toStdString(), "");
        test::ValoresLidos lidos;
        procNFe_v400::walk(procNFe_v400::BindNfeProc(xml::Document::parse(xml)), lidos);
        EXPECT_TRUE(lidos.tem(QStringLiteral("chNFe"), chaveNota));
        EXPECT_TRUE(lidos.tem(QStringLiteral("nProt"), campo(id, "NUMERO_PROTOCOLO")));
        EXPECT_TRUE(lidos.tem(QStringLiteral("xNome"), QStringLiteral("FRIGORIFICO BOA CARNE LTDA")));
        EXPECT_TRUE(QFile::exists(QDir(saida.path()).filePath(chaveNota + QStringLiteral("-nfe.xml"))));
    }

    QTemporaryDir pastaHost;
    QTemporaryDir pastaTemporaria;
    QTemporaryDir saida;
    std::unique_ptr<test::ScopedEnv> tmpdir;
    std::unique_ptr<core::DialogScript> dialogos;
    std::vector<fiscal::ServidorSefaz> servidores;
    SefazStandin sefaz;
    edoc::RefGerenciadorEdoc ref;
    QList<int> esperas;
    QString log;
};

// Three NF-e in one batch; the receipt answers "105" twice, then authorises one, rejects one (539) and denies one
// (110). The consultations wait 5000 ms, then the configured 2000 ms.
TEST_F(TransmissaoNFeJanela, ABatchOfThreeEndsAuthorisedRejectedAndDenied)
{
    nota(301, 1301);
    nota(302, 1302);
    nota(303, 1303);
    sefaz.setConsultasEmProcessamento(2);
    sefaz.setCenario(chave(1302), 539);
    sefaz.setCenario(chave(1303), 110);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    noRomaneio(w, [&] { w->btnEnvia->click(); });

    EXPECT_EQ(requisicoes("enviNFe"), 1);
    EXPECT_EQ(requisicoes("consReciNFe"), 3);
    EXPECT_EQ(esperas, (QList<int>{5000, 2000, 2000}));
    const struct
    {
        int id;
        const char *situacao;
        bool protocolo;
    } esperado[] = {{301, "A", true}, {302, "D", false}, {303, "G", true}};
    for (const auto &e : esperado) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(campo(e.id, "SITUACAO"), QLatin1String(e.situacao));
        EXPECT_EQ(campo(e.id, "NUMERO_PROTOCOLO").size(), e.protocolo ? 15 : 0);
        EXPECT_EQ(campo(e.id, "NUMERO_RECIBO").size(), 15);
        EXPECT_EQ(campo(e.id, "NUMERO_RECIBO"), campo(301, "NUMERO_RECIBO"));
        EXPECT_EQ(campo(e.id, "USUARIO_TRANSMISSAO"), c().user().trimmed());
    }
    confereProcessado(301, chave(1301));
    EXPECT_TRUE(campo(302, "ARQUIVO_NFE").isEmpty());
    EXPECT_TRUE(campo(303, "ARQUIVO_NFE").isEmpty());
    // The rejected NF-e goes back to typing in the normal form, to be corrected and sent again.
    EXPECT_EQ(campo(302, "FORMA_EMISSAO"), QStringLiteral("1"));
    for (const char *linha : {"Montando lote de envio NFe...", "NFe 1301 adicionado ao lote.", "NFe 1303 adicionado ao lote.",
                              "Enviando Lote...aguardando retorno da SEFAZ", "Processando retorno...", "NFe: 000001301 : Autorizado o uso da NF-e",
                              "NFe: 000001302 : Código 539", "NFe: 000001303 : Código 110  Uso Denegado"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(linha))) << linha << "\n" << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// A receipt still in processing after every consultation: the NF-e stay in P with their receipt, nothing is
// recorded as authorised; "Resolve" later consults each by its key.
TEST_F(TransmissaoNFeJanela, AReceiptStillInProcessingLeavesTheNFeInProcessingUntilResolve)
{
    nota(311, 1311);
    sefaz.setConsultasEmProcessamento(5);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    noRomaneio(w, [&] { w->btnEnvia->click(); });
    EXPECT_EQ(requisicoes("consReciNFe"), 4); // the first and NumeroTentativas 3 more
    EXPECT_EQ(campo(311, "SITUACAO"), QStringLiteral("P"));
    EXPECT_TRUE(campo(311, "NUMERO_PROTOCOLO").isEmpty());
    EXPECT_EQ(campo(311, "NUMERO_RECIBO").size(), 15);
    EXPECT_TRUE(log.contains(QStringLiteral("Lote em processamento"))) << log.toStdString();
    // The clerk is told what to do next.
    EXPECT_TRUE(log.contains(QString::fromUtf8("O lote do recibo %1 ainda não foi processado pela SEFAZ (Código 105  Lote em processamento). "
                                               "A NF-e fica em Processamento: clique em \"Resolve\" mais tarde para ler o resultado do lote.")
                                 .arg(campo(311, "NUMERO_RECIBO"))))
        << log.toStdString();

    noRomaneio(w, [&] { w->btnResolve->click(); });
    EXPECT_EQ(requisicoes("consSitNFe"), 1);
    EXPECT_EQ(campo(311, "SITUACAO"), QStringLiteral("A"));
    EXPECT_EQ(campo(311, "NUMERO_PROTOCOLO").size(), 15);
    confereProcessado(311, chave(1311));
    EXPECT_TRUE(log.contains(QStringLiteral("Consultando NFe ..."))) << log.toStdString();
}

// The authority out of reach at the send (the connection closed, an answer that is no SOAP): the NF-e stays in
// processing, and the clerk is told the next step: "Resolve", which returns it to typing when the authority does
// not have it, then "Envia" again.
TEST_F(TransmissaoNFeJanela, AnOutageAtTheSendTellsTheClerkTheNextStep)
{
    const struct
    {
        SefazStandin::Modo modo;
        const char *nome;
    } casos[] = {{SefazStandin::Modo::Fechar, "closed"}, {SefazStandin::Modo::Lixo, "garbage"}};
    const int id = 331;
    nota(id, 1331);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        // In typing again, as "Resolve" leaves an NF-e the authority does not have.
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', NUMERO_RECIBO = NULL, ARQUIVO_NFE = NULL WHERE ID_NOTA_FISCAL = 331"));
        c().execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14"));
        sefaz.setModo(k.modo);
        noRomaneio(w, [&] { w->btnEnvia->click(); });
        sefaz.setModo(SefazStandin::Modo::Responder);
        EXPECT_EQ(campo(id, "SITUACAO"), QStringLiteral("P"));
        EXPECT_TRUE(campo(id, "NUMERO_PROTOCOLO").isEmpty());
        EXPECT_TRUE(log.contains(QString::fromUtf8("A NF-e fica em Processamento: clique em \"Resolve\""))) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromUtf8("\"Envia\"."))) << log.toStdString();
    }
}

// The authority takes the batch and is lost before its receipt: nothing is recorded as authorised. "Resolve"
// consults the batch's receipt once the authority is back and, on the clerk's Yes, settles every NF-e of it.
TEST_F(TransmissaoNFeJanela, TheAuthorityLostAfterThePostIsSettledByResolve)
{
    nota(321, 1321);
    nota(322, 1322);
    sefaz.setCenario(chave(1322), 539);
    sefaz.setInalcancavelAposEnvio(true);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    noRomaneio(w, [&] { w->btnEnvia->click(); });
    for (int id : {321, 322}) {
        EXPECT_EQ(campo(id, "SITUACAO"), QStringLiteral("P"));
        EXPECT_TRUE(campo(id, "NUMERO_PROTOCOLO").isEmpty());
        // Only the NF-e as sent, kept for the resolve: nothing processed.
        EXPECT_TRUE(campo(id, "ARQUIVO_NFE").startsWith(QStringLiteral("<NFe"))) << campo(id, "ARQUIVO_NFE").left(100).toStdString();
        EXPECT_EQ(campo(id, "NUMERO_RECIBO").size(), 15);
    }
    EXPECT_TRUE(log.contains(QString::fromUtf8("Não foi possível consultar o recibo"))) << log.toStdString();

    sefaz.setInalcancavelAposEnvio(false);
    dialogos->answer(core::mrYes, QString::fromUtf8("Deseja resolver todos os documentos em \"Processamento\" deste mesmo Lote/Recibo?"));
    noRomaneio(w, [&] { w->btnResolve->click(); });
    EXPECT_EQ(campo(321, "SITUACAO"), QStringLiteral("A"));
    EXPECT_EQ(campo(322, "SITUACAO"), QStringLiteral("D"));
    confereProcessado(321, chave(1321));
    EXPECT_EQ(dialogos->pending(), 0);
}

// A console killed between its post and the answer: the authority authorised the NF-e, the console had recorded
// only its intent (P, no receipt, no protocol) and stored nothing of the answer. A new console's "Resolve" finds
// the authorisation by the key and records it; nothing is sent again and the NF-e keeps its one number.
TEST_F(TransmissaoNFeJanela, AConsoleKilledBeforeTheAnswerIsSettledByANewConsolesResolve)
{
    nota(331, 1331);
    sefaz.setInalcancavelAposEnvio(true);
    {
        TF_eDoc_Nativo *w = janela();
        ASSERT_NE(w, nullptr);
        naNFe(w, 331, [&] { w->btnEnvia->click(); });
    }
    ASSERT_EQ(requisicoes("enviNFe"), 1);
    // The process died before it stored the batch's answer: what is left is the intent the send recorded.
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_RECIBO = NULL WHERE ID_NOTA_FISCAL = 331"));
    ASSERT_EQ(campo(331, "SITUACAO"), QStringLiteral("P"));
    ASSERT_TRUE(campo(331, "NUMERO_PROTOCOLO").isEmpty());
    ref = {};
    sefaz.setInalcancavelAposEnvio(false);

    TF_eDoc_Nativo *nova = janela();
    ASSERT_NE(nova, nullptr);
    naNFe(nova, 331, [&] { nova->btnResolve->click(); });
    EXPECT_EQ(campo(331, "SITUACAO"), QStringLiteral("A"));
    EXPECT_EQ(campo(331, "NUMERO_PROTOCOLO").size(), 15);
    // The processed document of the consultation: the NF-e as sent with the protocol the authority gave.
    const QString arquivo = campo(331, "ARQUIVO_NFE");
    EXPECT_TRUE(arquivo.contains(QStringLiteral("<nfeProc"))) << arquivo.left(200).toStdString();
    EXPECT_TRUE(arquivo.contains(QStringLiteral("Id=\"NFe") + chave(1331) + QLatin1Char('"')));
    EXPECT_TRUE(arquivo.contains(QStringLiteral("<nProt>") + campo(331, "NUMERO_PROTOCOLO") + QStringLiteral("</nProt>")));
    EXPECT_EQ(requisicoes("enviNFe"), 1) << "sent again";
    EXPECT_EQ(campo(331, "NUMERO_DOCUMENTO"), QStringLiteral("1331"));
    EXPECT_EQ(campo(331, "CHAVE_ACESSO"), chave(1331));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL")).toInt(), 1);
}

// More than 50 NF-e are refused before anything is touched; a send of an NF-e not in typing points to "Resolve".
TEST_F(TransmissaoNFeJanela, TheSendCheckRefusesBeforeAnythingIsTouched)
{
    for (int i = 0; i < 51; ++i)
        nota(400 + i, 2000 + i);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! Envio não permitido, selecione no máximo 50 NFe´s"));
    noRomaneio(w, [&] { w->btnEnvia->click(); });
    EXPECT_EQ(requisicoes("enviNFe"), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE SITUACAO <> 'D'")).toInt(), 0);

    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 400"));
    c().execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL > 410"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão resolver caso tenha NFe em "
                                                   "Processamento."));
    noRomaneio(w, [&] { w->btnEnvia->click(); });
    EXPECT_EQ(requisicoes("enviNFe"), 0);
    EXPECT_EQ(dialogos->pending(), 0);
}

// The SEL of the shipping list's rows, in the list's order ("101": first and third ticked).
QString marcas(TF_eDoc_Nativo *w)
{
    QString m;
    const int posicao = w->Q_Romaneio->RecNo();
    for (w->Q_Romaneio->First(); !w->Q_Romaneio->Eof(); w->Q_Romaneio->Next())
        m += QString::number(w->Q_Romaneio->FieldByName(QStringLiteral("SEL")).AsInteger());
    w->Q_Romaneio->SetRecNo(posicao);
    return m;
}

// The tick buttons on the shipping list: the NF-e in typing start ticked, the authorised one not.
TEST_F(TransmissaoNFeJanela, TheTickButtonsMarkTheRowsTheListShows)
{
    nota(300, 3001);
    notaAutorizada(301, 3002, QStringLiteral("135260000000301"));
    nota(302, 3003);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QStringList vistas;
    noRomaneio(w, [&] {
        vistas << marcas(w);
        for (QToolButton *b : {w->b_InverterSelecao, w->b_SelecionarTodos, w->b_DesmarcarTodos, w->b_InverterSelecao}) {
            b->click();
            vistas << marcas(w);
        }
    });
    EXPECT_EQ(vistas, (QStringList{"101", "010", "111", "000", "111"}));
    // The ticks stay in the window.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE SITUACAO = 'D'")).toInt(), 2);
}

// More than 50 rows: "Selecionar Todos" offers the first 50 only; unticking asks nothing.
TEST_F(TransmissaoNFeJanela, TickingAllOfMoreThanFiftyRowsOffersTheFirstFifty)
{
    for (int i = 0; i < 51; ++i)
        nota(400 + i, 2000 + i);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    const QString oferta = QString::fromUtf8("Deseja selecionar apenas as 50 primeiras NFe´s ?");
    QStringList vistas;
    noRomaneio(w, [&] {
        w->b_DesmarcarTodos->click();
        vistas << marcas(w);
        dialogos->answer(core::mrYes, oferta);
        w->b_SelecionarTodos->click();
        vistas << marcas(w);
        dialogos->answer(core::mrNo, oferta);
        w->b_SelecionarTodos->click();
        vistas << marcas(w);
    });
    EXPECT_EQ(vistas, (QStringList{QString(51, QLatin1Char('0')), QString(50, QLatin1Char('1')) + QLatin1Char('0'), QString(51, QLatin1Char('1'))}));
    EXPECT_EQ(dialogos->pending(), 0);
}

// A shipping list whose remittance on behalf of a buyer lacks the buyer's key sends nothing.
TEST_F(TransmissaoNFeJanela, AShippingListWithoutTheBuyersKeySendsNothing)
{
    nota(300, 3001);
    c().execute(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, EXIGIR_CHAVE_ADIQUIRENTE_ROMAN) "
                               "VALUES (9, 'REMESSA CONTA E ORDEM', 1)"));
    c().execute(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (61, 500, 9)"));
    c().execute(QStringLiteral("INSERT INTO KORVA_VEN.NOTA_VENDA_ADQUIRENTE (ID_NOTA_VENDA_ADQUIRENTE, SEQUENCIAL_PEDIDO) VALUES (1, 61)"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    noRomaneio(w, [&] { w->btnEnvia->click(); });
    EXPECT_TRUE(log.contains(QString::fromUtf8("Não foi possível transmitir a nota. Para faturamentos do tipo Remessa por Conta e Ordem é necessário "
                                               "informar a Chave de Acesso da Nota de Venda do Adquirente no Fechamento do Romaneio e Fechar a Remessa.")))
        << log.toStdString();
    EXPECT_EQ(requisicoes("enviNFe"), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 300")).toString(), QStringLiteral("D"));
}

// The cancellation by event: the ERP's database cancellation runs once, and C, the event's protocol and XML are
// recorded with it in one commit after the authority confirmed; the cancellation group is shown.
TEST_F(TransmissaoNFeJanela, ACancellationRecordsTheEventAndRunsTheDatabaseCancellationOnce)
{
    notaAutorizada(331, 1331, QStringLiteral("135260000000331"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    bool grupo = false;
    int largura = 0, minima = 0;
    dialogos->answer(core::mrYes, QString::fromUtf8("Deseja realmente Cancelar esta(s) NFe(s)?"));
    naNFe(w, 331, [&] {
        quandoAbrir<fiscal_services::TF_eDocNFeCancelamento>([&](fiscal_services::TF_eDocNFeCancelamento *d) {
            d->MemoJustificativaCancelamento->setPlainText(kJustificativa);
            d->B_OK->click();
        });
        w->btnCancela->click();
        grupo = w->GroupCancelamento->isVisibleTo(w);
        QApplication::processEvents();
        largura = w->frameGeometry().width();
        minima = w->minimumSizeHint().width();
    });
    EXPECT_EQ(campo(331, "SITUACAO"), QStringLiteral("C"));
    EXPECT_EQ(campo(331, "NUMERO_PROTOCOLO_CANCELAMENTO").size(), 15);
    EXPECT_FALSE(campo(331, "DATA_CANCELAMENTO").isEmpty());
    EXPECT_TRUE(campo(331, "XML_CANCELAMENTO").contains(QStringLiteral("procEventoNFe")));
    EXPECT_TRUE(campo(331, "XML_CANCELAMENTO").contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
    EXPECT_TRUE(QFile::exists(QDir(saida.path()).filePath(chave(1331) + QStringLiteral("-caneve.xml"))));
    EXPECT_EQ(cancelamentosErp(331), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT JUSTIFICATIVA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP")).toString(), kJustificativa);
    EXPECT_EQ(sefaz.eventos().size(), 1u);
    EXPECT_TRUE(grupo);
    // The cancellation's group shown: the window still fits a 1366-pixel screen.
    EXPECT_LE(largura, 1366);
    EXPECT_LE(minima, 1366);
    EXPECT_EQ(dialogos->pending(), 0);
}

// A consumer invoice (model 65) managed by the console is cancelled through its NFC-e component, at the NFC-e
// services: its coupon is marked cancelled with the justification and the clerk, the invoice recorded C with the
// event's protocol and XML, and the database cancellation runs once.
TEST_F(TransmissaoNFeJanela, AConsumerInvoiceIsCancelledThroughTheNfceComponentAndItsCouponMarked)
{
    const QString chaveNfce = QStringLiteral("35261212345678000195650010000013321000013320");
    nota(332, 1332);
    c().execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) SELECT 65, '65' "
                               "WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.MODELO_DOCUMENTO_EFD WHERE ID_MODELO_DOCUMENTO_EFD = 65)"));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', NUMERO_PROTOCOLO = '135260000000332', CHAVE_ACESSO = :K, "
                               "ID_MODELO_DOCUMENTO_EFD = 65 WHERE ID_NOTA_FISCAL = 332"),
                {{QStringLiteral("K"), chaveNfce}});
    c().execute(QStringLiteral("INSERT INTO KORVA_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, NUMERO_CUPOM, SITUACAO, CHAVE_ACESSO) VALUES (77, 1, 1332, 'A', :K)"),
                {{QStringLiteral("K"), chaveNfce}});
    korva::standins::DocumentoAutoridade d;
    d.chave = chaveNfce;
    d.protocolo = QStringLiteral("135260000000332");
    d.dhRecbto = QStringLiteral("2026-12-14T09:40:00-03:00");
    sefaz.carregar({d});
    std::vector<fiscal::ServidorSefaz> nfce;
    for (const char *servico : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento"})
        nfce.push_back({QStringLiteral("NFCe"), QLatin1String(servico), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
                        sefaz.url(QStringLiteral("/NFCe/SP/%1").arg(QLatin1String(servico))).toString()});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    dialogos->answer(core::mrYes, QString::fromUtf8("Deseja realmente Cancelar esta(s) NFe(s)?"));
    naNFe(w, 332, [&] {
        ASSERT_NE(w->spdNFCe, nullptr);
        test::configurarComponente(*w->spdNFCe, pki, std::make_shared<fiscal::TabelaServidoresSefaz>(nfce), 3);
        w->spdNFCe->DiretorioXmlDestinatario() = saida.path();
        quandoAbrir<fiscal_services::TF_eDocNFeCancelamento>([&](fiscal_services::TF_eDocNFeCancelamento *j) {
            j->MemoJustificativaCancelamento->setPlainText(kJustificativa);
            j->B_OK->click();
        });
        w->btnCancela->click();
    });
    EXPECT_EQ(campo(332, "SITUACAO"), QStringLiteral("C")) << log.toStdString();
    EXPECT_EQ(campo(332, "NUMERO_PROTOCOLO_CANCELAMENTO").size(), 15);
    EXPECT_TRUE(campo(332, "XML_CANCELAMENTO").contains(QStringLiteral("<tpEvento>110111</tpEvento>")));
    EXPECT_EQ(cancelamentosErp(332), 1);
    const db::ResultSet cupom = c().query(QStringLiteral("SELECT SITUACAO, CANCELAMENTO_MOTIVO, CANCELAMENTO_USER FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 77"));
    ASSERT_FALSE(cupom.isEmpty());
    EXPECT_EQ(cupom.value(0, 0).toString(), QStringLiteral("C"));
    EXPECT_EQ(cupom.value(0, 1).toString(), kJustificativa);
    EXPECT_FALSE(cupom.value(0, 2).toString().isEmpty());
    ASSERT_EQ(sefaz.eventos().size(), 1u);
    bool peloNfce = false;
    for (const auto &r : sefaz.requisicoes())
        peloNfce = peloNfce || (r.path.startsWith("/NFCe/SP/RecepcaoEvento") && r.body.contains("<tpEvento>110111</tpEvento>"));
    EXPECT_TRUE(peloNfce);
    EXPECT_EQ(dialogos->pending(), 0);
}

// The component with no folder for its files: the authorised NF-e's processed XML and the cancellation's event XML
// still reach the row, and no file is written.
TEST_F(TransmissaoNFeJanela, WithoutAFolderTheAuthorisedAndTheCancellationXmlAreStoredInTheRow)
{
    nota(371, 1371);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    w->spdNFe->DiretorioXmlDestinatario() = QString();
    noRomaneio(w, [&] { w->btnEnvia->click(); });
    ASSERT_EQ(campo(371, "SITUACAO"), QStringLiteral("A"));
    const QByteArray xml = campo(371, "ARQUIVO_NFE").toUtf8();
    ASSERT_FALSE(xml.isEmpty());
    EXPECT_EQ(test::xmllintErrors(*folder, xml, "nfe_v4.00/procNFe_v4.00.xsd").toStdString(), "");
    EXPECT_TRUE(xml.contains(QByteArray("<chNFe>" + chave(1371).toUtf8() + "</chNFe>")));
    EXPECT_TRUE(xml.contains(QByteArray("<nProt>" + campo(371, "NUMERO_PROTOCOLO").toUtf8() + "</nProt>")));

    cancela(w, 371);
    EXPECT_EQ(campo(371, "SITUACAO"), QStringLiteral("C"));
    const QByteArray cancelamento = campo(371, "XML_CANCELAMENTO").toUtf8();
    EXPECT_EQ(test::xmllintErrors(*folder, cancelamento, "nfe_evento_cancel/procEventoCancNFe_v1.00.xsd").toStdString(), "");
    EXPECT_TRUE(cancelamento.contains("<tpEvento>110111</tpEvento>"));
    EXPECT_TRUE(QDir(saida.path()).isEmpty());
    EXPECT_EQ(dialogos->pending(), 0);
}

// Every event the console dates is stamped by the database server's clock converted to the zone of the company's
// state: 08:10:13 UTC is 04:10:13-04:00 in a state at -04:00 and 05:10:13-03:00 at -03:00, for the cancellation and
// for the EPEC registration alike.
TEST_F(TransmissaoNFeJanela, TheEventsAreDatedByTheServerClockInTheStatesZone)
{
    const struct
    {
        const char *fuso;
        const char *dhEvento;
    } casos[] = {{"-04:00", "2026-12-17T04:10:13-04:00"}, {"-03:00", "2026-12-17T05:10:13-03:00"}};
    c().session().setServerClockOverride(QDateTime(QDate(2026, 12, 17), QTime(8, 10, 13), QTimeZone::utc()));
    int numero = 1380;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.fuso);
        c().execute(QStringLiteral("UPDATE KORVA_MAT.ESTADO SET FUSO_HORARIO = :F WHERE UF = 'SP'"), {{QStringLiteral("F"), QLatin1String(caso.fuso)}});
        const int cancelada = ++numero, epec = ++numero;
        notaAutorizada(cancelada, cancelada, QStringLiteral("13526000000%1").arg(cancelada));
        nota(epec, epec, '4');
        const size_t antes = sefaz.eventos().size();
        TF_eDoc_Nativo *w = janela();
        ASSERT_NE(w, nullptr);
        cancela(w, cancelada);
        EXPECT_EQ(campo(cancelada, "SITUACAO"), QStringLiteral("C"));
        naNFe(w, epec, [&] {
            w->comboModo->setCurrentIndex(w->comboModo->findText(QStringLiteral("EPEC")));
            w->spdNFe->ModoOperacao = QStringLiteral("moEPEC");
            w->ComboBoxMotivoContingencia->setCurrentIndex(0);
            w->btnEnvia->click();
        });
        const auto eventos = sefaz.eventos();
        ASSERT_EQ(eventos.size(), antes + 2);
        EXPECT_EQ(eventos[antes].tipo, QStringLiteral("110111"));
        EXPECT_EQ(eventos[antes + 1].tipo, QStringLiteral("110140"));
        for (size_t i = antes; i < eventos.size(); ++i)
            EXPECT_TRUE(eventos[i].evento.contains(QByteArray(QByteArray("<dhEvento>") + caso.dhEvento + "</dhEvento>"))) << eventos[i].evento.toStdString();
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

// The authority refuses the event: the database cancellation is rolled back, the NF-e stays in P with the
// event's reason in red; a dialog left without confirming touches nothing.
TEST_F(TransmissaoNFeJanela, ARefusedOrUnconfirmedCancellationLeavesNoDatabaseCancellation)
{
    notaAutorizada(341, 1341, QStringLiteral("135260000000341"));
    sefaz.setCenarioEvento(chave(1341), 501, QStringLiteral("Rejeicao: Prazo de cancelamento superior ao previsto na Legislacao"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    const auto cancela = [&](bool confirma) {
        dialogos->answer(core::mrYes, QString::fromUtf8("Deseja realmente Cancelar esta(s) NFe(s)?"));
        naNFe(w, 341, [&] {
            quandoAbrir<fiscal_services::TF_eDocNFeCancelamento>([&](fiscal_services::TF_eDocNFeCancelamento *d) {
                d->MemoJustificativaCancelamento->setPlainText(kJustificativa);
                if (confirma)
                    d->B_OK->click();
                else
                    d->B_Sair->click();
            });
            w->btnCancela->click();
        });
    };
    cancela(false);
    EXPECT_EQ(campo(341, "SITUACAO"), QStringLiteral("A"));
    EXPECT_EQ(requisicoes("envEvento"), 0);

    cancela(true);
    EXPECT_EQ(campo(341, "SITUACAO"), QStringLiteral("P"));
    EXPECT_TRUE(campo(341, "NUMERO_PROTOCOLO_CANCELAMENTO").isEmpty());
    EXPECT_EQ(cancelamentosErp(341), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Prazo de cancelamento superior"))) << log.toStdString();
    // The clerk is told what to do next.
    EXPECT_TRUE(log.contains(QString::fromUtf8("A NF-e fica em Processamento: clique em \"Resolve\" para consultá-la na SEFAZ; sem o cancelamento "
                                               "registrado ela volta para Autorizada e o cancelamento pode ser pedido de novo.")))
        << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
    // And "Resolve" does so: the authority has it authorised.
    noRomaneio(w, [&] { w->btnResolve->click(); });
    EXPECT_EQ(campo(341, "SITUACAO"), QStringLiteral("A"));
    EXPECT_EQ(campo(341, "NUMERO_PROTOCOLO"), QStringLiteral("135260000000341"));
}

// An NF-e carried by a manifest the authority still holds open is not cancelled: the warning names the manifest's
// situation, and a newer manifest still open counts even when an older one carrying it was cancelled.
TEST_F(TransmissaoNFeJanela, AnNFeOnAnOpenManifestIsNotCancelled)
{
    notaAutorizada(345, 1345, QStringLiteral("135260000000345"));
    insere(c(), QStringLiteral("KORVA_FIS.MDFE"), {{"ID_MDFE", 71}, {"SITUACAO_MDFE", "C"}});
    insere(c(), QStringLiteral("KORVA_FIS.MDFE"), {{"ID_MDFE", 72}, {"SITUACAO_MDFE", "E"}});
    insere(c(), QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"), {{"ID_MDFE_DOCUMENTO", 71}, {"ID_MDFE", 71}, {"MODELO_TIPO", 3}, {"ID_NOTA_FISCAL", 345}});
    insere(c(), QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"), {{"ID_MDFE_DOCUMENTO", 72}, {"ID_MDFE", 72}, {"MODELO_TIPO", 3}, {"ID_NOTA_FISCAL", 345}});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    dialogos->answer(core::mrYes, QString::fromUtf8("Deseja realmente Cancelar esta(s) NFe(s)?"));
    dialogos->answer(core::mrOk,
                     QString::fromUtf8("Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um MDFe que está com a situação \"ENCERRADA\"!"));
    naNFe(w, 345, [&] {
        quandoAbrir<fiscal_services::TF_eDocNFeCancelamento>([&](fiscal_services::TF_eDocNFeCancelamento *d) {
            d->MemoJustificativaCancelamento->setPlainText(kJustificativa);
            d->B_OK->click();
        });
        w->btnCancela->click();
    });
    EXPECT_EQ(campo(345, "SITUACAO"), QStringLiteral("A"));
    EXPECT_EQ(cancelamentosErp(345), 0);
    EXPECT_EQ(requisicoes("envEvento"), 0);
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Resolve" of an NF-e the authority shows cancelled (the console lost before it recorded the cancellation):
// C with the event's protocol, and the database cancellation runs then, once.
TEST_F(TransmissaoNFeJanela, ResolveOfAnNFeCancelledAtTheAuthorityRecordsTheCancellation)
{
    notaAutorizada(351, 1351, QStringLiteral("135260000000351"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    // The event reached the authority; the console never recorded its answer.
    QTemporaryDir outra;
    fiscal::TspdNFe nfe;
    test::configurarComponente(nfe, pki, std::make_shared<fiscal::TabelaServidoresSefaz>(servidores), 3);
    nfe.DiretorioXmlDestinatario() = outra.path();
    const QString evento = nfe.CancelarNFeEvento(chave(1351), QStringLiteral("135260000000351"), kJustificativa, QStringLiteral("2026-12-17T10:00:00"), 1,
                                                 QStringLiteral("-03:00"));
    ASSERT_TRUE(evento.contains(QStringLiteral("<cStat>135</cStat>"))) << evento.toStdString();
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 351"));
    naNFe(w, 351, [&] { w->btnResolve->click(); });
    EXPECT_EQ(campo(351, "SITUACAO"), QStringLiteral("C"));
    EXPECT_EQ(campo(351, "NUMERO_PROTOCOLO_CANCELAMENTO").size(), 15);
    EXPECT_EQ(cancelamentosErp(351), 1);
}

// The console's header on a 1366-pixel screen, with the texts a clerk meets: the status of a service not yet
// asked, the contingency reasons of a plant (each as long as the authority asks of a justification), and a
// cancelled NF-e's group. Opened on an NF-e in typing or a cancelled one, with the mode left Normal or switched
// to EPEC, the window keeps the width it opened with (at most 1366) and the printer box stays inside it.
TEST_F(TransmissaoNFeJanela, TheHeaderKeepsTheWindowWithinTheScreen)
{
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_MOTIVOS_CONTINGENCIA = :M"),
                {{QStringLiteral("M"), QString::fromUtf8("Falha de comunicação com a SEFAZ autorizadora;Serviço de autorização da SEFAZ "
                                                         "paralisado;Problema técnico no servidor de emissão da empresa")}});
    nota(381, 1381);
    notaAutorizada(382, 1382, QStringLiteral("135260000000382"));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 382"));
    const struct
    {
        const char *caso;
        int id;
        bool epec;
        bool grupoCancelamento;
    } casos[] = {
        {"in typing, Normal", 381, false, false},
        {"in typing, EPEC", 381, true, false},
        {"cancelled, Normal", 382, false, true},
        {"cancelled, EPEC", 382, true, true},
    };
    int primeira = 0; // the width the window opened with on the NF-e in typing
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        TF_eDoc_Nativo *w = janela();
        ASSERT_NE(w, nullptr);
        int aberta = 0, largura = 0, direitaImpressora = 0;
        bool grupo = false, motivo = false;
        if (k.epec) {
            dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
            dialogos->answer(core::mrOk, QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência EPEC\rInforme o Motivo da Contingência."));
        }
        naNFe(w, k.id, [&] {
            w->lblSefaz->setText(QString::fromUtf8("Serviço em operação"));
            w->lblScan->setText(QString::fromUtf8("Status do serviço não consultado - SEFAZ em Operação"));
            QApplication::processEvents();
            aberta = w->frameGeometry().width();
            if (k.epec) {
                const int epec = w->comboModo->findText(QStringLiteral("EPEC"));
                w->comboModo->setCurrentIndex(epec);
                w->comboModo->activated(epec);
            }
            QApplication::processEvents();
            grupo = w->GroupCancelamento->isVisibleTo(w);
            motivo = w->GroupBoxMotivoContingencia->isVisibleTo(w);
            largura = w->frameGeometry().width();
            direitaImpressora = w->cmbImpressoras->mapTo(w, QPoint(w->cmbImpressoras->width(), 0)).x();
        });
        EXPECT_EQ(grupo, k.grupoCancelamento);
        EXPECT_EQ(motivo, k.epec);
        if (!primeira)
            primeira = aberta;
        EXPECT_LE(aberta, 1366);
        EXPECT_EQ(aberta, primeira) << "a cancelled NF-e widened the window";
        EXPECT_EQ(largura, aberta) << "the window widened";
        EXPECT_LE(direitaImpressora, largura);
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

// EPEC: the NF-e registered by its event stays in P with its signed XML while the registration is not shared
// (the normal authorisation answers 468, with the advice); the completion later sends the stored NF-e and
// records its authorisation.
TEST_F(TransmissaoNFeJanela, AnEpecIssueIsCompletedLater)
{
    nota(361, 1361, '4');
    sefaz.setEpecCompartilhado(false);
    int larguraEpec = 0, minimaEpec = 0;
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    naNFe(w, 361, [&] {
        w->comboModo->setCurrentIndex(w->comboModo->findText(QStringLiteral("EPEC")));
        w->spdNFe->ModoOperacao = QStringLiteral("moEPEC");
        w->ComboBoxMotivoContingencia->setCurrentIndex(0);
        w->btnEnvia->click();
        QApplication::processEvents();
        larguraEpec = w->frameGeometry().width();
        minimaEpec = w->minimumSizeHint().width();
    });
    // The EPEC mode with its reasons shown: the window still fits a 1366-pixel screen.
    EXPECT_LE(larguraEpec, 1366);
    EXPECT_LE(minimaEpec, 1366);
    EXPECT_EQ(campo(361, "SITUACAO"), QStringLiteral("P"));
    EXPECT_EQ(campo(361, "FORMA_EMISSAO"), QStringLiteral("4"));
    EXPECT_EQ(campo(361, "JUSTIFICATIVA_CONTINGENCIA"), QStringLiteral("SEFAZ fora do ar"));
    EXPECT_TRUE(campo(361, "ARQUIVO_NFE").startsWith(QStringLiteral("<NFe")));
    ASSERT_EQ(sefaz.eventos().size(), 1u);
    EXPECT_EQ(sefaz.eventos()[0].tipo, QStringLiteral("110140"));
    EXPECT_TRUE(log.contains(QString::fromUtf8("NFe emitida em Contingência EPEC"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8("Por Favor Aguarde o Compartilhamento do Evento EPEC"))) << log.toStdString();

    // A completion while the registration is still not shared: the batch's protocol leaves the NF-e in P by
    // its EPEC, and the completion sends it once more on its own (two authorisation requests), still in P.
    const int antes = requisicoes("enviNFe");
    naNFe(w, 361, [&] {
        w->spdNFe->ModoOperacao = QStringLiteral("moNormal");
        w->selecionarNFe();
        w->enviar_nfeEpec_completo(w->Q_NFeSelecionada);
    });
    EXPECT_EQ(requisicoes("enviNFe") - antes, 2);
    EXPECT_EQ(campo(361, "SITUACAO"), QStringLiteral("P"));

    sefaz.setEpecCompartilhado(true);
    edoc::TRetornoManager r;
    naNFe(w, 361, [&] {
        w->spdNFe->ModoOperacao = QStringLiteral("moNormal");
        w->selecionarNFe();
        r = w->enviar_nfeEpec_completo(w->Q_NFeSelecionada);
    });
    EXPECT_EQ(r.situacao, QStringLiteral("A"));
    EXPECT_EQ(campo(361, "SITUACAO"), QStringLiteral("A"));
    confereProcessado(361, chave(1361, '4'));
}

// "Inutiliza" on the NF-e tab: the range voided at the authority through the window's component and recorded
// with its protocol.
TEST_F(TransmissaoNFeJanela, AVoidedRangeIsRecordedWithItsProtocol)
{
    nota(371, 1371);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    dialogos->answer(core::mrYes, QString::fromUtf8("Deseja realmente Inutilizar essa faixa de numeração?"));
    dialogos->answer(core::mrOk, QStringLiteral("102 - Inutilizacao de numero homologado"));
    naNFe(w, 371, [&] {
        quandoAbrir<fiscal_services::TF_Inutilizacao_eDoc>([&](fiscal_services::TF_Inutilizacao_eDoc *j) {
            j->DBEdit1->setText(QStringLiteral("1"));
            j->DBEdit2->setText(QStringLiteral("1380"));
            j->DBEdit3->setText(QStringLiteral("1385"));
            j->DBEdit4->setText(QStringLiteral("Numeracao pulada por falha no sistema"));
            j->B_Grava->click();
            j->B_Sair->click();
        });
        w->btnInutiliza->click();
    });
    ASSERT_EQ(sefaz.inutilizacoes().size(), 1u);
    EXPECT_EQ(sefaz.inutilizacoes()[0].inicial, 1380);
    EXPECT_EQ(sefaz.inutilizacoes()[0].final, 1385);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORVA_MAT.INUTILIZACAO_NFE")).toString(), sefaz.inutilizacoes()[0].protocolo);
    EXPECT_EQ(dialogos->pending(), 0);
}

// Two consoles send one NF-e at the same moment, each with the selection it read, the NF-e in typing: the second
// starts while the first is building its batch, finds the NF-e taken, says so and sends nothing; the authority
// receives one batch and authorises the NF-e once.
TEST_F(TransmissaoNFeJanela, TwoConsolesSendingOneNFeAtOnceSendItOnce)
{
    nota(391, 1391);
    c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, 391, KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    const std::vector<edoc_native::NFeSelecionada> vista = edoc_native::lerNFeSelecionadas(c());
    ASSERT_EQ(vista.size(), 1u);
    ASSERT_EQ(vista[0].situacao, QStringLiteral("D"));
    auto outraSessao = test::openAgain(banco.settings);
    fiscal::TspdNFe outroComponente;
    edoc_native::TransmissaoNFe segundo(*outraSessao, outroComponente);
    QStringList outroLog;
    segundo.log = [&](const QString &texto, const QColor &) { outroLog << texto; };
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    bool aoMesmoTempo = false;
    naNFe(w, 391, [&] {
        const std::unique_ptr<edoc_native::TransmissaoNFe> primeiro = w->transmissaoNFe();
        primeiro->notaNoLote = [&](int) {
            aoMesmoTempo = true;
            segundo.enviarLoteNFe(vista);
        };
        primeiro->enviarLoteNFe(vista);
    });
    ASSERT_TRUE(aoMesmoTempo);
    EXPECT_EQ(requisicoes("enviNFe"), 1);
    EXPECT_EQ(campo(391, "SITUACAO"), QStringLiteral("A"));
    EXPECT_EQ(campo(391, "NUMERO_PROTOCOLO").size(), 15);
    EXPECT_EQ(outroLog, (QStringList{QStringLiteral("Montando lote de envio NFe..."),
                                     QString::fromUtf8("NF-e 391: a situação mudou para Processamento (P) desde a seleção, talvez por outro "
                                                       "usuário; o envio não foi feito.")}));
    EXPECT_TRUE(log.contains(QStringLiteral("NFe: 000001391 : Autorizado o uso da NF-e"))) << log.toStdString();
}

// --- The rules of the replies, without the authority -------------------------------------------------------

} // namespace transmissao_nfe

namespace transmissao_nfe {

// --- a company on pre-printed forms: the print panel

// NF-e 361 (number 1361) of a company on pre-printed forms, in sales category VENDA; the category has its
// layout only when `comLayout`.
void preparaFormulario(db::Connection &c, bool comLayout)
{
    c.execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1"));
    if (comLayout)
        c.execute(QStringLiteral("INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO, LAYOUT) VALUES (1, 'NF FORMULARIO', :L)"),
                  {{QStringLiteral("L"), QByteArray(R"({"formato": "korva-relatorio", "bandas": [{"tipo": "titulo", "altura": 10, "elementos": [
                      {"texto": "NOTA <<RBpp_NotaFiscal.NUMERO_DOCUMENTO>>", "x": 0, "y": 0, "largura": 100, "altura": 8}]}]})")}});
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ID_LAYOUT_NOTA_FISCAL) VALUES (3, 'VENDA', :L)"),
              {{QStringLiteral("L"), comLayout ? QVariant(1) : QVariant()}});
    c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 3, NOTA_SAIDA = 1361 WHERE ID_NOTA_FISCAL = 361"));
}

// "Imprime" on the NF-e tab prints the invoice in typing on its category's layout, on the 18 x 18 cm form, once
// the clerk typed the number of the form in the printer, and marks it printed; "Integral" then cancels it by
// the ERP's cancellation alone (no event at the authority, no new form) and shows the cancellation group.
TEST_F(TransmissaoNFeJanela, APreprintedInvoiceIsPrintedAndThenCancelledFromThePrintPanel)
{
    QTcpServer dispositivo;
    std::unique_ptr<test::CupsScheduler> agendador;
    {
        // The scheduler's folder where its filters may read, not in the workstation's private temporary folder.
        test::ScopedEnv raiz("TMPDIR", "/tmp");
        agendador = std::make_unique<test::CupsScheduler>();
    }
    QString motivo;
    if (!dispositivo.listen(QHostAddress::LocalHost) || !agendador->start(motivo, dispositivo.serverPort(), true))
        GTEST_SKIP() << "no CUPS scheduler on this machine (" << motivo.toStdString() << ")";
    test::ScopedEnv fila("CUPS_SERVER", agendador->socket().toLocal8Bit().constData());
    nota(361, 1361);
    preparaFormulario(c(), true);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    double esperado = 0;
    naNFe(w, 361, [&] {
        quandoAbrir<fiscal_services::TF_eDocValidaNumeroNota>([&](fiscal_services::TF_eDocValidaNumeroNota *d) {
            esperado = d->v_numero_nota;
            d->Edit1->setText(QStringLiteral("1361"));
            d->SpeedButton2Click();
        });
        w->resize(QSize(1366, 768) - (w->frameGeometry().size() - w->size()));
        korva::test::keepShot(w, QStringLiteral("nativo-formulario.png"));
        w->btnImprimeNota->click();
    });
    EXPECT_EQ(esperado, 1361.0);
    const QByteArray recebido = test::receiveJob(dispositivo);
    ASSERT_TRUE(recebido.startsWith("%PDF-")) << recebido.left(40).constData();
    EXPECT_EQ(campo(361, "SITUACAO"), QStringLiteral("A"));
    ASSERT_TRUE(fiscal_services::formularioAtual().has_value());
    EXPECT_EQ(fiscal_services::formularioAtual()->nome, QStringLiteral("Custom"));
    EXPECT_EQ(fiscal_services::formularioAtual()->larguraMm, 180);
    EXPECT_EQ(fiscal_services::formularioAtual()->alturaMm, 180);
    fiscal_services::limpaFormularios();

    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?"));
    bool grupo = false;
    naNFe(w, 361, [&] {
        quandoAbrir<fiscal_services::TF_eDocNFeCancelamento>([&](fiscal_services::TF_eDocNFeCancelamento *d) {
            d->MemoJustificativaCancelamento->setPlainText(kJustificativa);
            d->B_OK->click();
        });
        w->BtnCancelaIntegral->click();
        grupo = w->GroupCancelamento->isVisibleTo(w);
    });
    EXPECT_EQ(cancelamentosErp(361), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT REIMPRIME_NOTA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = 361")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT JUSTIFICATIVA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = 361")).toString(),
              kJustificativa);
    EXPECT_EQ(requisicoes("envEvento"), 0);
    EXPECT_TRUE(grupo);
    EXPECT_EQ(dialogos->pending(), 0);
}

// What stops a print before anything reaches the printer: an invoice already printed, the number confirmation
// left, and a category without layout (its error); the invoice stays as it was.
TEST_F(TransmissaoNFeJanela, APreprintedPrintIsRefusedLeftOrStoppedWithoutPrinting)
{
    nota(361, 1361);
    preparaFormulario(c(), false);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    struct Caso
    {
        const char *situacao;
        QString situacaoNota;
        QString dialogo; // the box shown, none when empty
        bool confirma;   // the number typed and confirmed (else the confirmation is left)
    };
    const Caso casos[] = {
        {"already printed", QStringLiteral("A"), QString::fromUtf8("Atenção! Somente é permitido imprimir Notas em Digitação!"), false},
        {"confirmation left", QStringLiteral("D"), QString(), false},
        {"category without layout", QStringLiteral("D"), QString::fromUtf8("Layout não cadastrado na Categoria VENDA! Por favor, verifique!"), true},
    };
    for (const Caso &caso : casos) {
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = :S WHERE ID_NOTA_FISCAL = 361"), {{QStringLiteral("S"), caso.situacaoNota}});
        if (!caso.dialogo.isEmpty())
            dialogos->answer(core::mrOk, caso.dialogo);
        bool confirmacao = false;
        naNFe(w, 361, [&] {
            if (caso.situacaoNota == QLatin1String("D"))
                quandoAbrir<fiscal_services::TF_eDocValidaNumeroNota>([&](fiscal_services::TF_eDocValidaNumeroNota *d) {
                    confirmacao = true;
                    if (caso.confirma) {
                        d->Edit1->setText(QStringLiteral("1361"));
                        d->SpeedButton2Click();
                    } else {
                        d->reject();
                    }
                });
            w->btnImprimeNota->click();
        });
        EXPECT_EQ(confirmacao, caso.situacaoNota == QLatin1String("D")) << caso.situacao;
        EXPECT_EQ(campo(361, "SITUACAO"), caso.situacaoNota) << caso.situacao;
        EXPECT_EQ(dialogos->pending(), 0) << caso.situacao;
    }
    fiscal_services::limpaFormularios();
}

// "Formulário" of the shipping list: the printed invoices ticked there are cancelled with the form to be
// printed again; the button is enabled again on that tab afterwards.
TEST_F(TransmissaoNFeJanela, APreprintedFormCancelledOnTheShippingListIsToBePrintedAgain)
{
    nota(361, 1361);
    preparaFormulario(c(), true);
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 361"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?"));
    bool habilitado = false;
    noRomaneio(w, [&] {
        w->b_SelecionarTodos->click();
        quandoAbrir<fiscal_services::TF_eDocNFeCancelamento>([&](fiscal_services::TF_eDocNFeCancelamento *d) {
            d->MemoJustificativaCancelamento->setPlainText(kJustificativa);
            d->B_OK->click();
        });
        w->BtnCancelaFormularioClick();
        habilitado = w->BtnCancelaFormulario->isEnabled();
    });
    EXPECT_EQ(cancelamentosErp(361), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT REIMPRIME_NOTA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = 361")).toInt(), 1);
    EXPECT_TRUE(habilitado);
    EXPECT_EQ(dialogos->pending(), 0);
}


// The shipping list's manifests closed for editing are offered beside its tab, unticked, when the window shows;
// one still open for editing is not.
TEST_F(TransmissaoNFeJanela, TheShippingListsManifestsShowBesideItsTab)
{
    nota(372, 1372);
    insere(c(), QStringLiteral("KORVA_FIS.MDFE"),
           {{"ID_MDFE", 81}, {"CODIGO_EMPRESA", 1}, {"NUMERO_MDFE", 81}, {"SERIE", "1"}, {"SITUACAO_MDFE", "D"}, {"SITUACAO_FECHAMENTO", "F"},
            {"SEQUENCIAL_ROMANEIO", 500}});
    insere(c(), QStringLiteral("KORVA_FIS.MDFE"),
           {{"ID_MDFE", 82}, {"CODIGO_EMPRESA", 1}, {"NUMERO_MDFE", 82}, {"SERIE", "1"}, {"SITUACAO_MDFE", "D"}, {"SITUACAO_FECHAMENTO", "A"},
            {"SEQUENCIAL_ROMANEIO", 500}});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QStringList abas;
    QString manifestos;
    noRomaneio(w, [&] {
        for (int i = 0; i < w->PageControl1->count(); ++i)
            if (w->PageControl1->isTabVisible(i))
                abas << w->PageControl1->tabText(i);
        for (w->Q_MDFe->First(); !w->Q_MDFe->Eof(); w->Q_MDFe->Next())
            manifestos += w->Q_MDFe->FieldByName(QStringLiteral("NUMERO_MDFE")).AsString() + QLatin1Char('=') +
                          w->Q_MDFe->FieldByName(QStringLiteral("SEL")).AsString();
    });
    EXPECT_EQ(abas, (QStringList{QStringLiteral("MDFe"), QStringLiteral("Romaneio")}));
    EXPECT_EQ(manifestos, QStringLiteral("81=0"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// After a send on the shipping list, the authorised invoice's customer gets its shipping file queued for
// each billing address, the message naming the invoice's own order.
TEST_F(TransmissaoNFeJanela, ASendOnTheShippingListQueuesTheCustomersShippingFile)
{
    nota(371, 1371);
    for (const char *sql : {
             "UPDATE KORVA_NFE.NOTA_FISCAL SET ID_ENTIDADE_DEST = 900 WHERE ID_NOTA_FISCAL = 371",
             "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO) VALUES (62, 4455)",
             "UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 62 WHERE ID_NOTA_FISCAL = 371",
             "INSERT INTO KORVA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) VALUES (7, 'EXPEDICAO', 'faturamento@frigorifico.com.br')",
             "INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO) VALUES (30, 'Pedido <NUMERO_PEDIDO>', 'Arquivo do pedido <numero_pedido>.', 7)",
             "UPDATE KORVA_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = 30 WHERE CODIGO_EMPRESA = 1",
             "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (900, 'MERCADO CENTRAL')",
             "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, ENVIAR_ARQUIVO_EXPEDICAO_EMAIL, ID_LAYOUT_ARQUIVO_EXP_REC) VALUES (90, 'MERCADO CENTRAL', 900, 1, 5)",
             "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (1, 900, 'FA', 'compras@mercado.com.br')",
             "INSERT INTO KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, ATIVO, EXPEDICAO) VALUES (5, 'MERCADO', 'P', 1, 1)",
             "INSERT INTO KORVA_VEN.EXP_EXPEDICAO_CAMPOS (CAMPO, DESCRICAO) VALUES ('PLACA_VEICULO', 'Placa')",
             "INSERT INTO KORVA_VEN.EXP_EXPEDICAO_CAMPOS (CAMPO, DESCRICAO) VALUES ('QUANTIDADE_CAIXAS', 'Caixas')",
             "INSERT INTO KORVA_VEN.EXP_EXPEDICAO_CAMPOS (CAMPO, DESCRICAO) VALUES ('PESO_LIQUIDO', 'Peso')",
             "INSERT INTO KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (1, 5, 'PLACA_VEICULO', 'XXXXXXXX', 1)",
             "INSERT INTO KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (2, 5, 'QUANTIDADE_CAIXAS', '9999', 2)",
             "INSERT INTO KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) VALUES (3, 5, 'PESO_LIQUIDO', '00000,000', 3)",
             "INSERT INTO KORVA_VEN.EXPEDICAO_LEITORA_NOTA (ID_EXPEDICAO_LEITORA_NOTA, ID_NOTA_FISCAL, PLACA_VEICULO, QUANTIDADE_CAIXAS, PESO_LIQUIDO) VALUES (1, 371, 'ABC1D23', NULL, 98.125)"})
        c().execute(QString::fromUtf8(sql));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    noRomaneio(w, [&] { w->btnEnvia->click(); });
    EXPECT_EQ(campo(371, "SITUACAO"), QStringLiteral("A"));
    const db::ResultSet r = c().query(QStringLiteral("SELECT N.DESTINATARIO, N.ASSUNTO, N.MENSAGEM, N.CHAVE, A.NOME_ARQUIVO, A.ANEXO FROM KORVA.NOTIFICACAO N "
                                                     "JOIN KORVA.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO"));
    ASSERT_EQ(r.rowCount(), 1) << log.toStdString();
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("compras@mercado.com.br"));
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("Pedido 4455"));
    EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("Arquivo do pedido 4455."));
    EXPECT_EQ(r.value(0, 3).toString(), QStringLiteral("371"));
    EXPECT_EQ(r.value(0, 4).toString(), QStringLiteral("EXPEDICAO_NF1371.txt"));
    EXPECT_EQ(r.value(0, 5).toByteArray(), QByteArray("ABC1D23;;00098,125\r\n"));
    EXPECT_TRUE(log.contains(QString::fromUtf8("Envio de email com o Layout da Expedição finalizado."))) << log.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(pastaTemporaria.path()).filePath(QStringLiteral("EXPEDICAO_NF1371.txt"))));
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Certificados" opens the certificate window for the selected NF-e's outgoing invoice: its company, key and number.
TEST_F(TransmissaoNFeJanela, TheCertificatesButtonOpensTheWindowForTheSelectedInvoice)
{
    nota(361, 1361);
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    int abertas = 0;
    double empresa = 0, chave = 0;
    // An invoice in typing (normal emission) gets no certificate.
    dialogos->answer(core::mrOk, QString::fromUtf8("Não é permitido a impressão dos Documentos da(s) nota(s) 1361 pois somente é permitido a "
                                                   "impressão de Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! "));
    // The watch for a window that must not open stays harmless once this step is over.
    const auto recusando = std::make_shared<bool>(true);
    naNFe(w, 361, [&] {
        quandoAbrir<fiscal_services::TF_Rel_Nota_Avulsa_Certificado_Inspecao>([&abertas, recusando](fiscal_services::TF_Rel_Nota_Avulsa_Certificado_Inspecao *d) {
            if (!*recusando)
                return;
            ++abertas;
            d->reject();
        });
        w->BtnCertificados->click();
    });
    *recusando = false;
    EXPECT_EQ(abertas, 0);
    EXPECT_EQ(dialogos->pending(), 0);
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 361"));
    naNFe(w, 361, [&] {
        quandoAbrir<fiscal_services::TF_Rel_Nota_Avulsa_Certificado_Inspecao>([&](fiscal_services::TF_Rel_Nota_Avulsa_Certificado_Inspecao *d) {
            ++abertas;
            empresa = d->CodigoEmpresa;
            chave = d->SequencialNotaSaida;
            d->reject();
        });
        w->BtnCertificados->click();
    });
    EXPECT_EQ(abertas, 1);
    EXPECT_EQ(empresa, 1.0);
    EXPECT_EQ(chave, 1361.0);
}

// "Documentos" on an authorised NF-e charged in portfolio: the configured customer trade-bill routine is not in the
// module, so the error dialog says so and the action goes on; the order lent 8 pallets, so the pallet voucher is
// previewed with its four copies; key lists 7 to 9 are empty afterwards.
TEST_F(TransmissaoNFeJanela, TheDocumentsButtonGoesOnPastAMissingTradeBillRoutineToThePalletVoucher)
{
    notaAutorizada(371, 1371, QStringLiteral("135260000000371"));
    for (const char *sql : {"INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (9, 'CARTEIRA', 'CA')",
                            "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (61, 0)",
                            "INSERT INTO KORVA_VEN.CONTROLE_PALLET (ID_CONTROLE_PALLET, SEQUENCIAL_PEDIDO, QUANTIDADE_PALLET) VALUES (1, 61, 8)",
                            "UPDATE KORVA_MAT.NOTA_SAIDA SET ID_ESPECIE_COBRANCA = 9, SEQUENCIAL_PEDIDO = 61, NOTA_SAIDA = 1371 WHERE SEQUENCIAL_NOTA_SAIDA = 1371"})
        c().execute(QString::fromUtf8(sql));
    if (c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        c().execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (55)"));
    c().execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_DUPLICATA = 'ex_edoc_impressao_duplicata_harvick'"));
    dialogos->answer(korva::core::mrOk, QString::fromUtf8("Não foi possível executar a impressão da(s) duplicata(s)!"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QStringList paginas;
    int chaves = -1;
    naNFe(w, 371, [&] {
        quandoAbrir<korva::forms::TF_Preview>([&](korva::forms::TF_Preview *p) {
            if (korva::reports::Report *r = p->ppViewer1->report())
                for (int i = 0; i < r->PageCount(); ++i)
                    paginas << r->PageTexts(i).join(QLatin1Char('\n'));
            p->close();
        });
        w->btnDocumentos->click();
        chaves = c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (7, 8, 9)")).toInt();
    });
    EXPECT_EQ(dialogos->pending(), 0);
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("VALE PALLET")));
    EXPECT_TRUE(paginas[0].contains(QString::fromUtf8("1º Via: Cliente")));
    EXPECT_TRUE(paginas[1].contains(QString::fromUtf8("2º Via: Transportadora")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("1371")));
    EXPECT_EQ(chaves, 0);
}

} // namespace transmissao_nfe

namespace transmissao_nfe {

// NF-e of the shipping list whose orders are paid by card through the checkout stand-in (charge species 5).
class CartaoNFeJanela : public TransmissaoNFeJanela
{
protected:
    void SetUp() override
    {
        TransmissaoNFeJanela::SetUp();
        ASSERT_TRUE(checkout.listen());
        checkout.registra(c(), 3);
        c().execute(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) "
                                   "VALUES (5, 'CARTAO CHECKOUT', 'CT', 1, 3)"));
    }
    // NF-e `id` (number id + 1000, 2.850,00) of order id + 5000 (order number "ORD-<id>"), which the buyer paid
    // through its link with `centavos`; the checkout reports the order with `status`.
    void vendaCartao(int id, qint64 centavos, const char *status)
    {
        nota(id, id + 1000);
        const QString ordem = QStringLiteral("ORD-%1").arg(id);
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, ID_ESPECIE_COBRANCA, VALOR_TOTAL, SITUACAO, ID_LINK, "
                                   "ORDER_NUMBER_LINK, CARTAO_SITUACAO) VALUES (:P, :P, 5, 2850, 'A', :L, :O, 'A')"),
                    {{QStringLiteral("P"), id + 5000}, {QStringLiteral("L"), QStringLiteral("lk-%1").arg(id)}, {QStringLiteral("O"), ordem}});
        c().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = :P WHERE ID_NOTA_FISCAL = :I"),
                    {{QStringLiteral("P"), id + 5000}, {QStringLiteral("I"), id}});
        checkout.paga(QStringLiteral("lk-%1").arg(id), ordem, centavos, QString::fromLatin1(status));
    }

    korva::standins::CheckoutStandin checkout;
};

// Five NF-e of the shipping list (each 2.850,00) whose orders are paid by card through the checkout stand-in.
// The clerk sends them: 1341, pre-authorised for its whole value, is sent, authorised and its transaction captured;
// the four others are refused before the batch, each with its reason in red, and left in processing: 1342
// pre-authorised for less, 1343 denied by the card's issuer, 1344 whose pre-authorisation ended a second before
// the server's clock and 1345 whose order never had one ("F"). The client of 1341's order is analysed by Supplier
// Pay too: its billing and boletos go before the capture.
TEST_F(CartaoNFeJanela, TheCardSalesOfTheShippingListAreCheckedBeforeTheBatchAndCapturedAfterIt)
{
    const struct
    {
        int id;
        qint64 centavos;  // paid through the link
        const char *status; // the checkout's status of the order
    } vendas[] = {{341, 285000, "AUTHORIZED"}, {342, 280000, "AUTHORIZED"}, {343, 285000, "DENIED"}, {344, 285000, "PENDING"}, {345, 285000, "DENIED"}};
    for (const auto &v : vendas)
        vendaCartao(v.id, v.centavos, v.status);
    // The pre-authorisations the checkout's answers leave as the latest of operation "F".
    const auto preAutorizacao = [this](int pedido, const QDateTime &vigencia, int status) {
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, "
                                   "VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (:P, :P, 'F', '2026-12-10', :V, 2850, :S)"),
                    {{QStringLiteral("P"), pedido}, {QStringLiteral("V"), vigencia}, {QStringLiteral("S"), status}});
    };
    c().execute(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, FORMA_ANALISE_CREDITO) VALUES (77, 'CASA DE CARNES LTDA', 2)"));
    c().execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET CODIGO_CLIENTE = 77 WHERE SEQUENCIAL_PEDIDO = 5341"));
    preAutorizacao(5343, QDateTime(QDate(2026, 12, 20), QTime(10, 0)), 3);
    preAutorizacao(5344, QDateTime(QDate(2026, 12, 17), QTime(9, 59, 59)), 7);

    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QString html;
    noRomaneio(w, [&] {
        w->btnEnvia->click();
        html = w->RichProgresso->toHtml();
    });

    EXPECT_EQ(campo(341, "SITUACAO"), QStringLiteral("A"));
    for (int id : {342, 343, 344, 345}) {
        EXPECT_EQ(campo(id, "SITUACAO"), QStringLiteral("P")) << id;
        EXPECT_EQ(campo(id, "USUARIO_TRANSMISSAO"), c().user().trimmed()) << id;
        EXPECT_FALSE(log.contains(QStringLiteral("NFe %1 adicionado ao lote.").arg(id + 1000))) << id;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("NFe 1341 adicionado ao lote."))) << log.toStdString();
    EXPECT_EQ(checkout.capturado(QStringLiteral("ORD-341")), 285000);
    for (const char *ordem : {"ORD-342", "ORD-343", "ORD-344", "ORD-345"})
        EXPECT_EQ(checkout.capturado(QLatin1String(ordem)), 0) << ordem;
    const QStringList linhas = log.split(QLatin1Char('\n'));
    const QStringList esperadas{
        QString::fromUtf8("Integração Vendas Cartão - Consultando Pagamento ...NFe 1341"),
        QString::fromUtf8("Integração Vendas Cartão - Consultando Pagamento ...NFe 1342"),
        QString::fromUtf8("O Valor da Nota Fiscal (2.850,00) ultrapassa o valor Pré Autorizado no Cartão de Crédito (2.800,00)"),
        QString::fromUtf8("Integração Vendas Cartão - Consultando Pagamento ...NFe 1343"),
        QString::fromUtf8("A Pré Autorização do Cartão de Crédito do Pedido 5343 está com status (Negado)"),
        QString::fromUtf8("Integração Vendas Cartão - Consultando Pagamento ...NFe 1344"),
        QString::fromUtf8("A Pré Autorização do Cartão de Crédito do Pedido 5344 expirou!"),
        QString::fromUtf8("Integração Vendas Cartão - Consultando Pagamento ...NFe 1345"),
        QString::fromUtf8("A Pré Autorização do Cartão de Crédito do Pedido 5345 expirou!"),
        QStringLiteral("Montando lote de envio NFe..."),
    };
    const qsizetype inicio = linhas.indexOf(esperadas.front());
    ASSERT_GE(inicio, 0) << log.toStdString();
    EXPECT_EQ(linhas.mid(inicio, esperadas.size()), esperadas) << log.toStdString();
    const qsizetype captura = linhas.indexOf(QString::fromUtf8("Integração Vendas Cartão - Atualizando valor da transação ...NFe 1341"));
    ASSERT_GT(captura, inicio) << log.toStdString();
    EXPECT_EQ(linhas.value(captura + 1), QString::fromUtf8("Integração Vendas Cartão - Transação OK"));
    const qsizetype faturamento = linhas.indexOf(QStringLiteral("Supplier Pay - Enviando Faturamento ...NFe 1341"));
    const qsizetype boletos = linhas.indexOf(QStringLiteral("Supplier Pay - Solicitando Boletos ...NFe 1341"));
    EXPECT_GT(faturamento, inicio) << log.toStdString();
    EXPECT_LT(faturamento, boletos) << log.toStdString();
    EXPECT_LT(boletos, captura) << log.toStdString();
    // The refusals in red, the capture's success in green.
    EXPECT_TRUE(html.contains(QStringLiteral("color:#ff0000;\">A Pré Autorização do Cartão de Crédito do Pedido 5343"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QString::fromUtf8("color:#008000;\">Integração Vendas Cartão - Transação OK"))) << html.toStdString();
}

// A resolve captures too: NF-e 1361, paid by card, was authorised at the authority while the console lost the
// answer (left in processing). "Resolve" on the shipping list records the authorisation and then captures the
// order's transaction.
TEST_F(CartaoNFeJanela, AResolveCapturesTheTransactionOfTheInvoiceItAuthorises)
{
    vendaCartao(361, 285000, "AUTHORIZED");
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 361"));
    korva::standins::DocumentoAutoridade d;
    d.chave = chave(1361);
    d.protocolo = QStringLiteral("135260000001361");
    d.dhRecbto = QStringLiteral("2026-12-14T09:40:00-03:00");
    sefaz.carregar({d});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    noRomaneio(w, [&] { w->btnResolve->click(); });
    EXPECT_EQ(campo(361, "SITUACAO"), QStringLiteral("A")) << log.toStdString();
    EXPECT_EQ(checkout.capturado(QStringLiteral("ORD-361")), 285000);
    EXPECT_TRUE(log.contains(QString::fromUtf8("Integração Vendas Cartão - Atualizando valor da transação ...NFe 1361"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8("Integração Vendas Cartão - Transação OK"))) << log.toStdString();
}

// A resolve the selection check refuses runs none of the steps that follow a resolve: NF-e 1381, authorised and
// billed, paid by card, of a Supplier Pay client, ticked alone: the warning, and neither a billing nor a boleto
// request at the service nor a capture of its card transaction.
TEST_F(CartaoNFeJanela, ARefusedResolveRunsNoneOfTheStepsAfterIt)
{
    vendaCartao(381, 285000, "AUTHORIZED");
    c().execute(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, FORMA_ANALISE_CREDITO) VALUES (77, 'CASA DE CARNES LTDA', 2)"));
    c().execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET CODIGO_CLIENTE = 77 WHERE SEQUENCIAL_PEDIDO = 5381"));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', NUMERO_PROTOCOLO = '135260000001381' WHERE ID_NOTA_FISCAL = 381"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão enviar caso tenha NFe "
                                                   "em Digitação."));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    naNFe(w, 381, [&] { w->btnResolve->click(); });
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.SUPPLIER_PAY_REQUISICAO")).toInt(), 0) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Supplier Pay"))) << log.toStdString();
    EXPECT_EQ(checkout.capturado(QStringLiteral("ORD-381")), 0);
    EXPECT_EQ(campo(381, "SITUACAO"), QStringLiteral("A"));
}

// A Supplier Pay step a refusal left pending is repeated by the next "Resolve" on the shipping list. NF-e 1371,
// authorised at the authority while the console lost the answer: the first resolve authorises it, its billing is
// refused, and it goes back to processing with its transmitting user; the second resolve finds it authorised again
// and the billing goes through. NF-e 1372, cancelled, whose cancellation at the service was refused earlier: a
// resolve on its tab takes it (its Supplier Pay step pending), asks the authority nothing, keeps it cancelled and
// repeats the cancellation at the service, which clears the mark.
TEST_F(CartaoNFeJanela, ARefusedSupplierPayStepIsRepeatedByTheNextResolve)
{
    vendaCartao(371, 285000, "AUTHORIZED");
    vendaCartao(372, 285000, "AUTHORIZED");
    c().execute(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, FORMA_ANALISE_CREDITO) VALUES (77, 'CASA DE CARNES LTDA', 2)"));
    c().execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET CODIGO_CLIENTE = 77, SUPPLIER_CODIGO_TRANSACAO = 'TX-' || CAST(SEQUENCIAL_PEDIDO AS VARCHAR(10)) "
                               "WHERE SEQUENCIAL_PEDIDO IN (5371, 5372)"));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', USUARIO_TRANSMISSAO = NULL WHERE ID_NOTA_FISCAL = 371"));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'C', NUMERO_PROTOCOLO = '135260000001372', DATA_CANCELAMENTO = :D, "
                               "SUPPLIER_PAY_PENDENTE = 1 WHERE ID_NOTA_FISCAL = 372"),
                {{QStringLiteral("D"), QDateTime(QDate(2026, 12, 16), QTime(15, 0))}});
    korva::standins::DocumentoAutoridade d;
    d.chave = chave(1371);
    d.protocolo = QStringLiteral("135260000001371");
    d.dhRecbto = QStringLiteral("2026-12-14T09:40:00-03:00");
    sefaz.carregar({d});
    c().execute(QStringLiteral("INSERT INTO KORVA_VEN.SUPPLIER_PAY_RECUSA (ID_NOTA_FISCAL, OPERACAO, MENSAGEM) "
                               "VALUES (371, 'enviarfaturamento', 'Servico de credito indisponivel')"));
    const auto chamadas = [this](const char *operacao, int id) {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.SUPPLIER_PAY_REQUISICAO WHERE OPERACAO = :O AND ID_NOTA_FISCAL = :I"),
                          {{QStringLiteral("O"), QString::fromLatin1(operacao)}, {QStringLiteral("I"), id}})
            .toInt();
    };
    const auto pendente = [this](int id) {
        return c().scalar(QStringLiteral("SELECT COALESCE(SUPPLIER_PAY_PENDENTE, 0) FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"),
                          {{QStringLiteral("I"), id}})
            .toInt();
    };
    const auto consultasDe = [this](int numero) {
        int n = 0;
        for (const auto &req : sefaz.requisicoes())
            if (req.path.endsWith("ConsultaProtocolo") && req.body.contains(chave(numero).toUtf8()))
                ++n;
        return n;
    };

    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    noRomaneio(w, [&] { w->btnResolve->click(); });
    EXPECT_TRUE(log.contains(QStringLiteral("Servico de credito indisponivel"))) << log.toStdString();
    EXPECT_EQ(campo(371, "SITUACAO"), QStringLiteral("P"));
    EXPECT_EQ(campo(371, "USUARIO_TRANSMISSAO"), c().user().trimmed());
    EXPECT_EQ(chamadas("enviarfaturamento", 371), 0) << "refused";

    // The list again; the service answers now.
    c().execute(QStringLiteral("DELETE FROM KORVA_VEN.SUPPLIER_PAY_RECUSA"));
    c().execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14"));
    w = janela();
    ASSERT_NE(w, nullptr);
    noRomaneio(w, [&] { w->btnResolve->click(); });
    EXPECT_EQ(campo(371, "SITUACAO"), QStringLiteral("A")) << log.toStdString();
    EXPECT_EQ(campo(371, "NUMERO_PROTOCOLO"), QStringLiteral("135260000001371"));
    EXPECT_EQ(chamadas("enviarfaturamento", 371), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Supplier Pay - Faturamento OK"))) << log.toStdString();

    // The cancelled invoice on its own tab.
    w = janela();
    ASSERT_NE(w, nullptr);
    naNFe(w, 372, [&] { w->btnResolve->click(); });
    EXPECT_TRUE(log.contains(QStringLiteral("Supplier Pay - Cancelamento Ok"))) << log.toStdString();
    EXPECT_EQ(campo(372, "SITUACAO"), QStringLiteral("C"));
    EXPECT_EQ(consultasDe(1372), 0);
    EXPECT_EQ(chamadas("cancelarfaturamento", 372), 1);
    EXPECT_EQ(pendente(372), 0);
    EXPECT_FALSE(c().inTransaction());
}

} // namespace transmissao_nfe

namespace transmissao_nfe {

// While the batch is built each NF-e's number, series and key are read again into the shipping list's rows: the
// key of NF-e 1351 was corrected in the database after the list opened, and the row shows the corrected key
// while the receipt is awaited, before the list is reopened.
TEST_F(TransmissaoNFeJanela, TheBatchRefreshesTheKeyOfEachNFeInTheList)
{
    nota(351, 1351);
    nota(352, 1352);
    // Another numeric code, with its own check digit.
    const QString corrigida = comDigito(chave(1351).left(42) + QLatin1Char(chave(1351).at(42) == u'9' ? '8' : '9'));
    ASSERT_NE(corrigida, chave(1351));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QStringList chavesNaEspera;
    w->aguardarConsulta = [&](int) {
        if (!chavesNaEspera.isEmpty())
            return;
        korva::dataset::Query *q = w->Q_Romaneio;
        for (q->First(); !q->Eof(); q->Next())
            chavesNaEspera << q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() + QLatin1Char(':') +
                                  q->FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString();
    };
    noRomaneio(w, [&] {
        c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = :C WHERE ID_NOTA_FISCAL = 351"), {{QStringLiteral("C"), corrigida}});
        w->btnEnvia->click();
    });
    EXPECT_EQ(chavesNaEspera, (QStringList{QStringLiteral("1351:") + corrigida, QStringLiteral("1352:") + chave(1352)}));
}

} // namespace transmissao_nfe
