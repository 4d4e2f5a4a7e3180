// The companies' own NF-e the demo starts with authorised and cancelled, on the demo database exactly as the launcher
// makes it and with the launcher's stand-ins: their processed documents stored at install, the branch's DANFE
// previewed from its native console, the authority's consultation agreeing with what is stored. Nothing is written by
// the test but the session rows the host writes.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc/core/RetornoSefaz.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "platform/core/Messages.h"
#include "host/DemoServicos.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/XmlSignature.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/kit/MailMessage.h"
#include "standins/kit/SmtpSink.h"
#include "tests/host/EsquemaNacional.h"
#include "tests/host/InicioDemo.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/OnModal.h"
#include "tests/support/WindowCheck.h"
#include "xml_import/core/RecebimentoXml.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QTextEdit>
#include <QToolButton>
#include <QXmlStreamReader>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace korva;
using korva::edoc_native::TF_eDoc_Nativo;

namespace {

const QString kEsquemasNacionais = QStringLiteral(KORVA_XSD_DIR);

// The texts of every element `elemento` of the document, in document order.
QStringList textos(const QByteArray &xml, const char *elemento)
{
    QStringList lista;
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String(elemento))
            lista << r.readElementText(QXmlStreamReader::IncludeChildElements);
    return lista;
}

QString texto(const QByteArray &xml, const char *elemento)
{
    return textos(xml, elemento).value(0);
}

// The certificate the document's signature carries, as PEM: what the check trusts, so that it proves the
// signature matches the text and the key of that certificate (whose holder the caller checks).
QByteArray certificadoDaAssinatura(const QByteArray &xml)
{
    return QSslCertificate(QByteArray::fromBase64(texto(xml, "X509Certificate").toLatin1(), QByteArray::IgnoreBase64DecodingErrors), QSsl::Der)
        .toPem();
}

class DemoNFeAutorizada : public test::DemoNaEmpresa<2>
{
protected:
    int idDaNota(int numero)
    {
        return conn()
            .scalar(QStringLiteral("SELECT ID_NOTA_FISCAL FROM KORVA_NFE.NOTA_FISCAL WHERE EMITENTE = 0 AND NUMERO_DOCUMENTO = :N AND ESPECIE IS NULL"),
                    db::Params{{QStringLiteral("N"), numero}})
            .toInt();
    }
};

// Each own NF-e authorised or cancelled before the day began carries what the module stored when the authority
// authorised it, and the cancelled one what its cancellation stored: the processed documents valid by the national
// schemas, really signed by the company, and the same document as the sales views' rows.
TEST_F(DemoNFeAutorizada, TheAuthorisedAndCancelledNfeCarryTheirProcessedDocuments)
{
    // The values worked out from the demo's rule: 1,250.00 times (number mod 7, plus 1), ICMS 12 %.
    const struct
    {
        int empresa, numero;
        const char *situacao, *valor, *icms;
    } esperadas[] = {{1, 1003, "A", "3750.00", "450.00"},
                     {1, 1005, "C", "6250.00", "750.00"},
                     {2, 2003, "A", "2500.00", "300.00"},
                     {2, 2005, "C", "5000.00", "600.00"}};
    const db::ResultSet r = conn().query(QStringLiteral(
        "SELECT N.CODIGO_EMPRESA, N.NUMERO_DOCUMENTO, N.SITUACAO, N.CHAVE_ACESSO, N.VALOR_TOTAL, N.NUMERO_PROTOCOLO, N.DATA_AUTORIZACAO, "
        "N.ARQUIVO_NFE, N.XML_CANCELAMENTO, N.NUMERO_PROTOCOLO_CANCELAMENTO, N.DATA_CANCELAMENTO, V.VALOR_NOTA, V.DATA_EMISSAOH, V.DEST_DOCUMENTO, "
        "(SELECT COUNT(*) FROM KORVA_NFE.VW_ITEM_NFE2 I WHERE I.ID_NOTA = N.ID_NOTA_FISCAL), F.DVENC, E.CGC "
        "FROM KORVA_NFE.NOTA_FISCAL N JOIN KORVA_NFE.VW_NFE2 V ON V.ID_NOTA = N.ID_NOTA_FISCAL "
        "JOIN KORVA_NFE.VW_FATURA2 F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
        "WHERE N.EMITENTE = 0 AND N.SITUACAO IN ('A', 'C') ORDER BY N.CODIGO_EMPRESA, N.NUMERO_DOCUMENTO"));
    ASSERT_EQ(r.rowCount(), int(std::size(esperadas)));
    for (int i = 0; i < r.rowCount(); ++i) {
        const auto &e = esperadas[i];
        SCOPED_TRACE(e.numero);
        EXPECT_EQ(r.value(i, 0).toInt(), e.empresa);
        EXPECT_EQ(r.value(i, 1).toInt(), e.numero);
        EXPECT_EQ(r.value(i, 2).toString(), QLatin1String(e.situacao));
        const QString chave = r.value(i, 3).toString();
        const QString protocolo = r.value(i, 5).toString();
        const QByteArray xml = r.value(i, 7).toString().toUtf8();
        ASSERT_FALSE(xml.isEmpty());
        EXPECT_EQ(test::erroEsquema(xml, kEsquemasNacionais + QStringLiteral("/nfe_v4.00/procNFe_v4.00.xsd")), QString());

        // Signed by the company's own certificate, the signature verifying; a value changed afterwards breaks it.
        const QByteArray pem = certificadoDaAssinatura(xml);
        const QSslCertificate certificado(pem);
        EXPECT_TRUE(certificado.subjectInfo(QSslCertificate::CommonName).value(0).endsWith(QLatin1Char(':') + r.value(i, 16).toString()))
            << certificado.subjectInfo(QSslCertificate::CommonName).value(0).toStdString();
        const fiscal::VerificacaoAssinatura assinatura = fiscal::VerificarAssinatura(xml, QStringLiteral("infNFe"), pem);
        EXPECT_EQ(assinatura.resultado, fiscal::VerificacaoAssinatura::Resultado::Valida) << assinatura.motivo.toStdString();
        QByteArray adulterado = xml;
        adulterado.replace(QByteArray(QByteArray("<vNF>") + e.valor + "</vNF>"), QByteArray("<vNF>1.00</vNF>"));
        EXPECT_EQ(fiscal::VerificarAssinatura(adulterado, QStringLiteral("infNFe"), pem).resultado,
                  fiscal::VerificacaoAssinatura::Resultado::Invalida);

        // The same document as the rows.
        EXPECT_TRUE(xml.contains(QByteArray(QByteArray("Id=\"NFe") + chave.toLatin1() + "\"")));
        EXPECT_EQ(texto(xml, "nNF"), QString::number(e.numero));
        EXPECT_EQ(texto(xml, "dhEmi"), r.value(i, 12).toString());
        EXPECT_EQ(texto(xml, "CNPJ"), r.value(i, 16).toString());
        EXPECT_EQ(textos(xml, "CNPJ").value(1), r.value(i, 13).toString());
        EXPECT_EQ(textos(xml, "det").size(), r.value(i, 14).toInt());
        EXPECT_EQ(r.value(i, 14).toInt(), 1);
        EXPECT_EQ(texto(xml, "vNF"), QLatin1String(e.valor));
        EXPECT_EQ(QString::number(r.value(i, 4).toDouble(), 'f', 2), QLatin1String(e.valor));
        EXPECT_EQ(r.value(i, 11).toString(), QLatin1String(e.valor));
        EXPECT_EQ(textos(xml, "vICMS").value(0), QLatin1String(e.icms));
        EXPECT_EQ(texto(xml, "dVenc"), r.value(i, 15).toString());
        // Authorised with the protocol and the moment the row keeps, the digest of the signature named.
        EXPECT_EQ(texto(xml, "chNFe"), chave);
        EXPECT_EQ(texto(xml, "cStat"), QStringLiteral("100"));
        EXPECT_EQ(protocolo.size(), 15);
        EXPECT_EQ(texto(xml, "nProt"), protocolo);
        EXPECT_EQ(texto(xml, "digVal"), texto(xml, "DigestValue"));
        const QString dhRecbto = texto(xml, "dhRecbto");
        EXPECT_EQ(dhRecbto.left(19), r.value(i, 6).toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        EXPECT_EQ(dhRecbto.mid(19), r.value(i, 12).toString().mid(19)) << "the authorisation's zone is the state's";

        // The cancelled one: its processed event of the same key and protocol, registered with the protocol kept.
        const QByteArray evento = r.value(i, 8).toString().toUtf8();
        if (QLatin1String(e.situacao) == QLatin1String("A")) {
            EXPECT_TRUE(evento.isEmpty());
            EXPECT_TRUE(r.value(i, 9).isNull());
            continue;
        }
        ASSERT_FALSE(evento.isEmpty());
        EXPECT_EQ(test::erroEsquema(evento, kEsquemasNacionais + QStringLiteral("/nfe_evento_cancel/procEventoCancNFe_v1.00.xsd")), QString());
        const QByteArray pemEvento = certificadoDaAssinatura(evento);
        EXPECT_EQ(pemEvento, pem);
        const fiscal::VerificacaoAssinatura assinaturaEvento = fiscal::VerificarAssinatura(evento, QStringLiteral("infEvento"), pemEvento);
        EXPECT_EQ(assinaturaEvento.resultado, fiscal::VerificacaoAssinatura::Resultado::Valida) << assinaturaEvento.motivo.toStdString();
        EXPECT_EQ(textos(evento, "chNFe"), QStringList({chave, chave}));
        EXPECT_EQ(texto(evento, "tpEvento"), QStringLiteral("110111"));
        EXPECT_EQ(texto(evento, "cStat"), QStringLiteral("135"));
        const QStringList protocolos = textos(evento, "nProt");
        ASSERT_EQ(protocolos.size(), 2);
        EXPECT_EQ(protocolos[0], protocolo);
        EXPECT_EQ(protocolos[1], r.value(i, 9).toString());
        EXPECT_EQ(protocolos[1].size(), 15);
        EXPECT_NE(protocolos[1], protocolo);
        EXPECT_EQ(texto(evento, "dhRegEvento").left(19), r.value(i, 10).toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        EXPECT_LT(r.value(i, 6).toDateTime(), r.value(i, 10).toDateTime());
    }
}

// The branch's NF-e authorised before the day began, previewed from its native console right after install (the
// console opened on it as its sales screen opens it): the DANFE of its stored document, whose bar code is its key.
TEST_F(DemoNFeAutorizada, TheBranchsAuthorisedNfeShowsItsDanfeRightAfterInstall)
{
    const int id = idDaNota(2003);
    ASSERT_NE(id, 0);
    const QString chave =
        conn().scalar(QStringLiteral("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}}).toString();

    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 2);
    auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
    ASSERT_NE(w, nullptr);
    QString log;
    QByteArray danfe;
    bool exibida = false;
    test::onModal([&](QWidget *) {
        exibida = true;
        w->saidaArquivo = test::guardaArquivoEm(danfe);
        w->btnPreview->click();
        log = w->RichProgresso->toPlainText();
        w->resize(1362, 764);
        EXPECT_TRUE(test::windowFaults(w).isEmpty()) << test::windowFaults(w).join(QStringLiteral("; ")).toStdString();
        korva::test::keepShot(w, QStringLiteral("edoc-nativo-danfe-autorizada-demo.png"));
        w->B_Sair->click();
    });
    w->gerenciarNFe(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(exibida);

    EXPECT_FALSE(log.contains(QStringLiteral("vazio"))) << log.toStdString();
    ASSERT_TRUE(danfe.startsWith("%PDF")) << log.toStdString();
    test::esperaChaveNoDanfe(danfe, chave, QStringLiteral("danfe-autorizada-demo.png"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// The same NF-e e-mailed again from the console to its recipient: the mail carries its stored processed document.
TEST_F(DemoNFeAutorizada, TheBranchsAuthorisedNfeIsMailedWithItsStoredXml)
{
    const int id = idDaNota(2003);
    const QString xml =
        conn().scalar(QStringLiteral("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}}).toString();
    ASSERT_FALSE(xml.isEmpty());
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 2);
    auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
    ASSERT_NE(w, nullptr);
    QString log;
    bool exibida = false;
    dialogos->answer(core::mrYes, QString::fromUtf8("Deseja reenviar o email da nota Fiscal eletrônica?"));
    test::onModal([&](QWidget *) {
        exibida = true;
        w->btnReenvia->click();
        log = w->RichProgresso->toPlainText();
        w->B_Sair->click();
    });
    w->gerenciarNFe(id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(exibida);

    const QList<standins::MailMessage> mensagens = servicos.smtp().messages();
    ASSERT_EQ(mensagens.size(), 1) << log.toStdString();
    int comXml = 0;
    for (const standins::MailAttachment &a : mensagens.first().attachments)
        if (a.fileName.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) {
            ++comXml;
            EXPECT_EQ(QString::fromUtf8(a.data), xml);
        }
    EXPECT_EQ(comXml, 1) << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The authority's consultation of the branch's own NF-e from its console agrees with what the install stored: the
// authorised one answers authorised with its protocol, and recording that answer leaves it authorised with the same
// protocol; the cancelled one answers its cancellation with the cancellation's protocol.
TEST_F(DemoNFeAutorizada, TheConsultationOfTheBranchsNfeAgreesWithWhatIsStored)
{
    const struct
    {
        int numero;
        const char *situacao, *coluna;
    } casos[] = {{2003, "A", "NUMERO_PROTOCOLO"}, {2005, "C", "NUMERO_PROTOCOLO_CANCELAMENTO"}};
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 2);
    auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
    ASSERT_NE(w, nullptr);
    bool exibida = false;
    test::onModal([&](QWidget *) {
        exibida = true;
        for (const auto &caso : casos) {
            SCOPED_TRACE(caso.numero);
            const int id = idDaNota(caso.numero);
            const db::ResultSet antes = conn().query(
                QStringLiteral("SELECT CHAVE_ACESSO, %1 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I").arg(QLatin1String(caso.coluna)),
                db::Params{{QStringLiteral("I"), id}});
            ASSERT_EQ(antes.rowCount(), 1);
            const QString chave = antes.value(0, 0).toString();
            const QString protocolo = antes.value(0, 1).toString();
            ASSERT_EQ(protocolo.size(), 15);
            const std::unique_ptr<edoc_native::TransmissaoNFe> t = w->transmissaoNFe();
            const edoc::TRetornoManager retorno = t->consultarNFe(chave, id);
            EXPECT_EQ(retorno.situacao, QLatin1String(caso.situacao)) << retorno.descricaoRetorno.toStdString();
            if (QLatin1String(caso.situacao) == QLatin1String("C")) {
                EXPECT_EQ(retorno.protocoloCancelamento, protocolo);
                continue;
            }
            EXPECT_EQ(retorno.protocolo, protocolo);
            t->resolverNFe(id, chave, retorno);
            const db::ResultSet depois = conn().query(QStringLiteral("SELECT SITUACAO, NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"),
                                                      db::Params{{QStringLiteral("I"), id}});
            EXPECT_EQ(depois.value(0, 0).toString(), QStringLiteral("A"));
            EXPECT_EQ(depois.value(0, 1).toString(), protocolo);
        }
        w->B_Sair->click();
    });
    w->gerenciarNFe(idDaNota(2003));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(exibida);
    EXPECT_EQ(dialogos->pending(), 0);
}

// The plant's authorised and cancelled NF-e downloaded from the document manager as the supplier-XML intake
// downloads a document, with the plant's parameters the launcher wrote: the processed document the install stored.
TEST_F(DemoNFeAutorizada, TheManagerHandsOverThePlantsStoredNfe)
{
    const db::ResultSet r = conn().query(QStringLiteral(
        "SELECT CHAVE_ACESSO, ARQUIVO_NFE, NUMERO_PROTOCOLO, NUMERO_PROTOCOLO_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL "
        "WHERE CODIGO_EMPRESA = 1 AND EMITENTE = 0 AND SITUACAO IN ('A', 'C') ORDER BY NUMERO_DOCUMENTO"));
    ASSERT_EQ(r.rowCount(), 2);
    const xml_import::ParametrosRecebimento parametros = xml_import::leParametrosRecebimento(conn(), 1);
    const QList<standins::DocumentoGerenciador> noServidor = servicos.gerenciador().documentos();
    for (int i = 0; i < r.rowCount(); ++i) {
        SCOPED_TRACE(r.value(i, 0).toString().toStdString());
        EXPECT_EQ(QString::fromUtf8(xml_import::buscaXmlNFe(parametros, r.value(i, 0).toString(), 10000)), r.value(i, 1).toString());
        // The server answers the protocols of the stored documents, not ones of its own.
        const auto d = std::find_if(noServidor.cbegin(), noServidor.cend(),
                                    [&](const standins::DocumentoGerenciador &g) { return g.chave == r.value(i, 0).toString(); });
        ASSERT_NE(d, noServidor.cend());
        EXPECT_EQ(d->protocolo, r.value(i, 2).toString());
        EXPECT_EQ(d->protocoloCancelamento, r.value(i, 3).toString().trimmed());
    }
}

} // namespace
