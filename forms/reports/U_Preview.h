#pragma once

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace korva::reports {
class Report;
class ReportPreview;
} // namespace korva::reports

namespace korva::forms {

class TNumEdit;

// The preview of a report: pages, zoom, page number and printing.
class TF_Preview : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);

    korva::reports::ReportPreview *ppViewer1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolButton *B_Sair = nullptr;
    QToolButton *B_Imprime = nullptr;
    QLabel *Label2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QToolButton *SpeedButton4 = nullptr;
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    TNumEdit *NumEdit1 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *AdrockComboBox1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *L_Status = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *Irparapgina1 = nullptr;
    QAction *Zoom1 = nullptr;
    QAction *Sair1 = nullptr;

    // Shows the report modally (maximised) and returns when the window closes. Tests may show it
    // without the modal loop with Attach.
    void Execute(korva::reports::Report *Report);
    void Attach(korva::reports::Report *Report);

    void AdrockComboBox1Change();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void B_ImprimeClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool Executed = false;
};

} // namespace korva::forms
