/*
 * Recalculates the items of an entry invoice after the header's products total, discount or
 * accessory expenses change. RecalculaImpostoItens decides whether there is work to do, asks
 * before manual taxes are lost and opens one operation for the steps that follow. reprocessaItens
 * rewrites the items' shares and ICMS and returns the discount it spread. ajustaResiduoRateioNota
 * takes that discount, not the header's, and puts the cents left over on one item. The automatic
 * tax lines are made again last, once the shares are final.
 */
#include "entry_invoice/core/RateioNota.h"

#include "entry_invoice/core/TributacaoNota.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/formats/Rounding.h"

#include <vector>

namespace korva::entry_invoice {

using core::Abort;
using db::Params;
using db::ParamType;
using db::ResultSet;

namespace {

// Compares two amounts to the cent, so that noise from adding doubles is not taken for a
// difference: 100.004 against 100.00 rounds to 0 and counts as equal, 100.01 against 100.00 does
// not.
bool centavosDiferentes(double a, double b)
{
    return formats::RoundHalfEven(a - b, 2) != 0;
}

} // namespace

// Reads the items in one query, works out the new values in memory and writes only after the loop,
// so each calculation sees the rows as they stood before the spread. ajustaResiduoRateioNota sums
// the shares written here and therefore has to run after it.
double reprocessaItens(ComandosNota &cmd, const NotaItens &nota)
{
    const double totalNota = nota.totalProdutos + nota.valorServico;
    const ResultSet itens = cmd.consulta(
        QStringLiteral("SELECT I.SEQUENCIAL_ITEM_ENTRADA, I.ICMS, I.REDUCAO_ICMS, I.BASE_CALCULO_ICMS, I.VALOR_ICMS_NFE, I.VALOR_MERCADORIA,\n"
                       "       I.VALOR_FRETE, I.VALOR_IPI, I.DESTACA_IPI_BASE_CALCULO_ICMS, I.NAO_CONSIDERA_DESCONTO, I.DESCONTO_NOTA,\n"
                       "       I.DESPESAS_ACESSORIAS, ST.CODIGO_TIPO_TRIBUTACAO, I.VALOR_DESCONTO_ITEM\n"
                       "  FROM KORVA_MAT.ITEM_ENTRADA I\n"
                       "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA\n"
                       " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                       " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"),
        chaveNumerica(QStringLiteral("sequencial_nota_entrada"), nota.sequencialNotaEntrada));
    // The header discount is spread only when no item carries a discount of its own: the items' own discounts
    // (amounts to the cent) summed from the rows just read.
    double descontosItens = 0;
    const int colunaDescontoItem = itens.columnIndex(QStringLiteral("VALOR_DESCONTO_ITEM"));
    for (int i = 0; i < itens.rowCount(); ++i)
        descontosItens += valorNumero(itens.value(i, colunaDescontoItem));
    // Rounded before the test, so a remainder such as 0.0000001 still counts as no item discount.
    // With a header discount of 50.00 and items carrying none, 50.00 is spread; with items
    // carrying 20.00 and 30.00, 0 is spread and returned.
    double desconto = formats::RoundHalfEven(descontosItens, 2) == 0 ? nota.descontos : 0.0;
    double despesas = nota.despesasAcessorias;
    // The zeroed discount is also the return value, so the residue step finds no discount to place
    // either.
    if (totalNota == 0) {
        // Nothing to spread over: every share is 0.
        desconto = 0;
        despesas = 0;
    }
    // The configuration the ICMS values read is the same for every item: read once. The items' new values
    // and their cost distributions are then written for all the items together.
    const globals::ConfiguracaoIcmsEntrada configuracao = globals::LeConfiguracaoIcmsEntrada(nota.sequencialNotaEntrada);
    // One entry per item in each list, in the order of the query, collected for the two batch
    // calls after the loop.
    std::vector<Params> escrever, distribuicoes;
    escrever.reserve(std::size_t(itens.rowCount()));
    distribuicoes.reserve(std::size_t(itens.rowCount()));
    // The columns' positions, found once for all the items.
    const auto posicao = [&](const char *coluna) { return itens.columnIndex(QString::fromLatin1(coluna)); };
    // The names looked up from here on must appear in the SELECT list above; a new input to the
    // calculation needs a change in both places.
    const int cBaseCalculoIcms = posicao("BASE_CALCULO_ICMS");
    const int cCodigoTipoTributacao = posicao("CODIGO_TIPO_TRIBUTACAO");
    const int cDescontoNota = posicao("DESCONTO_NOTA");
    const int cDespesasAcessorias = posicao("DESPESAS_ACESSORIAS");
    const int cDestacaIpiBaseCalculoIcms = posicao("DESTACA_IPI_BASE_CALCULO_ICMS");
    const int cIcms = posicao("ICMS");
    const int cNaoConsideraDesconto = posicao("NAO_CONSIDERA_DESCONTO");
    const int cReducaoIcms = posicao("REDUCAO_ICMS");
    const int cSequencialItemEntrada = posicao("SEQUENCIAL_ITEM_ENTRADA");
    const int cValorFrete = posicao("VALOR_FRETE");
    const int cValorIcmsNfe = posicao("VALOR_ICMS_NFE");
    const int cValorIpi = posicao("VALOR_IPI");
    const int cValorMercadoria = posicao("VALOR_MERCADORIA");
    for (int i = 0; i < itens.rowCount(); ++i) {
        const auto v = [&](int coluna) { return valorNumero(itens.value(i, coluna)); };
        globals::IcmsItemEntrada e;
        e.aliquota = v(cIcms);
        e.reducao = v(cReducaoIcms);
        e.baseCalculo = v(cBaseCalculoIcms);
        // Each item is given the whole header amounts, the invoice total and its own goods value;
        // its part comes back as descontoRateado and despesasRateadas.
        e.descontoNota = desconto;
        e.valorMercadoria = v(cValorMercadoria);
        e.totalNota = totalNota;
        e.despesasNota = despesas;
        e.valorFrete = v(cValorFrete);
        // IPI enters the calculation only for items whose flag is 1; the others pass 0 even when
        // VALOR_IPI holds an amount.
        e.valorIpi = v(cDestacaIpiBaseCalculoIcms) == 1 ? v(cValorIpi) : 0.0;
        e.tipoTributacao = v(cCodigoTipoTributacao);
        // Leftover cents are settled later for the invoice as a whole, by ajustaResiduoRateioNota.
        e.rateiaResiduo = false;
        e.valorIcms = v(cValorIcmsNfe);
        e.recalculaBase = true;
        e.calculaValor = true;
        e.sequencialNotaEntrada = nota.sequencialNotaEntrada;
        e.sequencialItemEntrada = v(cSequencialItemEntrada);
        e.ignoraDesconto = v(cNaoConsideraDesconto) == 1;
        // Only a pointer is passed, so configuracao has to stay in scope while the loop runs.
        e.configuracao = &configuracao;
        const globals::IcmsItemEntradaResultado r = globals::CalculaIcmsItemEntrada(e);

        Params p;
        p.set(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), e.sequencialItemEntrada, ParamType::Float);
        p.set(QStringLiteral("DESPESAS_ACESSORIAS"), r.despesasRateadas, ParamType::Float);
        // The same share goes into two columns. ajustaResiduoRateioNota measures the residue on
        // ACRESCIMO_NOTA and adds it to both, so they must be written equal here.
        p.set(QStringLiteral("ACRESCIMO_NOTA"), r.despesasRateadas, ParamType::Float);
        p.set(QStringLiteral("ICMS"), r.aliquota, ParamType::Float);
        p.set(QStringLiteral("REDUCAO_ICMS"), r.reducao, ParamType::Float);
        p.set(QStringLiteral("BASE_CALCULO_ICMS"), r.baseCalculo, ParamType::Float);
        p.set(QStringLiteral("VALOR_ICMS_NFE"), r.valorIcms, ParamType::Float);
        p.set(QStringLiteral("DESCONTO_NOTA"), r.descontoRateado, ParamType::Float);
        // Clears the mark of manual taxation and the LIBERADO marks in the same write as the new
        // values. RecalculaImpostoItens asks the user because of the first mark, so after a spread
        // it does not ask again until an item is marked once more.
        for (const char *zero : {"TRIBUTACAO_ALTERADA_MANUAL", "LIBERADO_VALOR_ICMS_NFE", "LIBERADO_VALOR_IPI_NFE", "LIBERADO_VALOR_PIS_NFE",
                                 "LIBERADO_VALOR_COFINS_NFE", "LIBERADO_VALOR_ISS"})
            p.set(QString::fromLatin1(zero), 0.0, ParamType::Float);
        escrever.push_back(std::move(p));

        // The item's cost distribution follows, from the values read before the item was written.
        Params d;
        d.set(QStringLiteral("P_SEQUENCIAL_ITEM_ENTRADA"), e.sequencialItemEntrada, ParamType::Float);
        // The procedure is given both sides of the change: an item whose discount share goes from
        // 5.00 to 8.00 passes 5.00 as old and 8.00 as new.
        d.set(QStringLiteral("P_OLD_DESCONTO_NOTA"), v(cDescontoNota), ParamType::Float);
        d.set(QStringLiteral("P_OLD_DESPESAS_ACESSORIAS"), v(cDespesasAcessorias), ParamType::Float);
        d.set(QStringLiteral("P_NEW_DESCONTO_NOTA"), r.descontoRateado, ParamType::Float);
        d.set(QStringLiteral("P_NEW_DESPESAS_ACESSORIAS"), r.despesasRateadas, ParamType::Float);
        distribuicoes.push_back(std::move(d));
    }
    // An invoice without items skips both batch calls but still reports the discount.
    if (escrever.empty())
        return desconto;
    // The key and the columns listed here carry the names set in p above; a value added to one has
    // to be added to the other.
    cmd.atualizaEmLote(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")},
                       {QStringLiteral("DESPESAS_ACESSORIAS"), QStringLiteral("ACRESCIMO_NOTA"), QStringLiteral("ICMS"), QStringLiteral("REDUCAO_ICMS"),
                        QStringLiteral("BASE_CALCULO_ICMS"), QStringLiteral("VALOR_ICMS_NFE"), QStringLiteral("DESCONTO_NOTA"),
                        QStringLiteral("TRIBUTACAO_ALTERADA_MANUAL"), QStringLiteral("LIBERADO_VALOR_ICMS_NFE"), QStringLiteral("LIBERADO_VALOR_IPI_NFE"),
                        QStringLiteral("LIBERADO_VALOR_PIS_NFE"), QStringLiteral("LIBERADO_VALOR_COFINS_NFE"), QStringLiteral("LIBERADO_VALOR_ISS")},
                       escrever);
    cmd.chamaEmLote(QStringLiteral("KORVA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC"), distribuicoes);
    return desconto;
}

// Closes the gap between the amounts spread and the sum of the items' shares by correcting one
// item, then brings that item's cost distribution and the invoice's unit values into line.
// descontos may be 0 while nota.descontos is not, and the unit value step at the end goes by
// nota.descontos.
void ajustaResiduoRateioNota(ComandosNota &cmd, double descontos, double despesasAcessorias, const NotaItens &nota)
{
    // The sums over all items and the item of the largest total (the lowest key among equal totals), in one
    // statement.
    Params p;
    p.set(QStringLiteral("sequencial_nota_entrada"), nota.sequencialNotaEntrada, ParamType::Float);
    const ResultSet somas = cmd.consulta(
        QStringLiteral("SELECT SUM(COALESCE(ACRESCIMO_NOTA,0)) ACRESCIMO_NOTA, SUM(COALESCE(DESCONTO_NOTA,0)) DESCONTO_NOTA,\n"
                       "       SUM(COALESCE(VALOR_TOTAL,0)) TOTAL_ITENS, MAX(VALOR_TOTAL) MAIOR_TOTAL,\n"
                       "       (SELECT M.SEQUENCIAL_ITEM_ENTRADA FROM KORVA_MAT.ITEM_ENTRADA M\n"
                       "         WHERE M.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND M.VALOR_TOTAL IS NOT NULL\n"
                       "         ORDER BY M.VALOR_TOTAL DESC, M.SEQUENCIAL_ITEM_ENTRADA\n"
                       "         LIMIT 1) MAIOR_ITEM\n"
                       "  FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
        p);
    // SUM and MAX without GROUP BY give one row even when there are no items, so it is the null
    // test that catches an empty invoice.
    if (somas.isEmpty() || somas.value(0, QStringLiteral("MAIOR_TOTAL")).isNull() || somas.value(0, QStringLiteral("MAIOR_ITEM")).isNull())
        return;
    // Kept only when the invoice's products and services are the items' total and there is something spread.
    const double totalNota = nota.totalProdutos + nota.valorServico;
    // Leaving here also skips the unit value update at the end. With products 100.00, services
    // 20.00 and items adding up to 119.99, the totals are a cent apart and nothing is corrected.
    if (centavosDiferentes(totalNota, valorNumero(somas.value(0, QStringLiteral("TOTAL_ITENS")))) || !(descontos > 0 || despesasAcessorias > 0))
        return;
    const double item = valorNumero(somas.value(0, QStringLiteral("MAIOR_ITEM")));
    // Positive when the shares fall short, negative when they exceed the amount. Shares of 3.33,
    // 3.33 and 3.33 of a 10.00 discount add up to 9.99 and leave 0.01 to add; shares of 0.67, 0.67
    // and 0.67 of 2.00 add up to 2.01 and leave -0.01.
    const double diferencaDesconto = formats::RoundHalfEven(descontos - valorNumero(somas.value(0, QStringLiteral("DESCONTO_NOTA"))), 2);
    const double diferencaAcrescimo = formats::RoundHalfEven(despesasAcessorias - valorNumero(somas.value(0, QStringLiteral("ACRESCIMO_NOTA"))), 2);
    // Both differences are already rounded to the cent, so comparing them with exactly 0 is
    // enough.
    if (diferencaDesconto != 0 || diferencaAcrescimo != 0) {
        Params u;
        u.set(QStringLiteral("diferenca_desconto"), diferencaDesconto, ParamType::Float);
        u.set(QStringLiteral("diferenca_acrescimo"), diferencaAcrescimo, ParamType::Float);
        u.set(QStringLiteral("sequencial_item_entrada"), item, ParamType::Float);
        u.set(QStringLiteral("sequencial_nota_entrada"), nota.sequencialNotaEntrada, ParamType::Float);
        cmd.executa(QStringLiteral("Begin \n"
                                   "Update korva_mat.item_entrada \n"
                                   "   set desconto_nota  = desconto_nota + :diferenca_desconto, \n"
                                   "       acrescimo_nota = acrescimo_nota + :diferenca_acrescimo, \n"
                                   "       despesas_acessorias = despesas_acessorias + :diferenca_acrescimo \n"
                                   " where sequencial_item_entrada = :sequencial_item_entrada \n"
                                   "   and sequencial_nota_entrada = :sequencial_nota_entrada; \n"
                                   " COMMIT; \n"
                                   "End; "),
                    u);
        // The item's cost distribution takes what its rows miss of the item's value.
        const ResultSet o = cmd.consulta(
            QStringLiteral("SELECT I.VALOR_TOTAL + COALESCE(I.DESPESAS_ACESSORIAS,0) - COALESCE(I.DESCONTO_NOTA,0) + COALESCE(I.VALOR_ICMS_ST_RETIDO,0)\n"
                           "       - SUM(O.VALOR) DIFERENCA, MAX(O.ID_OBJETO_CUSTO_ITEM_ENTRADA) ID_OBJETO_CUSTO_ITEM_ENTRADA\n"
                           "  FROM KORVA_MAT.ITEM_ENTRADA I\n"
                           "  JOIN KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O ON O.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                           "   AND O.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA AND O.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO\n"
                           " WHERE I.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada\n"
                           " GROUP BY I.SEQUENCIAL_ITEM_ENTRADA, I.VALOR_TOTAL, I.DESPESAS_ACESSORIAS, I.DESCONTO_NOTA, I.VALOR_ICMS_ST_RETIDO\n"
                           "HAVING I.VALOR_TOTAL + COALESCE(I.DESPESAS_ACESSORIAS,0) - COALESCE(I.DESCONTO_NOTA,0) <> SUM(O.VALOR)"),
            chaveNumerica(QStringLiteral("sequencial_item_entrada"), item));
        // Columns are read by position: 0 is the difference, 1 the distribution row that takes it.
        // Without a row the difference is 0, and the update below, which reads column 1, is not
        // reached.
        const double diferenca = o.isEmpty() ? 0.0 : formats::RoundHalfEven(valorNumero(o.value(0, 0)), 2);
        if (diferenca != 0)
            cmd.executa(QStringLiteral("Begin \n"
                                       "UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA \n"
                                       "   SET valor = valor + :diferenca \n"
                                       " WHERE id_objeto_custo_item_entrada = :id_objeto_custo_item_entrada; \n"
                                       "Commit; \n"
                                       "END; "),
                        Params{}
                            .set(QStringLiteral("diferenca"), diferenca, ParamType::Float)
                            .set(QStringLiteral("id_objeto_custo_item_entrada"), valorNumero(o.value(0, 1)), ParamType::Float));
    }
    // The unit cost of every item follows the discount: the corrected value of each item as one statement on
    // the server, so that the invoice's items make no round trip of their own.
    if (nota.descontos > 0)
        cmd.executa(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA\n"
                                   "   SET VALOR_UNITARIO = KORVA_MAT.CALCULA_VALOR_UNITARIO(SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, :DESCONTO_NOTA, :TOTAL_PRODUTOS)\n"
                                   "       / CASE WHEN COALESCE(QUANTIDADE_UND,0) = 0 THEN 1 ELSE QUANTIDADE_UND END\n"
                                   " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                    Params{}
                        .set(QStringLiteral("DESCONTO_NOTA"), nota.descontos, ParamType::Float)
                        .set(QStringLiteral("TOTAL_PRODUTOS"), nota.totalProdutos, ParamType::Float)
                        .set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota.sequencialNotaEntrada, ParamType::Float));
}

// Returns true only after items were rewritten. False covers three cases: nothing changed or
// nothing to spread, the user refused, or there are no items. The old totals in t are moved up to
// the new ones only when the call runs to its end; a refusal moves the new ones back.
bool RecalculaImpostoItens(db::Connection &c, const NotaItens &nota, TotaisCabecalho &t, ContextoRateio &ctx)
{
    // 1.
    if (t.new_despesas_acessorias > 0 && t.new_total_produtos == 0 && nota.valorServico == 0) {
        // Expenses need some value to be spread over, and services alone are enough: products 0,
        // services 200.00 and expenses 10.00 pass this check.
        core::MessageDlg(QStringLiteral("Para informar despesas acessórias o campo Valor Produtos deve ser maior que zero!"), core::mtError, core::mbOK);
        // The callbacks in ctx may be unset, and calling an empty std::function throws, so each is
        // tested before use.
        if (ctx.focaCampo)
            ctx.focaCampo(QStringLiteral("TOTAL_PRODUTOS"));
        // Abort does not return: control leaves here with t untouched and no statement run.
        Abort();
    }
    // 2.
    const bool semMudanca = t.new_total_produtos == t.old_total_produtos && t.new_despesas_acessorias == t.old_despesas_acessorias &&
                            t.new_descontos == t.old_descontos;
    // The old amounts count as well as the new: a discount lowered from 10.00 to 0 still has to be
    // taken off the items. A products total going from 100.00 to 120.00 without discount or
    // expenses on either side needs no spread.
    const bool nadaARatear = !(t.new_despesas_acessorias > 0) && !(t.old_despesas_acessorias > 0) && !(t.new_descontos > 0) && !(t.old_descontos > 0);
    if (semMudanca || nadaARatear)
        return false;
    // 3. Manual taxes are lost only when the user agrees.
    const ResultSet r = c.query(QStringLiteral(" SELECT /*PRG #1754*/ MAX(COALESCE(tributacao_alterada_manual,0)) tributacao_alterada_manual, \n"
                                               "        COUNT(tributacao_alterada_manual) qtd_itens \n"
                                               "   FROM korva_mat.item_entrada \n"
                                               "  WHERE sequencial_nota_entrada = :sequencial_nota_entrada"),
                                chaveNumerica(QStringLiteral("sequencial_nota_entrada"), nota.sequencialNotaEntrada));
    // The aggregate query yields exactly one row, so row 0 is read without testing for an empty
    // result.
    const bool manual = valorNumero(r.value(0, 0)) > 0;
    const bool existemItens = valorNumero(r.value(0, 1)) > 0;
    if (existemItens && manual &&
        core::MessageDlg(QStringLiteral("Existem tributações que foram alteradas manualmente, devido a essa alteração as tributações serão reprocessadas "
                                        "e as alterações manuais serão perdidas, deseja continuar?"),
                         core::mtWarning, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes) {
        // The callback restores the invoice record and the assignments below restore t. Without
        // the second part the next call would see the refused change again and repeat the
        // question.
        if (ctx.restauraCabecalho)
            ctx.restauraCabecalho(t.old_total_produtos, t.old_descontos, t.old_despesas_acessorias);
        t.new_total_produtos = t.old_total_produtos;
        t.new_descontos = t.old_descontos;
        t.new_despesas_acessorias = t.old_despesas_acessorias;
        return false;
    }
    if (existemItens) {
        // 4. to 6. as one transaction; none of its statements' failures is survived.
        OperacaoNota operacao(c, true);
        ComandosNota cmd(c, ctx.gancho);
        const double descontoRateado = reprocessaItens(cmd, nota);
        // Takes the discount actually spread. If the items hold 20.00 and 30.00 of their own under
        // a header discount of 50.00, descontoRateado is 0; passing 50.00 would make the whole
        // amount look like residue and add it to one item.
        ajustaResiduoRateioNota(cmd, descontoRateado, nota.despesasAcessorias, nota);
        RegeneraTributacaoAutomatica(cmd, nota.sequencialNotaEntrada);
        operacao.confirma();
    }
    // The accepted totals become the base of the next comparison, also when the invoice has no
    // items and nothing was written.
    t.old_total_produtos = t.new_total_produtos;
    t.old_descontos = t.new_descontos;
    t.old_despesas_acessorias = t.new_despesas_acessorias;
    return existemItens;
}

} // namespace korva::entry_invoice
