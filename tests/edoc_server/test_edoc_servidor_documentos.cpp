// The documents button's companion reports, its boleto web-service step and the boleto question of "Reenvia Email",
// through the server-mode window offscreen.
#include "tests/edoc_server/EdocServidorFixture.h"

#include "fiscal_services/windows/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "fiscal_services/windows/U_eDocImpressaoDocumentos.h"
#include "tests/edoc_server/BoletosServidorTeste.h"
#include "tests/fiscal_services/ServicoBoletos.h"
#include "tests/support/AberturasDesktop.h"

#include <QJsonObject>

namespace korva::test::servidor {
namespace {

// Shipping list 500 with both invoices authorised: note 352 (NF-e 83, number 701) charged in portfolio, note 351
// (NF-e 82, number 702) by boleto with no open title, sold to customer 800 on order 60, which lent 12 pallets;
// the customer has an older invoice (353, out on 01/02/2026, more than the company's 10 days before the server's
// 20/03/2026) whose stub never came back. With "imprime_duplicata"
// blank no trade bill prints; the boletos' titles are settled, so the warning is shown, and the pending stubs and
// the pallet voucher of the last selected invoice (702) still follow, in that order. Key lists 7 to 9 are empty
// afterwards.
TEST_F(EdocServidor, TheDocumentsButtonShowsThePendingStubsAndThePalletVoucherAfterTheBoletos)
{
    insereOrdemCompraERomaneio(*host);
    for (const char *sql : {
             "UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 82",
             "INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (9, 'CARTEIRA', 'CA')",
             "UPDATE KORVA_MAT.NOTA_SAIDA SET ID_ESPECIE_COBRANCA = 9 WHERE SEQUENCIAL_NOTA_SAIDA = 352",
             "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CIDADE) VALUES (800, 800, 'ACOUGUE BOM PRECO', 'TABRENZ')",
             "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (60, 800)",
             "INSERT INTO KORVA_VEN.CONTROLE_PALLET (ID_CONTROLE_PALLET, SEQUENCIAL_PEDIDO, QUANTIDADE_PALLET) VALUES (1, 60, 12)",
             "UPDATE KORVA_MAT.NOTA_SAIDA SET CODIGO_CLIENTE = 800, SEQUENCIAL_PEDIDO = 60, NOTA_SAIDA = 702 WHERE SEQUENCIAL_NOTA_SAIDA = 351",
             "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, CODIGO_CLIENTE, DATA_EMISSAO, DATA_SAIDA, "
             "  SITUACAO) VALUES (353, 1, 650, '1', 800, '2026-02-01', '2026-02-01', 'A')",
             "UPDATE KORVA_VEN.PARAMETROS SET CANHOTO_PENDENTE_DIAS = 10, IMPRIME_CANHOTO_PENDENTE_FAT = 1 WHERE CODIGO_EMPRESA = 1",
         })
        host->execute(QString::fromUtf8(sql));
    host->execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), host->user()}});
    if (host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (55)"));
    host->execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_DUPLICATA = '  '"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito direto no programa de "
                                                   "Títulos a Receber."));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    QList<QStringList> previas;
    int chaves = -1;
    bool habilitadoDepois = false;
    onModal([&](QWidget *) {
        quandoPreparado(janela, [&](TF_eDoc *w) {
            w->mostraRelatorio = [&](reports::Report &r) {
                QStringList textos;
                for (int p = 0; p < r.PageCount(); ++p)
                    textos << r.PageTexts(p).join(QLatin1Char('\n'));
                previas << textos;
                if (previas.size() == 2 && qEnvironmentVariableIsSet("KORVA_WINDOW_SHOTS")) {
                    QFile f(QDir(qEnvironmentVariable("KORVA_WINDOW_SHOTS")).filePath(QStringLiteral("documentos-vale-pallet.pdf")));
                    if (f.open(QIODevice::WriteOnly))
                        r.ExportToPdf(f, nullptr);
                }
            };
            w->btnSelecionarTodos->click();
            w->btnDocumentos->click();
            chaves = host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (7, 8, 9)")).toInt();
            habilitadoDepois = w->btnCancela->isEnabled();
        });
    });
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogos->pending(), 0);
    ASSERT_EQ(previas.size(), 2) << (previas.isEmpty() ? std::string() : previas[0].join(QStringLiteral("//")).toStdString());
    ASSERT_EQ(previas[0].size(), 1);
    EXPECT_TRUE(previas[0][0].contains(QStringLiteral("CANHOTOS DE NOTAS FISCAIS PENDENTES")));
    EXPECT_TRUE(previas[0][0].contains(QStringLiteral("650")));
    EXPECT_TRUE(previas[0][0].contains(QStringLiteral("1 nota(s) pendente(s)"))) << previas[0][0].toStdString();
    ASSERT_EQ(previas[1].size(), 2);
    EXPECT_TRUE(previas[1][0].contains(QStringLiteral("VALE PALLET")));
    EXPECT_TRUE(previas[1][0].contains(QStringLiteral("702")));
    EXPECT_TRUE(previas[1][0].contains(QStringLiteral("12")));
    EXPECT_TRUE(previas[1][1].contains(QString::fromUtf8("2º Via: Transportadora")));
    EXPECT_EQ(chaves, 0);
    EXPECT_TRUE(habilitadoDepois);
}

// On the CT-e tab the button opens the transport documents' print window, even with no CT-e ticked.
TEST_F(EdocServidor, TheDocumentsButtonOnTheCteTabOpensTheTransportDocuments)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, DATA_EMISSAO) "
                                 "VALUES (1001, 1, 5501, '1', 'D', '2026-12-16')"));
    host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (15, 1001, KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    QString titulo;
    onModal([&](QWidget *) {
        quandoPreparado(janela, [&](TF_eDoc *w) {
            quandoAbrir<fiscal_services::TF_eDocImpressaoDocumentos>([&](fiscal_services::TF_eDocImpressaoDocumentos *d) {
                titulo = d->windowTitle();
                d->close();
            });
            w->btnDocumentos->click();
        });
    });
    janela->gerenciarCTe();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(titulo, QString::fromUtf8("Impressão de Documentos"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Certificados" on the shipping list: a selection with an invoice in typing is refused; once both are authorised,
// the certificate window opens once for each, in selection order (number 701, then 702).
TEST_F(EdocServidor, TheCertificatesButtonChecksTheAuthorisationAndOpensOneWindowPerInvoice)
{
    insereOrdemCompraERomaneio(*host);
    dialogos->answer(core::mrOk, QString::fromUtf8("Não é permitido a impressão dos Documentos da(s) nota(s) 702 pois somente é permitido a impressão de "
                                                   "Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! "));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    QList<double> notas;
    bool habilitado = false;
    onModal([&](QWidget *) {
        quandoPreparado(janela, [&](TF_eDoc *w) {
            habilitado = w->btnCertificados->isEnabled();
            w->btnSelecionarTodos->click();
            w->btnCertificados->click();
            host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 82"));
            std::function<void(fiscal_services::TF_Rel_Nota_Avulsa_Certificado_Inspecao *)> fecha =
                [&](fiscal_services::TF_Rel_Nota_Avulsa_Certificado_Inspecao *d) {
                    notas << d->SequencialNotaSaida;
                    d->reject();
                    if (notas.size() < 2)
                        quandoAbrir<fiscal_services::TF_Rel_Nota_Avulsa_Certificado_Inspecao>(fecha);
                };
            quandoAbrir<fiscal_services::TF_Rel_Nota_Avulsa_Certificado_Inspecao>(fecha);
            w->btnCertificados->click();
        });
    });
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(habilitado);
    EXPECT_EQ(notas, (QList<double>{352, 351}));
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Reenvia Email" of an NF-e: answering No to the e-mail still asks about the boletos when the company e-mails
// them; without that parameter only the e-mail is asked.
TEST_F(EdocServidor, ReenviaEmailAsksAboutTheBoletosOnlyWhenTheCompanyMailsThem)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO) VALUES (1, 1, 1)"));
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        dialogos->answer(core::mrNo, QString::fromUtf8("Deseja reenviar o email da nota Fiscal eletrônica?"));
        if (vez == 0)
            dialogos->answer(core::mrNo, QString::fromUtf8("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"));
        abreGerenciador([&](TF_eDoc *w) { w->btnReenviaEmail->click(); });
        EXPECT_EQ(dialogos->pending(), 0);
        host->execute(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0"));
    }
    EXPECT_EQ(standin.emails().size(), 0);
}

// The boleto web-service step through the window: the default account of shipping list 500's titles sends its
// boletos through the web service ("PM"), so "Documentos" runs that step alone. Title 101 of note 351 (NF-e 82,
// R$ 1.234,56, bank 237, account 50 starting its numbering at 1000) gets its bank number 1000, is registered in
// production with the fields the service maps, its PDF is stored and opened through the desktop; the log tells.
TEST_F(EdocServidor, TheDocumentsButtonSendsTheShippingListsBoletosThroughTheWebService)
{
    ServicoBoletos servico;
    ASSERT_TRUE(servico.inicia());
    insereOrdemCompraERomaneio(*host);
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (82, 83)"));
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET NOTA_SAIDA = 702 WHERE SEQUENCIAL_NOTA_SAIDA = 351"));
    insereTituloBoletoWebService(*host, 351);
    AberturasDesktop aberturas;
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    QString log;
    onModal([&](QWidget *) {
        quandoPreparado(janela, [&](TF_eDoc *w) {
            w->btnDocumentos->click();
            log = w->RichProgresso->toPlainText();
        });
    });
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    esperaBoletoWebServiceIncluido(servico, *host, aberturas, log);
    const auto inclusoes = servico.pedidos("POST", QStringLiteral("/producao/api/v1/boletos/lote"));
    ASSERT_EQ(inclusoes.size(), 1);
    EXPECT_EQ(inclusoes.at(0).header("cnpj-cedente"), QByteArray("11222333000181"));
    EXPECT_EQ(dialogos->pending(), 0);
    servico.env.clear();
}

} // namespace
} // namespace korva::test::servidor
