#include "payables/windows/U_TipoCodBar.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "payables/core/TipoCodBar.h"
#include "payables/windows/U_Banco_Detalhe.h"
#include "payables/windows/U_Config_Boleto.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace korva::payables {

using namespace korva;

TF_TipoCodBar *TF_TipoCodBar::create(TF_Banco_Detalhe *banco)
{
    auto *w = new TF_TipoCodBar(banco);
    w->FormCreate();
    return w;
}

TF_TipoCodBar::TF_TipoCodBar(TF_Banco_Detalhe *banco) : TF_DetailGrid2(banco), m_banco(banco)
{
    setObjectName(QStringLiteral("F_TipoCodBar"));
}

TF_TipoCodBar::~TF_TipoCodBar()
{
    delete F_Config_Boleto;
}

QVariant TF_TipoCodBar::idTipo() const
{
    return m_banco->Q_TipoCodBar->Active() ? m_banco->Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value() : QVariant();
}

void TF_TipoCodBar::FormCreate()
{
    setWindowTitle(QStringLiteral("Tipo de CodBar"));
    resize(640, 420);
    auto *principal = new QVBoxLayout(Client);
    auto *cabecalho = new QFormLayout;
    const auto edit = [this](const char *nome, const char *campo) {
        auto *e = forms::control<ui::DBEdit>(Client, nome, ui::ControlKind::None);
        e->SetDataSource(m_banco->DS_TipoCodBar);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    cabecalho->addRow(QStringLiteral("Código"), DBEdit1 = edit("DBEdit1", "ID_TIPO_CODBAR"));
    DBEdit1->SetReadOnly(true);
    cabecalho->addRow(QStringLiteral("Descrição"), DBEdit2 = edit("DBEdit2", "DESCRICAO"));
    cbPadrao = forms::control<ui::DBCheckBox>(Client, "cbPadrao", ui::ControlKind::None);
    cbPadrao->setText(QStringLiteral("Padrão"));
    cbPadrao->SetDataSource(m_banco->DS_TipoCodBar);
    cbPadrao->SetDataField(QStringLiteral("CODIGO_BARRA_PADRAO"));
    cbPadrao->SetValueChecked(QStringLiteral("1"));
    cbPadrao->SetValueUnchecked(QStringLiteral("0"));
    cabecalho->addRow(QString(), cbPadrao);
    principal->addLayout(cabecalho);
    FirstTabField = DBEdit2;

    // The type's record rules: a new type of the bank, one default per bank.
    dataset::Query &tipos = *m_banco->Q_TipoCodBar;
    tipos.AfterInsert = [this](dataset::DataSet &t) { NovoTipoCodBar(m_banco->Q_TipoCodBar->connection(), t, m_banco->codigoBanco()); };
    tipos.BeforePost = [this](dataset::DataSet &t) { AntesGravarTipoCodBar(m_banco->Q_TipoCodBar->connection(), t, cbPadrao->isChecked()); };

    Upd_Config_Boleto = internal::atualizacao(this, "Upd_Config_Boleto", SQLInsereConfigBoleto(), SQLAlteraConfigBoleto(), SQLExcluiConfigBoleto());
    Q_Config_Boleto = internal::consulta(this, "Q_Config_Boleto", SQLConfigBoleto(), Upd_Config_Boleto);
    Q_Config_Boleto->AfterInsert = [this](dataset::DataSet &l) { NovaLinhaConfigBoleto(Q_Config_Boleto->connection(), l, idTipo()); };
    Q_Config_Boleto->BeforePost = [this](dataset::DataSet &l) { AntesGravarConfigBoleto(Q_Config_Boleto->connection(), l); };
    DS_Config_Boleto = internal::fonte(this, "DS_Config_Boleto", Q_Config_Boleto);
    grdConfigBoleto = internal::grade(Client, "grdConfigBoleto", DS_Config_Boleto,
                                      {{"DESCRICAO_TIPO", "Tipo"}, {"ORDEM", "Ordem"}, {"NOME_CAMPO", "Campo"}, {"DESCRICAO", "Descrição Campo"},
                                       {"POSICAO", "Posição"}, {"TAMANHO", "Tamanho"}});
    // The field map grouped by its kind (bar code or digitable line), every group open.
    grdConfigBoleto->Columns(0).Visible = false;
    grdConfigBoleto->SetGroupField(QStringLiteral("DESCRICAO_TIPO"));
    principal->addWidget(grdConfigBoleto);
    auto *botoes = new QHBoxLayout;
    for (auto [b, nome, texto] : {std::tuple{&btnAdiciona, "btnAdiciona", "Adiciona"}, {&btnModifica, "btnModifica", "Modifica"},
                                  {&btnExclui, "btnExclui", "Exclui"}}) {
        *b = forms::control<QToolButton>(Client, nome, ui::ControlKind::TSpeedButton);
        (*b)->setText(QString::fromLatin1(texto));
        botoes->addWidget(*b);
        QToolButton *botao = *b;
        connect(botao, &QToolButton::clicked, this, [this, botao] { forms::guarded([this, botao] { ChamaCadastroConfigBoleto(botao); }); });
    }
    principal->addLayout(botoes);
    connect(grdConfigBoleto, &QAbstractItemView::doubleClicked, this, [this] { forms::guarded([this] { ChamaCadastroConfigBoleto(btnModifica); }); });

    F_Config_Boleto = TF_Config_Boleto::create(this);
}

void TF_TipoCodBar::FormShow()
{
    TF_DetailGrid2::FormShow();
    DBEdit2->setFocus();
    Q_Config_Boleto->Close();
    Q_Config_Boleto->ParamByName(QStringLiteral("ID_TIPO_CODBAR")).SetValue(idTipo());
    Q_Config_Boleto->Open();
}

void TF_TipoCodBar::ChamaCadastroConfigBoleto(QObject *sender)
{
    dataset::Query &tipo = *m_banco->Q_TipoCodBar;
    if (sender == btnExclui) {
        if (Q_Config_Boleto->IsEmpty())
            return;
        F_Config_Boleto->ExcluiRegistro(*Q_Config_Boleto);
        if (tipo.State() == dataset::dsBrowse)
            tipo.Edit();
        return;
    }
    // A new type is stored before its first line.
    if (tipo.State() == dataset::dsEdit || tipo.State() == dataset::dsInsert)
        Grava();
    if (tipo.State() == dataset::dsBrowse)
        tipo.Edit();
    const QVariant lembrada =
        Q_Config_Boleto->IsEmpty() ? QVariant() : Q_Config_Boleto->FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO")).Value();
    if (Q_Config_Boleto->ParamByName(QStringLiteral("ID_TIPO_CODBAR")).Value() != idTipo()) {
        Q_Config_Boleto->Close();
        Q_Config_Boleto->ParamByName(QStringLiteral("ID_TIPO_CODBAR")).SetValue(idTipo());
        Q_Config_Boleto->Open();
    }
    if (sender == btnAdiciona)
        F_Config_Boleto->NovoRegistro(*Q_Config_Boleto);
    else if (!Q_Config_Boleto->IsEmpty())
        F_Config_Boleto->AlteraRegistro(*Q_Config_Boleto);
    else
        return;
    Q_Config_Boleto->Close();
    Q_Config_Boleto->Open();
    if (!lembrada.isNull())
        Q_Config_Boleto->Locate(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), lembrada);
}

} // namespace korva::payables
