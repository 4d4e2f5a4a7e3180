#pragma once

#include "forms/bases/U_DetailGrid5.h"
#include "items/core/DocumentosReferenciados.h"

#include <map>

class QLineEdit;
class QToolButton;
class QTabWidget;

namespace korva::db {
class Connection;
}

namespace korva::items {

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
    // The edit of a column, by the column's name (CODIGO_FORNECEDOR of the entry tab is "edtCnpj").
    QLineEdit *edit(const QString &coluna) const;

    // The row being edited and the documents chosen.
    LinhaDocumento linha;
    QVariant nota_entrada_relacionada;
    QVariant nota_saida_relacionada;
    int gravadas = 0;

    void FormShow() override;
    void B_GravaClick() override;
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

protected:
    NotaReferenciadora m_nota;

private:
    QLineEdit *campo(QWidget *aba, const char *nome, const char *coluna, const QString &rotulo, bool editavel = true);
    void mostra();
    void le();
    korva::db::Connection &m_c;
    std::map<QString, QLineEdit *> m_edits; // "aba:COLUNA"
    QWidget *abaAtiva() const;
};

} // namespace korva::items
