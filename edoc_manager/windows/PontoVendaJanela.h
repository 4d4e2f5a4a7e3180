#pragma once

// What both managers' windows give the point of sale's operations: the caller's receipt tape (a rich edit of
// the point of sale) and the window's boxes and desktop actions.
#include "edoc_manager/core/EnvioNFCe.h"
#include "edoc_manager/core/MensagemManager.h"
#include "platform/core/Messages.h"

#include <QDesktopServices>
#include <QUrl>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace korva::edoc_manager {

// Each line appended to the rich edit in the colour and weight set before it; the content is the edit's text.
class FitaCupomTexto : public FitaCupom
{
public:
    explicit FitaCupomTexto(QTextEdit *edit) : m_edit(edit) {}
    void adiciona(const QString &texto) override
    {
        FitaCupom::adiciona(texto);
        QTextCharFormat formato;
        formato.setForeground(m_cor);
        formato.setFontWeight(m_negrito ? QFont::Bold : QFont::Normal);
        QTextCursor cursor(m_edit->document());
        cursor.movePosition(QTextCursor::End);
        if (!m_edit->document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(texto, formato);
    }
    QString conteudo() const override { return m_edit->toPlainText(); }

private:
    QTextEdit *m_edit;
};

// Runs `acao` with the tape of `mmFita` (none without one).
template <typename F>
auto comFitaCupom(QTextEdit *mmFita, F &&acao)
{
    if (!mmFita)
        return acao(static_cast<FitaCupom *>(nullptr));
    FitaCupomTexto fita(mmFita);
    return acao(static_cast<FitaCupom *>(&fita));
}

// The operations' warnings, errors, information and questions as the window's boxes; files in `pasta`, opened
// by the desktop.
inline void dialogosPontoVenda(EnvioNFCe &envio, const QString &pasta)
{
    // A refusal of the document manager reaches the clerk as what it means, the manager's own text after it.
    envio.avisos = [](const QString &t) { korva::core::MessageDlg(mensagemDoManager(t), korva::core::mtWarning, korva::core::mbOK); };
    envio.erros = [](const QString &t) { korva::core::MessageDlg(mensagemDoManager(t), korva::core::mtError, korva::core::mbOK); };
    envio.informacoes = [](const QString &t) { korva::core::MessageDlg(t, korva::core::mtInformation, korva::core::mbOK); };
    envio.pergunta = [](const QString &t) {
        return korva::core::MessageDlg(t, korva::core::mtConfirmation, korva::core::TMsgDlgButtons(korva::core::mbYes) | korva::core::mbNo) ==
               korva::core::mrYes;
    };
    envio.impressao().pasta = pasta;
    envio.impressao().abrir = [](const QString &arquivo) { QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); };
}

} // namespace korva::edoc_manager
