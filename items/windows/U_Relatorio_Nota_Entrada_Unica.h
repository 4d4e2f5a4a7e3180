#pragma once

#include "forms/reports/U_Relatorio_Default.h"

namespace korva::dataset {
class Query;
}
namespace korva::db {
class Database;
}

namespace korva::items {

// "Nota de Entrada": a one-page summary of an entry invoice with its materials and their average cost,
// addressed to a destination company.
class TF_Relatorio_Nota_Entrada_Unica : public korva::forms::TF_Relatorio_Default
{
    Q_OBJECT
public:
    explicit TF_Relatorio_Nota_Entrada_Unica(korva::db::Database *database = nullptr, QObject *parent = nullptr);

    int EmpresaDestino = 0;
    korva::dataset::Query *Q_Item_Entrada = nullptr;
    korva::reports::Label *QRLNumero = nullptr;
    korva::reports::Label *QRLOrigem = nullptr;
    korva::reports::Label *QRLDestino = nullptr;
    korva::reports::Label *QRLEntrada = nullptr;
    korva::reports::Label *QRLEmissao = nullptr;
    korva::reports::Label *QRLTotalItens = nullptr;
    korva::reports::Label *QRLTotalNota = nullptr;

    // Opens the items of the invoice and fills the header.
    void abre(int sequencialNota);
};

} // namespace korva::items
