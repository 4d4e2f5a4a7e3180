#pragma once

#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
}

namespace korva::items {

// What the balance still to distribute of an item depends on (nulls as 0).
struct ValoresADistribuir
{
    double valorTotal = 0;          // the item's VALOR_TOTAL
    double despesasAcessorias = 0;  // the item's DESPESAS_ACESSORIAS
    double valorFrete = 0;          // the item's VALOR_FRETE
    double valorMercadoria = 0;     // the item's VALOR_MERCADORIA
    double descontosItens = 0;      // VALOR_DESCONTO_ITEM of the invoice's items, this one included
    double totalProdutos = 0;       // the invoice's TOTAL_PRODUTOS
    double valorServico = 0;        // the invoice's VALOR_SERVICO
    double descontos = 0;           // the invoice's DESCONTOS
    double valorDistribuido = 0;    // the invoice and material's rows, all warehouses
};
// "A Distribuir": the item amount (less its share of the invoice discount when the items carry no
// discount of their own) to the cent by the database's ROUND, less what is distributed.
double ADistribuir(const ValoresADistribuir &v);
// "Adiciona": refused (warning and false) when nothing is left and something was distributed.
bool PodeAdicionarDistribuicao(double aDistribuir, double valorDistribuido);

// The balance a row may take: goods + expenses + IPI + freight − the other rows + ICMS ST.
struct SaldoLinhaDistribuicao
{
    double valorMercadoria = 0;
    double despesasAcessorias = 0;
    double valorIpi = 0;
    double valorFrete = 0;
    double valorIcmsSt = 0;
    double outrasLinhas = 0;
};
double SaldoDistribuicao(const SaldoLinhaDistribuicao &s);
// The before-post balance check: the row's value and the balance to the cent (ties to even); a value above
// the balance is refused (warning and false).
bool VerificaValorLinhaDistribuicao(double valor, double saldo);
// The sum of the other rows of the item's material, warehouse and invoice.
double SomaOutrasLinhasDistribuicao(db::Connection &c, const QString &codigoMaterial, double codigoAlmoxarifado, double sequencialNota,
                                    double idLinha);
// A material of the fuel family needs the quantity and the odometer (warning and false).
bool VerificaCombustivelLinha(const QVariant &quantidadeCombustivel, const QVariant &kmAtual);

} // namespace korva::items
