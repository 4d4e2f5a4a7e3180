// The item window's asset tab "Patrimônio": the initial asset code and description, "Gerar CIAP" with the
// unit credit and the number of instalments, "Gerar Parcelas" and the instalments by year and month, the
// serial and plate numbers of the item's assets and their location by cost object.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "items/core/BemPatrimonio.h"
#include "items/core/CiapItem.h"
#include "items/core/DependentesItem.h"
#include "items/core/GradesBem.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/DataControls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace korva::items {

void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbaPatrimonio()
{
    TSPatrimonio = aba("TSPatrimonio", QStringLiteral("Patrimônio"));
    DBEdit_CodigoBemInicial = edit(TSPatrimonio, "DBEdit_CodigoBemInicial", "CODIGO_BEM_INICIAL");
    DBEdit_DescricaoBem = edit(TSPatrimonio, "DBEdit_DescricaoBem", "DESCRICAO_BEM");
    cbGerarCiap = caixa(TSPatrimonio, "cbGerarCiap", "GERAR_CIAP_BEM", QStringLiteral("Gerar CIAP"));
    cbGerarCiap->SetValueChecked(QStringLiteral("1"));
    cbGerarCiap->SetValueUnchecked(QStringLiteral("0"));
    DBEdit_ValorBaseCiap = edit(TSPatrimonio, "DBEdit_ValorBaseCiap", "VALOR_BASE_CIAP_BEM");
    cbNumeroParcelaCiap = new QComboBox(TSPatrimonio);
    cbNumeroParcelaCiap->setObjectName(QStringLiteral("cbNumeroParcelaCiap"));
    cbNumeroParcelaCiap->addItem(QString());
    for (int i = 1; i <= 48; ++i)
        cbNumeroParcelaCiap->addItem(QString::number(i));
    cbNumeroParcelaCiap->setMaxVisibleItems(13);
    static_cast<QFormLayout *>(TSPatrimonio->layout())->addRow(QStringLiteral("Número Parcela(s)"), cbNumeroParcelaCiap);
    B_GerarParcelas = new QPushButton(QStringLiteral("Gerar Parcelas"), TSPatrimonio);
    B_GerarParcelas->setObjectName(QStringLiteral("B_GerarParcelas"));
    static_cast<QFormLayout *>(TSPatrimonio->layout())->addRow(B_GerarParcelas);
    GridCiap = new QTableWidget(0, 4, TSPatrimonio);
    GridCiap->setObjectName(QStringLiteral("GridCiap"));
    GridCiap->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Ano"), QStringLiteral("Mês"), QStringLiteral("Valor")});
    GridCiap->setEditTriggers(QAbstractItemView::NoEditTriggers);
    static_cast<QFormLayout *>(TSPatrimonio->layout())->addRow(GridCiap);
    lbTotalCiap = new QLabel(TSPatrimonio);
    lbTotalCiap->setObjectName(QStringLiteral("lbTotalCiap"));
    static_cast<QFormLayout *>(TSPatrimonio->layout())->addRow(lbTotalCiap);

    connect(cbGerarCiap, &QCheckBox::clicked, this, [this] { cbGerarCiapClick(); });
    connect(cbNumeroParcelaCiap, &QComboBox::activated, this, [this](int i) {
        if (editando())
            Q_Item_Entrada->FieldByName(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")).SetValue(i == 0 ? QVariant() : QVariant(i));
    });
    connect(B_GerarParcelas, &QPushButton::clicked, this, [this] { B_GerarParcelasClick(); });
    montaGradesPatrimonio();
}

ControlePatrimonial TF_Nota_Entrada_Detalhe_Item_Novo::controlePatrimonial() const
{
    return m_controlePatrimonial;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::mostraAbaPatrimonio()
{
    const db::ResultSet rs = conexao().query(QStringLiteral("SELECT COALESCE(CONTROLE_PATRIMONIAL, 0), OPERACAO_CONTROLE_PATRIMONIAL "
                                                            "FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                             db::Params{}.set(QStringLiteral("C"), m_nota.categoria, db::ParamType::Integer));
    m_controlePatrimonial = {};
    if (!rs.isEmpty() && rs.value(0, 0).toInt() == 1)
        m_controlePatrimonial = {1, rs.value(0, 1).toString().trimmed().left(1).toUpper()};
    const int i = PageControl4->indexOf(TSPatrimonio);
    PageControl4->setTabVisible(i, m_controlePatrimonial.controle == 1);
    const bool aT = m_controlePatrimonial.geraBens();
    DBEdit_CodigoBemInicial->setVisible(aT);
    DBEdit_DescricaoBem->SetReadOnly(m_controlePatrimonial.operacao == QLatin1String("R"));
    for (QWidget *w : std::initializer_list<QWidget *>{cbGerarCiap, DBEdit_ValorBaseCiap, cbNumeroParcelaCiap, B_GerarParcelas, GridCiap, lbTotalCiap})
        w->setVisible(aT);
    const int parcelas = numero("NUMERO_PARCELA_CIAP_BEM") > 0 ? int(numero("NUMERO_PARCELA_CIAP_BEM")) : 0;
    cbNumeroParcelaCiap->setCurrentIndex(parcelas <= 48 ? parcelas : 0);
    cbNumeroParcelaCiap->setEnabled(m_controlePatrimonial.operacao == QLatin1String("T"));
    abreParcelasCiap();
    for (QWidget *w : std::initializer_list<QWidget *>{GridSeriePlaca, GridLocalizacao, lbTotalLocalizacao, B_AdicionaLocalizacao, B_ExcluiLocalizacao})
        w->setVisible(aT);
    abreSeriePlaca();
    abreLocalizacao();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbGerarCiapClick()
{
    if (!m_controlePatrimonial.geraBens() || !editando())
        return;
    if (numero("GERAR_CIAP_BEM") == 1) {
        // Operation A fixes 48 instalments; T lets the user choose.
        if (m_controlePatrimonial.operacao == QLatin1String("T")) {
            Q_Item_Entrada->FieldByName(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")).SetValue(QVariant());
            cbNumeroParcelaCiap->setCurrentIndex(0);
        } else {
            Q_Item_Entrada->FieldByName(QStringLiteral("NUMERO_PARCELA_CIAP_BEM")).SetValue(48);
            cbNumeroParcelaCiap->setCurrentIndex(48);
        }
        abreParcelasCiap();
        return;
    }
    for (const char *c : {"VALOR_BASE_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM", "NUMERO_PARCELA_CIAP_BEM"})
        Q_Item_Entrada->FieldByName(QString::fromLatin1(c)).SetValue(0);
    cbNumeroParcelaCiap->setCurrentIndex(0);
    excluirCiapItem(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"));
    abreParcelasCiap();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_GerarParcelasClick()
{
    QVariantMap item;
    for (const char *c : {"SEQUENCIAL_ITEM_ENTRADA", "NUMERO_PARCELA_CIAP_BEM", "VALOR_BASE_CIAP_BEM", "VALOR_UNITARIO_ITEM"})
        item.insert(QString::fromLatin1(c), Q_Item_Entrada->FieldByName(QString::fromLatin1(c)).Value());
    if (GeraParcelasCiap(conexao(), m_controlePatrimonial, item, 0))
        abreParcelasCiap();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::abreParcelasCiap()
{
    GridCiap->setRowCount(0);
    double total = 0;
    if (m_controlePatrimonial.geraBens()) {
        const std::vector<ParcelaCiap> parcelas = ParcelasCiap(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"), m_nota.dataEntrada.date());
        GridCiap->setRowCount(int(parcelas.size()));
        for (int r = 0; r < int(parcelas.size()); ++r) {
            const ParcelaCiap &p = parcelas[r];
            GridCiap->setItem(r, 0, new QTableWidgetItem(QString::number(p.parcela)));
            GridCiap->setItem(r, 1, new QTableWidgetItem(QString::number(p.ano)));
            GridCiap->setItem(r, 2, new QTableWidgetItem(QStringLiteral("%1").arg(p.mes, 2, 10, QLatin1Char('0'))));
            GridCiap->setItem(r, 3, new QTableWidgetItem(formats::FormatFloat(QStringLiteral("R$ ,0.000;-R$ ,0.000"), p.valor)));
            total += p.valor;
        }
    }
    lbTotalCiap->setText(formats::FormatFloat(QStringLiteral("R$ ,0.000;-R$ ,0.000"), total));
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaSomaParcelaCIAPBem()
{
    QVariantMap item;
    for (const char *c : {"SEQUENCIAL_ITEM_ENTRADA", "GERAR_CIAP_BEM", "NUMERO_PARCELA_CIAP_BEM", "VALOR_BASE_CIAP_BEM"})
        item.insert(QString::fromLatin1(c), Q_Item_Entrada->FieldByName(QString::fromLatin1(c)).Value());
    return items::validaSomaParcelaCIAPBem(conexao(), m_controlePatrimonial, item);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::montaGradesPatrimonio()
{
    auto *layout = static_cast<QFormLayout *>(TSPatrimonio->layout());
    GridSeriePlaca = new QTableWidget(0, 5, TSPatrimonio);
    GridSeriePlaca->setObjectName(QStringLiteral("GridSeriePlaca"));
    GridSeriePlaca->setHorizontalHeaderLabels(
        {QStringLiteral("Seq"), QStringLiteral("Código Bem"), QStringLiteral("Número de Série"), QStringLiteral("Número Placa (Registro)"), QString()});
    GridSeriePlaca->setColumnHidden(4, true);
    layout->addRow(QStringLiteral("Série e Placa (Registro)"), GridSeriePlaca);
    GridLocalizacao = new QTableWidget(0, 4, TSPatrimonio);
    GridLocalizacao->setObjectName(QStringLiteral("GridLocalizacao"));
    GridLocalizacao->setHorizontalHeaderLabels({QStringLiteral("Objeto Custo"), QStringLiteral("Descrição"), QStringLiteral("Quantidade"), QString()});
    GridLocalizacao->setColumnHidden(3, true);
    layout->addRow(QStringLiteral("Objeto Custo"), GridLocalizacao);
    lbTotalLocalizacao = new QLabel(TSPatrimonio);
    lbTotalLocalizacao->setObjectName(QStringLiteral("lbTotalLocalizacao"));
    layout->addRow(lbTotalLocalizacao);
    B_AdicionaLocalizacao = new QPushButton(QStringLiteral("Adiciona"), TSPatrimonio);
    B_AdicionaLocalizacao->setObjectName(QStringLiteral("B_AdicionaLocalizacao"));
    layout->addRow(B_AdicionaLocalizacao);
    B_ExcluiLocalizacao = new QPushButton(QStringLiteral("Exclui"), TSPatrimonio);
    B_ExcluiLocalizacao->setObjectName(QStringLiteral("B_ExcluiLocalizacao"));
    layout->addRow(B_ExcluiLocalizacao);
    b_objetoLocalizacao = new QToolButton(TSPatrimonio);
    b_objetoLocalizacao->setObjectName(QStringLiteral("b_objetoLocalizacao"));
    b_objetoLocalizacao->setText(QStringLiteral("..."));
    layout->addRow(b_objetoLocalizacao);
    connect(b_objetoLocalizacao, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_objetoLocalizacaoClick(); }); });
    connect(new QShortcut(QKeySequence(Qt::Key_F3), GridLocalizacao, nullptr, nullptr, Qt::WidgetWithChildrenShortcut), &QShortcut::activated, this,
            [this] { forms::guarded([this] { b_objetoLocalizacaoClick(); }); });
    connect(GridSeriePlaca, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) { forms::guarded([this, i] { GridSeriePlacaChanged(i->row()); }); });
    connect(GridLocalizacao, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *i) { forms::guarded([this, i] { GridLocalizacaoChanged(i->row(), i->column()); }); });
    connect(B_AdicionaLocalizacao, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_AdicionaLocalizacaoClick(); }); });
    connect(B_ExcluiLocalizacao, &QPushButton::clicked, this, [this] { forms::guarded([this] { B_ExcluiLocalizacaoClick(); }); });
}

namespace {
QTableWidgetItem *celulaGrade(const QString &texto, bool editavel)
{
    auto *i = new QTableWidgetItem(texto);
    i->setFlags(editavel ? (i->flags() | Qt::ItemIsEditable) : (i->flags() & ~Qt::ItemIsEditable));
    return i;
}
double quantidadeDigitada(const QString &texto)
{
    double v = 0;
    return formats::TryStrToFloat(texto, v) ? v : 0;
}
QString codigoTexto(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}
} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::abreSeriePlaca()
{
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
        GridSeriePlaca->setItem(r, 0, celulaGrade(QString::number(r + 1), false));
        GridSeriePlaca->setItem(r, 1, celulaGrade(codigoTexto(l.codigoBem), false));
        GridSeriePlaca->setItem(r, 2, celulaGrade(l.numeroSerie, editavel));
        GridSeriePlaca->setItem(r, 3, celulaGrade(l.numeroPlaca, editavel));
        GridSeriePlaca->setItem(r, 4, celulaGrade(QString::number(qint64(l.id)), false));
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::GridSeriePlacaChanged(int linha)
{
    if (!GridSeriePlaca->item(linha, 4) || !GridSeriePlaca->item(linha, 2) || !GridSeriePlaca->item(linha, 3))
        return;
    GravaSeriePlaca(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"), GridSeriePlaca->item(linha, 4)->text().toDouble(), GridSeriePlaca->item(linha, 2)->text(),
                    GridSeriePlaca->item(linha, 3)->text());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::abreLocalizacao()
{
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
        GridLocalizacao->setItem(r, 2, celulaGrade(formats::FormatFloat(QStringLiteral("0.####"), l.quantidade), editavel));
        GridLocalizacao->setItem(r, 3, celulaGrade(QString::number(qint64(l.id)), false));
    }
    qtde_objeto = SomaLocalizacoes(linhas);
    lbTotalLocalizacao->setText(formats::FormatFloat(QStringLiteral("0.####"), qtde_objeto));
    B_ExcluiLocalizacao->setEnabled(editavel && !linhas.isEmpty());
    B_AdicionaLocalizacao->setEnabled(editavel);
    b_objetoLocalizacao->setEnabled(editavel && !linhas.isEmpty());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::GridLocalizacaoChanged(int linha, int coluna)
{
    if (coluna != 0 && coluna != 2)
        return;
    const QString codigo = GridLocalizacao->item(linha, 0)->text().trimmed();
    const QString quantidade = GridLocalizacao->item(linha, 2)->text().trimmed();
    // A typed code takes the active cost object's description; any other code is not kept.
    const std::optional<QString> descricao = DescricaoObjetoCustoAtivo(conexao(), codigo);
    GravaLocalizacao(conexao(), GridLocalizacao->item(linha, 3)->text().toDouble(), descricao ? QVariant(codigo) : QVariant(),
                     quantidadeDigitada(quantidade));
    abreLocalizacao();
    if (!VerificaSomaLocalizacao(qtde_objeto, Q_Item_Entrada->FieldByName(QStringLiteral("QUANTIDADE_CONVERSAO")).Value()))
        GridLocalizacao->setFocus();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_objetoLocalizacaoClick()
{
    const int r = GridLocalizacao->currentRow();
    if (!b_objetoLocalizacao->isEnabled() || r < 0)
        return;
    const PesquisaBem p = PesquisaObjetosCustoBem();
    forms::TF_PesquisaGlobal5 dialogo(this);
    const QVariant escolhido = dialogo.Open(p.sql, p.params, p.resultado, p.busca, 1, forms::pgWordSearch);
    if (!escolhido.isNull())
        GridLocalizacao->item(r, 0)->setText(codigoTexto(escolhido)); // written as if typed
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_AdicionaLocalizacaoClick()
{
    if (!B_AdicionaLocalizacao->isEnabled() || !gravaItemParaDistribuicao())
        return;
    IncluiLocalizacao(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"));
    abreLocalizacao();
    GridLocalizacao->setCurrentCell(GridLocalizacao->rowCount() - 1, 0);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_ExcluiLocalizacaoClick()
{
    const int r = GridLocalizacao->currentRow();
    if (!B_ExcluiLocalizacao->isEnabled() || r < 0)
        return;
    const double id = GridLocalizacao->item(r, 3)->text().toDouble();
    if (!gravaItemParaDistribuicao())
        return;
    if (core::MessageDlg(QStringLiteral("Deseja excluir registro?"), core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        return;
    ExcluiLocalizacao(conexao(), id);
    abreLocalizacao();
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::fechamentoLocalizacao()
{
    if (!m_controlePatrimonial.geraBens() || GridLocalizacao->rowCount() == 0)
        return true;
    const dataset::Field &compra = Q_Item_Entrada->FieldByName(QStringLiteral("QUANTIDADE_CONVERSAO"));
    if (!compra.IsNull() && qtde_objeto != compra.AsFloat() &&
        core::MessageDlg(QStringLiteral("A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser igual a quantidade "
                                        "Compra do Item da Nota! Deseja continuar?"),
                         core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        return false;
    AtribuiObjetoCustoBens(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"));
    return true;
}

std::unique_ptr<DependentesItem> TF_Nota_Entrada_Detalhe_Item_Novo::dependentesItem() const
{
    return std::make_unique<PatrimonioLotesItem>(m_controlePatrimonial, Q_Item_Entrada->FieldByName(QStringLiteral("UTILIZA_LOTE_VALIDADE")).AsString() ==
                                                                             QLatin1String("S"));
}

} // namespace korva::items
