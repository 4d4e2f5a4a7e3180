// The old Bradesco page's and HSBC's sheets, which those pages arrange themselves.

#include "payables/core/FormaLancamento.h"
#include "payables/core/FormaLancamentoInternal.h"

namespace korva::payables {

using namespace internal;

namespace {

// A supplier bank given as a number greater than 0 (an empty value reads as 0).
bool bancoPositivo(const QVariant &banco)
{
    // Text that is not a whole number converts to 0, so null, blank, "abc" and "-5" all fail,
    // while " 237 " passes once trimmed.
    return !banco.isNull() && banco.toString().trimmed().toLongLong() > 0;
}

// Unlike bancoPositivo, this looks at the text and not the number: "0" is not empty here, yet it
// is not positive either.
bool bancoVazio(const QVariant &banco)
{
    return banco.isNull() || banco.toString().trimmed().isEmpty();
}

// Sets the same flag under each name in e.editavel; a later call for the same name overwrites the
// earlier one.
void editavel(EstadoModalidade &e, std::initializer_list<const char *> nomes, bool sim)
{
    for (const char *n : nomes)
        e.editavel[QString::fromLatin1(n)] = sim;
}

} // namespace

// Turns the code into a set of changes: sheets shown, captions, locks and column writes. Outside
// showing, a code with no branch below still gets its MODALIDADE_PAGAMENTO write and nothing else.
FolhaFormaLancamento FolhaBradescoPagfor(const QString &m, bool novo, const QVariant &bancoFornecedor, bool mostrando)
{
    FolhaFormaLancamento r;
    EstadoModalidade &e = r.estado;
    // At showing only the codes below arrange the page, and the tracked titles' sheet keeps its state.
    if (mostrando && !em(m, {"01", "02", "03", "05", "07", "08", "31"}))
        return r;
    // These lists must stay named locals. An initializer_list only points at its array, which
    // lives as long as the variable it was created for, and the copy in `folhas` does not extend
    // that.
    const auto quatro = {"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro", "TabSheet_ChequeOp"};
    const auto cinco = {"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro", "TabSheet_ChequeOp", "TabDDA"};
    const std::initializer_list<const char *> folhas = mostrando ? quatro : cinco;
    // A null legend leaves the caption out of e.texto, as codes 02 and 31 do, so no new text is
    // given for their sheets.
    const auto pagina = [&](const char *f, const char *legenda) {
        mostra(e, "PageControl2", true);
        folha(e, folhas, f);
        if (legenda)
            e.texto[QString::fromLatin1(f)] = s(legenda);
    };
    const auto valor = [&](bool sim) { editavel(e, {"DBEdit1"}, sim); };
    const auto horaConta = [&](bool v) {
        mostra(e, "Label3", v);
        mostra(e, "AdrockDBDateTimeEdit1", v);
    };
    const auto horaDoc = [&](bool v) {
        mostra(e, "Label2", v);
        mostra(e, "AdrockDBDateTimeEdit4", v);
    };
    // Codes 03, 07 and 08 share TabSheet_doc; all three enable these radio groups and raise
    // tipoDocTed.
    const auto doc = [&] {
        habilita(e, "AdrockRadioGroup2", true);
        habilita(e, "AdrockRadioGroup3", true);
        habilita(e, "AdrockRadioGroup4", true);
        r.tipoDocTed = true;
    };
    // grava appends, so the code's own column comes first in the list, ahead of whatever the
    // branch adds.
    if (!mostrando)
        grava(e, "MODALIDADE_PAGAMENTO", m);
    if (m == QLatin1String("01")) {
        pagina("TabSheet_cc", "Crédito em Conta Corrente");
        grava(e, "INSTRUCAO", QString());
        mostra(e, "Label45", true);
        mostra(e, "AdrockRadioGroup5", true);
        valor(true);
        horaConta(false);
        if (novo)
            grava(e, "TIPO_DOCUMENTO", QStringLiteral("05"));
    } else if (m == QLatin1String("02")) {
        pagina("TabSheet_ChequeOp", nullptr);
        valor(false);
    } else if (m == QLatin1String("03")) {
        pagina("TabSheet_doc", "DOC - Documento de Ordem de Crédito");
        doc();
        valor(true);
        horaDoc(false);
    } else if (m == QLatin1String("05")) {
        pagina("TabSheet_cc", "Crédito em Conta Corrente Real Time");
        // Codes 01 and 05 share TabSheet_cc, so both set these fields explicitly: 01 shows the
        // radio group and hides the time, 05 does the opposite.
        mostra(e, "Label45", false);
        mostra(e, "AdrockRadioGroup5", false);
        valor(true);
        horaConta(true);
    } else if (m == QLatin1String("07")) {
        pagina("TabSheet_doc", "TED CIP");
        if (novo && !mostrando)
            grava(e, "CAMPO_LIVRE", QStringLiteral("C"));
        doc();
        valor(false);
        horaDoc(true);
    } else if (m == QLatin1String("08")) {
        pagina("TabSheet_doc", "TED STR");
        doc();
        valor(true);
        horaDoc(true);
    } else if (m == QLatin1String("31")) {
        pagina("TabSheet_terceiro", nullptr);
        if (bancoPositivo(bancoFornecedor))
            r.saidaBanco = QStringLiteral("edBanco");
        valor(false);
    } else if (m == QLatin1String("30")) {
        pagina("TabDDA", "Rastreamento de Titulos (DDA)");
        // Reached only when a code is chosen, as the check at the top turns 30 away at showing.
        // Bank "341" shows the panel; "237" or a blank hides it.
        mostra(e, "Panel14", !bancoVazio(bancoFornecedor) && bancoFornecedor.toString().trimmed().toLongLong() != 237);
    }
    return r;
}

// An unknown code returns before any write, so here MODALIDADE_PAGAMENTO is left alone too. The
// same check means the final else can only be code 31.
FolhaFormaLancamento FolhaHSBC(const QString &m, bool novo, const QVariant &bancoFornecedor, bool mostrando)
{
    FolhaFormaLancamento r;
    EstadoModalidade &e = r.estado;
    if (!em(m, {"01", "02", "03", "05", "07", "34", "30", "31"}))
        return r; // the empty entry, and a code the page does not know
    const auto folhas = {"TabSheet1", "TabSheet2"};
    const auto pagina = [&](const char *f, const char *legenda) {
        folha(e, folhas, f);
        e.texto[QString::fromLatin1(f)] = s(legenda);
    };
    const auto inss = [&](bool visivel) {
        // The INSS payment code: its label, edit, look-up button and description.
        for (const char *c : {"Label17", "DBEdit11", "SpeedButton9", "lblDescricaoPagamentoHSBC"})
            mostra(e, c, visivel);
        // Hiding the INSS fields on a choice also empties both columns, so no INSS code stays
        // behind under another payment form. At showing, the stored values are kept.
        if (!visivel && !mostrando) {
            grava(e, "CODIGO_PARAMETRO_PAG_INSS", QVariant());
            grava(e, "ID_PARAMETRO_PAGAMENTO_INSS", QVariant());
        }
    };
    const auto agencia = [&](bool sim) { editavel(e, {"DBEdit7", "DBEdit9"}, sim); };
    const auto conta = [&](bool sim) { editavel(e, {"DBEdit8", "DBEdit10"}, sim); };
    // The account sheet's bank: an empty one becomes HSBC's, and the bank's exit runs.
    const auto banco399 = [&](const char *edit) {
        // At showing neither the default bank nor the exit is given here, which is why codes 30
        // and 31 set saidaBanco themselves in that case.
        if (mostrando)
            return;
        if (bancoVazio(bancoFornecedor))
            grava(e, "CODIGO_BANCO_FORNECEDOR", 399);
        r.saidaBanco = QString::fromLatin1(edit);
    };
    if (!mostrando)
        grava(e, "MODALIDADE_PAGAMENTO", m);
    if (em(m, {"01", "02", "03", "05", "07"})) {
        pagina("TabSheet1", m == QLatin1String("01")   ? "Crédito em Conta Corrente"
                            : m == QLatin1String("02") ? "Crédito Administrativo"
                            : m == QLatin1String("03") ? "DOC - Documento de Ordem de Crédito"
                            : m == QLatin1String("05") ? "Crédito em Conta Poupança"
                                                       : "Emissão de Cheque Salário");
        editavel(e, {"AdrockDBRadioGroup12"}, true);
        // Code 01 sets the account type only on a new entry, keeping an existing one's value; code
        // 05 writes 2 on existing entries as well.
        if (m == QLatin1String("01") && novo && !mostrando)
            grava(e, "TIPO_CONTA", 1);
        if (m == QLatin1String("05") && !mostrando)
            grava(e, "TIPO_CONTA", 2);
        if (m != QLatin1String("03"))
            banco399("DBEdit6");
        // Codes 01 and 03 open both branch and account, 02 only the branch, 05 only the account,
        // and 07 neither.
        agencia(em(m, {"01", "02", "03"}));
        conta(em(m, {"01", "03", "05"}));
        if (em(m, {"01", "03", "05"}) || (mostrando && m == QLatin1String("02")))
            editavel(e, {"DBEdit3"}, true);
        inss(false);
    } else if (m == QLatin1String("34")) {
        pagina("TabSheet1", "Arrecadação de Tributos Federeais");
        if (!mostrando)
            grava(e, "FINALIDADE_DOC", QStringLiteral("95"));
        editavel(e, {"AdrockDBRadioGroup12"}, false);
        banco399("DBEdit6");
        agencia(false);
        conta(false);
        inss(true);
    } else if (m == QLatin1String("30")) {
        pagina("TabSheet2", "Liquidação de Títulos em Carteira de Cobrança no HSBC");
        if (mostrando) {
            if (bancoPositivo(bancoFornecedor))
                r.saidaBanco = QStringLiteral("DBEdit13");
        } else {
            grava(e, "TIPO_CONTA", 1);
            grava(e, "FINALIDADE_DOC", QStringLiteral("1"));
            banco399("DBEdit13");
        }
    } else {
        pagina("TabSheet2", mostrando ? "Liquidação de Títulos em Carteira em outros Bancos" : "Liquidação de Títulos em Carteira de Cobrança em outros Bancos");
        if (mostrando) {
            if (bancoPositivo(bancoFornecedor))
                r.saidaBanco = QStringLiteral("DBEdit13");
        } else {
            // Code 31 is for other banks, so a bank of 399 is emptied, while 341, for instance,
            // stays. No bank exit is requested on this path.
            if (!bancoVazio(bancoFornecedor) && bancoFornecedor.toString().trimmed().toLongLong() == 399)
                grava(e, "CODIGO_BANCO_FORNECEDOR", QVariant());
            grava(e, "TIPO_CONTA", 1);
            grava(e, "FINALIDADE_DOC", QStringLiteral("1"));
        }
    }
    return r;
}


} // namespace korva::payables
