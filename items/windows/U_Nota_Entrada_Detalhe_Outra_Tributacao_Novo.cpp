/*
 * Edits a single tax line of an entry invoice, either a new one or one found by its key. abre
 * copies the invoice into m_nota and puts the query in insert or edit; FormShow then sets what may
 * be typed from the invoice's status and the line's state. The exit handlers check the tax kind
 * and the withholding code, and saiValor keeps the tax amount in step with base and rate until
 * CheckBox1 releases it for typing. Grava hands the line to the owning window's valida and grava
 * callbacks, as the UpdateSQL here has no statements of its own.
 */
#include "items/windows/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "items/windows/LinhaEditada.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataControls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QToolButton>

namespace korva::items {

using ui::ControlKind;

namespace {
// Marks widgets that take no typing. Both pinta and CheckBox1Click use it, and palette(button)
// follows the colours of the active palette.
const QString kMenu = QStringLiteral("background-color: palette(button);");
void pinta(QWidget *w, bool editavel)
{
    w->setStyleSheet(editavel ? QString() : kMenu);
}
} // namespace

TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(ServicosOutraTributacao servicos, QWidget *parent)
    : TF_DetailGrid2(parent), m_servicos(std::move(servicos))
{
    setWindowTitle(QStringLiteral("Detalhes Imposto"));
    Q_Outra_Tributacao = new dataset::Query(this);
    Q_Outra_Tributacao->setObjectName(QStringLiteral("Q_Outra_Tributacao"));
    // Both keys are in the filter, so a line is found only under its own invoice. The tax name,
    // withholding code and rate type come from LEFT JOINs, so a line without a withholding type
    // still appears, with those columns null.
    Q_Outra_Tributacao->SQL().SetText(QStringLiteral(
        "SELECT T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.SEQUENCIAL_NOTA_ENTRADA, T.CODIGO_TIPO_IMPOSTO, I.DESCRICAO NOME_IMPOSTO, R.CODIGO_RETENCAO, "
        "R.DESCRICAO DESCRICAO_CODIGO_RETENCAO, T.BASE_CALCULO, T.ALIQUOTA, T.IMPOSTO_CREDITADO, T.LIBERADO_IMPOSTO_CREDITADO, "
        "CAST(I.TIPO_ALIQUOTA_IMP_RETENCAO AS VARCHAR(5)) TIPO_ALIQUOTA_IMP_RETENCAO, T.CODIGO_NATUREZA_OPERACAO, T.DESTACADO, T.ID_TIPO_RETENCAO_IRRF "
        "FROM KORVA_MAT.TRIBUTACAO_ENTRADA T LEFT JOIN KORVA_FIS.TIPO_IMPOSTO I ON I.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO "
        "LEFT JOIN KORVA_FIS.TIPO_RETENCAO_IRRF R ON R.ID_TIPO_RETENCAO_IRRF = T.ID_TIPO_RETENCAO_IRRF "
        "WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND T.SEQUENCIAL_TRIBUTACAO_ENTRADA = :SEQUENCIAL_TRIBUTACAO_ENTRADA"));
    // The line is written by the invoice's own save (Grava); the cache only holds the typing.
    m_upd = new dataset::UpdateSQL(this);
    Q_Outra_Tributacao->SetUpdateObject(m_upd);
    Q_Outra_Tributacao->SetCachedUpdates(true);
    // The first values depend on m_nota, which abre fills before it starts the record. Without the
    // novaLinha service the line begins blank.
    Q_Outra_Tributacao->OnNewRecord = [this](dataset::DataSet &d) {
        if (!m_servicos.novaLinha)
            return;
        internal::preencheCampos(d, m_servicos.novaLinha(m_nota));
    };
    DS_Outra_Tributacao = new dataset::DataSource(Q_Outra_Tributacao, this);

    auto *form = new QFormLayout(Client);
    // Binds an edit to this dialog's data source. The two DBText controls are made the same way
    // and then set read-only and out of the focus order, so they act as bound labels.
    auto edit = [&](QWidget *pai, const char *name, const char *field, ControlKind kind = ControlKind::TDBEdit) {
        auto *e = forms::control<ui::DBEdit>(pai, name, kind);
        e->SetDataSource(DS_Outra_Tributacao);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    DBEdit1 = edit(Client, "DBEdit1", "CODIGO_TIPO_IMPOSTO");
    b_imposto = forms::control<QToolButton>(Client, "b_imposto", ControlKind::TSpeedButton);
    DBEdit1->SetLookupButton(b_imposto);
    DBText1 = edit(Client, "DBText1", "NOME_IMPOSTO", ControlKind::None);
    DBText1->SetReadOnly(true);
    DBText1->setFocusPolicy(Qt::NoFocus);
    DBEdit1->setFixedWidth(90);
    DBText1->setMinimumWidth(300);
    forms::addLookupField(form, QStringLiteral("Imposto"), DBEdit1, b_imposto, DBText1);
    // The withholding fields sit in a panel with its own layout, so DBEdit1Exit can show or hide
    // them together.
    pnlRetencao = forms::control<QWidget>(Client, "pnlRetencao", ControlKind::TPanel);
    auto *ret = new QFormLayout(pnlRetencao);
    DBEdit2 = edit(pnlRetencao, "DBEdit2", "CODIGO_RETENCAO");
    b_retencao = forms::control<QToolButton>(pnlRetencao, "b_retencao", ControlKind::TSpeedButton);
    DBEdit2->SetLookupButton(b_retencao);
    DBText2 = edit(pnlRetencao, "DBText2", "DESCRICAO_CODIGO_RETENCAO", ControlKind::None);
    DBText2->SetReadOnly(true);
    DBText2->setFocusPolicy(Qt::NoFocus);
    ret->setContentsMargins(0, 0, 0, 0);
    DBEdit2->setFixedWidth(90);
    forms::addLookupField(ret, QStringLiteral("Código Retenção"), DBEdit2, b_retencao, DBText2);
    form->addRow(pnlRetencao);
    DBEdit3 = edit(Client, "DBEdit3", "BASE_CALCULO");
    DBEdit4 = edit(Client, "DBEdit4", "ALIQUOTA");
    DBEdit5 = edit(Client, "DBEdit5", "IMPOSTO_CREDITADO");
    CheckBox1 = forms::control<QCheckBox>(Client, "CheckBox1", ControlKind::TCheckBox);
    CheckBox1->setToolTip(QStringLiteral("Alterar o valor do imposto"));
    CheckBox1->setText(QStringLiteral("Alterar o valor"));
    forms::setNumberFormat(DBEdit3, forms::FormatMoney);
    forms::setNumberFormat(DBEdit4, forms::FormatRate);
    forms::setNumberFormat(DBEdit5, forms::FormatMoney);
    for (ui::DBEdit *e : {DBEdit3, DBEdit4, DBEdit5})
        e->setFixedWidth(120);
    forms::addField(form, QStringLiteral("Base Cálculo"), DBEdit3);
    forms::addField(form, QStringLiteral("Alíquota (%)"), DBEdit4);
    forms::addFieldRow(form, {{QStringLiteral("Valor"), DBEdit5}, {QString(), CheckBox1}});
    // The captions of the withholding panel line up with the others.
    int largura = 0;
    // The search is recursive, so it also finds the labels inside pnlRetencao; the buddy test
    // picks out the field captions. The first pass finds the widest and the second applies it:
    // with hints of 60 and 110 pixels, both captions get 110.
    for (QLabel *l : Client->findChildren<QLabel *>())
        if (l->buddy())
            largura = qMax(largura, l->sizeHint().width());
    for (QLabel *l : Client->findChildren<QLabel *>())
        if (l->buddy())
            l->setMinimumWidth(largura);
    FirstTabField = DBEdit1;
    DBEdit1->OnExit = [this](QObject *) { DBEdit1Exit(); };
    DBEdit2->OnExit = [this](QObject *) { DBEdit2Exit(); };
    DBEdit3->OnExit = [this](QObject *) { DBEdit3Exit(); };
    DBEdit4->OnExit = [this](QObject *) { DBEdit4Exit(); };
    // Qt emits clicked for a user's click but not for setChecked, which is why FormShow and
    // saiValor call CheckBox1Click themselves after changing the box.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { forms::guarded([this] { CheckBox1Click(); }); });
    connect(b_imposto, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_impostoClick(); }); });
    connect(b_retencao, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_retencaoClick(); }); });
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::b_impostoClick()
{
    // DBEdit1Exit is handed over as the follow-up, so a code picked from the list meets the same
    // check as a typed one.
    internal::pesquisaCampo(this, DBEdit1, *Q_Outra_Tributacao, "CODIGO_TIPO_IMPOSTO",
                            pesquisaTipoImpostoOutro(m_nota.codigoPais, m_nota.ehFrete, m_nota.categoriaEntrada), forms::pgSingle,
                            [this] { DBEdit1Exit(); });
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::b_retencaoClick()
{
    // The list depends on the tax kind the line holds at the moment of the click.
    internal::pesquisaCampo(this, DBEdit2, *Q_Outra_Tributacao, "CODIGO_RETENCAO",
                            pesquisaCodigoRetencao(Q_Outra_Tributacao->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).Value()), forms::pgSingle,
                            [this] { DBEdit2Exit(); });
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::abre(std::optional<double> sequencialTributacao)
{
    m_nota = m_servicos.nota ? m_servicos.nota() : NotaImpostos{};
    dataset::Query &q = *Q_Outra_Tributacao;
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(m_nota.nota.sequencial);
    // A new line passes -1 as its key. The query is opened in this case too, because NovoRegistro
    // starts the record in it.
    q.ParamByName(QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA")).SetValue(sequencialTributacao ? *sequencialTributacao : -1.0);
    q.Open();
    if (!sequencialTributacao) {
        NovoRegistro(q);
        return;
    }
    // Without this test a line that no longer exists would lead to editing an empty result.
    if (q.IsEmpty())
        throw core::Exception(QStringLiteral("Imposto da nota de entrada não encontrado."));
    AlteraRegistro(q);
}

double TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::valor(const char *campo) const
{
    const dataset::Field &f = Q_Outra_Tributacao->FieldByName(QString::fromLatin1(campo));
    // Null reads as 0, so a blank base or rate can be compared and calculated like a number.
    return f.IsNull() ? 0.0 : f.AsFloat();
}

bool TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::editando() const
{
    return Q_Outra_Tributacao->State() == dataset::dsInsert || Q_Outra_Tributacao->State() == dataset::dsEdit;
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::FormShow()
{
    dataset::Query &q = *Q_Outra_Tributacao;
    // A line that already has a tax kind goes through the kind's check, which also sets the
    // withholding panel. An EAbort from it is swallowed so that the rest of the window is still
    // set up.
    if (valor("CODIGO_TIPO_IMPOSTO") > 0) {
        try {
            DBEdit1Exit();
        } catch (const core::EAbort &) {
        }
    }
    // Status F or C locks the line, whatever the case or surrounding blanks: " f " counts as F.
    const QString situacao = m_nota.nota.situacao.trimmed().toUpper();
    const bool fechada = situacao == QLatin1String("F") || situacao == QLatin1String("C");
    const bool inserindo = q.State() == dataset::dsInsert;
    for (QWidget *w : std::initializer_list<QWidget *>{B_Novo, B_Grava})
        w->setEnabled(!fechada);
    for (QAction *a : {Novo1, Grava1, Adiciona1, Modifica1})
        if (a)
            a->setEnabled(!fechada);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit3, DBEdit4, DBEdit5, CheckBox1}) {
        w->setEnabled(!fechada);
        pinta(w, !fechada);
    }
    // The tax kind and the withholding code can be chosen on a new line only; an existing line
    // keeps them and allows the other values to change.
    const bool chaves = !fechada && inserindo;
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, DBEdit2, b_imposto, b_retencao}) {
        w->setEnabled(chaves);
        pinta(w, chaves);
    }
    // This has to follow the loops above, since they have just enabled DBEdit4 again. Rate type F
    // on an existing line means that the rate cannot be typed.
    if (!fechada && !inserindo && q.FieldByName(QStringLiteral("TIPO_ALIQUOTA_IMP_RETENCAO")).AsString().trimmed().toUpper() == QLatin1String("F")) {
        DBEdit4->setEnabled(false);
        pinta(DBEdit4, false);
    }
    if (DBEdit1->isEnabled())
        DBEdit1->setFocus();
    else
        DBEdit3->setFocus();
    // The values as loaded become the reference for saiValor, so leaving base or rate without a
    // change does not count as an edit and a released amount is kept.
    baseCalculo_Old = valor("BASE_CALCULO");
    aliquota_Old = valor("ALIQUOTA");
    baseCalculo_New = aliquota_New = 0;
    CheckBox1->setChecked(valor("LIBERADO_IMPOSTO_CREDITADO") == 1);
    // Comes last because it sets DBEdit5's read-only state and colour from the box, over the
    // colour pinta gave it, and needs the reference values above when it recalculates.
    CheckBox1Click();
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit1Exit()
{
    dataset::Query &q = *Q_Outra_Tributacao;
    const TipoImpostoOutro t = tipoImpostoOutro(q.connection(), q.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).Value(), m_nota.ehFrete,
                                                m_nota.categoriaEntrada);
    const QString situacao = m_nota.nota.situacao.trimmed().toUpper();
    const bool fechada = situacao == QLatin1String("F") || situacao == QLatin1String("C");
    if (t.encontrado) {
        q.FieldByName(QStringLiteral("NOME_IMPOSTO")).SetValue(t.descricao);
        // The name is filled in before a kind is refused, so the user sees which tax the message
        // is about.
        if (!t.permitido)
            internal::recusaSaida(DBEdit1, QString::fromUtf8(kTipoImpostoNaoPermitido));
        // A kind with a fixed rate writes that rate over the line's own and locks the edit;
        // otherwise the rate is open unless the invoice is locked.
        if (!t.aliquotaFixa) {
            DBEdit4->setEnabled(!fechada);
            pinta(DBEdit4, !fechada);
        } else {
            DBEdit4->setEnabled(false);
            pinta(DBEdit4, false);
            q.FieldByName(QStringLiteral("ALIQUOTA")).SetValue(t.aliquotaFixaValor);
        }
    }
    // An unknown kind is treated like one without withholding: the panel is hidden and the code
    // cleared.
    const bool dirf = t.encontrado && t.incluiDirf;
    // The panel must be shown before the focus is chosen, because isVisible on DBEdit2 is false
    // while its parent is hidden.
    pnlRetencao->setVisible(dirf);
    if (!dirf) {
        q.FieldByName(QStringLiteral("CODIGO_RETENCAO")).Clear();
        if (DBEdit3->isVisible() && DBEdit3->isEnabled())
            DBEdit3->setFocus();
    } else if (DBEdit2->isVisible() && DBEdit2->isEnabled()) {
        DBEdit2->setFocus();
    }
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit2Exit()
{
    dataset::Query &q = *Q_Outra_Tributacao;
    QString descricao;
    // The code is looked up together with the tax kind. A core::Exception from the look-up is
    // turned into a refusal on DBEdit2 with the exception's own text.
    try {
        descricao = descricaoRetencao(q.connection(), q.FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).Value(),
                                      q.FieldByName(QStringLiteral("CODIGO_RETENCAO")).Value());
    } catch (const core::Exception &e) {
        internal::recusaSaida(DBEdit2, e.message());
    }
    q.FieldByName(QStringLiteral("DESCRICAO_CODIGO_RETENCAO")).SetValue(descricao);
    if (DBEdit3->isVisible() && DBEdit3->isEnabled())
        DBEdit3->setFocus();
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::CheckBox1Click()
{
    // Outside insert and edit the field below cannot be written, so the handler does nothing.
    if (!editando())
        return;
    const bool liberado = CheckBox1->isChecked();
    Q_Outra_Tributacao->FieldByName(QStringLiteral("LIBERADO_IMPOSTO_CREDITADO")).SetValue(liberado ? 1 : 0);
    DBEdit5->SetReadOnly(!liberado);
    DBEdit5->setStyleSheet(liberado ? QStringLiteral("background-color: rgb(255, 255, 128);") : kMenu);
    if (liberado) {
        if (DBEdit5->isVisible() && DBEdit5->isEnabled())
            DBEdit5->setFocus();
    } else {
        // Taking the release back replaces the typed amount by the calculated one. The box is
        // already unchecked here, so saiValor does not call this handler again.
        DBEdit4Exit();
    }
}

// Shared by the base and the rate; antigo and novo refer to the pair of members that belongs to
// campo.
void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::saiValor(const char *campo, double &antigo, double &novo)
{
    novo = valor(campo);
    // A changed base or rate withdraws the release. If the base was 1000 with a typed amount and
    // becomes 1200, the box is unchecked and the amount recalculated from 1200; leaving it at 1000
    // keeps the typed amount.
    if (novo != antigo && CheckBox1->isChecked()) {
        CheckBox1->setChecked(false);
        CheckBox1Click();
    }
    // When valorImpostoCalculado returns no value, the amount stays as it was.
    if (!CheckBox1->isChecked())
        if (const auto v = valorImpostoCalculado(valor("ALIQUOTA"), valor("BASE_CALCULO")))
            Q_Outra_Tributacao->FieldByName(QStringLiteral("IMPOSTO_CREDITADO")).SetValue(*v);
    // The new value becomes the reference, so the next exit compares with it and not with the
    // value first loaded.
    antigo = novo;
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit3Exit()
{
    saiValor("BASE_CALCULO", baseCalculo_Old, baseCalculo_New);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::DBEdit4Exit()
{
    saiValor("ALIQUOTA", aliquota_Old, aliquota_New);
}

void TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo::Grava()
{
    internal::gravaLinha(*Q_Outra_Tributacao, [this](QVariantMap &linha, bool inserindo) {
        // The check runs before the save and takes the line by reference, so what it changes is
        // what grava receives; an exception from it skips the save. isVisibleTo reports whether
        // the panel is shown within this dialog, even while the dialog itself is hidden.
        if (m_servicos.valida)
            m_servicos.valida(linha, m_nota, pnlRetencao->isVisibleTo(this));
        if (m_servicos.grava)
            m_servicos.grava(linha, inserindo);
    });
}

} // namespace korva::items
