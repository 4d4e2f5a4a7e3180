#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace korva::dataset {
class DataSource;
class Query;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::entry_invoice {

// "Histórico de Manifestação do Destinatário": the manifestation history of one key, newest first;
// "&Sincronizar" reads it again.
class TF_HistoricoManifesto : public QDialog
{
    Q_OBJECT
public:
    explicit TF_HistoricoManifesto(QWidget *parent = nullptr);

    korva::dataset::Query *Q_Historico = nullptr; // parameter CHAVE
    korva::dataset::DataSource *DS_Historico = nullptr;
    korva::ui::DBGrid *Grid = nullptr;
    QPushButton *B_Grava = nullptr;
    QString sEspecie;
    QString empresa;

    // Lists the history of the key.
    void AbreHistorico(const QString &chave);
    void B_GravaClick();
};

} // namespace korva::entry_invoice
