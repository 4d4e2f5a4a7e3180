// The NF-e component against the stand-in authority: batch, receipts, processed files, consultation,
// cancellation, voiding; each outcome read by the reply readers into its situation.
#include "edoc/core/RetornoSefaz.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/Tx2NFe.h"
#include "platform/fiscal/XmlSignature.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "xml_binding/nfe_v310/procNFe_v310.walk.h"
#include "xml_binding/nfe_v400/procNFe_v400.walk.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace korva;
using namespace korva::fiscal;
using korva::standins::SefazStandin;

namespace nfe_autorizacao_test {

// The key is 44 digits: state 35, year and month 2612, CNPJ 12345678000195, model 55, series 001,
// number 000001234, emission type 1, code 00001234, check digit 0. The tests cut it by these
// positions, and it has to stay the key written in venda_interna.tx2, since files and replies are
// looked up by it.
const QString kChave1234 = QStringLiteral("35261212345678000195550010000012341000012340");
// Same layout with number 000001235, code 00001235 and check digit 5. Here the code changes along
// with the number, unlike the keys chaveDaVenda builds, which keep code 00001234.
const QString kChave1235 = QStringLiteral("35261212345678000195550010000012351000012355");

// The domestic sale with another number (and key).
QString vendaNumero(const QString &chave)
{
    // The text is edited by plain replacement, so the fixture must keep these exact lines. A
    // pattern that is not found changes nothing and raises no error, and the key would then
    // disagree with its fields.
    QString tx2 = test::tx2Fixture("venda_interna.tx2");
    tx2.replace(QStringLiteral("NFe") + kChave1234, QStringLiteral("NFe") + chave);
    // The fields the key is made of follow it: the authority compares them.
    tx2.replace(QStringLiteral("NNF_B08=1234\n"), QStringLiteral("NNF_B08=%1\n").arg(chave.mid(25, 9).toInt()));
    // Positions 35 to 42 of the key are the code and keep their leading zeros, while the number
    // above goes through toInt to lose them: key ...000001235 1 00001235 5 gives NNF_B08=1235,
    // CNF_B03=00001235 and CDV_B23=5.
    tx2.replace(QStringLiteral("CNF_B03=00001234\n"), QStringLiteral("CNF_B03=%1\n").arg(chave.mid(35, 8)));
    tx2.replace(QStringLiteral("CDV_B23=0\n"), QStringLiteral("CDV_B23=%1\n").arg(chave.right(1)));
    return tx2;
}

// The key of the sale numbered `numero` (code 00001234), with its check digit.
QString chaveDaVenda(int numero)
{
    // 25 fixed digits, the number padded to 9, then emission type 1 and the code make 43 digits,
    // and comDigito completes the 44th. For 1301 the middle part is 000001301.
    return test::comDigito(QStringLiteral("3526121234567800019555001") + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("100001234"));
}

// Every field line of the text, by its tag (the name before "_"), is a value the NF-e binding reads back from the
// processed document; the count of fields read through it.
template <class Bind>
int conferirLeitura(const QString &tx2, const QByteArray &proc, Bind bind)
{
    // The processed bytes are parsed once and read through whichever binding the caller passes, so
    // the same check serves layouts 3.10 and 4.00. The raw bytes are kept as well, for the groups
    // looked up as text below.
    const xml::Document doc = xml::Document::parse(proc);
    test::ValoresLidos lidos;
    bind(doc, lidos);
    // Groups the binding has no typed view of yet, found as plain elements.
    static const QStringList semVisao{"indIntermed", "xCampo", "CNPJ_ZD02", "XCONTATO_ZD04", "EMAIL_ZD05", "FONE_ZD06", "idCSRT", "hashCSRT",
                                      "pBio", "indImport", "cUFOrig", "pOrig", "CNPJ_YB02", "idCadIntTran", "CNPJReceb", "UFSaidaPais",
                                      "xLocExporta", "qBCMonoRet", "adRemICMSRet", "vICMSMonoRet", "CEST", "ufTerceiro", "CNPJ_I23d",
                                      // the single-phase ICMS groups (02, 15, 53, 61) are newer than the binding
                                      "CST_N12", "cCredPresumido", "pCredPresumido", "vCredPresumido"};
    // The zeros the item's query writes for every situation have no place in the groups these items choose.
    static const QStringList foraDoGrupo{"VBCSTRET_N26", "VBCSTDEST_N31"};
    // Counts only the fields compared through the binding. Callers demand a minimum, because a
    // text in which no line qualified would otherwise pass with nothing checked.
    int conferidos = 0;
    // Lines before the first one that is exactly INCLUIR are header and are ignored. The flag
    // stays set from there to the end of the text, and INCLUIRITEM does not set it because the
    // whole line is compared.
    bool bloco = false;
    for (const QString &linha : tx2.split(QLatin1Char('\n'))) {
        bloco = bloco || linha == QLatin1String("INCLUIR");
        const qsizetype eq = linha.indexOf(QLatin1Char('='));
        // Part markers such as INCLUIRPARTE=YA contain an equals sign too, so they have to be
        // excluded by name or they would be taken for fields.
        if (!bloco || eq < 0 || linha.startsWith(QLatin1String("INCLUIRPARTE")) || linha.startsWith(QLatin1String("SALVARPARTE")))
            continue;
        // The split is at the first equals sign, so a value that contains another one stays whole.
        const QString campo = linha.left(eq);
        const QString valor = linha.mid(eq + 1);
        // An empty value has nothing to look for in the document. The two names are settings
        // carried in the text rather than values expected in the XML.
        if (valor.isEmpty() || campo == QLatin1String("IMPRESSORA") || campo == QLatin1String("EmailDestinatario"))
            continue;
        // Cut at the last underscore: VBC_W03 gives VBC. A name without an underscore is kept
        // whole, since lastIndexOf returns -1 and left(-1) returns the full string.
        const QString tag = campo.left(campo.lastIndexOf(QLatin1Char('_')));
        // Matched by the full field name, not by the tag, so that the same tag coming from another
        // field is still checked. This test comes first because these values must be absent,
        // whereas everything after it must be present.
        if (foraDoGrupo.contains(campo, Qt::CaseInsensitive)) {
            // The collected values are keyed by lower-case tag, hence toLower on the upper-case
            // TX2 name.
            EXPECT_FALSE(lidos.valores.count(tag.toLower())) << campo.toStdString();
            continue;
        }
        // The list mixes plain tags with full names such as CNPJ_ZD02. A tag as common as CNPJ is
        // listed with its suffix, so that CNPJ fields from other groups still go through the
        // binding.
        if (semVisao.contains(campo, Qt::CaseInsensitive) || semVisao.contains(tag, Qt::CaseInsensitive)) {
            // The value is searched in the raw bytes either as the whole end of an element's text
            // or as an attribute value, because some of these names, such as xCampo, are
            // attributes in the XML.
            EXPECT_TRUE(proc.contains(QStringLiteral(">%1</").arg(valor).toUtf8()) || proc.contains(QStringLiteral("=\"%1\"").arg(valor).toUtf8()))
                << campo.toStdString();
            continue;
        }
        // A mismatch is reported and the loop goes on, so one run lists each missing field. The
        // fatal ASSERT macros cannot be used here in any case, as they need a function that
        // returns void. The counter below grows whether or not the value was found.
        EXPECT_TRUE(lidos.tem(tag, valor)) << campo.toStdString() << "=" << valor.toStdString();
        ++conferidos;
    }
    // A return value above the caller's minimum shows that enough fields were compared; whether
    // they matched is told by the expectations recorded along the way.
    return conferidos;
}

// Shorthand for the usual case, the 4.00 binding. The 3.10 test calls the three-argument template
// with its own binding.
int conferirLeitura(const QString &tx2, const QByteArray &proc)
{
    // The lambda binds the parsed document and walks the result, which hands each value to the
    // collector that the template then questions.
    return conferirLeitura(tx2, proc, [](const xml::Document &d, test::ValoresLidos &l) { procNFe_v400::walk(procNFe_v400::BindNfeProc(d), l); });
}

class NFeAutorizacao : public test::ComPkiDeTeste
{
protected:

    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        ASSERT_TRUE(test::iniciaAutoridade(sefaz, pki, QStringLiteral(KORVA_XSD_DIR)));
        std::vector<ServidorSefaz> rows;
        // Six services for two authorities, SP and AN, give twelve rows. The path repeats
        // authority and service, for example /NFe/AN/RecepcaoEvento, so a test can tell from the
        // recorded request which row the component chose.
        for (const char *service : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "Autorizacao", "RetAutorizacao", "Inutilizacao"})
            for (const char *uf : {"SP", "AN"})
                rows.push_back({QStringLiteral("NFe"), QLatin1String(service), QLatin1String(uf), 1, QStringLiteral("moNormal"),
                                sefaz.url(QStringLiteral("/NFe/%1/%2").arg(QLatin1String(uf), QLatin1String(service))).toString()});
        // The contingency mode has only these three services, and only for SP. A test that
        // switches to moSVCAN can send a batch and read its receipt, but has no row for
        // consultation, events or voiding.
        for (const char *service : {"Autorizacao", "RetAutorizacao", "StatusServico"})
            rows.push_back({QStringLiteral("NFe"), QLatin1String(service), QStringLiteral("SP"), 1, QStringLiteral("moSVCAN"),
                            sefaz.url(QStringLiteral("/svcan/%1").arg(QLatin1String(service))).toString()});
        test::configurarComponente(nfe, pki, std::make_shared<TabelaServidoresSefaz>(rows), 5);
        ASSERT_TRUE(saida.isValid());
        // The accessor returns something assignable, and this folder is where the processed files
        // (-nfe.xml and -caneve.xml) are looked for afterwards.
        nfe.DiretorioXmlDestinatario() = saida.path();
    }

    // Converts, signs and sends the text; the receipt number of the batch (empty when not received).
    QString enviar(const QString &tx2, edoc::TRetornoManager *envio = nullptr)
    {
        // Conversion comes first, then the signature, then the send: anything changed in the XML
        // after AssinarNota no longer matches its signature. Tests that need altered XML therefore
        // do these steps themselves instead of calling this helper.
        const QString assinado = nfe.AssinarNota(nfe.ConverterLoteParaXml(tx2));
        const edoc::TRetornoManager r = edoc::LerRetornoEnvioLote(nfe.EnviarNF(QStringLiteral("1"), assinado));
        // The full reply is handed out on request, for tests that need the batch status; a refused
        // batch gives an empty receipt, and the reason is only in this reply.
        if (envio)
            *envio = r;
        return r.recibo;
    }

    // Sends the text and consults its receipt: the one protocol.
    edoc::TRetornoManager autorizar(const QString &tx2)
    {
        // Two requests go out, the batch and then the receipt, so after this call the last
        // recorded request is normally the receipt consultation. When the reply carries no
        // protocol the result is a default-constructed object, and a check on its situation fails
        // instead of reading past the end.
        const edoc::TRetornoRecibo r = edoc::LerRetornoRecibo(nfe.ConsultarRecibo(enviar(tx2)), 1);
        return r.protNFe.empty() ? edoc::TRetornoManager() : r.protNFe[0];
    }

    // The national message `name` of the last request.
    QByteArray ultimaMensagem(const char *name) const
    {
        // It looks only at the most recent request, so it has to be called before the component
        // sends anything else. With no request yet it returns an empty array.
        return sefaz.requisicoes().isEmpty() ? QByteArray() : ElementoXml(sefaz.requisicoes().last().body, QLatin1String(name));
    }

    // The tests take an empty result to mean that no processed file was written for the key.
    QByteArray processado(const QString &chave) const { return test::readFile(QDir(saida.path()).filePath(chave + QStringLiteral("-nfe.xml"))); }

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
    // The receipt size is asserted because the rest of the test depends on it. At this point the
    // batch is only received; no decision on the document has been read.
    ASSERT_EQ(recibo.size(), 15);
    EXPECT_TRUE(processado(kChave1234).isEmpty()) << "written only when the receipt says authorised";

    const edoc::TRetornoRecibo r = edoc::LerRetornoRecibo(nfe.ConsultarRecibo(recibo), 1);
    // Two levels of status are checked: 104 belongs to the receipt as a whole, 100 below to the
    // single document inside it.
    EXPECT_EQ(r.cStat, "104");
    // Fatal, because the lines below index the first element.
    ASSERT_EQ(r.protNFe.size(), 1u);
    EXPECT_EQ(r.protNFe[0].chaveAcesso, kChave1234);
    EXPECT_EQ(r.protNFe[0].situacao, "100");
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(r.protNFe[0].situacao.toInt()), "A");
    EXPECT_EQ(r.protNFe[0].protocolo.size(), 15);

    const QByteArray proc = processado(kChave1234);
    ASSERT_FALSE(proc.isEmpty());
    // The validator's messages are compared with an empty string, so a failure prints the schema
    // errors themselves.
    EXPECT_EQ(test::xmllintErrors(*folder, proc, "nfe_v4.00/procNFe_v4.00.xsd").toStdString(), "");
    EXPECT_TRUE(test::xmlsec1Verifica(*folder, proc, pki.caPem, "infNFe"));

    // The minimum of 100 guards against a comparison that passes because it read almost nothing.
    EXPECT_GT(conferirLeitura(test::tx2Fixture("venda_interna.tx2"), proc), 100);
}

// Each outcome of the authority reaches the receipt reader with the code the situations are read from.
TEST_F(NFeAutorizacao, EachOutcomeReachesTheReceiptReaderWithItsSituation)
{
    // Each row gives the scenario set for the key, the status expected for the document, the
    // letter that status maps to and whether a processed file must exist. With scenario 0 the sale
    // is simply authorised; only that row leaves a file.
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
    // Incremented before use, so the rows send numbers 1301 to 1305. Separate numbers keep one
    // row's document from counting as a duplicate of another's.
    int numero = 1300;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString chave = chaveDaVenda(++numero);
        // The scenario is attached to the key, so it must be set before the batch is sent.
        sefaz.setCenario(chave, c.cenario);
        const edoc::TRetornoRecibo r = edoc::LerRetornoRecibo(nfe.ConsultarRecibo(enviar(vendaNumero(chave))), 1);
        ASSERT_EQ(r.protNFe.size(), 1u);
        EXPECT_EQ(r.protNFe[0].situacao, c.cStat);
        EXPECT_EQ(edoc::RetornaSituacaoPorStatus(r.protNFe[0].situacao.toInt()), c.situacao);
        EXPECT_FALSE(r.protNFe[0].descricaoSituacao.isEmpty());
        // The file is written or not according to the outcome read from the receipt, so a refused
        // document must leave nothing under its own key.
        EXPECT_EQ(!processado(chave).isEmpty(), c.arquivo);
    }
}

// The authority's rules of content, one row per class of its published rejection list: the domestic sale (issued
// 2026-12-14 09:30:15 -03:00 by 12345678000195, the test certificate's company) changed before it is signed, each row
// answered with its code and no protocol of authorisation nor processed document; the control row and the rows at the
// edge of a rule are authorised.
TEST_F(NFeAutorizacao, TheAuthorityRefusesEachClassOfContentWithItsPublishedCode)
{
    const QDateTime emissao = QDateTime::fromString(QStringLiteral("2026-12-14T09:30:15-03:00"), Qt::ISODate);
    using Troca = std::function<void(QString &)>;
    // Builds an edit to be run later on the converted XML. The strings are captured by copy
    // because the lambda outlives this call. It replaces every occurrence, so the pattern must be
    // unique enough, as with the <dest> prefix in the recipient rows.
    const auto troca = [](const QString &de, const QString &para) -> Troca { return [de, para](QString &x) { x.replace(de, para); }; };
    // A value of the totals only (after ICMSTot opens).
    const auto total = [](const QString &de, const QString &para) -> Troca {
        // A plain replacement would also hit the items: <vBC>2550.00</vBC> is the first item's
        // base as well as the total. The search therefore starts at <ICMSTot> and changes one
        // occurrence only. The text to replace must exist after that point, or indexOf returns -1
        // and the position is invalid.
        return [de, para](QString &x) {
            const qsizetype inicio = x.indexOf(QLatin1String("<ICMSTot>"));
            x.replace(x.indexOf(de, inicio), de.size(), para);
        };
    };
    // The issuer and the key together (the key's check digit worked out apart).
    const auto emitente = [](const QString &cnpj, const QString &chave) -> Troca {
        // CNPJ, key and check digit change together so that the key still agrees with its fields;
        // otherwise the row would break the rule answered with 502 too. The <emit> prefix limits
        // the first replacement to the issuer's element.
        return [cnpj, chave](QString &x) {
            x.replace(QStringLiteral("<emit><CNPJ>12345678000195</CNPJ>"), QStringLiteral("<emit><CNPJ>%1</CNPJ>").arg(cnpj));
            x.replace(kChave1234, chave);
            x.replace(QStringLiteral("<cDV>0</cDV>"), QStringLiteral("<cDV>%1</cDV>").arg(chave.right(1)));
        };
    };
    // Rows come in pairs around a limit where there is one: a clock 300 seconds behind the issue
    // is accepted and 301 is not; 30 * 86400 = 2592000 seconds after it is accepted and one second
    // more is not.
    const struct
    {
        const char *nome;
        Troca troca;
        qint64 relogio; // seconds after the issue
        const char *cStat;
    } casos[] = {
        {"control: the sale as it stands", {}, 60, "100"},
        {"number other than the key's", troca(QStringLiteral("<nNF>1234</nNF>"), QStringLiteral("<nNF>1235</nNF>")), 60, "502"},
        {"code other than the key's", troca(QStringLiteral("<cNF>00001234</cNF>"), QStringLiteral("<cNF>00001235</cNF>")), 60, "502"},
        {"issuer other than the certificate's company", emitente(QStringLiteral("11222333000181"), QStringLiteral("35261211222333000181550010000012341000012349")), 60,
         "213"},
        {"issuer CNPJ with a wrong check digit", emitente(QStringLiteral("12345678000196"), QStringLiteral("35261212345678000196550010000012341000012341")), 60,
         "207"},
        {"recipient CNPJ with a wrong check digit", troca(QStringLiteral("<dest><CNPJ>98765432000198</CNPJ>"), QStringLiteral("<dest><CNPJ>98765432000199</CNPJ>")),
         60, "208"},
        {"recipient CPF with a wrong check digit", troca(QStringLiteral("<dest><CNPJ>98765432000198</CNPJ>"), QStringLiteral("<dest><CPF>52998224726</CPF>")), 60,
         "237"},
        {"recipient CPF with its check digits", troca(QStringLiteral("<dest><CNPJ>98765432000198</CNPJ>"), QStringLiteral("<dest><CPF>52998224725</CPF>")), 60,
         "100"},
        {"products total other than the items' sum", total(QStringLiteral("<vProd>2850.00</vProd>"), QStringLiteral("<vProd>2850.01</vProd>")), 60, "564"},
        {"ICMS base total other than the items' sum", total(QStringLiteral("<vBC>2550.00</vBC>"), QStringLiteral("<vBC>2549.99</vBC>")), 60, "531"},
        {"PIS total other than the items' sum", total(QStringLiteral("<vPIS>47.03</vPIS>"), QStringLiteral("<vPIS>47.04</vPIS>")), 60, "602"},
        {"invoice total other than its parts", total(QStringLiteral("<vNF>2850.00</vNF>"), QStringLiteral("<vNF>2850.01</vNF>")), 60, "610"},
        {"issued 5 minutes ahead of the authority's clock", {}, -300, "100"},
        {"issued 5 minutes and a second ahead", {}, -301, "703"},
        {"issued 30 days before the clock", {}, 30 * 86400, "100"},
        {"issued 30 days and a second before", {}, 30 * 86400 + 1, "228"},
    };
    // Incremented before each send, so the sixteen rows use batches 11 to 26, clear of the 40 and
    // 41 sent further down.
    int lote = 10;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Empties the authority's documents. Most rows send the same key, so without this a row
        // after an authorised one would meet the duplicate rule, and the document count at the end
        // of the loop would include earlier rows.
        sefaz.carregar({});
        sefaz.setInstante(emissao.addSecs(c.relogio));
        // The edit is made between conversion and signature, so the altered document carries a
        // valid signature and is judged on its content.
        QString xml = nfe.ConverterLoteParaXml(test::tx2Fixture("venda_interna.tx2"));
        // The control and clock rows have an empty function, and calling an empty std::function
        // would throw.
        if (c.troca)
            c.troca(xml);
        // The key is read from the XML because the issuer rows change it. The searched text
        // Id="NFe is 7 characters long, so the 44 digits start 7 positions after it.
        const QString chave = xml.mid(xml.indexOf(QLatin1String("Id=\"NFe")) + 7, 44);
        // The output folder is shared by all rows, so a file left by an authorised row with the
        // same key would make a refused one look as if it had been filed.
        QFile::remove(QDir(saida.path()).filePath(chave + QStringLiteral("-nfe.xml")));
        const edoc::TRetornoManager envio = edoc::LerRetornoEnvioLote(nfe.EnviarNF(QString::number(++lote), nfe.AssinarNota(xml)));
        const edoc::TRetornoRecibo r = edoc::LerRetornoRecibo(nfe.ConsultarRecibo(envio.recibo), 1);
        // A refusal on content still comes back as a protocol entry for the document, with its
        // status but no protocol number; only a batch refused whole has no receipt to consult.
        ASSERT_EQ(r.protNFe.size(), 1u);
        EXPECT_EQ(r.protNFe[0].situacao, QLatin1String(c.cStat)) << r.protNFe[0].descricaoSituacao.toStdString();
        const bool autorizada = QLatin1String(c.cStat) == QLatin1String("100");
        EXPECT_EQ(r.protNFe[0].protocolo.isEmpty(), !autorizada);
        EXPECT_EQ(!processado(chave).isEmpty(), autorizada);
        // Checks the authority's side as well: only an authorised document is registered there.
        EXPECT_EQ(sefaz.documentos().size(), autorizada ? 1u : 0u);
    }

    // No item: the batch breaks the schema and is refused whole (225), no receipt.
    QString semItens = nfe.AssinarNota(nfe.ConverterLoteParaXml(test::tx2Fixture("venda_interna.tx2")));
    // The items are removed after signing, so the signature is broken too, yet the answer is the
    // schema's 225. The lazy match stops at each item's own closing tag, so the first item does
    // not swallow everything up to the last.
    semItens.remove(QRegularExpression(QStringLiteral("<det nItem=\"\\d+\">.*?</det>")));
    const edoc::TRetornoManager vazio = edoc::LerRetornoEnvioLote(nfe.EnviarNF(QStringLiteral("40"), semItens));
    EXPECT_EQ(vazio.situacao, "225");
    EXPECT_TRUE(vazio.recibo.isEmpty());

    // Duplicates: the key again (204), the same number under another code and key (539).
    sefaz.carregar({});
    // The clock has to be put back within the accepted window, since the last row of the table
    // left it beyond 30 days.
    sefaz.setInstante(emissao.addSecs(60));
    EXPECT_EQ(autorizar(test::tx2Fixture("venda_interna.tx2")).situacao, "100");
    // Exactly the same text again: the key is already registered by the send above, which is what
    // makes it a duplicate.
    EXPECT_EQ(autorizar(test::tx2Fixture("venda_interna.tx2")).situacao, "204");
    QString outra = nfe.ConverterLoteParaXml(test::tx2Fixture("venda_interna.tx2"));
    // Number 1234 is kept, the code becomes 00004321 and the key follows. The new key happens to
    // end in check digit 0 as well, so cDV needs no change and the repeated number is the only
    // thing wrong.
    outra.replace(kChave1234, QStringLiteral("35261212345678000195550010000012341000043210")).replace(QStringLiteral("<cNF>00001234</cNF>"), QStringLiteral("<cNF>00004321</cNF>"));
    const edoc::TRetornoRecibo dup = edoc::LerRetornoRecibo(nfe.ConsultarRecibo(edoc::LerRetornoEnvioLote(nfe.EnviarNF(QStringLiteral("41"), nfe.AssinarNota(outra))).recibo), 1);
    ASSERT_EQ(dup.protNFe.size(), 1u);
    EXPECT_EQ(dup.protNFe[0].situacao, "539");
    // The refusal must name the key already registered under this number, not the key just sent.
    EXPECT_TRUE(dup.protNFe[0].descricaoSituacao.contains(kChave1234)) << dup.protNFe[0].descricaoSituacao.toStdString();
}

TEST_F(NFeAutorizacao, AReceiptStaysInProcessingForTheGivenPolls)
{
    // The setting counts consultations, not time: with 2, the same receipt answers 105 twice and
    // 104 on the third poll.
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
    // The same change made before signing is answered 610 in the content table. Made after
    // signing, it leaves the digest of the signed content wrong, and the signature refusal 297 is
    // expected instead.
    alterado.replace(QStringLiteral("<vNF>2850.00</vNF>"), QStringLiteral("<vNF>2850.01</vNF>"));
    // The altered batch still fits the schema, so it is received and gets a receipt; the refusal
    // appears only in the document's protocol.
    const edoc::TRetornoManager envio = edoc::LerRetornoEnvioLote(nfe.EnviarNF(QStringLiteral("1"), alterado));
    const edoc::TRetornoRecibo r = edoc::LerRetornoRecibo(nfe.ConsultarRecibo(envio.recibo), 1);
    ASSERT_EQ(r.protNFe.size(), 1u);
    EXPECT_EQ(r.protNFe[0].situacao, "297");
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(297), "D");

    // Unsigned: the batch breaks the schema (the signature is mandatory) and is refused whole.
    const edoc::TRetornoManager semAssinatura = edoc::LerRetornoEnvioLote(nfe.EnviarNF(QStringLiteral("2"), nfe.ConverterLoteParaXml(vendaNumero(kChave1235))));
    EXPECT_EQ(semAssinatura.situacao, "225");
    // With no receipt there is nothing to consult, so a caller has to look at the batch reply
    // itself.
    EXPECT_TRUE(semAssinatura.recibo.isEmpty());
}

// The batch goes to the contingency server of the mode; an outage refuses it.
TEST_F(NFeAutorizacao, TheBatchGoesToTheServerOfTheModeAndAnOutageRefusesIt)
{
    // The mode selects the rows of the server table, here the /svcan ones, for the send and for
    // the receipt consultation alike.
    nfe.ModoOperacao = QStringLiteral("moSVCAN");
    const QString recibo = enviar(test::tx2Fixture("venda_interna.tx2"));
    EXPECT_EQ(edoc::LerRetornoRecibo(nfe.ConsultarRecibo(recibo), 1).protNFe.at(0).situacao, "100");
    const auto req = sefaz.requisicoes();
    // Asserted before indexing, and it also shows that sending and consulting cost exactly one
    // request each.
    ASSERT_EQ(req.size(), 2);
    EXPECT_EQ(req[0].path, "/svcan/Autorizacao");
    EXPECT_EQ(req[1].path, "/svcan/RetAutorizacao");

    nfe.ModoOperacao = QStringLiteral("moNormal");
    // This scenario is set for the issuer's CNPJ rather than for a key, and the refusal comes on
    // the batch itself: no receipt, and 108 as the batch status.
    sefaz.setCenario(QStringLiteral("12345678000195"), 108);
    edoc::TRetornoManager envio;
    EXPECT_TRUE(enviar(vendaNumero(kChave1235), &envio).isEmpty());
    EXPECT_EQ(envio.situacao, "108");
}

// A text the converter refuses sends nothing.
TEST_F(NFeAutorizacao, ARefusedTextSendsNothing)
{
    QString tx2 = test::tx2Fixture("venda_interna.tx2");
    // A decimal comma in place of the point. The fixture must keep this exact field, otherwise the
    // text stays valid and no exception comes.
    tx2.replace(QStringLiteral("VPROD_I11=300.00"), QStringLiteral("VPROD_I11=300,00"));
    EXPECT_THROW(enviar(tx2), ConversaoTx2Error);
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
}

const QString kJustificativaCancelamento = QStringLiteral("Cliente desistiu da compra antes da saida");

// Cancellation: the event registered, its processed file, and the consultation that then reads C.
TEST_F(NFeAutorizacao, ACancellationIsRegisteredFiledAndConsultedAsCancelled)
{
    // The sale is authorised first because the cancellation must quote the protocol number the
    // authority gave it.
    const edoc::TRetornoManager autorizada = autorizar(test::tx2Fixture("venda_interna.tx2"));
    ASSERT_EQ(autorizada.situacao, "100");

    // A protocol that is not the authorisation's is refused, and nothing is filed.
    const edoc::TRetornoManager errado = edoc::LerRetornoEvento(
        nfe.CancelarNFeEvento(kChave1234, QStringLiteral("135260000099999"), kJustificativaCancelamento, QStringLiteral("2026-12-14T11:00:00"), 1, QStringLiteral("-03:00")));
    EXPECT_EQ(errado.codigoRetorno, "222");
    // The file name is built from the key alone, so this check has to come before the accepted
    // cancellation below, which writes that same file.
    EXPECT_FALSE(QFile::exists(QDir(saida.path()).filePath(kChave1234 + QStringLiteral("-caneve.xml"))));

    const edoc::TRetornoManager evento = edoc::LerRetornoEvento(
        nfe.CancelarNFeEvento(kChave1234, autorizada.protocolo, kJustificativaCancelamento, QStringLiteral("2026-12-14T11:00:00"), 1, QStringLiteral("-03:00")));
    // The refused attempt above does not use up the sequence: the same sequence number 1 is
    // accepted with the right protocol.
    EXPECT_EQ(evento.codigoRetorno, "135");
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(135), "C");
    EXPECT_EQ(evento.chaveAcesso, kChave1234);
    EXPECT_EQ(evento.protocoloCancelamento.size(), 15);
    // Read before the consultation further down, which would become the last request and hide the
    // event message.
    EXPECT_EQ(test::xmllintErrors(*folder, ultimaMensagem("envEvento"), "nfe_evento_cancel/envEventoCancNFe_v1.00.xsd").toStdString(), "");

    const QByteArray caneve = test::readFile(QDir(saida.path()).filePath(kChave1234 + QStringLiteral("-caneve.xml")));
    ASSERT_FALSE(caneve.isEmpty());
    EXPECT_EQ(test::xmllintErrors(*folder, caneve, "nfe_evento_cancel/procEventoCancNFe_v1.00.xsd").toStdString(), "");
    // In an event the signed element is infEvento, not infNFe.
    EXPECT_TRUE(test::xmlsec1Verifica(*folder, caneve, pki.caPem, "infEvento"));

    const QString consulta = nfe.ConsultarNF(kChave1234);
    const edoc::TRetornoManager c = edoc::LerRetornoSefaz(consulta);
    EXPECT_EQ(c.situacao, "101");
    EXPECT_EQ(edoc::RetornaSituacaoPorStatus(101), "C");
    // The consultation must report the protocol of the event, not that of the authorisation.
    EXPECT_EQ(c.protocoloCancelamento, evento.protocoloCancelamento);
    // One event only: the attempt refused with 222 was not recorded against the document.
    EXPECT_EQ(consulta.count(QStringLiteral("<procEventoNFe")), 1);

    // Twice: the authority answers that it is already cancelled.
    EXPECT_EQ(edoc::LerRetornoEvento(nfe.CancelarNFeEvento(kChave1234, autorizada.protocolo, kJustificativaCancelamento,
                                                           QStringLiteral("2026-12-14T11:05:00"), 1, QStringLiteral("-03:00")))
                  .codigoRetorno,
              "218");
}

// Voiding: the signed request follows its schema and verifies; a range voided once is refused the second time.
TEST_F(NFeAutorizacao, AVoidedRangeIsAnsweredOnceAndRefusedAfter)
{
    const QString justificativa = QStringLiteral("Numeracao pulada por falha do sistema");
    const edoc::TRetornoManager r = edoc::LerRetornoInutilizacao(nfe.InutilizarNF(QString(), QStringLiteral("26"), QStringLiteral("12345678000195"),
                                                                                   QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("2000"),
                                                                                   QStringLiteral("2010"), justificativa));
    EXPECT_EQ(r.codigoRetorno, "102");
    EXPECT_EQ(r.protocolo.size(), 15);
    // Kept now because the second voiding request below would replace it as the last one.
    const QByteArray pedido = ultimaMensagem("inutNFe");
    EXPECT_EQ(test::xmllintErrors(*folder, pedido, "nfe_v4.00/inutNFe_v4.00.xsd").toStdString(), "");
    EXPECT_TRUE(test::xmlsec1Verifica(*folder, pedido, pki.caPem, "infInut"));
    // The Id is made of the request's fields at fixed widths: ID, state 35, year 26, the CNPJ,
    // model 55, series 001, then 000002000 and 000002010. The short arguments 1, 2000 and 2010
    // must therefore be padded with zeros.
    EXPECT_TRUE(pedido.contains("Id=\"ID35261234567800019555001000002000000002010\""));
    ASSERT_EQ(sefaz.inutilizacoes().size(), 1u);

    // The new range, 2005 to 2020, is not the same as the first but shares 2005 to 2010 with it;
    // the overlap is enough for refusal, and the numbers 2011 to 2020 are not voided either.
    const edoc::TRetornoManager repetida = edoc::LerRetornoInutilizacao(nfe.InutilizarNF(QString(), QStringLiteral("26"), QStringLiteral("12345678000195"),
                                                                                          QStringLiteral("55"), QStringLiteral("1"), QStringLiteral("2005"),
                                                                                          QStringLiteral("2020"), justificativa));
    EXPECT_EQ(repetida.codigoRetorno, "256");
    EXPECT_EQ(sefaz.inutilizacoes().size(), 1u);
    // Refused before sending: a justification under 15 characters, a range that runs backwards.
    EXPECT_THROW(nfe.InutilizarNF(QString(), "26", "12345678000195", "55", "1", "30", "40", "curta"), OperacaoFiscalError);
    // The justification is the valid one, so the reversed range is the only reason left for the
    // exception.
    EXPECT_THROW(nfe.InutilizarNF(QString(), "26", "12345678000195", "55", "1", "40", "30", justificativa), OperacaoFiscalError);
}

// EPEC: the send registers the event at the national environment, the receipt reads as an EPEC registration; the
// later normal authorisation of the same NF-e ("ignorarmodo=true") waits until the event is shared.
TEST_F(NFeAutorizacao, InEpecModeTheSendRegistersTheEventAndTheLaterAuthorisationWaitsForSharing)
{
    // Number 1236 with emission type 4 at position 34, where the other keys have 1, then code
    // 00001236 and check digit 5. TPEMIS_B22 has to be changed to match, which vendaNumero does
    // not do.
    const QString chave = QStringLiteral("35261212345678000195550010000012364000012365");
    QString tx2 = vendaNumero(chave);
    tx2.replace(QStringLiteral("TPEMIS_B22=1"), QStringLiteral("TPEMIS_B22=4"));
    // Depends on vendaNumero having already written check digit 5. The contingency's date and
    // reason are inserted right after that line, so they stay in the same part of the text.
    tx2.replace(QStringLiteral("CDV_B23=5"), QStringLiteral("CDV_B23=5\nDHCONT_B28=2026-12-14T09:00:00-03:00\nXJUST_B29=Falha de comunicacao com a SEFAZ autorizadora"));
    // The same autorizar call is used as in normal mode; only the mode makes the send register an
    // event instead of delivering a batch.
    nfe.ModoOperacao = QStringLiteral("moEPEC");
    const edoc::TRetornoManager epec = autorizar(tx2);
    EXPECT_EQ(epec.situacao, "124");
    const QString motivo = epec.descricaoSituacao.toUpper();
    EXPECT_TRUE(motivo.contains(QLatin1String("EPEC")) && motivo.contains(QLatin1String("124")) && motivo.contains(QLatin1String("RECEBIDO")))
        << motivo.toStdString();
    ASSERT_EQ(sefaz.eventos().size(), 1u);
    EXPECT_EQ(sefaz.eventos()[0].tipo, "110140");
    EXPECT_EQ(test::xmllintErrors(*folder, ultimaMensagem("envEvento"), "nfe_epec/envEPEC_v1.00.xsd").toStdString(), "");
    // The last request is still the event, so no request to RetAutorizacao followed it, even
    // though autorizar also consulted the receipt.
    EXPECT_EQ(sefaz.requisicoes().last().path, "/NFe/AN/RecepcaoEvento");
    // An EPEC registration is not an authorisation, so no processed document may exist yet.
    EXPECT_TRUE(processado(chave).isEmpty());

    sefaz.setEpecCompartilhado(false);
    // The mode stays moEPEC; the line appended to the text is what sends this note by the normal
    // route. It relies on the text ending with a line break.
    const edoc::TRetornoManager cedo = autorizar(tx2 + QStringLiteral("ignorarmodo=true\n"));
    EXPECT_EQ(cedo.situacao, "468");
    sefaz.setEpecCompartilhado(true);
    const edoc::TRetornoManager depois = autorizar(tx2 + QStringLiteral("ignorarmodo=true\n"));
    EXPECT_EQ(depois.situacao, "100");
    // Shows that the note really went through the state's normal service, although the component
    // is still in EPEC mode.
    EXPECT_EQ(sefaz.requisicoes().last().path, "/NFe/SP/RetAutorizacao");
    EXPECT_FALSE(processado(chave).isEmpty());
}

// The NFC-e component: status, consultation and cancellation at the NFC-e services of the state.
TEST_F(NFeAutorizacao, TheConsumerInvoiceComponentConsultsAndCancels)
{
    // Model 65 in place of 55 at positions 20 and 21, with number 000000077 and code 00000077.
    const QString chave = QStringLiteral("35261212345678000195650010000000771000000770");
    standins::DocumentoAutoridade d;
    d.chave = chave;
    d.protocolo = QStringLiteral("135260000777777");
    d.dhRecbto = QStringLiteral("2026-12-14T09:15:00-03:00");
    // The document is placed in the authority directly, since the NFC-e table below has no
    // authorisation service through which to send one.
    sefaz.carregar({d});
    TspdNFCe nfce;
    nfce.CNPJ = nfe.CNPJ;
    nfce.UF = nfe.UF;
    nfce.CaminhoCertificado = nfe.CaminhoCertificado;
    nfce.SenhaCertificado = nfe.SenhaCertificado;
    nfce.CertificadosConfiaveis = nfe.CertificadosConfiaveis;
    nfce.TimeoutSegundos = 5;
    nfce.DiretorioXmlDestinatario() = saida.path();
    std::vector<ServidorSefaz> rows;
    for (const char *service : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento"})
        rows.push_back({QStringLiteral("NFCe"), QLatin1String(service), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
                        sefaz.url(QStringLiteral("/NFCe/SP/%1").arg(QLatin1String(service))).toString()});
    nfce.Servidores = std::make_shared<TabelaServidoresSefaz>(rows);

    // The paused status affects only the status reply here: the consultation and the cancellation
    // after it are still answered normally.
    sefaz.setStatusServico(109, QStringLiteral("Servico Paralisado sem Previsao"));
    EXPECT_EQ(edoc::LerRetornoStatusServico(nfce.StatusDoServico()).situacao, "109");
    EXPECT_EQ(edoc::LerRetornoSefaz(nfce.ConsultarNF(chave)).situacao, "100");
    const edoc::TRetornoManager ev = edoc::LerRetornoEvento(
        nfce.CancelarNF(chave, d.protocolo, kJustificativaCancelamento, QStringLiteral("2026-12-14T10:00:00"), 1, QStringLiteral("-03:00")));
    EXPECT_EQ(ev.codigoRetorno, "135");
    EXPECT_TRUE(QFile::exists(QDir(saida.path()).filePath(chave + QStringLiteral("-caneve.xml"))));
    EXPECT_EQ(edoc::LerRetornoSefaz(nfce.ConsultarNF(chave)).situacao, "101");
    for (const auto &r : sefaz.requisicoes())
        EXPECT_TRUE(r.path.startsWith(QLatin1String("/NFCe/SP/"))) << r.path.toStdString();
}

// Each kind of document: converted, signed, valid against the national schema, verified by xmlsec1, authorised, its
// processed document valid and read back through the binding with every value of its text.
TEST_F(NFeAutorizacao, EachKindOfDocumentIsValidSignedAuthorisedAndReadBack)
{
    const struct
    {
        const char *fixture;
        const char *chave;
        // The fragments also fix the order and adjacency of elements. In the ICMS10 one, 2550.00
        // at 12% is 306.00; 2550.00 raised by 40% is 3570.00; 18% of that is 642.60, and less the
        // 306.00 already due leaves 336.60.
        QStringList grupos; // what the kind of document must carry
    } cases[] = {
        {"venda_interna.tx2", "35261212345678000195550010000012341000012340", {"<ICMS00>", "<ICMS40>", "<cobr><fat>"}},
        {"interestadual_st.tx2", "35261212345678000195550010000012501000012505",
         {"<idDest>2</idDest>",
          "</verProc><NFref><refNFe>35261198765432000198550010000045671000045679</refNFe></NFref><NFref><refNFP><cUF>35</cUF><AAMM>2611</AAMM>"
          "<CPF>12345678909</CPF><IE>ISENTO</IE><mod>04</mod><serie>0</serie><nNF>4521</nNF></refNFP></NFref></ide>",
          "<autXML><CNPJ>11222333000181</CNPJ></autXML><autXML><CPF>98765432100</CPF></autXML><det nItem=\"1\">",
          "<obsCont xCampo=\"Filial\"><xTexto>CURITIBA-PR</xTexto></obsCont></infAdic>", "<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>2550.00</vBC><pICMS>12.0000</pICMS><vICMS>306.00</vICMS><modBCST>4</modBCST>"
                                "<pMVAST>40.0000</pMVAST><vBCST>3570.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>336.60</vICMSST></ICMS10>"}},
        {"exportacao.tx2", "35261212345678000195550010000012511000012510",
         {"<idEstrangeiro>HK2026-0098</idEstrangeiro>", "<detExport><nDraw>20269000123</nDraw><exportInd><nRE>262000123456</nRE>",
          "<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>PORTO DE SANTOS</xLocExporta></exporta>", "<PISNT><CST>08</CST></PISNT>"}},
        {"importacao.tx2", "35261212345678000195550010000012521000012526",
         {"<DI><nDI>2612345678</nDI>", "<adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic><cFabricante>FAB-78</cFabricante><vDescDI>12.50</vDescDI></adi></DI>",
          "<II><vBC>2550.00</vBC><vDespAdu>80.00</vDespAdu><vII>255.00</vII><vIOF>0</vIOF></II>"}},
        {"combustivel.tx2", "35261212345678000195550010000012531000012531",
         {"</NCM><gCred><cCredPresumido>SP000207</cCredPresumido><pCredPresumido>2.0000</pCredPresumido><vCredPresumido>51.00</vCredPresumido></gCred><CFOP>",
          "<pBio>14.0000</pBio><origComb><indImport>0</indImport><cUFOrig>35</cUFOrig><pOrig>60.0000</pOrig></origComb><origComb>",
          "<ICMS61><orig>0</orig><CST>61</CST><qBCMonoRet>1000.0000</qBCMonoRet>"}},
        {"cartao.tx2", "35261212345678000195550010000012541000012547",
         {"<card><tpIntegra>1</tpIntegra><CNPJ>01027058000191</CNPJ><tBand>03</tBand><cAut>AUT998877</cAut><CNPJReceb>12345678000195</CNPJReceb></card>",
          "</detPag><vTroco>0.00</vTroco></pag><infIntermed><CNPJ>11444777000161</CNPJ><idCadIntTran>LOJA-BOACARNE</idCadIntTran></infIntermed>"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString tx2 = test::tx2Fixture(c.fixture);
        // This copy is for the checks made before sending; autorizar converts and signs the same
        // text again for the authority.
        const QByteArray assinado = nfe.AssinarNota(nfe.ConverterLoteParaXml(tx2)).toUtf8();
        EXPECT_EQ(test::xmllintErrors(*folder, assinado, "nfe_v4.00/nfe_v4.00.xsd").toStdString(), "");
        EXPECT_TRUE(test::xmlsec1Verifica(*folder, assinado, pki.caPem, "infNFe"));
        for (const QString &g : c.grupos)
            EXPECT_TRUE(assinado.contains(g.toUtf8())) << g.toStdString();
        const edoc::TRetornoManager r = autorizar(tx2);
        EXPECT_EQ(r.situacao, "100") << r.descricaoSituacao.toStdString();
        // The key is written in the table rather than taken from the reply, so it has to match the
        // one inside the fixture.
        const QByteArray proc = processado(QLatin1String(c.chave));
        ASSERT_FALSE(proc.isEmpty());
        EXPECT_EQ(test::xmllintErrors(*folder, proc, "nfe_v4.00/procNFe_v4.00.xsd").toStdString(), "");
        // The minimum is lower than for the domestic sale because one limit serves six different
        // texts.
        EXPECT_GT(conferirLeitura(tx2, proc), 60);
    }
}

// Layout 3.10: its own groups (indPag, pag without detPag, no FCP or technician); there is no 3.10 schema here and
// the authority takes 4.00 only, so the document is checked signed and read back through the 3.10 binding.
TEST_F(NFeAutorizacao, ALayout310DocumentIsSignedAndReadsBackThroughIts310Binding)
{
    const QString tx2 = test::tx2Fixture("leiaute310.tx2");
    const QByteArray assinado = nfe.AssinarNota(nfe.ConverterLoteParaXml(tx2)).toUtf8();
    EXPECT_TRUE(test::xmlsec1Verifica(*folder, assinado, pki.caPem, "infNFe"));
    EXPECT_TRUE(assinado.contains("<infNFe versao=\"3.10\""));
    EXPECT_TRUE(assinado.contains("<natOp>VENDA DE PRODUCAO DO ESTABELECIMENTO</natOp><indPag>1</indPag><mod>55</mod>"));
    EXPECT_TRUE(assinado.contains("<pag><tPag>15</tPag><vPag>2850.00</vPag></pag>"));
    EXPECT_FALSE(assinado.contains("<vFCP>"));
    // With no authorisation there is no processed file, so the envelope the 3.10 binding expects
    // is put together by hand around the signed document, without a protocol.
    const QByteArray proc = "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\">" + assinado + "</nfeProc>";
    // The three-argument form is needed here, as the short one always reads through the 4.00
    // binding.
    EXPECT_GT(conferirLeitura(tx2, proc, [](const xml::Document &d, test::ValoresLidos &l) { procNFe_v310::walk(procNFe_v310::BindNfeProc(d), l); }), 60);
    // The authority refuses the old layout by its schema.
    EXPECT_EQ(edoc::LerRetornoEnvioLote(nfe.EnviarNF(QStringLiteral("1"), QString::fromUtf8(assinado))).situacao, "225");
}

// The largest document the layout allows: 990 items, authorised and valid; one item more is refused by the converter.
TEST_F(NFeAutorizacao, ADocumentOf990ItemsIsAuthorisedAndA991stItemIsRefused)
{
    const QString base = test::tx2Fixture("venda_interna.tx2");
    const qsizetype inicio = base.indexOf(QStringLiteral("INCLUIRITEM"));
    // The text from the first item marker to the second is one complete item, so the fixture must
    // have at least two items.
    const qsizetype fim = base.indexOf(QStringLiteral("INCLUIRITEM"), inicio + 1);
    const QString item = base.mid(inicio, fim - inicio);
    // Returns the sale with n copies of its first item numbered from 1, and with totals to match,
    // because the authority refuses totals that differ from the sum of the items.
    auto comItens = [&](int n) -> QString {
        QString itens;
        for (int i = 1; i <= n; ++i)
            itens += QString(item).replace(QStringLiteral("NITEM_H02=1\n"), QStringLiteral("NITEM_H02=%1\n").arg(i));
        QString tx2 = base;
        // The totals of n copies of the first item (2550.00 of products and ICMS base, 459.00 of ICMS, 42.08 of PIS,
        // 193.80 of COFINS), as the authority adds them up.
        const auto vezes = [n](double v) { return QString::number(v * n, 'f', 2); };
        // For 990 items the products and the ICMS base come to 2524500.00, ICMS to 454410.00, PIS
        // to 41659.20 and COFINS to 191862.00. The line break at the start of the pattern ties the
        // field name to the beginning of a line.
        for (const auto &[campo, valor] : {std::pair{"VBC_W03", vezes(2550.00)}, std::pair{"VICMS_W04", vezes(459.00)}, std::pair{"VPROD_W07", vezes(2550.00)},
                                           std::pair{"VPIS_W13", vezes(42.08)}, std::pair{"VCOFINS_W14", vezes(193.80)}, std::pair{"VNF_W16", vezes(2550.00)}})
            tx2.replace(QRegularExpression(QStringLiteral("\\n%1=[^\\n]*").arg(QLatin1String(campo))), QStringLiteral("\n%1=%2").arg(QLatin1String(campo), valor));
        // The positions are taken again from the edited text, since longer totals may have moved
        // them. Everything from the first item up to the YA part is dropped, including the
        // fixture's other items.
        const qsizetype primeiro = tx2.indexOf(QStringLiteral("INCLUIRITEM"));
        const qsizetype ultimo = tx2.indexOf(QStringLiteral("INCLUIRPARTE=YA"));
        return tx2.left(primeiro) + itens + tx2.mid(ultimo);
    };
    const QString tx2 = comItens(990);
    // The stand-in checks a 990-item batch against the schema and its signature before it answers: on a
    // small, busy machine that takes longer than the other cases' five seconds.
    nfe.TimeoutSegundos = 60;
    const QByteArray assinado = nfe.AssinarNota(nfe.ConverterLoteParaXml(tx2)).toUtf8();
    EXPECT_EQ(assinado.count("<det nItem="), 990);
    EXPECT_EQ(test::xmllintErrors(*folder, assinado, "nfe_v4.00/nfe_v4.00.xsd").toStdString(), "");
    EXPECT_TRUE(test::xmlsec1Verifica(*folder, assinado, pki.caPem, "infNFe"));
    EXPECT_EQ(autorizar(tx2).situacao, "100");
    EXPECT_FALSE(processado(kChave1234).isEmpty());
    // A try block instead of EXPECT_THROW, because the message must be inspected as well: it has
    // to state the limit. The failure recorded inside is reached only if the conversion goes
    // through.
    try {
        // The converter is called directly, without the component, so nothing is signed or sent
        // for the oversized text.
        ConverterTx2NFe(comItens(991));
        ADD_FAILURE() << "converted";
    } catch (const ConversaoTx2Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("990 itens"))) << e.message().toStdString();
    }
}

// A message outside its schema gets the authority's schema rejection, whatever the service.
TEST_F(NFeAutorizacao, AMessageOutsideItsSchemaIsRejected)
{
    // The messages are sent by hand with the client certificate, because the component builds its
    // own messages and offers no way here to send these malformed ones.
    const Certificate certificado = Certificate::load(pki.clientPkcs12, test::kSenhaPki);
    const struct
    {
        const char *name;
        const char *servico;
        // Each message has one fault: the first lacks xServ, the second has a letter in a numeric
        // code, the third a receipt one digit shorter than the 15 the authority issues.
        QByteArray mensagem;
        const char *retorno;
        const char *cStat;
    } cases[] = {
        {"consultation without xServ", "ConsultaProtocolo",
         "<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><chNFe>" + kChave1234.toUtf8() + "</chNFe></consSitNFe>",
         "retConsSitNFe", "215"},
        {"status with a letter in cUF", "StatusServico",
         "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>3X</cUF><xServ>STATUS</xServ></consStatServ>",
         "retConsStatServ", "215"},
        {"receipt of 14 digits", "RetAutorizacao",
         "<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><nRec>35000000000001</nRec></consReciNFe>",
         "retConsReciNFe", "215"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChamadaSefaz chamada;
        chamada.endereco = sefaz.url(QStringLiteral("/NFe/SP/%1").arg(QLatin1String(c.servico)));
        // The message goes inside nfeDadosMsg, which has the web service's namespace, while the
        // message keeps the NF-e one. The envelope itself is correct, so the fault lies only in
        // the content.
        chamada.envelope = EnvelopeSoap12("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl\">" + c.mensagem + "</nfeDadosMsg>");
        chamada.timeoutMs = 5000;
        chamada.certificadosConfiaveis = pki.caPem;
        // The reply is found by the element name proper to each service, so a refusal must still
        // come in that service's own reply format.
        const QByteArray retorno = MensagemDoRetorno(EnviarSoap(chamada, certificado), QLatin1String(c.retorno));
        // These services answer 215, whereas a batch outside its schema is answered 225 in the
        // tests above.
        EXPECT_TRUE(retorno.contains(QByteArray(QByteArray("<cStat>") + c.cStat + "</cStat>"))) << retorno.toStdString();
    }
}

} // namespace nfe_autorizacao_test
