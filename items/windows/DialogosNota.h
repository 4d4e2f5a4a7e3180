#pragma once

#include "forms/bases/U_DetailGrid5.h"
#include "forms/bases/U_Filter.h"
#include "forms/bases/U_Single_Form.h"
#include "forms/reports/U_Print_Form.h"
#include "items/core/AnexosNota.h"
#include "items/core/CompensacaoTitulos.h"
#include "items/windows/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"

#include <QVariant>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QToolButton;

namespace korva::dataset {
class Query;
}
namespace korva::db {
class Connection;
class Database;
}

namespace korva::items {

// The connection of `database`, the module's "Data_Base" when none is given.
korva::db::Connection &conexaoDialogo(korva::db::Database *database);

// "Detalhes Anexos": one attachment of the entry invoice, a file and its description. The chosen file's
// bytes are stored with the row; changing only the description keeps the stored bytes.
class TF_Nota_Entrada_Detalhe_Anexos_Novo : public korva::forms::TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Anexos_Novo(korva::db::Database *database = nullptr, QWidget *parent = nullptr);

    QLineEdit *DBEdit1 = nullptr;       // "Arquivo" (NOME_ARQUIVO), read-only
    QToolButton *b_arquivo = nullptr;   // picks the file (also F3 in "Arquivo")
    QPlainTextEdit *DBMemo1 = nullptr;  // "Descrição" (DESCRICAO, at most 250 characters)
    QString arquivoAnexado;             // the full path of the file chosen in this opening
    AnexoNota anexo;                    // the row edited; its key after the save
    QString situacaoNota;

    // The open-file dialog ("*.*"): the chosen path, empty when cancelled. Tests put their own.
    static std::function<QString(QWidget *parent)> &escolheArquivo();

    // Edits the attachment `a` of the invoice (a new one when its key is 0), modally.
    int editaAnexo(const AnexoNota &a, const QString &situacao);
    void b_arquivoClick();
    void FormShow() override;
    void B_GravaClick() override;
    // The stored contents of attachment `idAnexo` through a private temporary copy, with the desktop's viewer.
    static QString abreAnexo(korva::db::Connection &c, const AnexoNota &a);

private:
    korva::db::Database *m_database;
};

// "Adicionar Títulos a Receber": open receivables of the invoice's partner, each with a selection box;
// "&OK" records the selected ones as offsets of the invoice.
class TF_Nota_Entrada_Detalhe_Titulos_Compensacao : public korva::forms::TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Titulos_Compensacao(korva::db::Connection &connection, QWidget *parent = nullptr);

    double vSequencialNotaEntrada = 0;
    int InseriuCompensacao = 0;
    QTableWidget *DBGrid1 = nullptr; // "Selecionar Títulos"
    QLabel *lblTotal = nullptr;      // sum of the open amounts
    QToolButton *B_OK = nullptr;     // "&OK"
    QToolButton *B_Cancela = nullptr;
    std::vector<TituloCompensacao> titulos;

    // Lists the receivables of `cliente` in `moeda` of `empresa`; false when there is none.
    bool abre(double cliente, const QVariant &moeda, const QVariant &empresa);
    void marca(int modo); // 1 select all, 0 clear all, -1 invert (visible rows only)
    void B_OKClick();
    void B_CancelaClick();

private:
    korva::db::Connection &m_c;
};

// "Impressão": before the invoice document is printed, completes the list window's invoice record with its
// client, rural property and carrier, and saves it.
class TF_Nota_Entrada_Impressao : public korva::forms::TFilter
{
    Q_OBJECT
public:
    TF_Nota_Entrada_Impressao(korva::dataset::Query &nota, const QString &calculoFaturamento, QWidget *parent = nullptr);

    QWidget *pnCliente = nullptr, *pnPropriedade = nullptr;
    QLineEdit *DBEdit1 = nullptr;        // CODIGO_CLIENTE
    QLabel *DBText1 = nullptr;           // RAZAO_SOCIAL_CLIENTE
    QLineEdit *Edit_Propriedade = nullptr;
    QLabel *lblPropriedade = nullptr;
    QLineEdit *DBEdit2 = nullptr;        // SEQUENCIAL_TRANSPORTADORA
    QLabel *lblTransportadora = nullptr;
    // The look-up buttons of the three rows (F3 in the edit presses the row's button while it is enabled).
    QToolButton *b_cliente = nullptr, *b_propriedade = nullptr, *b_transportadora = nullptr;
    void b_clienteClick();
    void b_propriedadeClick();
    void b_transportadoraClick();
    // The property chosen for the print that follows: 0 when opened and after Cancel.
    double propriedadeEscolhida = 0;

    void mostra();
    void DBEdit1Exit();
    void Edit_PropriedadeExit();
    void DBEdit2Exit();
    void B_OKClick() override;
    void B_CancelaClick() override;

private:
    bool metodo(const char *m) const { return m_metodo == QLatin1String(m); }
    korva::dataset::Query &m_nota;
    QString m_metodo;
};

// "Nota de Entrada": the destination company of the single-invoice report, previewed or printed.
class TF_Rel_Nota_Entrada_Unica : public korva::forms::TF_Print_Form
{
    Q_OBJECT
public:
    TF_Rel_Nota_Entrada_Unica(korva::db::Connection &connection, int sequencialNota, QWidget *parent = nullptr);

    QLineEdit *edtEmpresaDestino = nullptr;
    QToolButton *b_empresa = nullptr; // the destination company's look-up (F3 in its edit)
    QLabel *lblEmpresaDestino = nullptr;
    bool empresaEncontrada = false;
    // What the report does once the destination is known (tests put their own): preview (false) or print.
    std::function<void(class TF_Relatorio_Nota_Entrada_Unica &relatorio, bool imprime)> saida;

    void edtEmpresaDestinoExit();
    // Looks the destination company up (code and name) and takes the one chosen.
    void b_empresaClick();
    void B_VisualizaClick(QObject *Sender) override;
    void B_ImprimeClick(QObject *Sender) override;

private:
    void gera(bool imprime);
    korva::db::Connection &m_c;
    int m_nota;
};

// The older related-documents dialog: entry or output invoices related to the invoice, on its two tabs. The
// detail window keeps one; the newer referenced-documents dialog is the one its actions open.
class TF_Nota_Entrada_Detalhe_Documentos_Novo : public TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo
{
    Q_OBJECT
public:
    TF_Nota_Entrada_Detalhe_Documentos_Novo(korva::db::Connection &connection, const NotaReferenciadora &nota, QWidget *parent = nullptr);
    void FormShow() override;
    // Relate and close, relate and stay, by the tab's kind.
    void B_GravaClick() override;
    void B_NovoClick() override;

protected:
    // However it closes, the dialog leaves no edit or label filled: the next showing starts from nothing.
    void hideEvent(QHideEvent *event) override;
};

} // namespace korva::items
