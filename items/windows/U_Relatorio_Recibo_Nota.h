#pragma once

#include "forms/reports/U_Relatorio_Default.h"

namespace korva::dataset {
class Query;
}
namespace korva::db {
class Database;
}

namespace korva::items {

// "Recibo Materiais": the materials receipt of one entry invoice on a landscape page, with its purchase
// orders, the users who bought and the receiver who confirmed the password.
class TF_Relatorio_Recibo_Nota : public korva::forms::TF_Relatorio_Default
{
    Q_OBJECT
public:
    explicit TF_Relatorio_Recibo_Nota(korva::db::Database *database = nullptr, QObject *parent = nullptr);

    korva::dataset::Query *Q_Recibo = nullptr;
    korva::dataset::Query *Q_Ordem_Compra = nullptr;
    korva::dataset::Query *Q_Executor = nullptr;
    korva::reports::Label *QRLNota = nullptr;
    korva::reports::Label *QRLFornecedor = nullptr;
    korva::reports::Label *QRLOrdens = nullptr;
    korva::reports::Label *QRLEntrada = nullptr;
    korva::reports::Label *QRLAutorizante = nullptr;
    korva::reports::Label *QRLExecutor = nullptr;
    korva::reports::Label *QRLReceptor = nullptr;

    // Opens the queries of the invoice and names the receiver.
    void abre(int sequencialNota, const QString &receptor);
};

} // namespace korva::items
