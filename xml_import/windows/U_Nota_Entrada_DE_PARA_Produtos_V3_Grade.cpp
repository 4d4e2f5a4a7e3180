// The import window's mapping grid field events: the material's data on a change of the plant's material,
// the remittance invoice check, the quantities of a factor change, the rate columns a situation locks or opens
// the rates' display formats and the plant side's highlight.
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "entry_invoice/core/FechamentoNota.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/MapeamentoImportacao.h"
#include "xml_import/core/OrdensCompraImportacao.h"

#include <QColor>
#include <QGroupBox>

namespace korva::xml_import {

using namespace korva;

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ligaEventosMapeamento()
{
    auto &t = Modelo.RxMemoryData;
    auto campo = [&](const char *nome) -> dataset::Field & { return t.FieldByName(QString::fromLatin1(nome)); };
    // While the grid is built the build itself sets what these events would (they wait, as the checks do).
    campo("ProdutoPara").OnValidate = [this](dataset::Field &f) {
        if (!Modelo.montandoGrade)
            travaColunaMapeamento(QStringLiteral("AplicacaoDireta"), !aplicacaoDiretaProduto(Modelo, f.Value().toString()));
    };
    // The material's data, the direct application from the listed orders and the row's cost rows.
    campo("ProdutoPara").OnChange = [this](dataset::Field &) {
        if (Modelo.montandoGrade)
            return;
        rxmDataProdutoChange(Modelo);
        travaColunaMapeamento(QStringLiteral("AplicacaoDireta"), Modelo.campoGrade("AplicacaoDireta").Value().toInt() == 1);
        GBDistribuicao->setVisible(exibeDistribuicaoLinha(Modelo));
    };
    // A number refused keeps the field's former value.
    campo("NotaRemessa").OnValidate = [this](dataset::Field &f) {
        if (!Modelo.montandoGrade && !validaNotaRemessa(Modelo, f.Value()))
            core::Abort();
    };
    campo("FatorConversao").OnChange = [this](dataset::Field &f) {
        if (!Modelo.montandoGrade && !f.IsNull())
            recalculaQuantidades(Modelo);
    };
    campo("IcmsPara").OnChange = [this](dataset::Field &f) {
        if (!Modelo.montandoGrade)
            travaColunaMapeamento(QStringLiteral("AliquotaIcms"), !aliquotaIcmsEditavel(Modelo, f.Value().toString()));
    };
    campo("IpiPara").OnChange = [this](dataset::Field &f) {
        if (!Modelo.montandoGrade && Modelo.Confere)
            travaColunaMapeamento(QStringLiteral("AliquotaIPI"), !aliquotaIpiEditavel(Modelo, f.Value().toString()));
    };
    campo("CofinsPara").OnChange = [this](dataset::Field &f) {
        if (Modelo.montandoGrade)
            return;
        const bool trava = !aliquotasPisCofinsEditaveis(Modelo, f.Value().toString());
        travaColunaMapeamento(QStringLiteral("AliquotaPis"), trava);
        travaColunaMapeamento(QStringLiteral("AliquotaCofins"), trava);
    };
    // The "Material" band and every PARA column stand out: black on a pale yellow.
    cxGrid1DBBandedTableView1->OnCellColor = [this](int, int coluna, dataset::Field *, ui::CellStyle &estilo) {
        if (coluna < 0 || coluna >= cxGrid1DBBandedTableView1->ColumnCount())
            return;
        const QString &titulo = cxGrid1DBBandedTableView1->Columns(coluna).Title;
        if (titulo.startsWith(QLatin1String("Material\n")) || titulo.endsWith(QLatin1String("\nPARA"))) {
            estilo.background = QColor(255, 255, 225);
            estilo.foreground = Qt::black;
        }
    };
    for (const char *c : {"AliquotaIcms", "AliquotaIPI"})
        campo(c).SetDisplayFormat(QStringLiteral(",00.00"));
    for (const char *c : {"AliquotaPis", "AliquotaCofins"})
        campo(c).SetDisplayFormat(QStringLiteral(",00.0000"));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::montaColunasMapeamento()
{
    // The retained ST's format is picked from its list: none, retained by ST, or worked out at the entry.
    if (const int col = colunaGrade(QStringLiteral("FORMATO_ICMS_ST_RETIDO")); col >= 0)
        cxGrid1DBBandedTableView1->Columns(col).PickList = {
            {QVariant(), QString()},
            {1, QStringLiteral("ICMS Retido por ST")},
            {2, QStringLiteral("ICMS/ST Apurado no Momento da Entrada no Estabelecimento")},
        };
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::HabilitaDesabilitaColunasImpostoAuto()
{
    // The tax columns the automatic rules decide, in the order they take the focus.
    static const char *const impostos[] = {"CfopPara",    "IcmsPara",   "AliquotaIcms", "IpiPara", "AliquotaIPI", "CofinsPara",
                                           "AliquotaPis", "AliquotaCofins", "CfopDe",   "IcmsDe",  "IpiDe",       "CofinsDe"};
    ui::DBGrid &g = *cxGrid1DBBandedTableView1;
    auto ehImposto = [&](int col) {
        for (const char *c : impostos)
            if (col >= 0 && col < g.ColumnCount() && g.Columns(col).FieldName == QLatin1String(c))
                return true;
        return false;
    };
    if (!g.currentIndex().isValid())
        return;
    if (!Modelo.vImpostoEntradaAutomatico) {
        // Each takes the focus in turn: the supplier's PIS/COFINS ends focused.
        for (const char *c : impostos)
            if (const int col = colunaGrade(QString::fromLatin1(c)); col >= 0)
                g.SetSelectedIndex(col);
        return;
    }
    // Under the rules none of them keeps the focus: it passes to the next shown column that is not one.
    const int atual = g.SelectedIndex();
    if (!ehImposto(atual))
        return;
    for (int passo = 1; passo < g.ColumnCount(); ++passo) {
        const int col = (atual + passo) % g.ColumnCount();
        if (g.Columns(col).Visible && !ehImposto(col)) {
            g.SetSelectedIndex(col);
            return;
        }
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::atualizaDadosCustoMedioUnitario(double SQ_NotaEntrada)
{
    if (!geraCustoMedio)
        return;
    // Every item's cost written, or none.
    db::Connection &c = internal::conexao();
    db::Transaction transacao(c);
    entry_invoice::ComandosNota cmd(c);
    entry_invoice::RecalculaCustoUnitarioItens(cmd, SQ_NotaEntrada);
    transacao.commit();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::travaAliquotasMontagem()
{
    // The situations' change events wait while the grid is built, so the rate columns the built rows' codes lock
    // are locked now. An NF-e's rows keep the supplier's rates (and the credits with them), unless the default
    // PIS/COFINS rates keep those two open. A CT-e's one row goes by its situations as the events would: a
    // situation that is not taxed has its rate 0 and locked, a taxed one keeps its rate open.
    auto &t = Modelo.RxMemoryData;
    if (t.IsEmpty())
        return;
    const bool nfe = Modelo.ehNFe();
    const auto codigo = [&](const char *campo) { return nfe ? QString() : t.FieldByName(QString::fromLatin1(campo)).AsString(); };
    const bool lida = t.State() == dataset::dsBrowse;
    travaColunaMapeamento(QStringLiteral("AliquotaIcms"), !aliquotaIcmsEditavel(Modelo, codigo("IcmsPara")));
    if (nfe)
        travaColunaMapeamento(QStringLiteral("AliquotaIPI"), !aliquotaIpiEditavel(Modelo, QString()));
    const bool trava = !aliquotasPisCofinsEditaveis(Modelo, codigo("CofinsPara"));
    travaColunaMapeamento(QStringLiteral("AliquotaPis"), trava);
    travaColunaMapeamento(QStringLiteral("AliquotaCofins"), trava);
    // A posted row the rates went into is posted again.
    if (lida && t.State() == dataset::dsEdit)
        t.Post();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::travaColunaMapeamento(const QString &campo, bool somenteLeitura)
{
    if (const int col = colunaGrade(campo); col >= 0)
        cxGrid1DBBandedTableView1->Columns(col).ReadOnly = somenteLeitura;
}

} // namespace korva::xml_import
