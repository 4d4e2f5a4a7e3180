#include "fiscal_services/windows/U_LayoutNotaFiscalDetalhe.h"

#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/ModeloRelatorio.h"
#include "forms/kit/FieldRows.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataControls.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::core;

namespace korva::fiscal_services {

namespace {

// The editor of a layout's template: its close asks the detail window whether it may close.
class EditorModelo : public QDialog
{
public:
    EditorModelo(TF_LayoutNotaFiscalDetalhe *detalhe, const QByteArray &texto) : QDialog(detalhe), m_detalhe(detalhe)
    {
        setObjectName(QStringLiteral("RB_Designer"));
        setWindowTitle(QStringLiteral("Gerador de Relatórios"));
        m_texto = new QPlainTextEdit(this);
        m_texto->setObjectName(QStringLiteral("memModelo"));
        m_texto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_texto->setPlainText(QString::fromUtf8(texto));
        m_texto->document()->setModified(false);
        auto *corpo = new QVBoxLayout(this);
        corpo->addWidget(m_texto);
        resize(900, 600);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        bool fecha = false;
        core::Guarded([&] { fecha = m_detalhe->DesignerClose(m_texto->toPlainText().toUtf8(), m_texto->document()->isModified()); });
        if (fecha)
            event->accept();
        else
            event->ignore();
    }
    void reject() override { close(); }

private:
    TF_LayoutNotaFiscalDetalhe *m_detalhe;
    QPlainTextEdit *m_texto = nullptr;
};

} // namespace

TF_LayoutNotaFiscalDetalhe::TF_LayoutNotaFiscalDetalhe(dataset::DataSource *DS_MainTable, QWidget *parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_LayoutNotaFiscalDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Layout Nota Fiscal"));
    DBText1 = new ui::DBEdit(Client);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setReadOnly(true);
    DBText1->SetDataSource(DS_MainTable);
    DBText1->SetDataField(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"));
    DBEditDescricao = new ui::DBEdit(Client);
    DBEditDescricao->setObjectName(QStringLiteral("DBEditDescricao"));
    DBEditDescricao->setMaxLength(40);
    DBEditDescricao->SetDataSource(DS_MainTable);
    DBEditDescricao->SetDataField(QStringLiteral("DESCRICAO"));
    // The name is entered in upper case.
    connect(DBEditDescricao, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int cursor = DBEditDescricao->cursorPosition();
        DBEditDescricao->setText(t.toUpper());
        DBEditDescricao->setCursorPosition(cursor);
    });
    B_AbrirArquivo = new QToolButton(Client);
    B_AbrirArquivo->setObjectName(QStringLiteral("B_AbrirArquivo"));
    B_AbrirArquivo->setText(QStringLiteral("A&brir Arquivo"));
    auto *form = new QFormLayout(Client);
    forms::addField(form, QStringLiteral("Código"), DBText1);
    forms::addField(form, QStringLiteral("Descrição"), DBEditDescricao);
    form->addRow(QString(), B_AbrirArquivo);
    FirstTabField = DBEditDescricao;
    connect(B_AbrirArquivo, &QToolButton::clicked, this, [this] { core::Guarded([this] { B_AbrirArquivoClick(); }); });
    resize(460, 170);
}

QString TF_LayoutNotaFiscalDetalhe::descricaoAtual() const
{
    return MainTable ? MainTable->FieldByName(QStringLiteral("DESCRICAO")).AsString() : DBEditDescricao->text();
}

void TF_LayoutNotaFiscalDetalhe::B_AbrirArquivoClick()
{
    // The template is found by the layout's name: without one there is nothing to design. Asked before the
    // row is stored, so that the clerk reads why, not the store's refusal of an empty name.
    if (descricaoAtual().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("É necessário preencher o campo Descrição! Por favor, verifique!"), mtError, mbOK);
        Abort();
    }
    // The row must be stored before its template can be.
    if (MainTable && (MainTable->State() == dataset::dsInsert || MainTable->State() == dataset::dsEdit)) {
        Grava();
        MainTable->Edit();
    }
    DesignReport();
}

QByteArray TF_LayoutNotaFiscalDetalhe::LoadReport() const
{
    if (!MainTable)
        return {};
    return leTemplateLayout(MainTable->connection(), descricaoAtual()).value_or(QByteArray());
}

void TF_LayoutNotaFiscalDetalhe::DesignReport()
{
    EditorModelo editor(this, LoadReport());
    editor.exec();
}

bool TF_LayoutNotaFiscalDetalhe::DesignerClose(const QByteArray &texto, bool modificado)
{
    if (!modificado)
        return true;
    const int resposta = MessageDlg(QStringLiteral("Deseja salvar as alterações?"), mtConfirmation, mbYes | mbNo | mbCancel);
    if (resposta == mrCancel)
        return false;
    if (resposta != mrYes)
        return true;
    // A template that cannot be read is not stored: the editor stays open with the reason.
    ModeloRelatorio::ler(texto);
    db::Connection &c = MainTable->connection();
    db::Transaction t(c);
    gravaTemplateLayout(c, descricaoAtual(), texto);
    t.commit();
    return true;
}

} // namespace korva::fiscal_services
