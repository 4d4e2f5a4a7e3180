#pragma once

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/core/ItemEntrada.h"
#include "items/core/BemPatrimonio.h"
#include "items/core/LoteValidade.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

#include <functional>
#include <optional>
#include <utility>

namespace korva::entry_invoice {

// What the item rules read of the item window while it saves its item: the batch flag of a multi-CT-e
// import, the lot adding mode, the category's asset control and operation, the intermediary type, and the
// call-backs for the lot total, the unit cost with the taxation kind, the aggregate asset and the invoice's
// occurrence-report items. The asset data and the CIAP check reach the save through the window's dependants (one
// transaction with the item), so their call-backs stay empty here. The window must outlive `ctx`'s use.
inline void LigaContextoJanelaItem(ContextoItemEntrada &ctx, items::TF_Nota_Entrada_Detalhe_Item_Novo &janela)
{
    ctx.vImportacaoMultiCTe = vImportacaoMultiCTe;
    ctx.clickAdiciona = janela.ClickAdiciona;
    ctx.controlePatrimonial = janela.m_controlePatrimonial.controle;
    ctx.vOperacaoControlePatrimonial = janela.m_controlePatrimonial.operacao;
    ctx.tipoIntermediador = janela.tipoIntermediador();
    ctx.quantidadeLote = [&janela](double sequencialItem) -> std::optional<double> {
        return items::TotalLote(janela.Q_Item_Entrada->connection(), sequencialItem);
    };
    // The unit cost as the window computes it, with the header copies and the ICMS taxation kind it writes.
    ctx.recalculaItem = [&janela](Registro &item) {
        janela.Valor_Unitario();
        for (const char *coluna : {"VALOR_UNITARIO", "CODIGO_EMPRESA", "TOTAL_PRODUTOS_NOTA", "DESCONTOS_NOTA", "DESPESAS_ACESSORIAS_NOTA", "FRETE_NOTA",
                                   "CODIGO_TIPO_TRIBUTACAO"})
            if (dataset::Field *f = janela.Q_Item_Entrada->FindField(QString::fromLatin1(coluna)))
                item.insert(QString::fromLatin1(coluna), f->Value());
    };
    // The invoice's occurrence-report items whose order ships in mode "L", as the detail window gave them.
    ctx.itemPedidoEmbarqueL = [&janela] { return janela.notaItem().possuiItensPedidoBoletim; };
    ctx.bemAgregado = [&janela](const QVariant &codigoBem) -> std::optional<std::pair<QString, double>> {
        const std::optional<items::BemExistente> bem = items::LeBemPorCodigo(janela.Q_Item_Entrada->connection(), codigoBem);
        if (!bem)
            return std::nullopt;
        return std::pair{bem->colunas.value(QStringLiteral("DESCRICAO_BEM")).toString(), bem->colunas.value(QStringLiteral("ID_BEM")).toDouble()};
    };
}

// The context as it is while the window is not saving: the values of the window's save are cleared and
// its call-backs dropped, but a CFOP the invoice copies into a new row still reaches the window, whose CFOP
// exit checks it when it shows the row.
inline void DesligaContextoJanelaItem(ContextoItemEntrada &ctx, items::TF_Nota_Entrada_Detalhe_Item_Novo &janela)
{
    ctx.vImportacaoMultiCTe = vImportacaoMultiCTe;
    ctx.clickAdiciona = false;
    ctx.controlePatrimonial = 0;
    ctx.vOperacaoControlePatrimonial.clear();
    ctx.tipoIntermediador = 1;
    ctx.quantidadeLote = nullptr;
    ctx.recalculaItem = nullptr;
    ctx.bemAgregado = nullptr;
    ctx.itemPedidoEmbarqueL = nullptr;
    ctx.verificaCfop = [&janela](Registro &) { janela.cfopCopiadoPendente = true; };
}

} // namespace korva::entry_invoice
