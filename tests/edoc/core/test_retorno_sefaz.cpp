#include "edoc/core/RetornoSefaz.h"
#include "platform/fiscal/SpdComponents.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

const char *const kStatus = R"(<retConsStatServ xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>107</cStat><xMotivo>Serviço em Operação</xMotivo>
<cUF>35</cUF><dhRecbto>2023-05-17T14:03:22-03:00</dhRecbto><tMed>1</tMed></retConsStatServ>)";

const char *const kConsultaAutorizada = R"(<retConsSitNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
<tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo><cUF>35</cUF>
<dhRecbto>2023-05-18T09:00:01-03:00</dhRecbto><chNFe>35230512345678000195550010000045121000045123</chNFe>
<protNFe versao="4.00"><infProt Id="ID135230000123456"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>
<chNFe>35230512345678000195550010000045121000045123</chNFe><dhRecbto>2023-05-17T14:03:22-03:00</dhRecbto>
<nProt>135230000123456</nProt><digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>
</retConsSitNFe>)";

const char *const kConsultaCancelada = R"(<retConsSitNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>
<protNFe versao="4.00"><infProt><chNFe>35230512345678000195550010000045121000045123</chNFe><dhRecbto>2023-05-17T14:03:22-03:00</dhRecbto>
<nProt>135230000123456</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>
<procEventoNFe versao="1.00"><evento><infEvento><tpEvento>110111</tpEvento></infEvento></evento>
<retEvento versao="1.00"><infEvento><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>
<chNFe>35230512345678000195550010000045121000045123</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento>
<dhRegEvento>2023-05-19T10:11:12-03:00</dhRegEvento><nProt>135230000999999</nProt></infEvento></retEvento></procEventoNFe>
</retConsSitNFe>)";

const char *const kConsultaComCiencia = R"(<retConsSitNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>
<procEventoNFe versao="1.00"><retEvento versao="1.00"><infEvento><cStat>135</cStat>
<chNFe>35230512345678000195550010000045121000045123</chNFe><tpEvento>210210</tpEvento>
<dhRegEvento>2023-05-19T10:11:12-03:00</dhRegEvento><nProt>135230000888888</nProt></infEvento></retEvento></procEventoNFe>
</retConsSitNFe>)";

const char *const kEncerramentoMdfe = R"(<retConsSitMDFe xmlns="http://www.portalfiscal.inf.br/mdfe" versao="3.00">
<cStat>132</cStat><xMotivo>Encerramento de MDF-e homologado</xMotivo>
<protMDFe versao="3.00"><infProt><chMDFe>50230512345678000195580010000001231000001234</chMDFe><dhRecbto>2023-05-10T08:00:00-04:00</dhRecbto>
<nProt>950230000000001</nProt></infProt></protMDFe>
<procEventoMDFe versao="3.00"><retEventoMDFe versao="3.00"><infEvento><cStat>135</cStat>
<chMDFe>50230512345678000195580010000001231000001234</chMDFe><tpEvento>110112</tpEvento>
<dhRegEvento>2023-05-12T18:30:00-04:00</dhRegEvento><nProt>950230000000002</nProt></infEvento></retEventoMDFe></procEventoMDFe>
</retConsSitMDFe>)";

// The event service's result element around the batch reply.
const char *const kEventoLote = R"(<nfeResultMsg xmlns="http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4"><retEnvEvento xmlns="http://www.portalfiscal.inf.br/nfe" versao="1.00"><idLote>1</idLote>
<cStat>128</cStat><xMotivo>Lote de evento processado</xMotivo>
<retEvento versao="1.00"><infEvento><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>
<chNFe>35230512345678000195550010000045121000045123</chNFe><tpEvento>210200</tpEvento><xEvento>Confirmacao da Operacao</xEvento>
<dhRegEvento>2023-05-20T07:06:05-03:00</dhRegEvento><nProt>135230000777777</nProt></infEvento></retEvento></retEnvEvento></nfeResultMsg>)";

const char *const kLoteRecebido = R"(<retEnviNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><cStat>103</cStat>
<xMotivo>Lote recebido com sucesso</xMotivo><cUF>50</cUF><infRec><nRec>501000012345678</nRec><tMed>1</tMed></infRec></retEnviNFe>)";

const char *const kRecibo = R"(<retConsReciNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><nRec>501000012345678</nRec>
<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>50</cUF><dhRecbto>2023-05-17T14:05:00-04:00</dhRecbto>
<protNFe versao="4.00"><infProt><chNFe>50230512345678000195550010000000011000000011</chNFe><dhRecbto>2023-05-17T14:04:59-04:00</dhRecbto>
<nProt>150230000000011</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>
<protNFe versao="4.00"><infProt><chNFe>50230512345678000195550010000000021000000022</chNFe><cStat>539</cStat>
<xMotivo>Rejeição: Duplicidade de NF-e</xMotivo></infProt></protNFe>
<protNFe versao="4.00"><infProt><chNFe>50230512345678000195550010000000031000000033</chNFe><cStat>100</cStat></infProt></protNFe>
</retConsReciNFe>)";

const char *const kInutilizacao = R"(<retInutNFe xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00"><infInut><tpAmb>1</tpAmb>
<cStat>102</cStat><xMotivo>Inutilização de número homologado</xMotivo><cUF>50</cUF><ano>23</ano>
<dhRecbto>2023-06-01T10:00:00-04:00</dhRecbto><nProt>150230000055555</nProt></infInut></retInutNFe>)";

const char *const kEventoCte = R"(<retEventoCTe xmlns="http://www.portalfiscal.inf.br/cte" versao="4.00"><infEvento><cStat>135</cStat>
<xMotivo>Evento registrado e vinculado ao CT-e</xMotivo><chCTe>50230512345678000195570010000000011000000015</chCTe>
<dhRegEvento>2023-05-21T11:12:13-04:00</dhRegEvento><nProt>150230000044444</nProt></infEvento></retEventoCTe>)";

TEST(RetornoSefazTest, ServiceStatus)
{
    const TRetornoManager r = LerRetornoStatusServico(QString::fromUtf8(kStatus));
    EXPECT_EQ(r.situacao, QStringLiteral("107"));
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("Serviço em Operação"));
    ASSERT_TRUE(r.XML.has_value());
    EXPECT_EQ(r.XML->size(), 3);
    EXPECT_EQ(r.XML->first(), QStringLiteral(R"(<retConsStatServ xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">)"));
}

struct GeneralCase
{
    const char *name;
    const char *reply;
    const char *situacao, *chave, *protocolo, *autorizacao, *protCanc, *dataCanc, *protEnc, *dataEnc;
};

TEST(RetornoSefazTest, GeneralReader)
{
    const GeneralCase cases[] = {
        {"authorised", kConsultaAutorizada, "100", "35230512345678000195550010000045121000045123", "135230000123456", "17/05/2023 14:03:22", "", "",
         "", ""},
        {"cancelled by event", kConsultaCancelada, "101", "35230512345678000195550010000045121000045123", "135230000123456",
         "17/05/2023 14:03:22", "135230000999999", "19/05/2023 10:11:12", "", ""},
        {"other event is not a cancellation", kConsultaComCiencia, "100", "", "", "", "", "", "", ""},
        {"mdf-e closing", kEncerramentoMdfe, "132", "50230512345678000195580010000001231000001234", "950230000000001", "10/05/2023 08:00:00", "",
         "", "950230000000002", "12/05/2023 18:30:00"},
        {"event batch", kEventoLote, "135", "35230512345678000195550010000045121000045123", "", "", "135230000777777", "20/05/2023 07:06:05", "",
         ""},
    };
    for (const GeneralCase &k : cases) {
        SCOPED_TRACE(k.name);
        const TRetornoManager r = LerRetornoSefaz(QString::fromUtf8(k.reply));
        EXPECT_EQ(r.situacao.toStdString(), k.situacao);
        EXPECT_EQ(r.chaveAcesso.toStdString(), k.chave);
        EXPECT_EQ(r.protocolo.toStdString(), k.protocolo);
        EXPECT_EQ(r.dataAutorizacao.toStdString(), k.autorizacao);
        EXPECT_EQ(r.protocoloCancelamento.toStdString(), k.protCanc);
        EXPECT_EQ(r.dataCancelamento.toStdString(), k.dataCanc);
        EXPECT_EQ(r.protocoloEncerramento.toStdString(), k.protEnc);
        EXPECT_EQ(r.dataEncerramento.toStdString(), k.dataEnc);
    }
}

TEST(RetornoSefazTest, BatchSubmissionAndReceipt)
{
    const TRetornoManager lote = LerRetornoEnvioLote(QString::fromUtf8(kLoteRecebido));
    EXPECT_EQ(lote.situacao, QStringLiteral("103"));
    EXPECT_EQ(lote.recibo, QStringLiteral("501000012345678"));
    EXPECT_EQ(lote.descricaoSituacao, QStringLiteral("Lote recebido com sucesso"));

    // Two documents expected: the third protocol is not stored.
    const TRetornoRecibo recibo = LerRetornoRecibo(QString::fromUtf8(kRecibo), 2);
    EXPECT_EQ(recibo.nRec, QStringLiteral("501000012345678"));
    EXPECT_EQ(recibo.cStat, QStringLiteral("104"));
    EXPECT_EQ(recibo.dhRecbto, QStringLiteral("17/05/2023 14:05:00"));
    EXPECT_TRUE(recibo.cUF.isEmpty());
    ASSERT_EQ(recibo.protNFe.size(), 2u);
    EXPECT_EQ(recibo.protNFe[0].situacao, QStringLiteral("100"));
    EXPECT_EQ(recibo.protNFe[0].protocolo, QStringLiteral("150230000000011"));
    EXPECT_EQ(recibo.protNFe[0].dataAutorizacao, QStringLiteral("17/05/2023 14:04:59"));
    EXPECT_TRUE(recibo.protNFe[0].XML.has_value());
    EXPECT_EQ(recibo.protNFe[1].situacao, QStringLiteral("539"));
    EXPECT_EQ(recibo.protNFe[1].descricaoSituacao, QStringLiteral("Rejeição: Duplicidade de NF-e"));
}

TEST(RetornoSefazTest, EventsAndVoiding)
{
    const TRetornoManager lote = LerRetornoEvento(QString::fromUtf8(kEventoLote));
    EXPECT_EQ(lote.codigoRetorno, QStringLiteral("135"));
    EXPECT_TRUE(lote.situacao.isEmpty());
    EXPECT_EQ(lote.descricaoRetorno, QStringLiteral("Evento registrado e vinculado a NF-e. Confirmacao da Operacao"));
    EXPECT_EQ(lote.protocoloCancelamento, QStringLiteral("135230000777777"));

    const TRetornoManager cte = LerRetornoEvento(QString::fromUtf8(kEventoCte));
    EXPECT_EQ(cte.situacao, QStringLiteral("135"));
    EXPECT_EQ(cte.chaveAcesso, QStringLiteral("50230512345678000195570010000000011000000015"));
    EXPECT_EQ(cte.dataCancelamento, QStringLiteral("21/05/2023 11:12:13"));

    const TRetornoManager cte2 = LerRetornoEventoCTe(QString::fromUtf8(kEventoCte));
    EXPECT_EQ(cte2.protocolo, QStringLiteral("150230000044444"));
    EXPECT_EQ(cte2.dataAutorizacao, QStringLiteral("21/05/2023 11:12:13"));
    EXPECT_EQ(cte2.descricaoSituacao, QStringLiteral("Evento registrado e vinculado ao CT-e"));

    const TRetornoManager inut = LerRetornoInutilizacao(QString::fromUtf8(kInutilizacao));
    EXPECT_EQ(inut.codigoRetorno, QStringLiteral("102"));
    EXPECT_EQ(inut.protocolo, QStringLiteral("150230000055555"));
    EXPECT_EQ(inut.dataAutorizacao, QStringLiteral("01/06/2023 10:00:00"));
}

TEST(RetornoSefazTest, SituationConsultationAndDistribution)
{
    const TRetornoManager sit = LerRetornoConsultaSituacao(QString::fromUtf8(kConsultaAutorizada));
    EXPECT_EQ(sit.situacao, QStringLiteral("100"));
    EXPECT_EQ(sit.protocolo, QStringLiteral("135230000123456"));

    // A distribution reply with one compressed document.
    const QByteArray doc = "<resNFe><chNFe>35230512345678000195550010000045121000045123</chNFe></resNFe>";
    QByteArray gz(1024, '\0');
    z_stream zs = {};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(doc.constData()));
    zs.avail_in = uInt(doc.size());
    zs.next_out = reinterpret_cast<Bytef *>(gz.data());
    zs.avail_out = uInt(gz.size());
    deflate(&zs, Z_FINISH);
    gz.truncate(qsizetype(zs.total_out));
    deflateEnd(&zs);
    const QString reply = QStringLiteral(R"(<retDistDFeInt xmlns="http://www.portalfiscal.inf.br/nfe" versao="1.01"><cStat>138</cStat>
<xMotivo>Documento(s) localizado(s)</xMotivo><loteDistDFeInt><docZip NSU="000000000000101" schema="resNFe_v1.01.xsd">%1</docZip></loteDistDFeInt></retDistDFeInt>)")
                              .arg(QString::fromLatin1(gz.toBase64()));
    const TRetornoManager dist = LerRetornoConsultaSituacao(reply);
    EXPECT_EQ(dist.situacao, QStringLiteral("138"));
    const QString zip = ExtrairDocZip(reply);
    EXPECT_EQ(korva::fiscal::TspdComponent::DescompactarXMLZip(zip.toLatin1()), doc);
    EXPECT_TRUE(ExtrairDocZip(QString::fromUtf8(kStatus)).isEmpty());
    EXPECT_THROW(korva::fiscal::TspdComponent::DescompactarXMLZip("não é base64!"), std::runtime_error);
}

TEST(RetornoSefazTest, MalformedAndEmptyReplies)
{
    EXPECT_ANY_THROW(LerRetornoSefaz(QStringLiteral("<retConsSitNFe><cStat>100</retConsSitNFe>")));
    const TRetornoManager empty = LerRetornoSefaz(QString());
    EXPECT_FALSE(empty.XML.has_value());
    EXPECT_TRUE(empty.situacao.isEmpty());
}

TEST(RetornoSefazTest, StatusLettersAndDates)
{
    const std::pair<int, const char *> letters[] = {{1, "A"},   {100, "A"}, {138, "A"}, {3, "C"},   {101, "C"}, {135, "C"}, {151, "C"},
                                                    {103, "P"}, {104, "P"}, {105, "P"}, {204, "P"}, {501, "P"}, {110, "G"}, {132, "E"},
                                                    {656, "X"}, {2, "D"},   {999, "D"}, {0, "D"},   {-1, "D"}};
    for (const auto &[code, letter] : letters)
        EXPECT_EQ(RetornaSituacaoPorStatus(code).toStdString(), letter) << code;
    EXPECT_EQ(ConverteDataHoraSefaz(QStringLiteral("2023-05-17T14:03:22-03:00")), QStringLiteral("17/05/2023 14:03:22"));
    EXPECT_EQ(ConverteDataHoraSefaz(QStringLiteral("2023-05-17T14:03:22.123")), QStringLiteral("17/05/2023 14:03:22"));
    const QDateTime when(QDate(2023, 5, 17), QTime(4, 3, 2));
    EXPECT_EQ(FormataDataHoraTZD(when, QStringLiteral("-03:00")), QStringLiteral("2023-05-17T04:03:02-03:00"));
    EXPECT_EQ(FormataDataHoraTZD(when, QString()), QStringLiteral("2023-05-17T04:03:02"));
    const QString xml = QStringLiteral("<ret><cStat>135</cStat></ret>");
    EXPECT_EQ(RetornaValorTag(xml, QStringLiteral("<cStat"), QStringLiteral("</cStat")), QStringLiteral("135"));
    EXPECT_TRUE(RetornaValorTag(xml, QStringLiteral("<nProt"), QStringLiteral("</nProt")).isEmpty());
}

} // namespace
