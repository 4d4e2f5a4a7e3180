#include "entry_invoice/windows/U_HistoricoManifesto.h"

#include "entry_invoice/core/ManifestacaoDestinatario.h"
#include "entry_invoice/windows/ColunasGrade.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace korva::entry_invoice {

using namespace korva;

TF_HistoricoManifesto::TF_HistoricoManifesto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_HistoricoManifesto"));
    setWindowTitle(QStringLiteral("Histórico de Manifestação do Destinatário"));
    Q_Historico = new dataset::Query(this);
    Q_Historico->setObjectName(QStringLiteral("Q_Historico"));
    Q_Historico->SQL().SetText(SQLHistoricoManifesto());
    DS_Historico = new dataset::DataSource(Q_Historico, this);
    auto *layout = new QVBoxLayout(this);
    Grid = forms::control<ui::DBGrid>(this, "Grid", ui::ControlKind::None);
    Grid->SetDataSource(DS_Historico);
    Grid->SetReadOnly(true);
    adicionaColunas(Grid, {{"DATA_EVENTO", "Data", true}, {"EVENTO", "Evento", true}, {"DESCRICAO_EVENTO", "Descrição", true},
                           {"USUARIO", "Usuário", true}, {"WEBSERVICE_RETORNO", "Retorno", true}});
    layout->addWidget(Grid);
    B_Grava = forms::control<QPushButton>(this, "B_Grava", ui::ControlKind::TBitBtn);
    B_Grava->setText(QStringLiteral("&Sincronizar"));
    layout->addWidget(B_Grava, 0, Qt::AlignLeft);
    connect(B_Grava, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_GravaClick(); }); });
    resize(760, 360);
}

void TF_HistoricoManifesto::AbreHistorico(const QString &chave)
{
    Q_Historico->Close();
    Q_Historico->ParamByName(QStringLiteral("CHAVE")).SetValue(chave);
    Q_Historico->Open();
}

void TF_HistoricoManifesto::B_GravaClick()
{
    Q_Historico->Close();
    Q_Historico->Open();
}

} // namespace korva::entry_invoice
