#pragma once

#include "forms/bases/U_DetailGrid2.h"
#include "payables/core/BancoCadastro.h"

#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace korva::dataset {
class DataSet;
class DataSource;
class Query;
class UpdateSQL;
}
namespace korva::ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
}

namespace korva::payables {

class TF_Banco_Detalhe_Extrato_Bancario;
class TF_Copia_Config_Boleto;
class TF_TipoCodBar;

// How the bank register's windows answer a look-up: the definition in, the chosen value out (Null:
// cancelled). The windows open the look-up dialogs unless a test puts its own answer in.
using AbrePesquisaCadastro = std::function<QVariant(const PesquisaCadastro &)>;
// The hook's answer when one is set, else the dialog the definition names, over `dono`.
QVariant escolhePesquisa(QWidget *dono, const AbrePesquisaCadastro &gancho, const PesquisaCadastro &pesquisa);

namespace internal {

// What the bank register's windows build alike: a query (with cached updates through `atualiza` when
// given), its update statements, its data source, a read-only grid of its columns that sorts by a title
// click, and how an edit's text is typed (in lower or upper case, or only an ISPB code's digits).
korva::dataset::Query *consulta(QObject *dono, const char *nome, const QString &sql, korva::dataset::UpdateSQL *atualiza);
korva::dataset::UpdateSQL *atualizacao(QObject *dono, const char *nome, const QString &insere, const QString &altera, const QString &exclui);
korva::dataset::DataSource *fonte(QObject *dono, const char *nome, korva::dataset::DataSet *d);
korva::ui::DBGrid *grade(QWidget *parent, const char *nome, korva::dataset::DataSource *ds,
                         std::initializer_list<std::pair<const char *, const char *>> colunas);
// The pop-up menu of a tab's grid: one item per button ("Adiciona" Ins, "Modifica" Alt+Enter, "Exclui"
// Ctrl+Del, ...), its shortcut working while the grid has the focus; an item clicks its button only while
// the button is enabled.
void menuDaGrade(korva::ui::DBGrid *grade, std::initializer_list<std::pair<QToolButton *, const char *>> itens);
enum class Digitacao { Minusculas, Maiusculas, Ispb };
void digitacao(QLineEdit *edit, Digitacao modo);

} // namespace internal

// The detail of one bank ("Detalhes do Banco"): the current row of the list's Q_Banco, edited through the
// record protocol, with the electronic-payment settings, the cheque positions (each through its dialog),
// the bar-code types, the statement histories and the financial products of the bank. The types and
// statement rows are stored by their own windows' saves, each first storing a bank being edited; the
// product links are stored as they are added or removed.
class TF_Banco_Detalhe : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    // Creates the window over the list's data source (its controls edit that record) with its type
    // window and statement-history dialog.
    static TF_Banco_Detalhe *create(QWidget *lista, korva::dataset::DataSource *dsBanco);
    ~TF_Banco_Detalhe() override;

    korva::dataset::DataSource *DS_Banco = nullptr; // the list's

    korva::ui::DBEdit *DBEdit1 = nullptr; // CODIGO_BANCO
    korva::ui::DBEdit *DBEdit2 = nullptr; // NOME
    korva::ui::DBEdit *DBEdit3 = nullptr; // HOME_PAGE
    korva::ui::DBCheckBox *DBCheckBox1 = nullptr; // BANCO_CORRESPONDENTE
    QTabWidget *PageControl1 = nullptr;

    // "Pagamento Eletrônico".
    korva::ui::DBEdit *edtRemessa = nullptr;
    korva::ui::DBEdit *edtRetorno = nullptr;
    korva::ui::DBComboBox *cbLeiaute = nullptr;
    korva::ui::DBEdit *edtCodigoIspb = nullptr;
    korva::ui::DBEdit *edtVersaoLeiaute = nullptr;
    korva::ui::DBEdit *edtDensidade = nullptr;
    korva::ui::DBEdit *edtNumeroRemessa = nullptr;

    // "Cheque": the parts of the drawn cheque, each opening its position dialog.
    QToolButton *B_Valor = nullptr;
    QToolButton *B_Extenso1 = nullptr;
    QToolButton *B_Extenso2 = nullptr;
    QToolButton *B_Nominal = nullptr;
    QToolButton *B_Data = nullptr;
    QToolButton *B_Ano = nullptr;
    QToolButton *B_Vencimento = nullptr;
    korva::ui::DBEdit *edtQuantidadeLinhas = nullptr;
    korva::ui::DBEdit *edtLargura = nullptr;
    korva::ui::DBEdit *edtDigitoImpressora = nullptr;
    korva::ui::DBEdit *edtQuantidadeCheques = nullptr;

    // "Tipos de Códigos de Barra".
    korva::dataset::Query *Q_TipoCodBar = nullptr;
    korva::dataset::UpdateSQL *Upd_TipoCodBar = nullptr;
    korva::dataset::DataSource *DS_TipoCodBar = nullptr;
    korva::ui::DBGrid *grdTipoCodBar = nullptr;
    QToolButton *btnAdicionaTipo = nullptr;
    QToolButton *btnModificaTipo = nullptr;
    QToolButton *btnExcluiTipo = nullptr;
    QToolButton *btnCopiaTipo = nullptr;

    // "Extrato Bancário".
    korva::dataset::Query *Q_HistConcBanco = nullptr;
    korva::dataset::UpdateSQL *Upd_HistConcBanco = nullptr;
    korva::dataset::DataSource *DS_HistConcBanco = nullptr;
    korva::ui::DBGrid *grdExtrato = nullptr;
    QToolButton *btnAdicionaExtrato = nullptr;
    QToolButton *btnModificaExtrato = nullptr;
    QToolButton *btnExcluiExtrato = nullptr;

    // "Produtos Financeiros".
    korva::dataset::Query *Q_ProdutoFinanceiro = nullptr;
    korva::dataset::DataSource *DS_ProdutosFinanceiros = nullptr;
    korva::ui::DBGrid *grdProdutos = nullptr;
    QToolButton *btnAdicionaProduto = nullptr;
    QToolButton *btnExcluiProduto = nullptr;

    TF_TipoCodBar *F_TipoCodBar = nullptr;
    TF_Banco_Detalhe_Extrato_Bancario *F_Banco_Detalhe_Extrato_Bancario = nullptr;

    AbrePesquisaCadastro abrePesquisa;
    // Shows the copy dialog modally (tests put their own step in).
    std::function<void(TF_Copia_Config_Boleto &)> mostraCopia;

    // The bank's code in the record (Null without a record).
    QVariant codigoBanco() const;

    // Leaving "Banco": the stored bank's name and web page with the typed code (both emptied without one).
    void DBEdit1Exit();
    // A cheque part: its position dialog, shown modally and released.
    void ChequeClick(QToolButton *parte);

    void btnAdicionaTipoClick();
    void btnModificaTipoClick();
    void btnExcluiTipoClick();
    void btnCopiaTipoClick();

    void btnAdicionaExtratoClick();
    void btnModificaExtratoClick();
    void btnExcluiExtratoClick();

    void btnAdicionaProdutoClick();
    void btnExcluiProdutoClick();

    // A bank being edited or inserted is saved first; a bank in browse is then put back into edit, so the
    // rows added next refer to a stored bank.
    void gravaBancoAntes();

protected:
    void FormShow() override;

private:
    TF_Banco_Detalhe(QWidget *lista, korva::dataset::DataSource *dsBanco);
    void FormCreate();
    void reabreTabelas();
    void travaIdentidade(bool travada);
    korva::dataset::Query &banco() const;
};

} // namespace korva::payables
