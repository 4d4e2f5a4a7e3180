/*
 * Links purchase orders to an entry invoice, one link record at a time. abre copies the invoice
 * data into m_nota, opens the query of that invoice's links and starts a new record, so it has to
 * run before the other handlers. A typed or looked-up document number goes through DBEdit1Exit,
 * which resolves it to the order's year and number, the pair the link stores. Generating items and
 * recomputing totals then go through executaGeracao and atualizaDados, and the results reach the
 * owning window through the ServicosOrdemNota callbacks, where an unset callback is skipped.
 */
#include "items/windows/U_Nota_Entrada_Detalhe_Ordem_Novo.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/DataControls.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QToolButton>

namespace korva::items {

using ui::ControlKind;

TF_Nota_Entrada_Detalhe_Ordem_Novo::TF_Nota_Entrada_Detalhe_Ordem_Novo(ServicosOrdemNota servicos, QWidget *parent)
    : TF_DetailGrid2(parent), m_servicos(std::move(servicos))
{
    setWindowTitle(QStringLiteral("Detalhes Ordem Compra"));
    Q_Ordem_Compra_Entregue = new dataset::Query(this);
    Q_Ordem_Compra_Entregue->setObjectName(QStringLiteral("Q_Ordem_Compra_Entregue"));
    // The order columns come from a LEFT JOIN, so a link whose order row is missing is still
    // listed, with NUMERO_ORDEM null. NUMERO_ORDEM is the document number the user types; the join
    // itself runs on ANO_ORDEM_COMPRA and NUMERO_ORDEM_COMPRA.
    Q_Ordem_Compra_Entregue->SQL().SetText(
        QStringLiteral("SELECT E.ID_ORDEM_COMPRA_ENTREGUE, E.SEQUENCIAL_NOTA_ENTRADA, E.ANO_ORDEM_COMPRA, E.NUMERO_ORDEM_COMPRA, O.NUMERO_ORDEM, "
                       "O.CODIGO_EMPENHO, O.VALOR_TOTAL "
                       "FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE E LEFT JOIN KORVA_MAT.ORDEM_COMPRA O ON O.ANO_ORDEM_COMPRA = E.ANO_ORDEM_COMPRA "
                       "AND O.NUMERO_ORDEM_COMPRA = E.NUMERO_ORDEM_COMPRA WHERE E.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                       "ORDER BY E.ID_ORDEM_COMPRA_ENTREGUE"));
    m_upd = new dataset::UpdateSQL(this);
    // Writes the four link columns and leaves the joined ones out. A typed NUMERO_ORDEM therefore
    // reaches the table only through the year and number that DBEdit1Exit derives from it.
    m_upd->InsertSQL().SetText(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, "
                                              "ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) VALUES (:ID_ORDEM_COMPRA_ENTREGUE, :SEQUENCIAL_NOTA_ENTRADA, "
                                              ":ANO_ORDEM_COMPRA, :NUMERO_ORDEM_COMPRA)"));
    // The row is found by its OLD_ key, the value it had when read. A change can point the link at
    // another order but does not move it to another invoice.
    m_upd->ModifySQL().SetText(QStringLiteral("UPDATE KORVA_MAT.ORDEM_COMPRA_ENTREGUE SET ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA, "
                                              "NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA WHERE ID_ORDEM_COMPRA_ENTREGUE = :OLD_ID_ORDEM_COMPRA_ENTREGUE"));
    m_upd->DeleteSQL().SetText(
        QStringLiteral("DELETE FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE WHERE ID_ORDEM_COMPRA_ENTREGUE = :OLD_ID_ORDEM_COMPRA_ENTREGUE"));
    Q_Ordem_Compra_Entregue->SetUpdateObject(m_upd);
    Q_Ordem_Compra_Entregue->SetCachedUpdates(true);
    // Runs for each record begun, including the Append in B_NovoClick. The invoice number comes
    // from m_nota, so m_nota must already hold the right invoice when a record starts.
    Q_Ordem_Compra_Entregue->OnNewRecord = [this](dataset::DataSet &d) {
        d.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_ENTREGUE")).SetValue(globals::ProximoSequencial(QStringLiteral("KORVA_MAT.SQ_ORDEM_COMPRA_ENTREGUE")));
        d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(m_nota.sequencial);
    };
    DS_Ordem_Compra_Entregue = new dataset::DataSource(Q_Ordem_Compra_Entregue, this);

    auto *form = new QFormLayout(Client);
    DBEdit1 = forms::control<ui::DBEdit>(Client, "DBEdit1", ControlKind::TDBEdit);
    DBEdit1->SetDataSource(DS_Ordem_Compra_Entregue);
    DBEdit1->SetDataField(QStringLiteral("NUMERO_ORDEM"));
    DBEdit1->OnExit = [this](QObject *) { DBEdit1Exit(); };
    // Enter checks the typed order where it stands, before the window's Enter moves the focus on.
    Verifica1 = new QAction(QStringLiteral("Verifica"), DBEdit1);
    Verifica1->setObjectName(QStringLiteral("Verifica1"));
    Verifica1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Limited to the edit itself, so Enter in another control of the window does not run the order
    // check. Return and the keypad's Enter are separate Qt keys, hence the two shortcuts.
    Verifica1->setShortcutContext(Qt::WidgetShortcut);
    DBEdit1->addAction(Verifica1);
    connect(Verifica1, &QAction::triggered, this, [this] {
        forms::guarded([this] { DBEdit1Exit(); });
    });
    b_pesquisa = forms::control<QToolButton>(Client, "b_pesquisa", ControlKind::TSpeedButton);
    DBEdit1->setFixedWidth(120);
    forms::addLookupField(form, QStringLiteral("Ordem Compra"), DBEdit1, b_pesquisa);
    connect(b_pesquisa, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_pesquisaClick(); }); });
    LabelData = forms::control<QLabel>(Client, "LabelData", ControlKind::TLabel);
    LabelProcesso = forms::control<QLabel>(Client, "LabelProcesso", ControlKind::TLabel);
    LabelValor = forms::control<QLabel>(Client, "LabelValor", ControlKind::TLabel);
    LabelData->setMinimumWidth(80);
    LabelProcesso->setMinimumWidth(90);
    LabelValor->setMinimumWidth(100);
    forms::addFieldRow(form, {{QStringLiteral("Data"), LabelData},
                              {QStringLiteral("Processo Compra"), LabelProcesso},
                              {QStringLiteral("Valor"), LabelValor}});
    FirstTabField = DBEdit1;
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::abre()
{
    // The invoice is copied once per opening; the order check, the look-up and the totals below
    // all work from this copy, not from later changes in the owning window.
    m_nota = m_servicos.nota ? m_servicos.nota() : NotaDialogo{};
    Q_Ordem_Compra_Entregue->Close();
    Q_Ordem_Compra_Entregue->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(m_nota.sequencial);
    Q_Ordem_Compra_Entregue->Open();
    NovoRegistro(*Q_Ordem_Compra_Entregue);
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::FormShow()
{
    // The labels are not bound to the data source, so the texts of an earlier order stay until
    // they are cleared by hand.
    limpaRotulos();
    TF_DetailGrid2::FormShow();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::limpaRotulos()
{
    for (QLabel *l : {LabelData, LabelProcesso, LabelValor})
        l->clear();
}

// Reached from three places: leaving the edit, Enter through Verifica1, and a choice in the
// look-up.
void TF_Nota_Entrada_Detalhe_Ordem_Novo::DBEdit1Exit()
{
    dataset::Field &numero = Q_Ordem_Compra_Entregue->FieldByName(QStringLiteral("NUMERO_ORDEM"));
    // On Enter the focus has not left the edit, so its text is copied into the field before the
    // check reads it. An empty edit leaves the field as it is, and the check then runs on whatever
    // the field holds.
    if (!DBEdit1->text().isEmpty())
        numero.SetValue(DBEdit1->text());
    const auto ordem = verificaOrdemCompra(Q_Ordem_Compra_Entregue->connection(), chaveGrupoFornecedor(m_nota), numero.AsString(), m_nota.dataEmissao);
    // Clearing the number is what later blocks the save: B_GravaClick tests NUMERO_ORDEM for null.
    if (!ordem) {
        core::MessageDlg(QStringLiteral("Ordem de Compra não cadastrada ou já baixada!"), core::mtWarning, core::mbOK);
        numero.Clear();
        return;
    }
    LabelData->setText(ordem->dataEmissao.date().toString(QStringLiteral("dd/MM/yyyy")));
    LabelProcesso->setText(ordem->processo);
    LabelValor->setText(formats::FormatFloat(forms::FormatMoney, ordem->valor));
    // The document number is only what the user sees. This pair is the order's key, stored by
    // InsertSQL and passed on to the item generation.
    Q_Ordem_Compra_Entregue->FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).SetValue(ordem->ano);
    Q_Ordem_Compra_Entregue->FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).SetValue(ordem->numero);
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::b_pesquisaClick()
{
    DBEdit1->setFocus();
    forms::TF_PesquisaGlobal5 pesquisa(this);
    pesquisa.resize(750, pesquisa.height());
    // The money columns grouped with two decimals; the statement keeps the numbers.
    const QString dinheiro = QStringLiteral("###,###,###,##0.00");
    // The search gets the same supplier group key and issue date as the check in DBEdit1Exit, plus
    // the company.
    const QVariant escolhida =
        pesquisa.Open(sqlPesquisaOrdemCompra(),
                      db::Params{{QStringLiteral("FORNECEDOR"), chaveGrupoFornecedor(m_nota)},
                                 {QStringLiteral("DATA_EMISSAO"), m_nota.dataEmissao},
                                 {QStringLiteral("CODIGO_EMPRESA"), m_nota.codigoEmpresa}},
                      2, 1, 1, forms::pgSingle, {},
                      {{QStringLiteral("Valor"), dinheiro}, {QStringLiteral("Vr.Pendente"), dinheiro}, {QStringLiteral("Valor Índice"), dinheiro}});
    // With nothing chosen the record keeps the number it had and no check runs.
    if (escolhida.isNull())
        return;
    Q_Ordem_Compra_Entregue->FieldByName(QStringLiteral("NUMERO_ORDEM")).SetValue(escolhida.toString());
    DBEdit1Exit();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::B_GravaClick()
{
    limpaRotulos();
    // A null number means that none was entered or that the order check refused it.
    if (Q_Ordem_Compra_Entregue->FieldByName(QStringLiteral("NUMERO_ORDEM")).IsNull()) {
        core::MessageDlg(QStringLiteral("Ordem de Compra inválida!"), core::mtInformation, core::mbOK);
        return;
    }
    GeraItemEntrada();
    close();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::executaGeracao(double nota, int ano, int ordem)
{
    geraItemEntrada(Q_Ordem_Compra_Entregue->connection(), nota, ano, ordem);
}

// Does nothing when the geraItens service is unset or answers false.
void TF_Nota_Entrada_Detalhe_Ordem_Novo::GeraItemEntrada()
{
    if (!m_servicos.geraItens || !m_servicos.geraItens())
        return;
    dataset::Query &q = *Q_Ordem_Compra_Entregue;
    // The link is saved before the generation runs, so the generation does not work ahead of a
    // pending record. Edit then puts the record back in edit state, and the three keys are read
    // from it below.
    if (q.State() == dataset::dsInsert || q.State() == dataset::dsEdit) {
        Grava();
        q.Edit();
    }
    executaGeracao(q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat(), q.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).AsInteger(),
                   q.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsInteger());
    // The owning window rereads its items after the generation and before the totals are set.
    if (m_servicos.atualizaItens)
        m_servicos.atualizaItens();
    atualizaDados();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::atualizaDados()
{
    // The totals cover all orders linked to the invoice, not just the current one, so they are
    // recomputed from the database rather than added up here.
    if (m_servicos.aplicaTotais)
        m_servicos.aplicaTotais(totaisOrdensNota(Q_Ordem_Compra_Entregue->connection(), m_nota.sequencial));
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::B_NovoClick()
{
    limpaRotulos();
    dataset::Query &q = *Q_Ordem_Compra_Entregue;
    // The keys are read before the base handler runs, because afterwards the query may stand on a
    // new record whose order fields are empty.
    const double nota = q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
    const int ano = q.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).AsInteger();
    const int ordem = q.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsInteger();
    TF_DetailGrid2::B_NovoClick();
    // An open record without a document number is the fresh one, so the order kept above is the
    // one just left. For example, with order 2024/15 on screen, the generation gets 2024 and 15
    // although the current record is blank.
    if ((q.State() == dataset::dsInsert || q.State() == dataset::dsEdit) && q.FieldByName(QStringLiteral("NUMERO_ORDEM")).IsNull()) {
        executaGeracao(nota, ano, ordem);
        // The blank record is dropped and the links are read again from the database; the Append
        // at the end then starts another blank one, which takes a new key through OnNewRecord.
        q.Cancel();
        q.Close();
        q.Open();
        if (m_servicos.atualizaItens)
            m_servicos.atualizaItens();
        atualizaDados();
        q.Append();
    }
}

} // namespace korva::items
