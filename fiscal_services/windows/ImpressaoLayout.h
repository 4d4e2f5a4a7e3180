#pragma once

#include <QMap>
#include <QString>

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

} // namespace korva::fiscal_services
