#pragma once

#include "forms/reports/U_Relatorio_Default.h"

#include <QDateTime>
#include <QString>

namespace korva::dataset {
class DataSet;
}

namespace korva::payables {

// What the history report prints besides the history rows: the title's header figures and the summary.
struct CabecalhoHistorico
{
    QString empresa, fornecedor, numeroTitulo;
    QDateTime vencimento;
    double valor = 0;        // "Original"
    double atualizado = 0;   // the title's net value
    double liquidadoNacional = 0, liquidadoEstrangeira1 = 0;
    double emAberto = 0;
    // The first foreign "Liquidado" line as the tab shows it; when hidden, "Em Aberto" moves up into
    // its place and the national line takes `rotuloNacional`.
    bool linhaEstrangeira = true;
    QString rotuloEstrangeira = QStringLiteral("Liquidado");
    QString rotuloNacional = QStringLiteral("Liquidado");
};

// The "Histórico Pagamento" report of a title (A4, margins 6.35 mm): the title's header, one line per
// history row, the summary, and the default footer with the company logo loaded before printing.
class TRB_HistoricoPagamento : public korva::forms::TF_Relatorio_Default
{
public:
    TRB_HistoricoPagamento(korva::dataset::DataSet *baixas, const CabecalhoHistorico &cabecalho, QObject *parent = nullptr);

    korva::reports::Band *Resumo = nullptr;
    korva::reports::Label *lblLiquidadoNacional = nullptr;
    korva::reports::Label *lblLiquidadoEstrangeira = nullptr;
    korva::reports::Label *txtLiquidadoEstrangeira = nullptr;
    korva::reports::Label *lblEmAberto = nullptr;
    korva::reports::Label *txtEmAberto = nullptr;
};

} // namespace korva::payables
