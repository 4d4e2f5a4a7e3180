#pragma once

#include "items/core/PesquisasItem.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace korva::db {
class Connection;
}

// The item window's remittance note, the IVA parameters of a material and what a change of the ICMS
// situation does to the box "Imprime na OBS. dos Livros".
namespace korva::items {

// The outgoing invoices for storage (situation 'I', an order category with REMESSA_ARMAZENAGEM 1) sent to
// the entity of the invoice's supplier and carrying a product of the item's material: the look-up by
// number and date, and the key of one number (nullopt: not such an invoice).
PesquisaItem PesquisaNotaRemessa(double fornecedor, const QString &material);
std::optional<double> BuscaNotaRemessa(db::Connection &conexao, double fornecedor, const QString &material, double numero);
QString AvisoNotaRemessaNaoLocalizada();

// The IVA parameters of a material; nullopt unless all five are filled.
struct ParametrosIva
{
    QVariant cfop{};
    QString rubro{};
    QVariant inciso{};
    QVariant caixa{};
    double aliquota = 0;
};
std::optional<ParametrosIva> BuscaParametrosIva(db::Connection &conexao, const QString &material);
QString AvisoSemParametrosIva(const QString &material, const QString &nome);

// What a changed ICMS situation (or IVA rubro) does to the book-observation box: nothing, mark it (when
// the tax controls are not released), or run its click (which sets the group up by the box's state).
enum class AcaoObservacaoLivros
{
    Nenhuma,
    Marca,
    Clique,
};
struct TrocaSituacaoObservacao
{
    bool mudou = false;
    QString anterior{};           // the previous code; empty: none
    QString tipoAnterior{};       // CODIGO_TIPO_TRIBUTACAO of the previous and of the new code, as text
    QString tipoNovo{};
    bool monofasico = false;      // a monophasic item leaves the box alone
};
AcaoObservacaoLivros AcaoObservacaoLivrosNaTroca(const TrocaSituacaoObservacao &troca);

// The item columns the book observation clears when it is switched off.
const QStringList &ColunasObservacaoLivros();

} // namespace korva::items
