/*
 * Works out how much of an entry invoice item can still be charged to cost objects and vets a
 * distribution row before it is stored. ADistribuir gives the open amount that decides whether a
 * row may be added; SomaOutrasLinhasDistribuicao feeds SaldoDistribuicao, whose result
 * VerificaValorLinhaDistribuicao compares with the row's value. The checks show their own warning
 * and return false, so the caller just stops.
 */
#include "items/core/DistribuicaoItem.h"

#include "items/core/CamposItem.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/formats/Rounding.h"

namespace korva::items {

double ADistribuir(const ValoresADistribuir &v)
{
    double valor = v.valorTotal + v.despesasAcessorias + v.valorFrete;
    const double base = v.totalProdutos + v.valorServico;
    // The test on the base keeps the division off zero. Goods of 200 in a base of 1000 under an
    // invoice discount of 50 carry 50 * 20 / 100 = 10.00.
    if (!(v.descontosItens > 0) && base != 0 && v.descontos != 0)
        valor -= formats::DatabaseRound(v.descontos * (v.valorMercadoria * 100.0 / base) / 100.0, 2);
    return formats::DatabaseRound(valor, 2) - v.valorDistribuido;
}

bool PodeAdicionarDistribuicao(double aDistribuir, double valorDistribuido)
{
    // An item of value 0 with nothing distributed yet still gets a row.
    if (!(aDistribuir == 0 && valorDistribuido > 0))
        return true;
    core::MessageDlg(QStringLiteral("Não há mais Saldo a ser Distribuído!!!"), core::mtWarning, core::mbOK);
    return false;
}

double SaldoDistribuicao(const SaldoLinhaDistribuicao &s)
{
    return s.valorMercadoria + s.despesasAcessorias + s.valorIpi + s.valorFrete - s.outrasLinhas + s.valorIcmsSt;
}

bool VerificaValorLinhaDistribuicao(double valor, double saldo)
{
    // Equal amounts pass, and so does 100.004 against 100.00.
    if (!(formats::RoundHalfEven(valor, 2) > formats::RoundHalfEven(saldo, 2)))
        return true;
    core::MessageDlg(QStringLiteral("Valor maior que saldo a ser Distribuído!!!"), core::mtWarning, core::mbOK);
    return false;
}

double SomaOutrasLinhasDistribuicao(db::Connection &c, const QString &codigoMaterial, double codigoAlmoxarifado, double sequencialNota, double idLinha)
{
    // The row being edited is left out so that its stored value does not count against its new
    // one.
    return numeroCampo(c.scalar(QStringLiteral("SELECT SUM(VALOR) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE CODIGO_MATERIAL = :M "
                                          "AND CODIGO_ALMOXARIFADO = :A AND SEQUENCIAL_NOTA_ENTRADA = :N AND ID_OBJETO_CUSTO_ITEM_ENTRADA <> :K"),
                           db::Params{}
                               .set(QStringLiteral("M"), codigoMaterial, db::ParamType::String)
                               .set(QStringLiteral("A"), codigoAlmoxarifado, db::ParamType::Float)
                               .set(QStringLiteral("N"), sequencialNota, db::ParamType::Float)
                               .set(QStringLiteral("K"), idLinha, db::ParamType::Float)));
}

bool VerificaCombustivelLinha(const QVariant &quantidadeCombustivel, const QVariant &kmAtual)
{
    // An odometer reading of 0.5 is refused, since it must reach 1.
    if (numeroCampo(quantidadeCombustivel) > 0 && numeroCampo(kmAtual) >= 1)
        return true;
    core::MessageDlg(QStringLiteral("O Material pertence a um Grupo da Família combustível. \r\nOs campos Quantidade e KM Atual são obrigatórios!"),
                     core::mtWarning, core::mbOK);
    return false;
}

} // namespace korva::items
