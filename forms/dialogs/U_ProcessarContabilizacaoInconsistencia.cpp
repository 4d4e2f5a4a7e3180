#include "forms/dialogs/U_ProcessarContabilizacaoInconsistencia.h"

#include "globals/U_KORVA.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/formats/DateTime.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::globals;

namespace korva::forms {

TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia = nullptr;

using namespace korva;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setModal(true);
    resize(800, 450);
    B_Imprime = forms::addSpeedButton(m_layout, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                      QStringLiteral("Imprimir o relatório"), true);
    connect(B_Imprime, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_ImprimeClick(); }); });

    Q_Inconsistencia = new dataset::Query(this);

    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // This session's inconsistencies only.
    Q_Inconsistencia->SQL().SetText(QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) DESCRICAO\n"
                                                   "  from korva_fis.inconsistencia_contabilizacao i\n"
                                                   " where i.sessao = KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.sessao\n"
                                                   " order by i.data, i.especie"));
    DS_Inconsistencia = new dataset::DataSource(Q_Inconsistencia, this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));

    cxGrid1 = forms::control<ui::DBGrid>(Client, "cxGrid1", ui::ControlKind::TDBGrid);
    cxGrid1->SetReadOnly(true);
    const struct
    {
        const char *field;
        const char *title;
    } columns[] = {{"CODIGO_EMPRESA", "Empresa"}, {"DATA", "Data"},           {"CHAVE", "Chave"},
                   {"ESPECIE", "Espécie"},       {"DOCUMENTO", "Documento"}, {"DESCRICAO", "Descrição"}};
    for (const auto &c : columns) {
        ui::GridColumn column;
        column.FieldName = QString::fromLatin1(c.field);
        column.Title = QString::fromUtf8(c.title);
        if (column.FieldName == QLatin1String("CODIGO_EMPRESA")) {
            column.FooterKind = ui::GridColumn::Count;
            column.FooterFormat = QStringLiteral("Total:,0");
        }
        cxGrid1->AddColumn(column);
    }
    cxGrid1->SetDataSource(DS_Inconsistencia);
    auto *layout = new QVBoxLayout(Client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);
    FormCreate();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    sPeriodoContabil = formats::FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataHoraServidor()) + QStringLiteral(" a ") +
                       formats::FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataHoraServidor());
    Q_Inconsistencia->Open();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    RelatorioBeforePrint();
    if (Relatorio)
        Relatorio(*this);
}

} // namespace korva::forms
