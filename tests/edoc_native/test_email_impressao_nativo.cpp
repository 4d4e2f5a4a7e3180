// The native console's e-mail, preview, printing and XML export of the selected documents, offscreen through
// the window: the NF-e e-mailed through the kit's SMTP sink with its XML and DANFE, the DANFEs merged in the
// selection's order, the conference report of a cancelled invoice, the XML of the NF-e written once each and
// the NFS-e's in the workstations' code page, the CT-e's addressee by its taker's role.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_native/core/EmailExportacaoNativo.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/reports/Report.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/kit/LoopbackTls.h"
#include "standins/kit/SmtpSink.h"
#include "standins/soap/AverbacaoStandin.h"
#include "tests/fiscal_services/ServicoAverbacao.h"
#include "tests/edoc_server/ClienteTeste.h"
#include "tests/edoc_server/Tx2NFeFixture.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/NotaDeTeste.h"
#include "tests/support/OnModal.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace email_impressao_nativo {

using namespace tx2_nfe_golden;
using korva::edoc_native::DocumentoEmailNativo;
using korva::edoc_native::EmailExportacaoNativo;
using korva::edoc_native::TF_eDoc_Nativo;
using korva::standins::GerenciadorDocumentosStandin;
using korva::standins::SmtpSink;
using korva::test::NotaDeTeste;
using korva::test::PdfExterno;

// A 44-digit NF-e key of the test plant (CNPJ 12345678000190, SP, December 2026, series 1) for the number,
// with its check digit (modulo 11, weights 2 to 9 from the right).
QString chaveNFe(int numero)
{
    const QString base = QStringLiteral("352612123456780001905500100000") + QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0')) +
                         QStringLiteral("1") + QStringLiteral("0000") + QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
    int soma = 0, peso = 2;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        soma += base.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return base + QString::number(resto < 2 ? 0 : 11 - resto);
}

// The test plant's window on a fresh database; the recipient entity 900 ("MERCADO CENTRAL DE CARNES SA").
class EmailImpressaoNativa : public Tx2NFeBanco
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        Tx2NFeBanco::SetUp();
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        tmpdir = std::make_unique<test::ScopedEnv>("TMPDIR", pastaTemporaria.path().toLocal8Bit().constData());
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        c().execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('SP', 'SAO PAULO', '-03:00')"));
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (500)"));
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (900, 'MERCADO CENTRAL DE CARNES SA')"));
        QFile ini(QDir(pastaHost.path()).filePath(QStringLiteral("nfeConfig.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[NFe]\nIntervaloConsulta=2000\nNumeroTentativas=3\n");
        ini.close();
        core::ModuleSettings::setHostFolder(pastaHost.path());
        shell::load();
        DBSync(nullptr, &c(), nullptr);
        c().session().setEmpresa(1);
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

    // An NF-e of the shipping list 500 to entity 900, with its DANFE data views; authorised ones carry their
    // processed XML.
    void nota(int id, int numero, const char *situacao, const QDateTime &emissao, int forma = 1)
    {
        Colunas cab = cabecalhoBase();
        cab["ID_NOTA"] = id;
        cab["CHAVE_ACESSO"] = chaveNFe(numero);
        cab["NUMERO_NOTA"] = QString::number(numero);
        // The emission form is the invoice row's own.
        cab.remove("FORMA_EMISSAO");
        Colunas item = itemContrafile();
        item["ID_NOTA"] = id;
        item["ID_ITEM_NOTA"] = id * 10 + 1;
        insere(c(), QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), item);
        NotaDeTeste n;
        n.chave = chaveNFe(numero);
        n.nNF = QString::number(numero);
        n.itens = NotaDeTeste::itensNumerados(2);
        n.vProd = n.vNF = QStringLiteral("37.50");
        const bool autorizada = QLatin1String(situacao) == QLatin1String("A") || QLatin1String(situacao) == QLatin1String("C");
        insere(c(), QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
               {{"ID_NOTA_FISCAL", id}, {"CODIGO_EMPRESA", 1}, {"CHAVE_ACESSO", chaveNFe(numero)}, {"SITUACAO", situacao}, {"TIPO_DOCUMENTO", 1},
                {"ID_MODELO_DOCUMENTO_EFD", 55}, {"CATEGORIA", 7}, {"NUMERO_DOCUMENTO", numero}, {"SERIE", "1"}, {"DATA_EMISSAO", emissao},
                {"FORMA_EMISSAO", forma}, {"VALOR_TOTAL", 37.5}, {"ID_ENTIDADE_DEST", 900},
                {"ARQUIVO_NFE", autorizada ? QVariant(QString::fromUtf8(n.xml())) : QVariant()}});
        insereVisaoNFe(c(), cab);
        insere(c(), QStringLiteral("KORVA_MAT.NOTA_SAIDA"),
               {{"SEQUENCIAL_NOTA_SAIDA", id + 1000}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ROMANEIO", 500}, {"ID_NOTA_FISCAL", id}});
    }
    void endereco(int id, const char *tipo, const char *email)
    {
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (:I, 900, :T, :E)"),
                    {{QStringLiteral("I"), id}, {QStringLiteral("T"), QString::fromLatin1(tipo)}, {QStringLiteral("E"), QString::fromLatin1(email)}});
    }

    TF_eDoc_Nativo *janela()
    {
        ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
        if (w) {
            test::configuraComponenteDeTeste(*w->spdNFe, pki);
            test::configuraComponenteDeTeste(*w->spdCTe, pki);
        }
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
    void noRomaneio(TF_eDoc_Nativo *w, const std::function<void()> &acao)
    {
        c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (14, 500, KORVA.PKG_SESSAO.IDENTIFICADOR)"));
        naJanela(w, acao, [w] { w->gerenciarRomaneio(); });
    }

    // The company's SMTP server: `smtp` on TLS with the test authority's certificate, without login.
    bool servidorSmtp(SmtpSink &smtp)
    {
        if (!smtp.listen(standins::serverTls(test::readFile(pki.serverCertPem), test::readFile(pki.serverKeyPem))))
            return false;
        c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = :P, EMAIL_REMETENTE = 'nfe@boacarne.example'"),
                    {{QStringLiteral("P"), int(smtp.port())}});
        return true;
    }
    // "Reenvia Email" of every invoice of the shipping list, answered Yes; the log kept.
    void reenviaNoRomaneio()
    {
        TF_eDoc_Nativo *w = janela();
        ASSERT_NE(w, nullptr);
        w->spdNFe->EmailSettings.CertificadosConfiaveis = pki.caPem;
        w->spdNFe->TimeoutSegundos = 10;
        dialogos->answer(core::mrYes, QString::fromUtf8("Deseja reenviar o email da nota Fiscal eletrônica?"));
        noRomaneio(w, [w] {
            w->b_SelecionarTodos->click();
            w->btnReenvia->click();
        });
        EXPECT_EQ(dialogos->pending(), 0);
    }

    // "Imprime" of every invoice of the shipping list, the closing information answered; the files handed to the
    // printer, by name, and their contents.
    struct Impressos
    {
        QStringList nomes;
        QList<QByteArray> conteudos;
    };
    Impressos imprimeRomaneio(TF_eDoc_Nativo *w)
    {
        Impressos impressos;
        w->saidaArquivo = [&](const QString &arquivo, bool imprimir) {
            EXPECT_TRUE(imprimir);
            impressos.nomes << QFileInfo(arquivo).fileName();
            QFile f(arquivo);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            impressos.conteudos << f.readAll();
            return true;
        };
        dialogos->answer(core::mrOk, QString::fromUtf8("Documentos impressos na impressora padrão!"));
        noRomaneio(w, [w] {
            w->b_SelecionarTodos->click();
            w->btnImprime->click();
        });
        // The capture above lives no longer than this call.
        w->saidaArquivo = [](const QString &, bool) { return true; };
        EXPECT_EQ(dialogos->pending(), 0);
        return impressos;
    }

    QTemporaryDir pastaHost;
    QTemporaryDir pastaTemporaria;
    std::unique_ptr<test::ScopedEnv> tmpdir;
    std::unique_ptr<core::DialogScript> dialogos;
    edoc::RefGerenciadorEdoc ref;
    QString log;
};

// "Reenvia Email" on an authorised NF-e whose recipient has two invoice addresses (one registered twice) and a
// contact address that is not for invoices: two messages, one to each address, each with the XML as stored
// and the DANFE whose bar code is the key; every step logged. The run right after an authorisation passes over
// an NF-e not authorised and logs nothing.
TEST_F(EmailImpressaoNativa, AnAuthorisedNFeIsMailedToEachInvoiceAddressWithItsXmlAndDanfe)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS in this Qt";
    QString falta;
    if (!PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    SmtpSink smtp;
    ASSERT_TRUE(smtp.listen(standins::serverTls(test::readFile(pki.serverCertPem), test::readFile(pki.serverKeyPem))));
    smtp.requireCredentials(QStringLiteral("fiscal"), QStringLiteral("s3nh@-smtp"));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = :P, "
                               "EMAIL_REMETENTE = 'nfe@boacarne.example', USUARIO_AUT_SMTP = 'fiscal'"),
                {{QStringLiteral("P"), int(smtp.port())}});
    nota(71, 1371, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    nota(72, 1372, "D", QDateTime(QDate(2026, 12, 14), QTime(9, 31)));
    endereco(1, "FA", "fiscal@mercado.example");
    endereco(2, "FA", "compras@mercado.example");
    endereco(3, "FA", "fiscal@mercado.example");
    endereco(4, "CO", "diretoria@mercado.example");

    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    // The installation's part of the settings: the password and the authority the server's certificate is
    // checked against.
    w->spdNFe->EmailSettings.Senha = QStringLiteral("s3nh@-smtp");
    w->spdNFe->EmailSettings.CertificadosConfiaveis = pki.caPem;
    w->spdNFe->TimeoutSegundos = 10;
    dialogos->answer(core::mrYes, QString::fromUtf8("Deseja reenviar o email da nota Fiscal eletrônica?"));
    naJanela(w, [w] { w->btnReenvia->click(); }, [w] { w->gerenciarNFe(71); });
    EXPECT_EQ(dialogos->pending(), 0);

    EXPECT_EQ(log, QString::fromUtf8("Configurando envio de email...\nCarregando parâmetros...\n"
                                     "Enviando email...\nRecuperando retorno...\n"
                                     "E-mail enviado com sucesso para compras@mercado.example! Nota: 1371 ! Destinatário :MERCADO CENTRAL DE CARNES SA\n"
                                     "Enviando email...\nRecuperando retorno...\n"
                                     "E-mail enviado com sucesso para fiscal@mercado.example! Nota: 1371 ! Destinatário :MERCADO CENTRAL DE CARNES SA"))
        << log.toStdString();
    const QList<standins::MailMessage> mensagens = smtp.messages();
    ASSERT_EQ(mensagens.size(), 2);
    QStringList destinos;
    const QByteArray xmlGuardado = c().scalar(QStringLiteral("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 71")).toString().toUtf8();
    for (const standins::MailMessage &m : mensagens) {
        ASSERT_EQ(m.recipients.size(), 1);
        destinos << QString::fromLatin1(m.recipients.first());
        EXPECT_EQ(m.mailFrom, QByteArray("nfe@boacarne.example"));
        EXPECT_EQ(m.subject(), QString::fromUtf8("NOTA FISCAL ELETRÔNICA : 1371"));
        EXPECT_TRUE(m.text.contains(QString::fromUtf8("Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica")));
        ASSERT_EQ(m.attachments.size(), 2);
        QStringList nomes;
        for (const standins::MailAttachment &a : m.attachments) {
            nomes << a.fileName;
            if (a.fileName.endsWith(QLatin1String(".xml")))
                EXPECT_EQ(a.data, xmlGuardado);
            else
                EXPECT_EQ(PdfExterno(a.data).simbolos(1), QStringList{QStringLiteral("CODE-128:") + chaveNFe(1371)});
        }
        nomes.sort();
        EXPECT_EQ(nomes, (QStringList{chaveNFe(1371) + QStringLiteral(".pdf"), chaveNFe(1371) + QStringLiteral(".xml")}));
    }
    destinos.sort();
    EXPECT_EQ(destinos, (QStringList{QStringLiteral("compras@mercado.example"), QStringLiteral("fiscal@mercado.example")}));

    // After an authorisation: the NF-e in typing passed over, the authorised one sent in silence.
    smtp.clear();
    w->RichProgresso->clear();
    c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, 72, KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, 71, KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    EmailExportacaoNativo email(c(), [&](const QString &t, const QColor &) { log += t; }, w->GetNomeDiretorioTemp());
    log.clear();
    email.gerenciaReenvioemails(*w->spdNFe, korva::edoc_native::notasEmailNativo(c(), {72, 71}), true, QString());
    EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    EXPECT_EQ(smtp.messages().size(), 2);

    // A recipient without an address, after an authorisation: nothing sent and no line.
    c().execute(QStringLiteral("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL"));
    smtp.clear();
    email.gerenciaReenvioemails(*w->spdNFe, korva::edoc_native::notasEmailNativo(c(), {71}), true, QString());
    EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    EXPECT_TRUE(smtp.messages().isEmpty());
}

// "Reenvia Email" on the shipping-list tab, its authorised invoice ticked in the tab's grid: the NF-e e-mailed to
// the customer's invoice address, then the customer's shipping file (layout "P": the invoice number in its
// mask and the plate) queued as a notification to that address with the file attached.
TEST_F(EmailImpressaoNativa, ReenviaEmailOnTheShippingListQueuesTheCustomersShippingFileAgain)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS in this Qt";
    SmtpSink smtp;
    ASSERT_TRUE(servidorSmtp(smtp));
    nota(71, 1371, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    endereco(1, "FA", "fiscal@mercado.example");
    for (const char *sql :
         {"INSERT INTO KORVA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) VALUES (7, 'EXPEDICAO', 'expedicao@boacarne.example')",
          "INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO) VALUES (30, 'Arquivo da expedicao', 'Segue o arquivo.', 7)",
          "UPDATE KORVA_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = 30 WHERE CODIGO_EMPRESA = 1",
          "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE, ENVIAR_ARQUIVO_EXPEDICAO_EMAIL, ID_LAYOUT_ARQUIVO_EXP_REC) "
          "VALUES (90, 'MERCADO CENTRAL DE CARNES SA', 900, 1, 5)",
          "INSERT INTO KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, ATIVO, EXPEDICAO) VALUES (5, 'MERCADO', 'P', 1, 1)",
          "INSERT INTO KORVA_VEN.EXP_EXPEDICAO_CAMPOS (CAMPO, DESCRICAO) VALUES ('NUMERO_NOTA', 'Numero Nota')",
          "INSERT INTO KORVA_VEN.EXP_EXPEDICAO_CAMPOS (CAMPO, DESCRICAO) VALUES ('PLACA_VEICULO', 'Placa')",
          "INSERT INTO KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) "
          "VALUES (1, 5, 'NUMERO_NOTA', '000000000', 1)",
          "INSERT INTO KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM) "
          "VALUES (2, 5, 'PLACA_VEICULO', 'XXXXXXXX', 2)",
          "INSERT INTO KORVA_VEN.EXPEDICAO_LEITORA_NOTA (ID_EXPEDICAO_LEITORA_NOTA, ID_NOTA_FISCAL, NUMERO_NOTA, PLACA_VEICULO) VALUES (1, 71, 1371, 'ABC1D23')"})
        c().execute(QString::fromUtf8(sql));

    reenviaNoRomaneio();
    ASSERT_EQ(smtp.messages().size(), 1) << log.toStdString();
    EXPECT_EQ(smtp.messages().first().recipients, QList<QByteArray>{"fiscal@mercado.example"});
    const db::ResultSet r = c().query(QStringLiteral("SELECT N.DESTINATARIO, N.ID_PROCESSO_NOTIFICACAO, A.NOME_ARQUIVO, A.ANEXO FROM KORVA.NOTIFICACAO N "
                                                     "JOIN KORVA.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO"));
    ASSERT_EQ(r.rowCount(), 1) << log.toStdString();
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("fiscal@mercado.example"));
    EXPECT_EQ(r.value(0, 1).toInt(), 7);
    EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("EXPEDICAO_NF1371.txt"));
    EXPECT_EQ(r.value(0, 3).toByteArray(), QByteArray("000001371;ABC1D23\r\n"));
    EXPECT_TRUE(log.endsWith(QString::fromUtf8("Envio de email com o Layout da Expedição finalizado."))) << log.toStdString();
}

// "Reenvia Email" on the shipping list whose carrier takes e-mails: after the customer's e-mail, the carrier's
// message is recorded as a notification to each of its addresses, from the company's billing address, its
// template's placeholders replaced, with the selected invoice's stored XML and its DANFE exported by the console
// (a PDF whose bar code is the key), both named by the key.
TEST_F(EmailImpressaoNativa, ReenviaEmailOnTheShippingListRecordsTheCarriersMessageWithTheXmlAndTheDanfe)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS in this Qt";
    QString falta;
    if (!PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    SmtpSink smtp;
    ASSERT_TRUE(servidorSmtp(smtp));
    nota(71, 1371, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    endereco(1, "FA", "fiscal@mercado.example");
    for (const char *sql :
         {"UPDATE KORVA_FIS.EMPRESA SET MAIL_FATURAMENTO_SAIDA = 'faturamento@boacarne.example' WHERE CODIGO_EMPRESA = 1",
          "INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO) VALUES (40, "
          "'Romaneio <SEQUENCIAL_ROMANEIO> placa <placa_veiculo>', '<Razao_Social_Transportadora>:\r\n<lista_dados_notas>', 12)",
          "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (700, 'TRANSPORTES RAPIDO')",
          "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (11, 700, 'FA', 'frota@rapido.example')",
          "INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, "
          "ENVIAR_EMAIL_TRANSPORTADORA, ID_AUTO_TEXTO) VALUES (1, 70, 700, 'TRANSPORTES RAPIDO', 1, 40)",
          "UPDATE KORVA_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 70, PLACA_VEICULO = 'QRS4T56' WHERE SEQUENCIAL_ROMANEIO = 500",
          "UPDATE KORVA_MAT.NOTA_SAIDA SET NOTA_SAIDA = 1371, SEQUENCIAL_PEDIDO = 9071, PESO_BRUTO = 1250.5, VALOR_TOTAL = 37.5 "
          "WHERE ID_NOTA_FISCAL = 71"})
        c().execute(QString::fromUtf8(sql));

    reenviaNoRomaneio();
    EXPECT_TRUE(log.contains(QStringLiteral("E-mail do Romaneio (500) enviado para Transportadora (70)."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Envio de email para Transportadora finalizado."))) << log.toStdString();

    const db::ResultSet n = c().query(QStringLiteral("SELECT ID_NOTIFICACAO, REMETENTE, ASSUNTO, MENSAGEM, TABELA, CHAVE, TIPO, ENVIADO "
                                                     "FROM KORVA.NOTIFICACAO WHERE DESTINATARIO = 'frota@rapido.example'"));
    ASSERT_EQ(n.rowCount(), 1) << log.toStdString();
    EXPECT_EQ(n.value(0, 1).toString(), QStringLiteral("faturamento@boacarne.example"));
    EXPECT_EQ(n.value(0, 2).toString(), QStringLiteral("Romaneio 500 placa QRS4T56"));
    EXPECT_TRUE(n.value(0, 3).toString().startsWith(QStringLiteral("TRANSPORTES RAPIDO:\r\n     Pedido: 9071\r\n     Nota: 1371\r\n")))
        << n.value(0, 3).toString().toStdString();
    EXPECT_TRUE(n.value(0, 3).toString().contains(QStringLiteral("     Chave de Acesso: ") + chaveNFe(1371)));
    EXPECT_EQ(n.value(0, 4).toString(), QStringLiteral("KORVA_NFE.NOTA_FISCAL"));
    EXPECT_EQ(n.value(0, 5).toInt(), 71);
    EXPECT_EQ(n.value(0, 6).toString(), QStringLiteral("E"));
    EXPECT_EQ(n.value(0, 7).toInt(), 0);

    const db::ResultSet a = c().query(QStringLiteral("SELECT NOME_ARQUIVO, ANEXO FROM KORVA.NOTIFICACAO_ANEXO WHERE ID_NOTIFICACAO = :N ORDER BY NOME_ARQUIVO"),
                                      {{QStringLiteral("N"), n.value(0, 0)}});
    ASSERT_EQ(a.rowCount(), 2);
    EXPECT_EQ(a.value(0, 0).toString(), chaveNFe(1371) + QStringLiteral(".pdf"));
    EXPECT_TRUE(a.value(0, 1).toByteArray().startsWith("%PDF"));
    EXPECT_EQ(PdfExterno(a.value(0, 1).toByteArray()).simbolos(1), QStringList{QStringLiteral("CODE-128:") + chaveNFe(1371)});
    EXPECT_EQ(a.value(1, 0).toString(), chaveNFe(1371) + QStringLiteral(".xml"));
    EXPECT_EQ(a.value(1, 1).toByteArray(),
              c().scalar(QStringLiteral("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 71")).toString().toUtf8());
}

// With the company e-mailing its boletos, the boleto question follows the NF-e's even when that one was answered
// No; answered No too, nothing is sent.
TEST_F(EmailImpressaoNativa, TheBoletoQuestionFollowsEvenAfterNo)
{
    nota(71, 1371, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    endereco(1, "FA", "compras@mercado.example");
    c().execute(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO) VALUES (1, 1, 1)"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    dialogos->answer(core::mrNo, QString::fromUtf8("Deseja reenviar o email da nota Fiscal eletrônica?"));
    dialogos->answer(core::mrNo, QString::fromUtf8("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"));
    naJanela(w, [w] { w->btnReenvia->click(); }, [w] { w->gerenciarNFe(71); });
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_TRUE(log.isEmpty()) << log.toStdString();
    EXPECT_TRUE(w->btnReenvia->isEnabled());
}

// A refused recipient stops that NF-e's other addresses, is logged in red and gives the buttons back; the
// next NF-e of the run is still e-mailed.
TEST_F(EmailImpressaoNativa, AFailedSendStopsThatDocumentOnly)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS in this Qt";
    SmtpSink smtp;
    ASSERT_TRUE(smtp.listen(standins::serverTls(test::readFile(pki.serverCertPem), test::readFile(pki.serverKeyPem))));
    nota(71, 1371, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    nota(73, 1373, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 32)));
    endereco(1, "FA", "compras@mercado.example");
    endereco(2, "FA", "fiscal@mercado.example");
    fiscal::TspdNFe nfe;
    nfe.EmailSettings.ServidorSmtp = QStringLiteral("127.0.0.1");
    nfe.EmailSettings.Porta = smtp.port();
    nfe.EmailSettings.Remetente = QStringLiteral("nfe@boacarne.example");
    nfe.EmailSettings.Usuario = QStringLiteral("fiscal");
    nfe.EmailSettings.Senha = QStringLiteral("s3nh@-smtp");
    nfe.EmailSettings.CertificadosConfiaveis = pki.caPem;
    nfe.TimeoutSegundos = 10;
    QStringList vermelhas;
    int devolvidos = 0;
    QTemporaryDir pasta;
    EmailExportacaoNativo email(
        c(), [&](const QString &t, const QColor &cor) { if (cor == QColor(Qt::red)) vermelhas << t; }, pasta.path() + QLatin1Char('/'),
        [&] { ++devolvidos; });
    smtp.reject(SmtpSink::Step::RcptTo, "550 5.1.1 Caixa inexistente");
    email.enviarEmailNFe(nfe, korva::edoc_native::notasEmailNativo(c(), {71}).first(), true, QString());
    EXPECT_EQ(devolvidos, 1);
    ASSERT_EQ(vermelhas.size(), 1);
    EXPECT_TRUE(smtp.messages().isEmpty());
    smtp.clearRejections();
    email.enviarEmailNFe(nfe, korva::edoc_native::notasEmailNativo(c(), {73}).first(), true, QString());
    EXPECT_EQ(smtp.messages().size(), 2);
    EXPECT_EQ(devolvidos, 1);
}

// "Reenvia Email" of a CT-e taken by its consignee (role 3): one message to the consignee's invoice address with
// the CT-e's XML and the DACTE whose bar code is its key, every step logged; after an authorisation only the
// empty return line.
TEST_F(EmailImpressaoNativa, ACTeIsMailedToItsTakersAddressWithItsXmlAndDacte)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS in this Qt";
    QString falta;
    if (!PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    const QString chave = QStringLiteral("41260308765432000155570010000012341100001239");
    QFile fixture(QStringLiteral(KORVA_FISCAL_PRINT_FIXTURES "/") + chave + QStringLiteral("-procCTe.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray xml = fixture.readAll();
    SmtpSink smtp;
    ASSERT_TRUE(smtp.listen(standins::serverTls(test::readFile(pki.serverCertPem), test::readFile(pki.serverKeyPem))));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = :P, EMAIL_REMETENTE = 'cte@boacarne.example'"),
                {{QStringLiteral("P"), int(smtp.port())}});
    c().execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (801, 'REMETENTE SA')"));
    c().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO, NUMERO_DOCUMENTO, CODIGO_EMPRESA, CHAVE_ACESSO, ARQUIVO_CTE, TOMADOR_PAPEL, "
                               "REMETENTE_ID_ENTIDADE, DESTINATARIO_ID_ENTIDADE) VALUES (20, 'A', 1234, 1, :K, :X, 3, 801, 900)"),
                {{QStringLiteral("K"), chave}, {QStringLiteral("X"), QString::fromUtf8(xml)}});
    endereco(1, "FA", "fretes@mercado.example");
    fiscal::TspdCTe cte;
    cte.EmailSettings.Usuario = QStringLiteral("fiscal");
    cte.EmailSettings.Senha = QStringLiteral("s3nh@-smtp");
    cte.EmailSettings.CertificadosConfiaveis = pki.caPem;
    cte.TimeoutSegundos = 10;
    QTemporaryDir pasta;
    QStringList linhas;
    EmailExportacaoNativo email(c(), [&](const QString &t, const QColor &) { linhas << t; }, pasta.path() + QLatin1Char('/'));
    email.gerenciaReenvioEmailsCte(cte, korva::edoc_native::ctesEmailNativo(c(), {20}), false);
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("Configurando envio de email..."), QString::fromUtf8("Carregando parâmetros..."),
                                   QStringLiteral("Enviando email..."), QStringLiteral("Recuperando retorno..."),
                                   QString::fromUtf8("E-mail enviado com sucesso para fretes@mercado.example! CTe: 1234 ! Destinatário :MERCADO CENTRAL DE CARNES SA")}));
    const QList<standins::MailMessage> mensagens = smtp.messages();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].recipients, QList<QByteArray>{"fretes@mercado.example"});
    EXPECT_EQ(mensagens[0].subject(), QString::fromUtf8("Envio de Conhecimento Transporte Eletrônico CT-e: 1234"));
    ASSERT_EQ(mensagens[0].attachments.size(), 2);
    for (const standins::MailAttachment &a : mensagens[0].attachments) {
        if (a.fileName == chave + QStringLiteral(".xml"))
            EXPECT_EQ(a.data, xml);
        else if (a.fileName == chave + QStringLiteral(".pdf"))
            EXPECT_TRUE(PdfExterno(a.data).simbolos(1, 300).contains(QStringLiteral("CODE-128:") + chave));
        else
            ADD_FAILURE() << a.fileName.toStdString();
    }

    linhas.clear();
    email.gerenciaReenvioEmailsCte(cte, korva::edoc_native::ctesEmailNativo(c(), {20}), true);
    EXPECT_EQ(linhas, QStringList{QString()});
    EXPECT_EQ(smtp.messages().size(), 2);
}

// "Preview" of a shipping list with three authorised NF-e and one keyed in: the three DANFEs merged into one
// file in the order the selection lists them (by issue date: 1373, 1371, 1372), page by page, and opened; the
// one keyed in shown as the conference with its stamp.
TEST_F(EmailImpressaoNativa, PreviewMergesTheDanfesInSelectionOrderAndShowsTheConference)
{
    QString falta;
    if (!PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    nota(71, 1371, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 31)));
    nota(72, 1372, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 32)));
    nota(73, 1373, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    nota(74, 1374, "D", QDateTime(QDate(2026, 12, 14), QTime(9, 33)));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QStringList abertos;
    QByteArray juntado, conferencia;
    w->saidaArquivo = [&](const QString &arquivo, bool imprimir) {
        EXPECT_FALSE(imprimir);
        abertos << QFileInfo(arquivo).fileName();
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        juntado = f.readAll();
        return true;
    };
    QTemporaryDir saida;
    w->mostraRelatorio = [&](reports::Report &r) {
        const QString arquivo = saida.filePath(QStringLiteral("conferencia.pdf"));
        r.ExportToPdf(arquivo);
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        conferencia = f.readAll();
    };
    noRomaneio(w, [w] {
        w->b_SelecionarTodos->click();
        w->btnPreview->click();
    });
    ASSERT_EQ(abertos.size(), 1) << log.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Danfe\\d{14}\\.pdf$")).match(abertos.first()).hasMatch()) << abertos.first().toStdString();
    const PdfExterno pdf(juntado);
    ASSERT_EQ(pdf.paginas(), 3);
    EXPECT_EQ(pdf.simbolos(1), QStringList{QStringLiteral("CODE-128:") + chaveNFe(1373)});
    EXPECT_EQ(pdf.simbolos(2), QStringList{QStringLiteral("CODE-128:") + chaveNFe(1371)});
    EXPECT_EQ(pdf.simbolos(3), QStringList{QStringLiteral("CODE-128:") + chaveNFe(1372)});
    EXPECT_EQ(log, QString::fromUtf8("Buscando documentos eletrônicos...\nRealizando download da NF-e 1373 ...\n"
                                     "Realizando download da NF-e 1371 ...\nRealizando download da NF-e 1372 ...\n"
                                     "Donwload realizado com sucesso, abrindo arquivo ..."))
        << log.toStdString();
    ASSERT_FALSE(conferencia.isEmpty());
    const QString texto = PdfExterno(conferencia).texto().simplified();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Documento para Conferência"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Cancelado")));
    EXPECT_TRUE(w->btnPreview->isEnabled());
}

// A cancelled invoice: with the company's stamp the preview shows its conference stamped "Cancelado"; without
// it the warning and no report.
TEST_F(EmailImpressaoNativa, ACancelledInvoiceIsPreviewedStampedCanceladoOnlyWhenTheCompanyStampsThem)
{
    QString falta;
    if (!PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    // Cancelled without a stored XML to draw from: the conference is the only way to see it.
    nota(75, 1375, "C", QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = NULL WHERE ID_NOTA_FISCAL = 75"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QList<QByteArray> relatorios;
    QTemporaryDir saida;
    w->saidaArquivo = [&](const QString &, bool) {
        ADD_FAILURE() << "a cancelled invoice is no DANFE";
        return true;
    };
    w->mostraRelatorio = [&](reports::Report &r) {
        const QString arquivo = saida.filePath(QStringLiteral("conferencia%1.pdf").arg(relatorios.size()));
        r.ExportToPdf(arquivo);
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        relatorios << f.readAll();
    };

    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET NFE_TARJA_CANCELADA = 1"));
    naJanela(w, [w] { w->btnPreview->click(); }, [w] { w->gerenciarNFe(75); });
    ASSERT_EQ(relatorios.size(), 1) << log.toStdString();
    const QString texto = PdfExterno(relatorios.first()).texto().simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("Documento Cancelado"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("MERCADO CENTRAL LTDA")));
    EXPECT_FALSE(texto.contains(QStringLiteral("para")));

    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET NFE_TARJA_CANCELADA = 0"));
    dialogos->answer(core::mrOk, QString::fromUtf8("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"));
    naJanela(w, [w] { w->btnPreview->click(); }, [w] { w->gerenciarNFe(75); });
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(relatorios.size(), 1);
}

// "Imprime" with the company printing through one PDF: the two authorised NF-e merged in selection order and
// printed, the closing information; the last one cancelled and stamped: its conference printed with the
// "Cancelado" stamp after them.
TEST_F(EmailImpressaoNativa, PrintingThroughOnePdfPrintsTheMergedDanfesThenTheCancelledConference)
{
    QString falta;
    if (!PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = 1, NFE_TARJA_CANCELADA = 1"));
    nota(71, 1371, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 31)));
    nota(72, 1372, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    nota(73, 1373, "C", QDateTime(QDate(2026, 12, 14), QTime(9, 32)));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    const auto [impressos, conteudos] = imprimeRomaneio(w);
    ASSERT_EQ(impressos.size(), 2) << log.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Danfe\\d{14}\\.pdf$")).match(impressos[0]).hasMatch()) << impressos[0].toStdString();
    const PdfExterno juntado(conteudos[0]);
    ASSERT_EQ(juntado.paginas(), 2);
    EXPECT_EQ(juntado.simbolos(1), QStringList{QStringLiteral("CODE-128:") + chaveNFe(1372)});
    EXPECT_EQ(juntado.simbolos(2), QStringList{QStringLiteral("CODE-128:") + chaveNFe(1371)});
    EXPECT_EQ(impressos[1], QStringLiteral("Cancelado.pdf"));
    EXPECT_TRUE(PdfExterno(conteudos[1]).texto().simplified().contains(QStringLiteral("Documento Cancelado")));
}

// "Imprime" with direct printing and only cancelled invoices, the company stamping them: no DANFE, the closing
// information says they were printed, and their conference stamped "Documento Cancelado" goes to the printer.
TEST_F(EmailImpressaoNativa, DirectPrintingOfCancelledInvoicesPrintsTheirStampedConference)
{
    QString falta;
    if (!PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = 0, NFE_TARJA_CANCELADA = 1"));
    nota(73, 1373, "C", QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    nota(74, 1374, "C", QDateTime(QDate(2026, 12, 14), QTime(9, 31)));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    const auto [impressos, conteudos] = imprimeRomaneio(w);
    ASSERT_EQ(impressos, QStringList{QStringLiteral("Cancelado.pdf")}) << log.toStdString();
    const QString texto = PdfExterno(conteudos.first()).texto().simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("Documento Cancelado"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QString::fromUtf8("Conferência")));
    // Both cancelled invoices, one page each.
    EXPECT_TRUE(texto.contains(QString::fromUtf8("NF-e Nº 000.001.373")));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("NF-e Nº 000.001.374")));
}

// "Exporta XML" of three authorised NF-e of the shipping list: one file each, named by key, holding the stored
// XML byte for byte, and nothing else in the folder. A stored answer reporting an exception stops the export
// with the message; the files before it stay.
TEST_F(EmailImpressaoNativa, TheXmlOfEachNFeIsWrittenOnceByKey)
{
    nota(71, 1371, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    nota(72, 1372, "A", QDateTime(QDate(2026, 12, 14), QTime(9, 31)));
    nota(73, 1373, "C", QDateTime(QDate(2026, 12, 14), QTime(9, 32)));
    QTemporaryDir pasta;
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    w->siSelecionaPasta = [&] { return pasta.path(); };
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Exportar o XML?"));
    noRomaneio(w, [w] {
        w->b_SelecionarTodos->click();
        w->btnExporta->click();
    });
    EXPECT_EQ(dialogos->pending(), 0);
    QStringList esperados{chaveNFe(1371) + QStringLiteral(".xml"), chaveNFe(1372) + QStringLiteral(".xml"), chaveNFe(1373) + QStringLiteral(".xml")};
    esperados.sort();
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files, QDir::Name), esperados);
    for (int id : {71, 72, 73}) {
        const QString chave = c().scalar(QStringLiteral("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = %1").arg(id)).toString();
        QFile f(QDir(pasta.path()).filePath(chave + QStringLiteral(".xml")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c().scalar(QStringLiteral("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = %1").arg(id)).toString().toUtf8());
    }
    EXPECT_EQ(log, QStringLiteral("Recuperando XML\n\nXml gerado com Sucesso no caminho: ") + pasta.path()) << log.toStdString();

    QTemporaryDir outra;
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = 'EXCEPTION: XML corrompido' WHERE ID_NOTA_FISCAL = 72"));
    EmailExportacaoNativo exportacao(c(), {}, QString());
    EXPECT_THROW(exportacao.exportarXmlNFe(korva::edoc_native::notasEmailNativo(c(), {71, 72, 73}), outra.path()), core::Error);
    EXPECT_EQ(QDir(outra.path()).entryList(QDir::Files), QStringList{chaveNFe(1371) + QStringLiteral(".xml")});
}

// The NFS-e numbered 731: the export asked of the document manager for its day and number, the file it answers
// written into the folder as 731.xml in Windows-1252, its declaration saying so; a character the code page
// lacks kept as a character reference.
TEST(ExportacaoNFSeNativa, TheNFSeXmlIsWrittenInTheWorkstationsCodePage)
{
    GerenciadorDocumentosStandin gerenciador;
    ASSERT_TRUE(gerenciador.listen());
    gerenciador.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
    gerenciador.adicionaNFSe(QStringLiteral("11222333000181"), QStringLiteral("7"), QStringLiteral("731"), QStringLiteral("1"),
                             QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    // "Açougue São João – ✓" in UTF-8: ç, ã and the dash have bytes in Windows-1252 (E7, E3, 96), the check mark
    // (U+2713) has none.
    gerenciador.setConteudoExportacaoNFSe(
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Nfse><Numero>731</Numero><Tomador>A\xc3\xa7ougue S\xc3\xa3o Jo\xc3\xa3o \xe2\x80\x93 "
                   "\xe2\x9c\x93</Tomador></Nfse>"));
    edoc_manager::ClienteManager cliente;
    test::configuraClienteTeste(cliente, gerenciador.porta());
    QTemporaryDir pasta;
    QStringList linhas;
    test::FreshDatabase banco = test::freshDatabase();
    EmailExportacaoNativo exportacao(*banco.connection, [&](const QString &t, const QColor &) { linhas << t; }, QString());
    const QString arquivo =
        exportacao.exportarXmlNFSe(cliente, {QDate(2026, 12, 14), QStringLiteral("731"), QStringLiteral("11222333000181"), QStringLiteral("SAO PAULO")},
                                  pasta.path());
    EXPECT_EQ(arquivo, QDir(pasta.path()).filePath(QStringLiteral("731.xml")));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><Nfse><Numero>731</Numero><Tomador>A\xe7ougue S\xe3o Jo\xe3o \x96 "
                                      "&#10003;</Tomador></Nfse>"));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("731.xml")});
    EXPECT_EQ(linhas, QStringList{QStringLiteral("Recuperando XML")});
    // What the manager was asked: the day and the number, the company's CNPJ and its own town (not a fixed one).
    bool pedida = false;
    for (const auto &r : gerenciador.requisicoes())
        if (r.path.endsWith("nfse/exportaxml")) {
            const QString corpo = QUrl::fromPercentEncoding(r.body);
            pedida = corpo.contains(QStringLiteral("DtInicial=14/12/2026")) && corpo.contains(QStringLiteral("NInicial=731")) &&
                     corpo.contains(QStringLiteral("CNPJ=11222333000181")) && corpo.contains(QStringLiteral("\r\nNomeCidade=SAO PAULO\r\n"));
        }
    EXPECT_TRUE(pedida);
}

// The XML's declaration in Windows-1252, whatever the text declared.
TEST(ExportacaoNFSeNativa, TheDeclarationSaysTheCodePage)
{
    struct Caso
    {
        const char *entrada;
        QByteArray saida;
    };
    const Caso casos[] = {
        {"<?xml version='1.0' encoding='utf-8'?><a/>", "<?xml version='1.0' encoding=\"windows-1252\"?><a/>"},
        {"<?xml version=\"1.0\"?><a>\xc3\xa9</a>", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xe9</a>"},
        {"<a>\xe2\x82\xac</a>", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80</a>"},
        {"\xef\xbb\xbf<a/>", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(korva::edoc_native::xmlParaWindows1252(QString::fromUtf8(c.entrada)), c.saida) << c.entrada;
}

// The CT-e's addressee by its taker's role: 0 sender, 1 dispatcher, 2 receiver, 3 consignee, 4 the taker; any
// other role addresses nobody.
TEST_F(EmailImpressaoNativa, TheCTeIsAddressedByItsTakersRole)
{
    for (const auto &[id, nome] : {std::pair{801, "REMETENTE SA"}, {802, "EXPEDIDOR SA"}, {803, "RECEBEDOR SA"}, {804, "DESTINATARIO SA"}, {805, "TOMADOR SA"}})
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (%1, '%2')").arg(id).arg(QLatin1String(nome)));
    for (const int papel : {0, 1, 2, 3, 4, 7})
        c().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO, NUMERO_DOCUMENTO, CODIGO_EMPRESA, TOMADOR_PAPEL, REMETENTE_ID_ENTIDADE, "
                                   "EXPEDIDOR_ID_ENTIDADE, RECEBEDOR_ID_ENTIDADE, DESTINATARIO_ID_ENTIDADE, TOMADOR_ID_ENTIDADE) "
                                   "VALUES (%1, 'A', %2, 1, %1 - 10, 801, 802, 803, 804, 805)")
                        .arg(10 + papel)
                        .arg(900 + papel));
    const QList<DocumentoEmailNativo> ctes = korva::edoc_native::ctesEmailNativo(c(), {17, 13, 10, 11, 12, 14});
    ASSERT_EQ(ctes.size(), 6);
    const QList<std::tuple<double, QString, double>> esperado{{17, QString(), 0},           {13, QStringLiteral("DESTINATARIO SA"), 804},
                                                              {10, QStringLiteral("REMETENTE SA"), 801}, {11, QStringLiteral("EXPEDIDOR SA"), 802},
                                                              {12, QStringLiteral("RECEBEDOR SA"), 803}, {14, QStringLiteral("TOMADOR SA"), 805}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ctes[i].id, std::get<0>(esperado[i]));
        EXPECT_EQ(ctes[i].nome, std::get<1>(esperado[i])) << i;
        EXPECT_EQ(ctes[i].idEntidade, std::get<2>(esperado[i])) << i;
    }
}

// "Averbar Seguro" on the CT-e tab: the ticked CT-e endorsed and recorded, the cancelled one whose
// cancellation endorsement stayed pending retried, and the user's ticks left as they were (the pending CT-e
// go through a list of their own).
TEST_F(EmailImpressaoNativa, AnEndorsementRunIsRecordedAndLeavesTheUsersTicks)
{
    standins::AverbacaoStandin servico{QStringLiteral("transportadora"), QStringLiteral("segredo"), QStringLiteral("00012345")};
    ASSERT_TRUE(servico.listen());
    test::configuraServicoAverbacao(pastaHost, servico.endereco());
    c().execute(QStringLiteral("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM, USUARIO_WEB_SERVICE, "
                               "SENHA_WEB_SERVICE, BO_ENVIAR_AVERBACAO_PENDENTE, NUMERO_DIA_ENVIO) "
                               "VALUES (1, 'Seguradora Rota', 1, '00012345', 'transportadora', 'segredo', 1, 5)"));
    const QDate hoje = c().serverDateTime().date();
    const auto cte = [&](int id, const char *situacao, const QVariant &averbacao, const QVariant &resposta) {
        const QString chave = QStringLiteral("352612123456780001955700100000") + QString::number(id) + QStringLiteral("1000000010");
        c().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO, TIPO_CTE, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, CHAVE_ACESSO, "
                                   "ARQUIVO_CTE, XML_CANCELAMENTO, CODIGO_EMPRESA, FECHADO) VALUES (:ID, :SIT, 0, :ID, '1', :D, :K, :XML, :CANC, 1, 1)"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("SIT"), QString::fromLatin1(situacao)}, {QStringLiteral("D"), hoje},
                     {QStringLiteral("K"), chave},
                     {QStringLiteral("CANC"), QStringLiteral("<procEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><eventoCTe>"
                                                             "<infEvento><chCTe>%1</chCTe><tpEvento>110111</tpEvento></infEvento></eventoCTe>"
                                                             "</procEventoCTe>")
                                                  .arg(chave)},
                     {QStringLiteral("XML"), QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><CTe><infCte Id=\"CTe%1\" "
                                                            "versao=\"3.00\"><ide><nCT>%2</nCT></ide></infCte></CTe></cteProc>")
                                                 .arg(chave)
                                                 .arg(id)}});
        c().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO, SITUACAO_AVERBACAO, "
                                   "XML_RETORNO_AVERBACAO) VALUES (:ID, :ID, 1, 4, :SIT, :XML)"),
                    {{QStringLiteral("ID"), id}, {QStringLiteral("SIT"), averbacao}, {QStringLiteral("XML"), resposta}});
    };
    cte(7890, "A", {}, {});
    cte(7892, "A", {}, {});
    cte(7891, "C", QStringLiteral("P"), QStringLiteral("<Resposta><AVERBADO/></Resposta>"));
    // The CT-e the list window hands the console.
    edoc_manager::GravaSelecao(c(), edoc_manager::ChaveCTeGerenciar, {7890, 7891, 7892});

    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QList<int> marcados;
    naJanela(
        w,
        [&] {
            EXPECT_TRUE(w->btnAverbarSeguroManual->isVisible());
            EXPECT_FALSE(w->btnDesfazer->isVisible()) << "the shipping list's billing undo is not the CT-e's";
            // KORVA_WINDOW_SHOTS=<folder> keeps a picture of the CT-e tab at a clerk's screen size, to look at.
            if (const QString shots = qEnvironmentVariable("KORVA_WINDOW_SHOTS"); !shots.isEmpty()) {
                w->resize(1366, 768);
                QApplication::processEvents();
                w->grab().save(QDir(shots).filePath(QStringLiteral("edoc-nativo-cte-averbacao.png")));
            }
            ASSERT_TRUE(w->Q_Cte->Locate(QStringLiteral("ID_CTE"), QVariant(7890)));
            w->Q_Cte->Edit();
            w->Q_Cte->FieldByName(QStringLiteral("SEL")).SetValue(1);
            w->Q_Cte->Post();
            w->btnAverbarSeguroManual->click();
            for (w->Q_Cte->First(); !w->Q_Cte->Eof(); w->Q_Cte->Next())
                if (w->Q_Cte->FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
                    marcados << w->Q_Cte->FieldByName(QStringLiteral("ID_CTE")).AsInteger();
        },
        [w] { w->gerenciarCTe(); });

    EXPECT_EQ(log, QString::fromUtf8("Iniciando processo de Averbação Seguro CTe...\n\n"
                                     "Averbação Seguro. CTe 7890 Averbado com Sucesso! Protocolo Averbação: 071800000000001\n\n"
                                     "Averbação Seguro. CTe 7891 Cancelamento Averbação com Sucesso! Protocolo Averbação: 071800000000002"))
        << log.toStdString();
    const db::ResultSet r =
        c().query(QStringLiteral("SELECT ID_CTE, SITUACAO_AVERBACAO, NUMERO_AVERBACAO FROM KORVA_FIS.CTE_SEGURO ORDER BY ID_CTE"));
    ASSERT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.value(0, 1).toString() + QLatin1Char('|') + r.value(0, 2).toString(), QStringLiteral("A|071800000000001"));
    EXPECT_EQ(r.value(1, 1).toString() + QLatin1Char('|') + r.value(1, 2).toString(), QStringLiteral("C|071800000000002"));
    EXPECT_TRUE(r.value(2, 1).isNull()) << "7892 was not ticked";
    EXPECT_EQ(marcados, QList<int>{7890});
}

// The documents of the selection are read with their ids bound, never written into the statement, and come back
// in the order of the selection.
TEST(EmailSelecaoNativa, TheSelectionsIdsAreBoundAndTheOrderKept)
{
    test::FreshDatabase banco = test::freshDatabase();
    db::Connection &c = *banco.connection;
    for (int id : {9071, 9072})
        c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO) VALUES (:I, 1, 'A', :I)"),
                  db::Params{{QStringLiteral("I"), id}});
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO) VALUES (9020, 1, 'A')"));
    QStringList comandos;
    c.observeCommands([&](const QString &comando) { comandos << comando; });
    const QList<korva::edoc_native::DocumentoEmailNativo> notas = korva::edoc_native::notasEmailNativo(c, {9072, 9071, 9999});
    const QList<korva::edoc_native::DocumentoEmailNativo> ctes = korva::edoc_native::ctesEmailNativo(c, {9020});
    c.observeCommands({});
    ASSERT_EQ(notas.size(), 2);
    EXPECT_EQ(notas[0].id, 9072.0);
    EXPECT_EQ(notas[1].id, 9071.0);
    ASSERT_EQ(ctes.size(), 1);
    EXPECT_EQ(ctes[0].id, 9020.0);
    ASSERT_FALSE(comandos.isEmpty());
    for (const QString &comando : comandos)
        for (const char *id : {"9071", "9072", "9999", "9020"})
            EXPECT_FALSE(comando.contains(QLatin1String(id))) << comando.toStdString();
}

} // namespace email_impressao_nativo
