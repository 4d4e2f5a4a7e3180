// The CT-e component against the stand-in authority: the TX2 of each kind of CT-e converted, signed, authorised
// synchronously and read back; the authority's outcomes, FS-DA, the servers of each mode, cancellation and voiding.
#include "edoc/core/RetornoSefaz.h"
#include "edoc/core/SituacaoDocumento.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/Tx2CTe.h"
#include "platform/xml/XmlDocument.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "xml_binding/cte_v200/procCTe_v200.walk.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace korva;
using namespace korva::fiscal;
using korva::standins::SefazStandin;

namespace cte_autorizacao_test {

const QString kChave101 = QStringLiteral("35261212345678000195570010000001011000001018");
const QString kChave102 = QStringLiteral("35261212345678000195570010000001021000001023");
const QString kJustificativa = QStringLiteral("Carga devolvida antes do embarque no patio");

// The text with each of its lines `de` replaced by `para` (several lines, or none when empty); every line replaced
// must be there.
QString trocar(QString tx2, const std::vector<std::pair<QString, QString>> &trocas)
{
    for (const auto &[de, para] : trocas) {
        const QString linha = QLatin1Char('\n') + de + QLatin1Char('\n');
        EXPECT_TRUE(tx2.contains(linha)) << de.toStdString();
        tx2.replace(linha, para.isEmpty() ? QStringLiteral("\n") : QLatin1Char('\n') + para + QLatin1Char('\n'));
    }
    return tx2;
}

// The road freight of the fixture under another number: its key (with its check digit) and the fields of the key.
QString renumerar(const QString &tx2, int numero, const QString &chave)
{
    return trocar(tx2, {{QStringLiteral("id_3=CTe") + kChave101, QStringLiteral("id_3=CTe") + chave},
                        {QStringLiteral("cCT_6=00000101"), QStringLiteral("cCT_6=%1").arg(numero, 8, 10, QLatin1Char('0'))},
                        {QStringLiteral("nCT_12=101"), QStringLiteral("nCT_12=%1").arg(numero)},
                        {QStringLiteral("cDV_16=8"), QStringLiteral("cDV_16=") + chave.right(1)}});
}

QString rodoviario()
{
    return test::tx2Fixture("cte_rodoviario.tx2");
}

// Layout 3.00: its version, its modal's version, no tax regime of the issuer, the homologation text in its names.
QString leiaute300(const QString &tx2)
{
    return trocar(tx2, {{QStringLiteral("versao_2=4.00"), QStringLiteral("versao_2=3.00")},
                        {QStringLiteral("versaoModal_636=4.00"), QStringLiteral("versaoModal_636=3.00")},
                        {QStringLiteral("CRT_1573=3"), QString()},
                        {QStringLiteral("xNome_97=FRIGORIFICO KORVA LTDA"),
                         QStringLiteral("xNome_97=CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")}});
}

// A 3.00 document checked against the structure the 4.00 schema shares with it: the version numbers are made 4.00
// and the issuer's tax regime, which 4.00 requires and 3.00 does not have, is added. Left unchecked: the version
// numbers themselves and the 3.00-only elements (pICMSInterPart, tomaICMS of a substitute, infCteAnu), which these
// scenarios do not carry.
QByteArray comoEstrutura400(QByteArray proc)
{
    proc.replace("versao=\"3.00\"", "versao=\"4.00\"");
    proc.replace("versaoModal=\"3.00\"", "versaoModal=\"4.00\"");
    proc.replace("</enderEmit></emit>", "</enderEmit><CRT>3</CRT></emit>");
    return proc;
}

// Every value a CT-e binding's walk offers, and the check that every field of the TX2 is in the processed document:
// read through the binding where it names the element, else found as the element's text or attribute value.
int conferirLeitura(const QString &tx2, const QByteArray &proc)
{
    const xml::Document doc = xml::Document::parse(proc);
    test::ValoresLidos lidos;
    procCTe_v200::walk(procCTe_v200::BindCteProc(doc), lidos);
    // What the 2.00 binding does not name (3.00 and 4.00 elements, or names changed since).
    static const QStringList semVisao{"CRT", "indIEToma", "toma", "chCTe", "chave_467", "chCTE_1414", "CNPJ_471", "xContato", "email_473",
                                      "fone_474", "rntrc"};
    // Written by the console but without a place in layouts 3.00 and 4.00.
    static const QStringList semLugar{"xNome_354", "cpf_355", "xNome_471", "vComp_472"};
    int conferidos = 0;
    bool secao = false;
    for (const QString &linha : tx2.split(QLatin1Char('\n'))) {
        secao = secao || linha == QLatin1String("incluirCTe");
        const qsizetype eq = linha.indexOf(QLatin1Char('='));
        if (!secao || eq < 0)
            continue;
        const QString campo = linha.left(eq);
        const QString valor = linha.mid(eq + 1);
        const QString tag = campo.left(campo.lastIndexOf(QLatin1Char('_')));
        if (semLugar.contains(campo))
            continue;
        if (semVisao.contains(campo) || semVisao.contains(tag)) {
            EXPECT_TRUE(proc.contains(QStringLiteral(">%1</").arg(valor).toUtf8())) << campo.toStdString();
            continue;
        }
        EXPECT_TRUE(lidos.tem(tag, valor)) << campo.toStdString() << "=" << valor.toStdString();
        ++conferidos;
    }
    return conferidos;
}

class CTeAutorizacao : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        ASSERT_TRUE(test::iniciaAutoridade(sefaz, pki, QStringLiteral(KORVA_XSD_DIR)));
        // The authority's clock a few days after the freights' issue (2026-12-14): a CT-e more than 168 hours old is refused.
        sefaz.setInstante(QDateTime::fromString(QStringLiteral("2026-12-17T12:00:00-03:00"), Qt::ISODate));
        std::vector<ServidorSefaz> rows;
        for (const char *service : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "Autorizacao", "Inutilizacao"}) {
            rows.push_back({QStringLiteral("CTe"), QLatin1String(service), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
                            sefaz.url(QStringLiteral("/CTe/SP/%1").arg(QLatin1String(service))).toString()});
            for (const char *modo : {"moSVCSP", "moSVCRS"})
                rows.push_back({QStringLiteral("CTe"), QLatin1String(service), QStringLiteral("SP"), 1, QLatin1String(modo),
                                sefaz.url(QStringLiteral("/%1/%2").arg(QString::fromLatin1(modo).mid(2).toLower(), QLatin1String(service))).toString()});
        }
        test::configuraComponenteDeTeste(cte, pki);
        cte.Servidores = std::make_shared<TabelaServidoresSefaz>(rows);
        ASSERT_TRUE(saida.isValid());
        cte.DiretorioXmlTomadorServico() = saida.path();
    }

    // Converts, signs and sends the text; the reply as the send reader reads it.
    edoc::TRetornoManager enviar(const QString &tx2)
    {
        return edoc::LerRetornoEnvioLote(cte.EnviarCTSincrono(cte.AssinarCT(cte.GerarXMLporTX2(tx2))));
    }

    QByteArray arquivo(const QString &nome) const { return test::readFile(QDir(saida.path()).filePath(nome)); }

    QByteArray ultimaMensagem(const char *name) const
    {
        return sefaz.requisicoes().isEmpty() ? QByteArray() : ElementoXml(sefaz.requisicoes().last().body, QLatin1String(name));
    }

    SefazStandin sefaz;
    TspdCTe cte;
    QTemporaryDir saida;
};

// Each kind of CT-e: converted to its layout, signed, authorised, its processed document schema-valid (3.00 against
// the structure it shares with 4.00), its signature verified by xmlsec1 and every TX2 value read back.
// The authority's rules of content for the CT-e, one row per class its layout has (the road freight issued 2026-12-14
// 10:00 -03:00 by the certificate's company): each refused with its code of the published list and no protocol; the
// control row and the rows at the edge of the date rules are authorised; the same key again is a duplicate.
TEST_F(CTeAutorizacao, TheAuthorityRefusesEachClassOfContentOfACTeWithItsPublishedCode)
{
    const QDateTime emissao = QDateTime::fromString(QStringLiteral("2026-12-14T10:00:00-03:00"), Qt::ISODate);
    const struct
    {
        const char *nome;
        std::vector<std::pair<QString, QString>> trocas;
        qint64 relogio; // seconds after the issue
        const char *cStat;
    } casos[] = {
        {"control: the freight as it stands", {}, 60, "100"},
        {"number other than the key's", {{QStringLiteral("nCT_12=101"), QStringLiteral("nCT_12=102")}}, 60, "227"},
        {"recipient CNPJ with a wrong check digit", {{QStringLiteral("cnpj_199=44555666000181"), QStringLiteral("cnpj_199=44555666000199")}}, 60, "208"},
        {"issued 5 minutes ahead of the authority's clock", {}, -300, "100"},
        {"issued 5 minutes and a second ahead", {}, -301, "212"},
        {"issued 168 hours before the clock", {}, 168 * 3600, "100"},
        {"issued 168 hours and a second before", {}, 168 * 3600 + 1, "228"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        sefaz.carregar({});
        sefaz.setInstante(emissao.addSecs(c.relogio));
        const edoc::TRetornoManager r = enviar(trocar(rodoviario(), c.trocas));
        EXPECT_EQ(r.situacao, QLatin1String(c.cStat)) << r.descricaoSituacao.toStdString();
        EXPECT_EQ(r.protocolo.isEmpty(), QLatin1String(c.cStat) != QLatin1String("100"));
        EXPECT_EQ(sefaz.documentos().size(), QLatin1String(c.cStat) == QLatin1String("100") ? 1u : 0u);
    }
    sefaz.carregar({});
    sefaz.setInstante(emissao.addSecs(60));
    EXPECT_EQ(enviar(rodoviario()).situacao, "100");
    EXPECT_EQ(enviar(rodoviario()).situacao, "204");
}

TEST_F(CTeAutorizacao, EachKindOfCTeIsAuthorisedAndReadsBack)
{
    using procCTe_v200::BindCteProc;
    using Check = std::function<void(const procCTe_v200::IXMLInfCte &, const QByteArray &)>;
    const QString nfe2 = QStringLiteral("35261211222333000181550010000045681000045687");
    const QString nfe3 = QStringLiteral("35261211222333000181550010000045691000045692");
    const QString ant1 = QStringLiteral("35261155666777000188570010000070011000070014");
    const QString ant2 = QStringLiteral("35261155666777000188570010000070021000070020");
    const struct
    {
        const char *name;
        QString chave;
        QString tx2;
        const char *versao;
        Check check;
    } cases[] = {
        {"road freight 4.00, the remetente takes the service", kChave101, rodoviario(), "4.00",
         [](const procCTe_v200::IXMLInfCte &, const QByteArray &proc) {
             EXPECT_TRUE(proc.contains("<toma3><toma>0</toma></toma3>"));
             EXPECT_FALSE(proc.contains("<toma4>"));
             // The road driver of the main row is not an element of the modal: the drivers go as observations.
             EXPECT_FALSE(proc.contains("<moto>"));
             EXPECT_TRUE(proc.contains("<ObsCont xCampo=\"MOTORISTA\"><xTexto>JOAO DA SILVA</xTexto></ObsCont>"));
         }},
        {"road freight 4.00, another taker (toma4)", kChave102,
         trocar(renumerar(rodoviario(), 102, kChave102),
                {{QStringLiteral("toma_36=0"),
                  QStringLiteral("toma_38=4\ncnpj_39=11444777000161\nIE_41=ISENTO\nxNome_42=DISTRIBUIDORA SUL LTDA\nfone_44=4133335555\n"
                                 "xlgr_46=RUA XV DE NOVEMBRO\nnro_47=500\nxBairro_49=CENTRO\ncMun_50=4106902\nxMun_51=CURITIBA\ncep_52=80020310\n"
                                 "uf_53=PR\ncPais_54=1058\nxPais_55=BRASIL\nEmail_601=compras@distsul.com.br")},
                 {QStringLiteral("indIEToma_1406=1"), QStringLiteral("indIEToma_1406=2")},
                 {QStringLiteral("cst_609=00"), QStringLiteral("cst_618=41")},
                 {QStringLiteral("vBC_610=1530.25"), QString()},
                 {QStringLiteral("pICMS_611=12.00"), QString()},
                 {QStringLiteral("vICMS_612=183.63"), QString()}}),
         "4.00",
         [](const procCTe_v200::IXMLInfCte &inf, const QByteArray &proc) {
             EXPECT_EQ(inf.Get_ide().Get_toma4().Get_toma(), "4");
             EXPECT_EQ(inf.Get_ide().Get_toma4().Get_CNPJ(), "11444777000161");
             EXPECT_EQ(inf.Get_ide().Get_toma4().Get_enderToma().Get_xMun(), "CURITIBA");
             EXPECT_EQ(inf.Get_imp().Get_ICMS().Get_ICMS45().Get_CST(), "41");
             EXPECT_FALSE(proc.contains("<toma3>"));
         }},
        {"3.00 with ICMS 20", QStringLiteral("35261212345678000195570010000001031000001039"),
         trocar(leiaute300(renumerar(rodoviario(), 103, QStringLiteral("35261212345678000195570010000001031000001039"))),
                {{QStringLiteral("cst_609=00"), QStringLiteral("cst_613=20\npRedBC_614=33.33")},
                 {QStringLiteral("vBC_610=1530.25"), QStringLiteral("vBC_615=1020.22")},
                 {QStringLiteral("pICMS_611=12.00"), QStringLiteral("pICMS_616=12.00")},
                 {QStringLiteral("vICMS_612=183.63"), QStringLiteral("vICMS_617=122.43")}}),
         "3.00",
         [](const procCTe_v200::IXMLInfCte &inf, const QByteArray &proc) {
             EXPECT_EQ(inf.Get_versao(), "3.00");
             EXPECT_EQ(inf.Get_imp().Get_ICMS().Get_ICMS20().Get_pRedBC(), "33.33");
             EXPECT_EQ(inf.Get_imp().Get_ICMS().Get_ICMS20().Get_vICMS(), "122.43");
             EXPECT_EQ(inf.Get_emit().Get_xNome(), "CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
             EXPECT_FALSE(proc.contains("<CRT>"));
         }},
        {"3.00 under the simplified regime, with previous documents", QStringLiteral("35261212345678000195570010000001041000001044"),
         trocar(leiaute300(renumerar(rodoviario(), 104, QStringLiteral("35261212345678000195570010000001041000001044"))),
                {{QStringLiteral("cst_609=00"), QStringLiteral("indSN_635=1")},
                 {QStringLiteral("vBC_610=1530.25"), QString()},
                 {QStringLiteral("pICMS_611=12.00"), QString()},
                 {QStringLiteral("vICMS_612=183.63"), QString()},
                 {QStringLiteral("tpServ_26=0"), QStringLiteral("tpServ_26=2")},
                 {QStringLiteral("salvarinfQ"),
                  QStringLiteral("salvarinfQ\nincluiremiDocAnt\nCNPJ_284=55666777000188\nIE_286=555666777888\nUF_287=SP\n"
                                 "xNome_288=TRANSPORTADORA ORIGEM LTDA\nincluiridDocAntEle\nchCTe_1410=%1\nsalvaridDocAntEle\n"
                                 "incluiridDocAntEle\nchCTe_1410=%2\nsalvaridDocAntEle\nsalvaremiDocAnt")
                      .arg(ant1, ant2)}}),
         "3.00",
         [&](const procCTe_v200::IXMLInfCte &inf, const QByteArray &proc) {
             EXPECT_EQ(inf.Get_imp().Get_ICMS().Get_ICMSSN().Get_indSN(), "1");
             // The group's CST, which the text does not write, is the layout's fixed 90.
             EXPECT_TRUE(proc.contains("<ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN>"));
             const auto emissores = inf.Get_infCTeNorm().Get_docAnt();
             ASSERT_EQ(emissores.count(), 1);
             EXPECT_EQ(emissores.Get_emiDocAnt(0).Get_xNome(), "TRANSPORTADORA ORIGEM LTDA");
             ASSERT_EQ(emissores.Get_emiDocAnt(0).Get_idDocAnt().count(), 1);
             EXPECT_EQ(emissores.Get_emiDocAnt(0).Get_idDocAnt().Get_Item(0).Get_idDocAntEle().count(), 2);
             EXPECT_TRUE(proc.contains(("<idDocAntEle><chCTe>" + ant1 + "</chCTe></idDocAntEle><idDocAntEle><chCTe>" + ant2).toUtf8()));
         }},
        {"complementary CT-e 4.00", QStringLiteral("35261212345678000195570010000001061000001065"), test::tx2Fixture("cte_complemento.tx2"), "4.00",
         [&](const procCTe_v200::IXMLInfCte &inf, const QByteArray &proc) {
             // One complement per complemented key: the key of the main row is the first one again.
             ASSERT_EQ(inf.Get_infCteCompList().count(), 2);
             EXPECT_TRUE(proc.contains(("<infCteComp><chCTe>" + kChave101 + "</chCTe></infCteComp><infCteComp><chCTe>" + kChave102 +
                                        "</chCTe></infCteComp>")
                                           .toUtf8()));
             EXPECT_FALSE(inf.Get_infCTeNorm().exists());
             // The complement's components have no place in the layout.
             EXPECT_FALSE(proc.contains("FRETE PESO"));
         }},
        {"road freight 4.00 with three NF-e", QStringLiteral("35261212345678000195570010000001051000001050"),
         trocar(renumerar(rodoviario(), 105, QStringLiteral("35261212345678000195570010000001051000001050")),
                {{QStringLiteral("salvarInfNFe"), QStringLiteral("salvarInfNFe\nincluirInfNFe\nchave_156=%1\nsalvarInfNFe\nincluirInfNFe\nchave_156=%2\n"
                                                                 "pin_157=123456789\nsalvarInfNFe")
                                                      .arg(nfe2, nfe3)}}),
         "4.00",
         [&](const procCTe_v200::IXMLInfCte &inf, const QByteArray &) {
             const auto notas = inf.Get_infCTeNorm().Get_infDoc().Get_infNFe();
             ASSERT_EQ(notas.count(), 3);
             EXPECT_EQ(notas.Get_Item(0).Get_chave(), "35261211222333000181550010000045671000045671");
             EXPECT_EQ(notas.Get_Item(1).Get_chave(), nfe2);
             EXPECT_EQ(notas.Get_Item(2).Get_chave(), nfe3);
             EXPECT_EQ(notas.Get_Item(2).Get_PIN(), "123456789");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const edoc::TRetornoManager r = enviar(c.tx2);
        EXPECT_EQ(r.situacao, "100") << r.descricaoSituacao.toStdString();
        EXPECT_EQ(edoc::RetornaSituacaoPorStatus(r.situacao.toInt()), "A");
        EXPECT_EQ(r.chaveAcesso, c.chave);
        EXPECT_EQ(r.protocolo.size(), 15);
        const QByteArray proc = arquivo(c.chave + QStringLiteral("-cte.xml"));
        ASSERT_FALSE(proc.isEmpty());
        const bool v400 = QLatin1String(c.versao) == QLatin1String("4.00");
        EXPECT_EQ(test::xmllintErrors(*folder, v400 ? proc : comoEstrutura400(proc), "cte_v4.00/procCTe_v4.00.xsd").toStdString(), "");
        if (const QByteArray rodo = ElementoXml(proc, QStringLiteral("rodo")); !rodo.isEmpty()) {
            EXPECT_EQ(test::xmllintErrors(*folder, rodo, "cte_v4.00/cteModalRodoviario_v4.00.xsd").toStdString(), "");
        }
        EXPECT_TRUE(test::xmlsec1Verifica(*folder, proc, pki.caPem, "infCte", "http://www.portalfiscal.inf.br/cte"));
        const xml::Document doc = xml::Document::parse(proc);
        const auto inf = BindCteProc(doc).Get_CTe().Get_infCte();
        EXPECT_EQ(inf.Get_versao(), QLatin1String(c.versao));
        EXPECT_EQ(BindCteProc(doc).Get_protCTe().Get_infProt().Get_nProt(), r.protocolo);
        c.check(inf, proc);
        EXPECT_GT(conferirLeitura(c.tx2, proc), 20);
    }
}

// Each outcome of the authority reaches the send reader with the code the situation is read from; only an authorised
// CT-e leaves its file.
TEST_F(CTeAutorizacao, EachOutcomeReachesTheSendReaderWithItsSituation)
{
    const struct
    {
        const char *name;
        int numero;
        QString chave;
        int cenario;
        const char *cStat;
        const char *situacao;
        bool protocolo;
    } cases[] = {
        {"rejected", 201, QStringLiteral("35261212345678000195570010000002011000002010"), 539, "539", "D", false},
        {"denied", 202, QStringLiteral("35261212345678000195570010000002021000002025"), 110, "110", "G", true},
        {"outage", 203, QStringLiteral("35261212345678000195570010000002031000002030"), 108, "108", "D", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sefaz.setCenario(c.chave, c.cenario);
        const edoc::TRetornoManager r = enviar(renumerar(rodoviario(), c.numero, c.chave));
        EXPECT_EQ(r.situacao, c.cStat);
        EXPECT_EQ(edoc::RetornaSituacaoPorStatus(r.situacao.toInt()), c.situacao);
        EXPECT_FALSE(r.descricaoSituacao.isEmpty());
        EXPECT_EQ(!r.protocolo.isEmpty(), c.protocolo);
        EXPECT_TRUE(arquivo(c.chave + QStringLiteral("-cte.xml")).isEmpty());
    }
    // The same CT-e twice: the second is a duplicate, still processing.
    const QString chave = QStringLiteral("35261212345678000195570010000002041000002046");
    const QString tx2 = renumerar(rodoviario(), 204, chave);
    EXPECT_EQ(enviar(tx2).situacao, "100");
    const edoc::TRetornoManager duplicado = enviar(tx2);
    EXPECT_EQ(duplicado.situacao, "204");
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(204), "P");
}

// What the authority checks: a document changed after its signature, one that breaks the schema.
TEST_F(CTeAutorizacao, TheAuthorityRefusesABrokenSignatureAndABrokenSchema)
{
    const QString chave = QStringLiteral("35261212345678000195570010000002051000002051");
    QString assinado = cte.AssinarCT(cte.GerarXMLporTX2(renumerar(rodoviario(), 205, chave)));
    assinado.replace(QStringLiteral("<vTPrest>1530.25</vTPrest>"), QStringLiteral("<vTPrest>1.00</vTPrest>"));
    EXPECT_EQ(edoc::LerRetornoEnvioLote(cte.EnviarCTSincrono(assinado)).situacao, "297");

    // A CT-e without its nature of operation is refused by the kit's own schema check, naming the element, before
    // it is signed: nothing reaches the authority.
    const QString outra = QStringLiteral("35261212345678000195570010000002061000002067");
    const qsizetype enviadas = sefaz.requisicoes().size();
    try {
        enviar(trocar(renumerar(rodoviario(), 206, outra), {{QStringLiteral("natOp_8=PRESTACAO DE SERVICO DE TRANSPORTE"), QString()}}));
        ADD_FAILURE() << "signed and sent";
    } catch (const ConversaoTx2Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro no XML (CT-e ") + outra + QStringLiteral("): o esquema nacional recusa")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("elemento CTe/infCte/ide/mod")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("natOp")));
    }
    EXPECT_EQ(sefaz.requisicoes().size(), enviadas);
    EXPECT_TRUE(arquivo(outra + QStringLiteral("-cte.xml")).isEmpty());
}

// The synchronous reception takes the CT-e compressed with GZip and encoded in Base64 in its message area: the
// module's is authorised; the same signed CT-e put in the area as it stands, or a text that is no Base64 of a
// GZip stream, is rejected 244 by the authority, which then registers nothing.
TEST_F(CTeAutorizacao, TheMessageAreaGoesCompressedAndAnUncompressedOneIsRefused)
{
    const QString chave = QStringLiteral("35261212345678000195570010000002071000002072");
    const QString assinado = cte.AssinarCT(cte.GerarXMLporTX2(renumerar(rodoviario(), 207, chave)));
    const auto pedido = [&](const QByteArray &area) {
        ChamadaSefaz c;
        c.endereco = sefaz.url(QStringLiteral("/CTe/SP/Autorizacao"));
        c.acao = "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4/cteRecepcao";
        c.envelope = EnvelopeSoap12("<cteDadosMsg xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4\">" + area + "</cteDadosMsg>");
        c.timeoutMs = 5000;
        c.certificadosConfiaveis = cte.CertificadosConfiaveis;
        return MensagemDoRetorno(EnviarSoap(c, Certificate::load(cte.CaminhoCertificado, cte.SenhaCertificado)), QStringLiteral("retCTe"));
    };
    for (const auto &[nome, area] : {std::pair<const char *, QByteArray>{"the CT-e as it stands", assinado.toUtf8()},
                                     {"Base64 of the text, not compressed", assinado.toUtf8().toBase64()},
                                     {"no Base64", "isto nao e base64!"},
                                     {"empty", QByteArray()}}) {
        SCOPED_TRACE(nome);
        const QByteArray ret = pedido(area);
        EXPECT_TRUE(ret.contains("<cStat>244</cStat><xMotivo>Rejeicao: Falha na descompactacao da area de dados</xMotivo>")) << ret.toStdString();
        EXPECT_FALSE(ret.contains("<protCTe"));
    }
    const edoc::TRetornoManager r = edoc::LerRetornoEnvioLote(cte.EnviarCTSincrono(assinado));
    EXPECT_EQ(r.situacao, "100");
    EXPECT_FALSE(sefaz.requisicoes().last().body.contains("<CTe"));
    EXPECT_FALSE(arquivo(chave + QStringLiteral("-cte.xml")).isEmpty());
}

// In FS-DA nothing reaches the authority: the signed CT-e is written for the DACTE and the reply is the registration
// the console recognises ("REGISTRADA" and "999").
TEST_F(CTeAutorizacao, FsdaRegistersWithoutSendingAndWritesTheSignedDocument)
{
    cte.ModoOperacao = QStringLiteral("moFSDA");
    const QString chave = QStringLiteral("35261212345678000195570010000002071000002072");
    const edoc::TRetornoManager r = enviar(trocar(renumerar(rodoviario(), 207, chave), {{QStringLiteral("tpEmis_15=1"), QStringLiteral("tpEmis_15=5")}}));
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
    EXPECT_EQ(r.situacao, "999");
    EXPECT_EQ(r.chaveAcesso, chave);
    EXPECT_TRUE(r.descricaoSituacao.toUpper().contains(QStringLiteral("REGISTRADA")));
    EXPECT_TRUE(r.descricaoSituacao.contains(QStringLiteral("999")));
    EXPECT_FALSE(r.XML->join(QLatin1Char('\n')).contains(QStringLiteral("exception"), Qt::CaseInsensitive));
    const QByteArray assinado = arquivo(chave + QStringLiteral("-cte.xml"));
    ASSERT_FALSE(assinado.isEmpty());
    EXPECT_TRUE(test::xmlsec1Verifica(*folder, assinado, pki.caPem, "infCte", "http://www.portalfiscal.inf.br/cte"));
    EXPECT_EQ(test::xmllintErrors(*folder, assinado, "cte_v4.00/cte_v4.00.xsd").toStdString(), "");
}

// Status, authorisation and consultation go to the servers of the operation mode; the contingencies without
// servers of their own use the normal ones.
TEST_F(CTeAutorizacao, EachModeCallsTheServersOfItsOwn)
{
    const struct
    {
        const char *modo;
        const char *caminho;
    } cases[] = {
        {"moNormal", "/CTe/SP/"}, {"moSVCSP", "/svcsp/"}, {"moSVCRS", "/svcrs/"}, {"moFSDA", "/CTe/SP/"}, {"moEPEC", "/CTe/SP/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.modo);
        cte.ModoOperacao = QLatin1String(c.modo);
        EXPECT_EQ(edoc::LerRetornoStatusServico(cte.StatusDoServico()).situacao, "107");
        ASSERT_FALSE(sefaz.requisicoes().isEmpty());
        EXPECT_EQ(sefaz.requisicoes().last().path, QByteArray(c.caminho) + "StatusServico");
        cte.ConsultarCT(kChave101);
        EXPECT_EQ(sefaz.requisicoes().last().path, QByteArray(c.caminho) + "ConsultaProtocolo");
    }
    cte.ModoOperacao = QStringLiteral("moSVCSP");
    const QString chave = QStringLiteral("35261212345678000195570010000002088000002085");
    EXPECT_EQ(enviar(trocar(renumerar(rodoviario(), 208, chave), {{QStringLiteral("tpEmis_15=1"), QStringLiteral("tpEmis_15=8")}})).situacao, "100");
    EXPECT_EQ(sefaz.requisicoes().last().path, "/svcsp/Autorizacao");
    // An outage of the normal server is the status the console shows before it queries the contingency one.
    cte.ModoOperacao = QStringLiteral("moNormal");
    sefaz.setStatusServico(109, QStringLiteral("Servico Paralisado sem Previsao"));
    const edoc::TRetornoManager fora = edoc::LerRetornoStatusServico(cte.StatusDoServico());
    EXPECT_EQ(fora.situacao, "109");
    EXPECT_EQ(fora.descricaoRetorno, "Servico Paralisado sem Previsao");
}

// Cancellation: the event registered, its processed file, and the consultation that then reads C.
TEST_F(CTeAutorizacao, ACancellationIsRegisteredFiledAndConsultedAsCancelled)
{
    const edoc::TRetornoManager autorizado = enviar(rodoviario());
    ASSERT_EQ(autorizado.situacao, "100");
    const QString dataHora = QStringLiteral("2026-12-14T11:00:00-03:00");

    // Another protocol: refused, nothing filed.
    const edoc::TRetornoManager outro =
        edoc::LerRetornoEvento(cte.CancelarCTEvento(kChave101, QStringLiteral("135260000099999"), QStringLiteral("1"), dataHora, kJustificativa));
    EXPECT_EQ(outro.situacao, "222");
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(222), "D");
    EXPECT_TRUE(arquivo(kChave101 + QStringLiteral("-caneve.xml")).isEmpty());

    const edoc::TRetornoManager evento =
        edoc::LerRetornoEvento(cte.CancelarCTEvento(kChave101, autorizado.protocolo, QStringLiteral("1"), dataHora, kJustificativa));
    EXPECT_EQ(evento.situacao, "135");
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(evento.situacao.toInt()), "C");
    EXPECT_EQ(evento.chaveAcesso, kChave101);
    EXPECT_EQ(evento.protocoloCancelamento.size(), 15);
    EXPECT_FALSE(evento.dataCancelamento.isEmpty());
    const QByteArray pedido = ultimaMensagem("eventoCTe");
    EXPECT_EQ(test::xmllintErrors(*folder, pedido, "cte_v4.00/eventoCTe_v4.00.xsd").toStdString(), "");
    EXPECT_EQ(test::xmllintErrors(*folder, ElementoXml(pedido, QStringLiteral("evCancCTe")), "cte_v4.00/evCancCTe_v4.00.xsd").toStdString(), "");
    EXPECT_TRUE(pedido.contains(("<nProt>" + autorizado.protocolo + "</nProt>").toUtf8()));
    EXPECT_TRUE(pedido.contains(QByteArray(QByteArray("Id=\"ID110111") + kChave101.toUtf8() + "001\"")));

    const QByteArray caneve = arquivo(kChave101 + QStringLiteral("-caneve.xml"));
    ASSERT_FALSE(caneve.isEmpty());
    EXPECT_EQ(test::xmllintErrors(*folder, caneve, "cte_v4.00/procEventoCTe_v4.00.xsd").toStdString(), "");
    EXPECT_TRUE(test::xmlsec1Verifica(*folder, caneve, pki.caPem, "infEvento", "http://www.portalfiscal.inf.br/cte"));

    const edoc::TRetornoManager consulta = edoc::LerRetornoSefaz(cte.ConsultarCT(kChave101));
    EXPECT_EQ(consulta.situacao, "101");
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(consulta.situacao.toInt()), "C");
    EXPECT_EQ(consulta.protocoloCancelamento, evento.protocoloCancelamento);
    EXPECT_EQ(consulta.protocolo, autorizado.protocolo);

    // Twice: the authority answers that it is already cancelled.
    EXPECT_EQ(edoc::LerRetornoEvento(cte.CancelarCTEvento(kChave101, autorizado.protocolo, QStringLiteral("2"), dataHora, kJustificativa)).situacao,
              "218");
}

// What the component refuses before sending anything.
TEST_F(CTeAutorizacao, BadArgumentsAreRefusedBeforeAnyCall)
{
    const QString dataHora = QStringLiteral("2026-12-14T11:00:00-03:00");
    const QString protocolo = QStringLiteral("135260000000001");
    const struct
    {
        const char *name;
        std::function<void()> call;
        const char *mensagem;
    } cases[] = {
        {"short justification", [&] { cte.CancelarCTEvento(kChave101, protocolo, "1", dataHora, "ruim"); }, "A justificativa deve ter de 15 a 255 caracteres."},
        {"protocol of 14 digits", [&] { cte.CancelarCTEvento(kChave101, "13526000000000", "1", dataHora, kJustificativa); },
         "Protocolo de autorização inválido: \"13526000000000\" (15 dígitos)."},
        {"sequence 0", [&] { cte.CancelarCTEvento(kChave101, protocolo, "0", dataHora, kJustificativa); }, "Sequência do evento inválida: \"0\"."},
        {"date-time without its zone", [&] { cte.CancelarCTEvento(kChave101, protocolo, "1", "2026-12-14T11:00:00", kJustificativa); },
         "Fuso horário do evento não informado ou inválido: \"\"."},
        {"key of 43 digits", [&] { cte.CancelarCTEvento(kChave101.left(43), protocolo, "1", dataHora, kJustificativa); },
         "Chave de acesso inválida: \"3526121234567800019557001000000101100000101\" (a chave tem 44 dígitos)."},
        {"voiding of an NF-e model", [&] { cte.InutilizarCT("26", "12345678000195", "55", "1", "300", "310", kJustificativa); },
         "Modelo da inutilização inválido: \"55\" (57 ou 67)."},
        {"voiding range backwards", [&] { cte.InutilizarCT("26", "12345678000195", "57", "1", "310", "300", kJustificativa); },
         "Faixa de numeração inválida: 310 a 300."},
        {"sending an unsigned CT-e", [&] { cte.EnviarCTSincrono(cte.GerarXMLporTX2(rodoviario())); },
         "O CT-e 35261212345678000195570010000001011000001018 não está assinado."},
        {"sending no CT-e", [&] { cte.EnviarCTSincrono("<outro/>"); }, "O texto a enviar não tem nenhum CT-e."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const OperacaoFiscalError &e) {
            EXPECT_EQ(e.message().toStdString(), c.mensagem);
        }
    }
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
}

// Voiding a range of numbers: voided once, refused again and for a range with a number already used.
TEST_F(CTeAutorizacao, ARangeOfNumbersIsVoidedOnce)
{
    ASSERT_EQ(enviar(rodoviario()).situacao, "100");
    const edoc::TRetornoManager r =
        edoc::LerRetornoInutilizacao(cte.InutilizarCT("2026", "12345678000195", "57", "1", "300", "310", kJustificativa));
    EXPECT_EQ(r.codigoRetorno, "102");
    EXPECT_EQ(r.protocolo.size(), 15);
    const QByteArray pedido = ultimaMensagem("inutCTe");
    // State, year, CNPJ, model, series and the two numbers.
    EXPECT_TRUE(pedido.contains("<infInut Id=\"ID35261234567800019557001000000300000000310\">"));
    EXPECT_TRUE(test::xmlsec1Verifica(*folder, pedido, pki.caPem, "infInut", "http://www.portalfiscal.inf.br/cte"));
    EXPECT_EQ(edoc::LerRetornoInutilizacao(cte.InutilizarCT("26", "12345678000195", "57", "1", "305", "320", kJustificativa)).codigoRetorno, "256");
    // Number 101 was authorised above.
    EXPECT_EQ(edoc::LerRetornoInutilizacao(cte.InutilizarCT("26", "12345678000195", "57", "1", "100", "102", kJustificativa)).codigoRetorno, "241");
    ASSERT_EQ(sefaz.inutilizacoes().size(), 1u);
    EXPECT_EQ(sefaz.inutilizacoes()[0].inicial, 300);
    EXPECT_EQ(sefaz.inutilizacoes()[0].final, 310);
}

// The CT-e row of the company follows the authority's answers read into their situations, each change one the
// situations allow, and the managers' list shows it cancelled: on the suites' backend.
TEST_F(CTeAutorizacao, ACancelledCTeIsListedAsCancelled)
{
    test::FreshDatabase db = test::freshDatabase();
    db::Connection &c = *db.connection;
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, CHAVE_ACESSO, SITUACAO) "
                             "VALUES (41, 1, '101', '1', :D, :K, 'P')"),
              {{QStringLiteral("D"), QDateTime(QDate(2026, 12, 14), QTime(10, 0))}, {QStringLiteral("K"), kChave101}});
    auto gravar = [&](const QString &status) {
        const QString atual = c.scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE CHAVE_ACESSO = :K"), {{QStringLiteral("K"), kChave101}}).toString();
        const edoc::SituacaoDocumento nova =
            edoc::MudaSituacao(*edoc::SituacaoPorLetra(atual), edoc::SituacaoPorStatus(status.toInt()));
        c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = :S WHERE CHAVE_ACESSO = :K"),
                  {{QStringLiteral("S"), edoc::LetraSituacao(nova)}, {QStringLiteral("K"), kChave101}});
    };
    const edoc::TRetornoManager autorizado = enviar(rodoviario());
    gravar(autorizado.situacao);
    // The console sets the CT-e in processing before it sends the event.
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 41"));
    gravar(edoc::LerRetornoEvento(cte.CancelarCTEvento(kChave101, autorizado.protocolo, QStringLiteral("1"), QStringLiteral("2026-12-14T11:00:00-03:00"),
                                                       kJustificativa))
               .situacao);
    // The consultation afterwards answers the same situation: no change.
    gravar(edoc::LerRetornoSefaz(cte.ConsultarCT(kChave101)).situacao);
    const db::ResultSet lista = c.query(edoc_manager::SQLDocumentosEmpresa(edoc_manager::FamiliaDocumento::CTe), {{QStringLiteral("CODIGO_EMPRESA"), 1}});
    ASSERT_EQ(lista.rowCount(), 1);
    EXPECT_EQ(lista.value(0, QStringLiteral("SITUACAO")).toString(), "C");
    EXPECT_EQ(lista.value(0, QStringLiteral("SITUACAO_DOCUMENTO")).toString(), "Cancelada");
    EXPECT_EQ(lista.value(0, QStringLiteral("CHAVE_ACESSO")).toString(), kChave101);
}

// A component that signed a CT-e but did not see its authorisation (the reply was lost) writes the processed file
// when the consultation shows it authorised.
TEST_F(CTeAutorizacao, TheConsultationWritesTheProcessedFileOfASignedCTe)
{
    const QString assinado = cte.AssinarCT(cte.GerarXMLporTX2(rodoviario()));
    TspdCTe outro;
    outro.CNPJ = cte.CNPJ;
    outro.UF = cte.UF;
    outro.CaminhoCertificado = cte.CaminhoCertificado;
    outro.SenhaCertificado = cte.SenhaCertificado;
    outro.CertificadosConfiaveis = cte.CertificadosConfiaveis;
    outro.Servidores = cte.Servidores;
    QTemporaryDir pasta;
    outro.DiretorioXmlTomadorServico() = pasta.path();
    ASSERT_EQ(edoc::LerRetornoEnvioLote(outro.EnviarCTSincrono(assinado)).situacao, "100");

    EXPECT_TRUE(arquivo(kChave101 + QStringLiteral("-cte.xml")).isEmpty());
    EXPECT_EQ(edoc::LerRetornoSefaz(cte.ConsultarCT(kChave101)).situacao, "100");
    const QByteArray proc = arquivo(kChave101 + QStringLiteral("-cte.xml"));
    EXPECT_EQ(test::xmllintErrors(*folder, proc, "cte_v4.00/procCTe_v4.00.xsd").toStdString(), "");
    EXPECT_TRUE(proc.contains(assinado.toUtf8()));
    EXPECT_TRUE(test::xmlsec1Verifica(*folder, proc, pki.caPem, "infCte", "http://www.portalfiscal.inf.br/cte"));
}

} // namespace cte_autorizacao_test
