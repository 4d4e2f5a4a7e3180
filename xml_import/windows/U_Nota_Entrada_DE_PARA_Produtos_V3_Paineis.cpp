// The import window's side boxes of the header: the return bulletins with the financial-rule choice, the
// cattle purchase orders, which of the boxes the confirmed category shows, and the check of a typed plant's
// CFOP under the operation-code rule.
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"
#include "xml_import/core/DocumentosImportacao.h"
#include "xml_import/core/PaineisImportacao.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace korva::xml_import {

using namespace korva;

namespace {

// Field name and caption of one grid column. Both point at string literals, so nothing is copied
// or freed here.
struct ColunaPainel
{
    const char *campo;
    const char *titulo;
};

// A read-only grid of a side table with the given columns, and its add and delete buttons beside it.
ui::DBGrid *gradePainel(QGroupBox *caixa, const char *nome, dataset::DataSource *fonte, std::initializer_list<ColunaPainel> colunas,
                        QToolButton *&adiciona, const char *nomeAdiciona, QToolButton *&exclui, const char *nomeExclui)
{
    auto *g = forms::control<ui::DBGrid>(caixa, nome, ui::ControlKind::TDBGrid);
    g->SetDataSource(fonte);
    // The caller's list becomes the whole column set: what the grid held before is dropped, and
    // columns appear in list order.
    g->ClearColumns();
    for (const ColunaPainel &c : colunas) {
        ui::GridColumn col;
        col.FieldName = QString::fromLatin1(c.campo);
        // Captions are read as UTF-8 because they carry accents. Read as Latin-1, the "ç" of "Tipo
        // Devolução" would turn into two wrong characters.
        col.Title = QString::fromUtf8(c.titulo);
        g->AddColumn(col);
    }
    g->SetReadOnly(true);
    // Both buttons go back through the reference parameters into the window's own members. Their
    // clicks are left unconnected here; montaPaineis connects them once both panels exist.
    adiciona = forms::control<QToolButton>(caixa, nomeAdiciona, ui::ControlKind::TSpeedButton);
    adiciona->setText(QStringLiteral("Incluir"));
    adiciona->setToolTip(QStringLiteral("Adiciona registro "));
    exclui = forms::control<QToolButton>(caixa, nomeExclui, ui::ControlKind::TSpeedButton);
    exclui->setText(QStringLiteral("Excluir"));
    exclui->setToolTip(QStringLiteral("Exclui registro "));
    auto *botoes = new QVBoxLayout;
    botoes->addWidget(adiciona);
    botoes->addWidget(exclui);
    // The stretch takes the spare height, which keeps the two buttons together at the top beside
    // the grid.
    botoes->addStretch();
    auto *linha = new QHBoxLayout;
    linha->addWidget(g, 1);
    linha->addLayout(botoes);
    // The box must already have a QVBoxLayout, otherwise the cast gives null. That is why
    // montaPaineis creates both layouts before its first call to this helper.
    qobject_cast<QVBoxLayout *>(caixa->layout())->addLayout(linha);
    return g;
}

} // namespace

// Builds both panels once and wires them. The order matters: box layouts, then the grids with
// their buttons, then the connections that use those button pointers.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::montaPaineis()
{
    (void)new QVBoxLayout(gbBoletimOcorrencia);
    (void)new QVBoxLayout(gbOrdemCompraAnimais);
    Modelo.RxMemoryOcAnimais.FieldByName(QStringLiteral("VALOR_TOTAL")).SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    grd_BoletimOcorrencia = gradePainel(gbBoletimOcorrencia, "grd_BoletimOcorrencia", new dataset::DataSource(&Modelo.RxMemoryBO, this),
                                        {{"ID_BOLETIM_OCORRENCIA_DEV", "B.O."}, {"DATA", "Data"}, {"SEQUENCIAL_PEDIDO", "Pedido"},
                                         {"NF", "N.F."}, {"TIPO_DEVOLUCAO", "Tipo Devolução"}},
                                        btnAdicionaBO, "btnAdicionaBO", btnExcluiBO, "btnExcluiBO");
    // "Regra Financeira" below the bulletins: two choices side by side.
    GRB_RegraFinanceira = forms::control<QGroupBox>(gbBoletimOcorrencia, "GRB_RegraFinanceira", ui::ControlKind::TGroupBox, QStringLiteral("Regra Financeira"));
    auto *regra = new QHBoxLayout(GRB_RegraFinanceira);
    // The two radio buttons share this widget as parent, so Qt makes them exclude each other, and
    // travaRegraFinanceiraCartao can disable both by disabling the widget alone. Neither is
    // checked at the start.
    cxDB_RegraFinanceira = forms::control<QWidget>(GRB_RegraFinanceira, "cxDB_RegraFinanceira", ui::ControlKind::TcxDBRadioGroup);
    auto *opcoes = new QHBoxLayout(cxDB_RegraFinanceira);
    opcoes->addWidget(rbRegraReembolso = new QRadioButton(QStringLiteral("Reembolso"), cxDB_RegraFinanceira));
    opcoes->addWidget(rbRegraCompensacao = new QRadioButton(QStringLiteral("Compensação"), cxDB_RegraFinanceira));
    regra->addWidget(cxDB_RegraFinanceira);
    // Stays hidden until mostraPaineisCategoria learns from the category whether a rule has to be
    // chosen.
    GRB_RegraFinanceira->hide();
    gbBoletimOcorrencia->layout()->addWidget(GRB_RegraFinanceira);

    grd_OrdCompAnimais = gradePainel(gbOrdemCompraAnimais, "grd_OrdCompAnimais", new dataset::DataSource(&Modelo.RxMemoryOcAnimais, this),
                                     {{"ID_ORDEM_COMPRA_GADO", "Número"}, {"PECUARISTA", "Pecuarista"}, {"PROPRIEDADE", "Propriedade"},
                                      {"VALOR_TOTAL", "Valor Total"}},
                                     btnAdicionaOcAnimais, "btnAdicionaOcAnimais", btnExcluiOcAnimais, "btnExcluiOcAnimais");

    connect(btnAdicionaBO, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnAdicionaBOClick(); }); });
    connect(btnExcluiBO, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnExcluiBOClick(); }); });
    connect(btnAdicionaOcAnimais, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnAdicionaOcAnimaisClick(); }); });
    connect(btnExcluiOcAnimais, &QAbstractButton::clicked, this, [this] { forms::guarded([this] { btnExcluiOcAnimaisClick(); }); });

    // A typed plant's CFOP must be one the row's look-up offers.
    Modelo.RxMemoryData.FieldByName(QStringLiteral("CfopPara")).OnValidate = [this](dataset::Field &f) {
        // The category is read from its edit at each validation, not when the handler is
        // installed, so a later change of category counts for the next typed CFOP.
        if (!validaCfopPara(Modelo, f.Value().toString(), edt_CategoriaEntrada->text()))
            core::Abort();
    };
}

// Gives "R" for Reembolso, "C" for Compensação and an empty text while neither is checked. It
// reads only the check marks, so a choice made earlier is still returned when the group is hidden
// or disabled.
QString TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::regraFinanceira() const
{
    return rbRegraReembolso->isChecked() ? QStringLiteral("R") : rbRegraCompensacao->isChecked() ? QStringLiteral("C") : QString();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::mostraPaineisCategoria()
{
    // All the visibility flags come from this single call, so the five boxes always reflect the
    // same category and entry date.
    const PaineisCategoria p = paineisCategoria(Modelo, dataEntrada());
    gbBoletimOcorrencia->setVisible(p.boletim);
    // This group lies inside the bulletin box, so it appears on screen only when p.boletim is true
    // as well.
    GRB_RegraFinanceira->setVisible(p.regraFinanceira);
    gbContratoDespesas->setVisible(p.contrato);
    gbOrdemCompraAnimais->setVisible(p.ordemCompraAnimais);
    gbOrdemCompra->setVisible(p.ordemCompra);
    travaRegraFinanceiraCartao(); // the category emptied the bulletins
}

// Must run after each change to the bulletin list, since the lock is derived from the rows and not
// stored. With a card bulletin listed, Reembolso is checked and the choice disabled, so
// regraFinanceira gives "R". Once no card bulletin is left, the choice opens again, but Reembolso
// stays checked until the user picks the other.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::travaRegraFinanceiraCartao()
{
    const bool cartao = boletinsListadosCartao(Modelo);
    if (cartao)
        rbRegraReembolso->setChecked(true);
    cxDB_RegraFinanceira->setEnabled(!cartao);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnAdicionaBOClick()
{
    // The client comes first because the bulletin search below is built from ClienteBO. Without
    // one, nothing is searched or added.
    if (!buscaClienteBoletim(Modelo, ClienteBO))
        return;
    // The search result is passed on untested, so an empty one also reaches adicionaBoletim. The
    // rule lock is worked out again only when that call reports true.
    if (adicionaBoletim(Modelo, executaPesquisa(pesquisaBoletins(Modelo, ClienteBO), 1, 1)))
        travaRegraFinanceiraCartao();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnExcluiBOClick()
{
    // The deleted row may have been the last card bulletin, so a true result has to refresh the
    // lock.
    if (excluiLinhaConfirmada(Modelo.RxMemoryBO))
        travaRegraFinanceiraCartao();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnAdicionaOcAnimaisClick()
{
    grd_OrdCompAnimais->setFocus();
    adicionaOrdemGado(Modelo, executaPesquisa(pesquisaOrdensGado(), 1, 1));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnExcluiOcAnimaisClick()
{
    // The result is not needed: unlike the bulletins, no other control here depends on the cattle
    // order rows.
    excluiLinhaConfirmada(Modelo.RxMemoryOcAnimais);
}

} // namespace korva::xml_import
