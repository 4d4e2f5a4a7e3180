#pragma once

#include "platform/dotmatrix/TRDprint.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace korva::dotmatrix {

// The printer set-up dialog: queue or port, preview, copies and page range, stored on the report object
// with OK.
class SetupDialog : public QDialog
{
public:
    SetupDialog(TRDprint &report, QWidget *parent = nullptr);
    // Writes the choices to the report object.
    void apply();

    QLineEdit *E_Impressora = nullptr;
    QLineEdit *E_Porta = nullptr;
    QCheckBox *CB_Spooler = nullptr;
    QCheckBox *CB_Preview = nullptr;
    QSpinBox *SE_Copias = nullptr;
    QSpinBox *SE_PaginaInicial = nullptr;
    QSpinBox *SE_PaginaFinal = nullptr;

private:
    TRDprint &m_report;
};

// The preview: the pages as text in a monospace font, page by page, with a print button.
class PreviewDialog : public QDialog
{
public:
    PreviewDialog(TRDprint &report, const Document &document, QWidget *parent = nullptr);
    int pageCount() const;
    int currentPage() const { return m_page; }
    void showPage(int page);
    // Sends the job; true when it went out (an output failure is shown and the dialog stays open).
    bool print();
    bool printed() const { return m_printed; }

    QPlainTextEdit *M_Pagina = nullptr;
    QLabel *L_Pagina = nullptr;

private:
    TRDprint &m_report;
    Document m_document;
    int m_page = 1;
    bool m_printed = false;
};

// Makes the dialogs the kit's set-up and preview (modal).
void installDialogs();

} // namespace korva::dotmatrix
