#pragma once

#include "platform/dotmatrix/PrinterOutput.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The invoice print layouts of KORVA_FIS.LAYOUT_NOTA_FISCAL: a name (DESCRICAO, upper case, by which the
// layout is found) and its report template (LAYOUT, the module's own template format, see ModeloRelatorio),
// edited as its text; and the paper forms of pre-printed invoices.

// The list of layouts (ID_LAYOUT_NOTA_FISCAL, DESCRICAO), by code.
QString SQLLayoutsNotaFiscal();
// The template stored under the layout's name; nothing when there is no such layout or it has no template.
std::optional<QByteArray> leTemplateLayout(db::Connection &conexao, const QString &descricao);
// Stores the template of the layout of that name, in the caller's transaction (none is started here).
// Throws core::Exception when there is no such layout.
void gravaTemplateLayout(db::Connection &conexao, const QString &descricao, const QByteArray &modelo);

// A paper form: a name and its size in millimetres.
struct FormularioPapel
{
    QString nome;
    double larguraMm = 0;
    double alturaMm = 0;
};

// The longest form name a printer keeps; longer names are cut.
constexpr int MaiorNomeFormulario = 31;

// Registers the form of ax by ay centimetres under its name and makes it the form of the jobs that follow
// (a form of the same name is replaced, never added twice). The printer's own settings are not changed:
// the size goes with each job.
void SetCustomForm(const QString &FormName, int ax, int ay);
// Makes a registered form the one of the jobs that follow; throws core::Exception for a name not registered.
void SetFormToPrinter(const QString &FormName);
// The registered forms, in the order they were first registered.
QList<FormularioPapel> formulariosRegistrados();
// The form of the jobs that follow, if one was chosen.
std::optional<FormularioPapel> formularioAtual();
// Forgets the forms (a new session).
void limpaFormularios();

// The options that carry a form's size with one job ("media" = "Custom.180x180mm").
QList<dotmatrix::JobOption> opcoesFormulario(const FormularioPapel &formulario);

// The number of jobs not yet finished in the queue (empty: the default printer); 0 when it cannot be told.
int TrabalhosNaFila(const QString &impressora);

} // namespace korva::fiscal_services
