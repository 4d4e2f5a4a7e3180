/*
 * Feeds replies of the tax authority to the readers and compares each field of the result with
 * literal values. A reply starts as fixture bytes, becomes text either as plain UTF-8 or through
 * the decoding under test, and then goes to one reader, which returns a plain struct. Several
 * tests give the same fixture to different readers, because the readers file the same status,
 * protocol or date under different fields. The tests share no state and can run in any order.
 */
#include "edoc/core/RetornoSefaz.h"
#include "platform/fiscal/SpdComponents.h"

#include "platform/xml/XmlErrors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace korva::edoc;

namespace {

// A service reply kept under fixtures/<service>/<outcome>.xml, as its bytes.
QByteArray replyBytes(const char *name)
{
    // KORVA_EDOC_FIXTURES has to expand to a string literal, because the compiler joins it with
    // the "/" that follows.
    QFile file(QStringLiteral(KORVA_EDOC_FIXTURES "/") + QString::fromUtf8(name));
    // ADD_FAILURE is used because a fatal ASSERT cannot stand in a function that returns a value.
    // The test is marked failed but runs on, and the unopened file then reads as an empty array,
    // so later mismatches in the same test follow from this one.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture not found: " << name;
    return file.readAll();
}

// A reply in UTF-8 as the text the readers take.
QString reply(const char *name)
{
    // The encoding declared inside the reply is ignored here. An ISO-8859-1 fixture read this way
    // would lose its accents to replacement characters, so those fixtures go through handedOver
    // instead.
    return QString::fromUtf8(replyBytes(name));
}

TEST(RetornoSefazTest, ServiceStatus)
{
    // This reader puts the reason in descricaoRetorno, while the batch and situation readers below
    // put theirs in descricaoSituacao.
    const TRetornoManager r = LerRetornoStatusServico(reply("retConsStatServ/em-operacao.xml"));
    EXPECT_EQ(r.situacao, QStringLiteral("107"));
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("Serviço em Operação"));
    ASSERT_TRUE(r.XML.has_value());
    // The reply is kept as a list of lines, and the first is the root element with its namespace
    // and version intact. The ASSERT above must come first, since XML is an optional and is
    // dereferenced here.
    EXPECT_EQ(r.XML->size(), 3);
    EXPECT_EQ(r.XML->first(), QStringLiteral(R"(<retConsStatServ xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">)"));
}

// One reply and what the general reader must make of it. An empty string is an expectation too:
// that field has to stay empty, which shows that a protocol or date did not land in the wrong
// pair.
struct GeneralCase
{
    const char *name;
    const char *fixture;
    // After the status and key come three pairs of protocol and date: authorisation, cancellation,
    // closing. The values in each row are positional, so a new field has to be added at the same
    // place in every row.
    const char *situacao, *chave, *protocolo, *autorizacao, *protCanc, *dataCanc, *protEnc, *dataEnc;
};

TEST(RetornoSefazTest, GeneralReader)
{
    // The status comes from the reply, but the pairs depend on which events it holds. The
    // cancelled note keeps its authorisation of 17/05 and gains a cancellation of 19/05; the
    // closed MDF-e fills the closing pair and leaves the cancellation one empty. In the event
    // batch, the confirmation's protocol and date land in the cancellation pair although nothing
    // was cancelled.
    const GeneralCase cases[] = {
        {"authorised", "retConsSitNFe/autorizado.xml", "100", "35230512345678000195550010000045121000045123", "135230000123456",
         "17/05/2023 14:03:22", "", "", "", ""},
        {"cancelled by event", "retConsSitNFe/cancelado.xml", "101", "35230512345678000195550010000045121000045123", "135230000123456",
         "17/05/2023 14:03:22", "135230000999999", "19/05/2023 10:11:12", "", ""},
        {"other event is not a cancellation", "retConsSitNFe/autorizado-com-ciencia.xml", "100", "", "", "", "", "", "", ""},
        {"mdf-e closing", "retConsSitMDFe/encerrado.xml", "132", "50230512345678000195580010000001231000001234", "950230000000001",
         "10/05/2023 08:00:00", "", "", "950230000000002", "12/05/2023 18:30:00"},
        {"event batch", "retEnvEvento/confirmacao-da-operacao.xml", "135", "35230512345678000195550010000045121000045123", "", "",
         "135230000777777", "20/05/2023 07:06:05", "", ""},
    };
    for (const GeneralCase &k : cases) {
        SCOPED_TRACE(k.name);
        const TRetornoManager r = LerRetornoSefaz(reply(k.fixture));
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

// A confirmation's answer as the kit hands it over: the authority's batch answer inside the service's result
// element. From a real answer of a correction letter (the corpus' Unimake__Uninfe__..._01-ret-env-cce.xml): as
// it came (the event's own status), and as the authority answers a batch it refuses as a whole (a schema fault,
// a wrong batch): no event, the batch's status and reason, which the clerk must read. Without any reason the
// clerk's message says so.
TEST(RetornoSefazTest, AnEventBatchRefusedAsAWholeGivesTheBatchsStatusAndReason)
{
    const QString real = reply("retEnvEvento/Unimake__Uninfe__35111253420477000192550550000033071213028272_01-ret-env-cce.xml");
    // Stops the test if the sample holds no event, since removing the events below would then
    // prove nothing.
    ASSERT_TRUE(real.contains(QStringLiteral("<retEvento ")));
    // The wrapper is an extra root in another namespace, so the reader has to find the batch
    // answer below the top element.
    const auto comoOKitEntrega = [](const QString &lote) -> QString {
        return QStringLiteral("<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4\">") + lote + QStringLiteral("</nfeResultMsg>");
    };
    // The batch refused: its events dropped, its status and reason the refusal's.
    const auto recusado = [&](const char *cStat, const char *xMotivo) -> QString {
        // Works on a copy, so each refusal starts again from the untouched answer.
        QString lote = real;
        // The dot does not match a line break, so this relies on the events standing on a single
        // line. Being greedy, it runs from the first opening tag to the last closing one and would
        // take several events at once.
        lote.remove(QRegularExpression(QStringLiteral("<retEvento .*</retEvento>")));
        lote.replace(QStringLiteral("<cStat>128</cStat>"), QStringLiteral("<cStat>%1</cStat>").arg(QLatin1String(cStat)));
        lote.replace(QStringLiteral("<xMotivo>Lote de Evento Processado</xMotivo>"),
                     *xMotivo ? QStringLiteral("<xMotivo>%1</xMotivo>").arg(QString::fromUtf8(xMotivo)) : QString());
        // Catches a sample whose layout defeats the pattern above. A surviving event would supply
        // its own status, and the case would no longer be about the batch.
        EXPECT_FALSE(lote.contains(QStringLiteral("retEvento"))) << lote.toStdString();
        return lote;
    };
    const struct
    {
        const char *nome;
        QString resposta;
        // descricao is the reason as read and motivo is the text shown to the clerk. They differ
        // only in the last row, where the reply has no reason and the message names code 999
        // instead.
        const char *situacao, *descricao, *chave, *protocolo, *motivo;
    } casos[] = {
        {"event registered", comoOKitEntrega(real), "135", "Evento registrado e vinculado a NF-e", "35111253420477000192550550000033071213028272",
         "135110010340539", "Evento registrado e vinculado a NF-e"},
        {"schema fault of the batch", comoOKitEntrega(recusado("215", "Rejeição: Falha no schema XML")), "215", "Rejeição: Falha no schema XML", "", "",
         "Rejeição: Falha no schema XML"},
        {"batch schema fault", comoOKitEntrega(recusado("225", "Rejeição: Falha no Schema XML do lote de eventos")), "225",
         "Rejeição: Falha no Schema XML do lote de eventos", "", "", "Rejeição: Falha no Schema XML do lote de eventos"},
        {"refused without a reason", comoOKitEntrega(recusado("999", "")), "999", "", "", "", "a resposta da Sefaz (código 999) não traz o motivo"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const TRetornoManager r = LerRetornoSefaz(c.resposta);
        // With an event present its own status wins: the real answer carries 128 for the batch and
        // 135 for the event, and 135 is expected. Once the event is gone, the batch's 215, 225 or
        // 999 is what remains.
        EXPECT_EQ(r.situacao.toStdString(), c.situacao);
        EXPECT_EQ(r.descricaoSituacao.toStdString(), c.descricao);
        EXPECT_EQ(r.chaveAcesso.toStdString(), c.chave);
        EXPECT_EQ(r.protocoloCancelamento.toStdString(), c.protocolo);
        EXPECT_EQ(MotivoRetornoSefaz(r).toStdString(), c.motivo);
    }
    // With neither code nor reason the message has no number to quote, so it has a wording of its
    // own.
    EXPECT_EQ(MotivoRetornoSefaz(TRetornoManager{}), QStringLiteral("a resposta da Sefaz não traz situação nem motivo"));
}

TEST(RetornoSefazTest, BatchSubmissionAndReceipt)
{
    // The receipt number read here is the same one the receipt reply below carries as nRec, which
    // ties the two steps of a submission together.
    const TRetornoManager lote = LerRetornoEnvioLote(reply("retEnviNFe/lote-recebido.xml"));
    EXPECT_EQ(lote.situacao, QStringLiteral("103"));
    EXPECT_EQ(lote.recibo, QStringLiteral("501000012345678"));
    EXPECT_EQ(lote.descricaoSituacao, QStringLiteral("Lote recebido com sucesso"));

    // Two documents expected: the third protocol is not stored.
    const TRetornoRecibo recibo = LerRetornoRecibo(reply("retConsReciNFe/lote-processado.xml"), 2);
    EXPECT_EQ(recibo.nRec, QStringLiteral("501000012345678"));
    EXPECT_EQ(recibo.cStat, QStringLiteral("104"));
    EXPECT_EQ(recibo.dhRecbto, QStringLiteral("17/05/2023 14:05:00"));
    EXPECT_TRUE(recibo.cUF.isEmpty());
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(recibo.protNFe.size(), 2u);
    EXPECT_EQ(recibo.protNFe[0].situacao, QStringLiteral("100"));
    EXPECT_EQ(recibo.protNFe[0].protocolo, QStringLiteral("150230000000011"));
    EXPECT_EQ(recibo.protNFe[0].dataAutorizacao, QStringLiteral("17/05/2023 14:04:59"));
    EXPECT_TRUE(recibo.protNFe[0].XML.has_value());
    // The batch's 104 says only that it was processed. Each document has its own outcome: here the
    // first is authorised with 100 and the second rejected with 539.
    EXPECT_EQ(recibo.protNFe[1].situacao, QStringLiteral("539"));
    EXPECT_EQ(recibo.protNFe[1].descricaoSituacao, QStringLiteral("Rejeição: Duplicidade de NF-e"));

    // The reply a document keeps is its lines, without the CR of a CRLF reply.
    QString crlf = reply("retConsReciNFe/lote-processado.xml");
    // Line ends are brought to LF first and only then to CRLF. A fixture already stored with CRLF
    // would otherwise end its lines in CR CR LF, and a stray CR would be left over.
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const TRetornoRecibo fromCrlf = LerRetornoRecibo(crlf, 2);
    ASSERT_EQ(fromCrlf.protNFe.size(), 2u);
    ASSERT_TRUE(fromCrlf.protNFe[0].XML.has_value());
    // More than one line proves that the reply was split at all; otherwise the loop below could
    // pass without testing a line break.
    EXPECT_GT(fromCrlf.protNFe[0].XML->size(), 1);
    for (const QString &line : *fromCrlf.protNFe[0].XML)
        EXPECT_FALSE(line.endsWith(QLatin1Char('\r'))) << line.toStdString();
    EXPECT_EQ(fromCrlf.protNFe[0].XML, recibo.protNFe[0].XML);
}

TEST(RetornoSefazTest, EventsAndVoiding)
{
    const TRetornoManager lote = LerRetornoEvento(reply("retEnvEvento/confirmacao-da-operacao.xml"));
    // For a batch of events this reader fills codigoRetorno and leaves situacao empty, while
    // LerRetornoSefaz puts the same 135 in situacao. Callers have to look at the field that
    // belongs to their reader.
    EXPECT_EQ(lote.codigoRetorno, QStringLiteral("135"));
    EXPECT_TRUE(lote.situacao.isEmpty());
    EXPECT_EQ(lote.descricaoRetorno, QStringLiteral("Evento registrado e vinculado a NF-e. Confirmacao da Operacao"));
    EXPECT_EQ(lote.protocoloCancelamento, QStringLiteral("135230000777777"));

    // The single CT-e event fills situacao, unlike the batch above, and its date goes to
    // dataCancelamento.
    const TRetornoManager cte = LerRetornoEvento(reply("retEventoCTe/registrado.xml"));
    EXPECT_EQ(cte.situacao, QStringLiteral("135"));
    EXPECT_EQ(cte.chaveAcesso, QStringLiteral("50230512345678000195570010000000011000000015"));
    EXPECT_EQ(cte.dataCancelamento, QStringLiteral("21/05/2023 11:12:13"));

    // The same reply through the CT-e reader: the event's date now goes to dataAutorizacao, and
    // its protocol to protocolo.
    const TRetornoManager cte2 = LerRetornoEventoCTe(reply("retEventoCTe/registrado.xml"));
    EXPECT_EQ(cte2.protocolo, QStringLiteral("150230000044444"));
    EXPECT_EQ(cte2.dataAutorizacao, QStringLiteral("21/05/2023 11:12:13"));
    EXPECT_EQ(cte2.descricaoSituacao, QStringLiteral("Evento registrado e vinculado ao CT-e"));

    const TRetornoManager inut = LerRetornoInutilizacao(reply("retInutNFe/homologado.xml"));
    EXPECT_EQ(inut.codigoRetorno, QStringLiteral("102"));
    EXPECT_EQ(inut.protocolo, QStringLiteral("150230000055555"));
    EXPECT_EQ(inut.dataAutorizacao, QStringLiteral("01/06/2023 10:00:00"));
}

TEST(RetornoSefazTest, SituationConsultationAndDistribution)
{
    const TRetornoManager sit = LerRetornoConsultaSituacao(reply("retConsSitNFe/autorizado.xml"));
    EXPECT_EQ(sit.situacao, QStringLiteral("100"));
    EXPECT_EQ(sit.protocolo, QStringLiteral("135230000123456"));

    // A distribution reply with one compressed document.
    const QString distribution = reply("retDistDFeInt/documento-localizado.xml");
    const TRetornoManager dist = LerRetornoConsultaSituacao(distribution);
    EXPECT_EQ(dist.situacao, QStringLiteral("138"));
    // What comes out is still base64 text around compressed data. Its characters are all ASCII, so
    // toLatin1 loses nothing before the unpacking.
    const QString zip = ExtrairDocZip(distribution);
    EXPECT_EQ(korva::fiscal::TspdComponent::DescompactarXMLZip(zip.toLatin1()),
              QByteArray("<resNFe><chNFe>35230512345678000195550010000045121000045123</chNFe></resNFe>"));
    // A reply without a compressed document gives an empty string, not an exception.
    EXPECT_TRUE(ExtrairDocZip(reply("retConsStatServ/em-operacao.xml")).isEmpty());
    EXPECT_THROW(korva::fiscal::TspdComponent::DescompactarXMLZip("não é base64!"), std::runtime_error);
}

TEST(RetornoSefazTest, MalformedAndEmptyReplies)
{
    EXPECT_THROW(LerRetornoSefaz(reply("retConsSitNFe/malformado.xml")), korva::xml::EXMLParseError);
    // No text at all is not treated as malformed. XML stays unset, which differs from a list with
    // no lines, so callers must check it before use.
    const TRetornoManager empty = LerRetornoSefaz(QString());
    EXPECT_FALSE(empty.XML.has_value());
    EXPECT_TRUE(empty.situacao.isEmpty());
}

// How a reply reaches the readers.
enum class Handover {
    Bytes,       // the bytes as received, turned into text by DecodificaRetorno
    Latin1Text,  // text the caller decoded from ISO-8859-1
    Utf8Text,    // text the caller decoded from UTF-8
    TextWithBom, // text decoded from UTF-8 that kept the byte-order mark
};

QString handedOver(const QByteArray &bytes, Handover handover)
{
    switch (handover) {
    case Handover::Bytes:
        return DecodificaRetorno(bytes);
    case Handover::Latin1Text:
        // The text still declares ISO-8859-1 although it is already decoded, so a reader that
        // obeyed the declaration would decode it twice.
        return QString::fromLatin1(bytes);
    case Handover::Utf8Text:
        return QString::fromUtf8(bytes);
    case Handover::TextWithBom:
        // By default Qt drops a leading byte-order mark while decoding; the flag keeps it as the
        // first character.
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom).decode(bytes);
    }
    return {};
}

// The same rejection in each encoding: the reason keeps its accents whatever the reply declares and
// whatever comes before its declaration.
TEST(RetornoSefazTest, RepliesInTheirOwnEncodings)
{
    const QString reason = QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ");
    const struct
    {
        const char *name;
        const char *fixture;
        Handover handover;
    } cases[] = {
        {"ISO-8859-1 bytes", "retConsSitNFe/nao-consta-iso8859-1.xml", Handover::Bytes},
        {"ISO-8859-1 reply decoded by the caller", "retConsSitNFe/nao-consta-iso8859-1.xml", Handover::Latin1Text},
        {"UTF-8 bytes", "retConsSitNFe/nao-consta-utf8.xml", Handover::Bytes},
        {"UTF-8 reply decoded by the caller", "retConsSitNFe/nao-consta-utf8.xml", Handover::Utf8Text},
        {"UTF-8 bytes with a byte-order mark", "retConsSitNFe/nao-consta-utf8-bom.xml", Handover::Bytes},
        {"UTF-8 text that kept the byte-order mark", "retConsSitNFe/nao-consta-utf8-bom.xml", Handover::TextWithBom},
        {"ISO-8859-1 bytes with blanks before the declaration", "retConsSitNFe/nao-consta-iso8859-1-espacos.xml", Handover::Bytes},
        {"ISO-8859-1 text with blanks before the declaration", "retConsSitNFe/nao-consta-iso8859-1-espacos.xml", Handover::Latin1Text},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const QString text = handedOver(replyBytes(k.fixture), k.handover);
        if (k.handover == Handover::TextWithBom) {
            // Makes sure the mark really survived, or this case would only repeat the plain UTF-8
            // one.
            ASSERT_EQ(text.front(), QChar(QChar::ByteOrderMark));
        }
        const TRetornoManager situation = LerRetornoConsultaSituacao(text);
        EXPECT_EQ(situation.situacao, QStringLiteral("217"));
        EXPECT_EQ(situation.descricaoSituacao.toStdString(), reason.toStdString());
        ASSERT_TRUE(situation.XML.has_value());
        EXPECT_TRUE(situation.XML->join(QLatin1Char('\n')).contains(reason));
        const TRetornoManager general = LerRetornoSefaz(text);
        EXPECT_EQ(general.situacao, QStringLiteral("217"));
        EXPECT_EQ(general.descricaoSituacao.toStdString(), reason.toStdString());
    }
}

TEST(RetornoSefazTest, BytesInAnEncodingThatCannotBeReadAreRefused)
{
    EXPECT_THROW(DecodificaRetorno(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"X-DESCONHECIDA\"?><retConsSitNFe/>")),
                 korva::xml::EXMLParseError);
    // Latin-1 bytes under a UTF-8 declaration.
    QByteArray mislabelled = replyBytes("retConsSitNFe/nao-consta-iso8859-1.xml");
    // Only the declared name changes. In Latin-1 the "çã" of "Rejeição" is E7 E3, and in UTF-8 E7
    // must be followed by a continuation byte, which E3 is not, so decoding has to fail instead of
    // replacing characters.
    mislabelled.replace("ISO-8859-1", "UTF-8");
    EXPECT_THROW(DecodificaRetorno(mislabelled), korva::xml::EXMLParseError);
    // Without a declaration the bytes are UTF-8.
    EXPECT_EQ(LerRetornoStatusServico(DecodificaRetorno(replyBytes("retConsStatServ/em-operacao.xml"))).descricaoRetorno,
              QStringLiteral("Serviço em Operação"));
}

TEST(RetornoSefazTest, StatusLettersAndDates)
{
    // Codes outside the table, 0 and negatives give "D". 135 gives "C" for any registered event,
    // even the confirmation read above, so the letter alone does not tell a cancellation.
    const std::pair<int, const char *> letters[] = {{1, "A"},   {100, "A"}, {138, "A"}, {3, "C"},   {101, "C"}, {135, "C"}, {151, "C"},
                                                    {103, "P"}, {104, "P"}, {105, "P"}, {204, "P"}, {501, "P"}, {110, "G"}, {132, "E"},
                                                    {656, "X"}, {150, "A"}, {155, "C"}, {205, "G"}, {301, "G"}, {302, "G"}, {303, "G"},
                                                    {2, "D"},   {999, "D"}, {0, "D"},   {-1, "D"}};
    for (const auto &[code, letter] : letters)
        EXPECT_EQ(RetornaSituacaoPorStatus(code).toStdString(), letter) << code;
    // The offset is cut off, not applied: 14:03:22-03:00 stays 14:03:22. A fraction of a second is
    // dropped too.
    EXPECT_EQ(ConverteDataHoraSefaz(QStringLiteral("2023-05-17T14:03:22-03:00")), QStringLiteral("17/05/2023 14:03:22"));
    EXPECT_EQ(ConverteDataHoraSefaz(QStringLiteral("2023-05-17T14:03:22.123")), QStringLiteral("17/05/2023 14:03:22"));
    // Hour, minute and second of one digit each show the padding: 4, 3 and 2 become 04:03:02.
    const QDateTime when(QDate(2023, 5, 17), QTime(4, 3, 2));
    EXPECT_EQ(FormataDataHoraTZD(when, QStringLiteral("-03:00")), QStringLiteral("2023-05-17T04:03:02-03:00"));
    EXPECT_EQ(FormataDataHoraTZD(when, QString()), QStringLiteral("2023-05-17T04:03:02"));
    const QString xml = QStringLiteral("<ret><cStat>135</cStat></ret>");
    // The tags are passed without their ">", and the value still comes back as "135" without it. A
    // tag that does not occur gives an empty string.
    EXPECT_EQ(RetornaValorTag(xml, QStringLiteral("<cStat"), QStringLiteral("</cStat")), QStringLiteral("135"));
    EXPECT_TRUE(RetornaValorTag(xml, QStringLiteral("<nProt"), QStringLiteral("</nProt")).isEmpty());
}

} // namespace
