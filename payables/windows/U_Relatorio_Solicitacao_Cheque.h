#pragma once

#include "forms/reports/U_Relatorio_Default.h"

#include <QDate>

namespace korva::dataset {
class Query;
}

namespace korva::payables {

// "Solicitação de Cheque": the titles of the request (the request's scratch list) with their supplier, due
// date, value, late interest and discount up to the day of the request, and the amount asked for each, with
// the total (A4 portrait, the company logo in the header).
class TF_Relatorio_Solicitacao_Cheque : public korva::forms::TF_Relatorio_Default
{
public:
    explicit TF_Relatorio_Solicitacao_Cheque(QObject *parent = nullptr);

    // Reads the titles of the request for the day `hoje`; false when there is none.
    bool Prepara(const QDate &hoje);

    korva::dataset::Query *Q_Solicitacao = nullptr;
    korva::reports::Band *Detalhe = nullptr;
    korva::reports::Band *Resumo = nullptr;
};

} // namespace korva::payables
