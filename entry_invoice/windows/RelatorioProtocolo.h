#pragma once

#include "platform/reports/Report.h"

namespace korva::dataset {
class DataSet;
}

namespace korva::entry_invoice {

// The payment protocol of an invoice's payable titles ("Protocolo de Pagamento"): one detail band per
// title of `protocolo` (the rows of SQLProtocolo), A4. The company's country decides how the invoice and
// title numbers print; the payee's seller and bank lines print only when the title has them.
class RelatorioProtocolo : public korva::reports::Report
{
    Q_OBJECT
public:
    RelatorioProtocolo(korva::dataset::DataSet &protocolo, int codigoPaisEmpresa, QObject *parent = nullptr);

private:
    int m_impressoes = 0; // details printed on the page so far
    int m_pagina = 0;
};

} // namespace korva::entry_invoice
