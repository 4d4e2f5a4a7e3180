/*
 * Supplies the set-up and preview windows and plugs them into the hooks that TRDprint calls from
 * Setup and Fechar. SetupDialog edits the report's printer settings and writes them back only on
 * OK. PreviewDialog draws one page at a time with renderText and prints through the report's own
 * sendJob. installDialogs must run before a report needs either window, as TRDprint otherwise
 * falls back to its behaviour without hooks.
 */
#include "platform/dotmatrix/dialogs/DotMatrixDialogs.h"

#include "platform/dotmatrix/PageRenderers.h"
#include "platform/dotmatrix/PrinterOutput.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace korva::dotmatrix {

// Fills the fields from the report's current settings, and holds the report by reference, so it
// must outlive the dialog.
SetupDialog::SetupDialog(TRDprint &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setWindowTitle(QStringLiteral("Configuração da impressora"));
    auto *form = new QFormLayout;
    E_Impressora = new QLineEdit(report.Impressora, this);
    E_Impressora->setPlaceholderText(QStringLiteral("padrão do sistema"));
    E_Porta = new QLineEdit(report.Porta, this);
    CB_Spooler = new QCheckBox(QStringLiteral("Usar o gerenciador de impressão"), this);
    CB_Spooler->setChecked(report.UsaGerenciadorImpr);
    CB_Preview = new QCheckBox(QStringLiteral("Visualizar antes de imprimir"), this);
    CB_Preview->setChecked(report.OpcoesPreview.Preview);
    SE_Copias = new QSpinBox(this);
    SE_Copias->setRange(1, 99);
    SE_Copias->setValue(report.Copias);
    SE_PaginaInicial = new QSpinBox(this);
    SE_PaginaInicial->setRange(1, 9999);
    SE_PaginaInicial->setValue(qMax(1, report.PaginaInicial));
    SE_PaginaFinal = new QSpinBox(this);
    SE_PaginaFinal->setRange(0, 9999);
    // Shown in place of the minimum, here 0, which is the value that means up to the last page.
    SE_PaginaFinal->setSpecialValueText(QStringLiteral("última"));
    SE_PaginaFinal->setValue(report.PaginaFinal);
    form->addRow(QStringLiteral("Impressora:"), E_Impressora);
    form->addRow(QStringLiteral("Porta:"), E_Porta);
    form->addRow(CB_Spooler);
    form->addRow(CB_Preview);
    form->addRow(QStringLiteral("Cópias:"), SE_Copias);
    form->addRow(QStringLiteral("Da página:"), SE_PaginaInicial);
    form->addRow(QStringLiteral("Até a página:"), SE_PaginaFinal);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The settings are stored before the dialog closes, so they are in place when exec returns
    // Accepted and Setup goes on. Cancel goes straight to reject and leaves the report as it was.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { apply(); accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    // The form was created without a parent; adding it here hands its ownership to the dialog's
    // layout.
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void SetupDialog::apply()
{
    // Trimmed so that a field of blanks counts as empty, which selects the default destination.
    m_report.Impressora = E_Impressora->text().trimmed();
    m_report.Porta = E_Porta->text().trimmed();
    m_report.UsaGerenciadorImpr = CB_Spooler->isChecked();
    m_report.OpcoesPreview.Preview = CB_Preview->isChecked();
    m_report.Copias = SE_Copias->value();
    m_report.PaginaInicial = SE_PaginaInicial->value();
    m_report.PaginaFinal = SE_PaginaFinal->value();
}

PreviewDialog::PreviewDialog(TRDprint &report, const Document &document, QWidget *parent)
    : QDialog(parent), m_report(report), m_document(document)
{
    setWindowTitle(QStringLiteral("Visualização da impressão"));
    resize(1000, 700);
    M_Pagina = new QPlainTextEdit(this);
    M_Pagina->setReadOnly(true);
    // No wrapping and a fixed-width font keep each grid row on one screen line, so columns stay
    // aligned.
    M_Pagina->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Pagina->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    L_Pagina = new QLabel(this);
    auto *previous = new QPushButton(QStringLiteral("< Anterior"), this);
    auto *next = new QPushButton(QStringLiteral("Próxima >"), this);
    auto *printButton = new QPushButton(QStringLiteral("Imprimir"), this);
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    // Neither button checks for the first or last page; showPage limits the number.
    connect(previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    // Closes only after a successful send. When print fails, the window stays open and the user
    // can try again.
    connect(printButton, &QPushButton::clicked, this, [this] {
        if (print())
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *bar = new QHBoxLayout;
    bar->addWidget(previous);
    bar->addWidget(next);
    bar->addWidget(L_Pagina);
    bar->addStretch();
    bar->addWidget(printButton);
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(M_Pagina);
    // Has to come after M_Pagina and L_Pagina are created, because showPage writes to both.
    showPage(1);
}

int PreviewDialog::pageCount() const
{
    return static_cast<int>(m_document.pages.size());
}

void PreviewDialog::showPage(int page)
{
    // With 5 pages, a request for 6 stays on 5 and one for 0 on 1. Without pages m_page is still
    // 1, so the copy below is guarded by the count.
    m_page = qBound(1, page, qMax(1, pageCount()));
    // A document of one page with the same geometry lets renderText do the drawing without form
    // feeds between pages.
    Document one;
    one.geometry = m_document.geometry;
    if (pageCount() > 0)
        one.pages.push_back(m_document.pages[m_page - 1]);
    M_Pagina->setPlainText(renderText(one));
    L_Pagina->setText(QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount()));
}

bool PreviewDialog::print()
{
    try {
        // Sends the page range and copies set on the report, not just the page on view.
        m_report.sendJob();
    } catch (const OutputError &e) {
        // Only OutputError is handled here; other exceptions pass through to the caller.
        QMessageBox::warning(this, windowTitle(), e.message());
        return false;
    }
    // Set only after sendJob returns without throwing, so printed() never reports a failed
    // attempt.
    m_printed = true;
    return true;
}

void installDialogs()
{
    // Replaces any set-up and preview hooks installed earlier. The error hook is not touched, so
    // without one kitError keeps using MessageDlg.
    KitHooks &hooks = kitHooks();
    hooks.setup = [](TRDprint &report) { return SetupDialog(report).exec() == QDialog::Accepted; };
    hooks.preview = [](TRDprint &report, const Document &document) {
        PreviewDialog dialog(report, document);
        // Blocks until the window closes, so the references to the report and document stay valid
        // throughout. The answer becomes the result of Fechar: true only if the user printed.
        dialog.exec();
        return dialog.printed();
    };
}

} // namespace korva::dotmatrix
