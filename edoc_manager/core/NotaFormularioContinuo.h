#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace korva::db {
class Connection;
class ResultSet;
}

namespace korva::edoc_manager {

// The outgoing invoices of a company that does not issue NF-e, printed on pre-printed forms: each on the
// print layout of its sales category (KORVA_FIS.LAYOUT_NOTA_FISCAL, the module's own report template),
// marked printed (situation A, "Impressa") once printed, and the cancellation of a printed invoice.

// The most invoices one print run takes.
constexpr int MaximoNotasImpressao = 50;
// The paper form of the pre-printed invoices: its name and size in centimetres.
inline const QString NomeFormularioNota = QStringLiteral("Custom");
constexpr int LarguraFormularioNotaCm = 18;
constexpr int AlturaFormularioNotaCm = 18;

// The warning that refuses the selection (of `quantidade` invoices, written to key list 1 of
// KORVA.CLAUSULA_IN), empty when it may be printed: none, more than 50, or any not in typing (D).
QString validarSelecaoImpressao(db::Connection &conexao, int quantidade);

// Q_NotaFiscal: one invoice (:ID_NOTA_FISCAL) with its recipient, order, weights, totals and its category's
// layout (ID_LAYOUT_NOTA_FISCAL, 0 when the category has none; DESC_CATEGORIA), the names the templates use.
QString SQLNotaFiscalImpressao();
// Q_ItemNota: the invoice's items (:ID_NOTA_FISCAL) with quantity, unit, unit and total values.
QString SQLItemNotaImpressao();
// The layout of ID_LAYOUT_NOTA_FISCAL: its name (DESCRICAO), by which its template is found; empty when none.
QString descricaoLayoutNota(db::Connection &conexao, double idLayout);

// Marks the invoice printed (situation A) and commits. Throws core::Exception "Problemas ao setar a
// situação da Nota para Impressa! " CR and the database's message.
void marcarNotaImpressa(db::Connection &conexao, double idNotaFiscal);

// An invoice of the print run.
struct NotaImpressaoFormulario
{
    double idNotaFiscal = 0;
    QString numeroDocumento;
};

// What the run needs from the window: the custom form set on the printer, the number confirmation of the
// first pre-printed form (true when the clerk typed the expected number and confirmed), and the print of
// one invoice on the layout of that name over the invoice's data (Q_NotaFiscal and Q_ItemNota reopened for
// it by the caller's data sources).
struct ImpressaoFormulario
{
    std::function<void()> prepararFormulario;
    std::function<bool(const QString &numeroEsperado)> confirmarNumero;
    std::function<void(const QString &descricaoLayout, double idNotaFiscal)> imprimir;
};

// The result of a run: the invoices printed and marked, and the error that stopped it (empty when none).
struct ResultadoImpressaoFormulario
{
    std::vector<double> impressas;
    QString erro;
    bool confirmada = false;
};

// The run over the invoices in order: the form, the number confirmation (nothing printed without it), then
// each invoice printed on its category's layout and marked A at once. A category without layout stops the
// run with "Layout não cadastrado na Categoria " + the category + "! Por favor, verifique!"; any other error
// stops it with its text; the invoices printed before stay marked.
ResultadoImpressaoFormulario imprimirNotaLayout(db::Connection &conexao, const std::vector<NotaImpressaoFormulario> &notas,
                                                const ImpressaoFormulario &impressao);

// The answers of the cancellation dialog.
struct DadosCancelamentoImpressa
{
    bool confirmado = false;
    QString justificativa;
    QString motivo;
    int reimprime = 0; // 1: only the form is cancelled, the invoice is to be printed again
    int idRecepcao = 0;
    int pedidoDestino = 0;
};

// The warning for an invoice that is not printed (nothing changes then).
QString avisoCancelamentoNaoImpressa();

// Cancels one printed invoice: the warning (returned) when it is not in A; else, when the dialog was
// confirmed, the ERP's cancellation (korva_nfe.pkg_nota_fiscal.cancelar_nfe) with the cancellation date
// (the stored one, else the server's) and the invoice back in typing (D) for a form-only cancellation, or
// cancelled (C), in one transaction. A failure rolls back and is raised with the database's message.
QString cancelarNotaImpressa(db::Connection &conexao, double idNotaFiscal, const DadosCancelamentoImpressa &dados);

// The error box text of a failed cancellation (none for the company of country code 5860).
QString erroCancelamentoImpressa();

} // namespace korva::edoc_manager
