#pragma once

#include <QImage>

#include "forms/bases/U_EntryGrid2.h"
#include "payables/core/TituloPagarLista.h"
#include "payables/core/TituloPagarRegras.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace korva::dataset {
class DataSource;
class Query;
class UpdateSQL;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::payables {

class TF_Titulo_Pagar_Detalhe;
class TF_Titulo_Pagar_DataPagamento;
class TRB_ListagemTituloPagar;

// The payable-title list. It owns the title record (Q_TituloPagar, its update statements and data
// source) that the detail window edits, and the record rules run on it (payables/core). In this module
// the entry-invoice window creates it for one instalment action, drives it in code and frees it; it is
// never shown there, but it works shown as well (filters, search, colours, list report).
class TF_Titulo_Pagar : public korva::forms::TF_EntryGrid2
{
    Q_OBJECT
public:
    // Creates the window (and its detail window), makes it the current F_Titulo_Pagar and runs its
    // creation handler.
    static TF_Titulo_Pagar *create(QWidget *parent = nullptr);
    ~TF_Titulo_Pagar() override;

    korva::dataset::Query *Q_TituloPagar = nullptr;
    korva::dataset::UpdateSQL *UpdateSQL1 = nullptr;
    korva::dataset::DataSource *DS_TituloPagar = nullptr;
    korva::dataset::Query *Q_Empresa = nullptr;
    korva::ui::DBGrid *DBGrid1 = nullptr;
    QComboBox *Combo_Empresa = nullptr;
    QCheckBox *CheckBox1 = nullptr; // "Abertos"
    QCheckBox *CheckBox2 = nullptr; // "Liquidados"
    QCheckBox *CheckBox3 = nullptr; // "Vencidos"
    QCheckBox *CheckBox4 = nullptr; // "PagFor"
    QComboBox *ComboBox1 = nullptr; // search field
    QComboBox *ComboBox2 = nullptr; // operator
    QRadioButton *rbMaiusculas = nullptr;
    QRadioButton *rbMinusculas = nullptr;
    QRadioButton *rbIdentico = nullptr;
    QLineEdit *Word_Search = nullptr;
    QToolButton *B_Pesquisa = nullptr;
    QToolButton *B_Recibo = nullptr;
    QToolButton *b_solicitacao = nullptr;

    TF_Titulo_Pagar_Detalhe *F_Titulo_Pagar_Detalhe = nullptr;
    // The receipts' payment-date prompt with their reports (created on the first receipt, lives with the list).
    TF_Titulo_Pagar_DataPagamento *F_Titulo_Pagar_DataPagamento = nullptr;

    // State other windows read.
    QString sql_titulo_pagar;
    bool titulo = false;
    QString v_origem = QStringLiteral("O");
    bool v_CadastroContrato = false;
    bool vCapitalGiro = false;
    int utiliza_devolucao = 0;
    QString Log_Korva;

    // Where the record rules see the record driven from (the detail window, the entry invoice's record).
    ContextoTitulo contexto;

    // The window's audit row: `log` written to KORVA.LOG_KORVA with `action` and `form` when the configuration
    // "ativa_log_auditoria" is 0, and then emptied; otherwise nothing happens.
    void Registra_Log_Korva(QString &log, const QString &action, const QString &form);

    // Whether the issue date of a new title may be typed.
    bool habilitarDataEmissao(korva::dataset::Query &titulo);
    // The search as the filter panel says.
    Pesquisa pesquisaAtual() const;

    void FormShow() override;
    void B_NovoClick();
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_PesquisaClick();
    void Combo_EmpresaCloseUp();
    void ComboBox1Change();
    // The receipt of the titles selected in the grid, in the layout the setting "IMPRIME_RECIBO_PAGAR" names:
    // previewed when `sender` is the receipt button, printed otherwise.
    void B_ReciboClick(QObject *sender);
    // The listing of the titles in the list ("Listagem de Títulos a Pagar") previewed, the grid kept
    // still meanwhile (also when the report fails).
    void B_PrintClick() override;
    // The cheque request of the titles selected in the grid: after the printer is chosen, the report
    // "Solicitação de Cheque" of those titles is printed and, once printed, the titles are marked as having
    // their cheque requested. Nothing is printed or marked without a selected row.
    void b_solicitacaoClick();
    // The listing of the last print (owned by the window).
    TRB_ListagemTituloPagar *ppRelatorio = nullptr;

    void ShowModal();

Q_SIGNALS:
    void closed();

public Q_SLOTS:
    void done(int result) override;

protected:
    // Releasing the mouse over the grid gives the "PagFor" column its width again.
    bool eventFilter(QObject *watched, QEvent *event) override;
    QString listReportTitle() const override { return QStringLiteral("Listagem de Títulos a Pagar"); }

private:
    explicit TF_Titulo_Pagar(QWidget *parent);
    void FormCreate();
    QVariant empresaEscolhida() const;
    QString flag(QCheckBox *box) const;
    QString textoAuditoria(bool comLocal) const;
    // The grid rows selected (0-based, in order).
    QList<int> linhasSelecionadas() const;
    Pesquisa m_pesquisa;
};

extern TF_Titulo_Pagar *F_Titulo_Pagar;

// The picture of the grid's "PagFor" column: an electronic payment waiting for its return, or not.
QImage ImagemPagFor(bool retornoPendente);

} // namespace korva::payables
