// The MDF-e component against the stand-in authority: conversion, signature, synchronous authorisation and
// its processed file, consultation, cancellation, closing, driver inclusion and service status; each outcome
// read by the reply readers into its situation.
#include "edoc/core/RetornoSefaz.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/Tx2MDFe.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscal;
using korva::standins::ManifestoAutoridade;
using korva::standins::SefazStandin;

namespace mdfe_autorizacao_test {

const QString kChave = QStringLiteral("35261212345678000195580010000001231000001230");
const QString kCTe2 = QStringLiteral("35261298765432000199570010000045681000045685");
const QString kNFe2 = QStringLiteral("35261298765432000199550010000078911000078916");

QString base()
{
    return test::tx2Fixture("mdfe_uma_descarga.tx2");
}

// The key of manifest number `n`, with its check digit.
QString chaveDe(int n)
{
    return test::comDigito(QStringLiteral("3526121234567800019558001%1").arg(n, 9, 10, QLatin1Char('0')) + QStringLiteral("1%1").arg(n, 8, 10, QLatin1Char('0')));
}

// The manifest numbered `n`: its key and the fields the key is made of, which the authority compares.
QString numero(QString tx2, int n)
{
    const QString k = chaveDe(n);
    tx2.replace(kChave, k);
    tx2.replace(QStringLiteral("NMDF_10=123\n"), QStringLiteral("NMDF_10=%1\n").arg(n));
    tx2.replace(QStringLiteral("CMDF_11=00000123\n"), QStringLiteral("CMDF_11=%1\n").arg(n, 8, 10, QLatin1Char('0')));
    tx2.replace(QStringLiteral("CDV_12=0\n"), QStringLiteral("CDV_12=%1\n").arg(k.right(1)));
    return tx2;
}

// A second unloading town (Rio de Janeiro) with its own CT-e and NF-e; the trip ends in RJ.
QString duasDescargas(QString tx2)
{
    tx2.replace(QStringLiteral("UFFIM_19=SP"), QStringLiteral("UFFIM_19=RJ"));
    tx2.replace(QStringLiteral("QCTE_69=1"), QStringLiteral("QCTE_69=2"));
    tx2.replace(QStringLiteral("QNFE_71=1"), QStringLiteral("QNFE_71=2"));
    tx2.replace(QStringLiteral("salvarinfMunDescarga\n"),
                QStringLiteral("salvarinfMunDescarga\nincluirinfMunDescarga\nCMUNDESCARGA_46=3304557\nXMUNDESCARGA_47=RIO DE JANEIRO\n"
                               "incluirinfCTe\nCHCTE_49=") +
                    kCTe2 + QStringLiteral("\nsalvarinfCTe\nincluirinfNFe\nCHNFE_58=") + kNFe2 + QStringLiteral("\nsalvarinfNFe\nsalvarinfMunDescarga\n"));
    return tx2;
}

QString ciotSeguro(QString tx2)
{
    tx2.replace(QStringLiteral("UF_RODO_36=SP\n"), QStringLiteral("UF_RODO_36=SP\nCATEGCOMBVEIC_RODO_213=02\n"));
    return tx2 + QStringLiteral("INCLUIRINFCIOT\nCIOT_RODO_3=123456789012\nCNPJ_RODO_161=11222333000181\nSALVARINFCIOT\n"
                                "incluirdisp\nCNPJFORN_RODO_25=22333444000162\nCNPJPG_RODO_26=12345678000195\nNCOMPRA_RODO_27=555\n"
                                "VVALEPED_RODO_71=48.90\nTPVALEPED_RODO_212=01\nsalvardisp\n"
                                "incluirseg\nRESPSEG_153=1\nCNPJ_154=12345678000195\nXSEG_156=SEGURADORA UNIAO\nCNPJ_157=44555666000124\n"
                                "NAPOL_158=AP-9\nINCLUIRNAVER\nNAVER_159=AV-1\nSALVARNAVER\nINCLUIRNAVER\nNAVER_159=AV-2\nSALVARNAVER\nsalvarseg\n");
}

QString contratanteSeguro(QString tx2)
{
    return tx2 + QStringLiteral("INCLUIRINFCONTRATANTE\nXNOME_210=ATACADO CENTRAL\nCNPJ_RODO_173=33444555000143\nNROCONTRATO_219=C-77\n"
                                "VCONTRATOGLOBAL_220=9000.00\nSALVARINFCONTRATANTE\n"
                                "incluirseg\nRESPSEG_153=2\nCNPJ_154=33444555000143\nXSEG_156=SEGURADORA UNIAO\nCNPJ_157=44555666000124\n"
                                "NAPOL_158=AP-10\nINCLUIRNAVER\nNAVER_159=AV-3\nSALVARNAVER\nsalvarseg\n"
                                "incluirinfPag\nXNOME_185=ATACADO CENTRAL\nCNPJ_187=33444555000143\nVCONTRATO_189=9000.00\nINDPAG_190=1\n"
                                "CODBANCO_191=001\nCODAGENCIA_192=12345\nsalvarinfPag\n"
                                "incluirComp\nTPCOMP_194=01\nVCOMP_195=8000.00\nsalvarComp\nincluirComp\nTPCOMP_194=02\nVCOMP_195=1000.00\nsalvarComp\n"
                                "incluirinfPrazo\nNPARCELA_197=001\nDVENC_198=2027-01-10\nVPARCELA_199=4500.00\nsalvarinfPrazo\n"
                                "incluirinfPrazo\nNPARCELA_197=002\nDVENC_198=2027-02-10\nVPARCELA_199=4500.00\nsalvarinfPrazo\n");
}

// A second driver, a tractor owned by a third party and a trailer of its own owner.
QString segundoCondutor(QString tx2)
{
    tx2.replace(QStringLiteral("CAPM3_RODO_9=90\n"), QStringLiteral("CAPM3_RODO_9=90\nCPF_RODO_28=11144477735\nRNTRC_RODO_11=87654321\n"
                                                                     "XNOME_RODO_30=ANTONIO TRANSPORTES\nIE_RODO_31=ISENTO\nUF_RODO_32=MG\nTPPROP_33=2\n"));
    return tx2 + QStringLiteral("incluircondutor\nXNOME_RODO_13=MARIA SOUZA\nCPF_RODO_14=98765432100\nsalvarcondutor\n"
                                "incluirveicReboque\nCINT_RODO_16=R01\nPLACA_RODO_17=DEF4G56\nTARA_RODO_18=6000\nCAPKG_RODO_19=30000\n"
                                "CNPJ_RODO_38=55666777000105\nRNTRC_RODO_22=11223344\nXNOME_RODO_39=REBOQUES SUL LTDA\nIE_RODO_40=123456789\n"
                                "UF_RODO_41=PR\nTPPROP_42=2\nTPCAR_RODO_43=02\nUF_RODO_44=PR\nsalvarveicReboque\n");
}

// xmlsec1 --verify of the signature of the MDF-e element `elemento` (infMDFe, infEvento) against the CA.
bool xmlsec1VerificaMDFe(const QTemporaryDir &dir, const QByteArray &xml, const QString &caPem, const char *elemento)
{
    return test::xmlsec1Verifica(dir, xml, caPem, elemento, "http://www.portalfiscal.inf.br/mdfe");
}

class MDFeAutorizacao : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        ASSERT_TRUE(test::iniciaAutoridade(sefaz, pki, QStringLiteral(KORVA_XSD_DIR)));
        std::vector<ServidorSefaz> rows;
        for (const char *service : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "Autorizacao"})
            rows.push_back({QStringLiteral("MDFe"), QLatin1String(service), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
                            sefaz.url(QStringLiteral("/MDFe/%1").arg(QLatin1String(service))).toString()});
        rows.push_back({QStringLiteral("MDFe"), QStringLiteral("StatusServico"), QStringLiteral("SP"), 1, QStringLiteral("moContingencia"),
                        sefaz.url(QStringLiteral("/MDFe/contingencia/StatusServico")).toString()});
        servidores = std::make_shared<TabelaServidoresSefaz>(rows);
        configurar(mdfe);
        ASSERT_TRUE(saida.isValid());
    }

    void configurar(TspdMDFe &c) const
    {
        test::configurarComponente(c, pki, servidores, 5);
        c.DiretorioXmlDestinatario() = saida.path();
    }

    // Converts, signs and sends the text: the reply read as the send reads it.
    edoc::TRetornoManager enviar(const QString &tx2, QByteArray *assinado = nullptr)
    {
        const QString xml = mdfe.AssinarMDFe(mdfe.ConverterTx2ParaXml(tx2));
        if (assinado)
            *assinado = xml.toUtf8();
        return edoc::LerRetornoEnvioLote(mdfe.EnviarMDFeSincrono(xml));
    }

    QByteArray processado(const QString &chave) const { return test::readFile(QDir(saida.path()).filePath(chave + QStringLiteral("-mdfe.xml"))); }

    edoc::TRetornoManager consultar(const QString &chave) { return edoc::LerRetornoSefaz(mdfe.ConsultarMDFe(chave)); }

    // The last event the stand-in registered.
    standins::EventoRegistrado ultimoEvento() const
    {
        const auto eventos = sefaz.eventos();
        return eventos.empty() ? standins::EventoRegistrado() : eventos.back();
    }

    SefazStandin sefaz;
    std::shared_ptr<TabelaServidoresSefaz> servidores;
    TspdMDFe mdfe;
    QTemporaryDir saida;
};

// Each kind of manifest converts to XML that its national schemas accept, carries a signature xmlsec1 verifies,
// is authorised and leaves its processed document.
// The authority's rules of content for the MDF-e, one row per class its layout has (the one-town manifest issued
// 2026-12-14 08:00 -03:00 by the certificate's company): each refused with its code of the published list and no
// protocol; the control row and the rows at the edge of the date rules are authorised; the same key again is a duplicate.
TEST_F(MDFeAutorizacao, TheAuthorityRefusesEachClassOfContentOfAManifestWithItsPublishedCode)
{
    const QDateTime emissao = QDateTime::fromString(QStringLiteral("2026-12-14T08:00:00-03:00"), Qt::ISODate);
    const struct
    {
        const char *nome;
        QString tx2;
        qint64 relogio; // seconds after the issue
        const char *cStat;
    } casos[] = {
        {"control: the manifest as it stands", base(), 60, "100"},
        {"number other than the key's", QString(base()).replace(QStringLiteral("NMDF_10=123\n"), QStringLiteral("NMDF_10=124\n")), 60, "227"},
        {"issued 5 minutes ahead of the authority's clock", base(), -300, "100"},
        {"issued 5 minutes and a second ahead", base(), -301, "212"},
        {"issued 30 days before the clock", base(), 30 * 86400, "100"},
        {"issued 30 days and a second before", base(), 30 * 86400 + 1, "228"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        sefaz.carregar({});
        sefaz.setInstante(emissao.addSecs(c.relogio));
        const edoc::TRetornoManager r = enviar(c.tx2);
        EXPECT_EQ(r.situacao, QLatin1String(c.cStat)) << r.descricaoSituacao.toStdString();
        EXPECT_EQ(r.protocolo.isEmpty(), QLatin1String(c.cStat) != QLatin1String("100"));
        EXPECT_EQ(sefaz.manifestos().size(), QLatin1String(c.cStat) == QLatin1String("100") ? 1u : 0u);
    }
    sefaz.carregar({});
    sefaz.setInstante(emissao.addSecs(60));
    EXPECT_EQ(enviar(base()).situacao, "100");
    EXPECT_EQ(enviar(base()).situacao, "204");
}

TEST_F(MDFeAutorizacao, EachKindOfManifestValidatesVerifiesAndIsAuthorised)
{
    const struct
    {
        const char *name;
        QString tx2;
        QString trecho; // what sets the kind apart in the processed document
    } cases[] = {
        {"one unloading town", numero(base(), 201), QStringLiteral("<infDoc><infMunDescarga><cMunDescarga>3550308</cMunDescarga>")},
        {"two unloading towns", numero(duasDescargas(base()), 202),
         QStringLiteral("<infMunDescarga><cMunDescarga>3304557</cMunDescarga><xMunDescarga>RIO DE JANEIRO</xMunDescarga><infCTe><chCTe>") + kCTe2},
        {"CIOT, toll voucher and insurance", numero(ciotSeguro(base()), 203),
         QStringLiteral("<infCIOT><CIOT>123456789012</CIOT><CNPJ>11222333000181</CNPJ></infCIOT>")},
        {"contracting party, freight payment and insurance", numero(contratanteSeguro(base()), 204),
         QStringLiteral("<infContratante><xNome>ATACADO CENTRAL</xNome><CNPJ>33444555000143</CNPJ>")},
        {"a second driver and a trailer", numero(segundoCondutor(base()), 205),
         QStringLiteral("</condutor><condutor><xNome>MARIA SOUZA</xNome><CPF>98765432100</CPF></condutor>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MDFeConvertido convertido = ConverterTx2MDFe(c.tx2);
        QByteArray assinado;
        const edoc::TRetornoManager r = enviar(c.tx2, &assinado);
        EXPECT_EQ(test::xmllintErrors(*folder, assinado, "mdfe_v3.00/mdfe_v3.00.xsd").toStdString(), "");
        // The manifest's schema leaves the modal open: the road modal has a schema of its own.
        EXPECT_EQ(test::xmllintErrors(*folder, ElementoXml(assinado, QStringLiteral("rodo")), "mdfe_v3.00/mdfeModalRodoviario_v3.00.xsd").toStdString(), "");
        EXPECT_TRUE(xmlsec1VerificaMDFe(*folder, assinado, pki.caPem, "infMDFe"));
        EXPECT_EQ(r.situacao, QStringLiteral("100")) << r.descricaoSituacao.toStdString();
        EXPECT_EQ(edoc::RetornaSituacaoPorStatus(r.situacao.toInt()), QStringLiteral("A"));
        EXPECT_EQ(r.chaveAcesso, convertido.chave);
        EXPECT_EQ(r.protocolo.size(), 15);
        const QByteArray proc = processado(convertido.chave);
        ASSERT_FALSE(proc.isEmpty());
        EXPECT_EQ(test::xmllintErrors(*folder, proc, "mdfe_v3.00/procMDFe_v3.00.xsd").toStdString(), "");
        EXPECT_TRUE(xmlsec1VerificaMDFe(*folder, proc, pki.caPem, "infMDFe"));
        EXPECT_TRUE(proc.contains(c.trecho.toUtf8())) << c.trecho.toStdString();
        EXPECT_TRUE(proc.contains(QByteArray("<nProt>" + r.protocolo.toUtf8() + "</nProt>")));
    }
    EXPECT_EQ(sefaz.manifestos().size(), 5u);
}

// Each outcome of the authority reaches the send's reader with the code the situation is read from; only the
// authorised manifest leaves a file.
TEST_F(MDFeAutorizacao, EachOutcomeOfTheSendReachesTheReaderWithItsSituation)
{
    const struct
    {
        const char *name;
        int cenario;
        const char *cStat;
        const char *situacao;
    } cases[] = {
        {"authorised", 0, "100", "A"},
        {"rejected", 539, "539", "D"},
        {"outage", 108, "108", "D"},
    };
    int n = 300;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString chave = chaveDe(++n);
        sefaz.setCenario(chave, c.cenario);
        const edoc::TRetornoManager r = enviar(numero(base(), n));
        EXPECT_EQ(r.situacao, QLatin1String(c.cStat));
        EXPECT_EQ(edoc::RetornaSituacaoPorStatus(r.situacao.toInt()), QLatin1String(c.situacao));
        EXPECT_FALSE(r.descricaoSituacao.isEmpty());
        EXPECT_EQ(processado(chave).isEmpty(), c.cenario != 0);
    }
    // The same manifest again is a duplicate: processing, to be resolved by a consultation.
    const edoc::TRetornoManager dup = enviar(numero(base(), 301));
    EXPECT_EQ(dup.situacao, QStringLiteral("204"));
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(204), QStringLiteral("P"));
}

// The stand-in checks what it receives: a manifest changed after its signature, or one that breaks its schema.
TEST_F(MDFeAutorizacao, TheStandinRefusesABrokenSignatureOrSchema)
{
    const QString assinado = mdfe.AssinarMDFe(mdfe.ConverterTx2ParaXml(numero(base(), 401)));
    QString alterado = assinado;
    alterado.replace(QStringLiteral("<vCarga>15320.50</vCarga>"), QStringLiteral("<vCarga>15320.51</vCarga>"));
    EXPECT_EQ(edoc::LerRetornoEnvioLote(mdfe.EnviarMDFeSincrono(alterado)).situacao, QStringLiteral("297"));
    // Signed without its totals: the signature verifies, the schema does not.
    QString semTotais = mdfe.ConverterTx2ParaXml(numero(base(), 402));
    semTotais.remove(QRegularExpression(QStringLiteral("<tot>.*</tot>")));
    const edoc::TRetornoManager r = edoc::LerRetornoEnvioLote(mdfe.EnviarMDFeSincrono(mdfe.AssinarMDFe(semTotais)));
    EXPECT_EQ(r.situacao, QStringLiteral("215"));
    EXPECT_TRUE(r.descricaoSituacao.startsWith(QStringLiteral("Rejeicao: Falha no schema XML do MDF-e"))) << r.descricaoSituacao.toStdString();
    EXPECT_TRUE(sefaz.manifestos().empty());
    // An unsigned manifest is refused before anything is sent.
    const int antes = sefaz.requisicoes().size();
    EXPECT_THROW(mdfe.EnviarMDFeSincrono(mdfe.ConverterTx2ParaXml(numero(base(), 403))), OperacaoFiscalError);
    EXPECT_EQ(sefaz.requisicoes().size(), antes);
}

// Cancellation: registered with 135, the consultation then answers 101 with the cancellation's protocol (C); a
// second cancellation, another protocol or a closed manifest are refused.
TEST_F(MDFeAutorizacao, ACancellationReachesSituationCAndItsEvent)
{
    const edoc::TRetornoManager a = enviar(base());
    ASSERT_EQ(a.situacao, QStringLiteral("100"));
    const QString dh = QStringLiteral("2026-12-14T10:00:00");
    // Another protocol is refused.
    const edoc::TRetornoManager errado =
        edoc::LerRetornoEvento(mdfe.CancelarMDFe(kChave, QStringLiteral("135260099999999"), QStringLiteral("Carga devolvida ao remetente"), dh,
                                                 QStringLiteral("1"), QStringLiteral("-03:00")));
    EXPECT_EQ(errado.situacao, QStringLiteral("222"));
    const edoc::TRetornoManager c = edoc::LerRetornoEvento(
        mdfe.CancelarMDFe(kChave, a.protocolo, QStringLiteral("Carga devolvida ao remetente"), dh, QStringLiteral("1"), QStringLiteral("-03:00")));
    EXPECT_EQ(c.situacao, QStringLiteral("135"));
    EXPECT_EQ(c.chaveAcesso, kChave);
    EXPECT_EQ(c.protocoloCancelamento.size(), 15);
    const standins::EventoRegistrado e = ultimoEvento();
    EXPECT_EQ(e.tipo, QStringLiteral("110111"));
    EXPECT_EQ(e.sequencia, 1);
    EXPECT_EQ(test::xmllintErrors(*folder, e.evento, "mdfe_v3.00/eventoMDFe_v3.00.xsd").toStdString(), "");
    EXPECT_TRUE(xmlsec1VerificaMDFe(*folder, e.evento, pki.caPem, "infEvento"));
    EXPECT_TRUE(e.evento.contains("<dhEvento>2026-12-14T10:00:00-03:00</dhEvento>"));

    const edoc::TRetornoManager q = consultar(kChave);
    EXPECT_EQ(q.situacao, QStringLiteral("101"));
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(q.situacao.toInt()), QStringLiteral("C"));
    EXPECT_EQ(q.protocolo, a.protocolo);
    EXPECT_EQ(q.protocoloCancelamento, c.protocoloCancelamento);
    EXPECT_FALSE(q.dataCancelamento.isEmpty());

    const edoc::TRetornoManager de_novo = edoc::LerRetornoEvento(
        mdfe.CancelarMDFe(kChave, a.protocolo, QStringLiteral("Carga devolvida ao remetente"), dh, QStringLiteral("2"), QStringLiteral("-03:00")));
    EXPECT_EQ(de_novo.situacao, QStringLiteral("218"));
    const edoc::TRetornoManager fechar = edoc::LerRetornoEvento(mdfe.EncerrarMDFe(kChave, a.protocolo, dh, QStringLiteral("1"), QStringLiteral("2026-12-14"),
                                                                                  QStringLiteral("35"), QStringLiteral("3550308"), QStringLiteral("-03:00")));
    EXPECT_EQ(fechar.situacao, QStringLiteral("218"));
    ASSERT_EQ(sefaz.manifestos().size(), 1u);
    EXPECT_EQ(sefaz.manifestos()[0].situacao, ManifestoAutoridade::Situacao::Cancelado);
}

// Closing: at the manifest's last unloading town and its state, not at the issuer's town the caller gives; the
// consultation then answers 132 with the closing's protocol and date (E), and a cancellation is refused.
TEST_F(MDFeAutorizacao, AClosingTakesTheLastUnloadingTownAndReachesSituationE)
{
    const edoc::TRetornoManager a = enviar(duasDescargas(base()));
    ASSERT_EQ(a.situacao, QStringLiteral("100"));
    // The issuer's state and town (Campinas, SP), as the closing query reads them.
    const edoc::TRetornoManager f = edoc::LerRetornoEvento(mdfe.EncerrarMDFe(kChave, a.protocolo, QStringLiteral("2026-12-15T18:00:00-03:00"),
                                                                             QStringLiteral("1"), QStringLiteral("2026-12-15"), QStringLiteral("35"),
                                                                             QStringLiteral("3509502"), QStringLiteral("-03:00")));
    EXPECT_EQ(f.situacao, QStringLiteral("135"));
    const standins::EventoRegistrado e = ultimoEvento();
    EXPECT_EQ(e.tipo, QStringLiteral("110112"));
    EXPECT_TRUE(e.evento.contains("<dtEnc>2026-12-15</dtEnc><cUF>33</cUF><cMun>3304557</cMun>")) << e.evento.toStdString();
    EXPECT_TRUE(xmlsec1VerificaMDFe(*folder, e.evento, pki.caPem, "infEvento"));

    const edoc::TRetornoManager q = consultar(kChave);
    EXPECT_EQ(q.situacao, QStringLiteral("132"));
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(q.situacao.toInt()), QStringLiteral("E"));
    EXPECT_EQ(q.protocoloEncerramento, f.protocoloCancelamento) << "the event reader keeps an event's protocol in protocoloCancelamento";
    EXPECT_FALSE(q.dataEncerramento.isEmpty());
    EXPECT_TRUE(q.protocoloCancelamento.isEmpty());

    const edoc::TRetornoManager cancelar = edoc::LerRetornoEvento(mdfe.CancelarMDFe(
        kChave, a.protocolo, QStringLiteral("Carga devolvida ao remetente"), QStringLiteral("2026-12-15T19:00:00-03:00"), QStringLiteral("1"), QString()));
    EXPECT_EQ(cancelar.situacao, QStringLiteral("609"));
}

// The closing place: from the manifest the component signed, from its processed file when another component
// sent it, and from the caller only when neither is there.
TEST_F(MDFeAutorizacao, TheClosingPlaceComesFromTheManifestWhereverTheComponentKnowsIt)
{
    const struct
    {
        const char *name;
        bool arquivo;   // the processed file stays in the output folder
        const char *esperado;
    } cases[] = {
        {"processed file of an earlier send", true, "<cUF>33</cUF><cMun>3304557</cMun>"},
        {"nothing known: the caller's place", false, "<cUF>35</cUF><cMun>3509502</cMun>"},
    };
    int n = 500;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString chave = chaveDe(++n);
        const edoc::TRetornoManager a = enviar(numero(duasDescargas(base()), n));
        ASSERT_EQ(a.situacao, QStringLiteral("100"));
        if (!c.arquivo)
            QFile::remove(QDir(saida.path()).filePath(chave + QStringLiteral("-mdfe.xml")));
        TspdMDFe outro;
        configurar(outro);
        const edoc::TRetornoManager f = edoc::LerRetornoEvento(outro.EncerrarMDFe(chave, a.protocolo, QStringLiteral("2026-12-15T18:00:00-03:00"),
                                                                                  QStringLiteral("1"), QStringLiteral("2026-12-15"), QStringLiteral("35"),
                                                                                  QStringLiteral("3509502"), QStringLiteral("-03:00")));
        EXPECT_EQ(f.situacao, QStringLiteral("135"));
        EXPECT_TRUE(ultimoEvento().evento.contains(c.esperado)) << ultimoEvento().evento.toStdString();
    }
    EXPECT_EQ(TspdMDFe::LocalDeEncerramentoMDFe(ConverterTx2MDFe(duasDescargas(base())).xml).codigoMunicipio, QStringLiteral("3304557"));
    EXPECT_TRUE(TspdMDFe::LocalDeEncerramentoMDFe(QByteArray("<MDFe/>")).codigoMunicipio.isEmpty());
}

// Each driver inclusion is an event of its own: the second carries sequence 2, and both are the manifest's
// events in the consultation; the manifest stays authorised.
TEST_F(MDFeAutorizacao, ASecondDriverInclusionCarriesSequenceTwo)
{
    const edoc::TRetornoManager a = enviar(base());
    ASSERT_EQ(a.situacao, QStringLiteral("100"));
    const QString dh = QStringLiteral("2026-12-14T11:00:00-03:00");
    const edoc::TRetornoManager um =
        edoc::LerRetornoEvento(mdfe.IncluirCondutorMDFe(kChave, dh, QStringLiteral("PEDRO ALVES"), QStringLiteral("52998224725"), QString()));
    const edoc::TRetornoManager dois =
        edoc::LerRetornoEvento(mdfe.IncluirCondutorMDFe(kChave, dh, QStringLiteral("ANA LIMA"), QStringLiteral("11144477735"), QString()));
    EXPECT_EQ(um.situacao, QStringLiteral("135"));
    EXPECT_EQ(dois.situacao, QStringLiteral("135"));
    const auto eventos = sefaz.eventos();
    ASSERT_EQ(eventos.size(), 2u);
    EXPECT_EQ(eventos[0].tipo, QStringLiteral("110114"));
    EXPECT_EQ(eventos[0].sequencia, 1);
    EXPECT_EQ(eventos[1].sequencia, 2);
    EXPECT_TRUE(eventos[1].evento.contains("<condutor><xNome>ANA LIMA</xNome><CPF>11144477735</CPF></condutor>"));
    EXPECT_TRUE(eventos[1].evento.contains(QByteArray("Id=\"ID110114" + kChave.toUtf8() + "002\"")));
    EXPECT_TRUE(xmlsec1VerificaMDFe(*folder, eventos[1].evento, pki.caPem, "infEvento"));
    // A sequence given twice is the duplicate the authority refuses.
    const edoc::TRetornoManager repetido = edoc::LerRetornoEvento(
        mdfe.IncluirCondutorMDFe(kChave, dh, QStringLiteral("ANA LIMA"), QStringLiteral("11144477735"), QString(), QStringLiteral("2")));
    EXPECT_EQ(repetido.situacao, QStringLiteral("631"));

    const QString consulta = mdfe.ConsultarMDFe(kChave);
    EXPECT_EQ(edoc::LerRetornoSefaz(consulta).situacao, QStringLiteral("100"));
    EXPECT_EQ(consulta.count(QStringLiteral("<tpEvento>110114</tpEvento>")), 4) << "each event and its registration";
    // Each event as the processed event of the national layout (the consultation's schema leaves one open element
    // there; the readers take the event and its registration side by side, as procEventoMDFe holds them).
    for (const QByteArray &proc : ElementosXml(consulta.toUtf8(), QStringLiteral("procEventoMDFe")))
        EXPECT_EQ(test::xmllintErrors(*folder, proc, "mdfe_v3.00/procEventoMDFe_v3.00.xsd").toStdString(), "");
}

// The status goes to the server of the operation mode: the normal one, or the contingency one.
TEST_F(MDFeAutorizacao, TheStatusHonoursTheOperationMode)
{
    const edoc::TRetornoManager normal = edoc::LerRetornoStatusServico(mdfe.StatusDoServicoMDFe());
    EXPECT_EQ(normal.situacao, QStringLiteral("107"));
    mdfe.ModoOperacao = QStringLiteral("moContingencia");
    sefaz.setStatusServico(108, QStringLiteral("Servico Paralisado Momentaneamente"));
    const edoc::TRetornoManager contingencia = edoc::LerRetornoStatusServico(mdfe.StatusDoServicoMDFe());
    EXPECT_EQ(contingencia.situacao, QStringLiteral("108"));
    ASSERT_EQ(sefaz.requisicoes().size(), 2);
    EXPECT_EQ(sefaz.requisicoes()[0].path, "/MDFe/StatusServico");
    EXPECT_EQ(sefaz.requisicoes()[1].path, "/MDFe/contingencia/StatusServico");
    EXPECT_EQ(test::xmllintErrors(*folder, ElementoXml(sefaz.requisicoes()[1].body, QStringLiteral("consStatServMDFe")),
                                  "mdfe_v3.00/consStatServMDFe_v3.00.xsd")
                  .toStdString(),
              "");
    // Consultation has no contingency server here: refused before anything is sent.
    try {
        mdfe.ConsultarMDFe(kChave);
        ADD_FAILURE() << "did not throw";
    } catch (const OperacaoFiscalError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não há endereço da SEFAZ para a consulta do documento do MDF-e da UF SP em homologação no modo \"Contingência\". Peça a quem "
                                              "cadastra os servidores da SEFAZ que inclua este endereço, ou escolha outro modo de emissão."));
    }
    EXPECT_EQ(sefaz.requisicoes().size(), 2);
}

// What the authority would refuse is refused before sending, in Portuguese.
TEST_F(MDFeAutorizacao, InvalidInputIsRefusedBeforeSending)
{
    const QString prot = QStringLiteral("135260000000001");
    const QString dh = QStringLiteral("2026-12-14T10:00:00-03:00");
    const QString just = QStringLiteral("Carga devolvida ao remetente");
    const struct
    {
        const char *name;
        std::function<void()> call;
        QString message;
    } cases[] = {
        {"short key", [&] { mdfe.ConsultarMDFe(QStringLiteral("3526")); }, QStringLiteral("Chave de acesso inválida: \"3526\" (a chave tem 44 dígitos).")},
        {"protocol", [&] { mdfe.CancelarMDFe(kChave, QStringLiteral("12"), just, dh, QStringLiteral("1"), QString()); },
         QStringLiteral("Protocolo de autorização inválido: \"12\" (15 dígitos).")},
        {"short justification", [&] { mdfe.CancelarMDFe(kChave, prot, QStringLiteral("curta"), dh, QStringLiteral("1"), QString()); },
         QStringLiteral("A justificativa deve ter de 15 a 255 caracteres.")},
        {"date without zone", [&] { mdfe.CancelarMDFe(kChave, prot, just, QStringLiteral("2026-12-14T10:00:00"), QStringLiteral("1"), QString()); },
         QStringLiteral("Fuso horário do evento não informado ou inválido: \"\".")},
        {"sequence", [&] { mdfe.CancelarMDFe(kChave, prot, just, dh, QStringLiteral("0"), QString()); },
         QStringLiteral("Sequência do evento inválida: \"0\".")},
        {"closing date", [&] {
             mdfe.EncerrarMDFe(kChave, prot, dh, QStringLiteral("1"), QStringLiteral("15/12/2026"), QStringLiteral("35"), QStringLiteral("3550308"), QString());
         },
         QStringLiteral("Data de encerramento inválida: \"15/12/2026\" (AAAA-MM-DD).")},
        {"town of another state", [&] {
             mdfe.EncerrarMDFe(kChave, prot, dh, QStringLiteral("1"), QStringLiteral("2026-12-15"), QStringLiteral("35"), QStringLiteral("3304557"), QString());
         },
         QStringLiteral("Local de encerramento inválido: UF \"35\", município \"3304557\" (códigos IBGE).")},
        {"driver's CPF", [&] { mdfe.IncluirCondutorMDFe(kChave, dh, QStringLiteral("PEDRO ALVES"), QStringLiteral("529.982.247-25"), QString()); },
         QStringLiteral("CPF do condutor inválido: \"529.982.247-25\" (11 dígitos).")},
        {"driver's name", [&] { mdfe.IncluirCondutorMDFe(kChave, dh, QStringLiteral(" "), QStringLiteral("52998224725"), QString()); },
         QStringLiteral("O nome do condutor deve ter de 2 a 60 caracteres.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "did not throw";
        } catch (const OperacaoFiscalError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
}

// On either backend, the letters the consultations give after a cancellation and a closing are what the
// manifests' rows keep, and the stand-in holds each manifest's events.
TEST_F(MDFeAutorizacao, CancellationAndClosingReachTheManifestsRowsOnEitherBackend)
{
    test::FreshDatabase db = test::freshDatabase();
    const QString cancelado = chaveDe(601), encerrado = chaveDe(602);
    int id = 0;
    for (const QString &chave : {cancelado, encerrado})
        db.connection->execute(QStringLiteral("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, NUMERO_MDFE, SERIE, CHAVE_ACESSO, SITUACAO_MDFE) "
                                              "VALUES (:ID, 1, :NUM, '1', :CHAVE, 'D')"),
                               db::Params{{QStringLiteral("ID"), ++id}, {QStringLiteral("NUM"), 600 + id}, {QStringLiteral("CHAVE"), chave}});
    auto gravar = [&](const QString &chave, const edoc::TRetornoManager &r) {
        db.connection->execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = :SIT WHERE CHAVE_ACESSO = :CHAVE"),
                               db::Params{{QStringLiteral("SIT"), edoc::RetornaSituacaoPorStatus(r.situacao.toInt())}, {QStringLiteral("CHAVE"), chave}});
    };
    const edoc::TRetornoManager a1 = enviar(numero(base(), 601));
    const edoc::TRetornoManager a2 = enviar(numero(duasDescargas(base()), 602));
    gravar(cancelado, a1);
    gravar(encerrado, a2);
    const QString dh = QStringLiteral("2026-12-15T18:00:00-03:00");
    mdfe.CancelarMDFe(cancelado, a1.protocolo, QStringLiteral("Carga devolvida ao remetente"), dh, QStringLiteral("1"), QString());
    mdfe.IncluirCondutorMDFe(encerrado, dh, QStringLiteral("PEDRO ALVES"), QStringLiteral("52998224725"), QString());
    mdfe.EncerrarMDFe(encerrado, a2.protocolo, dh, QStringLiteral("1"), QStringLiteral("2026-12-15"), QStringLiteral("35"), QStringLiteral("3509502"), QString());
    gravar(cancelado, consultar(cancelado));
    gravar(encerrado, consultar(encerrado));
    const db::ResultSet linhas = db.connection->query(QStringLiteral("SELECT CHAVE_ACESSO, SITUACAO_MDFE FROM KORVA_FIS.MDFE ORDER BY ID_MDFE"));
    ASSERT_EQ(linhas.rowCount(), 2);
    EXPECT_EQ(linhas.value(0, QStringLiteral("SITUACAO_MDFE")).toString(), QStringLiteral("C"));
    EXPECT_EQ(linhas.value(1, QStringLiteral("SITUACAO_MDFE")).toString(), QStringLiteral("E"));
    std::vector<std::pair<QString, QString>> eventos;
    for (const standins::EventoRegistrado &e : sefaz.eventos())
        eventos.emplace_back(e.chave, e.tipo);
    const std::vector<std::pair<QString, QString>> esperados{
        {cancelado, QStringLiteral("110111")}, {encerrado, QStringLiteral("110114")}, {encerrado, QStringLiteral("110112")}};
    EXPECT_EQ(eventos, esperados);
}

} // namespace mdfe_autorizacao_test
