/*
 * Shows the manifestation events recorded for one document key in a dialog, with the web service's
 * answer for the selected event below the grid. The constructor builds the query, the data source
 * and the controls but leaves the query closed. AbreHistorico then supplies the key and opens it,
 * so it has to be called for the list to have rows. Grid and memo share one data source, and
 * B_GravaClick runs the query again for the key already in its parameter.
 */
#include "entry_invoice/windows/U_HistoricoManifesto.h"

#include "entry_invoice/core/ManifestacaoDestinatario.h"
#include "entry_invoice/windows/ColunasGrade.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace korva::entry_invoice {

using namespace korva;

// The query, data source and controls are created with the dialog as parent or placed in its
// layout, so Qt frees them along with it.
TF_HistoricoManifesto::TF_HistoricoManifesto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_HistoricoManifesto"));
    setWindowTitle(QStringLiteral("Histórico de Manifestação do Destinatário"));
    Q_Historico = new dataset::Query(this);
    Q_Historico->setObjectName(QStringLiteral("Q_Historico"));
    Q_Historico->SQL().SetText(SQLHistoricoManifesto());
    // Two grid columns below are left editable; with cached updates, what is typed there is held
    // in the query and not written to the database row by row.
    Q_Historico->SetCachedUpdates(true);
    DS_Historico = new dataset::DataSource(Q_Historico, this);
    auto *layout = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    B_Sair = forms::control<QPushButton>(this, "B_Sair", ui::ControlKind::TBitBtn);
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Grava = forms::control<QPushButton>(this, "B_Grava", ui::ControlKind::TBitBtn);
    B_Grava->setText(QStringLiteral("&Sincronizar"));
    B_Grava->setToolTip(QStringLiteral("Envia Ciencia da Operação para verificar situação da nota"));
    B_Grava->setVisible(false);
    barra->addWidget(B_Sair);
    barra->addWidget(B_Grava);
    barra->addStretch();
    layout->addLayout(barra);
    view_Historico = forms::control<ui::DBGrid>(this, "view_Historico", ui::ControlKind::None);
    view_Historico->SetDataSource(DS_Historico);
    const struct
    {
        const char *campo, *titulo;
        bool visivel, somenteLeitura;
    } colunas[] = {{"CHAVE_ACESSO", "Chave", true, true},        {"DESCRICAO_EVENTO", "Evento", true, false},
                   {"DATA_EVENTO", "Data Evento", true, true},  {"USUARIO", "Usuário", true, true},
                   {"JUSTIFICATIVA", "Justificativa", true, false}, {"ID_HISTORICO_MANIFESTO", "ID_HISTORICO_MANIFESTO", false, true},
                   {"EVENTO", "EVENTO", false, true}};
    // The key, the event's name and its time are read whole at the window's width: their columns take their widest
    // text; the justification takes what is left.
    const QFontMetrics letras(view_Historico->font());
    // Measures in the grid's own font and adds two average characters plus 8 pixels of margin.
    // With texts 100 and 140 pixels wide and an average character of 6, the column gets 140 + 12 +
    // 8 = 160.
    const auto largura = [&](std::initializer_list<const char *> textos) {
        int w = 0;
        for (const char *t : textos)
            w = std::max(w, letras.horizontalAdvance(QString::fromUtf8(t)));
        return w + 2 * letras.averageCharWidth() + 8;
    };
    // Runs parallel to `colunas`, entry by entry, so a column added, removed or moved there needs
    // the same change here; a missing entry would make the loop read past the end. The 44 zeros
    // stand for an access key of full length. The last three entries are 0: the justification is
    // stretched, and the other two columns are hidden.
    const int larguras[] = {largura({"00000000000000000000000000000000000000000000"}),
                            largura({"Confirmação da Operação", "Ciência da Operação", "Desconhecimento", "Operação não Realizada", "Desacordo"}),
                            largura({"00/00/0000 00:00:00"}), largura({"COMPRAS", "Usuário"}), 0, 0, 0};
    int i = 0;
    for (const auto &c : colunas) {
        ui::GridColumn g;
        g.FieldName = QString::fromLatin1(c.campo);
        g.Title = QString::fromUtf8(c.titulo);
        g.Visible = c.visivel;
        g.ReadOnly = c.somenteLeitura;
        g.Width = larguras[i++];
        view_Historico->AddColumn(g);
    }
    // Qt stretches the last visible section, which is the justification, because the two columns
    // after it are not shown.
    view_Historico->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(view_Historico, 1);
    lbRetorno = forms::control<QLabel>(this, "lbRetorno", ui::ControlKind::TLabel);
    lbRetorno->setText(QStringLiteral("   Retorno Web Service"));
    layout->addWidget(lbRetorno);
    memoRetorno = forms::control<ui::DBMemo>(this, "memoRetorno", ui::ControlKind::TDBMemo);
    // Bound to the grid's data source, so the memo follows the row selected in the grid.
    memoRetorno->SetDataSource(DS_Historico);
    memoRetorno->SetDataField(QStringLiteral("WEBSERVICE_RETORNO"));
    memoRetorno->SetMaxLength(512);
    memoRetorno->setMaximumHeight(120);
    layout->addWidget(memoRetorno);
    // Leaves through reject(), so a caller using exec() gets QDialog::Rejected from this button.
    connect(B_Sair, &QPushButton::clicked, this, [this] { reject(); });
    connect(B_Grava, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_GravaClick(); }); });
    resize(760, 360);
}

// Can be called again on the same dialog with another key: closing first makes Open run the SQL
// with the new parameter value instead of keeping the rows already loaded.
void TF_HistoricoManifesto::AbreHistorico(const QString &chave)
{
    Q_Historico->Close();
    Q_Historico->ParamByName(QStringLiteral("CHAVE")).SetValue(chave);
    Q_Historico->Open();
}

void TF_HistoricoManifesto::B_GravaClick()
{
    // The key is taken from the query's parameter, where AbreHistorico put it, and is also left in
    // the `chave` member. The refresh therefore shows the same document, including events recorded
    // since the list was opened.
    chave = Q_Historico->ParamByName(QStringLiteral("CHAVE")).Value().toString();
    Q_Historico->Close();
    Q_Historico->ParamByName(QStringLiteral("CHAVE")).SetValue(chave);
    Q_Historico->Open();
}

} // namespace korva::entry_invoice
