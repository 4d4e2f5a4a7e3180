#pragma once

#include "forms/bases/U_DetailGrid5.h"
#include "items/core/DocumentosReferenciados.h"

#include <map>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTabWidget;

namespace korva::db {
class Connection;
}

namespace korva::items {

// F3 in `edit` presses `botao` while the button is enabled (the look-up beside a code edit).
void ligaF3(QWidget *edit, QAbstractButton *botao);
// The access key as its edit shows it ("35-2106-12.345.678/0001-99-...": grouped, blanks for missing
// digits; empty for none), and the value the row keeps of what the edit shows: its digits only (null for none).
QString chaveMostrada(const QString &digitos);
QVariant chaveGuardada(const QString &mostrada);

// "Detalhes Documentos Relacionados": one new reference of the entry invoice, on the tab of the invoice's
// kind of referenced documents ("Nota Entrada", "Nota Saída", "Recebimento de Gado", "Nota Fiscal
// Produtor", "CT-e"). The exits of the code edits fill the row from the document found; the save checks the
// row and stores it (a whole shipping list as one row per output invoice).
class TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo : public korva::forms::TF_DetailGrid5
{
    Q_OBJECT
public:
    TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(korva::db::Connection &connection, const NotaReferenciadora &nota,
                                                        QWidget *parent = nullptr);
    ~TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo() override;

    QTabWidget *PageControl1 = nullptr;
    QWidget *tsNotaEntrada = nullptr, *tsNotaSaida = nullptr, *tsRecebimento = nullptr, *tsNotaProdutor = nullptr, *tsCte = nullptr;
    // The "Empresa" labels of the entry, exit and cattle-receipt tabs.
    QLabel *lblEmpresaEntrada = nullptr, *lblEmpresaSaida = nullptr, *lblEmpresaRecebimento = nullptr;
    // The producer invoice's document model list ("Modelo Documento Fiscal").
    QComboBox *cbModelo = nullptr;
    // The edit of a column, by the column's name (CODIGO_FORNECEDOR of the entry tab is "edtCnpj").
    QLineEdit *edit(const QString &coluna) const;

    // The row being edited and the documents chosen.
    LinhaDocumento linha;
    QVariant nota_entrada_relacionada;
    QVariant nota_saida_relacionada;
    int gravadas = 0; // rows stored since the dialog opened

    void FormShow() override;
    // "Grava" stores the row and closes; "Novo" stores it and starts another one on the same tab. A refused
    // row keeps the dialog as it was.
    void B_GravaClick() override;
    void B_NovoClick() override;
    // Exits of the code edits.
    void edtCnpjExit();
    void edtNumeroEntradaExit();
    void edtRomaneioExit();
    void edtNumeroSaidaExit();
    void edtNotaProdutorExit();
    void edtCteExit();
    // The look-ups of the entry invoice and of the CT-e (their values bound); a cancelled look-up empties
    // the edit it was opened from.
    QToolButton *b_pesquisaNotaEntrada = nullptr;
    QToolButton *b_pesquisaCte = nullptr;
    void b_pesquisaNotaEntradaClick();
    void b_pesquisaCteClick();
    // Empties the row (every change of tab).
    void limparCampos();

    // The other tabs' look-ups (F3 in the code edit presses its button) and exits.
    QToolButton *b_pesquisaParceiro = nullptr;     // "Fornecedor/Cliente" of "Nota Entrada"
    QToolButton *b_pesquisaRomaneio = nullptr;     // "Romaneio"
    QToolButton *b_pesquisaNotaSaida = nullptr;    // "Nº Nota" of "Nota Saída"
    QToolButton *b_pesquisaFornecedor = nullptr;   // "Fornecedor" of "Recebimento de Gado"
    QToolButton *b_pesquisaNotaProdutor = nullptr; // "Nota"
    QToolButton *b_pesquisaRecebimento = nullptr;  // "Recebimento"
    QToolButton *b_pesquisaPecuarista = nullptr;   // "Pecuarista" of "Nota Fiscal Produtor"
    QToolButton *b_pesquisaPropriedade = nullptr;  // "Propriedade Rural"
    void b_pesquisaParceiroClick();
    void b_pesquisaRomaneioClick();
    void b_pesquisaNotaSaidaClick();
    void b_pesquisaFornecedorClick();
    void b_pesquisaNotaProdutorClick();
    void b_pesquisaRecebimentoClick();
    void b_pesquisaPecuaristaClick();
    void b_pesquisaPropriedadeClick();
    void edtFornecedorExit();
    void edtRecebimentoExit();
    void edtModeloExit();
    void edtPecuaristaExit();
    void edtPropriedadeExit();
    // The producer code when the producer edit was last left: its change brings the producer's first property.
    QVariant vPecuaristaOld;

protected:
    // The focus to the first edit the user types into on the active tab.
    void focaPrimeiroEdit();
    NotaReferenciadora m_nota;
    korva::db::Connection &m_c;

private:
    QLineEdit *campo(QWidget *aba, const char *nome, const char *coluna, const QString &rotulo, bool editavel = true);
    // Whether the active tab's edit of `coluna` no longer shows the row's value (read before le()).
    bool mudou(const char *coluna) const;
    // A look-up's answer into the edit of `coluna` (emptied when cancelled), then the edit's exit.
    void pesquisaPara(const char *coluna, const PesquisaDocumento &p, void (TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::*saida)());
    void aplicaModelo();
    // The new row's start on the active tab (a producer invoice's date, model and species).
    void preparaAba();
    bool grava();
    void mostra();
    void le();
    std::map<QString, QLineEdit *> m_edits; // "aba:COLUNA"
    QWidget *abaAtiva() const;
};

} // namespace korva::items
