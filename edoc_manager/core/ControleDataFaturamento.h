#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The billing-date control of the shipping-list actions: the documents sent, resolved or cancelled from a
// shipping list must bear the billing date the clerk chose on the main screen, and that date must be open
// for the company (KORVA_FIS.CONTROLE_DATA_FATURAMENTO: P pending, F closed, any other letter open).

// Why one document may not go with the billing date, none when it may: the date not opened (no row, P or no
// letter), closed, or the document's date before or after it.
std::optional<QString> RecusaDataFaturamento(korva::db::Connection &c, const QDate &dataFaturamento, const QDate &dataDocumento,
                                             double codigoEmpresa);
// The same check on the texts (dd/mm/yyyy) the control keeps; raises ErroRotina with the refusal.
void validarDataFaturamento(korva::db::Connection &c, const QString &dataFaturamento, const QString &dataDocumento, double codigoEmpresa);

struct DocumentoFaturamento
{
    int formaEmissao = 1;  // only the documents of normal emission (1) are checked
    QString dataDocumento; // dd/mm/yyyy
};
// The control over a shipping list's documents, only when it is switched on (1); the first refusal raises.
void validarDataFaturamentoDocumentos(korva::db::Connection &c, int parametroDataFaturamento, const QString &dataFaturamento, double codigoEmpresa,
                                      const QList<DocumentoFaturamento> &documentos);

} // namespace korva::edoc_manager
