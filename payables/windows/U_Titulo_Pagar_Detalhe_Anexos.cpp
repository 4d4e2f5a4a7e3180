/*
 * Lets the user choose a file and describe it as an attachment of a payable title, and opens
 * stored attachments on the desktop. The dialog holds no row of its own: its edits are bound to
 * the detail window's DS_TituloPagarAnexos, so what is typed goes to that shared record.
 * B_AnexoClick puts the file's name in the record and keeps the full path in arquivoAnexado. That
 * path is the link to Grava, which reads the file and stores its content with the row. FormShow
 * empties the path at each showing.
 */
#include "payables/windows/U_Titulo_Pagar_Detalhe_Anexos.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "payables/core/AnexoTitulo.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QUrl>

namespace korva::payables {

using namespace korva;

void AbreArquivoAnexo(const ArquivoAnexo &arquivo, const AbreArquivo &abre)
{
    // An attachment with nothing stored ends here silently, without a message.
    if (!arquivo.existe)
        return;
    // The type is judged by the stored name before the temporary copy is made, so a refused
    // attachment is not written to disk by this call.
    if (!AnexoPodeSerAberto(arquivo.nome)) {
        core::MessageDlg(QStringLiteral("ATENÇÃO! Por segurança, arquivos do tipo de \"%1\" não são abertos pelo sistema.")
                             .arg(NomeArquivoSemPasta(arquivo.nome)),
                         core::mtWarning, core::mbOK);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(CopiaTemporariaAnexo(arquivo.nome, arquivo.conteudo));
    // What the viewer answers is not examined: a type without a program shows nothing further.
    if (abre)
        abre(url);
    else
        QDesktopServices::openUrl(url);
}

TF_Titulo_Pagar_Detalhe_Anexos *TF_Titulo_Pagar_Detalhe_Anexos::create(TF_Titulo_Pagar_Detalhe *detalhe)
{
    auto *w = new TF_Titulo_Pagar_Detalhe_Anexos(detalhe);
    w->FormCreate();
    return w;
}

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(TF_Titulo_Pagar_Detalhe *detalhe) : TF_DetailGrid5(detalhe), m_detalhe(detalhe)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"));
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormCreate()
{
    setWindowTitle(QStringLiteral("Título Pagar Detalhe Anexos"));
    auto *form = new QFormLayout(Client);
    auto *arquivo = new QHBoxLayout;
    edtArquivo = forms::control<ui::DBEdit>(Client, "edtArquivo", ui::ControlKind::None);
    edtArquivo->SetDataSource(m_detalhe->DS_TituloPagarAnexos);
    edtArquivo->SetDataField(QStringLiteral("NOME_ARQUIVO"));
    // Typing here would change the name in the row but not arquivoAnexado, so the name may only
    // come from the chooser.
    edtArquivo->SetReadOnly(true);
    B_Anexo = forms::control<QToolButton>(Client, "B_Anexo", ui::ControlKind::TSpeedButton);
    B_Anexo->setText(QStringLiteral("..."));
    B_Anexo->setToolTip(QStringLiteral("Escolher o arquivo do anexo"));
    arquivo->addWidget(edtArquivo);
    arquivo->addWidget(B_Anexo);
    form->addRow(QStringLiteral("Arquivo"), arquivo);
    edtDescricao = forms::control<ui::DBMemo>(Client, "edtDescricao", ui::ControlKind::None);
    edtDescricao->SetDataSource(m_detalhe->DS_TituloPagarAnexos);
    edtDescricao->SetDataField(QStringLiteral("DESCRICAO"));
    form->addRow(QStringLiteral("Descrição"), edtDescricao);
    FirstTabField = edtArquivo;
    m_detalhe->instalaTeclaPesquisa(edtArquivo, [this] { B_AnexoClick(); });
    connect(B_Anexo, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_AnexoClick(); }); });
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow()
{
    TF_DetailGrid5::FormShow();
    B_Grava->setEnabled(true);
    B_Novo->setEnabled(true);
    // A path left by a showing that ended without a save would otherwise be stored as the content
    // of the next row saved.
    arquivoAnexado.clear();
    edtArquivo->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick()
{
    const QString escolhido = escolheArquivo ? escolheArquivo() : QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.*"));
    // Cancelling keeps an earlier choice: both the path and the name in the record stay as they
    // were.
    if (escolhido.isEmpty() || !MainTable)
        return;
    arquivoAnexado = escolhido;
    edtDescricao->setFocus();
    MainTable->FieldByName(QStringLiteral("NOME_ARQUIVO")).SetValue(NomeArquivoSemPasta(escolhido));
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_NovoClick()
{
    edtArquivo->setFocus();
    TF_DetailGrid5::B_NovoClick();
}

void TF_Titulo_Pagar_Detalhe_Anexos::Grava()
{
    dataset::Query &linha = *MainTable;
    // A file that cannot be read fails the save before anything is written.
    const QString caminho = arquivoAnexado;
    const QByteArray conteudo = caminho.isEmpty() ? QByteArray() : LeArquivoParaAnexo(caminho);
    // Taken before the base save, so the content is keyed to this row wherever the dataset stands
    // afterwards.
    const QVariant id = linha.FieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).Value();
    db::Transaction tx(linha.connection(), db::Transaction::Mode::Adopt);
    TF_DetailGrid5::Grava();
    // The test is on the path, not on the content: a chosen file of zero bytes is still stored,
    // while a change to the description alone leaves the stored content untouched.
    if (!caminho.isEmpty())
        GravaArquivoAnexo(linha.connection(), id, conteudo);
    tx.commit();
    // Cleared only after the commit. If a step above raises, the path remains and a second save
    // stores the file again.
    arquivoAnexado.clear();
}

} // namespace korva::payables
