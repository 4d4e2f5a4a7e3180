/*
 * Lets the user void CT-e numbers for a company and an issuing carrier, supplying the parts that
 * InutilizacaoJanela leaves to its descendants. The issuer is typed or searched by its code, and
 * edtEmitenteExit turns that code into the entity id kept in m_idEmitente. The list query and the
 * range to be voided both read that id, so the code must be resolved before either is used.
 * FormShow loads the companies first, because the default issuer and the posting function depend
 * on the one selected.
 */
#include "fiscal_services/windows/U_Inutilizacao_CTe.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/NumEdit.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QToolButton>

namespace korva::fiscal_services {

namespace {

// The carriers that issue CT-e.
const QString kEmitentes = QStringLiteral("FROM KORVA_VEN.ENTIDADE EN JOIN KORVA_VEN.TRANSPORTADORA TR ON TR.ID_ENTIDADE = EN.ID_ENTIDADE "
                                          "WHERE TR.GERAR_CONHECIMENTO_TRANSPORTE = 1");

} // namespace

TF_Inutilizacao_CTe::TF_Inutilizacao_CTe(QWidget *owner) : InutilizacaoJanela(owner)
{
    setObjectName(QStringLiteral("F_Inutilizacao_CTe"));
    setWindowTitle(QStringLiteral("Inutilização CTe"));
    DBLookupComboBox1 = forms::control<QComboBox>(Client, "DBLookupComboBox1", ui::ControlKind::TDBLookupComboBox);
    DBLookupComboBox1->setMinimumWidth(320);
    edtEmitente = forms::control<forms::TNumEdit>(Client, "edtEmitente", ui::ControlKind::TNumEdit);
    edtEmitente->SetDecimals(0);
    sbEmitente = forms::control<QToolButton>(Client, "sbEmitente", ui::ControlKind::TSpeedButton);
    lblEmitente = forms::control<QLabel>(Client, "lblEmitente", ui::ControlKind::TLabel);
    // Inserted at row 0 so that the company stands above the fields already in m_campos.
    m_campos->insertRow(0, QStringLiteral("Empresa"), DBLookupComboBox1);
    forms::addLookupField(m_campos, QStringLiteral("Emitente"), edtEmitente, sbEmitente, lblEmitente);
    edtEmitente->OnExit = [this](QObject *) { forms::guarded([this] { edtEmitenteExit(); }); };
    connect(sbEmitente, &QToolButton::clicked, this, [this] { forms::guarded([this] { sbEmitenteClick(); }); });
    // activated fires on the user's choice and not on setCurrentIndex, so filling the box in
    // FormShow does not start this handler.
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this](int) { forms::guarded([this] { DBLookupComboBox1CloseUp(); }); });
}

// Takes the entity's code, not its id, since FormShow puts it in the edit and resolves it there.
// It is merely stored here, so it has to be set before the window is shown.
void TF_Inutilizacao_CTe::fncSetEmitente(double pEmitente)
{
    vEmitente = pEmitente;
}

void TF_Inutilizacao_CTe::gerenciaChamadaInutilizacao(double, double) {}

// The code held as the item's data; 0 when no company is selected.
double TF_Inutilizacao_CTe::empresa() const
{
    return DBLookupComboBox1->currentData().toDouble();
}

void TF_Inutilizacao_CTe::FormShow()
{
    InutilizacaoJanela::FormShow();
    const db::ResultSet r = conexao().query(
        QStringLiteral("SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA IN "
                       "(SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P) ORDER BY E.CODIGO_EMPRESA"));
    DBLookupComboBox1->clear();
    // Company 7 is shown as "(07)" followed by its name, while the item data keeps the code itself
    // for empresa() and findData.
    for (int i = 0; i < r.rowCount(); ++i)
        DBLookupComboBox1->addItem(QStringLiteral("(%1) %2").arg(r.value(i, 0).toInt(), 2, 10, QLatin1Char('0')).arg(r.value(i, 1).toString()),
                                   r.value(i, 0));
    const int atual = DBLookupComboBox1->findData(globals::EmpresaAtual());
    DBLookupComboBox1->setCurrentIndex(atual >= 0 ? atual : 0);
    // A function assigned beforehand is kept. The box must be filled by now, because empresa()
    // reads the selection.
    if (!posta)
        posta = PostaPeloGerenciador(conexao(), empresa());
    if (vEmitente > 0) {
        edtEmitente->SetValue(vEmitente);
        edtEmitenteExit();
        DBEdit1->setFocus();
    } else {
        setarEmitenteDefault();
    }
}

// Looks for a carrier that issues CT-e and has the same registration number as the selected
// company.
void TF_Inutilizacao_CTe::setarEmitenteDefault()
{
    m_emitentePadrao = 0;
    const db::ResultSet r = conexao().query(
        QStringLiteral("SELECT EN.ID_ENTIDADE, EN.CODIGO_ENTIDADE FROM KORVA_FIS.EMPRESA E, KORVA_VEN.ENTIDADE EN, KORVA_VEN.TRANSPORTADORA TR "
                       "WHERE KORVA.SO_NUMERO(E.CGC) = KORVA.SO_NUMERO(EN.CPF_CNPJ) AND TR.ID_ENTIDADE = EN.ID_ENTIDADE "
                       "AND TR.GERAR_CONHECIMENTO_TRANSPORTE = 1 AND E.CODIGO_EMPRESA = :EMPRESA"),
        db::Params{}.set(QStringLiteral("EMPRESA"), empresa(), db::ParamType::Float));
    // Without such a carrier the issuer in the field stays as it was, and the list is not
    // refreshed from here.
    if (r.isEmpty())
        return;
    m_emitentePadrao = r.value(0, 0).toDouble();
    m_idEmitente = m_emitentePadrao;
    // A code already in the field wins over the default: with 20 typed and 15 as the default, 20
    // stays and edtEmitenteExit then replaces m_idEmitente with the id of 20.
    if (edtEmitente->Value() == 0)
        edtEmitente->SetValue(r.value(0, 1).toDouble());
    edtEmitenteExit();
}

void TF_Inutilizacao_CTe::edtEmitenteExit()
{
    if (edtEmitente->Value() == 0)
        return;
    const db::ResultSet r = conexao().query(QStringLiteral("SELECT EN.ID_ENTIDADE, EN.NOME ") + kEmitentes +
                                                QStringLiteral(" AND EN.CODIGO_ENTIDADE = :CODIGO"),
                                            db::Params{}.set(QStringLiteral("CODIGO"), edtEmitente->Value(), db::ParamType::Float));
    lblEmitente->setText(r.isEmpty() ? QString() : r.value(0, 1).toString());
    // An unknown code sets the id to 0 and blanks the name, so the previous issuer's id is not
    // carried on to the list or the range.
    m_idEmitente = r.isEmpty() ? 0 : r.value(0, 0).toDouble();
    atualizaLista();
}

void TF_Inutilizacao_CTe::sbEmitenteClick()
{
    edtEmitente->setFocus();
    if (forms::F_PesquisaGlobal5) {
        const QVariant v = forms::F_PesquisaGlobal5->Open(QStringLiteral("SELECT EN.CODIGO_ENTIDADE \"Emitente\", EN.NOME \"Razão Social\", EN.ID_ENTIDADE ") +
                                                              kEmitentes + QStringLiteral(" ORDER BY EN.NOME"),
                                                          1, 2, 3, forms::pgWordSearch);
        if (!v.isNull())
            edtEmitente->SetValue(v.toDouble());
    }
    // Runs after a cancelled search as well, resolving whatever code the field holds.
    edtEmitenteExit();
}

void TF_Inutilizacao_CTe::DBLookupComboBox1CloseUp()
{
    // Refreshed first because setarEmitenteDefault may return before reaching its own refresh.
    atualizaLista();
    setarEmitenteDefault();
}

SqlInutilizacoes TF_Inutilizacao_CTe::sqlLista() const
{
    return SqlListaInutilizacoesCTe(m_idEmitente);
}

FaixaInutilizacao TF_Inutilizacao_CTe::faixa() const
{
    FaixaInutilizacao f = InutilizacaoJanela::faixa();
    f.idEntidadeEmitente = m_idEmitente;
    return f;
}

ResultadoInutilizacao TF_Inutilizacao_CTe::inutiliza(const FaixaInutilizacao &f)
{
    return inutilizaCTe(conexao(), empresa(), f, posta);
}

} // namespace korva::fiscal_services
