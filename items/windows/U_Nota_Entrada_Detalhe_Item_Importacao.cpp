// The item window's tab "Importação": the import declaration with its clearance, the exporter, the customs
// values, the intermediary with the transport route, and the declaration's additions through their dialog.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "items/core/ImportacaoItem.h"
#include "items/windows/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "items/windows/ControlesItem.h"
#include "items/windows/LinhaEditada.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/DataControls.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace korva::items {

namespace {

// The code of column 1 of the row chosen; the search starts on column `pesquisa`.
QVariant escolheImportacao(QWidget *dono, const QString &sql, const db::Params &params, int pesquisa = 1)
{
    // The dialog lives on the stack and is gone once this returns, so callers keep just the
    // returned value. They treat a null result as nothing chosen and leave the item as it was.
    forms::TF_PesquisaGlobal5 dialogo(dono);
    return dialogo.Open(sql, params, 1, pesquisa, 1, forms::pgWordSearch);
}

// Gives the texts "1" to "n", the stored values of a radio group whose codes follow the order of
// its captions. numerados(3) gives "1", "2", "3", so choosing the third caption stands for "3"; n
// = 0 gives an empty list.
QStringList numerados(int n)
{
    QStringList v;
    for (int i = 1; i <= n; ++i)
        v << QString::number(i);
    return v;
}

} // namespace

// Builds the tab in one pass: pages first, then the controls bound to the item, then the additions
// grid, and the handlers last. With the handlers connected at the end, nothing done while building
// can run one of them on controls that do not exist yet. What the tab shows for an item is decided
// later, in mostraAbaImportacao.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbaImportacao()
{
    TSImportacao = abaInferior("TSImportacao", QStringLiteral("Importação"));
    // The cast is unchecked, so the page returned by abaInferior must carry a QFormLayout.
    auto *layout = static_cast<QFormLayout *>(TSImportacao->layout());
    // The declaration, its values and the intermediary on pages of their own; the additions below them.
    PageControlImportacao = new QTabWidget(TSImportacao);
    PageControlImportacao->setObjectName(QStringLiteral("PageControlImportacao"));
    layout->addRow(PageControlImportacao);
    // Each page gets its QFormLayout here because `formulario` below casts the page's layout
    // without checking it. A page made without one would break every helper that adds a row.
    auto pagina = [&](const char *nome, const QString &legenda) {
        auto *w = new QWidget(PageControlImportacao);
        w->setObjectName(QString::fromLatin1(nome));
        w->setLayout(new QFormLayout);
        PageControlImportacao->addTab(w, legenda);
        return w;
    };
    TSDeclaracaoImportacao = pagina("TSDeclaracaoImportacao", QStringLiteral("Declaração de Importação"));
    TSValoresImportacao = pagina("TSValoresImportacao", QStringLiteral("Valores"));
    TSIntermediador = pagina("TSIntermediador", QStringLiteral("Intermediador"));
    auto formulario = [](QWidget *w) { return static_cast<QFormLayout *>(w->layout()); };
    // Captions and values are paired by position, so both lists need the same length and order.
    // For TIPO_DI the second caption, the simplified declaration, goes with "1".
    auto radio = [&](QWidget *dono, const char *nome, const char *campo, const QString &titulo, const QStringList &itens, const QStringList &valores) {
        auto *r = forms::control<ui::DBRadioGroup>(dono, nome, ui::ControlKind::None);
        r->setTitle(titulo);
        r->SetItems(itens);
        r->SetValues(valores);
        r->SetDataSource(DS_Item_Entrada);
        r->SetDataField(QString::fromLatin1(campo));
        formulario(dono)->addRow(r);
        return r;
    };
    auto botao = [&](QWidget *dono, ui::DBEdit *e, const char *nome) {
        auto *b = forms::control<QToolButton>(dono, nome, ui::ControlKind::TSpeedButton);
        e->SetLookupButton(b);
        formulario(dono)->addRow(QString(), b);
        return b;
    };
    auto rotulo = [&](QWidget *dono, const char *nome) {
        auto *l = forms::control<QLabel>(dono, nome, ui::ControlKind::TLabel);
        formulario(dono)->addRow(QString(), l);
        return l;
    };
    // An edit of the item's column under its caption.
    auto campo = [&](QWidget *dono, const char *nome, const char *coluna, const QString &legenda) {
        ui::DBEdit *e = edit(dono, nome, coluna);
        // The caption is changed after edit() has added the row. If the row has no QLabel the cast
        // gives null and the row stays as it is.
        if (auto *l = qobject_cast<QLabel *>(formulario(dono)->labelForField(e)))
            l->setText(legenda);
        return e;
    };
    QWidget *declaracao = TSDeclaracaoImportacao;
    rgTipoDi = radio(declaracao, "rgTipoDi", "TIPO_DI", QStringLiteral("Tipo DI"),
                     {QStringLiteral("Declaração de Importação"), QStringLiteral("Declaração Simplificada de Importação")},
                     {QStringLiteral("0"), QStringLiteral("1")});
    DBEdit_NumeroDi = campo(declaracao, "DBEdit_NumeroDi", "NUMERO_DI", QStringLiteral("Número DI"));
    DBEdit_NumeroAcDraw = campo(declaracao, "DBEdit_NumeroAcDraw", "NUMERO_ACDRAW", QStringLiteral("Ato Concessório Drawback"));
    campo(declaracao, "DBEdit_DataRegistroDi", "DATA_REGISTRO_DI", QStringLiteral("Data Registro DI"));
    DBEdit_UfDesembaraco = campo(declaracao, "DBEdit_UfDesembaraco", "UF_DESEMBARACO", QStringLiteral("UF Desembaraço"));
    b_ufDesembaraco = botao(declaracao, DBEdit_UfDesembaraco, "b_ufDesembaraco");
    lbUfDesembaraco = rotulo(declaracao, "lbUfDesembaraco");
    campo(declaracao, "DBEdit_LocalDesembaraco", "LOCAL_DESEMBARACO", QStringLiteral("Local Desembaraço"));
    campo(declaracao, "DBEdit_DataDesembaraco", "DATA_DESEMBARACO", QStringLiteral("Data Desembaraço"));
    // This is a plain edit with no data field because the user types a supplier code while the
    // item stores the entity id in ID_ENTIDADE_EXPORTADOR. The two are translated by hand:
    // mostraAbaImportacao goes from id to code, edExportadorExit from code to id.
    edExportador = new QLineEdit(declaracao);
    edExportador->setObjectName(QStringLiteral("edExportador"));
    formulario(declaracao)->addRow(QStringLiteral("Exportador"), edExportador);
    b_exportador = forms::control<QToolButton>(declaracao, "b_exportador", ui::ControlKind::TSpeedButton);
    formulario(declaracao)->addRow(QString(), b_exportador);
    lbExportador = rotulo(declaracao, "lbExportador");
    const struct
    {
        const char *coluna;
        const char *legenda;
    } valores[] = {{"BASE_CALCULO_IMPORTACAO", "Base Cálculo Imposto"},
                   {"DESPESAS_ADUANEIRAS", "Despesas Aduaneiras"},
                   {"VALOR_IMPOSTO_IMPORTACAO", "Valor Imposto Importação"},
                   {"IOF", "Valor IOF"}};
    for (const auto &v : valores) {
        // The object name comes from the column, for instance "DBEdit_IOF". It is held in a local
        // because constData() points into it and must stay valid during the call.
        const QByteArray nome = QByteArray("DBEdit_") + QByteArray(v.coluna);
        campo(TSValoresImportacao, nome.constData(), v.coluna, QString::fromUtf8(v.legenda));
    }
    QWidget *intermediador = TSIntermediador;
    // The stored code is the caption's place in this list: Marítima is "1", Aérea "4", Courier
    // "11" and Por reboque "13". A caption inserted in the middle would change the meaning of the
    // codes already stored after it, and the count passed to numerados must grow with the list.
    rgViaTransporte = radio(intermediador, "rgViaTransporte", "TPVIA_TRANSPORTE_INTERMEDIARIO", QStringLiteral("Via Transporte Intermediador"),
                            {QStringLiteral("Marítima"), QStringLiteral("Fluvial"), QStringLiteral("Lacustre"), QStringLiteral("Aérea"),
                             QStringLiteral("Postar"), QStringLiteral("Ferroviária"), QStringLiteral("Rodoviária"),
                             QStringLiteral("Conduto / Rede Transmissão"), QStringLiteral("Meios Próprios"), QStringLiteral("Entrada / Saída Ficta"),
                             QStringLiteral("Courier"), QStringLiteral("Em mãos"), QStringLiteral("Por reboque")},
                            numerados(13));
    DBEdit_AdicionalRenovacao = campo(intermediador, "DBEdit_AdicionalRenovacao", "IMPORT_VALOR_ADICIONAL_RENOV",
                                      QStringLiteral("Valor Adicional Renovação M. Mercante"));
    // Starts hidden; the route of the item on show decides later whether the amount appears.
    mostraAdicionalRenovacao(false);
    rgTipoIntermediador = radio(intermediador, "rgTipoIntermediador", "IMPORT_TIPO_INTERMEDIADOR", QStringLiteral("Tipo Intermediador"),
                                {QStringLiteral("Importação por conta própria"), QStringLiteral("Importação por conta e ordem"),
                                 QStringLiteral("Importação por encomenda")},
                                numerados(3));
    // The intermediary's edit, button and name sit on a panel of their own, so that one setVisible
    // on the panel shows or hides them together, captions included.
    pnlIntermediador = new QWidget(intermediador);
    pnlIntermediador->setObjectName(QStringLiteral("pnlIntermediador"));
    auto *inter = new QFormLayout(pnlIntermediador);
    DBEdit_Intermediador = forms::control<ui::DBEdit>(pnlIntermediador, "DBEdit_Intermediador", ui::ControlKind::None);
    DBEdit_Intermediador->SetDataSource(DS_Item_Entrada);
    DBEdit_Intermediador->SetDataField(QStringLiteral("IMPORT_ID_ENTIDADE_INTER"));
    inter->addRow(QStringLiteral("Intermediador"), DBEdit_Intermediador);
    b_intermediador = forms::control<QToolButton>(pnlIntermediador, "b_intermediador", ui::ControlKind::TSpeedButton);
    DBEdit_Intermediador->SetLookupButton(b_intermediador);
    inter->addRow(QString(), b_intermediador);
    lbIntermediador = forms::control<QLabel>(pnlIntermediador, "lbIntermediador", ui::ControlKind::TLabel);
    inter->addRow(QString(), lbIntermediador);
    formulario(intermediador)->addRow(pnlIntermediador);

    // The fourth column is hidden and carries ID_ITEM_ENTRADA_ADICAO. Changing and deleting read
    // the key of the chosen addition from it, so its position must match the indexes used in
    // abreAdicoes and in the click handlers.
    GridAdicao = new QTableWidget(0, 4, TSImportacao);
    GridAdicao->setObjectName(QStringLiteral("GridAdicao"));
    GridAdicao->setHorizontalHeaderLabels({QStringLiteral("Número Adição"), QStringLiteral("Código Fabricante"), QStringLiteral("Desconto"), QString()});
    GridAdicao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridAdicao->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridAdicao->setColumnHidden(3, true);
    GridAdicao->resizeColumnsToContents(); // every caption whole
    layout->addRow(GridAdicao);
    auto acao = [&](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, TSImportacao);
        b->setObjectName(QString::fromLatin1(nome));
        layout->addRow(b);
        return b;
    };
    B_AdicionaAdicao = acao("B_AdicionaAdicao", QStringLiteral("Adiciona"));
    B_ModificaAdicao = acao("B_ModificaAdicao", QStringLiteral("Modifica"));
    B_ExcluiAdicao = acao("B_ExcluiAdicao", QStringLiteral("Exclui"));
    // The additions grid's popup menu: the same buttons, with Insert, Enter and Ctrl+Delete in the grid.
    internal::menuBotoesGrade(GridAdicao, {{B_AdicionaAdicao, {QKeySequence(Qt::Key_Insert)}},
                                           {B_ModificaAdicao, {QKeySequence(Qt::Key_Return)}},
                                           {B_ExcluiAdicao, {QKeySequence(Qt::CTRL | Qt::Key_Delete)}}});

    connect(rgViaTransporte, &ui::DBRadioGroup::changed, this, [this] { forms::guarded([this] { rgViaTransporteClick(); }); });
    connect(rgTipoIntermediador, &ui::DBRadioGroup::changed, this, [this] { forms::guarded([this] { rgTipoIntermediadorClick(); }); });
    DBEdit_UfDesembaraco->OnExit = [this](QObject *) { DBEdit_UfDesembaracoExit(); };
    DBEdit_Intermediador->OnExit = [this](QObject *) { DBEdit_IntermediadorExit(); };
    // The exporter's code edit behaves as the data edits: F3 presses its look-up, leaving it runs its exit.
    new cores::EditSemCampo(edExportador, b_exportador, [this] { edExportadorExit(); });
    connect(b_ufDesembaraco, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_ufDesembaracoClick(); }); });
    connect(b_exportador, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_exportadorClick(); }); });
    connect(b_intermediador, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_intermediadorClick(); }); });
    connect(B_AdicionaAdicao, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_AdicionaAdicaoClick(); }); });
    connect(B_ModificaAdicao, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_ModificaAdicaoClick(); }); });
    connect(B_ExcluiAdicao, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_ExcluiAdicaoClick(); }); });
    // A double click does not pass through the button, so it also arrives when the button is
    // disabled. That is why B_ModificaAdicaoClick tests the button's state itself.
    connect(GridAdicao, &QTableWidget::cellDoubleClicked, this, [this] { forms::guarded([this] { B_ModificaAdicaoClick(); }); });
}

// Brings the tab in line with the current item. It sets visibility and names directly instead of
// calling rgViaTransporteClick and rgTipoIntermediadorClick, because those also reset item columns
// while the item is being edited.
void TF_Nota_Entrada_Detalhe_Item_Novo::mostraAbaImportacao()
{
    // The tab shows for an entry category whose IMPORTACAO flag is 1. A flag that does not convert
    // to a number counts as 0 and hides it.
    const int importacao = globals::BuscaValorCampo(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("IMPORTACAO"),
                                                    QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString(), m_nota.categoria)
                               .toInt();
    PageControl1->setTabVisible(PageControl1->indexOf(TSImportacao), importacao == 1);
    // What the choices show, without clearing anything.
    mostraAdicionalRenovacao(MostraAdicionalRenovacao(Q_Item_Entrada->FieldByName(QStringLiteral("TPVIA_TRANSPORTE_INTERMEDIARIO")).Value()));
    pnlIntermediador->setVisible(MostraIntermediador(Q_Item_Entrada->FieldByName(QStringLiteral("IMPORT_TIPO_INTERMEDIADOR")).Value()));
    lbIntermediador->setText(NomeEntidade(conexao(), Q_Item_Entrada->FieldByName(QStringLiteral("IMPORT_ID_ENTIDADE_INTER")).Value()).toString());
    // Translates the stored entity id back to a supplier code. One entity may have several
    // suppliers; the order by code makes the lowest code the one shown. SITUACAO is not tested
    // here, so an exporter that has since become inactive still appears, although edExportadorExit
    // would not accept its code when typed. A null id matches no row and blanks both controls.
    const db::ResultSet exportador =
        conexao().query(QStringLiteral("SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = :I ORDER BY CODIGO_FORNECEDOR"),
                        db::Params{}.set(QStringLiteral("I"), Q_Item_Entrada->FieldByName(QStringLiteral("ID_ENTIDADE_EXPORTADOR")).Value(),
                                         db::ParamType::Float));
    edExportador->setText(exportador.isEmpty() ? QString() : QString::number(exportador.value(0, 0).toLongLong()));
    lbExportador->setText(exportador.isEmpty() ? QString() : exportador.value(0, 1).toString());
    // Used here to fill in the state's name. While the item is in edit mode it also rewrites a
    // state held in lower case.
    DBEdit_UfDesembaracoExit();
    abreAdicoes();
}

// Refills the grid from the database and then sets the three buttons. The additions are written
// outside the item's own record, so the handlers call this after every dialog or deletion to show
// what is stored.
void TF_Nota_Entrada_Detalhe_Item_Novo::abreAdicoes()
{
    // CODIGO_FABRICANTE is matched against the supplier's ID_ENTIDADE, and the grid shows the
    // supplier code instead of that id. The left join keeps additions whose manufacturer has no
    // supplier row.
    const db::ResultSet rs = conexao().query(
        QStringLiteral("SELECT A.NUMERO_ADICAO, F.CODIGO_FORNECEDOR, A.DESCONTO, A.ID_ITEM_ENTRADA_ADICAO FROM KORVA_MAT.ITEM_ENTRADA_ADICAO A "
                       "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = A.CODIGO_FABRICANTE WHERE A.SEQUENCIAL_ITEM_ENTRADA = :I "
                       "ORDER BY A.ID_ITEM_ENTRADA_ADICAO"),
        db::Params{}.set(QStringLiteral("I"), numero("SEQUENCIAL_ITEM_ENTRADA"), db::ParamType::Float));
    GridAdicao->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r) {
        GridAdicao->setItem(r, 0, new QTableWidgetItem(rs.value(r, 0).toString()));
        // The null test keeps the cell blank; converting a null directly would show 0 as if it
        // were a code.
        GridAdicao->setItem(r, 1, new QTableWidgetItem(rs.value(r, 1).isNull() ? QString() : QString::number(rs.value(r, 1).toLongLong())));
        GridAdicao->setItem(r, 2, new QTableWidgetItem(formats::FormatFloat(QStringLiteral("###,###,##0.00"), rs.value(r, 2).toDouble())));
        GridAdicao->setItem(r, 3, new QTableWidgetItem(QString::number(rs.value(r, 3).toLongLong())));
    }
    // Changing and deleting need at least one row as well as a writable window, while adding needs
    // just the writable window.
    const bool temLinhas = rs.rowCount() > 0 && !m_somenteLeitura;
    B_AdicionaAdicao->setEnabled(!m_somenteLeitura);
    B_ModificaAdicao->setEnabled(temLinhas);
    B_ExcluiAdicao->setEnabled(temLinhas);
}

// In a form layout the caption is a widget of its own, so hiding the edit alone would leave its
// caption standing on the page.
void TF_Nota_Entrada_Detalhe_Item_Novo::mostraAdicionalRenovacao(bool mostra)
{
    DBEdit_AdicionalRenovacao->setVisible(mostra);
    if (auto *f = qobject_cast<QFormLayout *>(TSIntermediador->layout()))
        if (QWidget *legenda = f->labelForField(DBEdit_AdicionalRenovacao))
            legenda->setVisible(mostra);
}

// Reads the route from the item and not from the radio group, so the group must have written its
// value by the time it reports the change. A route without the renewal amount also puts that
// amount to 0, otherwise a hidden value would be stored with the item.
void TF_Nota_Entrada_Detalhe_Item_Novo::rgViaTransporteClick()
{
    const bool maritima = MostraAdicionalRenovacao(Q_Item_Entrada->FieldByName(QStringLiteral("TPVIA_TRANSPORTE_INTERMEDIARIO")).Value());
    mostraAdicionalRenovacao(maritima);
    if (!maritima && editando())
        Q_Item_Entrada->FieldByName(QStringLiteral("IMPORT_VALOR_ADICIONAL_RENOV")).SetValue(0);
}

// With a type that needs no intermediary the panel disappears and the stored id goes with it. The
// id is cleared to null, not set to 0, because it refers to an entity. The name label is emptied
// even outside edit mode.
void TF_Nota_Entrada_Detalhe_Item_Novo::rgTipoIntermediadorClick()
{
    const bool mostra = MostraIntermediador(Q_Item_Entrada->FieldByName(QStringLiteral("IMPORT_TIPO_INTERMEDIADOR")).Value());
    pnlIntermediador->setVisible(mostra);
    if (!mostra) {
        lbIntermediador->clear();
        if (editando())
            Q_Item_Entrada->FieldByName(QStringLiteral("IMPORT_ID_ENTIDADE_INTER")).Clear();
    }
}

// Turns the zero-based index into the stored code: the second choice, index 1, gives 2. An index
// of -1 gives 0, the same answer as before the tab has been built.
int TF_Nota_Entrada_Detalhe_Item_Novo::tipoIntermediador() const
{
    return rgTipoIntermediador ? rgTipoIntermediador->ItemIndex() + 1 : 0;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_UfDesembaracoExit()
{
    // The state is kept in upper case, as typed or chosen.
    const QString digitada = texto("UF_DESEMBARACO");
    // Written only when the text differs, so that leaving the edit with "SP" does not touch the
    // field, while "sp" becomes "SP".
    if (editando() && digitada != digitada.toUpper())
        Q_Item_Entrada->FieldByName(QStringLiteral("UF_DESEMBARACO")).SetValue(digitada.toUpper());
    // Read again because the lines above may have changed it. The query leaves out 'EX', so that
    // code, like an unknown one, stays in the item but gets an empty name.
    const QString uf = texto("UF_DESEMBARACO");
    lbUfDesembaraco->setText(uf.isEmpty() ? QString()
                                          : conexao()
                                                .scalar(QStringLiteral("SELECT NOME FROM KORVA_MAT.ESTADO WHERE UF = :U AND UF <> 'EX'"),
                                                        db::Params{}.set(QStringLiteral("U"), uf.toUpper(), db::ParamType::String))
                                                .toString());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::edExportadorExit()
{
    // Outside edit mode the typed text is ignored and the name on show stays.
    if (!editando())
        return;
    // A code that is not an active supplier clears the name and the stored exporter.
    const FornecedorAtivo f = LeFornecedorAtivo(conexao(), edExportador->text().trimmed());
    lbExportador->setText(f.razaoSocial.toString());
    // Here the typed code becomes the entity id that is stored. The id changes in no other place
    // of this tab, so whoever sets the edit's text in code must call this method afterwards, as
    // b_exportadorClick does.
    Q_Item_Entrada->FieldByName(QStringLiteral("ID_ENTIDADE_EXPORTADOR")).SetValue(f.idEntidade);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_IntermediadorExit()
{
    if (!editando())
        return;
    // A null name means the id matches no entity. Unlike an unknown state, which stays in its
    // field, such an id is removed from the item.
    const QVariant nome = NomeEntidade(conexao(), Q_Item_Entrada->FieldByName(QStringLiteral("IMPORT_ID_ENTIDADE_INTER")).Value());
    lbIntermediador->setText(nome.toString());
    if (nome.isNull())
        Q_Item_Entrada->FieldByName(QStringLiteral("IMPORT_ID_ENTIDADE_INTER")).Clear();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ufDesembaracoClick()
{
    // The fourth argument starts the search on the name, column 2, while the value returned is
    // still the state code of column 1.
    const QVariant uf = escolheImportacao(this,
                                          QStringLiteral("SELECT UF \"UF\", NOME \"Descrição\" FROM KORVA_MAT.ESTADO WHERE UF <> :EX ORDER BY UF"),
                                          db::Params{}.set(QStringLiteral("EX"), QStringLiteral("EX"), db::ParamType::String), 2);
    if (uf.isNull() || !editando())
        return;
    Q_Item_Entrada->FieldByName(QStringLiteral("UF_DESEMBARACO")).SetValue(uf);
    // Writing the field does not move the focus, so the exit handler is called by hand to look up
    // the name.
    DBEdit_UfDesembaracoExit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_exportadorClick()
{
    // Offers just the suppliers with SITUACAO 'A', since edExportadorExit would turn any other
    // choice into an empty exporter.
    const QVariant codigo =
        escolheImportacao(this,
                          QStringLiteral("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CGC\", NOME_FANTASIA \"Fantasia\" "
                                         "FROM KORVA_MAT.FORNECEDOR WHERE SITUACAO = :S ORDER BY RAZAO_SOCIAL"),
                          db::Params{}.set(QStringLiteral("S"), QStringLiteral("A"), db::ParamType::String));
    if (codigo.isNull() || !editando())
        return;
    // The conversion through an integer gives the bare digits that a user would type, and the exit
    // handler then takes the same path as for typed text.
    edExportador->setText(QString::number(codigo.toLongLong()));
    edExportadorExit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_intermediadorClick()
{
    const QVariant id = escolheImportacao(
        this, QStringLiteral("SELECT ID_ENTIDADE \"Código\", NOME \"Nome\" FROM KORVA_VEN.ENTIDADE ORDER BY NOME"), db::Params{});
    if (id.isNull() || !editando())
        return;
    Q_Item_Entrada->FieldByName(QStringLiteral("IMPORT_ID_ENTIDADE_INTER")).SetValue(id);
    // Resolves the name of the id just written, exactly as if it had been typed.
    DBEdit_IntermediadorExit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_AdicionaAdicaoClick()
{
    // The additions are written on their own and need the item's key: a new item is stored first.
    if (!B_AdicionaAdicao->isEnabled() || !gravaItemParaDistribuicao())
        return;
    // The dialog is created on first use, owned by the window and shared by the three handlers,
    // whichever of them comes first.
    if (!F_Adicao)
        F_Adicao = new TF_NotaEntradaDetalheItemAdicao_Novo(this);
    // The key is read after the item has been stored, because a new item has it only from then on.
    // Without a second argument the dialog opens for a new addition.
    F_Adicao->abre(numero("SEQUENCIAL_ITEM_ENTRADA"));
    abreAdicoes();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_ModificaAdicaoClick()
{
    const int r = GridAdicao->currentRow();
    // currentRow() is -1 when no row is current, and item(-1, 3) would then give a null pointer
    // below.
    if (!B_ModificaAdicao->isEnabled() || r < 0)
        return;
    if (!F_Adicao)
        F_Adicao = new TF_NotaEntradaDetalheItemAdicao_Novo(this);
    // The hidden column names the addition to change. The grid is reloaded afterwards whatever the
    // dialog's outcome.
    F_Adicao->abre(numero("SEQUENCIAL_ITEM_ENTRADA"), GridAdicao->item(r, 3)->text().toDouble());
    abreAdicoes();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_ExcluiAdicaoClick()
{
    const int r = GridAdicao->currentRow();
    if (!B_ExcluiAdicao->isEnabled() || r < 0)
        return;
    if (!F_Adicao)
        F_Adicao = new TF_NotaEntradaDetalheItemAdicao_Novo(this);
    // The deletion is left to the dialog's class, which receives the addition's own key and not
    // the item's.
    F_Adicao->exclui(GridAdicao->item(r, 3)->text().toDouble());
    abreAdicoes();
}

} // namespace korva::items
