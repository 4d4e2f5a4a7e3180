// The detail window's lists that hang off the invoice: related documents, freight links, the assets'
// history, sales-order invoices, attachments and return-occurrence bulletins. Each grid reads its list
// from the core; each button calls the core's rule or opens its dialog, and the list is read again.
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"

#include "entry_invoice/core/DocumentosRelacionadosNota.h"
#include "entry_invoice/core/VinculosNota.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/RecordProtocol.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/core/AnexosNota.h"
#include "items/windows/DialogosNota.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "items/windows/U_Nota_Entrada_Frete_Novo.h"
#include "items/windows/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "payables/core/AnexoTitulo.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

using namespace korva::core;
using namespace korva::entry_invoice::internal;

namespace korva::entry_invoice {

namespace {

// A read-only grid over a new query of the window, in `pai`'s layout.
ui::DBGrid *gradeDe(QWidget *dono, QWidget *pai, const char *nome, dataset::Query *&query, const char *nomeQuery, const QString &sql,
                    std::initializer_list<ColunaGrade> colunas)
{
    // The query is made first because the grid is built on top of it. `query` is a reference to
    // the window's own pointer, so this assignment also fills the field that the button handlers
    // and abreListasDocumentos use later.
    query = consultaDe(dono, nomeQuery, sql);
    return gradeSobre(pai, nome, query, colunas);
}

// Buttons in a row above the grid of a tab.
void botoesDe(QWidget *aba, QVBoxLayout *layout, std::initializer_list<std::tuple<QToolButton **, const char *, const char *, const char *>> lista)
{
    // The row has no parent until addLayout below hands it to the tab's layout, which then owns
    // it.
    auto *linha = new QHBoxLayout;
    // Each entry carries the address of a window's button pointer, so the loop creates the button
    // and fills the field in one step. The pointers are unset before this runs, so the clicks can
    // be connected only afterwards.
    for (auto [b, nome, legenda, dica] : lista) {
        *b = forms::control<QToolButton>(aba, nome, ControlKind::TSpeedButton);
        (*b)->setText(QString::fromUtf8(legenda));
        (*b)->setToolTip(QString::fromUtf8(dica));
        linha->addWidget(*b);
    }
    // The stretch takes up the spare width and keeps the buttons together at the left.
    linha->addStretch();
    layout->addLayout(linha);
}

// A null or non-numeric field reads as 0 here, so a caller cannot tell a missing value from a
// zero. Where that difference has to survive, as with CODIGO_CLIENTE in the bulletins, the code
// uses campo and keeps the QVariant.
double numero(const dataset::Query &q, const char *nome)
{
    return campo(q, nome).toDouble();
}

} // namespace

// Builds the six lists in the same order each time: the buttons, the grid with its query, then the
// connections, which need the widgets to exist. It installs a new layout on each tab and creates
// the queries, so it is meant to run once per window, and before abreListasDocumentos, which uses
// all of them. The grids get their rows there.
void TF_Nota_Entrada_Detalhe_Novo::montaAbasDocumentos()
{
    // Turns a member handler into a slot that runs inside forms::guarded. Several handlers end by
    // throwing (EAbort, Exception, Abort), and Qt does not support exceptions leaving a slot, so a
    // new handler should be connected through this wrapper as well.
    auto guard = [this](void (TF_Nota_Entrada_Detalhe_Novo::*f)()) { return [this, f] { forms::guarded([this, f] { (this->*f)(); }); }; };
    // The reference capture is fine because `liga` is used only during this method. What stays
    // connected is the lambda from `guard`, which holds `this` and the method pointer by value.
    auto liga = [&](QToolButton *b, void (TF_Nota_Entrada_Detalhe_Novo::*f)()) { connect(b, &QToolButton::clicked, this, guard(f)); };

    // "Documentos Relacionados".
    auto *docs = new QVBoxLayout(tsDocumentosRelacionados);
    auto *tipo = new QHBoxLayout;
    tipo->addWidget(new QLabel(QStringLiteral("Tipo"), tsDocumentosRelacionados));
    dbcomboTipo = forms::control<QComboBox>(tsDocumentosRelacionados, "dbcomboTipo", ControlKind::None);
    for (const auto &[codigo, descricao] : {std::pair{"NE", "Nota Entrada"}, std::pair{"NS", "Nota Saída"}, std::pair{"RG", "Recebimento de Gado"},
                                            std::pair{"NP", "Nota Fiscal Produtor"}, std::pair{"CT", "CT-e"}})
        dbcomboTipo->addItem(QString::fromUtf8(descricao), QString::fromLatin1(codigo));
    // A combo box selects its first item by itself when items are added. Index -1 clears that, so
    // "Nota Entrada" does not look chosen before the invoice's own type has been read.
    dbcomboTipo->setCurrentIndex(-1);
    tipo->addWidget(dbcomboTipo);
    checkRateioManual = forms::control<QCheckBox>(tsDocumentosRelacionados, "checkRateioManual", ControlKind::None);
    checkRateioManual->setText(QStringLiteral("Rateio Manual"));
    tipo->addWidget(checkRateioManual);
    tipo->addStretch();
    docs->addLayout(tipo);
    botoesDe(tsDocumentosRelacionados, docs,
             {{&b_addDocumentosRelacionados, "b_addDocumentosRelacionados", "Adiciona", "Adiciona registro "},
              {&B_modificaRef, "B_modificaRef", "Modifica", "Modifica registro "},
              {&b_delDocumentosRelacionados, "b_delDocumentosRelacionados", "Exclui", "Exclui registro "}});
    // The column order matters: other methods show and hide columns by position, 0 for
    // VALOR_RATEIO and 8 for VALOR_FRETE. A column inserted before either of them shifts those
    // numbers in the check box handler, in abreListasDocumentos and in dbcomboTipoCloseUp.
    view_DocRelacionados = gradeDe(this, tsDocumentosRelacionados, "view_DocRelacionados", q_DocumentosRelacionados, "q_DocumentosRelacionados",
                                   SQLDocumentosRelacionados(),
                                   {{"VALOR_RATEIO", "Rateio"}, {"ESPECIE", "Espécie"}, {"SERIE", "Série"}, {"NUMERO_DOCUMENTO", "Documento"},
                                    {"DATA_ENTRADA", "Data Entrada"}, {"DATA_EMISSAO", "Data Emissão"}, {"CLIENTE_FORNECEDOR", "Cliente/Fornecedor"},
                                    {"VALOR_TOTAL", "Valor Documento"}, {"VALOR_FRETE", "Valor Frete"}, {"SEQUENCIAL_ROMANEIO", "Romaneio"}});
    docs->addWidget(view_DocRelacionados);
    liga(b_addDocumentosRelacionados, &TF_Nota_Entrada_Detalhe_Novo::b_addDocumentosRelacionadosClick);
    liga(B_modificaRef, &TF_Nota_Entrada_Detalhe_Novo::B_modificaRefClick);
    liga(b_delDocumentosRelacionados, &TF_Nota_Entrada_Detalhe_Novo::b_delDocumentosRelacionadosClick);
    // `activated` fires on a choice made by the user and not on setCurrentIndex, so reloading the
    // lists can set the combo without putting the invoice into edit state.
    connect(dbcomboTipo, qOverload<int>(&QComboBox::activated), this, guard(&TF_Nota_Entrada_Detalhe_Novo::dbcomboTipoCloseUp));
    // `clicked` is used for the same reason as on the combo: setChecked during a reload does not
    // emit it, so showing the stored flag does not write it back.
    connect(checkRateioManual, &QCheckBox::clicked, this, [this](bool marcado) {
        forms::guarded([this, marcado] {
            dataset::Query &q = nota();
            // Edit is called only from a state that is neither edit nor insert, so an invoice
            // being inserted stays an insert.
            if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert)
                q.Edit();
            // The flag is stored as the text "1" or "0", and the readers compare it with "1", so
            // an empty field counts as unchecked. The share column follows the flag at once,
            // without reloading the list.
            q.FieldByName(QStringLiteral("RATEIO_MANUAL")).SetValue(marcado ? QStringLiteral("1") : QStringLiteral("0"));
            view_DocRelacionados->Columns(0).Visible = marcado;
        });
    });

    // "Rateio de Frete".
    auto *frete = new QVBoxLayout(TabSheetFrete);
    botoesDe(TabSheetFrete, frete,
             {{&B_Adiciona_Nota, "B_Adiciona_Nota", "Adiciona", "Adiciona registro "}, {&B_Exclui_Nota, "B_Exclui_Nota", "Exclui", "Exclui registro "}});
    view_FreteNota = gradeDe(this, TabSheetFrete, "view_FreteNota", Q_Frete_Nota, "Q_Frete_Nota", SQLFreteNota(),
                             {{"ESPECIE", "Esp."}, {"NOTA_ENTRADA", "Nota Entrada"}, {"SERIE", "Série"}, {"CODIGO_FORNECEDOR", "Fornecedor"},
                              {"RAZAO_SOCIAL", "Razão Social"}, {"VALOR_TOTAL", "Valor"}});
    frete->addWidget(view_FreteNota);
    liga(B_Adiciona_Nota, &TF_Nota_Entrada_Detalhe_Novo::B_Adiciona_NotaClick);
    liga(B_Exclui_Nota, &TF_Nota_Entrada_Detalhe_Novo::B_Exclui_NotaClick);

    // "Histórico do Bem".
    auto *historico = new QVBoxLayout(TabSheetEquipamento);
    botoesDe(TabSheetEquipamento, historico,
             {{&b_AdicionaHistorico, "b_AdicionaHistorico", "Adiciona", "Adiciona registro "},
              {&b_ModificaHist, "b_ModificaHist", "Modifica", "Modifica registro "},
              {&b_ExcluiHistorico, "b_ExcluiHistorico", "Exclui", "Exclui registro "}});
    view_HistoricoEquip = gradeDe(this, TabSheetEquipamento, "view_HistoricoEquip", Q_HistoricoEquip, "Q_HistoricoEquip", SQLHistoricoEquip(),
                                  {{"CODIGO_BEM", "Bem"}, {"DESCRICAO", "Descrição"}, {"OBSERVACAO", "Observação"}});
    historico->addWidget(view_HistoricoEquip);
    liga(b_AdicionaHistorico, &TF_Nota_Entrada_Detalhe_Novo::b_AdicionaHistoricoClick);
    liga(b_ModificaHist, &TF_Nota_Entrada_Detalhe_Novo::b_ModificaHistClick);
    liga(b_ExcluiHistorico, &TF_Nota_Entrada_Detalhe_Novo::b_ExcluiHistoricoClick);

    // "Invoices", with the sum of the values in the footer.
    auto *invoices = new QVBoxLayout(TabInvoice);
    botoesDe(TabInvoice, invoices,
             {{&SpeedButton4, "SpeedButton4", "Adiciona", "Adiciona registro "}, {&SpeedButton6, "SpeedButton6", "Exclui", "Exclui registro "}});
    view_NotaEntradaInvoice = gradeDe(this, TabInvoice, "view_NotaEntradaInvoice", Q_NotaEntradaInvoice, "Q_NotaEntradaInvoice", SQLNotaEntradaInvoice(),
                                      {{"CODIGO_EMPRESA", "Empresa"}, {"NUMERO_INVOICE", "Número Invoice"}, {"ID_ORDEM_VENDA", "Ordem de Venda"},
                                       {"DESCRICAO", "Descrição"}, {"VALOR", "Valor Despesa"}});
    // Column 4 is VALOR. The position has to follow the column list above if that list changes.
    view_NotaEntradaInvoice->Columns(4).FooterKind = ui::GridColumn::Sum;
    view_NotaEntradaInvoice->Columns(4).FooterFormat = QStringLiteral("0.00");
    invoices->addWidget(view_NotaEntradaInvoice);
    liga(SpeedButton4, &TF_Nota_Entrada_Detalhe_Novo::SpeedButton4Click);
    liga(SpeedButton6, &TF_Nota_Entrada_Detalhe_Novo::SpeedButton6Click);

    // "Anexos": a click on the file name opens it.
    auto *anexos = new QVBoxLayout(tabAnexos);
    botoesDe(tabAnexos, anexos,
             {{&B_AdicionaAnexos, "B_AdicionaAnexos", "Adiciona", "Adiciona Anexo"},
              {&B_ExcluiAnexos, "B_ExcluiAnexos", "Exclui", "Exclui Anexo"},
              {&B_ModificaAnexos, "B_ModificaAnexos", "Modifica", "Modifica Anexo"}});
    view_Anexos = gradeDe(this, tabAnexos, "view_Anexos", Q_NotaEntradaAnexos, "Q_NotaEntradaAnexos", payables::SQLNotaEntradaAnexos(),
                          {{"ORIGEM", "Origem"}, {"DESCRICAO", "Descrição"}, {"NOME_ARQUIVO", "Arquivo"}});
    anexos->addWidget(view_Anexos);
    liga(B_AdicionaAnexos, &TF_Nota_Entrada_Detalhe_Novo::B_AdicionaAnexosClick);
    liga(B_ModificaAnexos, &TF_Nota_Entrada_Detalhe_Novo::B_ModificaAnexosClick);
    liga(B_ExcluiAnexos, &TF_Nota_Entrada_Detalhe_Novo::B_ExcluiAnexosClick);
    // The rule for changing or deleting an attachment depends on the row's TIPO, so the buttons
    // are set again each time the cursor moves to another row.
    Q_NotaEntradaAnexos->AfterScroll = [this](dataset::DataSet &) { forms::guarded([this] { Q_NotaEntradaAnexosAfterScroll(); }); };
    // Column 2 is NOME_ARQUIVO, the third in the list above. Clicks on the other columns just
    // select the row.
    connect(view_Anexos, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 2)
            forms::guarded([this] { cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(); });
    });

    // "Boletim Ocorrência" in the header.
    if (!GroupBox6->layout())
        new QVBoxLayout(GroupBox6);
    auto *boletins = qobject_cast<QVBoxLayout *>(GroupBox6->layout());
    botoesDe(GroupBox6, boletins,
             {{&SpeedButton8, "SpeedButton8", "Adiciona", "Adiciona registro "}, {&SpeedButton9, "SpeedButton9", "Exclui", "Exclui registro "}});
    view_BoletimOcorrencia = gradeDe(this, GroupBox6, "view_BoletimOcorrencia", Q_BO, "Q_BO", SQLBoletinsNota(),
                                     {{"ID_BOLETIM_OCORRENCIA_DEV", "B.O."}, {"DATA", "Data"}, {"SEQUENCIAL_PEDIDO", "Pedido"}, {"NF", "N.F."},
                                      {"TIPO_DEVOLUCAO", "Tipo Devolução"}});
    if (boletins)
        boletins->addWidget(view_BoletimOcorrencia);
    liga(SpeedButton8, &TF_Nota_Entrada_Detalhe_Novo::SpeedButton8Click);
    liga(SpeedButton9, &TF_Nota_Entrada_Detalhe_Novo::SpeedButton9Click);
}

// Reads the six lists again for the current invoice and then brings the combo, the check box, the
// optional columns and the attachment buttons into line with what was read. The handlers call it
// after their work, so state that depends on the lists belongs here and not in each handler.
void TF_Nota_Entrada_Detalhe_Novo::abreListasDocumentos()
{
    // Without a main table there is no invoice to take the key from, so the lists are left as they
    // are.
    if (!MainTable)
        return;
    const QVariant chave = campo(nota(), "SEQUENCIAL_NOTA_ENTRADA");
    reabreCom(q_DocumentosRelacionados, "SEQUENCIAL_NOTA_ENTRADA", chave);
    // The same invoice key goes to a parameter with another name: here the open invoice stands on
    // the freight side of the link, and the rows show the entry invoices tied to it.
    reabreCom(Q_Frete_Nota, "SEQUENCIAL_NOTA_FRETE", chave);
    reabreCom(Q_HistoricoEquip, "SEQUENCIAL_NOTA_ENTRADA", chave);
    reabreCom(Q_NotaEntradaInvoice, "SEQUENCIAL_NOTA_ENTRADA", chave);
    reabreCom(Q_NotaEntradaAnexos, "SEQUENCIAL_NOTA_ENTRADA", chave);
    reabreCom(Q_BO, "SEQUENCIAL_NOTA_ENTRADA", chave);
    // The sum is kept in a field for verificaSomaInvoices, which does not compute it again. That
    // check is therefore valid only after this method has run.
    valor_total_invoice = somaInvoices(nota().connection(), chave.toDouble());
    // One kind of related documents per invoice: fixed while it has rows.
    const int i = dbcomboTipo->findData(texto(nota(), "TIPO_DOCUMENTOS_RELACIONADOS"));
    // findData gives -1 for an empty or unknown code, which leaves the combo with nothing
    // selected.
    dbcomboTipo->setCurrentIndex(i);
    const bool temDocumentos = !q_DocumentosRelacionados->IsEmpty();
    dbcomboTipo->setEnabled(!temDocumentos);
    checkRateioManual->setChecked(texto(nota(), "RATEIO_MANUAL") == QLatin1String("1"));
    // The split mode is locked together with the type while there are rows, since the existing
    // rows were entered under that mode. Deleting the last row and reloading unlocks both.
    checkRateioManual->setEnabled(!temDocumentos);
    const EstadoTipoDocumentos e = estadoTipoDocumentos(texto(nota(), "TIPO_DOCUMENTOS_RELACIONADOS"), campo(nota(), "EH_FRETE").toInt() == 1, false);
    checkRateioManual->setVisible(e.rateioManualVisivel);
    // Reads the state back from the check box, so it has to come after setChecked above.
    view_DocRelacionados->Columns(0).Visible = checkRateioManual->isChecked();
    view_DocRelacionados->Columns(8).Visible = e.valorFreteVisivel;
    // The buttons depend on the invoice's SITUACAO as well as on the attachment row, so they are
    // worked out again on each reload and not just when the cursor moves.
    Q_NotaEntradaAnexosAfterScroll();
}

// --- Related documents --------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::dbcomboTipoCloseUp()
{
    // The item data holds the two-letter code, such as "CT" for the item shown as "CT-e". The code
    // is what goes into the invoice, and abreListasDocumentos looks it up again with findData.
    const QString tipo = dbcomboTipo->currentData().toString();
    dataset::Query &q = nota();
    if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert)
        q.Edit();
    q.FieldByName(QStringLiteral("TIPO_DOCUMENTOS_RELACIONADOS")).SetValue(tipo);
    // Uses the same rule as the reload, but with the type just chosen, so the screen changes
    // before anything is saved.
    const EstadoTipoDocumentos e = estadoTipoDocumentos(tipo, campo(q, "EH_FRETE").toInt() == 1, false);
    checkRateioManual->setVisible(e.rateioManualVisivel);
    checkRateioManual->setEnabled(e.rateioManualVisivel);
    // A type without manual split must not keep a "1" left over from the type chosen before. The
    // field and the check box are both reset, because setChecked does not emit `clicked` and so
    // would not write the field.
    if (!e.rateioManualVisivel) {
        q.FieldByName(QStringLiteral("RATEIO_MANUAL")).SetValue(QStringLiteral("0"));
        checkRateioManual->setChecked(false);
    }
    view_DocRelacionados->Columns(8).Visible = e.valorFreteVisivel;
}

void TF_Nota_Entrada_Detalhe_Novo::b_addDocumentosRelacionadosClick()
{
    if (!b_addDocumentosRelacionados->isEnabled())
        return;
    // A null id asks for a new row; B_modificaRefClick passes the id of the current row through
    // the same path.
    editaDocumentoRelacionado({});
}

void TF_Nota_Entrada_Detalhe_Novo::B_modificaRefClick()
{
    if (!B_modificaRef->isEnabled() || q_DocumentosRelacionados->IsEmpty())
        return;
    dataset::Query &d = *q_DocumentosRelacionados;
    // The refusal applies to a row marked "Inconsistência" while the invoice is in edit state; in
    // other states the row goes on to the dialog.
    if (texto(d, "TIPO") == QStringLiteral("Inconsistência") && nota().State() == dataset::dsEdit) {
        MessageDlg(QStringLiteral("Operação Não Permitida! Não é possível alterar este registro pois não foi encontrado no sistema após a importação!"
                                  "Por favor, exclua e lance-o novamente!"),
                   mtWarning, mbOK);
        // The user has already seen the message, so the throw just ends the handler before the
        // dialog opens.
        throw core::EAbort();
    }
    editaDocumentoRelacionado(campo(d, "ID_NOTA_ENTRADA_DOCUMENTOS"));
}

// Adds a related document when `id` is null, otherwise changes that row. The order of steps
// matters: the old row is copied, the invoice is saved, the dialog's data is read from the saved
// invoice, and the lists are reloaded on the way out.
void TF_Nota_Entrada_Detalhe_Novo::editaDocumentoRelacionado(const QVariant &id)
{
    dataset::Query &q = nota();
    // The row to change, read before the save since the list is reopened by it: its stored columns and the
    // partner and descriptions the list shows.
    items::LinhaDocumento alterada;
    if (!id.isNull()) {
        dataset::Query &d = *q_DocumentosRelacionados;
        // The stored rows come from the core and not from the grid's query, and are matched on the
        // id as a number. If none matches, `alterada` holds just the four display values added
        // below.
        for (const items::LinhaDocumento &l : items::documentosDaNota(q.connection(), numero(q, "SEQUENCIAL_NOTA_ENTRADA")))
            if (l.value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).toDouble() == id.toDouble())
                alterada = l;
        for (const char *c : {"CLIENTE_FORNECEDOR", "DESCRICAO_FORNECEDOR", "DESCRICAO_NOTA", "DESC_PROPRIEDADE_RURAL"})
            alterada[QString::fromLatin1(c)] = campo(d, c);
    }
    // Only a change to an existing row puts the invoice into edit here. For a new row its state is
    // left as it was for the save that follows.
    if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert && !id.isNull())
        q.Edit();
    // The related row refers to the invoice by SEQUENCIAL_NOTA_ENTRADA, so the invoice has to be
    // stored first. The key and the other values for the dialog are read after this call for that
    // reason.
    forms::gravaPaiAntesDoFilho(q, OnCommit);
    items::NotaReferenciadora r;
    r.sequencial = numero(q, "SEQUENCIAL_NOTA_ENTRADA");
    r.tipoDocumentos = texto(q, "TIPO_DOCUMENTOS_RELACIONADOS");
    r.rateioManual = texto(q, "RATEIO_MANUAL") == QLatin1String("1") ? 1 : 0;
    r.codigoFornecedor = numero(q, "CODIGO_FORNECEDOR");
    r.codigoCliente = numero(q, "CODIGO_CLIENTE");
    r.categoria = int(numero(q, "SEQUENCIAL_CATEGORIA_ENTRADA"));
    r.valorTotal = numero(q, "VALOR_TOTAL");
    r.empresa = texto(q, "RAZAO_SOCIAL_EMPRESA");
    r.notaFrete = categoria.vNF_Frete;
    items::TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo dialogo(q.connection(), r, this);
    NotaDocumentos n;
    // Copies `r` as it is now, so its fields have to be filled before this line. `n` serves to
    // prefill a new row; a change uses `alterada` instead.
    n.referencia = r;
    n.razaoSocialFornecedor = texto(q, "RAZAO_SOCIAL_FORNECEDOR");
    n.idPropriedadeRural = campo(q, "ID_PROPRIEDADE_RURAL");
    n.descPropriedadeRural = texto(q, "DESC_PROPRIEDADE_RURAL");
    n.dataEmissao = campo(q, "DATA_EMISSAO");
    dialogo.linha = id.isNull() ? novaLinhaDocumento(q.connection(), n) : alterada;
    // The destructor reloads the lists however the method ends, also when the dialog throws. It is
    // declared after `dialogo`, so the reload runs first and the dialog is destroyed after it.
    struct Reabre
    {
        TF_Nota_Entrada_Detalhe_Novo *self;
        ~Reabre() { self->abreListasDocumentos(); }
    } reabre{this};
    dialogo.exec();
}

void TF_Nota_Entrada_Detalhe_Novo::b_delDocumentosRelacionadosClick()
{
    if (!b_delDocumentosRelacionados->isEnabled() || q_DocumentosRelacionados->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Confirma exclusão do registro?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // The id is taken from the grid's current row, so it has to be read before the reload moves
    // the cursor.
    excluiDocumentoRelacionado(nota().connection(), numero(*q_DocumentosRelacionados, "ID_NOTA_ENTRADA_DOCUMENTOS"));
    abreListasDocumentos();
}

// --- Freight links and the assets' history, through their dialogs ---------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::B_Adiciona_NotaClick()
{
    if (!B_Adiciona_Nota->isEnabled())
        return;
    // The dialog is looked up by class name and then cast. If the lookup gives nothing of that
    // type, the cast is null, no dialog opens and the lists are still reloaded.
    if (auto *d = dynamic_cast<items::TF_Nota_Entrada_Frete_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Frete_Novo"))))
        d->abre();
    abreListasDocumentos();
}

void TF_Nota_Entrada_Detalhe_Novo::B_Exclui_NotaClick()
{
    if (!B_Exclui_Nota->isEnabled() || Q_Frete_Nota->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    excluiFreteNota(nota().connection(), numero(*Q_Frete_Nota, "SEQUENCIAL_FRETE_NOTA_ENTRADA"));
    abreListasDocumentos();
}

void TF_Nota_Entrada_Detalhe_Novo::b_AdicionaHistoricoClick()
{
    if (!b_AdicionaHistorico->isEnabled())
        return;
    if (auto *d = dynamic_cast<items::TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo *>(
            dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo"))))
        d->abre();
    abreListasDocumentos();
}

void TF_Nota_Entrada_Detalhe_Novo::b_ModificaHistClick()
{
    if (!b_ModificaHist->isEnabled() || Q_HistoricoEquip->IsEmpty())
        return;
    // Same dialog as for adding: `abre` without an argument starts a new entry, and with an id it
    // opens that entry.
    if (auto *d = dynamic_cast<items::TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo *>(
            dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo"))))
        d->abre(numero(*Q_HistoricoEquip, "ID_HISTORICO_NOTA_EQUIPAMENTO"));
    abreListasDocumentos();
}

void TF_Nota_Entrada_Detalhe_Novo::b_ExcluiHistoricoClick()
{
    if (!b_ExcluiHistorico->isEnabled() || Q_HistoricoEquip->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    excluiHistoricoEquipamento(nota().connection(), numero(*Q_HistoricoEquip, "ID_HISTORICO_NOTA_EQUIPAMENTO"));
    abreListasDocumentos();
}

// --- Sales-order invoices -------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton4Click()
{
    if (!SpeedButton4->isEnabled() || !forms::F_PesquisaGlobal5)
        return;
    dataset::Query &q = nota();
    // The link needs a stored invoice to refer to. The save comes before the search, so the
    // invoice stays saved even if the user then cancels the search or the value.
    forms::gravaPaiAntesDoFilho(q, OnCommit);
    const QVariant id = forms::F_PesquisaGlobal5->Open(SQLPesquisaInvoice(), db::Params{}, 2, 3, 3, forms::pgSingle);
    if (id.isNull())
        return;
    QString valor;
    if (!InputQuery(QStringLiteral("Invoices"), QStringLiteral("Valor Despesa"), valor))
        return;
    bool ok = false;
    // Reads the number in Brazilian notation: points are dropped as thousands separators, then the
    // comma becomes the decimal point. "1.234,56" turns into "1234,56", then "1234.56". A point is
    // never taken as decimal, so "12.50" gives 1250. The work is done on a copy, which keeps the
    // typed text for the error message; an empty answer fails the conversion and is refused.
    const double v = QString(valor).replace(QLatin1Char('.'), QString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' não é um valor válido.").arg(valor));
    try {
        gravaInvoiceNota(q.connection(), numero(q, "SEQUENCIAL_NOTA_ENTRADA"), numero(q, "VALOR_TOTAL"), 0, id, v);
    } catch (const RecusaVinculo &r) {
        // The core reports its refusals with one exception type, so the sum check is recognised by
        // its text: a sum of 1 against a total of 0 is built here just to get that message. This
        // holds as long as the message does not contain the amounts.
        const bool soma = r.mensagem == mensagemSomaInvoices(1, 0); // the sum check answers with the error icon
        MessageDlg(r.mensagem, soma ? mtError : mtWarning, mbOK);
        // Ends the handler here, so after a refusal neither the reload nor the sum check below
        // runs.
        Abort();
    }
    abreListasDocumentos();
    // Must follow the reload, which is what refreshes valor_total_invoice with the new row
    // included.
    verificaSomaInvoices();
}

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton6Click()
{
    if (!SpeedButton6->isEnabled() || Q_NotaEntradaInvoice->IsEmpty())
        return;
    // The invoice is saved before the question is asked, so answering no keeps the row but does
    // not undo the save.
    forms::gravaPaiAntesDoFilho(nota(), OnCommit);
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    excluiInvoiceNota(nota().connection(), numero(*Q_NotaEntradaInvoice, "ID_NOTA_ENTRADA_INVOICE"));
    abreListasDocumentos();
    verificaSomaInvoices();
}

// Compares the sum of the linked invoices with the invoice's total and shows the core's message;
// an empty message means there is nothing to report. It changes no data and stops nothing: the add
// or delete before it has already been done.
void TF_Nota_Entrada_Detalhe_Novo::verificaSomaInvoices()
{
    const QString m = mensagemSomaInvoices(valor_total_invoice.toDouble(), numero(nota(), "VALOR_TOTAL"));
    if (m.isEmpty())
        return;
    MessageDlg(m, mtError, mbOK);
    // The grid sits on a tab that may not be the current one, and focus is moved only when it can
    // be seen.
    if (view_NotaEntradaInvoice->isVisible())
        view_NotaEntradaInvoice->setFocus();
}

// --- Attachments ----------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::Q_NotaEntradaAnexosAfterScroll()
{
    const BotoesAnexo b = botoesAnexo(texto(nota(), "SITUACAO"), texto(*Q_NotaEntradaAnexos, "TIPO"));
    // The rule can also say that nothing changes; then both buttons keep the state they had for
    // the previous row. The add button is not governed by this method.
    if (!b.mudar)
        return;
    B_ModificaAnexos->setEnabled(b.habilitado);
    B_ExcluiAnexos->setEnabled(b.habilitado);
}

void TF_Nota_Entrada_Detalhe_Novo::B_AdicionaAnexosClick()
{
    if (!B_AdicionaAnexos->isEnabled())
        return;
    dataset::Query &q = nota();
    forms::gravaPaiAntesDoFilho(q, OnCommit);
    // An id of 0 marks a new attachment, so the file name and description start empty.
    // B_ModificaAnexosClick fills the same four values from the current row. SITUACAO goes along
    // in both cases.
    if (auto *d = dynamic_cast<items::TF_Nota_Entrada_Detalhe_Anexos_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Anexos_Novo"))))
        d->editaAnexo({0, numero(q, "SEQUENCIAL_NOTA_ENTRADA"), {}, {}}, texto(q, "SITUACAO"));
    abreListasDocumentos();
}

void TF_Nota_Entrada_Detalhe_Novo::B_ModificaAnexosClick()
{
    // The list also holds attachments whose TIPO is not "N". Those can be opened by a click on the
    // file name but are not changed from here, whatever state the button is in.
    if (!B_ModificaAnexos->isEnabled() || Q_NotaEntradaAnexos->IsEmpty() || texto(*Q_NotaEntradaAnexos, "TIPO") != QLatin1String("N"))
        return;
    dataset::Query &q = nota();
    forms::gravaPaiAntesDoFilho(q, OnCommit);
    if (auto *d = dynamic_cast<items::TF_Nota_Entrada_Detalhe_Anexos_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Anexos_Novo"))))
        d->editaAnexo({numero(*Q_NotaEntradaAnexos, "ID_ANEXO"), numero(q, "SEQUENCIAL_NOTA_ENTRADA"), texto(*Q_NotaEntradaAnexos, "NOME_ARQUIVO"),
                       texto(*Q_NotaEntradaAnexos, "DESCRICAO")},
                      texto(q, "SITUACAO"));
    abreListasDocumentos();
}

void TF_Nota_Entrada_Detalhe_Novo::B_ExcluiAnexosClick()
{
    if (!B_ExcluiAnexos->isEnabled() || Q_NotaEntradaAnexos->IsEmpty() || texto(*Q_NotaEntradaAnexos, "TIPO") != QLatin1String("N"))
        return;
    forms::gravaPaiAntesDoFilho(nota(), OnCommit);
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    try {
        // The situation is passed along with the id, so the core applies its own rule and can
        // still refuse when the button was enabled. The refusal arrives as RecusaAnexo.
        items::excluiAnexo(nota().connection(), texto(nota(), "SITUACAO"), numero(*Q_NotaEntradaAnexos, "ID_ANEXO"));
    } catch (const items::RecusaAnexo &r) {
        MessageDlg(r.mensagem, mtError, mbOK);
        Abort();
    }
    abreListasDocumentos();
}

void TF_Nota_Entrada_Detalhe_Novo::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick()
{
    // A click can reach this with the list closed or without rows, and then there is no current
    // row to read. Active is tested before the row count.
    if (!Q_NotaEntradaAnexos->Active() || Q_NotaEntradaAnexos->IsEmpty())
        return;
    // The list mixes attachments of different types, so TIPO is passed together with the id.
    abreAnexoNota(nota().connection(), texto(*Q_NotaEntradaAnexos, "TIPO"), numero(*Q_NotaEntradaAnexos, "ID_ANEXO"));
}

// --- Bulletins ------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton8Click()
{
    if (!SpeedButton8->isEnabled() || !forms::F_PesquisaGlobal5)
        return;
    dataset::Query &q = nota();
    // The search is narrowed to the invoice's company and customer, by code and by CGC. An invoice
    // without a customer code sends 0, because numero reads null as 0.
    const QVariant id = forms::F_PesquisaGlobal5->Open(SQLPesquisaBoletins(),
                                                       db::Params{{QStringLiteral("EMPRESA"), numero(q, "CODIGO_EMPRESA")},
                                                                  {QStringLiteral("CLIENTE"), numero(q, "CODIGO_CLIENTE")},
                                                                  {QStringLiteral("CGC"), texto(q, "CGC_CLIENTE")}},
                                                       1, 1, 1, forms::pgSingle);
    if (id.isNull())
        return;
    // Moving the focus makes DBEdit7's focus-out happen now, before the fields below receive the
    // bulletin's values, and not afterwards on top of them.
    if (DBEdit7->hasFocus())
        DBEdit29->setFocus();
    // Writes the four values a bulletin can change in the invoice. It is used from the callback
    // and after the call, so it checks the state itself: the save in the callback may have closed
    // the edit.
    auto escreve = [&q](const ValoresNotaBoletim &v) {
        if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert)
            q.Edit();
        q.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).SetValue(v.totalProdutos);
        q.FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(v.valorTotal);
        q.FieldByName(QStringLiteral("CODIGO_CLIENTE")).SetValue(v.codigoCliente);
        q.FieldByName(QStringLiteral("DATA_EMISSAO")).SetValue(v.dataEmissao);
    };
    // Taken before anything is written. The core uses it as the starting point for the new values,
    // and the catch below uses it to put the totals back.
    const ValoresNotaBoletim antes{numero(q, "TOTAL_PRODUTOS"), numero(q, "VALOR_TOTAL"), campo(q, "CODIGO_CLIENTE"), campo(q, "DATA_EMISSAO")};
    // Has to be read before the call, since afterwards the bulletin may already be linked.
    const bool primeiro = Q_BO->IsEmpty();
    try {
        // For the first bulletin the values reach the invoice through the callback, which writes
        // them, runs DBEdit1Exit by hand because a value set in code causes no focus change, and
        // saves the invoice. The date comes from the database server, so it does not depend on the
        // workstation's clock.
        const ValoresNotaBoletim novos =
            adicionaBoletim(q.connection(), numero(q, "SEQUENCIAL_NOTA_ENTRADA"), id.toDouble(), !primeiro, categoria.v_atualiza_boletim, antes,
                            q.connection().serverDateTime().date(), [&](const ValoresNotaBoletim &v) {
                                escreve(v);
                                DBEdit1Exit();
                                forms::gravaPaiAntesDoFilho(q, OnCommit);
                            });
        // From the second bulletin on, the returned values are written here. This leaves the
        // invoice in edit state, with the new totals still to be saved.
        if (!primeiro)
            escreve(novos);
    } catch (const RecusaVinculo &r) {
        // The totals are put back only while the record is open for editing. In any other state
        // the fields are left alone and no new edit is started.
        if (q.State() == dataset::dsEdit || q.State() == dataset::dsInsert) {
            q.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).SetValue(antes.totalProdutos);
            q.FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(antes.valorTotal);
        }
        // The icon is chosen by the beginning of the core's message, so rewording that text there
        // turns the warning into an error icon here.
        const bool semItens = r.mensagem.startsWith(QStringLiteral("Não foram encontrados itens"));
        MessageDlg(r.mensagem, semItens ? mtWarning : mtError, mbOK);
    }
    // Runs after a refusal too, because the catch above does not abort, so the list and the
    // buttons show what is really stored.
    abreListasDocumentos();
}

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton9Click()
{
    if (!SpeedButton9->isEnabled() || Q_BO->IsEmpty())
        return;
    dataset::Query &q = nota();
    if (MessageDlg(QStringLiteral("Deseja excluir o registro selecionado?"), mtConfirmation, mbYes | mbNo) == mrYes) {
        const ValoresNotaBoletim antes{numero(q, "TOTAL_PRODUTOS"), numero(q, "VALOR_TOTAL"), campo(q, "CODIGO_CLIENTE"), campo(q, "DATA_EMISSAO")};
        try {
            // The core removes the link and returns the invoice's values without that bulletin.
            // Just the two totals are written back; customer and issue date stay as they are. If
            // the core refuses, the exception skips the writing and the totals do not change.
            const ValoresNotaBoletim v = removeBoletim(q.connection(), numero(q, "SEQUENCIAL_NOTA_ENTRADA"), numero(*Q_BO, "ID_BOLETIM_OCORRENCIA_DEV"),
                                                       categoria.v_atualiza_boletim, antes);
            if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert)
                q.Edit();
            q.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).SetValue(v.totalProdutos);
            q.FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(v.valorTotal);
        } catch (const RecusaVinculo &r) {
            MessageDlg(r.mensagem, mtError, mbOK);
        }
    }
    // Also reached when the user answers no or the core refuses; the reload then just reads the
    // same rows again.
    abreListasDocumentos();
}

} // namespace korva::entry_invoice
