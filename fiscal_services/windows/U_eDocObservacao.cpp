/*
 * Edits one observation text in a memo and writes it onto every document selected in a console. A
 * console creates the query with criaConsultaObservacoes, opens it on one document with
 * abreConsultaObservacoes and calls editaObservacoes, which sets up the editor and runs it
 * modally. Saving copies the memo's text, fetches the selection for the observation kind and ends
 * in gravar, where the question, the write and the rollback are. The query only feeds the memo;
 * its cached edits are not applied here.
 */
#include "fiscal_services/windows/U_eDocObservacao.h"

#include "edoc/core/GerenciadorEdoc.h"
#include "forms/kit/FormKit.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/DataControls.h"

#include <QLabel>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace korva::fiscal_services {

TF_eDocObservacao::TF_eDocObservacao(QWidget *parent) : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_eDocObservacao"));
    setWindowTitle(QString::fromUtf8("Observações"));
    forms::setSpeedButtonVisible(B_Novo, false);
    for (QAction *a : ToolBar1->actions())
        if (a->objectName() == QLatin1String("Template_Separator1"))
            a->setVisible(false);
    B_Grava->setText(QStringLiteral("&Grava"));
    B_Grava->setToolTip(QStringLiteral("Gravar e fechar a tela"));
    Label1 = new QLabel(QString::fromUtf8("Observações"), Client);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBMemo1 = new ui::DBMemo(Client);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->SetDataField(QStringLiteral("OBSERVACOES"));
    auto *l = new QVBoxLayout(Client);
    l->addWidget(Label1);
    l->addWidget(DBMemo1, 1);
    FirstTabField = DBMemo1;
    resize(560, 340);
}

// The memo's field name is already set in the constructor, so attaching the source is enough to
// show the text.
void TF_eDocObservacao::prc_set_dsObservacoes(dataset::DataSource *p_dataSource)
{
    _dataSource = p_dataSource;
    DBMemo1->SetDataSource(p_dataSource);
}

void TF_eDocObservacao::FormShow()
{
    TF_DetailGrid5::FormShow();
    // Only the exact code "C" locks the memo; any other situation, an empty one included, leaves
    // it editable.
    DBMemo1->SetReadOnly(_situacao == QLatin1String("C"));
    // The cursor starts after the existing text, so typing adds to it.
    DBMemo1->moveCursor(QTextCursor::End);
}

void TF_eDocObservacao::B_GravaClick()
{
    // Closed also when the clerk declined or an error was shown.
    gravaObservacoes();
    close();
}

void TF_eDocObservacao::gravaObservacoes()
{
    // The memo's text as the clerk left it, before the console's selection is read again (which may refresh it).
    m_texto = DBMemo1->toPlainText();
    // The kind decides which selection is asked for and which key column is read. A missing
    // console or MDF-e callback gives an empty selection, which gravar ignores, so nothing is
    // written.
    switch (tipoObservacao(_tipoObservacao)) {
    case TipoObservacao::Entrada:
        gravarObservacaoEntrada(_telaEdoc ? _telaEdoc->selecionarNFe() : nullptr);
        break;
    case TipoObservacao::CTe:
        gravarObservacaoCTe(_telaEdoc ? _telaEdoc->selecionarCTe() : nullptr);
        break;
    case TipoObservacao::MDFe:
        gravarObservacaoMDFe(selecionarMDFe ? selecionarMDFe() : QList<double>());
        break;
    case TipoObservacao::Saida:
        gravarObservacaoSaida(_telaEdoc ? _telaEdoc->selecionarNFe() : nullptr);
        break;
    }
}

void TF_eDocObservacao::gravarObservacaoEntrada(dataset::Query *Q_Notas)
{
    gravar(TipoObservacao::Entrada, idsSelecao(Q_Notas, TipoObservacao::Entrada));
}

void TF_eDocObservacao::gravarObservacaoSaida(dataset::Query *Q_Notas)
{
    gravar(TipoObservacao::Saida, idsSelecao(Q_Notas, TipoObservacao::Saida));
}

void TF_eDocObservacao::gravarObservacaoCTe(dataset::Query *Q_Notas)
{
    gravar(TipoObservacao::CTe, idsSelecao(Q_Notas, TipoObservacao::CTe));
}

void TF_eDocObservacao::gravarObservacaoMDFe(const QList<double> &ids)
{
    gravar(TipoObservacao::MDFe, ids);
}

// A null or closed selection gives an empty list. The walk moves the console's own cursor, which
// is left on the first row, not on the row it stood on before.
QList<double> TF_eDocObservacao::idsSelecao(dataset::Query *selecao, TipoObservacao tipo)
{
    QList<double> ids;
    if (!selecao || !selecao->Active())
        return ids;
    const QString coluna = colunaChaveObservacao(tipo);
    for (selecao->First(); !selecao->Eof(); selecao->Next())
        ids << selecao->FieldByName(coluna).AsFloat();
    selecao->First();
    return ids;
}

void TF_eDocObservacao::gravar(TipoObservacao tipo, const QList<double> &ids)
{
    // An empty selection has nothing to write onto (the MDF-e tab's kind never reaches the invoices).
    if (ids.isEmpty())
        return;
    // One id is written without a question. With three ids the clerk is asked first, and any
    // answer but Yes returns before the database is touched.
    if (ids.size() > 1 &&
        core::MessageBox(perguntaObservacaoVariosDocumentos(tipo), QString::fromUtf8("Atenção"),
                         core::MB_YESNO | core::MB_ICONWARNING) != core::mrYes)
        return;
    // The observation query's database when the console gave one, otherwise the library module's.
    db::Database *banco = _database ? _database : globals::DataModule_Library->Database1;
    db::Connection &c = banco->connection();
    try {
        gravarObservacaoDocumentos(c, tipo, ids, m_texto);
    } catch (...) {
        // All or none: whatever the selection had written goes too, also inside the caller's transaction.
        if (c.inTransaction())
            c.rollback();
        core::MessageBox(QString::fromUtf8("Problemas ao gravar Observações!\r") + core::exceptionMessage(std::current_exception()),
                         QString::fromUtf8("Atenção"), core::MB_OK | core::MB_ICONERROR);
    }
}

// Returns the data source and sets the new query through the reference. The query is neither
// opened nor given a database here.
dataset::DataSource *criaConsultaObservacoes(QObject *dono, dataset::Query *&consulta)
{
    consulta = new dataset::Query(dono);
    consulta->setObjectName(QStringLiteral("Q_Observacoes"));
    consulta->SQL().SetText(SQLObservacoes());
    consulta->SetCachedUpdates(true);
    auto *ds = new dataset::DataSource(consulta, dono);
    ds->setObjectName(QStringLiteral("DS_Observacoes"));
    return ds;
}

// All three parameters are set on each call, so an id from the previous document cannot linger.
// For a CT-e the caller passes its id second and empty values for the other two.
void abreConsultaObservacoes(dataset::Query &consulta, const QVariant &idNotaFiscal, const QVariant &idCte, const QVariant &idMdfe)
{
    consulta.Close();
    consulta.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetValue(idNotaFiscal);
    consulta.ParamByName(QStringLiteral("ID_CTE")).SetValue(idCte);
    consulta.ParamByName(QStringLiteral("ID_MDFE")).SetValue(idMdfe);
    consulta.Open();
}

void editaObservacoes(QWidget *pai, edoc::IImplementsEdoc *tela, dataset::DataSource *observacoes, const QString &situacao,
                      const QString &tipo, std::function<QList<double>()> selecionarMDFe)
{
    // Owned by the pointer, so the editor is released when exec returns and also if something
    // throws. The setters must come before exec, because FormShow reads the situation to decide
    // whether the memo is locked.
    auto editor = std::make_unique<TF_eDocObservacao>(pai);
    editor->prc_set_situacaoDocumento(situacao);
    editor->prc_set_tipoObservacao(tipo);
    // A data set that is not a Query leaves the database unset, and gravar then falls back to the
    // library's.
    if (auto *consulta = qobject_cast<dataset::Query *>(observacoes->DataSet()))
        editor->prc_set_database(consulta->Database());
    editor->prc_set_dsObservacoes(observacoes);
    editor->prc_set_telaEdoc(tela);
    editor->selecionarMDFe = std::move(selecionarMDFe);
    editor->exec();
}

// Checks the whole selection but opens the query on its first CT-e only. The console and its
// selection must exist here, as both are used without a null test. On saving, the editor asks the
// console for the selection again.
void editaObservacoesCTe(QWidget *pai, edoc::IImplementsEdoc *tela, dataset::Query &consulta, dataset::DataSource *observacoes)
{
    dataset::Query *selecao = tela->selecionarCTe();
    QStringList situacoes;
    QVariant primeiro;
    // Situations are gathered from every row, the id from the first alone: with CT-e 7 and 9
    // selected, both situations are checked and the memo shows the text of 7.
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        situacoes << selecao->FieldByName(QStringLiteral("SITUACAO")).AsString().trimmed();
        if (!primeiro.isValid())
            primeiro = selecao->FieldByName(QStringLiteral("ID_CTE")).Value();
    }
    // Must come before situacoes.first() below, which needs at least one entry; an empty selection
    // is refused here.
    const QString aviso = verificaSelecaoObservacoesDocumentos(TipoObservacao::CTe, situacoes);
    if (!aviso.isEmpty()) {
        core::MessageDlg(aviso, core::mtWarning, core::mbOK);
        return;
    }
    abreConsultaObservacoes(consulta, {}, primeiro, {});
    // With no observation row to read the kind from, "ct" is used; otherwise the row's own TIPO
    // decides.
    editaObservacoes(pai, tela, observacoes, situacoes.first(), consulta.IsEmpty() ? QStringLiteral("ct") : consulta.FieldByName(QStringLiteral("TIPO")).AsString());
}

} // namespace korva::fiscal_services
