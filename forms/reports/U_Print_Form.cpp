/*
 * Builds the two report-parameter windows and the preview and export steps they offer. A click on
 * the preview or print button passes through the wiring of ligaBotoes into Guarded, then into the
 * window's ClickGuard, and only then reaches the virtual handler that a subclass overrides. The
 * export methods write either the records of a dataset through GravaPlanilha or a report through
 * ExportToPdf. They tell the user the outcome in message boxes, except that exportar_excel throws
 * when the write fails.
 */
#include "forms/reports/U_Print_Form.h"
#include "forms/reports/U_Print_Form5.h"

#include "forms/reports/U_Exportar.h"
#include "globals/U_KORVA.h"
#include "forms/reports/U_Preview.h"
#include "forms/reports/U_RelatorioExportar.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/reports/Report.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

using namespace korva::globals;

namespace korva::forms {

using namespace korva;

// Both buttons of a window share one guard, so while a preview handler runs, a click on print is
// refused as well. Such a click can arrive because a handler may open a modal window, whose event
// loop goes on delivering input.
void ClickGuard::run(QWidget *form, const std::function<void()> &handler)
{
    // A tool button does not take the focus on a click by default, so without this an edit could
    // still hold it when the handler reads the parameters.
    takeFocusAway(form);
    if (m_running)
        korva::core::Abort();
    m_running = true;
    // Clears the flag however run is left, so a handler that throws does not leave the buttons
    // refusing clicks. It is created after the test above, so a refused click cannot clear the
    // flag of the run in progress.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_running};
    handler();
}

void setToolButtonVisible(QToolButton *button, bool visible)
{
    if (auto *bar = qobject_cast<QToolBar *>(button->parentWidget())) {
        for (QAction *a : bar->actions())
            if (bar->widgetForAction(a) == button) {
                a->setVisible(visible);
                return;
            }
    }
    // Reached when the parent is not a tool bar, or when the bar has no action for this button.
    button->setVisible(visible);
}

namespace {

const QString kSobrescrever = QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString kSucesso = QStringLiteral("Relatório exportado com sucesso");

// setWindowFlags replaces the whole set, so each wanted hint has to be listed. It also hides a
// window that is already visible, which is why the constructors call this before the first show.
void enquadraJanela(QDialog *form)
{
    form->setWindowTitle(QStringLiteral("Relatorio"));
    form->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

// Lets pending messages through, then binds the preview and print buttons through the click guard
// (the subclass's handlers run with the button as sender) and the close button.
void ligaBotoes(QDialog *form, forms::ClickGuard &guard, QToolButton *visualiza, QToolButton *imprime, QToolButton *sair,
                std::function<void(QObject *)> onVisualiza, std::function<void(QObject *)> onImprime)
{
    // No button is connected yet, so a click delivered here reaches none of the handlers bound
    // below.
    korva::core::ProcessMessages();
    auto bind = [form, &guard](QToolButton *button, std::function<void(QObject *)> handler) {
        // With form as the context object the connection ends with the form, which also holds the
        // guard taken by reference. The handler is copied because the connection outlives this
        // function.
        QObject::connect(button, &QToolButton::clicked, form, [form, &guard, button, handler] {
            korva::core::Guarded([&] { guard.run(form, [&] { handler(button); }); });
        });
    };
    bind(visualiza, std::move(onVisualiza));
    bind(imprime, std::move(onImprime));
    QObject::connect(sair, &QToolButton::clicked, form, &QWidget::close);
}

} // namespace

TF_Print_Form::TF_Print_Form(QWidget *parent) : TF_Global_Form(parent)
{
    setObjectName(QStringLiteral("F_Print_Form"));
    enquadraJanela(this);
    B_Visualiza = forms::addSpeedButton(m_layout, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"), QStringLiteral("Exibe o relatório no vídeo"), true);
    B_Imprime = forms::addSpeedButton(m_layout, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprime o relatório"), true);
    B_Sair = forms::addSpeedButton(m_layout, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fecha a tela"), true);
    PopupMenu1 = forms::addContextMenu(this, QStringLiteral("PopupMenu1"));
    Visualiza1 = forms::addMenuItem(this, PopupMenu1, QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"), QStringLiteral("Ctrl+L"));
    Imprime1 = forms::addMenuItem(this, PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QStringLiteral("Ctrl+P"));
    Sair1 = forms::addMenuItem(this, PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Esc"));
    // Without this policy Qt does not emit customContextMenuRequested. The signal gives the point
    // relative to the window, while popup expects screen coordinates, hence mapToGlobal.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });
    // The lambdas make the virtual call at click time, when the subclass is fully built, so its
    // override runs.
    ligaBotoes(this, m_guard, B_Visualiza, B_Imprime, B_Sair, [this](QObject *s) { B_VisualizaClick(s); },
               [this](QObject *s) { B_ImprimeClick(s); });
    forms::installEnterRule(this, forms::EnterRule::SingleForm);
}

// The permission is looked up under the object name, so a subclass that sets its own name is
// checked under that name. An override has to call this method, or both buttons keep the state
// they were built with.
void TF_Print_Form::FormShow()
{
    const bool pode = TemPermissao(QStringLiteral("print"), objectName());
    B_Imprime->setEnabled(pode);
    B_Visualiza->setEnabled(pode);
}

// Runs at each show event, so the permission is read again whenever the window is reopened.
void TF_Print_Form::showEvent(QShowEvent *event)
{
    TF_Global_Form::showEvent(event);
    FormShow();
}

void TF_Print_Form::B_ConfiguraClick(QObject *)
{
    reports::ChoosePrinter(PrintDialog1, this);
}

TF_Print_Form5::TF_Print_Form5(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Print_Form5"));
    enquadraJanela(this);
    B_Visualiza = forms::addSpeedButton(m_layout, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"), true);
    B_Imprime = forms::addSpeedButton(m_layout, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), true);
    B_Exportar = forms::addSpeedButton(m_layout, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"), QStringLiteral("Exportar"), true);
    B_Envia = forms::addSpeedButton(m_layout, QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"), true);
    B_Sair = forms::addSpeedButton(m_layout, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), true);
    // These two buttons get no handler in this constructor; a window that offers them has to make
    // them visible and connect them.
    forms::setToolButtonVisible(B_Exportar, false);
    forms::setToolButtonVisible(B_Envia, false);
    ligaBotoes(this, m_guard, B_Visualiza, B_Imprime, B_Sair, [this](QObject *s) { B_VisualizaClick(s); },
               [this](QObject *s) { B_ImprimeClick(s); });
    forms::installEnterRule(this, forms::EnterRule::Filter);
}

void TF_Print_Form5::showEvent(QShowEvent *event)
{
    TF_Global_Form5::showEvent(event);
    FormShow();
}

void TF_Print_Form5::B_ConfiguraClick(QObject *)
{
    reports::ChoosePrinter(PrintDialog1, this);
}

// Execute returns only when the preview closes, so Report has to stay alive until then.
void TF_Print_Form5::Preview(QObject *, reports::Report *Report)
{
    auto preview = std::make_unique<TF_Preview>(this);
    preview->Execute(Report);
}

void TF_Print_Form5::exportar_excel2(dataset::DataSet *Q_Registro, const QString &caminho)
{
    QString erro;
    // A missing dataset takes the same way out as a failed write: one message and a return, with
    // no exception for the caller.
    if (!Q_Registro || !exportar::GravaPlanilha(*Q_Registro, caminho, &erro)) {
        korva::core::MessageBox(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."),
                       windowTitle(), korva::core::MB_OK | korva::core::MB_ICONINFORMATION);
        return;
    }
    if (korva::core::MessageBox(QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                       QStringLiteral(".:: Processo Concluído ::."), korva::core::MB_YESNO | korva::core::MB_ICONQUESTION) != korva::core::IDYES)
        return;
    if (!exportar::AbreArquivo(caminho))
        korva::core::MessageBox(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão instalado!"),
                       QStringLiteral(".:: Advertência ::."), korva::core::MB_OK | korva::core::MB_ICONWARNING);
}

void TF_Print_Form5::exportar_excel(dataset::DataSet *Q_Registro, const QString &caminho, int NumeroTotalColunas)
{
    if (!Q_Registro)
        return;
    // The question appears only when the file exists; closing it with anything but Yes leaves the
    // file untouched.
    if (QFileInfo::exists(caminho) &&
        korva::core::MessageDlg(kSobrescrever, korva::core::mtWarning, korva::core::mbYes | korva::core::mbNo) != korva::core::mrYes)
        return;
    QString erro;
    bool ok;
    // Only a count strictly between 0 and the number of fields needs the copy. With 10 fields, 4
    // exports fields 0 to 3, while 0, -1, 10 and 12 write the dataset itself.
    if (NumeroTotalColunas > 0 && NumeroTotalColunas < Q_Registro->FieldCount()) {
        // Only the first columns: hide the others from a copy of the structure.
        dataset::MemoryDataSet copia;
        for (int i = 0; i < NumeroTotalColunas; ++i)
            copia.AddFieldDef(Q_Registro->Fields(i).FieldName(), Q_Registro->Fields(i).DataType(), Q_Registro->Fields(i).Size());
        copia.Open();
        // The loop moves the cursor of the caller's own dataset, so its position is remembered
        // here and restored afterwards.
        const dataset::Bookmark where = Q_Registro->GetBookmark();
        for (Q_Registro->First(); !Q_Registro->Eof(); Q_Registro->Next()) {
            // The list carries no field names, so its order has to match the definitions added to
            // the copy.
            QVariantList values;
            for (int i = 0; i < NumeroTotalColunas; ++i)
                values << Q_Registro->Fields(i).Value();
            copia.AppendRecord(values);
        }
        // If the bookmark no longer holds, the dataset stays where the loop left it, at the end.
        if (Q_Registro->BookmarkValid(where))
            Q_Registro->GotoBookmark(where);
        // The definitions took over only name, type and size, so the labels have to be carried
        // across separately.
        for (int i = 0; i < NumeroTotalColunas; ++i)
            copia.Fields(i).SetDisplayLabel(Q_Registro->Fields(i).DisplayLabel());
        ok = exportar::GravaPlanilha(copia, caminho, &erro);
    } else {
        ok = exportar::GravaPlanilha(*Q_Registro, caminho, &erro);
    }
    // The writer's text travels in the exception, so the caller has to handle it; the success
    // message is then skipped.
    if (!ok)
        throw korva::core::Exception(erro);
    korva::core::MessageDlg(kSucesso, korva::core::mtInformation, korva::core::mbOK);
}

// The path is used as given, so it must already carry its extension; TF_RelatorioExportar appends
// one before calling. A null report returns without any message.
void TF_Print_Form5::exportar_pdf(reports::Report *ppRelatorio, const QString &caminho)
{
    if (!ppRelatorio)
        return;
    if (QFileInfo::exists(caminho) &&
        korva::core::MessageDlg(kSobrescrever, korva::core::mtWarning, korva::core::mbYes | korva::core::mbNo) != korva::core::mrYes)
        return;
    QString erro;
    if (!ppRelatorio->ExportToPdf(caminho, &erro)) {
        korva::core::MessageDlg(QStringLiteral("Não foi possível exportar o relatório: %1").arg(erro), korva::core::mtError, korva::core::mbOK);
        return;
    }
    korva::core::MessageDlg(kSucesso, korva::core::mtInformation, korva::core::mbOK);
}

void TF_Print_Form5::exportar_relatorio(dataset::DataSet *Q_Registro, reports::Report *ppRelatorio, int)
{
    auto dialog = std::make_unique<TF_RelatorioExportar>(this);
    // Both pointers are only lent: the dialog does not delete them, and they must stay valid until
    // exec returns.
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = ppRelatorio;
    dialog->exec();
}

} // namespace korva::forms
