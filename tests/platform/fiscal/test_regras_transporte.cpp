// The authority's rules of content that only the transport documents have, sent through the fiscal component to the
// stand-in authority: the CT-e's other parties, the NF-e it carries and the values of its service; the MDF-e's issuer
// by CPF, the keys of the documents it lists and its totals of documents. Each row breaks one rule and expects the
// code and text of the authority's published rejection list; the rows at the edges pass.
#include "edoc/core/RetornoSefaz.h"
#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/SpdComponents.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace korva;
using namespace korva::fiscal;
using korva::standins::SefazStandin;

namespace regras_transporte_test {

using Trocas = std::vector<std::pair<QString, QString>>;

// The text with each of its lines `de` replaced by `para` (several lines, or none when empty); every line replaced
// must be there.
QString trocarLinhas(QString tx2, const Trocas &trocas)
{
    // The pairs run in order on the text as the earlier ones left it, so a later pair may also act
    // on lines an earlier one put in. An empty list returns the text unchanged, which the control
    // rows rely on.
    for (const auto &[de, para] : trocas) {
        // The breaks on both sides make the match a whole line: "QCTE_69=1" does not hit a line
        // "QCTE_69=10". A line that opens the text, or closes it without a break after it, is not
        // matched.
        const QString linha = QLatin1Char('\n') + de + QLatin1Char('\n');
        // A pair that matches nothing would send the fixture unbroken and hide what went wrong.
        // The check reports the text sought but does not stop the function, so the row still runs
        // to its end.
        EXPECT_TRUE(tx2.contains(linha)) << de.toStdString();
        // The matched breaks are put back around the new text. For an empty `para` a single break
        // remains, so the line goes without leaving a blank one: "\nQNFE_71=1\n" becomes "\n",
        // which is how the manifest loses its total of NF-e.
        tx2.replace(linha, para.isEmpty() ? QStringLiteral("\n") : QLatin1Char('\n') + para + QLatin1Char('\n'));
    }
    return tx2;
}

// The XML with each text `de` replaced by `para`; every text replaced must be there.
QString trocarXml(QString xml, const Trocas &trocas)
{
    for (const auto &[de, para] : trocas) {
        // Here the match is any piece of text, not a whole line, so a pair must carry enough of
        // its surroundings. The issuer's row names "<emit><CNPJ>" with the number, which leaves
        // the same CNPJ untouched under another parent.
        EXPECT_TRUE(xml.contains(de)) << de.toStdString();
        xml.replace(de, para);
    }
    return xml;
}

// An address block of the dispatcher (exped, fields 165-180) or the receiver (receb, 182-197) with the tax number line
// `documento`.
QString expedidor(const QString &documento)
{
    // The tax number line comes first and is the caller's choice, cnpj_165 or cpf_166, so one
    // block serves both kinds. There is no break at the end because trocarLinhas adds it; the rows
    // hang the block after "retira_33=1", which they keep.
    return documento + QStringLiteral("\nxNome_168=ARMAZEM FRIO LTDA\nxLgr_171=RUA DO PORTO\nnro_172=10\nxBairro_174=CENTRO\ncMun_175=3550308\n"
                                      "xMun_176=SAO PAULO\nUF_178=SP");
}

QString recebedor(const QString &documento)
{
    // Same shape as the dispatcher's block with the receiver's own field numbers: `documento` is a
    // cnpj_182 or a cpf_183 line.
    return documento + QStringLiteral("\nxNome_185=ENTREPOSTO CAMPINAS LTDA\nxLgr_188=RUA DAS FLORES\nnro_189=20\nxBairro_191=CENTRO\n"
                                      "cMun_192=3509502\nxMun_193=CAMPINAS\nUF_195=SP");
}

// The taker other than the parties (toma4) with the tax number line `documento`.
QString tomadorTerceiro(const QString &documento)
{
    // This block takes the place of "toma_36=0" instead of following it, since the service has one
    // taker: either a party of the document or the third one described here. `documento` is a
    // cnpj_39 or a cpf_40 line.
    return QStringLiteral("toma_38=4\n") + documento +
           QStringLiteral("\nIE_41=ISENTO\nxNome_42=DISTRIBUIDORA SUL LTDA\nxlgr_46=RUA XV DE NOVEMBRO\nnro_47=500\nxBairro_49=CENTRO\n"
                          "cMun_50=4106902\nxMun_51=CURITIBA\ncep_52=80020310\nuf_53=PR\ncPais_54=1058\nxPais_55=BRASIL");
}

class RegrasTransporte : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        ASSERT_TRUE(test::iniciaAutoridade(sefaz, pki, QStringLiteral(KORVA_XSD_DIR)));
        // One address per document is enough, because both tests do nothing but authorise, in SP,
        // in normal mode. An operation or mode without a row here would find no address.
        std::vector<ServidorSefaz> rows;
        rows.push_back({QStringLiteral("CTe"), QStringLiteral("Autorizacao"), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
                        sefaz.url(QStringLiteral("/CTe/SP/Autorizacao")).toString()});
        rows.push_back({QStringLiteral("MDFe"), QStringLiteral("Autorizacao"), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
                        sefaz.url(QStringLiteral("/MDFe/Autorizacao")).toString()});
        // The table is shared by both components, which hold it through the same shared pointer.
        const auto servidores = std::make_shared<TabelaServidoresSefaz>(rows);
        test::configuraComponenteDeTeste(cte, pki);
        // The helper above is not given the table, so the CT-e component gets it here; the
        // manifest's component receives it as an argument of its own helper.
        cte.Servidores = servidores;
        // The last argument is the time limit in seconds.
        test::configurarComponente(mdfe, pki, servidores, 5);
    }

    SefazStandin sefaz;
    TspdCTe cte;
    TspdMDFe mdfe;
};

// One row of a test: what to change, and the answer expected. The default values describe an
// accepted document, so a passing row needs no more than its name and its changes.
struct Caso
{
    const char *nome;
    Trocas linhas;   // in the TX2
    // For what has to be changed after the conversion. The change must still come before the
    // signature, or the authority would answer about the signature and not about the rule.
    Trocas xml = {}; // in the converted document, before it is signed
    const char *cStat = "100";
    // Null on the rows that pass, where the text of the answer is not compared.
    const char *motivo = nullptr; // the start of the authority's text
};

// The road freight of the fixtures (issued 2026-12-14 10:00 -03:00 by the certificate's company: the sender
// 11222333000181 takes the service; one NF-e carried; service 1530.25 received in full; ICMS 00 of 12.00 % on
// 1530.25, that is 183.63) with one rule broken per row.
TEST_F(RegrasTransporte, TheAuthorityRefusesEachRuleOfACTesPartiesDocumentsAndValuesWithItsPublishedCode)
{
    // The key the fixture carries: 35 the state, 2612 year and month, the issuer's CNPJ, 55 the
    // model, 001 the series, 000004567 the number, 1 the form of issue, 00004567 the code, then
    // the check digit. The weighted sum of the first 43 digits is 483; 483 mod 11 is 10, and 11 -
    // 10 gives the digit 1.
    const QString nfe = QStringLiteral("35261211222333000181550010000045671000045671");
    // The same 43 digits with 2 where the sum gives 1, so the check digit is all that is wrong.
    const QString nfeOutroDigito = QStringLiteral("35261211222333000181550010000045671000045672");
    // Model 57 in place of 55. The changed digit has weight 7, so the sum grows by 14 to 497,
    // whose remainder 2 asks for the digit 9, not 1. The row thus also holds that the model is
    // reported ahead of the check digit.
    const QString nfeComoCTe = QStringLiteral("35261211222333000181570010000045671000045671");
    // Limits are tested on both sides. Tax may differ from base times rate by one centavo: 1530.25
    // at 12.00 % is 183.63, so 183.62 and 183.64 pass while 183.61 and 183.65 give 675. With the
    // base reduced by 20 %, 1530.25 becomes 1224.20 and the tax 146.904: 146.90 is 0.004 away and
    // passes, 146.88 is 0.024 away and does not. The reduced base needs its own group of fields,
    // so these rows change the situation code, base, rate and tax together.
    const Caso casos[] = {
        {"control: the freight as it stands", {}},
        {"sender's CNPJ with a wrong check digit", {{QStringLiteral("cnpj_112=11222333000181"), QStringLiteral("cnpj_112=11222333000182")}}, {}, "415",
         "Rejeicao: CNPJ do remetente invalido"},
        {"sender by a valid CPF", {{QStringLiteral("cnpj_112=11222333000181"), QStringLiteral("cpf_113=12345678909")}}},
        {"sender's CPF with a wrong check digit", {{QStringLiteral("cnpj_112=11222333000181"), QStringLiteral("cpf_113=12345678900")}}, {}, "416",
         "Rejeicao: CPF do remetente invalido"},
        {"recipient's CNPJ with a wrong check digit", {{QStringLiteral("cnpj_199=44555666000181"), QStringLiteral("cnpj_199=44555666000180")}}, {}, "208",
         "Rejeicao: CNPJ do destinatario invalido"},
        {"recipient's CPF with a wrong check digit", {{QStringLiteral("cnpj_199=44555666000181"), QStringLiteral("cpf_200=12345678900")}}, {}, "237",
         "Rejeicao: CPF do destinatario invalido"},
        {"a dispatcher by a valid CNPJ", {{QStringLiteral("retira_33=1"), QStringLiteral("retira_33=1\n") + expedidor(QStringLiteral("cnpj_165=44555666000181"))}}},
        {"dispatcher's CNPJ with a wrong check digit",
         {{QStringLiteral("retira_33=1"), QStringLiteral("retira_33=1\n") + expedidor(QStringLiteral("cnpj_165=44555666000182"))}}, {}, "428",
         "Rejeicao: CNPJ do expedidor invalido"},
        {"dispatcher's CPF with a wrong check digit",
         {{QStringLiteral("retira_33=1"), QStringLiteral("retira_33=1\n") + expedidor(QStringLiteral("cpf_166=12345678901"))}}, {}, "429",
         "Rejeicao: CPF do expedidor invalido"},
        {"a receiver by a valid CPF", {{QStringLiteral("retira_33=1"), QStringLiteral("retira_33=1\n") + recebedor(QStringLiteral("cpf_183=12345678909"))}}},
        {"receiver's CNPJ with a wrong check digit",
         {{QStringLiteral("retira_33=1"), QStringLiteral("retira_33=1\n") + recebedor(QStringLiteral("cnpj_182=12345678000196"))}}, {}, "436",
         "Rejeicao: CNPJ do recebedor invalido"},
        {"receiver's CPF with a wrong check digit",
         {{QStringLiteral("retira_33=1"), QStringLiteral("retira_33=1\n") + recebedor(QStringLiteral("cpf_183=12345678919"))}}, {}, "437",
         "Rejeicao: CPF do recebedor invalido"},
        {"another taker by a valid CNPJ", {{QStringLiteral("toma_36=0"), tomadorTerceiro(QStringLiteral("cnpj_39=11444777000161"))}}},
        {"another taker's CNPJ with a wrong check digit", {{QStringLiteral("toma_36=0"), tomadorTerceiro(QStringLiteral("cnpj_39=11444777000162"))}}, {},
         "444", "Rejeicao: CNPJ do tomador invalido"},
        {"another taker's CPF with a wrong check digit", {{QStringLiteral("toma_36=0"), tomadorTerceiro(QStringLiteral("cpf_40=11111111111"))}}, {}, "445",
         "Rejeicao: CPF do tomador invalido"},
        {"the same NF-e carried twice",
         {{QStringLiteral("salvarInfNFe"), QStringLiteral("salvarInfNFe\nincluirInfNFe\nchave_156=") + nfe + QStringLiteral("\nsalvarInfNFe")}}, {}, "527",
         "Rejeicao: NFe duplicada no CTe [chNFe: 35261211222333000181550010000045671000045671]"},
        {"an NF-e key with a wrong check digit", {{QStringLiteral("chave_156=") + nfe, QStringLiteral("chave_156=") + nfeOutroDigito}}, {}, "843",
         "Rejeicao: Chave de acesso da NFe transportada invalida [chNFe: 35261211222333000181550010000045671000045672][Motivo: DV invalido]"},
        {"a CT-e key carried as an NF-e", {{QStringLiteral("chave_156=") + nfe, QStringLiteral("chave_156=") + nfeComoCTe}}, {}, "843",
         "Rejeicao: Chave de acesso da NFe transportada invalida [chNFe: 35261211222333000181570010000045671000045671][Motivo: Modelo diferente de 55]"},
        {"service of R$ 9.999.999,99, the limit",
         {{QStringLiteral("vTPrest_228=1530.25"), QStringLiteral("vTPrest_228=9999999.99")}}},
        {"service one centavo above the limit",
         {{QStringLiteral("vTPrest_228=1530.25"), QStringLiteral("vTPrest_228=10000000.00")}}, {}, "650",
         "Rejeicao: Valor total do servico superior ao limite permitido (R$ 9.999.999,99)"},
        {"ICMS one centavo above base times rate", {{QStringLiteral("vICMS_612=183.63"), QStringLiteral("vICMS_612=183.64")}}},
        {"ICMS two centavos above base times rate", {{QStringLiteral("vICMS_612=183.63"), QStringLiteral("vICMS_612=183.65")}}, {}, "675",
         "Rejeicao: Valor do imposto nao corresponde a base de calculo X aliquota"},
        {"ICMS one centavo below base times rate", {{QStringLiteral("vICMS_612=183.63"), QStringLiteral("vICMS_612=183.62")}}},
        {"ICMS two centavos below base times rate", {{QStringLiteral("vICMS_612=183.63"), QStringLiteral("vICMS_612=183.61")}}, {}, "675",
         "Rejeicao: Valor do imposto nao corresponde a base de calculo X aliquota"},
        {"ICMS of the reduced base (ICMS 20: 1224.20 at 12.00 % is 146.904)",
         {{QStringLiteral("cst_609=00"), QStringLiteral("cst_613=20\npRedBC_614=20.00")},
          {QStringLiteral("vBC_610=1530.25"), QStringLiteral("vBC_615=1224.20")},
          {QStringLiteral("pICMS_611=12.00"), QStringLiteral("pICMS_616=12.00")},
          {QStringLiteral("vICMS_612=183.63"), QStringLiteral("vICMS_617=146.90")}}},
        {"ICMS of the reduced base two centavos off",
         {{QStringLiteral("cst_609=00"), QStringLiteral("cst_613=20\npRedBC_614=20.00")},
          {QStringLiteral("vBC_610=1530.25"), QStringLiteral("vBC_615=1224.20")},
          {QStringLiteral("pICMS_611=12.00"), QStringLiteral("pICMS_616=12.00")},
          {QStringLiteral("vICMS_612=183.63"), QStringLiteral("vICMS_617=146.88")}},
         {}, "675", "Rejeicao: Valor do imposto nao corresponde a base de calculo X aliquota"},
        {"amount to receive one centavo above the service", {{QStringLiteral("vRec_229=1530.25"), QStringLiteral("vRec_229=1530.26")}}, {}, "531",
         "Rejeicao: Valor a receber deve ser menor ou igual Valor da Prestacao"},
        {"amount to receive below the service (part paid)", {{QStringLiteral("vRec_229=1530.25"), QStringLiteral("vRec_229=1000.00")}}},
    };
    // Must agree with the date of issue in the fixture, because the authority's clock is set from
    // it below.
    const QDateTime emissao = QDateTime::fromString(QStringLiteral("2026-12-14T10:00:00-03:00"), Qt::ISODate);
    for (const Caso &c : casos) {
        // Names the row in each failure message; without it a failed check inside the loop would
        // not tell which rule it belongs to.
        SCOPED_TRACE(c.nome);
        // Empties the authority's records. The rows send the same freight again and again, and the
        // count of documents at the end of the loop is taken per row.
        sefaz.carregar({});
        // The authority receives the document one minute after its issue, at 10:01 -03:00, so the
        // outcome does not hang on the day the test runs.
        sefaz.setInstante(emissao.addSecs(60));
        // The order matters: lines are changed in the TX2, the TX2 is converted, the XML is
        // changed, and the signature comes last, over the broken content. The rule is then the one
        // thing the authority can object to.
        const QString xml = trocarXml(cte.GerarXMLporTX2(trocarLinhas(test::tx2Fixture("cte_rodoviario.tx2"), c.linhas)), c.xml);
        const edoc::TRetornoManager r = edoc::LerRetornoEnvioLote(cte.EnviarCTSincrono(cte.AssinarCT(xml)));
        EXPECT_EQ(r.situacao, QLatin1String(c.cStat)) << r.descricaoSituacao.toStdString();
        if (c.motivo) {
            // The comparison covers the start of the text, so a row may leave out details that
            // follow the part it is about.
            EXPECT_TRUE(r.descricaoSituacao.startsWith(QLatin1String(c.motivo))) << r.descricaoSituacao.toStdString();
        }
        // A protocol comes with authorisation and not with a refusal: both sides of the comparison
        // are true for a refused row and both false for an accepted one.
        EXPECT_EQ(r.protocolo.isEmpty(), QLatin1String(c.cStat) != QLatin1String("100"));
        // Looks at the authority's own records, not at its answer: an authorised document is kept
        // and a refused one leaves no trace.
        EXPECT_EQ(sefaz.documentos().size(), QLatin1String(c.cStat) == QLatin1String("100") ? 1u : 0u);
    }
}

// The one-town manifest of the fixtures (issued 2026-12-14 08:00 -03:00 by the certificate's company; one CT-e and
// one NF-e unloaded in Sao Paulo, totals qCTe 1 and qNFe 1) with one rule broken per row. What the converter does not
// write (an issuer by CPF, a manifest carried in another) is put into the converted document before it is signed.
TEST_F(RegrasTransporte, TheAuthorityRefusesEachRuleOfAManifestsKeysAndTotalsWithItsPublishedCode)
{
    // These names hide the fixture's component `cte`; this test sends through `mdfe`.
    const QString cte = QStringLiteral("35261298765432000199570010000045671000045670");
    // A sound NF-e key: its sum is 726, which 11 divides, so the digit is 0. Listed in the CT-e
    // field it is therefore refused for its model alone.
    const QString nfe = QStringLiteral("35261298765432000199550010000078901000078900");
    // A sound key of model 58, which lets the row with a carried manifest and its total pass.
    const QString outroMdfe = QStringLiteral("35261244555666000181580010000009991000009991");
    // The end of the NF-e entry serves as the place to insert at: the carried manifest goes right
    // after it, within the same town of unloading.
    const QString fechaNFe = QStringLiteral("</chNFe></infNFe>");
    // Repeats the anchor, since the replacement takes it out, and leaves %1 for the key of the
    // carried manifest.
    const QString comOutroMdfe = fechaNFe + QStringLiteral("<infMDFeTransp><chMDFe>%1</chMDFe></infMDFeTransp>");
    // The anchor for the total of manifests, which the rows put directly after the total of NF-e.
    const QString totNFe = QStringLiteral("<qNFe>1</qNFe>");
    // Lists and totals are tied together by rule 667, so a row about another rule must keep them
    // in step: a key listed twice is also counted twice, and the manifest with a wrong digit is
    // given its total of 1. The rows for 667 then break the tie in each direction: more counted
    // than listed, a total left out, a total for nothing listed, and a manifest listed with no
    // total.
    const Caso casos[] = {
        {"control: the manifest as it stands", {}},
        {"issuer by a CPF with a wrong check digit", {}, {{QStringLiteral("<emit><CNPJ>12345678000195</CNPJ>"), QStringLiteral("<emit><CPF>12345678900</CPF>")}},
         "210", "Rejeicao: CPF do emitente invalido"},
        {"a CT-e key with a wrong check digit", {{QStringLiteral("CHCTE_49=") + cte, QStringLiteral("CHCTE_49=35261298765432000199570010000045671000045671")}},
         {}, "601", "Rejeicao: Chave de acesso do CT-e informado invalida [chCTe: 35261298765432000199570010000045671000045671][Motivo: DV invalido]"},
        {"an NF-e key listed as a CT-e", {{QStringLiteral("CHCTE_49=") + cte, QStringLiteral("CHCTE_49=") + nfe}}, {}, "601",
         "Rejeicao: Chave de acesso do CT-e informado invalida [chCTe: 35261298765432000199550010000078901000078900][Motivo: Modelo diferente de 57]"},
        {"an NF-e key with a wrong check digit", {{QStringLiteral("CHNFE_58=") + nfe, QStringLiteral("CHNFE_58=35261298765432000199550010000078901000078901")}},
         {}, "604", "Rejeicao: Chave de acesso da NF-e informada invalida [chNFe: 35261298765432000199550010000078901000078901][Motivo: DV invalido]"},
        {"an NF-e key of month 13", {{QStringLiteral("CHNFE_58=") + nfe, QStringLiteral("CHNFE_58=35261398765432000199550010000078901000078909")}}, {}, "604",
         "Rejeicao: Chave de acesso da NF-e informada invalida [chNFe: 35261398765432000199550010000078901000078909][Motivo: Mes invalido]"},
        {"another manifest carried, its total given", {},
         {{fechaNFe, comOutroMdfe.arg(outroMdfe)}, {totNFe, totNFe + QStringLiteral("<qMDFe>1</qMDFe>")}}},
        {"a manifest key with a wrong check digit", {},
         {{fechaNFe, comOutroMdfe.arg(QStringLiteral("35261244555666000181580010000009991000009992"))}, {totNFe, totNFe + QStringLiteral("<qMDFe>1</qMDFe>")}},
         "649", "Rejeicao: Chave de acesso de MDF-e informada invalida [chMDFe: 35261244555666000181580010000009991000009992][Motivo: DV invalido]"},
        {"the same CT-e twice, counted twice",
         {{QStringLiteral("salvarinfCTe"), QStringLiteral("salvarinfCTe\nincluirinfCTe\nCHCTE_49=") + cte + QStringLiteral("\nsalvarinfCTe")},
          {QStringLiteral("QCTE_69=1"), QStringLiteral("QCTE_69=2")}},
         {}, "668", "Rejeicao: Chave de Acesso de CT-e duplicada [chCTe: 35261298765432000199570010000045671000045670]"},
        {"the same NF-e twice, counted twice",
         {{QStringLiteral("salvarinfNFe"), QStringLiteral("salvarinfNFe\nincluirinfNFe\nCHNFE_58=") + nfe + QStringLiteral("\nsalvarinfNFe")},
          {QStringLiteral("QNFE_71=1"), QStringLiteral("QNFE_71=2")}},
         {}, "669", "Rejeicao: Chave de Acesso de NF-e duplicada [chNFe: 35261298765432000199550010000078901000078900]"},
        {"two CT-e counted, one listed", {{QStringLiteral("QCTE_69=1"), QStringLiteral("QCTE_69=2")}}, {}, "667",
         "Rejeicao: Quantidade informada no grupo de totalizadores nao confere com a quantidade de documentos relacionada"},
        {"no total of NF-e, one listed", {{QStringLiteral("QNFE_71=1"), QString()}}, {}, "667",
         "Rejeicao: Quantidade informada no grupo de totalizadores nao confere com a quantidade de documentos relacionada"},
        {"a total of manifests, none listed", {}, {{totNFe, totNFe + QStringLiteral("<qMDFe>1</qMDFe>")}}, "667",
         "Rejeicao: Quantidade informada no grupo de totalizadores nao confere com a quantidade de documentos relacionada"},
        {"another manifest carried, no total of manifests", {}, {{fechaNFe, comOutroMdfe.arg(outroMdfe)}}, "667",
         "Rejeicao: Quantidade informada no grupo de totalizadores nao confere com a quantidade de documentos relacionada"},
    };
    // The manifest's own hour of issue, two hours earlier than the freight's.
    const QDateTime emissao = QDateTime::fromString(QStringLiteral("2026-12-14T08:00:00-03:00"), Qt::ISODate);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sefaz.carregar({});
        sefaz.setInstante(emissao.addSecs(60));
        // As with the CT-e, both sets of changes are made before the signature, so that a change
        // does not show up as a broken signature.
        const QString xml = trocarXml(mdfe.ConverterTx2ParaXml(trocarLinhas(test::tx2Fixture("mdfe_uma_descarga.tx2"), c.linhas)), c.xml);
        const edoc::TRetornoManager r = edoc::LerRetornoEnvioLote(mdfe.EnviarMDFeSincrono(mdfe.AssinarMDFe(xml)));
        EXPECT_EQ(r.situacao, QLatin1String(c.cStat)) << r.descricaoSituacao.toStdString();
        if (c.motivo) {
            EXPECT_TRUE(r.descricaoSituacao.startsWith(QLatin1String(c.motivo))) << r.descricaoSituacao.toStdString();
        }
        // Protocol and acceptance go together here too.
        EXPECT_EQ(r.protocolo.isEmpty(), QLatin1String(c.cStat) != QLatin1String("100"));
        EXPECT_EQ(sefaz.manifestos().size(), QLatin1String(c.cStat) == QLatin1String("100") ? 1u : 0u);
    }
}

} // namespace regras_transporte_test
