#pragma once

#include "items/core/AbasImpostoItem.h"
#include "platform/db/Params.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace korva::db {
class Connection;
}

// The look-ups of the item window's codes (what each lists, with its values bound, never written into the
// text) and the small decisions of the window's remaining steps: the retention check of a save, the typed
// stock quantity, the lock of the values by an occurrence report and the monophasic defaults of returned
// sales.
namespace korva::items {

// One look-up: its statement, the values of its :name parameters and the column it returns (1-based).
struct PesquisaItem
{
    QString sql{};
    db::Params params{};
    int resultado = 2;
};

// Materials: with the supplier's own codes when "utiliza_material_fornecedor" is on and the invoice has a
// supplier (then the rows of that supplier or of none); only materials returned on an occurrence report
// when the category asks for one. Columns "Nome", "Código", ["Código Fornecedor",] "Código Produto",
// "Situação" ("Desbloqueado" / "Bloqueado").
PesquisaItem PesquisaMaterial(bool porFornecedor, double fornecedor, bool somenteBoletim);
// The company's warehouses holding the material actively.
PesquisaItem PesquisaAlmoxarifado(double empresa, const QString &material);
// The TIPO_NATUREZA an entry CFOP needs between the two states: "DE" inside, "EI" from abroad ("EX"),
// "FE" from another state.
QString TipoNaturezaEntrada(const QString &ufEmpresa, const QString &ufParceiro);
// Entry CFOPs by name; a freight invoice lists them all, any other only those of TipoNaturezaEntrada.
PesquisaItem PesquisaCfop(bool frete, const QString &ufEmpresa, const QString &ufParceiro);
// Every ICMS situation by description (the CST, the book observation's CST and the IVA rubro).
PesquisaItem PesquisaSituacaoIcms();
PesquisaItem PesquisaSituacaoIpi();
PesquisaItem PesquisaSituacaoPisCofins();
// The credit bases and types configured for the item's CFOP.
PesquisaItem PesquisaBaseCredito(double cfop);
PesquisaItem PesquisaTipoCredito(double cfop);
// The retention tax types the invoice's category may use, and the service classifications.
PesquisaItem PesquisaTipoImpostoRetencao(int categoria);
PesquisaItem PesquisaTipoServico();

// The save of an item with a social-security retention needs its tax type and its service type: the
// warning when either is 0 or empty, nothing when the save may go on.
std::optional<QString> RetencaoSemTipos(bool possuiRetencao, const QVariant &tipoImposto, const QVariant &tipoServico);

// The stock quantity is typed (not derived from the purchase quantity) when the category asks for the
// auxiliary stock quantity and the invoice has no occurrence-report order items.
bool QuantidadeEstoqueDigitada(int informarQtdeAuxMovEstoque, bool possuiItensPedidoBoletim);

// The quantity, unit value and goods value edits are locked while the category asks for an occurrence
// report and the invoice has one; the warning shown then.
bool ValoresTravadosPorBoletim(int solicitaBoletim, bool possuiBoletim);
QString AvisoValoresTravadosPorBoletim();

// The monophasic defaults of a returned sale (category asking for an occurrence report): the first ICMS
// group row of the material's product for the client's region and the CST; no row: every rate and
// percentage 0 and motive 9. Errors pass.
PadroesMonofasico PadroesMonofasicoGrupoIcms(db::Connection &conexao, const QString &material, const QString &regiao, const QString &cst);

} // namespace korva::items
