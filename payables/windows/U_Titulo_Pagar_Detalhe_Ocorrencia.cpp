/*
 * Builds the dialog that enters an occurrence of a payable title and drives its type and
 * complement edits, writing to the row behind the detail window's DS_HistoricoOcorrencia. The
 * controls are created once, and FormShow resets the complement at each showing. Leaving the type
 * edit and picking a type in the look-up both end in DBEdit1Exit, which reads the type, checks the
 * user's permission and sets up the complement. The complement edit is not data-bound, so its text
 * reaches COMPLEMENTO through AdrockMaskEdit1Change. m_tipoConfigurado ties these steps together
 * by remembering which type the complement was set up for.
 */
#include "payables/windows/U_Titulo_Pagar_Detalhe_Ocorrencia.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_KORVA.h"
#include "payables/core/OcorrenciaTitulo.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

using namespace korva::globals;

namespace korva::payables {

using namespace korva;

namespace {

// The complement edit's mask in the edit's own terms: the date mask keeps only the digits typed.
QString mascaraEdicao(const QString &mascara)
{
    // A mask that does not start with the date part gives an empty string, which Qt takes as no
    // input mask, so free text is then accepted.
    return mascara.startsWith(QLatin1String("!99/99/0000")) ? QStringLiteral("99/99/9999") : QString();
}

void colore(QWidget *w, ComplementoOcorrencia::Cor cor)
{
    QPalette p = w->palette();
    // The colours come from the style's standard palette and not from the widget's own, because
    // the widget may still carry the colour that an earlier call gave it.
    const QPalette padrao = w->style() ? w->style()->standardPalette() : QPalette();
    p.setColor(QPalette::Base, cor == ComplementoOcorrencia::Janela ? padrao.color(QPalette::Base)
                                   : cor == ComplementoOcorrencia::Botao ? padrao.color(QPalette::Button)
                                                                         : padrao.color(QPalette::Window));
    w->setPalette(p);
}

} // namespace

// FormCreate binds to detalhe->DS_HistoricoOcorrencia, so the detail window must have created that
// data source before calling this. The constructor alone leaves the control pointers null.
TF_Titulo_Pagar_Detalhe_Ocorrencia *TF_Titulo_Pagar_Detalhe_Ocorrencia::create(TF_Titulo_Pagar_Detalhe *detalhe)
{
    auto *w = new TF_Titulo_Pagar_Detalhe_Ocorrencia(detalhe);
    w->FormCreate();
    return w;
}

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(TF_Titulo_Pagar_Detalhe *detalhe) : TF_DetailGrid2(detalhe), m_detalhe(detalhe)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"));
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormCreate()
{
    setWindowTitle(QStringLiteral("Detalhes Ocorrências"));
    auto *form = new QFormLayout(Client);
    const auto edit = [this](const char *name, const char *field) {
        auto *e = forms::control<ui::DBEdit>(Client, name, ui::ControlKind::None);
        e->SetDataSource(m_detalhe->DS_HistoricoOcorrencia);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    form->addRow(QStringLiteral("Data"), DBEdit2 = edit("DBEdit2", "DATA"));
    auto *tipo = new QHBoxLayout;
    DBEdit1 = edit("DBEdit1", "ID_OCORRENCIA_PAGAR");
    b_ocorrencia = forms::control<QToolButton>(Client, "b_ocorrencia", ui::ControlKind::TSpeedButton);
    DBEdit3 = edit("DBEdit3", "DESCRICAO_OCORRENCIA");
    // The description is filled by DBEdit1Exit from the type that was read, so the user cannot
    // type over it.
    DBEdit3->SetReadOnly(true);
    tipo->addWidget(DBEdit1);
    tipo->addWidget(b_ocorrencia);
    tipo->addWidget(DBEdit3);
    // F3 in the code edit is the detail window's key rule (below); the button only shows what it does.
    b_ocorrencia->setText(QStringLiteral("..."));
    b_ocorrencia->setToolTip(QStringLiteral("Pesquisar (F3)"));
    form->addRow(QStringLiteral("Ocorrência"), tipo);
    // A plain edit, because its mask, colour and enabling change with the occurrence type;
    // AdrockMaskEdit1Change does the copying that a bound edit would do.
    AdrockMaskEdit1 = forms::control<QLineEdit>(Client, "AdrockMaskEdit1", ui::ControlKind::TMaskEdit);
    form->addRow(QStringLiteral("Complemento"), AdrockMaskEdit1);
    DBMemo1 = forms::control<ui::DBMemo>(Client, "DBMemo1", ui::ControlKind::None);
    DBMemo1->SetDataSource(m_detalhe->DS_HistoricoOcorrencia);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));
    form->addRow(QStringLiteral("Observação"), DBMemo1);
    FirstTabField = DBEdit2;
    DBEdit1->OnExit = [this](QObject *) { DBEdit1Exit(); };
    // The key calls the look-up without going through the button, so the button's enabled state
    // has to be tested here.
    m_detalhe->instalaTeclaPesquisa(DBEdit1, [this] {
        if (b_ocorrencia->isEnabled())
            b_ocorrenciaClick();
    });
    connect(b_ocorrencia, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_ocorrenciaClick(); }); });
    connect(AdrockMaskEdit1, &QLineEdit::textChanged, this, [this] { forms::guarded([this] { AdrockMaskEdit1Change(); }); });
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow()
{
    // The base goes first, so that the enabling set below is what remains when the dialog appears.
    TF_DetailGrid2::FormShow();
    B_Grava->setEnabled(true);
    B_Novo->setEnabled(true);
    DBEdit2->setEnabled(false);
    // The mask goes before the text: under a date mask Qt would still report the separators of an
    // emptied edit.
    AdrockMaskEdit1->setInputMask(QString());
    AdrockMaskEdit1->clear();
    // Forgetting the type makes the next DBEdit1Exit set the complement up again, even when the
    // same type is entered as in the previous showing.
    m_tipoConfigurado.clear();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick()
{
    DBEdit1->setFocus();
    DefinicaoPesquisa d;
    d.dialogo = DefinicaoPesquisa::Global;
    // The permission function in the WHERE clause keeps types that the user may not use out of the
    // list; DBEdit1Exit repeats the check for codes typed by hand.
    d.sql = QStringLiteral("SELECT descricao \"Descrição\", id_ocorrencia_pagar \"Código\" FROM korva_fin.ocorrencia_pagar"
                           " WHERE descricao like :wordsearch"
                           "   AND korva_fin.pkg_ocorrencia_pagar.permissao_usuario(id_ocorrencia_pagar) = 1");
    // The code is the second column of the SELECT, so this number must follow any change in the
    // column order.
    d.resultado = 2;
    d.palavra = true;
    const QVariant escolhido = m_detalhe->escolhe(d);
    if (escolhido.isNull() || !MainTable)
        return;
    MainTable->FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).SetValue(escolhido);
    // Setting the field from code does not make the edit lose focus, so the exit rule is run by
    // hand.
    DBEdit1Exit();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit()
{
    if (!MainTable)
        return;
    dataset::Query &linha = *MainTable;
    const TipoOcorrencia tipo = LeTipoOcorrencia(linha.connection(), linha.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value());
    if (!tipo.existe) {
        linha.FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA")).Clear();
        return;
    }
    if (!tipo.permitido) {
        // The focus returns to the code before the abort, which ends the method here; the
        // complement and the description are not touched for a refused type.
        core::MessageDlg(MensagemSemPermissaoOcorrencia(UsuarioAtual(), tipo.descricao), core::mtError, core::mbOK);
        DBEdit1->setFocus();
        core::Abort();
    }
    const QVariant id = linha.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).Value();
    // The ids are compared as numbers, so 5 held as text and 5 held as a float count as the same
    // type.
    if (!m_tipoConfigurado.isNull() && m_tipoConfigurado.toDouble() == id.toDouble())
        return;
    m_tipoConfigurado = id;
    // The previous type's masks are removed first, so that they cannot filter or reshape the value
    // of the new type.
    linha.FieldByName(QStringLiteral("COMPLEMENTO")).SetEditMask(QString());
    AdrockMaskEdit1->setInputMask(QString());
    const dataset::Query &titulo = *m_detalhe->MainTable;
    const ComplementoOcorrencia c = ConfiguraComplemento(tipo, titulo.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(),
                                                         titulo.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).AsString());
    AdrockMaskEdit1->setEnabled(c.habilitado);
    colore(AdrockMaskEdit1, c.cor);
    // The mask must be in place before setText, which lays the value into it.
    AdrockMaskEdit1->setInputMask(mascaraEdicao(c.mascara));
    if (c.define) {
        AdrockMaskEdit1->setText(c.valor);
        // setText has usually fired AdrockMaskEdit1Change, which stores the text without slashes
        // and spaces. Writing the field afterwards leaves the exact preset value, also when the
        // text was unchanged and no signal came.
        linha.FieldByName(QStringLiteral("COMPLEMENTO")).SetValue(c.valor);
    }
    linha.FieldByName(QStringLiteral("DESCRICAO_OCORRENCIA")).SetValue(tipo.descricao);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::AdrockMaskEdit1Change()
{
    // Clearing or masking the edit from code also fires this handler, and outside edit and insert
    // the row must not be written.
    if (!MainTable || (MainTable->State() != dataset::dsEdit && MainTable->State() != dataset::dsInsert))
        return;
    // The date mask does not keep its separators: only what was typed is the complement.
    QString texto = AdrockMaskEdit1->text();
    // With the date mask, "01/02/2024" is stored as "01022024", and an empty edit, which reads
    // "//", is stored as an empty string.
    if (!AdrockMaskEdit1->inputMask().isEmpty())
        texto.remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    MainTable->FieldByName(QStringLiteral("COMPLEMENTO")).SetValue(texto);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick()
{
    // The new row needs its own setup: with the old type remembered, entering the same type again
    // would skip the mask and the preset value.
    m_tipoConfigurado.clear();
    DBEdit1->setFocus();
    TF_DetailGrid2::B_NovoClick();
}

} // namespace korva::payables
