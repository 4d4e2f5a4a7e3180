#pragma once

#include "forms/bases/U_DetailGrid5.h"

#include <functional>

class QToolButton;
class QUrl;

namespace korva::ui {
class DBEdit;
class DBMemo;
}

namespace korva::payables {

class TF_Titulo_Pagar_Detalhe;
struct ArquivoAnexo;

// Hands a file to the desktop's viewer (QDesktopServices::openUrl unless a test puts its own in).
using AbreArquivo = std::function<bool(const QUrl &)>;

// Opens a stored attachment: a private temporary copy handed to the desktop's viewer, never run. A
// program's type is refused with a warning; a copy that cannot be written raises an error.
void AbreArquivoAnexo(const ArquivoAnexo &arquivo, const AbreArquivo &abre);

// One attachment of a payable title ("Título Pagar Detalhe Anexos"): the file chosen and its
// description, on the detail window's Q_TituloPagarAnexos; the row and the file's content are stored
// together in the save's transaction.
class TF_Titulo_Pagar_Detalhe_Anexos : public korva::forms::TF_DetailGrid5
{
    Q_OBJECT
public:
    static TF_Titulo_Pagar_Detalhe_Anexos *create(TF_Titulo_Pagar_Detalhe *detalhe);

    // The full path of the file chosen while the dialog is open; empty when none was.
    QString arquivoAnexado;
    // The file chooser (a test puts its own answer in); empty when cancelled.
    std::function<QString()> escolheArquivo;

    korva::ui::DBEdit *edtArquivo = nullptr;  // NOME_ARQUIVO, read-only
    QToolButton *B_Anexo = nullptr;
    korva::ui::DBMemo *edtDescricao = nullptr; // DESCRICAO

    void B_AnexoClick();
    void B_NovoClick() override;
    // The save: the file read first, then the row posted and applied and the content stored, in one
    // transaction.
    void Grava() override;

protected:
    void FormShow() override;

private:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(TF_Titulo_Pagar_Detalhe *detalhe);
    void FormCreate();
    TF_Titulo_Pagar_Detalhe *m_detalhe;
};

} // namespace korva::payables
