// The document manager's checks of the CT-e and MDF-e of a batch by the authority's rules that only the transport
// documents have: the module's own texts (as its builders write them) converted by the fiscal kit, each row breaking
// one rule and expecting the code and text of the authority's published rejection list; the rows at the edges pass.
#include "standins/docmanager/ConferenciaNFe.h"
#include "standins/sefaz/EsquemasNacionais.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace korva;
using namespace korva::standins;

namespace conferencia_transporte_test {

using Troca = std::function<void(QStringList &)>;

// The line of field `nome` given `valor` (no line when `valor` is empty); the field must be in the text.
Troca campo(const char *nome, const QString &valor)
{
    // The change keeps the pointer `nome`, not a copy of the text, so the name must outlive it;
    // the rows pass literals.
    return [nome, valor](QStringList &linhas) {
        // The equals sign belongs to the prefix so that a name matches whole: TOMA_3 would not
        // find the line of TOMA_36.
        const QString prefixo = QLatin1String(nome) + QLatin1Char('=');
        // A list search by expression must match the entire line, hence the trailing ".*". Case is
        // ignored, and only the first matching line is changed.
        const qsizetype i = linhas.indexOf(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(prefixo) + QStringLiteral(".*"),
                                                              QRegularExpression::CaseInsensitiveOption));
        // A missing field gives -1. The ASSERT leaves only this lambda, so the row is marked as
        // failed but still goes on with its text unchanged.
        ASSERT_GE(i, 0) << nome;
        if (valor.isEmpty())
            linhas.removeAt(i);
        else
            linhas[i] = prefixo + valor;
    };
}

// The lines `texto` after the line `linha`, which must be in the text.
Troca depois(const char *linha, const QString &texto)
{
    // `texto` may hold several lines joined with CR LF. It enters the list as one element and
    // becomes separate lines only in the batch text, so a later `campo` does not find the fields
    // inside it.
    return [linha, texto](QStringList &linhas) {
        // Unlike `campo`, this compares the whole line and its case: "salvarInfNFe" does not find
        // "salvarinfNFe". With several equal lines the first one counts.
        const qsizetype i = linhas.indexOf(QLatin1String(linha));
        ASSERT_GE(i, 0) << linha;
        linhas.insert(i + 1, texto);
    };
}

// Several changes in order.
Troca e(std::vector<Troca> trocas)
{
    // The list is captured by value because the change runs after the argument is gone. Each
    // change sees what the ones before it left.
    return [trocas](QStringList &linhas) {
        for (const Troca &t : trocas)
            t(linhas);
    };
}

// A text the module's CT-e or MDF-e builder writes, with `troca` applied, as the batch the manager receives.
QString lote(const char *arquivo, const Troca &troca)
{
    QFile f(QStringLiteral(KORVA_MANAGER_TX2_FIXTURES "/") + QLatin1String(arquivo));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo;
    // The split is at LF alone. A CR in the fixture would stay at the end of its line, and
    // `depois` would no longer find that line.
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The control rows carry an empty function, and calling one would throw.
    if (troca)
        troca(linhas);
    // The format line goes in front after the change has run, so a change can neither find nor
    // move it.
    return (QStringList{QStringLiteral("Formato=tx2")} + linhas).join(QStringLiteral("\r\n"));
}

// One row of a table: a change to the module's text and the outcome expected of it. A row that
// gives `cStat` must give `motivo` too, since both are then compared.
struct Caso
{
    const char *nome;
    Troca troca;
    const char *cStat = nullptr; // none: it goes to the authority
    const char *motivo = nullptr;
};

// Logged in as the documents' issuer, the day after their issue (2026-12-14).
gerenciador::ContextoConferencia contexto()
{
    gerenciador::ContextoConferencia c;
    // The same CNPJ stands in the keys of both documents, after the state and the year and month.
    c.cnpjEmpresa = QStringLiteral("12345678000195");
    c.instante = QDateTime::fromString(QStringLiteral("2026-12-15T12:00:00-03:00"), Qt::ISODate);
    return c;
}

// Compares the result of one batch with its row. A failed ASSERT ends only this function, so the
// loop of the caller goes on to the next row.
void conferir(const Caso &c, const std::map<QString, gerenciador::DocumentoConferido> &conferidos, const QString &chave)
{
    // The first entry is read below, so an empty map has to stop here.
    ASSERT_EQ(conferidos.size(), 1u);
    ASSERT_EQ(conferidos.begin()->first, chave);
    const auto &r = conferidos.begin()->second.rejeicao;
    if (!c.cStat) {
        // An unexpected refusal prints its code and text, which tells which rule a passing row has
        // broken.
        EXPECT_FALSE(r.has_value()) << (r ? QString(r->cstat + QLatin1Char(' ') + r->motivo).toStdString() : std::string());
        return;
    }
    // Must be an ASSERT: the lines below read the refusal, which an empty optional does not have.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->cstat.toStdString(), c.cStat) << r->motivo.toStdString();
    // Only the start is compared, so text that follows the expected one does not fail the row.
    EXPECT_TRUE(r->motivo.startsWith(QLatin1String(c.motivo))) << r->motivo.toStdString();
}

// State 35, 2612, the issuer's CNPJ, model 57, series 001, number 101, emission type 1, code
// 00000101 and the check digit. The weighted sum of the first 43 digits is 498, which leaves 3
// modulo 11, and 11 - 3 gives the 8.
const QString kChaveCTe = QStringLiteral("35261212345678000195570010000001011000001018");
const QString kChaveMDFe = QStringLiteral("35261212345678000195580010000005011000005019");

// The module's road freight 4.00 (the sender 11222333000181 takes the service; one NF-e carried; service 1530.25
// received in full; ICMS 00 of 12.00 % on 1530.25, that is 183.63), one rule broken per row.
TEST(ConferenciaTransporte, TheManagerRefusesEachRuleOfACTesPartiesDocumentsAndValuesWithThePublishedCode)
{
    // The key the fixture already carries; listing it once more makes the duplicate.
    const QString nfe = QStringLiteral("35261211222333000181550010000045671000045671");
    // The dispatcher's name and address without its CNPJ or CPF, which each row puts in front. The
    // receiver's block below works alike.
    const QString endExped = QStringLiteral("XNOME_168=ARMAZEM FRIO LTDA\r\nXLGR_171=RUA DO PORTO\r\nNRO_172=10\r\nXBAIRRO_174=CENTRO\r\n"
                                            "CMUN_175=3550308\r\nXMUN_176=SAO PAULO\r\nUF_178=SP");
    const QString endReceb = QStringLiteral("XNOME_185=ENTREPOSTO CAMPINAS LTDA\r\nXLGR_188=RUA DAS FLORES\r\nNRO_189=20\r\nXBAIRRO_191=CENTRO\r\n"
                                            "CMUN_192=3509502\r\nXMUN_193=CAMPINAS\r\nUF_195=SP");
    // The place %1 takes the CNPJ_39 or CPF_40 line, so one block serves the valid and the refused
    // takers.
    const QString toma4 = QStringLiteral("TOMA_38=4\r\n%1\r\nIE_41=ISENTO\r\nXNOME_42=DISTRIBUIDORA SUL LTDA\r\nXLGR_46=RUA XV DE NOVEMBRO\r\nNRO_47=500\r\n"
                                         "XBAIRRO_49=CENTRO\r\nCMUN_50=4106902\r\nXMUN_51=CURITIBA\r\nCEP_52=80020310\r\nUF_53=PR\r\nCPAIS_54=1058\r\nXPAIS_55=BRASIL");
    // The text names its taker by TOMA_36. That line has to go before the TOMA_38 block comes in,
    // as a CT-e holds one form or the other.
    const auto semToma3 = campo("TOMA_36", QString());
    const char *imposto = "Rejeicao: Valor do imposto nao corresponde a base de calculo X aliquota";
    // Party lines are hung after RETIRA_33=1 wherever their group stands; the passing rows show
    // that the position does not matter. The ICMS rows fix a tolerance of one centavo around
    // 183.63: 183.62 and 183.64 pass, 183.61 and 183.65 give 675. The service rows leave the ICMS
    // base and the amount to receive at 1530.25, so only the limit is tested. CPF 11111111111
    // meets the check digit sums, so its row needs a run of one digit to be refused as well.
    const Caso casos[] = {
        {"control: the freight as the module writes it", {}},
        {"sender's CNPJ with a wrong check digit", campo("CNPJ_112", QStringLiteral("11222333000182")), "415", "Rejeicao: CNPJ do remetente invalido"},
        {"sender by a valid CPF", e({campo("CNPJ_112", QString()), depois("RETIRA_33=1", QStringLiteral("CPF_113=12345678909"))})},
        {"sender's CPF with a wrong check digit", e({campo("CNPJ_112", QString()), depois("RETIRA_33=1", QStringLiteral("CPF_113=12345678900"))}), "416",
         "Rejeicao: CPF do remetente invalido"},
        {"recipient's CNPJ with a wrong check digit", campo("CNPJ_199", QStringLiteral("44555666000180")), "208", "Rejeicao: CNPJ do destinatario invalido"},
        {"recipient's CPF with a wrong check digit", e({campo("CNPJ_199", QString()), depois("RETIRA_33=1", QStringLiteral("CPF_200=12345678900"))}), "237",
         "Rejeicao: CPF do destinatario invalido"},
        {"dispatcher by a valid CNPJ", depois("RETIRA_33=1", QStringLiteral("CNPJ_165=44555666000181\r\n") + endExped)},
        {"dispatcher's CNPJ with a wrong check digit", depois("RETIRA_33=1", QStringLiteral("CNPJ_165=44555666000182\r\n") + endExped), "428",
         "Rejeicao: CNPJ do expedidor invalido"},
        {"dispatcher's CPF with a wrong check digit", depois("RETIRA_33=1", QStringLiteral("CPF_166=12345678901\r\n") + endExped), "429",
         "Rejeicao: CPF do expedidor invalido"},
        {"receiver's CNPJ with a wrong check digit", depois("RETIRA_33=1", QStringLiteral("CNPJ_182=12345678000196\r\n") + endReceb), "436",
         "Rejeicao: CNPJ do recebedor invalido"},
        {"receiver's CPF with a wrong check digit", depois("RETIRA_33=1", QStringLiteral("CPF_183=12345678919\r\n") + endReceb), "437",
         "Rejeicao: CPF do recebedor invalido"},
        {"another taker by a valid CPF", e({semToma3, depois("RETIRA_33=1", toma4.arg(QStringLiteral("CPF_40=12345678909")))})},
        {"another taker's CNPJ with a wrong check digit", e({semToma3, depois("RETIRA_33=1", toma4.arg(QStringLiteral("CNPJ_39=11444777000162")))}), "444",
         "Rejeicao: CNPJ do tomador invalido"},
        {"another taker's CPF with a wrong check digit", e({semToma3, depois("RETIRA_33=1", toma4.arg(QStringLiteral("CPF_40=11111111111")))}), "445",
         "Rejeicao: CPF do tomador invalido"},
        {"the same NF-e carried twice", depois("salvarInfNFe", QStringLiteral("incluirInfNFe\r\nCHAVE_156=") + nfe + QStringLiteral("\r\nsalvarInfNFe")), "527",
         "Rejeicao: NFe duplicada no CTe [chNFe: 35261211222333000181550010000045671000045671]"},
        {"an NF-e key with a wrong check digit", campo("CHAVE_156", QStringLiteral("35261211222333000181550010000045671000045679")), "843",
         "Rejeicao: Chave de acesso da NFe transportada invalida [chNFe: 35261211222333000181550010000045671000045679][Motivo: DV invalido]"},
        {"service of R$ 9.999.999,99, the limit", campo("VTPREST_228", QStringLiteral("9999999.99"))},
        {"service one centavo above the limit", campo("VTPREST_228", QStringLiteral("10000000.00")), "650",
         "Rejeicao: Valor total do servico superior ao limite permitido (R$ 9.999.999,99)"},
        {"ICMS one centavo above base times rate", campo("VICMS_612", QStringLiteral("183.64"))},
        {"ICMS two centavos above base times rate", campo("VICMS_612", QStringLiteral("183.65")), "675", imposto},
        {"ICMS one centavo below base times rate", campo("VICMS_612", QStringLiteral("183.62"))},
        {"ICMS two centavos below base times rate", campo("VICMS_612", QStringLiteral("183.61")), "675", imposto},
        {"amount to receive equal to the service", campo("VREC_229", QStringLiteral("1530.25"))},
        {"amount to receive one centavo above the service", campo("VREC_229", QStringLiteral("1530.26")), "531",
         "Rejeicao: Valor a receber deve ser menor ou igual Valor da Prestacao"},
    };
    EsquemasNacionais esquemas{QStringLiteral(KORVA_XSD_DIR)};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The fixture is read anew for each row, so no change reaches the next one. No row touches
        // the issuer or the number, so the expected key stays the same.
        conferir(c, gerenciador::conferirLoteCTe(lote("tx2_cte/rodoviario_400.tx2", c.troca), esquemas, contexto()), kChaveCTe);
    }
}

// The module's one-town manifest (one CT-e and one NF-e unloaded in Sao Paulo, totals qCTe 1 and qNFe 1), one rule
// broken per row. The module's texts write no issuer by CPF and no manifest carried in another: those rules are the
// authority stand-in's suite's.
TEST(ConferenciaTransporte, TheManagerRefusesEachRuleOfAManifestsKeysAndTotalsWithThePublishedCode)
{
    // Both keys are already in the fixture, so the rows that add them again make duplicates.
    const QString cte = QStringLiteral("35261298765432000199570010000045671000045670");
    const QString nfe = QStringLiteral("35261212345678000195550010000078901000078900");
    const char *totais = "Rejeicao: Quantidade informada no grupo de totalizadores nao confere com a quantidade de documentos relacionada";
    // The duplicate rows also raise the total to 2; otherwise the count would break the rule of
    // the totals (667) as well. In the key of state 99 the check digit is wrong too: the weighted
    // sum goes from 682 to 718, which leaves 3 and asks for 8 instead of 0. Its expected reason
    // therefore also fixes that the state is judged before the digit. Removing QNFE_71 while an
    // NF-e is listed counts as a mismatch, not as a total left open.
    const Caso casos[] = {
        {"control: the manifest as the module writes it", {}},
        {"a CT-e key with a wrong check digit", campo("CHCTE_49", QStringLiteral("35261298765432000199570010000045671000045679")), "601",
         "Rejeicao: Chave de acesso do CT-e informado invalida [chCTe: 35261298765432000199570010000045671000045679][Motivo: DV invalido]"},
        {"an NF-e key with a wrong check digit", campo("CHNFE_58", QStringLiteral("35261212345678000195550010000078901000078901")), "604",
         "Rejeicao: Chave de acesso da NF-e informada invalida [chNFe: 35261212345678000195550010000078901000078901][Motivo: DV invalido]"},
        {"an NF-e key of an unknown state", campo("CHNFE_58", QStringLiteral("99261212345678000195550010000078901000078900")), "604",
         "Rejeicao: Chave de acesso da NF-e informada invalida [chNFe: 99261212345678000195550010000078901000078900][Motivo: UF invalida]"},
        {"the same CT-e twice, counted twice",
         e({depois("salvarinfCTe", QStringLiteral("incluirinfCTe\r\nCHCTE_49=") + cte + QStringLiteral("\r\nsalvarinfCTe")), campo("QCTE_69", QStringLiteral("2"))}),
         "668", "Rejeicao: Chave de Acesso de CT-e duplicada [chCTe: 35261298765432000199570010000045671000045670]"},
        {"the same NF-e twice, counted twice",
         e({depois("salvarinfNFe", QStringLiteral("incluirinfNFe\r\nCHNFE_58=") + nfe + QStringLiteral("\r\nsalvarinfNFe")), campo("QNFE_71", QStringLiteral("2"))}),
         "669", "Rejeicao: Chave de Acesso de NF-e duplicada [chNFe: 35261212345678000195550010000078901000078900]"},
        {"two CT-e listed, two counted",
         e({depois("salvarinfCTe", QStringLiteral("incluirinfCTe\r\nCHCTE_49=35261298765432000199570010000045681000045685\r\nsalvarinfCTe")),
            campo("QCTE_69", QStringLiteral("2"))})},
        {"two CT-e listed, one counted",
         depois("salvarinfCTe", QStringLiteral("incluirinfCTe\r\nCHCTE_49=35261298765432000199570010000045681000045685\r\nsalvarinfCTe")), "667", totais},
        {"one CT-e listed, two counted", campo("QCTE_69", QStringLiteral("2")), "667", totais},
        {"one NF-e listed, no total of NF-e", campo("QNFE_71", QString()), "667", totais},
    };
    // Built once and shared by the rows, while the context is made afresh for each.
    EsquemasNacionais esquemas{QStringLiteral(KORVA_XSD_DIR)};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        conferir(c, gerenciador::conferirLoteMDFe(lote("tx2_mdfe/mdfe_uma_cidade.tx2", c.troca), esquemas, contexto()), kChaveMDFe);
    }
}

} // namespace conferencia_transporte_test
