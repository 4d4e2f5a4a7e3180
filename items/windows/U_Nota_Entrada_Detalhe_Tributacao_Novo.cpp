/*
 * Edits one ICMS or IPI line of an invoice's tax summary in a dialog bound to a one-line query.
 * The invoice, the first values of a new line, the remark and the save itself come from the
 * callbacks in m_servicos. abre must run before the window is shown: it reads the invoice into
 * m_nota and puts the query in insert or edit state, and FormShow, HabilitaDesabilita and
 * DBRadioGroup2Exit depend on both. A change in either radio group then adjusts the controls or
 * the remark. Grava hands the typed row to the invoice's save, which may still change it.
 */
#include "items/windows/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "items/windows/LinhaEditada.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/ui/DataControls.h"

#include <QApplication>
#include <QFormLayout>
#include <QToolButton>
#include <QRadioButton>

namespace korva::items {

using ui::ControlKind;

TF_Nota_Entrada_Detalhe_Tributacao_Novo::TF_Nota_Entrada_Detalhe_Tributacao_Novo(ServicosTributacaoNota servicos, QWidget *parent)
    : TF_DetailGrid2(parent), m_servicos(std::move(servicos))
{
    setWindowTitle(QStringLiteral("Nota Entrada Tributação Detalhe "));
    Q_Grid_Tributacao = new dataset::Query(this);
    Q_Grid_Tributacao->setObjectName(QStringLiteral("Q_Grid_Tributacao"));
    // Both keys are in the WHERE clause, so a line key that belongs to another invoice finds
    // nothing, and abre then refuses it.
    Q_Grid_Tributacao->SQL().SetText(QStringLiteral(
        "SELECT T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.SEQUENCIAL_NOTA_ENTRADA, T.CODIGO_TIPO_IMPOSTO, T.CODIGO_TIPO_TRIBUTACAO, T.CODIGO_NATUREZA_OPERACAO, "
        "T.BASE_CALCULO, T.ALIQUOTA, T.IMPOSTO_CREDITADO, T.OBSERVACOES, T.REDUCAO_BASE_ICMS, T.IMPOSTO_CALCULADO, T.ID_TRIBUTACAO_BASE, "
        "T.ALIQUOTA_ICMS_CORRESP, T.ORIGEM FROM KORVA_MAT.TRIBUTACAO_ENTRADA T "
        "WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND T.SEQUENCIAL_TRIBUTACAO_ENTRADA = :SEQUENCIAL_TRIBUTACAO_ENTRADA"));
    // The line is written by the invoice's own save (Grava); the cache only holds the typing.
    m_upd = new dataset::UpdateSQL(this);
    Q_Grid_Tributacao->SetUpdateObject(m_upd);
    Q_Grid_Tributacao->SetCachedUpdates(true);
    // Runs for the new record that abre asks for, so m_nota must already hold the current invoice.
    // Without a novaLinha callback the record simply starts with no first values.
    Q_Grid_Tributacao->OnNewRecord = [this](dataset::DataSet &d) {
        if (!m_servicos.novaLinha)
            return;
        internal::preencheCampos(d, m_servicos.novaLinha(m_nota));
    };
    ds_grid_tributacao = new dataset::DataSource(Q_Grid_Tributacao, this);

    auto *form = new QFormLayout(Client);
    auto edit = [&](const char *name, const char *field) {
        auto *e = forms::control<ui::DBEdit>(Client, name, ControlKind::TDBEdit);
        e->SetDataSource(ds_grid_tributacao);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    DBEdit1 = edit("DBEdit1", "BASE_CALCULO");
    DBEdit1->setEnabled(false);
    DBRadioGroup1 = forms::control<ui::DBRadioGroup>(Client, "DBRadioGroup1", ControlKind::TDBRadioGroup);
    forms::setRadioItems(DBRadioGroup1, QStringLiteral("Imposto"), {QStringLiteral("ICMS"), QStringLiteral("IPI")}, 2);
    // The stored code is the button's position plus one: button 0, "ICMS", writes "1" and button
    // 1, "IPI", writes "2".
    DBRadioGroup1->SetValues({QStringLiteral("1"), QStringLiteral("2")});
    DBRadioGroup1->SetDataSource(ds_grid_tributacao);
    DBRadioGroup1->SetDataField(QStringLiteral("CODIGO_TIPO_IMPOSTO"));
    DBRadioGroup2 = forms::control<ui::DBRadioGroup>(Client, "DBRadioGroup2", ControlKind::TDBRadioGroup);
    forms::setRadioItems(DBRadioGroup2, QStringLiteral("Situação Tributária"),
                         {QStringLiteral("Tributado"), QStringLiteral("Isentas"), QStringLiteral("Outras"), QStringLiteral("Diferença"),
                          QStringLiteral("Substituição Tributária")},
                         2);
    // Code and button index differ by one here too. "Isentas" is button 1 with code "2", and
    // "Outras" is button 2 with code "3". HabilitaDesabilita uses both numberings, so a reordered
    // list must be changed there as well.
    DBRadioGroup2->SetValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    DBRadioGroup2->SetDataSource(ds_grid_tributacao);
    DBRadioGroup2->SetDataField(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"));
    DBEdit2 = edit("DBEdit2", "ALIQUOTA");
    DBEdit3 = edit("DBEdit3", "IMPOSTO_CREDITADO");
    DBEdit4 = edit("DBEdit4", "ALIQUOTA_ICMS_CORRESP");
    DBEdit5 = edit("DBEdit5", "OBSERVACOES");
    forms::setNumberFormat(DBEdit1, forms::FormatMoney);
    forms::setNumberFormat(DBEdit2, forms::FormatRate);
    forms::setNumberFormat(DBEdit3, forms::FormatMoney);
    forms::setNumberFormat(DBEdit4, forms::FormatRate);
    for (ui::DBEdit *e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4})
        e->setFixedWidth(120);
    DBEdit5->setMinimumWidth(360);
    forms::addField(form, QStringLiteral("Base Cálculo"), DBEdit1);
    form->addRow(DBRadioGroup1);
    form->addRow(DBRadioGroup2);
    forms::addFieldRow(form, {{QStringLiteral("Alíquota (%)"), DBEdit2}, {QStringLiteral("Valor Imposto"), DBEdit3}});
    forms::addField(form, QStringLiteral("Alíquota Correspondente (%)"), DBEdit4);
    forms::addField(form, QStringLiteral("Observações"), DBEdit5);
    FirstTabField = DBEdit1;
    // Choosing the tax type again on a new line also puts the treatment back to code 2, through
    // HabilitaDesabilita.
    connect(DBRadioGroup1, &ui::DBRadioGroup::changed, this, [this] { HabilitaDesabilita(); });
    connect(DBRadioGroup2, &ui::DBRadioGroup::changed, this, [this] { DBRadioGroup2Exit(); });
    // Leaving the panel of the line for the tool bar saves and closes, as "Grava" does. Focus that goes to
    // another window (a message, another program) is not a leaving of the panel.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        // Qt passes a null widget when the focus comes from or goes to outside the program, and
        // isAncestorOf is false for a widget of another window. What remains is a move from inside
        // Client to a control of this same dialog outside Client.
        if (!isVisible() || !antes || !agora || !Client->isAncestorOf(antes) || Client->isAncestorOf(agora) || !isAncestorOf(agora))
            return;
        // A dataset that is only browsing has nothing typed to store, so the focus may leave
        // without a save.
        const dataset::TDataSetState estado = Q_Grid_Tributacao->State();
        // Queued, so that the click runs from the event loop after Qt has finished the focus
        // change. A direct click could close the dialog while its focus is still being moved.
        if (estado == dataset::dsInsert || estado == dataset::dsEdit)
            QMetaObject::invokeMethod(B_Grava, &QToolButton::click, Qt::QueuedConnection);
    });
}

// Without a key it prepares a new line, with a key it edits the stored one. The invoice is read
// again on each call, and before the query opens, because the parameter and OnNewRecord both take
// it from m_nota.
void TF_Nota_Entrada_Detalhe_Tributacao_Novo::abre(std::optional<double> sequencialTributacao)
{
    m_nota = m_servicos.nota ? m_servicos.nota() : NotaImpostos{};
    dataset::Query &q = *Q_Grid_Tributacao;
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(m_nota.nota.sequencial);
    // A new line still needs the query open for its fields, so -1 takes the place of the key it
    // does not have yet.
    q.ParamByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")).SetValue(sequencialTributacao ? *sequencialTributacao : -1.0);
    q.Open();
    if (!sequencialTributacao) {
        DBRadioGroup1->setEnabled(true);
        NovoRegistro(q);
        return;
    }
    // The line may have been deleted since the caller listed it. Raising here keeps AlteraRegistro
    // from editing an empty dataset.
    if (q.IsEmpty())
        throw core::Exception(QStringLiteral("Imposto da nota de entrada não encontrado."));
    AlteraRegistro(q);
}

void TF_Nota_Entrada_Detalhe_Tributacao_Novo::FormShow()
{
    dataset::Query &q = *Q_Grid_Tributacao;
    // A null kind counts as 0, so it fails the test below and receives the defaults like an
    // unknown code.
    const double tipo = q.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).IsNull() ? 0 : q.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).AsFloat();
    // With a null kind the line gets kind 1 and treatment 1. On a new line HabilitaDesabilita
    // changes that treatment to 2 straight afterwards, so the 1 lasts only on a stored line.
    if (tipo != 1 && tipo != 2) {
        q.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).SetValue(1);
        q.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).SetValue(1);
    }
    HabilitaDesabilita();
    TF_DetailGrid2::FormShow();
}

// Sets what may be typed from the freight flag, the insert state and the line's ORIGEM. It runs
// when the window shows and again whenever the tax type changes, so it must stay repeatable.
void TF_Nota_Entrada_Detalhe_Tributacao_Novo::HabilitaDesabilita()
{
    dataset::Query &q = *Q_Grid_Tributacao;
    const bool inserindo = q.State() == dataset::dsInsert;
    const bool editavel = linhaTributacaoEditavel(m_nota.ehFrete, inserindo, q.FieldByName(QStringLiteral("ORIGEM")).AsString());
    const QString menu = QStringLiteral("background-color: palette(button);");
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, DBRadioGroup1, DBRadioGroup2})
        w->setEnabled(editavel);
    if (editavel) {
        DBEdit1->SetReadOnly(false);
        DBRadioGroup1->SetReadOnly(false);
        DBRadioGroup2->SetReadOnly(false);
        // A new line is exempt ("Isentas") again each time: also when the tax type is chosen again.
        if (inserindo)
            q.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).SetValue(2);
        // Button indexes, not codes: 0, 3 and 4 are "Tributado", "Diferença" and "Substituição
        // Tributária". Only "Isentas" and "Outras" can be chosen by hand.
        for (int i : {0, 3, 4})
            DBRadioGroup2->button(i)->setEnabled(false);
        for (int i : {1, 2})
            DBRadioGroup2->button(i)->setEnabled(true);
        // Rate and credited tax stay closed even on an editable line; the base, the corresponding
        // rate and the remark are what the user types.
        DBEdit2->setEnabled(false);
        DBEdit3->setEnabled(false);
        DBEdit4->setEnabled(true);
        DBEdit5->setEnabled(true);
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, DBEdit4, DBEdit5})
            w->setStyleSheet(QString());
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, DBEdit3})
            w->setStyleSheet(menu);
    } else {
        // DBEdit5 is not in this list, so closing the line leaves the state of the remark as it
        // was.
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, DBEdit2, DBEdit3, DBEdit4}) {
            w->setEnabled(false);
            w->setStyleSheet(menu);
        }
    }
}

// Runs when the treatment changes and replaces the remark with the configured one, including text
// already typed. The test on dsInsert keeps the remark of a stored line from being overwritten.
void TF_Nota_Entrada_Detalhe_Tributacao_Novo::DBRadioGroup2Exit()
{
    dataset::Query &q = *Q_Grid_Tributacao;
    if (q.State() != dataset::dsInsert || !m_servicos.observacao)
        return;
    q.FieldByName(QStringLiteral("OBSERVACOES"))
        .SetValue(m_servicos.observacao(m_nota, q.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).AsFloat(),
                                        q.FieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).AsFloat()));
}

// The row travels as a map by reference, so the callback can complete it before it is written. The
// callback also receives the invoice read by abre and whether the line is new.
void TF_Nota_Entrada_Detalhe_Tributacao_Novo::Grava()
{
    internal::gravaLinha(*Q_Grid_Tributacao, [this](QVariantMap &linha, bool inserindo) {
        if (m_servicos.grava)
            m_servicos.grava(linha, m_nota, inserindo);
    });
}

} // namespace korva::items
