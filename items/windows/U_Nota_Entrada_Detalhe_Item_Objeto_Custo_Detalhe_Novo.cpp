/*
 * Runs the dialog that adds or edits one line of an invoice item's cost distribution: its value,
 * account, asset, cost object, fuel data and service order. The constructor builds the
 * cached-update query and the widgets once; after that the same instance is reused, with abreLinha
 * choosing the line and FormShow fitting the boxes, locks and window height to it. Leaving an
 * edit, or picking from its search, runs an exit method that checks the code and fills in its
 * description. Before a post, verificaLinha checks the line again as a whole and aborts when it is
 * refused. All of these work on the current row of Q_Linha and on m_item, which abreLinha has to
 * set first.
 */
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "items/core/CamposItem.h"
#include "items/core/DetalheLinhaDistribuicao.h"
#include "items/core/DialogosNota.h"
#include "items/core/LinhaDistribuicao.h"
#include "items/windows/LinhaEditada.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::items {

using ui::ControlKind;

namespace {

// The layout's measures, in pixels: the "Destino" box starts 135 from the window's top and is 80 high with
// the account and cost-object rows, 110 with the asset row between them; "Frotas" follows it; the window
// is 276 high, 352 with "Frotas", and grows by the height of each service-order box shown.
constexpr int kTopoDestino = 135;
constexpr int kAlturaDestino = 80;
constexpr int kAlturaDestinoComBem = 110;
constexpr int kAlturaFrotas = 70;
constexpr int kAlturaOrdemServico = 75;
constexpr int kAlturaJanela = 276;
constexpr int kAlturaJanelaFrotas = 352;

// The text of the destination's edits: black on white while free, bold navy (locked, so clMenu) when the
// line's trip expenses fix it.
void pintaDestino(ui::DBEdit *e, bool fixo)
{
    QFont f = e->font();
    f.setBold(fixo);
    e->setFont(f);
    QPalette p = e->palette();
    p.setColor(QPalette::Text, fixo ? QColor(0x00, 0x00, 0x80) : QColor(Qt::black));
    e->setPalette(p);
    // Disabling does more than grey the edit: podeSair is false for a disabled widget, so the exit
    // checks of the account, cost object and asset return at once on a locked line.
    e->setEnabled(!fixo);
}

} // namespace

// What is set here holds for the lifetime of the dialog. Whatever depends on the line being edited
// (visible boxes, tab order, locks, height) belongs in FormShow, or it would carry over to the
// next line opened.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(QWidget *parent) : TF_DetailGrid2(parent)
{
    setWindowTitle(QStringLiteral("Detalhes da Distribuição Financeira"));
    Q_Linha = new dataset::Query(this);
    Q_Linha->setObjectName(QStringLiteral("Q_Objeto_Custo_Empenho"));
    // The joins are outer, so a line with no account, asset or order still loads, with nulls in
    // the joined columns. Those columns (descriptions, CODIGO_BEM, the order's opening date) serve
    // the screen and the checks; the insert and update statements below leave them out.
    Q_Linha->SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 5049*/ D.ID_OBJETO_CUSTO_ITEM_ENTRADA, D.SEQUENCIAL_NOTA_ENTRADA, D.CODIGO_MATERIAL, D.CODIGO_ALMOXARIFADO, D.CODIGO_OBJETO_CUSTO, "
        "O.DESCRICAO DESCRICAO_OBJETO_CUSTO, D.CODIGO_EMPENHO, E.DESCRICAO DESCRICAO_EMPENHO, D.VALOR, D.ID_BEM, B.CODIGO_BEM, B.DESCRICAO DESCRICAO_BEM, "
        "D.QUANTIDADE_COMBUSTIVEL, D.KM_ATUAL, D.NUM_OS_MANUTENCAO_INDUSTRIAL, D.QUANTIDADE_OS_MANUTENCAO, D.NUM_OS_FROTAS, "
        "MO.DESCRICAO DESC_OS_MANUTENCAO, FO.DATA_ABERTURA ABERTURA_OS_FROTAS "
        "FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA D LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = D.CODIGO_EMPENHO "
        "LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = D.CODIGO_OBJETO_CUSTO LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = D.ID_BEM "
        "LEFT JOIN KORVA_MAN.ORDEM_SERVICO MO ON MO.SEQUENCIAL_ORDEM_SERVICO = D.NUM_OS_MANUTENCAO_INDUSTRIAL "
        "LEFT JOIN KORVA_FRO.ORDEM_SERVICO FO ON FO.SEQUENCIAL_ORDEM_SERVICO = D.NUM_OS_FROTAS "
        "WHERE D.ID_OBJETO_CUSTO_ITEM_ENTRADA = :ID"));
    m_upd = new dataset::UpdateSQL(this);
    m_upd->InsertSQL().SetText(QStringLiteral(
        "INSERT /*PRG# 5049*/ INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
        "CODIGO_ALMOXARIFADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, ID_BEM, QUANTIDADE_COMBUSTIVEL, KM_ATUAL, NUM_OS_MANUTENCAO_INDUSTRIAL, "
        "QUANTIDADE_OS_MANUTENCAO, NUM_OS_FROTAS) VALUES (:ID_OBJETO_CUSTO_ITEM_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_MATERIAL, :CODIGO_ALMOXARIFADO, "
        ":CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :VALOR, :ID_BEM, :QUANTIDADE_COMBUSTIVEL, :KM_ATUAL, :NUM_OS_MANUTENCAO_INDUSTRIAL, "
        ":QUANTIDADE_OS_MANUTENCAO, :NUM_OS_FROTAS)"));
    // The key, invoice, material and warehouse are not in the SET list, so an edit can't move a
    // line to another item. The asset is stored by ID_BEM while the user types CODIGO_BEM;
    // verificaLinha has to translate one into the other before the post. A new stored column must
    // be added to the select, the insert and this statement alike.
    m_upd->ModifySQL().SetText(QStringLiteral(
        "UPDATE /*PRG# 5049*/ KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, "
        "VALOR = :VALOR, ID_BEM = :ID_BEM, QUANTIDADE_COMBUSTIVEL = :QUANTIDADE_COMBUSTIVEL, KM_ATUAL = :KM_ATUAL, "
        "NUM_OS_MANUTENCAO_INDUSTRIAL = :NUM_OS_MANUTENCAO_INDUSTRIAL, QUANTIDADE_OS_MANUTENCAO = :QUANTIDADE_OS_MANUTENCAO, NUM_OS_FROTAS = :NUM_OS_FROTAS "
        "WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA"));
    m_upd->DeleteSQL().SetText(QStringLiteral(
        "DELETE /*PRG# 5049*/ FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA"));
    Q_Linha->SetUpdateObject(m_upd);
    // With cached updates a post changes the row in memory, and the statements above reach the
    // database when the updates are applied.
    Q_Linha->SetCachedUpdates(true);
    // The key is drawn from the sequence as soon as the record starts, not at the insert, so
    // verificaLinha already has an ID to pass on when it sums the item's other lines. The other
    // key fields come from m_item, which therefore must be filled before NovoRegistro.
    Q_Linha->OnNewRecord = [this](dataset::DataSet &d) {
        d.FieldByName(QStringLiteral("ID_OBJETO_CUSTO_ITEM_ENTRADA")).SetValue(globals::ProximoSequencial(QStringLiteral("KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA")));
        d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(m_item.sequencialNota);
        d.FieldByName(QStringLiteral("CODIGO_MATERIAL")).SetValue(m_item.codigoMaterial);
        d.FieldByName(QStringLiteral("CODIGO_ALMOXARIFADO")).SetValue(m_item.codigoAlmoxarifado);
        // What is left once the lines stored so far (also one just saved by "Novo") are counted.
        m_item.totais.valorDistribuido = ValorDistribuidoItem(Q_Linha->connection(), m_item.sequencialNota, m_item.codigoMaterial);
        d.FieldByName(QStringLiteral("VALOR")).SetValue(ADistribuir(m_item.totais));
    };
    // What the line shows of its order: the fleet order's opening date, else the maintenance order's description.
    Q_Linha->AddCalculatedField(QStringLiteral("DESC_ORDEM_SERVICO"), dataset::ftString, 255);
    // The order boxes show this calculated field, not the two source columns. The exit methods set
    // ABERTURA_OS_FROTAS or DESC_OS_MANUTENCAO, and the text follows from them.
    Q_Linha->OnCalcFields = [](dataset::DataSet &d) {
        d.FieldByName(QStringLiteral("DESC_ORDEM_SERVICO"))
            .SetValue(DescricaoOrdemServicoLinha(d.FieldByName(QStringLiteral("ABERTURA_OS_FROTAS")).Value(),
                                                 d.FieldByName(QStringLiteral("DESC_OS_MANUTENCAO")).Value()));
    };
    // verificaLinha refuses by raising an abort, which leaves BeforePost and stops the post.
    // AfterPost is then not reached, so m_gravou, the result of abreLinha, turns true only when a
    // line has really been posted.
    Q_Linha->BeforePost = [this](dataset::DataSet &) { verificaLinha(); };
    Q_Linha->AfterPost = [this](dataset::DataSet &) { m_gravou = true; };
    DS_Objeto_Custo_Empenho = new dataset::DataSource(Q_Linha, this);

    auto edit = [&](QWidget *pai, const char *name, const char *field, bool somenteLeitura = false) {
        auto *e = forms::control<ui::DBEdit>(pai, name, somenteLeitura ? ControlKind::None : ControlKind::TDBEdit);
        e->SetDataSource(DS_Objeto_Custo_Empenho);
        e->SetDataField(QString::fromLatin1(field));
        // Description fields take no focus, so the Tab key goes from code to code and passes over
        // them.
        if (somenteLeitura) {
            e->SetReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    auto botao = [](ui::DBEdit *e, const char *nome) {
        auto *b = forms::control<QToolButton>(e->parentWidget(), nome, ControlKind::TSpeedButton);
        // The search glyph and hint; F3 in the edit presses it.
        forms::setLookupButton(e, b);
        return b;
    };
    // One row of a box: caption, code edit, its look-up button and the description beside them.
    auto linha = [](QWidget *pai, QLabel *legenda, ui::DBEdit *codigo, QToolButton *b, ui::DBEdit *descricao) {
        // The button and the description may be null, as in the quantity rows. A stretch then
        // takes the description's place, so the caption and the edit keep their 90 pixels at the
        // left and stay aligned with the other rows.
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        legenda->setParent(pai);
        legenda->setBuddy(codigo);
        legenda->setFixedWidth(90);
        h->addWidget(legenda);
        codigo->setFixedWidth(90);
        h->addWidget(codigo);
        if (b)
            h->addWidget(b);
        if (descricao)
            h->addWidget(descricao, 1);
        else
            h->addStretch(1);
        return h;
    };
    auto caixa = [](QGroupBox *g) {
        auto *v = new QVBoxLayout(g);
        v->setContentsMargins(6, 2, 6, 2);
        v->setSpacing(2);
        return v;
    };
    auto *layout = new QVBoxLayout(Client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlTotais = forms::control<QWidget>(Client, "pnlTotais", ControlKind::TPanel);
    auto *totais = new QFormLayout(pnlTotais);
    totais->setContentsMargins(6, 2, 6, 2);
    totais->setVerticalSpacing(2);
    lbDistribuido = forms::control<QLabel>(pnlTotais, "lbDistribuido", ControlKind::TLabel);
    lbADistribuir = forms::control<QLabel>(pnlTotais, "lbADistribuir", ControlKind::TLabel);
    totais->addRow(QStringLiteral("Distribuído R$"), lbDistribuido);
    totais->addRow(QStringLiteral("A Distribuir R$"), lbADistribuir);
    DBEdit_Valor = edit(pnlTotais, "DBEdit_Valor", "VALOR");
    DBEdit_Valor->setFixedWidth(110);
    totais->addRow(QStringLiteral("Valor"), DBEdit_Valor);
    layout->addWidget(pnlTotais);

    // "Destino": the account, the asset (where the category asks for one) and the cost object, in that
    // order of the tab key.
    gbDestino = forms::control<QGroupBox>(Client, "gbDestino", ControlKind::TGroupBox);
    gbDestino->setTitle(QStringLiteral("Destino"));
    auto *destino = caixa(gbDestino);
    lbEmpenho = forms::control<QLabel>(gbDestino, "lbEmpenho", ControlKind::TLabel);
    lbEmpenho->setText(QStringLiteral("Conta Contábil"));
    DBEdit_Empenho = edit(gbDestino, "DBEdit_Empenho", "CODIGO_EMPENHO");
    b_empenho = botao(DBEdit_Empenho, "b_empenho");
    DBText_Empenho = edit(gbDestino, "DBText_Empenho", "DESCRICAO_EMPENHO", true);
    destino->addLayout(linha(gbDestino, lbEmpenho, DBEdit_Empenho, b_empenho, DBText_Empenho));
    // The asset row sits in a panel of its own, so that FormShow can show or hide the caption,
    // edit, button and description in one call.
    pnlBem = forms::control<QWidget>(gbDestino, "pnlBem", ControlKind::TPanel);
    DBEdit_Bem = edit(pnlBem, "DBEdit_Bem", "CODIGO_BEM");
    b_bem = botao(DBEdit_Bem, "b_bem");
    DBText_Bem = edit(pnlBem, "DBText_Bem", "DESCRICAO_BEM", true);
    pnlBem->setLayout(linha(pnlBem, new QLabel(QStringLiteral("Bem")), DBEdit_Bem, b_bem, DBText_Bem));
    destino->addWidget(pnlBem);
    DBEdit_Objeto = edit(gbDestino, "DBEdit_Objeto", "CODIGO_OBJETO_CUSTO");
    b_objeto = botao(DBEdit_Objeto, "b_objeto");
    DBText_Objeto = edit(gbDestino, "DBText_Objeto", "DESCRICAO_OBJETO_CUSTO", true);
    destino->addLayout(linha(gbDestino, new QLabel(QStringLiteral("Objeto Custo")), DBEdit_Objeto, b_objeto, DBText_Objeto));
    layout->addWidget(gbDestino);

    gbFrotas = forms::control<QGroupBox>(Client, "gbFrotas", ControlKind::TGroupBox);
    gbFrotas->setTitle(QStringLiteral("Frotas"));
    gbFrotas->setFixedHeight(kAlturaFrotas);
    auto *frotas = caixa(gbFrotas);
    DBEdit_Quantidade = edit(gbFrotas, "DBEdit_Quantidade", "QUANTIDADE_COMBUSTIVEL");
    DBEdit_Km = edit(gbFrotas, "DBEdit_Km", "KM_ATUAL");
    frotas->addLayout(linha(gbFrotas, new QLabel(QStringLiteral("Quantidade")), DBEdit_Quantidade, nullptr, nullptr));
    frotas->addLayout(linha(gbFrotas, new QLabel(QStringLiteral("KM Atual")), DBEdit_Km, nullptr, nullptr));
    layout->addWidget(gbFrotas);

    // The service order a category asks for on a direct application: industrial maintenance or fleet.
    auto ordem = [&](const char *nomeCaixa, const QString &titulo, const char *numero, const char *campo, const char *nomeBotao,
                     const char *quantidade, const char *descricao, ui::DBEdit *&eNumero, QToolButton *&b, ui::DBEdit *&eQuantidade,
                     ui::DBEdit *&eDescricao) {
        // The widgets are handed back through the reference parameters, so one lambda fills the
        // members of both order boxes. Object names differ between the calls, while the quantity
        // column and the description field are shared.
        auto *g = forms::control<QGroupBox>(Client, nomeCaixa, ControlKind::TGroupBox);
        g->setTitle(titulo);
        g->setFixedHeight(kAlturaOrdemServico);
        auto *f = caixa(g);
        eNumero = edit(g, numero, campo);
        b = botao(eNumero, nomeBotao);
        eDescricao = edit(g, descricao, "DESC_ORDEM_SERVICO", true);
        eQuantidade = edit(g, quantidade, "QUANTIDADE_OS_MANUTENCAO");
        f->addLayout(linha(g, new QLabel(QStringLiteral("Ordem Serviço")), eNumero, b, eDescricao));
        f->addLayout(linha(g, new QLabel(QStringLiteral("Quantidade")), eQuantidade, nullptr, nullptr));
        // The box starts hidden, and FormShow shows it when the invoice's category calls for it.
        g->setVisible(false);
        layout->addWidget(g);
        return g;
    };
    gbManutencao = ordem("gbManutencao", QStringLiteral("Manutenção Industrial"), "DBEdit_OsManutencao", "NUM_OS_MANUTENCAO_INDUSTRIAL",
                         "b_osManutencao", "DBEdit_QtdeOsManutencao", "DBText_OsManutencao", DBEdit_OsManutencao, b_osManutencao,
                         DBEdit_QtdeOsManutencao, DBText_OsManutencao);
    gbOsFrotas = ordem("gbOsFrotas", QStringLiteral("Ordem de Serviço Frotas"), "DBEdit_OsFrotas", "NUM_OS_FROTAS", "b_osFrotas",
                       "DBEdit_QtdeOsFrotas", "DBText_OsFrotas", DBEdit_OsFrotas, b_osFrotas, DBEdit_QtdeOsFrotas, DBText_OsFrotas);
    layout->addStretch(1);
    resize(600, kAlturaJanela);

    FirstTabField = DBEdit_Valor;
    DBEdit_Empenho->OnExit = [this](QObject *) { DBEdit_EmpenhoExit(); };
    DBEdit_Objeto->OnExit = [this](QObject *) { DBEdit_ObjetoExit(); };
    DBEdit_Bem->OnExit = [this](QObject *) { DBEdit_BemExit(); };
    // These edits have no code to look up, so leaving one just refreshes the totals. The test is
    // on DBEdit_Valor for all five, so a line locked by trip expenses runs no query here.
    for (ui::DBEdit *e : {DBEdit_Valor, DBEdit_Quantidade, DBEdit_Km, DBEdit_QtdeOsManutencao, DBEdit_QtdeOsFrotas})
        e->OnExit = [this](QObject *) {
            if (podeSair(DBEdit_Valor))
                atualizaTotais();
        };
    DBEdit_OsManutencao->OnExit = [this](QObject *) { DBEdit_OsManutencaoExit(); };
    DBEdit_OsFrotas->OnExit = [this](QObject *) { DBEdit_OsFrotasExit(); };
    // The click methods can refuse by exception, and Qt does not support exceptions passing out of
    // a slot. Each click therefore runs inside guarded; a new button should be connected in the
    // same way.
    connect(b_osManutencao, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_osManutencaoClick(); }); });
    connect(b_osFrotas, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_osFrotasClick(); }); });
    connect(b_empenho, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_empenhoClick(); }); });
    connect(b_objeto, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_objetoClick(); }); });
    connect(b_bem, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_bemClick(); }); });
}

// With an ID the stored line is edited; without one a new line is started with no extra step
// before it opens. The result has the meaning given by abreLinha.
bool TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::abre(const ItemLinhaDistribuicao &item, std::optional<double> id)
{
    return id ? abreLinha(item, id, {}) : abreNovo(item, {});
}

// antesDeAbrir is for work the caller wants done only once it is known that a line may be added.
// If it returns false, the dialog is not opened and the result is false.
bool TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::abreNovo(const ItemLinhaDistribuicao &item, const std::function<bool()> &antesDeAbrir)
{
    return abreLinha(item, std::nullopt, antesDeAbrir);
}

// Returns true if at least one line was posted while the dialog was open, and false if none was or
// if opening was refused. An ID that finds no row raises an exception instead, so the caller can
// tell a vanished line from a cancelled edit.
bool TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::abreLinha(const ItemLinhaDistribuicao &item, std::optional<double> id,
                                                                     const std::function<bool()> &antesDeAbrir)
{
    m_item = item;
    // Reset on every opening, since the instance is reused: a post made for an earlier line would
    // otherwise be reported for this one.
    m_gravou = false;
    db::Connection &c = Q_Linha->connection();
    // The distributed amount that came with the item is replaced by a fresh reading, because the
    // test below and the suggested value of a new line both depend on it.
    m_item.totais.valorDistribuido = ValorDistribuidoItem(c, item.sequencialNota, item.codigoMaterial);
    // The test is for new lines alone. A stored line must stay editable even when the item is
    // fully distributed, for instance to lower its value.
    if (!id && !PodeAdicionarDistribuicao(ADistribuir(m_item.totais), m_item.totais.valorDistribuido))
        return false;
    // This comes after the test above and before the query is touched, so a refusal leaves Q_Linha
    // as it was.
    if (antesDeAbrir && !antesDeAbrir())
        return false;
    Q_Linha->Close();
    // A new line has no key yet, so -1 is bound in its place: the query opens for its columns,
    // without loading a stored line to edit.
    Q_Linha->ParamByName(QStringLiteral("ID")).SetValue(id ? *id : -1.0);
    Q_Linha->Open();
    if (id && Q_Linha->IsEmpty())
        throw core::Exception(QStringLiteral("Distribuição financeira não encontrada."));
    // Set before the record is opened, because FormShow and verifica_conta_contabil read it. For a
    // new line the && stops at the missing ID, so the flag is false and no count is run.
    possuiDespesas = id && c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_DESPESA WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :I"),
                                    db::Params{}.set(QStringLiteral("I"), *id, db::ParamType::Float))
                                     .toInt() > 0;
    if (id)
        AlteraRegistro(*Q_Linha);
    else
        NovoRegistro(*Q_Linha);
    // Reading the flag at this point relies on AlteraRegistro and NovoRegistro returning after the
    // dialog has finished with the line.
    return m_gravou;
}

// The sum is read again rather than adjusted in memory, so lines posted since the last call are
// counted. It also refreshes m_item.totais, which B_NovoClick tests right afterwards. The labels
// use two decimals with thousands separators.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::atualizaTotais()
{
    m_item.totais.valorDistribuido = ValorDistribuidoItem(Q_Linha->connection(), m_item.sequencialNota, m_item.codigoMaterial);
    lbDistribuido->setText(formats::FormatFloat(QStringLiteral(",0.00"), m_item.totais.valorDistribuido));
    lbADistribuir->setText(formats::FormatFloat(QStringLiteral(",0.00"), ADistribuir(m_item.totais)));
}

// Runs each time a line is shown and sets again whatever an earlier line may have changed. The
// query must already be in edit or insert state, since that state decides which defaults are
// applied. The order matters: the category comes before the boxes, the boxes before the height,
// and the trip expense lock after the general unlocking.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::FormShow()
{
    db::Connection &c = Q_Linha->connection();
    dataset::Query &q = *Q_Linha;
    plano_contas_unificado = globals::LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt() != 0;
    TF_DetailGrid2::FormShow();
    atualizaTotais();

    // The asset row where the category asks for one, between the account and the cost object.
    categoria = LeCategoriaLinhaDistribuicao(c, m_item.sequencialNota);
    // Kept as a member because verificaLinha uses it too: the asset is checked when its row was
    // offered.
    informarEquipamento = categoria.informarEquipamento;
    pnlBem->setVisible(informarEquipamento);
    // The fixed height has to follow the asset row, which takes 30 pixels: 110 with it, 80
    // without.
    gbDestino->setFixedHeight(informarEquipamento ? kAlturaDestinoComBem : kAlturaDestino);
    if (informarEquipamento) {
        setTabOrder(DBEdit_Empenho, DBEdit_Bem);
        setTabOrder(DBEdit_Bem, DBEdit_Objeto);
    } else {
        setTabOrder(DBEdit_Empenho, DBEdit_Objeto);
    }
    // The dialog is reused: the cost object starts free, and a stored line takes its account's settings.
    DBEdit_Objeto->SetReadOnly(false);
    if (plano_contas_unificado && q.State() == dataset::dsEdit)
        verifica_conta_contabil(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());

    combustivel = MaterialFamiliaCombustivel(c, m_item.codigoMaterial, m_item.codigoEmpresa);
    // The fuel box needs both conditions, a material of the fuel family and a category that asks
    // for an asset, for the quantity and the mileage describe that asset.
    gbFrotas->setVisible(combustivel && informarEquipamento);
    // isVisibleTo(this) tells whether the box would be seen once the window is up, so it also
    // works while the window itself is not yet visible. With the fuel box and one order box the
    // height becomes 352 + 75 = 427; with the order box alone it is 276 + 75 = 351.
    int altura = gbFrotas->isVisibleTo(this) ? kAlturaJanelaFrotas : kAlturaJanela;

    // Undoes the lock that an earlier line with trip expenses may have left on these widgets. The
    // lock is put back further down if this line needs it.
    for (QToolButton *b : {b_empenho, b_objeto, b_bem})
        b->setEnabled(true);
    for (ui::DBEdit *e : {DBEdit_Empenho, DBEdit_Objeto, DBEdit_Valor, DBEdit_Bem, DBEdit_Quantidade, DBEdit_Km})
        pintaDestino(e, false);

    gbManutencao->setVisible(categoria.manutencaoIndustrial());
    gbOsFrotas->setVisible(categoria.ordemFrotas());
    for (QGroupBox *g : {gbManutencao, gbOsFrotas})
        if (g->isVisibleTo(this))
            altura += g->height();
    // A new line takes the invoice's open maintenance order with the item's quantity.
    if (categoria.manutencaoIndustrial() && q.State() == dataset::dsInsert) {
        // If several orders come back, the first is proposed. An empty list leaves both fields for
        // the user to fill.
        const QVector<double> abertas = OrdensServicoIndustrialNota(c, m_item.sequencialNota, true);
        if (!abertas.isEmpty()) {
            q.FieldByName(QStringLiteral("QUANTIDADE_OS_MANUTENCAO")).SetValue(m_item.quantidadeConversao);
            q.FieldByName(QStringLiteral("NUM_OS_MANUTENCAO_INDUSTRIAL")).SetValue(abertas.first());
            // Setting a field from code does not count as leaving the edit, so the exit method is
            // called by hand to fetch the order's description.
            DBEdit_OsManutencaoExit();
        }
    }

    // A line written from trip expenses keeps the destination they gave it.
    if (possuiDespesas) {
        // The lock covers the value, the fuel data and the search buttons as well as the
        // destination codes, as a search would otherwise be a way around the disabled edits. It
        // must follow the loops above, which enable the same widgets.
        for (QToolButton *b : {b_empenho, b_objeto, b_bem})
            b->setEnabled(false);
        for (ui::DBEdit *e : {DBEdit_Empenho, DBEdit_Objeto, DBEdit_Valor, DBEdit_Bem, DBEdit_Quantidade, DBEdit_Km})
            pintaDestino(e, true);
    }

    // "Destino" at its place below the totals, and the window's height for the boxes shown.
    if (QLayout *l = layout())
        l->activate();
    // The panel is given whatever height puts the "Destino" box 135 pixels below the window's top.
    // If the client area starts at 40, the panel gets 95. The layout is activated first so that
    // mapTo sees final positions, and qMax stops the height from going below zero.
    pnlTotais->setFixedHeight(qMax(0, kTopoDestino - Client->mapTo(this, QPoint(0, 0)).y()));
    resize(width(), altura);

    // Checks the account of a stored line at once, as if the user had just left the edit. An empty
    // account, as on a fresh line, or a locked one returns early. guarded keeps a refusal from
    // breaking out of FormShow.
    forms::guarded([this] { DBEdit_EmpenhoExit(); });
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::B_NovoClick()
{
    // Another line only while something is left to distribute.
    atualizaTotais();
    // The same test as in abreLinha, made on totals read a moment ago, because the line just saved
    // may have used up the remainder.
    if (!PodeAdicionarDistribuicao(ADistribuir(m_item.totais), m_item.totais.valorDistribuido))
        return;
    TF_DetailGrid2::B_NovoClick();
}

// Tells whether a widget takes part in the current line. Visibility is asked relative to the
// dialog, so the answer also holds when FormShow calls an exit method before the window is on
// screen.
bool TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::podeSair(QWidget *w) const
{
    return w->isVisibleTo(const_cast<TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo *>(this)) && w->isEnabled();
}

// Loads the account's settings into Q_ContaContabil and applies them to the cost object field,
// edit and button. Callers that pass Q_ContaContabil on must call this first, or they would use
// the settings of an account typed earlier.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::verifica_conta_contabil(const QVariant &codigo_empenho)
{
    dataset::Query &q = *Q_Linha;
    // Applying the settings can write to the row, so the dataset is put into edit state if it is
    // merely browsing.
    if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert)
        q.Edit();
    Q_ContaContabil = contaDoEmpenho(q.connection(), codigo_empenho, m_item.codigoEmpresa);
    // The last argument is false for a line written from trip expenses, whose destination is
    // fixed.
    internal::aplicaObjetoCustoConta(q, Q_ContaContabil, DBEdit_Objeto, b_objeto, true, !possuiDespesas);
}

// Gives the account check and the account search the same reference, so that the two judge an
// account by the same invoice item.
ReferenciaNota TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::referenciaLinha() const
{
    ReferenciaNota r;
    r.tipo = m_item.referenciada;
    r.sequencialNota = m_item.sequencialNota;
    r.codigoMaterial = m_item.codigoMaterial;
    return r;
}

// Serves the exit event, the account search and FormShow. An empty account passes here without a
// message, so the user can move about the form before choosing one.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit_EmpenhoExit()
{
    if (!podeSair(DBEdit_Empenho) || DBEdit_Empenho->text().trimmed().isEmpty())
        return;
    dataset::Query &q = *Q_Linha;
    const QVariant empenho = q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    std::optional<QString> descricao;
    const char *recusa = nullptr;
    if (plano_contas_unificado)
        verifica_conta_contabil(empenho);
    // Direct application takes precedence: it has its own check and message, whichever chart of
    // accounts is in use. In the other case the chart setting picks the message, while a single
    // function does the check.
    if (m_item.aplicacaoDireta) {
        descricao = EmpenhoAplicacaoDireta(q.connection(), empenho, referenciaLinha(), m_item.codigoEmpresa);
        recusa = kEmpenhoInvalidoAplicacaoDireta;
    } else {
        descricao = empenhoValido(q.connection(), plano_contas_unificado, empenho, m_item.codigoEmpresa, referenciaLinha());
        recusa = plano_contas_unificado ? kEmpenhoInvalidoUnificado : kEmpenhoInvalidoClassico;
    }
    // An empty optional means the account was refused. recusaSaida has to leave by exception,
    // since the lines below dereference the optional without another test.
    if (!descricao)
        internal::recusaSaida(DBEdit_Empenho, QString::fromUtf8(recusa));
    // Written only if it differs, so that showing a stored line whose description is already right
    // does not alter the row.
    if (q.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).AsString() != *descricao)
        q.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).SetValue(*descricao);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit_ObjetoExit()
{
    if (!podeSair(DBEdit_Objeto) || DBEdit_Objeto->text().trimmed().isEmpty())
        return;
    dataset::Query &q = *Q_Linha;
    const QVariant empenho = q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    // The account may have changed since the last check, so its settings are read again before the
    // cost object is judged by them. With the classic chart an empty ContaDoEmpenho is passed
    // instead.
    if (plano_contas_unificado)
        verifica_conta_contabil(empenho);
    const auto objeto = objetoCustoValido(q.connection(), plano_contas_unificado, q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value(), empenho,
                                          m_item.codigoEmpresa, plano_contas_unificado ? Q_ContaContabil : ContaDoEmpenho{});
    // An unknown and an inactive cost object get the same refusal. When the cost object is
    // read-only the user can't correct it there, so the focus goes to the asset. As with the
    // account, the refusal must not return: objeto is dereferenced next.
    if (!objeto || !objeto->ativo)
        internal::recusaSaida(DBEdit_Objeto->ReadOnly() ? DBEdit_Bem : DBEdit_Objeto,
                              QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário ou não está Ativo!"));
    q.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).SetValue(objeto->descricao);
}

// Checks the asset and then lets it supply the line's cost object. An empty edit changes nothing.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit_BemExit()
{
    if (!podeSair(DBEdit_Bem))
        return;
    dataset::Query &q = *Q_Linha;
    const QString codigo = DBEdit_Bem->text().trimmed();
    if (codigo.isEmpty())
        return;
    const QVariant codigoBem = q.FieldByName(QStringLiteral("CODIGO_BEM")).Value();
    // Zero stands for no cost object. It remains if the asset code is 0, in which case no asset is
    // looked up, or if the asset found has none of its own.
    QVariant objetoDoBem = 0;
    if (numeroCampo(codigoBem) != 0) {
        const BemLinhaDistribuicao bem = LeBemLinhaDistribuicao(q.connection(), codigoBem, m_item.codigoEmpresa);
        if (!bem.encontrado || !bem.ativo) {
            core::MessageDlg(bem.encontrado ? QStringLiteral("ATENÇÃO: O Bem encontra-se Inativo no sistema. Verifique!")
                                            : QStringLiteral("ATENÇÃO: O Bem não foi localizado !"),
                             core::mtError, core::mbOK);
            // The focus is moved before Abort, as nothing after the abort runs.
            DBEdit_Bem->setFocus();
            core::Abort();
        }
        q.FieldByName(QStringLiteral("DESCRICAO_BEM")).SetValue(bem.descricao);
        objetoDoBem = bem.codigoObjetoCusto.isNull() ? QVariant(0) : bem.codigoObjetoCusto;
    }
    // A read-only cost object is left as it is. An editable one is overwritten even if the user
    // had typed another, then checked by hand, because assigning the field raises no exit event.
    if (!DBEdit_Objeto->ReadOnly()) {
        q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(objetoDoBem);
        DBEdit_ObjetoExit();
    }
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_empenhoClick()
{
    // Each look-up offers what the account's exit check accepts.
    PesquisaItem p;
    if (m_item.aplicacaoDireta) {
        p = PesquisaEmpenhosAplicacaoDireta(referenciaLinha(), m_item.codigoEmpresa);
    } else {
        if (plano_contas_unificado)
            verifica_conta_contabil(Q_Linha->FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
        p = pesquisaEmpenho(Q_Linha->connection().user(), plano_contas_unificado, m_item.codigoEmpresa, referenciaLinha());
    }
    // The callback runs the exit method after a choice, so a code picked from the list passes the
    // same check and gets its description just as a typed one does.
    internal::pesquisaCampo(this, DBEdit_Empenho, *Q_Linha, "CODIGO_EMPENHO", p, forms::pgWordSearch, [this] { DBEdit_EmpenhoExit(); });
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_objetoClick()
{
    if (!b_objeto->isEnabled())
        return;
    const QVariant empenho = Q_Linha->FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    if (plano_contas_unificado)
        verifica_conta_contabil(empenho);
    // The search takes the same account and settings as the check in DBEdit_ObjetoExit, so they
    // need to change together.
    const PesquisaItem p = pesquisaObjetoCusto(Q_Linha->connection().user(), plano_contas_unificado, empenho, m_item.codigoEmpresa,
                                               plano_contas_unificado ? Q_ContaContabil : ContaDoEmpenho{});
    internal::pesquisaCampo(this, DBEdit_Objeto, *Q_Linha, "CODIGO_OBJETO_CUSTO", p, forms::pgWordSearch, [this] { DBEdit_ObjetoExit(); });
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_bemClick()
{
    internal::pesquisaCampo(this, DBEdit_Bem, *Q_Linha, "CODIGO_BEM", PesquisaItem{SqlBensLinhaDistribuicao(), {}, 2}, forms::pgWordSearch,
                            [this] { DBEdit_BemExit(); });
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit_OsManutencaoExit()
{
    dataset::Query &q = *Q_Linha;
    dataset::Field &numero = q.FieldByName(QStringLiteral("NUM_OS_MANUTENCAO_INDUSTRIAL"));
    if (numero.IsNull())
        return;
    // An order that does not exist is dropped without a word.
    const std::optional<QString> descricao = DescricaoOrdemServicoManutencao(q.connection(), numero.Value());
    // Number and description are cleared together, so an unknown order leaves no text behind. The
    // number field is tested for null above, so a blank edit makes no look-up.
    if (!descricao)
        numero.Clear();
    q.FieldByName(QStringLiteral("DESC_OS_MANUTENCAO")).SetValue(descricao ? QVariant(*descricao) : QVariant());
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit_OsFrotasExit()
{
    dataset::Query &q = *Q_Linha;
    dataset::Field &numero = q.FieldByName(QStringLiteral("NUM_OS_FROTAS"));
    if (numero.IsNull())
        return;
    const QVariant bem = q.FieldByName(QStringLiteral("CODIGO_BEM")).Value();
    // A fleet order is looked up by asset and number together, so without an asset there is
    // nothing to search in. The user is sent to the asset edit and the typed number stays.
    if (campoVazio(bem))
        internal::recusaSaida(DBEdit_Bem, QStringLiteral("É Necessário Infromar o Bem!"));
    // A number of zero counts as no order and is accepted without a look-up.
    if (numeroCampo(numero.Value()) == 0)
        return;
    const std::optional<QDate> abertura = AberturaOrdemServicoFrotas(q.connection(), bem, numero.Value());
    if (!abertura) {
        // Both fields are cleared before the refusal because recusaSaida does not come back: the
        // line must not keep a number that matches no order, nor the date of an earlier one. The
        // assignment below relies on that too, since it dereferences abertura.
        numero.Clear();
        q.FieldByName(QStringLiteral("ABERTURA_OS_FROTAS")).Clear();
        internal::recusaSaida(DBEdit_OsFrotas, QStringLiteral("ATENÇÃO! Ordem de Serviço não localizado. Por favor verifique."));
    }
    q.FieldByName(QStringLiteral("ABERTURA_OS_FROTAS")).SetValue(*abertura);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_osManutencaoClick()
{
    internal::pesquisaCampo(this, DBEdit_OsManutencao, *Q_Linha, "NUM_OS_MANUTENCAO_INDUSTRIAL", PesquisaItem{SqlOrdensServicoManutencao(), {}, 1},
                            forms::pgWordSearch, [this] { DBEdit_OsManutencaoExit(); });
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_osFrotasClick()
{
    const QVariant bem = Q_Linha->FieldByName(QStringLiteral("CODIGO_BEM")).Value();
    if (campoVazio(bem))
        internal::recusaSaida(DBEdit_Bem, QStringLiteral("É Necessário Infromar o Bem!"));
    // The asset is bound as B, which limits the list to its orders, in line with what
    // DBEdit_OsFrotasExit accepts.
    internal::pesquisaCampo(this, DBEdit_OsFrotas, *Q_Linha, "NUM_OS_FROTAS",
                            PesquisaItem{SqlOrdensServicoFrotas(), db::Params{}.set(QStringLiteral("B"), numeroCampo(bem), db::ParamType::Float), 1},
                            forms::pgWordSearch, [this] { DBEdit_OsFrotasExit(); });
}

// The last gate before a line is posted. The exit methods can be skipped, for example by leaving a
// field empty, so the rules are applied here to the row as it stands. A failed check aborts, which
// cancels the post and leaves the line open for correction.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::verificaLinha()
{
    dataset::Query &q = *Q_Linha;
    db::Connection &c = q.connection();
    // A copy is filled in, so the balance held in m_item stays as the caller gave it.
    SaldoLinhaDistribuicao saldo = m_item.saldo;
    // The line's own key is passed so that its stored value is not held against it: a line of 40
    // being changed to 35 should compete with the other lines, not with its former 40.
    saldo.outrasLinhas = SomaOutrasLinhasDistribuicao(c, m_item.codigoMaterial, m_item.codigoAlmoxarifado, m_item.sequencialNota,
                                                      numeroCampo(q.FieldByName(QStringLiteral("ID_OBJETO_CUSTO_ITEM_ENTRADA")).Value()));
    if (!VerificaValorLinhaDistribuicao(numeroCampo(q.FieldByName(QStringLiteral("VALOR")).Value()), SaldoDistribuicao(saldo)))
        core::Abort();
    if (informarEquipamento) {
        QVariant idBem;
        const bool ok = VerificaBemLinhaDistribuicao(c, q.FieldByName(QStringLiteral("CODIGO_BEM")).Value(),
                                                     q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value(), idBem);
        // The ID found for the typed code is written before the result is tested, so ID_BEM
        // follows CODIGO_BEM even when the check then refuses the line.
        q.FieldByName(QStringLiteral("ID_BEM")).SetValue(idBem);
        if (!ok) {
            // The focus moves only if the edit can take it; on a locked line it is disabled.
            if (DBEdit_Bem->isVisible() && DBEdit_Bem->isEnabled())
                DBEdit_Bem->setFocus();
            core::Abort();
        }
    } else if (q.FieldByName(QStringLiteral("CODIGO_BEM")).IsNull()) {
        // Without an asset row the user can't change the asset, so the stored ID is dropped only
        // when the line has no asset code. A line that already carries an asset keeps it.
        q.FieldByName(QStringLiteral("ID_BEM")).Clear();
    }
    if (plano_contas_unificado) {
        // This comes before the cost object is read below, because applying the account's settings
        // may change that field.
        verifica_conta_contabil(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
        ContaLinhaDistribuicao linha;
        linha.codigoEmpenho = q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
        linha.codigoEmpresa = m_item.codigoEmpresa;
        linha.sequencialNota = m_item.sequencialNota;
        linha.codigoMaterial = m_item.codigoMaterial;
        linha.referenciada = m_item.referenciada;
        // The cost object goes in as a variable that the check may change, and it is written back
        // once the check has passed.
        QVariant objeto = q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value();
        if (!VerificaContaLinhaDistribuicao(c, linha, objeto))
            core::Abort();
        q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(objeto);
    }
    // Fuel data is demanded only when its box is shown; otherwise the user would be stopped by
    // fields that are not on the screen.
    if (gbFrotas->isVisibleTo(this) &&
        !VerificaCombustivelLinha(q.FieldByName(QStringLiteral("QUANTIDADE_COMBUSTIVEL")).Value(), q.FieldByName(QStringLiteral("KM_ATUAL")).Value()))
        core::Abort();
    // The maintenance order follows the same rule. For an invoice in situation "F" an empty list
    // is passed and the invoice's orders are not queried; the situation goes along as well, so the
    // check can tell this from an invoice without orders.
    if (gbManutencao->isVisibleTo(this) &&
        !VerificaOrdemServicoLinha(q.FieldByName(QStringLiteral("NUM_OS_MANUTENCAO_INDUSTRIAL")).Value(),
                                   q.FieldByName(QStringLiteral("QUANTIDADE_OS_MANUTENCAO")).Value(),
                                   m_item.situacaoNota == QLatin1String("F") ? QVector<double>{} : OrdensServicoIndustrialNota(c, m_item.sequencialNota),
                                   m_item.situacaoNota))
        core::Abort();
}

} // namespace korva::items
