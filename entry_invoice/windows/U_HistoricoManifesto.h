#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace korva::dataset {
class DataSource;
class Query;
}
namespace korva::ui {
class DBGrid;
class DBMemo;
}

namespace korva::entry_invoice {

// "Histórico de Manifestação do Destinatário": the manifestation history of one key, newest first, with the
// authority's reply of the current event; "&Sincronizar" (hidden unless the caller shows it) reads it again
// for the same key. What is typed in the grid stays in the query's cache: the window writes nothing.
class TF_HistoricoManifesto : public QDialog
{
    Q_OBJECT
public:
    explicit TF_HistoricoManifesto(QWidget *parent = nullptr);

    korva::dataset::Query *Q_Historico = nullptr; // parameter CHAVE
    korva::dataset::DataSource *DS_Historico = nullptr;
    korva::ui::DBGrid *view_Historico = nullptr;
    QLabel *lbRetorno = nullptr;               // "   Retorno Web Service"
    korva::ui::DBMemo *memoRetorno = nullptr;  // WEBSERVICE_RETORNO, at most 512 characters
    QPushButton *B_Grava = nullptr;            // "&Sincronizar"
    QPushButton *B_Sair = nullptr;
    QString sEspecie;
    QString empresa;
    QString chave; // the key of the last "&Sincronizar"

    // Lists the history of the key.
    void AbreHistorico(const QString &chave);
    // "&Sincronizar": reopens the list for the query's key.
    void B_GravaClick();
};

} // namespace korva::entry_invoice
