// The item window's asset tab "Patrimônio": the initial asset code and description, "Gerar CIAP" with the
// unit credit and the number of instalments, "Gerar Parcelas" and the instalments by year and month, the
// serial and plate numbers of the item's assets and their location by cost object.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "items/core/BemPatrimonio.h"
#include "items/core/CiapItem.h"
#include "items/core/DependentesItem.h"
#include "items/core/CamposItem.h"
#include "items/core/CustoUnitario.h"
#include "items/core/GradesBem.h"
#include "items/windows/ControlesItem.h"
#include "items/windows/LinhaEditada.h"
#include "platform/core/Errors.h"
#include "platform/ui/ControlKind.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/DataControls.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace korva::items {

// Builds the tab's controls and wires their signals; the item's values come later, through
// mostraAbaPatrimonio. The creation order matters: montaPaginasBem makes the pages that the CIAP
// controls and the two grids use as parents.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbaPatrimonio()
{
    TSPatrimonio = abaInferior("TSPatrimonio", QStringLiteral("Patrimônio"));
    DBEdit_CodigoBemInicial = edit(TSPatrimonio, "DBEdit_CodigoBemInicial", "CODIGO_BEM_INICIAL");
    // Must come before the first use of TSCiap below and before montaGradesPatrimonio, which puts
    // its grids on TSSeriePlaca and TSObjetoCusto. Those pages are created in this call.
    montaPaginasBem();

    pnlCiap = new QGroupBox(TSCiap);
    pnlCiap->setObjectName(QStringLiteral("pnlCiap"));
    // The panel's layout has to be a QFormLayout: the code below casts it without a check and
    // finds captions through labelForField, which returns null for a widget that is not a field of
    // the form.
    pnlCiap->setLayout(new QFormLayout);
    static_cast<QFormLayout *>(TSCiap->layout())->addRow(pnlCiap);
    auto *ciap = static_cast<QFormLayout *>(pnlCiap->layout());
    cbGerarCiap = caixa(pnlCiap, "cbGerarCiap", "GERAR_CIAP_BEM", QStringLiteral("Gerar CIAP"));
    // The field holds 1 or 0, and cbGerarCiapClick compares it with 1 to decide whether the CIAP
    // controls show.
    cbGerarCiap->SetValueChecked(QStringLiteral("1"));
    cbGerarCiap->SetValueUnchecked(QStringLiteral("0"));
    DBEdit_ValorBaseCiap = edit(pnlCiap, "DBEdit_ValorBaseCiap", "VALOR_BASE_CIAP_BEM");
    ciap->labelForField(DBEdit_ValorBaseCiap)->setProperty("text", QStringLiteral("Valor ICMS Unitário"));
    cbNumeroParcelaCiap = new QComboBox(pnlCiap);
    cbNumeroParcelaCiap->setObjectName(QStringLiteral("cbNumeroParcelaCiap"));
    // The blank first entry makes an entry's index equal to its number of instalments: index 12 is
    // "12", index 48 is "48" and index 0 means none chosen. The code elsewhere uses the index as
    // the number, so the list must keep this order.
    cbNumeroParcelaCiap->addItem(QString());
    for (int i = 1; i <= 48; ++i)
        cbNumeroParcelaCiap->addItem(QString::number(i));
    cbNumeroParcelaCiap->setMaxVisibleItems(13);
    ciap->addRow(QStringLiteral("Número Parcela(s)"), cbNumeroParcelaCiap);
    edValorParcelaCiap = new QLineEdit(pnlCiap);
    edValorParcelaCiap->setObjectName(QStringLiteral("edValorParcelaCiap"));
    ciap->addRow(QStringLiteral("Valor Parcela"), edValorParcelaCiap);
    DBEdit_ValorOriginalCiap = edit(pnlCiap, "DBEdit_ValorOriginalCiap", "VALOR_ORIGINAL_CIAP_BEM");
    ciap->labelForField(DBEdit_ValorOriginalCiap)->setProperty("text", QStringLiteral("Valor Original CIAP"));
    B_GerarParcelas = new QPushButton(QStringLiteral("Gerar Parcelas"), pnlCiap);
    B_GerarParcelas->setObjectName(QStringLiteral("B_GerarParcelas"));
    ciap->addRow(B_GerarParcelas);
    GridCiap = new QTableWidget(0, 5, TSCiap);
    GridCiap->setObjectName(QStringLiteral("GridCiap"));
    GridCiap->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Ano"), QStringLiteral("Mês"), QStringLiteral("Valor"), QString()});
    // The hidden last column carries the instalment's id, which GridCiapChanged reads to know
    // which record to write.
    GridCiap->setColumnHidden(4, true);
    GridCiap->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // itemChanged also fires for changes made by code, so whatever fills this grid has to block
    // its signals, as abreParcelasCiap does. The row and column are taken from the item before the
    // handler rebuilds the grid and destroys it.
    connect(GridCiap, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *i) { forms::guarded([this, i] { GridCiapChanged(i->row(), i->column()); }); });
    static_cast<QFormLayout *>(TSCiap->layout())->addRow(GridCiap);
    lbTotalCiap = new QLabel(TSCiap);
    lbTotalCiap->setObjectName(QStringLiteral("lbTotalCiap"));
    static_cast<QFormLayout *>(TSCiap->layout())->addRow(lbTotalCiap);

    connect(cbGerarCiap, &QCheckBox::clicked, this, [this] { forms::guarded([this] { cbGerarCiapClick(); }); });
    // activated fires when the user picks an entry and not on setCurrentIndex. Code that moves the
    // box therefore has to write NUMERO_PARCELA_CIAP_BEM itself, and can show a stored number
    // without changing the data. The blank entry stores null, not 0.
    connect(cbNumeroParcelaCiap, &QComboBox::activated, this, [this](int i) {
        forms::guarded([this, i] {
            if (editando())
                Q_Item_Entrada->FieldByName(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")).SetValue(i == 0 ? QVariant() : QVariant(i));
            cbNumeroParcelaCiapChange();
            cbNumeroParcelaCiapExit();
        });
    });
    new cores::AoEntrar(DBEdit_ValorBaseCiap, [this] { DBEdit_ValorBaseCiapEnter(); });
    DBEdit_ValorBaseCiap->OnExit = [this](QObject *) { DBEdit_ValorBaseCiapExit(); };
    connect(B_GerarParcelas, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_GerarParcelasClick(); }); });
    montaGradesPatrimonio();
}

ControlePatrimonial TF_Nota_Entrada_Detalhe_Item_Novo::controlePatrimonial() const
{
    return m_controlePatrimonial;
}

// Loads the tab for the item now in Q_Item_Entrada. The category's asset control is read first
// because the layout, the CIAP box and both grids depend on it; the remembered values come next,
// because cbGerarCiapClick below can reach Base_Depreciacao_Bem, which uses them.
void TF_Nota_Entrada_Detalhe_Item_Novo::mostraAbaPatrimonio()
{
    const db::ResultSet rs = conexao().query(QStringLiteral("SELECT COALESCE(CONTROLE_PATRIMONIAL, 0), OPERACAO_CONTROLE_PATRIMONIAL "
                                                            "FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                             db::Params{}.set(QStringLiteral("C"), m_nota.categoria, db::ParamType::Integer));
    // Reset first, so that a category with no row, or with a control other than 1, does not keep
    // the previous item's operation. Otherwise the operation is cut to one capital letter: " t"
    // becomes "T", the form in which it is compared elsewhere.
    m_controlePatrimonial = {};
    if (!rs.isEmpty() && rs.value(0, 0).toInt() == 1)
        m_controlePatrimonial = {1, rs.value(0, 1).toString().trimmed().left(1).toUpper()};
    // The code last known to be stored. DBEdit_CodigoBemInicialExit compares the typed code with
    // it to decide whether the item must be saved again.
    codBemOld = numero("CODIGO_BEM_INICIAL");
    codBemNew = texto("CODIGO_BEM_INICIAL");
    // Old and new start equal, here and for the average cost, so the pairs handed to
    // Base_Depreciacao_Bem show no change until the user makes one.
    valorBaseCiapOld = valorBaseCiapNew = numero("VALOR_BASE_CIAP_BEM");
    Custo_medio_unit_old = Custo_medio_unit_new = numero("VALOR_UNITARIO");
    mostraPaginasBem();
    // Null, zero and negative numbers become 0, the blank entry. The next line also sends anything
    // above 48 there, since the list has no such index: 12 selects "12", 60 selects the blank.
    const int parcelas = numero("NUMERO_PARCELA_CIAP_BEM") > 0 ? int(numero("NUMERO_PARCELA_CIAP_BEM")) : 0;
    cbNumeroParcelaCiap->setCurrentIndex(parcelas <= 48 ? parcelas : 0);
    edValorParcelaCiap->setText(formats::FormatFloat(QStringLiteral(",0.000"), 0));
    // The box's state shown once without touching the data (an unchecked box only hides the CIAP fields).
    cbGerarCiap->setProperty("tag", 0);
    // With the tag at 0 the handler skips the steps kept for a real click: emptying the number of
    // instalments under operation T, and clearing, saving and deleting when the box is not ticked.
    // The tag goes to 1 right after, so that the user's own clicks do run them.
    cbGerarCiapClick();
    cbGerarCiap->setProperty("tag", 1);
    abreSeriePlaca();
    abreLocalizacao();
}

// Serves both the user's click and the first display of an item; the box's "tag" property tells
// them apart, 1 being a click. It shows or hides the CIAP controls, adjusts the number of
// instalments and ends by renewing the depreciation base.
void TF_Nota_Entrada_Detalhe_Item_Novo::cbGerarCiapClick()
{
    if (!m_controlePatrimonial.geraBens())
        return;
    const bool t = m_controlePatrimonial.operacao == QLatin1String("T");
    dataset::DataSet &d = *Q_Item_Entrada;
    // Hides the caption together with its control, otherwise the form would keep a caption with
    // nothing beside it. A row added without a caption, such as the button's, has no label, hence
    // the inner test.
    const auto mostra = [](QWidget *w, bool v) {
        w->setVisible(v);
        if (auto *f = qobject_cast<QFormLayout *>(w->parentWidget() ? w->parentWidget()->layout() : nullptr))
            if (QWidget *rotulo = f->labelForField(w))
                rotulo->setVisible(v);
    };
    // An item that is not being edited takes the other branch even with the box ticked, so its
    // CIAP controls stay hidden. The writes in that branch have their own test of editando().
    if (numero("GERAR_CIAP_BEM") == 1 && editando()) {
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit_ValorBaseCiap, DBEdit_ValorOriginalCiap, B_GerarParcelas})
            mostra(w, true);
        GridCiap->setEnabled(true);
        mostra(cbNumeroParcelaCiap, t);
        mostra(edValorParcelaCiap, t);
        // Operation A fixes 48 instalments; T lets the user choose them (a real click starts from none).
        if (!t) {
            // Undoes, for this operation, the showing done by the loop above: with 48 instalments
            // the original credit equals the base credit, so there is nothing to type.
            mostra(DBEdit_ValorOriginalCiap, false);
            // This branch does not look at the tag, so 48 is written on the first display too when
            // the item is being edited.
            d.FieldByName(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")).SetValue(48);
            cbNumeroParcelaCiap->setCurrentIndex(48);
        } else if (cbGerarCiap->property("tag").toInt() == 1) {
            // Null rather than 0, as for the blank entry of the box. On the first display this is
            // skipped, so the stored number stays.
            d.FieldByName(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")).SetValue(QVariant());
            cbNumeroParcelaCiap->setCurrentIndex(0);
        }
        abreParcelasCiap();
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit_ValorBaseCiap, DBEdit_ValorOriginalCiap, cbNumeroParcelaCiap, edValorParcelaCiap,
                                                           B_GerarParcelas})
            mostra(w, false);
        // The grid, its total and the instalment value are emptied on screen in every case that
        // gets here; the stored instalments go only in the block below.
        edValorParcelaCiap->setText(formats::FormatFloat(QStringLiteral(",0.000"), 0));
        GridCiap->setRowCount(0);
        lbTotalCiap->clear();
        GridCiap->setEnabled(false);
        // The user unticked the box on an item being edited. The order counts: the fields are
        // cleared, the item is saved, and the instalments are deleted last. GravaItemAtual aborts
        // when the save is refused, so in that case the instalments are not deleted.
        if (cbGerarCiap->property("tag").toInt() == 1 && editando()) {
            d.FieldByName(QStringLiteral("GERAR_CIAP_BEM")).SetValue(0);
            // Taken before the field is zeroed, so that Base_Depreciacao_Bem at the end sees the
            // credit going away: a credit of 120 gives the pair 120 and 0.
            valorBaseCiapOld = numero("VALOR_BASE_CIAP_BEM");
            valorBaseCiapNew = 0;
            for (const char *c : {"VALOR_BASE_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM", "NUMERO_PARCELA_CIAP_BEM"})
                d.FieldByName(QString::fromLatin1(c)).SetValue(0);
            cbNumeroParcelaCiap->setCurrentIndex(0);
            GravaItemAtual();
            excluirCiapItem(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"));
        }
    }
    if (editando())
        Base_Depreciacao_Bem();
}

// Checks the CIAP data, saves the item, makes the instalments, saves again and reloads the grid. A
// refusal at either check leaves quietly, while a refused save aborts from inside GravaItemAtual.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_GerarParcelasClick()
{
    // A function and not a single map, because the values are read twice: once for the check and
    // again after the save, when the item has been stored.
    const auto dadosCiap = [this] {
        QVariantMap item;
        for (const char *c : {"SEQUENCIAL_ITEM_ENTRADA", "NUMERO_PARCELA_CIAP_BEM", "VALOR_BASE_CIAP_BEM", "VALOR_UNITARIO_ITEM"})
            item.insert(QString::fromLatin1(c), Q_Item_Entrada->FieldByName(QString::fromLatin1(c)).Value());
        return item;
    };
    if (!VerificaGeracaoParcelasCiap(m_controlePatrimonial, dadosCiap()))
        return;
    // The item is stored with its CIAP data before the instalments are made, and again after.
    GravaItemAtual();
    // Read again so that the instalments are made from the item as it stands after the save, its
    // key included, and not from the values collected for the check.
    const QVariantMap item = dadosCiap();
    // A value typed into "Valor Parcela" (operation T) is kept; otherwise the credit is shared evenly.
    double valorParcela = 0;
    // isHidden tells whether the control itself was hidden, as under operation A, whatever page is
    // in front. The thousand separator is removed before the conversion because FormatFloat puts
    // it in: with a point as separator, "1.234,500" is read as "1234,500". Text that is not a
    // number counts as 0.
    if (!edValorParcelaCiap->isHidden() &&
        !formats::TryStrToFloat(edValorParcelaCiap->text().trimmed().remove(formats::ModuleFormatSettings().ThousandSeparator), valorParcela))
        valorParcela = 0;
    if (!GeraParcelasCiap(conexao(), m_controlePatrimonial, item, valorParcela))
        return;
    GravaItemAtual();
    abreParcelasCiap();
}

// Rebuilds the grid and the total from the stored instalments. Handlers that change an instalment
// call it afterwards, so the screen shows what was stored and not what was typed.
void TF_Nota_Entrada_Detalhe_Item_Novo::abreParcelasCiap()
{
    // Filling the cells would otherwise raise itemChanged for each of them, and GridCiapChanged
    // would write the value and call this method again.
    const QSignalBlocker bloqueio(GridCiap);
    GridCiap->setRowCount(0);
    double total = 0;
    // Only operation T on an open invoice types the instalments' values.
    const bool editavel = m_controlePatrimonial.operacao == QLatin1String("T") && m_nota.situacao.trimmed().toUpper() != QLatin1String("F") &&
                          !m_somenteLeitura;
    // The triggers open or close editing for the whole grid, and the cell flags set below narrow
    // it to the value column. Both are needed: the triggers alone would let the user type over the
    // number, the year and the month.
    GridCiap->setEditTriggers(editavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
    // An operation that makes no assets keeps the grid empty, and the total below shows as zero.
    if (m_controlePatrimonial.geraBens()) {
        const std::vector<ParcelaCiap> parcelas = ParcelasCiap(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"), m_nota.dataEntrada.date());
        GridCiap->setRowCount(int(parcelas.size()));
        const auto celula = [](const QString &texto, bool edita) {
            auto *i = new QTableWidgetItem(texto);
            // A new QTableWidgetItem is editable by default, so a fixed cell must have the flag
            // taken away.
            i->setFlags(edita ? (i->flags() | Qt::ItemIsEditable) : (i->flags() & ~Qt::ItemIsEditable));
            return i;
        };
        for (int r = 0; r < int(parcelas.size()); ++r) {
            const ParcelaCiap &p = parcelas[r];
            GridCiap->setItem(r, 0, celula(QString::number(p.parcela), false));
            GridCiap->setItem(r, 1, celula(QString::number(p.ano), false));
            // Padded to two digits: March shows as "03".
            GridCiap->setItem(r, 2, celula(QStringLiteral("%1").arg(p.mes, 2, 10, QLatin1Char('0')), false));
            GridCiap->setItem(r, 3, celula(formats::FormatFloat(QStringLiteral("R$ ,0.000;-R$ ,0.000"), p.valor), editavel));
            // The id goes through an integer because QString::number on a double keeps six
            // significant digits: 1234567 would become "1.23457e+06", and GridCiapChanged would
            // read back another id.
            GridCiap->setItem(r, 4, celula(QString::number(qint64(p.id)), false));
            // Adds the stored values, not the three-decimal texts of the cells.
            total += p.valor;
        }
    }
    lbTotalCiap->setText(formats::FormatFloat(QStringLiteral("R$ ,0.000;-R$ ,0.000"), total));
}

// Stores an instalment value typed in the grid and reloads it. The rebuild destroys the cells, so
// nothing may use them after abreParcelasCiap.
void TF_Nota_Entrada_Detalhe_Item_Novo::GridCiapChanged(int linha, int coluna)
{
    // Column 3 holds the value. A row without its id cell cannot be tied to a record.
    if (coluna != 3 || !GridCiap->item(linha, 4))
        return;
    QString texto = GridCiap->item(linha, 3)->text().trimmed();
    // The cell is edited as the text it shows, so its dressing must come off before the
    // conversion. With a point as thousand separator, "R$ 1.234,500" becomes "1234,500" and "-R$
    // 5,000" becomes "-5,000".
    texto.remove(QStringLiteral("R$")).remove(QLatin1Char(' ')).remove(formats::ModuleFormatSettings().ThousandSeparator);
    double valor = 0;
    if (!formats::TryStrToFloat(texto, valor)) {
        abreParcelasCiap(); // not a number: the stored value comes back
        return;
    }
    GravaValorParcelaCiap(conexao(), GridCiap->item(linha, 4)->text().toDouble(), valor);
    abreParcelasCiap();
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaSomaParcelaCIAPBem()
{
    QVariantMap item;
    for (const char *c : {"SEQUENCIAL_ITEM_ENTRADA", "GERAR_CIAP_BEM", "NUMERO_PARCELA_CIAP_BEM", "VALOR_BASE_CIAP_BEM"})
        item.insert(QString::fromLatin1(c), Q_Item_Entrada->FieldByName(QString::fromLatin1(c)).Value());
    // The namespace is spelled out because this method has the same name as the free function and
    // would hide it.
    return items::validaSomaParcelaCIAPBem(conexao(), m_controlePatrimonial, item);
}

// Fills the serial and plate page and the cost object page made by montaPaginasBem. In both grids
// the hidden last column holds the record's id, which the change and delete handlers read back.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaGradesPatrimonio()
{
    GridSeriePlaca = new QTableWidget(0, 5, TSSeriePlaca);
    GridSeriePlaca->setObjectName(QStringLiteral("GridSeriePlaca"));
    GridSeriePlaca->setHorizontalHeaderLabels(
        {QStringLiteral("Seq"), QStringLiteral("Código Bem"), QStringLiteral("Número de Série"), QStringLiteral("Número Placa (Registro)"), QString()});
    GridSeriePlaca->setColumnHidden(4, true);
    GridSeriePlaca->resizeColumnsToContents(); // every caption whole
    static_cast<QFormLayout *>(TSSeriePlaca->layout())->addRow(GridSeriePlaca);
    // The controls below go into this form one under the other, each as a row of its own without a
    // caption.
    auto *layout = static_cast<QFormLayout *>(TSObjetoCusto->layout());
    GridLocalizacao = new QTableWidget(0, 4, TSObjetoCusto);
    GridLocalizacao->setObjectName(QStringLiteral("GridLocalizacao"));
    GridLocalizacao->setHorizontalHeaderLabels({QStringLiteral("Objeto Custo"), QStringLiteral("Descrição"), QStringLiteral("Quantidade"), QString()});
    GridLocalizacao->setColumnHidden(3, true);
    layout->addRow(GridLocalizacao);
    lbTotalLocalizacao = new QLabel(TSObjetoCusto);
    lbTotalLocalizacao->setObjectName(QStringLiteral("lbTotalLocalizacao"));
    layout->addRow(lbTotalLocalizacao);
    B_AdicionaLocalizacao = new QPushButton(QStringLiteral("Adiciona"), TSObjetoCusto);
    B_AdicionaLocalizacao->setObjectName(QStringLiteral("B_AdicionaLocalizacao"));
    layout->addRow(B_AdicionaLocalizacao);
    B_ExcluiLocalizacao = new QPushButton(QStringLiteral("Exclui"), TSObjetoCusto);
    B_ExcluiLocalizacao->setObjectName(QStringLiteral("B_ExcluiLocalizacao"));
    layout->addRow(B_ExcluiLocalizacao);
    b_objetoLocalizacao = new QToolButton(TSObjetoCusto);
    b_objetoLocalizacao->setObjectName(QStringLiteral("b_objetoLocalizacao"));
    b_objetoLocalizacao->setText(QStringLiteral("..."));
    layout->addRow(b_objetoLocalizacao);
    connect(b_objetoLocalizacao, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_objetoLocalizacaoClick(); }); });
    // The shortcut's context limits F3 to the moments when the grid, or the cell editor inside it,
    // has the focus, so F3 in the code edits of the other pages is not taken by it.
    connect(new QShortcut(QKeySequence(Qt::Key_F3), GridLocalizacao, nullptr, nullptr, Qt::WidgetWithChildrenShortcut), &QShortcut::activated, this,
            [this] { forms::guarded([this] { b_objetoLocalizacaoClick(); }); });
    // Just the row is passed on: the handler stores the serial number and the plate together,
    // whichever of them changed.
    connect(GridSeriePlaca, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) { forms::guarded([this, i] { GridSeriePlacaChanged(i->row()); }); });
    connect(GridLocalizacao, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *i) { forms::guarded([this, i] { GridLocalizacaoChanged(i->row(), i->column()); }); });
    connect(B_AdicionaLocalizacao, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_AdicionaLocalizacaoClick(); }); });
    connect(B_ExcluiLocalizacao, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_ExcluiLocalizacaoClick(); }); });
    // The location grid's popup menu: the same buttons, with Insert and Ctrl+Delete in the grid.
    internal::menuBotoesGrade(GridLocalizacao, {{B_AdicionaLocalizacao, {QKeySequence(Qt::Key_Insert)}}, {B_ExcluiLocalizacao, {QKeySequence(Qt::CTRL | Qt::Key_Delete)}}});
}

namespace {

// The asset tab's edits: a free one on the window colour, a locked or read-only one on the menu colour.
void pintaBem(QWidget *w, bool livre)
{
    cores::pinta(w, livre ? ui::clWindow() : ui::clMenu());
}

// Makes a cell for either asset grid. The flag is set or removed explicitly because a new item is
// editable by default.
QTableWidgetItem *celulaGrade(const QString &texto, bool editavel)
{
    auto *i = new QTableWidgetItem(texto);
    i->setFlags(editavel ? (i->flags() | Qt::ItemIsEditable) : (i->flags() & ~Qt::ItemIsEditable));
    return i;
}
// Text that is not a number counts as 0, so a mistyped quantity is stored as 0 and is missed in
// the sum of the locations.
double quantidadeDigitada(const QString &texto)
{
    double v = 0;
    return formats::TryStrToFloat(texto, v) ? v : 0;
}
// Null gives an empty cell instead of "0". Going through an integer keeps a long code whole:
// 1234567 stays "1234567", where a double turned into text could come out with an exponent.
QString codigoTexto(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}
} // namespace

// Rebuilds the serial and plate grid, one row for each record SeriesPlacasItem returns for the
// item. PageControlBemChange uses the row count left here to tell whether the item still has to be
// saved.
void TF_Nota_Entrada_Detalhe_Item_Novo::abreSeriePlaca()
{
    // Keeps GridSeriePlacaChanged from storing rows while they are being filled.
    const QSignalBlocker bloqueio(GridSeriePlaca);
    GridSeriePlaca->setRowCount(0);
    if (!m_controlePatrimonial.geraBens())
        return;
    // No rows can be added or deleted; on a closed invoice the numbers stay as they are.
    const bool editavel = m_nota.situacao.trimmed().toUpper() != QLatin1String("F") && !m_somenteLeitura;
    const QVector<SeriePlacaBem> linhas = SeriesPlacasItem(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"));
    GridSeriePlaca->setRowCount(int(linhas.size()));
    for (int r = 0; r < int(linhas.size()); ++r) {
        const SeriePlacaBem &l = linhas[r];
        // The sequence is the position on screen, counted from 1, and is not stored; the record is
        // found by the id in the hidden column.
        GridSeriePlaca->setItem(r, 0, celulaGrade(QString::number(r + 1), false));
        GridSeriePlaca->setItem(r, 1, celulaGrade(codigoTexto(l.codigoBem), false));
        GridSeriePlaca->setItem(r, 2, celulaGrade(l.numeroSerie, editavel));
        GridSeriePlaca->setItem(r, 3, celulaGrade(l.numeroPlaca, editavel));
        GridSeriePlaca->setItem(r, 4, celulaGrade(QString::number(qint64(l.id)), false));
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::GridSeriePlacaChanged(int linha)
{
    // item() returns null for a cell that was given no item, and all three cells are read below.
    if (!GridSeriePlaca->item(linha, 4) || !GridSeriePlaca->item(linha, 2) || !GridSeriePlaca->item(linha, 3))
        return;
    GravaSeriePlaca(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"), GridSeriePlaca->item(linha, 4)->text().toDouble(), GridSeriePlaca->item(linha, 2)->text(),
                    GridSeriePlaca->item(linha, 3)->text());
}

// Rebuilds the location grid, its total and the state of its buttons. A change to the locations
// should end here, because qtde_objeto, used by the sum check and by the close, is assigned in
// this method.
void TF_Nota_Entrada_Detalhe_Item_Novo::abreLocalizacao()
{
    // Without it each cell set below would reach GridLocalizacaoChanged, which stores the row and
    // calls this method again.
    const QSignalBlocker bloqueio(GridLocalizacao);
    GridLocalizacao->setRowCount(0);
    const QVector<LocalizacaoBem> linhas =
        m_controlePatrimonial.geraBens() ? LocalizacoesItem(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA")) : QVector<LocalizacaoBem>{};
    const bool editavel = !m_somenteLeitura;
    GridLocalizacao->setRowCount(int(linhas.size()));
    for (int r = 0; r < int(linhas.size()); ++r) {
        const LocalizacaoBem &l = linhas[r];
        GridLocalizacao->setItem(r, 0, celulaGrade(codigoTexto(l.codigoObjetoCusto), editavel));
        GridLocalizacao->setItem(r, 1, celulaGrade(l.descricao, false));
        // At most four decimals and no trailing zeros: 3 shows as "3" and 2.5 with one decimal. No
        // thousand separator is put in, so quantidadeDigitada can convert the text as it stands.
        GridLocalizacao->setItem(r, 2, celulaGrade(formats::FormatFloat(QStringLiteral("0.####"), l.quantidade), editavel));
        GridLocalizacao->setItem(r, 3, celulaGrade(QString::number(qint64(l.id)), false));
    }
    qtde_objeto = SomaLocalizacoes(linhas);
    lbTotalLocalizacao->setText(formats::FormatFloat(QStringLiteral("0.####"), qtde_objeto));
    // Deleting and looking up a code need a row to act on; adding works on an empty grid too.
    B_ExcluiLocalizacao->setEnabled(editavel && !linhas.isEmpty());
    B_AdicionaLocalizacao->setEnabled(editavel);
    b_objetoLocalizacao->setEnabled(editavel && !linhas.isEmpty());
}

// Stores a location's code and quantity after either is typed or looked up, reloads the grid and
// checks the sum against the item's quantity.
void TF_Nota_Entrada_Detalhe_Item_Novo::GridLocalizacaoChanged(int linha, int coluna)
{
    // Column 0 is the code and column 2 the quantity; the description and the id are not typed.
    if (coluna != 0 && coluna != 2)
        return;
    // Both texts are copied first because the reload below destroys the cells.
    const QString codigo = GridLocalizacao->item(linha, 0)->text().trimmed();
    const QString quantidade = GridLocalizacao->item(linha, 2)->text().trimmed();
    // A typed code takes the active cost object's description; any other code is not kept.
    const std::optional<QString> descricao = DescricaoObjetoCustoAtivo(conexao(), codigo);
    // When no active cost object has the code, null is stored in its place. The quantity is kept,
    // so the row remains and waits for a valid code.
    GravaLocalizacao(conexao(), GridLocalizacao->item(linha, 3)->text().toDouble(), descricao ? QVariant(codigo) : QVariant(),
                     quantidadeDigitada(quantidade));
    // Has to come before the check: it renews qtde_objeto, which would otherwise still hold the
    // sum from before this change.
    abreLocalizacao();
    if (!VerificaSomaLocalizacao(qtde_objeto, Q_Item_Entrada->FieldByName(QStringLiteral("QUANTIDADE_CONVERSAO")).Value()))
        GridLocalizacao->setFocus();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_objetoLocalizacaoClick()
{
    const int r = GridLocalizacao->currentRow();
    // F3 in the grid arrives here without passing through the button, so its disabled state has to
    // be tested by hand. currentRow is -1 when no cell is current.
    if (!b_objetoLocalizacao->isEnabled() || r < 0)
        return;
    const PesquisaBem p = PesquisaObjetosCustoBem();
    forms::TF_PesquisaGlobal5 dialogo(this);
    const QVariant escolhido = dialogo.Open(p.sql, p.params, p.resultado, p.busca, 1, forms::pgWordSearch);
    // The signals are left open on purpose: the new text raises itemChanged, and
    // GridLocalizacaoChanged then looks up the description, stores the row and reloads the grid. A
    // null result leaves the cell as it was.
    if (!escolhido.isNull())
        GridLocalizacao->item(r, 0)->setText(codigoTexto(escolhido)); // written as if typed
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_AdicionaLocalizacaoClick()
{
    // The item is saved before a location is added, since the new row is tied to it by
    // SEQUENCIAL_ITEM_ENTRADA. A refused save adds nothing.
    if (!B_AdicionaLocalizacao->isEnabled() || !gravaItemParaDistribuicao())
        return;
    IncluiLocalizacao(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"));
    abreLocalizacao();
    // The reload leaves the grid without a current cell, so the last row is made current, ready
    // for the code to be typed.
    GridLocalizacao->setCurrentCell(GridLocalizacao->rowCount() - 1, 0);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_ExcluiLocalizacaoClick()
{
    const int r = GridLocalizacao->currentRow();
    if (!B_ExcluiLocalizacao->isEnabled() || r < 0)
        return;
    // The id is copied before the save and the question, so the record to delete stays the one
    // that was current when the user asked, even if the grid is rebuilt in between.
    const double id = GridLocalizacao->item(r, 3)->text().toDouble();
    if (!gravaItemParaDistribuicao())
        return;
    if (core::MessageDlg(QStringLiteral("Deseja excluir registro?"), core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        return;
    ExcluiLocalizacao(conexao(), id);
    abreLocalizacao();
}

// The location check made on closing: false means the user chose not to go on. With 3 units
// located out of 5 bought the question appears; answering No returns false, and Yes goes on to
// AtribuiObjetoCustoBens with the difference left as it is.
bool TF_Nota_Entrada_Detalhe_Item_Novo::fechamentoLocalizacao()
{
    // The cost object page is visible or not according to the operation, as set by
    // mostraPaginasBem. While it is hidden there are no locations to compare or to hand to the
    // assets.
    if (!m_controlePatrimonial.geraBens() || !PageControlLocalizacao->isTabVisible(PageControlLocalizacao->indexOf(TSObjetoCusto)))
        return true;
    const dataset::Field &compra = Q_Item_Entrada->FieldByName(QStringLiteral("QUANTIDADE_CONVERSAO"));
    // A null quantity asks nothing. The comparison is exact, with no tolerance, and uses the sum
    // kept by the last abreLocalizacao.
    if (!compra.IsNull() && qtde_objeto != compra.AsFloat() &&
        core::MessageDlg(QStringLiteral("A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser igual a quantidade "
                                        "Compra do Item da Nota! Deseja continuar?"),
                         core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        return false;
    AtribuiObjetoCustoBens(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"));
    return true;
}

namespace {

// The cast is not checked, so it may be used just on widgets laid out with a QFormLayout, such as
// the pages from paginaBem and the panels built below.
QFormLayout *formularioBem(QWidget *w)
{
    return static_cast<QFormLayout *>(w->layout());
}

// Adds a page that already has its form layout, so edits and rows can be placed on it at once. The
// object name is what identifies the page, apart from its visible title.
QWidget *paginaBem(QTabWidget *abas, const char *nome, const QString &titulo)
{
    auto *w = new QWidget(abas);
    w->setObjectName(QString::fromLatin1(nome));
    w->setLayout(new QFormLayout);
    abas->addTab(w, titulo);
    return w;
}

// Shows or hides a control with the caption its form row gives it.
void mostraLinhaBem(QWidget *w, bool visivel)
{
    // The caption is found when the widget is itself a field of its parent's form. For an edit
    // that shares its row with a button, pass the row's container, as is done with pnlCodigoBem
    // and pnlObjetoCustoBem.
    w->setVisible(visivel);
    if (auto *f = qobject_cast<QFormLayout *>(w->parentWidget() ? w->parentWidget()->layout() : nullptr))
        if (QWidget *rotulo = f->labelForField(w))
            rotulo->setVisible(visivel);
}

} // namespace

// Creates the asset pages and their edits and connects look-ups and exits. TSSeriePlaca,
// TSObjetoCusto and TSCiap are left empty here; montaAbaPatrimonio and montaGradesPatrimonio fill
// them afterwards.
void TF_Nota_Entrada_Detalhe_Item_Novo::montaPaginasBem()
{
    QFormLayout *principal = formularioBem(TSPatrimonio);
    // A code edit with its look-up button (F3 too) and, when asked, the description beside it, as one row.
    const auto linha = [this](QWidget *pagina, const char *nomeEdit, const char *campo, const QString &legenda, const char *nomeBotao,
                              QToolButton *&botao, const char *nomeRotulo = nullptr, QLabel **rotulo = nullptr) {
        // The form sees this container as the field, not the edit inside it, so the caption
        // belongs to the container and the row is hidden through it.
        auto *caixa = new QWidget(pagina);
        auto *h = new QHBoxLayout(caixa);
        h->setContentsMargins(0, 0, 0, 0);
        ui::DBEdit *e = edit(caixa, nomeEdit, campo);
        h->addWidget(e);
        botao = forms::control<QToolButton>(caixa, nomeBotao, ui::ControlKind::TSpeedButton);
        botao->setText(QStringLiteral("..."));
        e->SetLookupButton(botao);
        h->addWidget(botao);
        // The description is optional: the label's name is used when a place for its pointer is
        // given, so the two arguments go together.
        if (rotulo) {
            *rotulo = forms::control<QLabel>(caixa, nomeRotulo, ui::ControlKind::TLabel);
            h->addWidget(*rotulo, 1);
        }
        formularioBem(pagina)->addRow(legenda, caixa);
        return e;
    };
    DBEdit_CodigoBem = linha(TSPatrimonio, "DBEdit_CodigoBem", "CODIGO_BEM", QStringLiteral("Bem"), "b_bem", b_bem);
    // The container of the edit and its button, kept so that mostraPaginasBem can hide the whole
    // row with its caption.
    pnlCodigoBem = DBEdit_CodigoBem->parentWidget();
    DBEdit_DescricaoBem = edit(TSPatrimonio, "DBEdit_DescricaoBem", "DESCRICAO_BEM");
    principal->labelForField(DBEdit_DescricaoBem)->setProperty("text", QStringLiteral("Descrição"));

    pnlCadastrosBem = new QGroupBox(TSPatrimonio);
    pnlCadastrosBem->setObjectName(QStringLiteral("pnlCadastrosBem"));
    pnlCadastrosBem->setLayout(new QFormLayout);
    principal->addRow(pnlCadastrosBem);
    DBEdit_CategoriaBem = linha(pnlCadastrosBem, "DBEdit_CategoriaBem", "ID_CATEGORIA_BEM", QStringLiteral("Categoria"), "b_categoriaBem", b_categoriaBem,
                                "lbDescCategoria", &lbDescCategoria);
    DBEdit_MarcaBem = linha(pnlCadastrosBem, "DBEdit_MarcaBem", "CODIGO_MARCA_BEM", QStringLiteral("Marca"), "b_marcaBem", b_marcaBem, "lbDescMarca",
                            &lbDescMarca);
    DBEdit_ModeloBem = linha(pnlCadastrosBem, "DBEdit_ModeloBem", "CODIGO_MODELO_BEM", QStringLiteral("Modelo"), "b_modeloBem", b_modeloBem,
                             "lbDescModelo", &lbDescModelo);
    pnlBaseDepreciacao = new QGroupBox(TSPatrimonio);
    pnlBaseDepreciacao->setObjectName(QStringLiteral("pnlBaseDepreciacao"));
    pnlBaseDepreciacao->setLayout(new QFormLayout);
    principal->addRow(pnlBaseDepreciacao);
    DBEdit_BaseDepreciacao = edit(pnlBaseDepreciacao, "DBEdit_BaseDepreciacao", "VALOR_BASE_DEPRECIACAO_BEM");

    PageControlBem = new QTabWidget(TSPatrimonio);
    PageControlBem->setObjectName(QStringLiteral("PageControlBem"));
    principal->addRow(PageControlBem);
    TSSeriePlaca = paginaBem(PageControlBem, "TSSeriePlaca", QStringLiteral("Série e Placa (Registro)"));
    TSDepreciacao = paginaBem(PageControlBem, "TSDepreciacao", QStringLiteral("Depreciação"));
    DBEdit_TaxaDepreciacao = edit(TSDepreciacao, "DBEdit_TaxaDepreciacao", "TAXA_DEPRECIACAO_BEM");
    DBEdit_VidaUtil = edit(TSDepreciacao, "DBEdit_VidaUtil", "VIDA_UTIL_BEM");
    // The accumulated depreciation has a panel of its own because the layout can hide it while the
    // rate and the useful life stay on the page.
    pnlAcumulada = new QWidget(TSDepreciacao);
    pnlAcumulada->setObjectName(QStringLiteral("pnlAcumulada"));
    pnlAcumulada->setLayout(new QFormLayout);
    formularioBem(TSDepreciacao)->addRow(pnlAcumulada);
    DBEdit_DepreciacaoAcumulada = edit(pnlAcumulada, "DBEdit_DepreciacaoAcumulada", "VALOR_DEPRECIACAO_ACUMULADA");
    formularioBem(pnlAcumulada)->labelForField(DBEdit_DepreciacaoAcumulada)->setProperty("text", QStringLiteral("Acumulada"));

    TSLocalizacao = paginaBem(PageControlBem, "TSLocalizacao", QStringLiteral("Localização"));
    PageControlLocalizacao = new QTabWidget(TSLocalizacao);
    PageControlLocalizacao->setObjectName(QStringLiteral("PageControlLocalizacao"));
    formularioBem(TSLocalizacao)->addRow(PageControlLocalizacao);
    TSObjetoCusto = paginaBem(PageControlLocalizacao, "TSObjetoCusto", QStringLiteral("Objeto Custo"));
    TSGeral = paginaBem(PageControlLocalizacao, "TSGeral", QStringLiteral("Geral"));
    DBEdit_ObjetoCustoBem = linha(TSGeral, "DBEdit_ObjetoCustoBem", "CODIGO_OBJETO_CUSTO_BEM", QStringLiteral("Objeto Custo"), "b_objetoCustoBem",
                                  b_objetoCustoBem, "lbDescObjetoCusto", &lbDescObjetoCusto);
    pnlObjetoCustoBem = DBEdit_ObjetoCustoBem->parentWidget();
    DBEdit_LocalBem = linha(TSGeral, "DBEdit_LocalBem", "ID_LOCAL_BEM", QStringLiteral("Local"), "b_localBem", b_localBem, "lbDescLocal", &lbDescLocal);
    DBEdit_ResponsavelBem = linha(TSGeral, "DBEdit_ResponsavelBem", "RESPONSAVEL_BEM", QStringLiteral("Responsável"), "b_responsavelBem", b_responsavelBem);
    DBEdit_ObservacaoLocalBem = edit(TSGeral, "DBEdit_ObservacaoLocalBem", "OBSERVACAO_LOCAL_BEM");
    formularioBem(TSGeral)->labelForField(DBEdit_ObservacaoLocalBem)->setProperty("text", QStringLiteral("Observação"));

    TSAgregado = paginaBem(PageControlBem, "TSAgregado", QStringLiteral("Agregado"));
    DBEdit_Agregado = linha(TSAgregado, "DBEdit_Agregado", "CODIGO_AGREGADO", QStringLiteral("Agregado"), "b_agregado", b_agregado, "lbDescAgregado",
                            &lbDescAgregado);
    TSCiap = paginaBem(PageControlBem, "TSCiap", QStringLiteral("CIAP"));
    TSComplemento = paginaBem(PageControlBem, "TSComplemento", QStringLiteral("Complemento"));
    auto *complemento = forms::control<ui::DBMemo>(TSComplemento, "DBMemo_ComplementoBem", ui::ControlKind::None);
    complemento->SetDataSource(DS_Item_Entrada);
    complemento->SetDataField(QStringLiteral("COMPLEMENTO_BEM"));
    formularioBem(TSComplemento)->addRow(complemento);

    // Connects a look-up button to a handler given as a member pointer, running it inside
    // forms::guarded like the other clicks of this window.
    const auto liga = [this](QToolButton *b, void (TF_Nota_Entrada_Detalhe_Item_Novo::*h)()) {
        connect(b, &QToolButton::clicked, this, [this, h] { forms::guarded([this, h] { (this->*h)(); }); });
    };
    liga(b_bem, &TF_Nota_Entrada_Detalhe_Item_Novo::b_bemClick);
    liga(b_categoriaBem, &TF_Nota_Entrada_Detalhe_Item_Novo::b_categoriaBemClick);
    liga(b_marcaBem, &TF_Nota_Entrada_Detalhe_Item_Novo::b_marcaBemClick);
    liga(b_modeloBem, &TF_Nota_Entrada_Detalhe_Item_Novo::b_modeloBemClick);
    liga(b_objetoCustoBem, &TF_Nota_Entrada_Detalhe_Item_Novo::b_objetoCustoBemClick);
    liga(b_localBem, &TF_Nota_Entrada_Detalhe_Item_Novo::b_localBemClick);
    liga(b_responsavelBem, &TF_Nota_Entrada_Detalhe_Item_Novo::b_responsavelBemClick);
    liga(b_agregado, &TF_Nota_Entrada_Detalhe_Item_Novo::b_agregadoClick);
    DBEdit_CodigoBem->OnExit = [this](QObject *) { DBEdit_CodigoBemExit(); };
    DBEdit_CategoriaBem->OnExit = [this](QObject *) { DBEdit_CategoriaBemExit(); };
    DBEdit_MarcaBem->OnExit = [this](QObject *) { DBEdit_MarcaBemExit(); };
    DBEdit_ModeloBem->OnExit = [this](QObject *) { DBEdit_ModeloBemExit(); };
    DBEdit_ObjetoCustoBem->OnExit = [this](QObject *) { DBEdit_ObjetoCustoBemExit(); };
    DBEdit_LocalBem->OnExit = [this](QObject *) { DBEdit_LocalBemExit(); };
    DBEdit_Agregado->OnExit = [this](QObject *) { DBEdit_AgregadoExit(); };
    DBEdit_TaxaDepreciacao->OnExit = [this](QObject *) { DBEdit_TaxaDepreciacaoExit(); };
    // Entering the edit proposes a code and leaving it checks the code, so both events must stay
    // connected.
    new cores::AoEntrar(DBEdit_CodigoBemInicial, [this] { DBEdit_CodigoBemInicialEnter(); });
    DBEdit_CodigoBemInicial->OnExit = [this](QObject *) { DBEdit_CodigoBemInicialExit(); };
    // The user selecting the tab (not the tab becoming current as the window shows an item), or one of its pages.
    connect(PageControl1, &QTabWidget::tabBarClicked, this, [this](int i) {
        // tabBarClicked gives -1 when no tab is under the pointer; widget(-1) is null and so does
        // not match the page.
        if (PageControl1->widget(i) == TSPatrimonio)
            forms::guarded([this] { PageControlBemChange(); });
    });
    // Connected after the pages were added, because adding the first page already changes the
    // current one. The signal also fires when code changes the page, so mostraPaginasBem blocks
    // it, and the test below ignores changes made while another tab is in front.
    connect(PageControlBem, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TSPatrimonio)
            forms::guarded([this] { PageControlBemChange(); });
    });
}

// Applies to the controls what LayoutPorOperacao decides from the operation, the two asset codes,
// the quantity and the depreciation flag. New rules on what shows belong in that function; this
// method carries them out and then makes sure a visible page is in front.
void TF_Nota_Entrada_Detalhe_Item_Novo::mostraPaginasBem()
{
    const LayoutBem l = LayoutPorOperacao(m_controlePatrimonial, campoVazio(Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_BEM_INICIAL")).Value()),
                                          campoVazio(Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_BEM")).Value()), numero("QUANTIDADE_CONVERSAO"),
                                          int(numero("CALCULAR_DEPRECIACAO")));
    PageControl1->setTabVisible(PageControl1->indexOf(TSPatrimonio), l.aba);
    mostraLinhaBem(DBEdit_CodigoBemInicial, l.codigoInicial);
    DBEdit_CodigoBemInicial->setEnabled(l.codigoInicialHabilitado);
    pintaBem(DBEdit_CodigoBemInicial, l.codigoInicialHabilitado);
    mostraLinhaBem(pnlCodigoBem, l.codigoBem);
    DBEdit_CodigoBem->setEnabled(l.codigoBemHabilitado);
    b_bem->setEnabled(l.codigoBemHabilitado);
    DBEdit_DescricaoBem->SetReadOnly(l.descricaoSomenteLeitura);
    pintaBem(DBEdit_DescricaoBem, !l.descricaoSomenteLeitura);
    pnlCadastrosBem->setVisible(l.cadastros);
    PageControlBem->setTabVisible(PageControlBem->indexOf(TSDepreciacao), l.depreciacao);
    pnlBaseDepreciacao->setVisible(l.depreciacao);
    pnlAcumulada->setVisible(l.acumulada);
    PageControlBem->setTabVisible(PageControlBem->indexOf(TSAgregado), l.agregado);
    // This visibility is more than looks: fechamentoLocalizacao reads it to decide whether the sum
    // of the locations is checked.
    PageControlLocalizacao->setTabVisible(PageControlLocalizacao->indexOf(TSObjetoCusto), l.objetoCusto);
    mostraLinhaBem(pnlObjetoCustoBem, l.geralObjetoCusto);
    DBEdit_ObjetoCustoBem->setEnabled(l.geralObjetoCusto);
    b_objetoCustoBem->setEnabled(l.geralObjetoCusto);
    for (QWidget *w : {TSSeriePlaca, TSCiap})
        PageControlBem->setTabVisible(PageControlBem->indexOf(w), l.seriePlacaCiap);
    pnlCiap->setVisible(l.seriePlacaCiap);
    if (m_controlePatrimonial.geraBens()) {
        // Choosing the page here must not count as the user's choice: PageControlBemChange could
        // save a new item while it is merely being shown.
        const QSignalBlocker bloqueio(PageControlBem);
        PageControlBem->setCurrentWidget(TSSeriePlaca);
        // A category with a rate of its own imposes it: with a rate of 10 the rate and useful life
        // are locked, with 0 they can be typed. The values are not touched here, unlike in
        // DBEdit_CategoriaBemExit.
        if (l.depreciacao)
            travaDepreciacao(LeCategoriaBem(conexao(), Q_Item_Entrada->FieldByName(QStringLiteral("ID_CATEGORIA_BEM")).Value()).taxa != 0);
    }
    if (l.objetoCusto)
        PageControlLocalizacao->setCurrentWidget(TSObjetoCusto);
    // Operation R chooses no page: the first one it leaves ("Localização" > "Geral") shows rather than a hidden one.
    for (QTabWidget *paginas : {PageControlBem, PageControlLocalizacao}) {
        const QSignalBlocker bloqueio(paginas);
        // Stops as soon as the current page is visible. If page 0 is current but hidden and page 2
        // is the first visible one, the loop moves to 2 and ends; if no page is visible the index
        // stays where it was.
        for (int i = 0; i < paginas->count() && !paginas->isTabVisible(paginas->currentIndex()); ++i)
            if (paginas->isTabVisible(i))
                paginas->setCurrentIndex(i);
    }
    mostraDescricoesBem();
}

// Fills the description labels from the codes stored in the item. A code that is not found empties
// its label, so the text of the item shown before does not linger.
void TF_Nota_Entrada_Detalhe_Item_Novo::mostraDescricoesBem()
{
    const auto campo = [this](const char *c) { return Q_Item_Entrada->FieldByName(QString::fromLatin1(c)).Value(); };
    lbDescCategoria->setText(LeCategoriaBem(conexao(), campo("ID_CATEGORIA_BEM")).descricao);
    const std::optional<CadastroBem> marca = MarcaBemPorCodigo(conexao(), campo("CODIGO_MARCA_BEM"));
    lbDescMarca->setText(marca ? marca->descricao : QString());
    // A model is looked up by its code together with the brand's id, so both have to be in the
    // item.
    const std::optional<CadastroBem> modelo = ModeloBemPorCodigo(conexao(), campo("CODIGO_MODELO_BEM"), campo("ID_MARCA_BEM"));
    lbDescModelo->setText(modelo ? modelo->descricao : QString());
    lbDescObjetoCusto->setText(DescricaoObjetoCustoAtivo(conexao(), campo("CODIGO_OBJETO_CUSTO_BEM")).value_or(QString()));
    lbDescLocal->setText(DescricaoLocalBem(conexao(), campo("ID_LOCAL_BEM")).value_or(QString()));
    // Unlike the others, this description is a field of the item, written by DBEdit_AgregadoExit,
    // so no query is needed.
    lbDescAgregado->setText(texto("DESC_AGREGADO"));
}

// --- Look-ups

void TF_Nota_Entrada_Detalhe_Item_Novo::pesquisaBem(ui::DBEdit *edit, const char *coluna, const PesquisaBem &p, void (TF_Nota_Entrada_Detalhe_Item_Novo::*saida)())
{
    // The exit handler goes along so that a code chosen in the search gets the same treatment as a
    // typed one. A null handler becomes an empty function, for fields with nothing to complete,
    // such as the person responsible.
    internal::pesquisaCampo(this, edit, *Q_Item_Entrada, coluna, PesquisaItem{p.sql, p.params, p.resultado}, forms::pgWordSearch,
                            saida ? std::function<void()>([this, saida] { (this->*saida)(); }) : std::function<void()>(), p.busca);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_bemClick()
{
    pesquisaBem(DBEdit_CodigoBem, "CODIGO_BEM", PesquisaBensNaoBaixados(), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CodigoBemExit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_categoriaBemClick()
{
    pesquisaBem(DBEdit_CategoriaBem, "ID_CATEGORIA_BEM", PesquisaCategoriasBem(), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CategoriaBemExit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_marcaBemClick()
{
    pesquisaBem(DBEdit_MarcaBem, "CODIGO_MARCA_BEM", PesquisaMarcasBem(), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_MarcaBemExit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_modeloBemClick()
{
    // The search receives the brand's id, which DBEdit_MarcaBemExit fills in from the brand's
    // code, so the brand should be chosen first.
    pesquisaBem(DBEdit_ModeloBem, "CODIGO_MODELO_BEM", PesquisaModelosBem(Q_Item_Entrada->FieldByName(QStringLiteral("ID_MARCA_BEM")).Value()),
                &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_ModeloBemExit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_objetoCustoBemClick()
{
    pesquisaBem(DBEdit_ObjetoCustoBem, "CODIGO_OBJETO_CUSTO_BEM", PesquisaObjetosCustoBem(), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_ObjetoCustoBemExit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_localBemClick()
{
    // Whether the cost object edit is enabled tells the search if the operation uses a single cost
    // object for the item; that state is set by mostraPaginasBem. The item's key goes along with
    // it.
    pesquisaBem(DBEdit_LocalBem, "ID_LOCAL_BEM",
                PesquisaLocaisBem(DBEdit_ObjetoCustoBem->isEnabled(), Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO_BEM")).Value(),
                                  numero("SEQUENCIAL_ITEM_ENTRADA")),
                &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_LocalBemExit);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_responsavelBemClick()
{
    pesquisaBem(DBEdit_ResponsavelBem, "RESPONSAVEL_BEM", PesquisaResponsaveisBem(), nullptr);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_agregadoClick()
{
    pesquisaBem(DBEdit_Agregado, "CODIGO_AGREGADO", PesquisaBensNaoBaixados(), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_AgregadoExit);
}

// --- Exits

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CodigoBemExit()
{
    // An existing asset brings its own data into the item. With an unknown code, or an item not
    // being edited, neither the fields nor the labels are touched.
    const std::optional<BemExistente> bem = LeBemPorCodigo(conexao(), Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_BEM")).Value());
    if (!bem || !editando())
        return;
    internal::preencheCampos(*Q_Item_Entrada, bem->colunas);
    // The descriptions come with the same read, so the labels are set directly instead of querying
    // once more for each through mostraDescricoesBem.
    lbDescCategoria->setText(bem->descCategoria);
    lbDescMarca->setText(bem->descMarca);
    lbDescModelo->setText(bem->descModelo);
    lbDescObjetoCusto->setText(bem->descObjetoCusto);
    lbDescLocal->setText(bem->descLocal);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CategoriaBemExit()
{
    const QVariant id = Q_Item_Entrada->FieldByName(QStringLiteral("ID_CATEGORIA_BEM")).Value();
    if (campoVazio(id) || !editando())
        return;
    const CategoriaBem categoria = LeCategoriaBem(conexao(), id);
    lbDescCategoria->setText(categoria.descricao);
    // Kept in the item because mostraPaginasBem passes CALCULAR_DEPRECIACAO to the layout when the
    // item is shown again; the tab's visibility set below is for the present screen.
    grava("CALCULAR_DEPRECIACAO", categoria.calcularDepreciacao);
    const DepreciacaoCategoria d = DepreciacaoDaCategoria(categoria);
    PageControlBem->setTabVisible(PageControlBem->indexOf(TSDepreciacao), d.mostra);
    if (!d.mostra)
        return;
    // A category that fixes the depreciation overwrites what was typed with its own rate and
    // useful life, and both edits are locked. Otherwise the item's values stay and the edits are
    // open.
    if (d.bloqueia) {
        grava("TAXA_DEPRECIACAO_BEM", d.taxa);
        grava("VIDA_UTIL_BEM", d.vidaUtil);
    }
    travaDepreciacao(d.bloqueia);
}

// The rate and the useful life are locked or opened together, with the colour following the state,
// so that neither can be changed against the category.
void TF_Nota_Entrada_Detalhe_Item_Novo::travaDepreciacao(bool trava)
{
    for (QWidget *w : {static_cast<QWidget *>(DBEdit_TaxaDepreciacao), static_cast<QWidget *>(DBEdit_VidaUtil)}) {
        w->setEnabled(!trava);
        pintaBem(w, !trava);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_MarcaBemExit()
{
    const QVariant codigo = Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MARCA_BEM")).Value();
    if (campoVazio(codigo))
        return;
    const std::optional<CadastroBem> marca = MarcaBemPorCodigo(conexao(), codigo);
    // The edit holds the brand's code, but the item also stores its id, which the model look-ups
    // use. An unknown code stores a null id, so the old brand's id does not remain beside the new
    // code.
    if (editando())
        Q_Item_Entrada->FieldByName(QStringLiteral("ID_MARCA_BEM")).SetValue(marca ? marca->id : QVariant());
    lbDescMarca->setText(marca ? marca->descricao : QString());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_ModeloBemExit()
{
    const QVariant codigo = Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MODELO_BEM")).Value();
    const QVariant marca = Q_Item_Entrada->FieldByName(QStringLiteral("ID_MARCA_BEM")).Value();
    // The model's code is resolved within a brand, so nothing can be looked up until
    // DBEdit_MarcaBemExit has supplied the brand's id.
    if (campoVazio(codigo) || campoVazio(marca))
        return;
    const std::optional<CadastroBem> modelo = ModeloBemPorCodigo(conexao(), codigo, marca);
    if (editando())
        Q_Item_Entrada->FieldByName(QStringLiteral("ID_MODELO_BEM")).SetValue(modelo ? modelo->id : QVariant());
    lbDescModelo->setText(modelo ? modelo->descricao : QString());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_ObjetoCustoBemExit()
{
    const QVariant codigo = Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO_BEM")).Value();
    // Just the label changes here; the field already holds the code. An inactive or unknown cost
    // object shows an empty description.
    if (!campoVazio(codigo))
        lbDescObjetoCusto->setText(DescricaoObjetoCustoAtivo(conexao(), codigo).value_or(QString()));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_LocalBemExit()
{
    const QVariant id = Q_Item_Entrada->FieldByName(QStringLiteral("ID_LOCAL_BEM")).Value();
    if (!campoVazio(id))
        lbDescLocal->setText(DescricaoLocalBem(conexao(), id).value_or(QString()));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_AgregadoExit()
{
    if (!editando())
        return;
    dataset::DataSet &d = *Q_Item_Entrada;
    const QVariant codigo = d.FieldByName(QStringLiteral("CODIGO_AGREGADO")).Value();
    // Emptying the code also clears the description and the id, so the item does not stay tied to
    // an asset whose code is gone. A code that is found copies both from the asset, and the label
    // then repeats the stored description.
    if (campoVazio(codigo)) {
        d.FieldByName(QStringLiteral("DESC_AGREGADO")).SetValue(QVariant());
        d.FieldByName(QStringLiteral("ID_AGREGADO")).SetValue(QVariant());
    } else if (const std::optional<BemExistente> bem = LeBemPorCodigo(conexao(), codigo)) {
        d.FieldByName(QStringLiteral("DESC_AGREGADO")).SetValue(bem->colunas.value(QStringLiteral("DESCRICAO_BEM")));
        d.FieldByName(QStringLiteral("ID_AGREGADO")).SetValue(bem->colunas.value(QStringLiteral("ID_BEM")));
    }
    lbDescAgregado->setText(texto("DESC_AGREGADO"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_TaxaDepreciacaoExit()
{
    // The useful life follows from the rate and is written over on each exit of the rate edit,
    // including a value typed by hand. A category that locks the rate also disables this edit, so
    // its own useful life is kept.
    if (editando())
        grava("VIDA_UTIL_BEM", VidaUtilPorTaxa(numero("TAXA_DEPRECIACAO_BEM")));
}

// --- The initial asset code

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CodigoBemInicialEnter()
{
    // An empty code gets the next one as a proposal, which the user may type over. The exit checks
    // it like any other code.
    if (campoVazio(Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_BEM_INICIAL")).Value()) && editando())
        grava("CODIGO_BEM_INICIAL", ProximoCodigoBem(conexao()));
    codBemNew = texto("CODIGO_BEM_INICIAL");
}

// Checks the initial code and, if it changed on a stored item, saves the item and reloads the
// serial and plate grid. A refused code puts the focus back and aborts, which stops whatever was
// to follow the exit.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CodigoBemInicialExit()
{
    codBemNew = texto("CODIGO_BEM_INICIAL").trimmed();
    if (codBemNew.isEmpty())
        return;
    if (!VerificaCodigoBemInicial(conexao(), numero("CODIGO_BEM_INICIAL"), m_nota.codigoEmpresa, numero("SEQUENCIAL_ITEM_ENTRADA"))) {
        // The focus is moved back only if the edit can take it; mostraPaginasBem may have hidden
        // or disabled it.
        if (DBEdit_CodigoBemInicial->isVisible() && DBEdit_CodigoBemInicial->isEnabled())
            DBEdit_CodigoBemInicial->setFocus();
        core::Abort();
    }
    // An item still being inserted is not saved here. With 100 stored and 120 typed, the item is
    // saved, 120 becomes the remembered code and the grid is reloaded. If the save aborts, the old
    // code stays remembered, so the next exit tries again.
    if (numero("CODIGO_BEM_INICIAL") != codBemOld && Q_Item_Entrada->State() == dataset::dsEdit) {
        GravaItemAtual();
        codBemOld = numero("CODIGO_BEM_INICIAL");
        abreSeriePlaca();
    }
}

// --- CIAP credit and number of instalments

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_ValorBaseCiapEnter()
{
    // Remembers the credit before typing begins; the exit compares it with the new one and passes
    // both to the depreciation base.
    valorBaseCiapOld = numero("VALOR_BASE_CIAP_BEM");
}

// Brings the number of instalments, the original credit, the instalment value and the depreciation
// base into line with the typed credit.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_ValorBaseCiapExit()
{
    if (!m_controlePatrimonial.geraBens() || !editando())
        return;
    const double credito = numero("VALOR_BASE_CIAP_BEM");
    // A credit without a number of instalments takes 48, while a number already chosen is kept. A
    // zero credit has no instalments, so the number becomes null and the box shows its blank
    // entry.
    if (credito != 0) {
        if (numero("NUMERO_PARCELA_CIAP_BEM") == 0)
            grava("NUMERO_PARCELA_CIAP_BEM", 48);
    } else {
        Q_Item_Entrada->FieldByName(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")).SetValue(QVariant());
    }
    const int parcelas = int(numero("NUMERO_PARCELA_CIAP_BEM"));
    cbNumeroParcelaCiap->setCurrentIndex(parcelas > 0 && parcelas <= 48 ? parcelas : 0);
    valorBaseCiapNew = credito;
    // With the full 48 instalments the original credit is the credit itself; with fewer, it is
    // typed by the user and left alone here.
    if (parcelas == 48)
        grava("VALOR_ORIGINAL_CIAP_BEM", credito);
    // The steps above run on every exit, but an unchanged credit stops here, so an instalment
    // value typed by the user survives passing through the edit.
    if (valorBaseCiapNew == valorBaseCiapOld)
        return;
    edValorParcelaCiap->setText(formats::FormatFloat(QStringLiteral(",0.000"), 0));
    // Needs valorBaseCiapNew already assigned: a credit changed from 100 to 80 goes in as the pair
    // 100 and 80.
    Base_Depreciacao_Bem();
    if (m_controlePatrimonial.operacao == QLatin1String("T"))
        cbNumeroParcelaCiapChange();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbNumeroParcelaCiapChange()
{
    // The index is the number of instalments, 0 for the blank entry, so the box itself gives the
    // divisor's count and no field is read for it.
    edValorParcelaCiap->setText(formats::FormatFloat(QStringLiteral(",0.000"), ValorParcelaCiap(numero("VALOR_BASE_CIAP_BEM"), cbNumeroParcelaCiap->currentIndex())));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbNumeroParcelaCiapExit()
{
    if (!editando())
        return;
    // Fewer than 48 instalments: the asset's own original credit is typed.
    const bool proprio = cbNumeroParcelaCiap->currentIndex() != 48;
    estado(DBEdit_ValorOriginalCiap, proprio ? EstadoCampo::Utilizavel : EstadoCampo::Bloqueado);
    // At 48 the original credit is a copy of the base credit. When another number is chosen, an
    // original still equal to the credit is taken for that copy and set to 0 for typing. With a
    // credit of 480, an original of 480 becomes 0, while a typed 600 is kept.
    if (!proprio)
        grava("VALOR_ORIGINAL_CIAP_BEM", numero("VALOR_BASE_CIAP_BEM"));
    else if (numero("VALOR_ORIGINAL_CIAP_BEM") == numero("VALOR_BASE_CIAP_BEM"))
        grava("VALOR_ORIGINAL_CIAP_BEM", 0);
}

// --- Depreciation base and the intermediate save

void TF_Nota_Entrada_Detalhe_Item_Novo::Base_Depreciacao_Bem()
{
    // Requires asset control 1 and an item being edited, so callers may call it without testing
    // the operation.
    if (m_controlePatrimonial.controle != 1 || !editando())
        return;
    const auto par = [](const ValorLembrado &v) { return AntesDepois{v.old, v.novo}; };
    // Collects the values before and after the change for the unit value, the quantity, the CIAP
    // credit and the average cost. Whoever changes one of them must update its pair before
    // calling, or the calculation will not see the change.
    EntradasDepreciacaoBem e;
    e.valorUnitario = par(valores.value(CampoValor::ValorUnitario));
    e.quantidade = par(valores.value(CampoValor::Quantidade));
    e.creditoCiap = {valorBaseCiapOld, valorBaseCiapNew};
    e.custoMedio = {Custo_medio_unit_old, Custo_medio_unit_new};
    // The present base goes in as well as the pairs, and the result replaces it in the item.
    grava("VALOR_BASE_DEPRECIACAO_BEM", BaseDepreciacaoItem(numero("VALOR_BASE_DEPRECIACAO_BEM"), e, numero("VALOR_UNITARIO"), numero("VALOR_BASE_CIAP_BEM")));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::gravaCustoMedio(double valorUnitario)
{
    // Read before the field is overwritten, or the old cost would be lost: going from 10 to 12.5
    // must give the pair 10 and 12.5. A cost of zero or less is stored too, but does not renew the
    // depreciation base.
    Custo_medio_unit_old = numero("VALOR_UNITARIO");
    grava("VALOR_UNITARIO", valorUnitario);
    Custo_medio_unit_new = valorUnitario;
    if (valorUnitario > 0)
        Base_Depreciacao_Bem();
}

// Saves the item in the middle of editing, for steps that need it stored. It returns normally just
// when the save worked; a refused credit or a refused save aborts, so callers can go on without
// testing a result.
void TF_Nota_Entrada_Detalhe_Item_Novo::GravaItemAtual()
{
    QVariantMap item;
    for (const char *c : {"VALOR_BASE_CIAP_BEM", "VALOR_UNITARIO_ITEM"})
        item.insert(QString::fromLatin1(c), Q_Item_Entrada->FieldByName(QString::fromLatin1(c)).Value());
    if (!CiapMenorQueUnitario(item))
        core::Abort();
    // Read by dependentesItem, which gives a save made under this flag the intermediate handling
    // of the dependent records.
    m_gravandoItemAtual = true;
    // The destructor clears the flag on every way out, including the abort below. If it stayed
    // set, the next ordinary save would be treated as an intermediate one.
    struct Volta
    {
        bool &flag;
        ~Volta() { flag = false; }
    } volta{m_gravandoItemAtual};
    if (!gravaItemParaDistribuicao())
        core::Abort();
}

// Runs when the user comes to the asset tab or changes its page. It may save a new item and, on
// the serial and plate page, makes sure the grid has been loaded.
void TF_Nota_Entrada_Detalhe_Item_Novo::PageControlBemChange()
{
    if (!m_controlePatrimonial.geraBens())
        return;
    // Asset data is typed on a stored item.
    const auto vazio = [this](const char *c) { return campoVazio(Q_Item_Entrada->FieldByName(QString::fromLatin1(c)).Value()); };
    // The save is made while the item is new and these asset fields are all empty, that is, before
    // the user has begun on them. One filled field is enough to skip it. If the save is refused,
    // the grid is not loaded either.
    if (Q_Item_Entrada->State() == dataset::dsInsert && vazio("CODIGO_BEM_INICIAL") && vazio("DESCRICAO_BEM") && vazio("ID_CATEGORIA_BEM") &&
        vazio("CODIGO_MARCA_BEM") && vazio("CODIGO_MODELO_BEM")) {
        if (!gravaItemParaDistribuicao())
            return;
    }
    if (PageControlBem->currentWidget() == TSSeriePlaca) {
        abreSeriePlaca();
        // An empty grid means the item has no serial and plate records yet. The intermediate save
        // gives the dependent records a chance to be made, and the grid is then read a second
        // time; if it is still empty, no further attempt is made.
        if (GridSeriePlaca->rowCount() == 0 && editando()) {
            GravaItemAtual();
            abreSeriePlaca();
        }
    }
}

// Chooses what a save does with the item's dependent records. The caller owns the object, and a
// new one is made on each call because the choice depends on the flags of the moment.
std::unique_ptr<DependentesItem> TF_Nota_Entrada_Detalhe_Item_Novo::dependentesItem() const
{
    // While lots are being added the item's saves leave the lot total to the close.
    const bool usaLote = Q_Item_Entrada->FieldByName(QStringLiteral("UTILIZA_LOTE_VALIDADE")).AsString() == QLatin1String("S") && !ClickAdiciona;
    // Set while GravaItemAtual is running. That save gets the intermediate object, which is not
    // given the asset control; any other save gets the one that handles assets and lots.
    if (m_gravandoItemAtual)
        return std::make_unique<GravacaoIntermediariaItem>(usaLote);
    return std::make_unique<PatrimonioLotesItem>(m_controlePatrimonial, usaLote);
}

} // namespace korva::items
