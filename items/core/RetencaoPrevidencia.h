#pragma once

#include "items/core/CalculoImpostos.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace korva::db {
class Connection;
}

// The social-security retention of an entry-invoice item: the tax types and service classifications it
// may use, the database's computation of the principal and additional retention, what the release boxes
// keep of a typed retention, and the processes that keep part of it from being withheld.
namespace korva::items {

// A tax type marked for the retention, as the item uses it.
struct TipoImpostoRetencao
{
    QString descricao{};
    double aliquotaPrincipal = 0;
    double aliquotaCprb = 0;
    double aliquota15 = 0;
    double aliquota20 = 0;
    double aliquota25 = 0;
    bool aliquotasDiversas = false;    // PERMITIR_ALIQUOTAS_DIVERSAS: the rate edits may be typed in
    // The rate proposed for a supplier that pays its contribution on gross revenue (CPRB) or not.
    double aliquotaProposta(bool previdenciaSobreReceitaBruta) const { return previdenciaSobreReceitaBruta ? aliquotaCprb : aliquotaPrincipal; }
};

// The entry tax types for the retention that the invoice's category may use (all categories, or listed for
// this one): the look-up's statement with :CATEGORIA bound, and the row of one code (nullopt: not found).
QString SqlTiposImpostoRetencao();
std::optional<TipoImpostoRetencao> BuscaTipoImpostoRetencao(db::Connection &conexao, int categoria, double codigo);
// "Código tipo imposto informado não foi encontrado." and " Verifique o cadastro de Tipo Imposto!" on two lines.
QString AvisoTipoImpostoNaoEncontrado();

// The description of a service classification; nullopt when it is not registered.
std::optional<QString> BuscaTipoServico(db::Connection &conexao, const QString &codigo);
QString AvisoTipoServicoNaoEncontrado();

// The bases and rates the database computes the retention from.
struct BasesRetencao
{
    double base = 0;
    double aliquota = 0;
    double base15 = 0;
    double aliquota15 = 0;
    double base20 = 0;
    double aliquota20 = 0;
    double base25 = 0;
    double aliquota25 = 0;
};

struct RetencaoCalculada
{
    double principal = 0;
    double adicional = 0;
};

// KORVA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA, with 0 in both in/out amounts. Errors pass.
RetencaoCalculada CalculaRetencaoBanco(db::Connection &conexao, const BasesRetencao &bases);

// The item's retention after a computation: a released amount stays as typed, the other takes the
// computed one; then the totals (CalculaTotaisPrevidencia).
struct RetencaoItem
{
    RetencaoPrevidencia valores{};     // the amounts as they stand
    bool liberaPrincipal = false;      // LIBERA_RETENCAO_PRINCIPAL
    bool liberaAdicional = false;      // LIBERA_RETENCAO_ADICIONAL
};
struct RetencaoResultado
{
    double retencaoPrincipal = 0;
    double retencaoAdicional = 0;
    TotaisPrevidencia totais{};
};
RetencaoResultado AplicaRetencaoCalculada(const RetencaoItem &item, const RetencaoCalculada &calculada);

// The retention kinds of the processes: "P" principal, "A" additional.
QString TipoProcessoRetencao(bool adicional);

// The total not withheld by the item's processes of a kind (rows of KORVA_MAT.ITEM_ENTRADA_PROCESSO).
double TotalProcessosItem(db::Connection &conexao, double sequencialItem, const QString &tipo);
// A process row with a process and a value not above 0 is refused with this message; nullopt otherwise.
std::optional<QString> ValidaLinhaProcesso(bool possuiProcesso, double valor);

} // namespace korva::items
