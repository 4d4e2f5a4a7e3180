// The NF-e component against the stand-in authority: batch, receipts, processed files, consultation,
// cancellation, voiding; each outcome read by the reply readers into its situation.
#include "edoc/core/RetornoSefaz.h"
#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/Tx2NFe.h"
#include "platform/fiscal/XmlSignature.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "xml_binding/nfe_v400/procNFe_v400.walk.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscal;
using korva::standins::SefazStandin;

namespace nfe_autorizacao_test {

const QString kSenhaPfx = QStringLiteral("Senha.Teste-1");
const QString kChave1234 = QStringLiteral("35261212345678000195550010000012341000012340");
const QString kChave1235 = QStringLiteral("35261212345678000195550010000012351000012355");

// The domestic sale with another number (and key).
QString vendaNumero(const QString &chave)
{
    QString tx2 = test::tx2Fixture("venda_interna.tx2");
    tx2.replace(QStringLiteral("NFe") + kChave1234, QStringLiteral("NFe") + chave);
    return tx2;
}

class NFeAutorizacao : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        pkiOk = test::writeTestPki(folder->path(), kSenhaPfx, pki);
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        ASSERT_TRUE(sefaz.listen(test::tlsDoServidor(pki)));
        sefaz.setCertificadosConfiaveis(test::readFile(pki.caPem));
        sefaz.setDiretorioEsquemas(QStringLiteral(KORVA_XSD_DIR));
        sefaz.carregar({});
        std::vector<ServidorSefaz> rows;
        for (const char *service : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "Autorizacao", "RetAutorizacao", "Inutilizacao"})
            for (const char *uf : {"SP", "AN"})
                rows.push_back({QStringLiteral("NFe"), QLatin1String(service), QLatin1String(uf), 1, QStringLiteral("moNormal"),
                                sefaz.url(QStringLiteral("/NFe/%1/%2").arg(QLatin1String(uf), QLatin1String(service))).toString()});
        for (const char *service : {"Autorizacao", "RetAutorizacao", "StatusServico"})
            rows.push_back({QStringLiteral("NFe"), QLatin1String(service), QStringLiteral("SP"), 1, QStringLiteral("moSVCAN"),
                            sefaz.url(QStringLiteral("/svcan/%1").arg(QLatin1String(service))).toString()});
        nfe.CNPJ = QStringLiteral("12345678000195");
        nfe.UF = QStringLiteral("SP");
        nfe.Ambiente = 1;
        nfe.CaminhoCertificado = pki.clientPkcs12;
        nfe.SenhaCertificado = kSenhaPfx;
        nfe.CertificadosConfiaveis = pki.caPem;
        nfe.TimeoutSegundos = 5;
        nfe.Servidores = std::make_shared<TabelaServidoresSefaz>(rows);
        ASSERT_TRUE(saida.isValid());
        nfe.DiretorioXmlDestinatario() = saida.path();
    }

    // Converts, signs and sends the text; the receipt number of the batch (empty when not received).
    QString enviar(const QString &tx2, edoc::TRetornoManager *envio = nullptr)
    {
        const QString assinado = nfe.AssinarNota(nfe.ConverterLoteParaXml(tx2));
        const edoc::TRetornoManager r = edoc::LerRetornoEnvioLote(nfe.EnviarNF(QStringLiteral("1"), assinado));
        if (envio)
            *envio = r;
        return r.recibo;
    }

    QByteArray processado(const QString &chave) const { return test::readFile(QDir(saida.path()).filePath(chave + QStringLiteral("-nfe.xml"))); }

    static inline QTemporaryDir *folder = nullptr;
    static inline test::TestPki pki;
    static inline bool pkiOk = false;

    SefazStandin sefaz;
    TspdNFe nfe;
    QTemporaryDir saida;
};

// The processed document: schema-valid, its signature verified by xmlsec1, every TX2 value read back through the binding.
TEST_F(NFeAutorizacao, AnAuthorisedDomesticSaleLeavesItsProcessedDocument)
{
    edoc::TRetornoManager envio;
    const QString recibo = enviar(test::tx2Fixture("venda_interna.tx2"), &envio);
    EXPECT_EQ(envio.situacao, "103");
    ASSERT_EQ(recibo.size(), 15);
    EXPECT_TRUE(processado(kChave1234).isEmpty()) << "written only when the receipt says authorised";

    const edoc::TRetornoRecibo r = edoc::LerRetornoRecibo(nfe.ConsultarRecibo(recibo), 1);
    EXPECT_EQ(r.cStat, "104");
    ASSERT_EQ(r.protNFe.size(), 1u);
    EXPECT_EQ(r.protNFe[0].chaveAcesso, kChave1234);
    EXPECT_EQ(r.protNFe[0].situacao, "100");
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(r.protNFe[0].situacao.toInt()), "A");
    EXPECT_EQ(r.protNFe[0].protocolo.size(), 15);

    const QByteArray proc = processado(kChave1234);
    ASSERT_FALSE(proc.isEmpty());
    EXPECT_EQ(test::xmllintErrors(*folder, proc, "nfe_v4.00/procNFe_v4.00.xsd").toStdString(), "");
    EXPECT_TRUE(test::xmlsec1Verifica(*folder, proc, pki.caPem, "infNFe"));

    // Every field line of the text, by its tag (the name before "_"), is a value the binding reads back.
    const xml::Document doc = xml::Document::parse(proc);
    test::ValoresLidos lidos;
    procNFe_v400::walk(procNFe_v400::BindNfeProc(doc), lidos);
    // Groups the binding has no typed view of yet, read as plain elements.
    const QStringList semVisao{"indIntermed", "xCampo", "CNPJ_ZD02", "XCONTATO_ZD04", "EMAIL_ZD05", "FONE_ZD06", "idCSRT", "hashCSRT"};
    int conferidos = 0;
    bool bloco = false;
    for (const QString &linha : test::tx2Fixture("venda_interna.tx2").split(QLatin1Char('\n'))) {
        bloco = bloco || linha == QLatin1String("INCLUIR");
        const qsizetype eq = linha.indexOf(QLatin1Char('='));
        if (!bloco || eq < 0 || linha.startsWith(QLatin1String("INCLUIRPARTE")) || linha.startsWith(QLatin1String("SALVARPARTE")))
            continue;
        const QString campo = linha.left(eq);
        const QString valor = linha.mid(eq + 1);
        if (campo == QLatin1String("IMPRESSORA") || campo == QLatin1String("EmailDestinatario"))
            continue;
        const QString tag = campo.left(campo.lastIndexOf(QLatin1Char('_')));
        if (semVisao.contains(campo, Qt::CaseInsensitive) || semVisao.contains(tag, Qt::CaseInsensitive)) {
            EXPECT_TRUE(proc.contains(QStringLiteral(">%1</").arg(valor).toUtf8())) << campo.toStdString();
            continue;
        }
        // The zeros the item's query writes for every situation have no place in ICMS00.
        if (campo == QLatin1String("VBCSTRET_N26") || campo == QLatin1String("VBCSTDEST_N31")) {
            EXPECT_FALSE(lidos.valores.count(tag.toLower())) << campo.toStdString();
            continue;
        }
        EXPECT_TRUE(lidos.tem(tag, valor)) << campo.toStdString() << "=" << valor.toStdString();
        ++conferidos;
    }
    EXPECT_GT(conferidos, 100);
}

// Each outcome of the authority reaches the receipt reader with the code the situations are read from.
TEST_F(NFeAutorizacao, EachOutcomeReachesTheReceiptReaderWithItsSituation)
{
    const struct
    {
        const char *name;
        int cenario;
        const char *cStat;
        const char *situacao;
        bool arquivo;
    } cases[] = {
        {"authorised", 0, "100", "A", true},
        {"rejected", 539, "539", "D", false},
        {"denied", 110, "110", "G", false},
        {"duplicate", 204, "204", "P", false},
        {"improper use", 656, "656", "X", false},
    };
    int numero = 1300;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString chave = QStringLiteral("352612123456780001955500100000%1").arg(++numero, 4, 10, QLatin1Char('0')) + QStringLiteral("1000012340");
        sefaz.setCenario(chave, c.cenario);
        const edoc::TRetornoRecibo r = edoc::LerRetornoRecibo(nfe.ConsultarRecibo(enviar(vendaNumero(chave))), 1);
        ASSERT_EQ(r.protNFe.size(), 1u);
        EXPECT_EQ(r.protNFe[0].situacao, c.cStat);
        EXPECT_EQ(edoc::RetornaSituacaoPorStatus(r.protNFe[0].situacao.toInt()), c.situacao);
        EXPECT_FALSE(r.protNFe[0].descricaoSituacao.isEmpty());
        EXPECT_EQ(!processado(chave).isEmpty(), c.arquivo);
    }
}

TEST_F(NFeAutorizacao, AReceiptStaysInProcessingForTheGivenPolls)
{
    sefaz.setConsultasEmProcessamento(2);
    const QString recibo = enviar(test::tx2Fixture("venda_interna.tx2"));
    const char *esperado[] = {"105", "105", "104"};
    for (const char *cStat : esperado)
        EXPECT_EQ(edoc::LerRetornoRecibo(nfe.ConsultarRecibo(recibo), 1).cStat, cStat);
}

// A fault of the kit shows as the authority's refusal: a broken signature, a document outside the schema.
TEST_F(NFeAutorizacao, ABrokenSignatureOrSchemaIsRefusedByTheAuthority)
{
    const QString assinado = nfe.AssinarNota(nfe.ConverterLoteParaXml(test::tx2Fixture("venda_interna.tx2")));
    QString alterado = assinado;
    alterado.replace(QStringLiteral("<vNF>2850.00</vNF>"), QStringLiteral("<vNF>2850.01</vNF>"));
    const edoc::TRetornoManager envio = edoc::LerRetornoEnvioLote(nfe.EnviarNF(QStringLiteral("1"), alterado));
    const edoc::TRetornoRecibo r = edoc::LerRetornoRecibo(nfe.ConsultarRecibo(envio.recibo), 1);
    ASSERT_EQ(r.protNFe.size(), 1u);
    EXPECT_EQ(r.protNFe[0].situacao, "297");
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(297), "D");

    // Unsigned: the batch breaks the schema (the signature is mandatory) and is refused whole.
    const edoc::TRetornoManager semAssinatura = edoc::LerRetornoEnvioLote(nfe.EnviarNF(QStringLiteral("2"), nfe.ConverterLoteParaXml(vendaNumero(kChave1235))));
    EXPECT_EQ(semAssinatura.situacao, "225");
    EXPECT_TRUE(semAssinatura.recibo.isEmpty());
}

// The batch goes to the contingency server of the mode; an outage refuses it.
TEST_F(NFeAutorizacao, TheBatchGoesToTheServerOfTheModeAndAnOutageRefusesIt)
{
    nfe.ModoOperacao = QStringLiteral("moSVCAN");
    const QString recibo = enviar(test::tx2Fixture("venda_interna.tx2"));
    EXPECT_EQ(edoc::LerRetornoRecibo(nfe.ConsultarRecibo(recibo), 1).protNFe.at(0).situacao, "100");
    const auto req = sefaz.requisicoes();
    ASSERT_EQ(req.size(), 2);
    EXPECT_EQ(req[0].path, "/svcan/Autorizacao");
    EXPECT_EQ(req[1].path, "/svcan/RetAutorizacao");

    nfe.ModoOperacao = QStringLiteral("moNormal");
    sefaz.setCenario(QStringLiteral("12345678000195"), 108);
    edoc::TRetornoManager envio;
    EXPECT_TRUE(enviar(vendaNumero(kChave1235), &envio).isEmpty());
    EXPECT_EQ(envio.situacao, "108");
}

// A text the converter refuses sends nothing.
TEST_F(NFeAutorizacao, ARefusedTextSendsNothing)
{
    QString tx2 = test::tx2Fixture("venda_interna.tx2");
    tx2.replace(QStringLiteral("VPROD_I11=300.00"), QStringLiteral("VPROD_I11=300,00"));
    EXPECT_THROW(enviar(tx2), ConversaoTx2Error);
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
}

} // namespace nfe_autorizacao_test
