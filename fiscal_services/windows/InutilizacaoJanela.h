#pragma once

#include "fiscal_services/core/InutilizacaoNumeracao.h"
#include "forms/bases/U_Single_Form5.h"

class QFormLayout;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace korva::fiscal_services {

// What the two voiding windows share: the range being entered (series, first and last number, reason
// of at most 60 characters), the button "&Inutilizar" and the list of the ranges voided, newest first.
// The subclasses add their own fields and run the voiding.
class InutilizacaoJanela : public korva::forms::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit InutilizacaoJanela(QWidget *owner);

    QLineEdit *DBEdit1 = nullptr; // "Série"
    QLineEdit *DBEdit2 = nullptr; // "Faixa Inicial"
    QLineEdit *DBEdit3 = nullptr; // "Faixa Final"
    QLineEdit *DBEdit4 = nullptr; // "Motivo"
    QToolButton *B_Grava = nullptr;
    QTableWidget *cxGrid1 = nullptr;

    // The post to the document-manager server (the company's client unless a caller gives another).
    PostaFormulario posta;

    // Asks, checks the range and voids it.
    void B_GravaClick();

protected:
    QFormLayout *m_campos = nullptr;
    // The range as the fields hold it (the subclasses add the issuer or the operation).
    virtual FaixaInutilizacao faixa() const;
    // The voiding itself.
    virtual ResultadoInutilizacao inutiliza(const FaixaInutilizacao &f) = 0;
    virtual DocumentoInutilizacao documento() const = 0;
    // The list's statement (the last column caption "Operação" only for NF-e/NFS-e).
    virtual SqlInutilizacoes sqlLista() const = 0;
    void atualizaLista();
    void limpaFaixa();
    db::Connection &conexao() const;
};

} // namespace korva::fiscal_services
