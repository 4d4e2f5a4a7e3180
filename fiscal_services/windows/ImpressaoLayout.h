#pragma once

#include "edoc_manager/core/NotaFormularioContinuo.h"

#include <QMap>
#include <QString>

class QWidget;

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
}

namespace korva::fiscal_services {

// An invoice printed on its stored layout: the template of the layout of that name laid out over the
// invoice's data sources (the names the layouts use: "RBpp_NotaFiscal", "RBpp_ItemNota",
// "RBpp_Imprime_Comprovante_Retencao"), on the paper form chosen for the printer (SetCustomForm) when there
// is one, and sent to the queue (empty: the default printer) with that form's size for this job only.
// Returns the job's id; throws core::Exception for a layout without template, or when the job is refused.
int imprimeLayoutNotaFiscal(db::Connection &conexao, const QString &descricao, const QMap<QString, dataset::DataSet *> &fontes,
                            const QString &impressora, int copias = 1);

// The steps of a pre-printed-form run as both consoles take them: the custom 18 x 18 cm form set on the
// printer, the number of the first form confirmed in TF_eDocValidaNumeroNota (over `pai`), and each invoice
// printed on its layout over Q_NotaFiscal and Q_ItemNota (named DS_NotaFiscal and DS_ItemNota, reached as
// RBpp_NotaFiscal and RBpp_ItemNota), to `impressora` (blank: the default printer).
edoc_manager::ImpressaoFormulario passosImpressaoFormulario(QWidget *pai, db::Connection &conexao, const QString &impressora);

} // namespace korva::fiscal_services
