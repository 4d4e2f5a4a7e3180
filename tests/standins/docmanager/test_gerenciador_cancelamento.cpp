// The cancellation XML the document manager hands back, as the real server does: the processed event of each
// family (procEventoNFe, procEventoCTe, procEventoMDFe), the event signed for the company and the authority's
// registration of it, valid against the national schemas and with a signature xmlsec1 verifies.
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/SpdComponents.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/standins/kit/KitClient.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

using korva::standins::GerenciadorDocumentosStandin;
namespace fiscal = korva::fiscal;

namespace korva::test::cancelamento_gerenciador {

// The manager on a free port with one user of the company 11.222.333/0001-81; the requests carry its cookie.
struct Manager
{
    explicit Manager(const QByteArray &cnpj = "11222333000181") : cnpj(cnpj)
    {
        EXPECT_TRUE(standin.listen());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("erp"), QStringLiteral("s3gr3d0"));
    }

    QString pede(const QByteArray &metodo, const QString &caminho, const QByteArray &corpo = {}) const
    {
        KitCall call;
        call.method = metodo;
        call.url = QUrl(standin.urlBase() + QStringLiteral("/ManagerAPIWeb/") + caminho);
        call.body = corpo;
        call.timeoutMs = 10000;
        call.headers.append(std::pair<QByteArray, QByteArray>("Cookie", "ManagerAPIWeb=cnpj=" + cnpj + "&grupo=G1&usuario=erp&senha=s3gr3d0;"));
        call.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "text/html"));
        return QString::fromUtf8(kitSend(call).body);
    }

    // Cancels the document of the key as the module asks it; the answer line.
    QString cancela(const QString &familia, const QString &chave, const QString &justificativa) const
    {
        return pede("POST", familia + QStringLiteral("/cancela"),
                    "ChaveNota=" + chave.toLatin1() + "&Justificativa=" + QUrl::toPercentEncoding(justificativa) + "&CNPJ=" + cnpj + "&Grupo=G1");
    }

    // The cancellation field of the key, out of its CDATA; empty when the answer has none.
    QString cancelamento(const QString &familia, const QString &chave) const
    {
        const bool cte = familia == QLatin1String("cte");
        const QString campo = pede("GET", QStringLiteral("%1/consulta?limite=1&Campos=%2&Filtro=chave=%3")
                                              .arg(familia, cte ? QStringLiteral("xmlctecancelamento") : QStringLiteral("xmlcancdestinatario"), chave));
        return campo.startsWith(QLatin1String("<![CDATA[")) && campo.endsWith(QLatin1String("]]>")) ? campo.mid(9, campo.size() - 12) : QString();
    }

    QByteArray cnpj;
    mutable GerenciadorDocumentosStandin standin;
};

// Exit code of a command line (-1 when it does not end in 60 s) and its error output.
int executaFerramenta(const QString &programa, const QStringList &argumentos, QString *erros)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    *erros = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool gravaArquivo(const QString &arquivo, const QByteArray &conteudo)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

// The text of the first element of that name (namespace prefixes aside), empty when there is none.
QString textoDoElemento(const QString &xml, const QString &elemento, qsizetype desde = 0)
{
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(elemento));
    return re.match(xml, desde).captured(1);
}

} // namespace korva::test::cancelamento_gerenciador

using namespace korva::test::cancelamento_gerenciador;

// Each family cancelled through the manager as the clerk's module does it (an authorised document, then one the
// manager holds as cancelled from the start, as the demo seeds them), its cancellation field read back. The keys'
// check digits were worked out apart; the states give each offset the authority writes (SP and PR -03:00, MS
// -04:00, AC -05:00). Expected Ids: "ID" + 110111 + key + the sequence, two digits in the NF-e's and the MDF-e's
// layouts, three in the CT-e 4.00's.
TEST(GerenciadorDocumentosCancelamento, TheCancellationXmlIsTheSignedProcessedEventOfEachFamily)
{
    const struct Caso
    {
        const char *nome, *familia, *campo, *visao, *chave;
        const char *raiz, *evento, *retorno, *chaveTag, *ns, *versao, *esquema, *detalhe, *esquemaDetalhe, *id, *fuso;
        bool semeadaCancelada;
    } casos[] = {
        {"NF-e", "nfe", "xmlcancdestinatario", "TspdNFe", "35261211222333000181550010000007771123456784", "procEventoNFe", "evento", "retEvento",
         "chNFe", "http://www.portalfiscal.inf.br/nfe", "1.00", "nfe_evento_generico/procEventoNFe_v1.00.xsd", nullptr,
         "nfe_evento_cancel/procEventoCancNFe_v1.00.xsd", "ID1101113526121122233300018155001000000777112345678401", "-03:00", false},
        {"NFC-e", "nfce", "xmlcancdestinatario", "TspdNFCe", "41261211222333000181650010000007781223456783", "procEventoNFe", "evento", "retEvento",
         "chNFe", "http://www.portalfiscal.inf.br/nfe", "1.00", "nfe_evento_generico/procEventoNFe_v1.00.xsd", nullptr,
         "nfe_evento_cancel/procEventoCancNFe_v1.00.xsd", "ID1101114126121122233300018165001000000778122345678301", "-03:00", false},
        {"CT-e 4.00", "cte", "xmlctecancelamento", "TspdCTe", "50261211222333000181570010000007791323456786", "procEventoCTe", "eventoCTe",
         "retEventoCTe", "chCTe", "http://www.portalfiscal.inf.br/cte", "4.00", "cte_v4.00/procEventoCTe_v4.00.xsd", "evCancCTe",
         "cte_v4.00/evCancCTe_v4.00.xsd", "ID11011150261211222333000181570010000007791323456786001", "-04:00", false},
        {"MDF-e", "mdfe", "xmlcancdestinatario", "TspdMDFe", "12261211222333000181580010000007801423456781", "procEventoMDFe", "eventoMDFe",
         "retEventoMDFe", "chMDFe", "http://www.portalfiscal.inf.br/mdfe", "3.00", "mdfe_v3.00/procEventoMDFe_v3.00.xsd", "evCancMDFe",
         "mdfe_v3.00/evCancMDFe_v3.00.xsd", "ID1101111226121122233300018158001000000780142345678101", "-05:00", false},
        {"NF-e held as cancelled", "nfe", "xmlcancdestinatario", "TspdNFe", "35261211222333000181550010000007771123456784", "procEventoNFe", "evento",
         "retEvento", "chNFe", "http://www.portalfiscal.inf.br/nfe", "1.00", "nfe_evento_generico/procEventoNFe_v1.00.xsd", nullptr,
         "nfe_evento_cancel/procEventoCancNFe_v1.00.xsd", "ID1101113526121122233300018155001000000777112345678401", "-03:00", true},
        {"MDF-e held as cancelled", "mdfe", "xmlcancdestinatario", "TspdMDFe", "12261211222333000181580010000007801423456781", "procEventoMDFe",
         "eventoMDFe", "retEventoMDFe", "chMDFe", "http://www.portalfiscal.inf.br/mdfe", "3.00", "mdfe_v3.00/procEventoMDFe_v3.00.xsd", "evCancMDFe",
         "mdfe_v3.00/evCancMDFe_v3.00.xsd", "ID1101111226121122233300018158001000000780142345678101", "-05:00", true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ca = dir.filePath(QStringLiteral("ca.pem"));
    ASSERT_TRUE(gravaArquivo(ca, GerenciadorDocumentosStandin::autoridadeDosCertificados()));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Manager m;
        const QString chave = QString::fromLatin1(c.chave);
        const QString familia = QString::fromLatin1(c.familia);
        const QString consulta = QStringLiteral("%1/consulta?limite=1&Campos=%2&Visao=%3&Filtro=chave=%4").arg(familia, QLatin1String(c.campo), QLatin1String(c.visao), chave);
        const QString justificativa = c.semeadaCancelada ? QStringLiteral("Cancelamento de demonstracao") : QStringLiteral("Erro no valor & na quantidade");
        QString protocoloCancelamento;
        if (c.semeadaCancelada) {
            protocoloCancelamento = QStringLiteral("135260000000999");
            m.standin.adicionaDocumento(chave, QStringLiteral("CANCELADA"), QString(), QString(), protocoloCancelamento);
        } else {
            m.standin.adicionaDocumento(chave);
            // Nothing to hand back while the document stands authorised.
            EXPECT_EQ(m.pede("GET", consulta), QString());
            const QString resposta = m.cancela(familia, chave, justificativa);
            ASSERT_TRUE(resposta.contains(QLatin1String("|135|"))) << resposta.toStdString();
            protocoloCancelamento = resposta.section(QLatin1Char('|'), 0, 0);
        }
        const auto d = m.standin.documento(chave);
        ASSERT_TRUE(d);
        ASSERT_EQ(d->situacao, QStringLiteral("CANCELADA"));
        ASSERT_EQ(protocoloCancelamento.size(), 15);

        const QString campo = m.pede("GET", consulta);
        ASSERT_TRUE(campo.startsWith(QLatin1String("<![CDATA[")) && campo.endsWith(QLatin1String("]]>"))) << campo.left(120).toStdString();
        const QString xml = campo.mid(9, campo.size() - 12);
        EXPECT_TRUE(xml.startsWith(QStringLiteral("<%1 xmlns=\"%2\" versao=\"%3\"><%4 xmlns=\"%2\" versao=\"%3\"><infEvento Id=\"%5\">")
                                       .arg(QLatin1String(c.raiz), QLatin1String(c.ns), QLatin1String(c.versao), QLatin1String(c.evento),
                                            QLatin1String(c.id))))
            << xml.left(300).toStdString();
        EXPECT_TRUE(xml.endsWith(QStringLiteral("</%1></%2>").arg(QLatin1String(c.retorno), QLatin1String(c.raiz)))) << xml.right(120).toStdString();

        // The event: the company's, of the key, type 110111 sequence 1, the authorisation protocol and the justification.
        const qsizetype fimEvento = xml.indexOf(QStringLiteral("</%1>").arg(QLatin1String(c.evento)));
        ASSERT_GT(fimEvento, 0);
        const QString evento = xml.left(fimEvento);
        EXPECT_EQ(textoDoElemento(evento, QStringLiteral("cOrgao")), chave.left(2));
        EXPECT_EQ(textoDoElemento(evento, QStringLiteral("CNPJ")), QStringLiteral("11222333000181"));
        EXPECT_EQ(textoDoElemento(evento, QLatin1String(c.chaveTag)), chave);
        EXPECT_EQ(textoDoElemento(evento, QStringLiteral("tpEvento")), QStringLiteral("110111"));
        EXPECT_EQ(textoDoElemento(evento, QStringLiteral("nSeqEvento")), QStringLiteral("1"));
        EXPECT_EQ(textoDoElemento(evento, QStringLiteral("descEvento")), QStringLiteral("Cancelamento"));
        EXPECT_EQ(textoDoElemento(evento, QStringLiteral("nProt")), d->protocolo);
        EXPECT_EQ(textoDoElemento(evento, QStringLiteral("xJust")), QString(justificativa).replace(QLatin1String("&"), QLatin1String("&amp;")));
        EXPECT_TRUE(textoDoElemento(evento, QStringLiteral("dhEvento")).endsWith(QLatin1String(c.fuso))) << textoDoElemento(evento, QStringLiteral("dhEvento")).toStdString();
        EXPECT_TRUE(evento.contains(QLatin1String("<SignatureValue>")) && evento.contains(QLatin1String("<X509Certificate>")));

        // The authority's registration: 135, the key, the type, the sequence, the moment in the key's state, the protocol.
        const QString registro = xml.mid(fimEvento);
        EXPECT_EQ(textoDoElemento(registro, QStringLiteral("cStat")), QStringLiteral("135"));
        EXPECT_EQ(textoDoElemento(registro, QLatin1String(c.chaveTag)), chave);
        EXPECT_EQ(textoDoElemento(registro, QStringLiteral("tpEvento")), QStringLiteral("110111"));
        EXPECT_EQ(textoDoElemento(registro, QStringLiteral("nSeqEvento")), QStringLiteral("1"));
        EXPECT_EQ(textoDoElemento(registro, QStringLiteral("nProt")), protocoloCancelamento);
        const QString registrado = textoDoElemento(registro, QStringLiteral("dhRegEvento"));
        EXPECT_TRUE(registrado.endsWith(QLatin1String(c.fuso))) << registrado.toStdString();
        EXPECT_EQ(QDateTime::fromString(registrado, Qt::ISODate).toSecsSinceEpoch(), d->cancelamento.toSecsSinceEpoch()) << registrado.toStdString();

        // The national schemas: the processed event, and the cancellation's own detail by its layout.
        const QString arquivo = dir.filePath(QStringLiteral("proc.xml"));
        ASSERT_TRUE(gravaArquivo(arquivo, xml.toUtf8()));
        QString erros;
        EXPECT_EQ(executaFerramenta(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                                      QStringLiteral(KORVA_XSD_DIR "/") + QLatin1String(c.esquema), arquivo},
                          &erros),
                  0)
            << erros.toStdString();
        // The NF-e's cancellation has a layout of the whole processed event; the CT-e's and the MDF-e's, of their detail.
        QString detalhe = xml;
        if (c.detalhe) {
            const QRegularExpression re(QStringLiteral("<%1>.*</%1>").arg(QLatin1String(c.detalhe)));
            detalhe = re.match(xml).captured(0);
            ASSERT_FALSE(detalhe.isEmpty());
            detalhe.replace(0, 1 + qstrlen(c.detalhe), QStringLiteral("<%1 xmlns=\"%2\"").arg(QLatin1String(c.detalhe), QLatin1String(c.ns)));
        }
        const QString arquivoDetalhe = dir.filePath(QStringLiteral("detalhe.xml"));
        ASSERT_TRUE(gravaArquivo(arquivoDetalhe, detalhe.toUtf8()));
        EXPECT_EQ(executaFerramenta(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                                      QStringLiteral(KORVA_XSD_DIR "/") + QLatin1String(c.esquemaDetalhe), arquivoDetalhe},
                          &erros),
                  0)
            << erros.toStdString();

        // The event's signature, against the manager's authority.
        EXPECT_EQ(executaFerramenta(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), ca, QStringLiteral("--id-attr:Id"),
                                                      QLatin1String(c.ns) + QStringLiteral(":infEvento"), arquivo},
                          &erros),
                  0)
            << erros.toStdString();
    }
}

// A CT-e sent and authorised through the manager (the module's own texts of layouts 4.00 and 3.00, the issuer logged
// in): its cancellation event takes the CT-e's layout, its version and the Id's sequence of that layout (three
// digits in 4.00, two in 3.00), signed for the company. The 4.00 one is checked against its national schema; the
// stand-in holds no schema of the 3.00.
TEST(GerenciadorDocumentosCancelamento, TheCancellationOfASentCTeTakesTheCTesLayout)
{
    const QString chave = QStringLiteral("35261212345678000195570010000001011000001018");
    const auto texto = [](const char *arquivo, const QStringList &envelope) {
        QFile f(QStringLiteral(KORVA_MANAGER_TX2_FIXTURES "/") + QLatin1String(arquivo));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo;
        return (envelope + QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)).join(QStringLiteral("\r\n"));
    };
    const struct
    {
        const char *nome;
        QString lote;
        const char *versao, *id;
        bool esquema;
    } casos[] = {
        {"CT-e 4.00", texto("tx2_cte/rodoviario_400.tx2", {QStringLiteral("Formato=tx2")}), "4.00",
         "ID11011135261212345678000195570010000001011000001018001", true},
        {"CT-e 3.00 in its batch envelope",
         texto("tx2_cte/rodoviario_300.tx2", {QStringLiteral("incluirenviCTe"), QStringLiteral("idLote=19"), QStringLiteral("versao=3.00"),
                                              QStringLiteral("salvarenviCTe"), QStringLiteral("Formato=tx2")}),
         "3.00", "ID11011135261212345678000195570010000001011000001018" "01", false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ca = dir.filePath(QStringLiteral("ca.pem"));
    ASSERT_TRUE(gravaArquivo(ca, GerenciadorDocumentosStandin::autoridadeDosCertificados()));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Manager m("12345678000195");
        m.standin.setConfereConteudo(true);
        m.standin.setInstante(QDateTime::fromString(QStringLiteral("2026-12-15T12:00:00-03:00"), Qt::ISODate));
        const QString envio = m.pede("POST", QStringLiteral("cte/envia"), "arquivo=" + QUrl::toPercentEncoding(c.lote));
        ASSERT_TRUE(envio.contains(QStringLiteral("|%1|AUTORIZADA|100|").arg(chave))) << envio.toStdString();
        const QString resposta = m.cancela(QStringLiteral("cte"), chave, QStringLiteral("Frete contratado em duplicidade"));
        ASSERT_TRUE(resposta.contains(QLatin1String("|135|"))) << resposta.toStdString();
        const QString xml = m.cancelamento(QStringLiteral("cte"), chave);
        EXPECT_TRUE(xml.startsWith(QStringLiteral("<procEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"%1\"><eventoCTe "
                                                  "xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"%1\"><infEvento Id=\"%2\">")
                                       .arg(QLatin1String(c.versao), QLatin1String(c.id))))
            << xml.left(300).toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<detEvento versaoEvento=\"%1\"><evCancCTe><descEvento>Cancelamento</descEvento><nProt>%2</nProt>"
                                                "<xJust>Frete contratado em duplicidade</xJust></evCancCTe></detEvento>")
                                     .arg(QLatin1String(c.versao), m.standin.documento(chave)->protocolo)))
            << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<retEventoCTe versao=\"%1\"><infEvento>").arg(QLatin1String(c.versao))));
        EXPECT_EQ(textoDoElemento(xml, QStringLiteral("CNPJ")), QStringLiteral("12345678000195"));
        EXPECT_TRUE(xml.endsWith(QLatin1String("</retEventoCTe></procEventoCTe>")));
        const QString arquivo = dir.filePath(QStringLiteral("cte.xml"));
        ASSERT_TRUE(gravaArquivo(arquivo, xml.toUtf8()));
        QString erros;
        if (c.esquema) {
            EXPECT_EQ(executaFerramenta(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                                                    QStringLiteral(KORVA_XSD_DIR "/cte_v4.00/procEventoCTe_v4.00.xsd"), arquivo},
                                        &erros),
                      0)
                << erros.toStdString();
        }
        EXPECT_EQ(executaFerramenta(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), ca, QStringLiteral("--id-attr:Id"),
                                                                QStringLiteral("http://www.portalfiscal.inf.br/cte:infEvento"), arquivo},
                                    &erros),
                  0)
            << erros.toStdString();
    }
}

// The cancellation the manager hands back, kept beside the document as the print looks for it, marks the DANFE, the
// DACTE and the DAMDFE as cancelled; the document of another key, or one not cancelled, is not marked.
TEST(GerenciadorDocumentosCancelamento, TheHandedBackCancellationMarksThePrintedDocument)
{
    const struct
    {
        const char *nome, *familia, *chave;
        fiscal::DocumentoAuxiliar tipo;
        const char *documento;
    } casos[] = {
        {"NF-e", "nfe", "35261211222333000181550010000007771123456784", fiscal::DocumentoAuxiliar::Danfe,
         "<nfeProc><NFe><infNFe versao=\"4.00\" Id=\"NFe%1\"/></NFe></nfeProc>"},
        {"CT-e", "cte", "50261211222333000181570010000007791323456786", fiscal::DocumentoAuxiliar::Dacte,
         "<cteProc><CTe><infCte versao=\"4.00\" Id=\"CTe%1\"/></CTe></cteProc>"},
        {"MDF-e", "mdfe", "12261211222333000181580010000007801423456781", fiscal::DocumentoAuxiliar::Damdfe,
         "<mdfeProc><MDFe><infMDFe versao=\"3.00\" Id=\"MDFe%1\"/></MDFe></mdfeProc>"},
    };
    std::optional<bool> cancelado;
    for (const auto &c : casos)
        fiscal::instalaRenderizador(c.tipo, [&](const QByteArray &, const fiscal::OpcoesDocumentoAuxiliar &o) {
            cancelado = o.cancelado;
            return QByteArray("%PDF-1.4");
        });
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString pdf = pasta.filePath(QStringLiteral("d.pdf"));
    // Exports the document of the key with the event file beside it; whether the print saw it cancelled.
    const auto exporta = [&](const auto &c, const QString &chave) {
        const QString xml = QString::fromLatin1(c.documento).arg(chave);
        cancelado.reset();
        if (c.tipo == fiscal::DocumentoAuxiliar::Danfe) {
            fiscal::TspdNFe nfe;
            nfe.DiretorioXml = pasta.path();
            nfe.ExportarDanfe(QStringLiteral("1"), xml, QString(), 1, pdf);
        } else if (c.tipo == fiscal::DocumentoAuxiliar::Dacte) {
            fiscal::TspdCTe cte;
            cte.DiretorioXml = pasta.path();
            cte.ExportarDACTEParaPDF(xml, QString(), pdf, 1);
        } else {
            fiscal::TspdMDFe mdfe;
            mdfe.DiretorioXml = pasta.path();
            mdfe.ExportarMDFe(xml, QString(), 1, pdf);
        }
        return cancelado;
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        Manager m;
        const QString chave = QString::fromLatin1(c.chave);
        m.standin.adicionaDocumento(chave);
        EXPECT_EQ(exporta(c, chave), std::optional<bool>(false)) << "no cancellation beside it";
        ASSERT_TRUE(m.cancela(QLatin1String(c.familia), chave, QStringLiteral("Documento emitido em duplicidade")).contains(QLatin1String("|135|")));
        const QString xml = m.cancelamento(QLatin1String(c.familia), chave);
        ASSERT_FALSE(xml.isEmpty());
        ASSERT_TRUE(gravaArquivo(pasta.filePath(chave + QStringLiteral("-caneve.xml")), xml.toUtf8()));
        EXPECT_EQ(exporta(c, chave), std::optional<bool>(true));
        // The same event under another key's name is not that key's cancellation.
        const QString outra = QStringLiteral("35261211222333000181550010000009991123456786");
        ASSERT_TRUE(gravaArquivo(pasta.filePath(outra + QStringLiteral("-caneve.xml")), xml.toUtf8()));
        EXPECT_EQ(exporta(c, outra), std::optional<bool>(false));
    }
    for (const auto &c : casos)
        fiscal::instalaRenderizador(c.tipo, nullptr);
}
