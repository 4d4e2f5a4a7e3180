// The purchase orders of the detail window: the link the purchase-order dialog posts is checked here
// (supplier group, one order per invoice, the category's issue-date rule) before it is written.
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"

#include "entry_invoice/core/OrdemCompraNota.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

namespace korva::entry_invoice {

using namespace korva;
using namespace internal;

void TF_Nota_Entrada_Detalhe_Novo::montaOrdensCompra()
{
    auto *ordem = qobject_cast<items::TF_Nota_Entrada_Detalhe_Ordem_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Ordem_Novo")));
    if (!ordem || !ordem->Q_Ordem_Compra_Entregue)
        return;
    ordem->Q_Ordem_Compra_Entregue->BeforePost = [this](dataset::DataSet &ds) { Q_Ordem_Compra_EntregueBeforePost(ds); };
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Ordem_Compra_EntregueBeforePost(dataset::DataSet &ds)
{
    dataset::Query &q = nota();
    db::Connection &c = q.connection();
    NotaVinculoOrdem n;
    n.sequencial = campo(q, "SEQUENCIAL_NOTA_ENTRADA").toDouble();
    n.cgcFornecedor = texto(q, "CGC_FORNECEDOR");
    n.cgcMatriz = texto(q, "CGC_MATRIZ");
    n.dataEmissao = dataDoValor(campo(q, "DATA_EMISSAO"));
    n.sequencialCategoria = campo(q, "SEQUENCIAL_CATEGORIA_ENTRADA");
    n.permiteVariasOrdens = c.scalar(QStringLiteral("SELECT COALESCE(PERMITE_VARIAS_ORDENS_COMPRA, 0) FROM KORVA_MAT.NOTA_ENTRADA_PARAMETROS "
                                                    "WHERE CODIGO_EMPRESA = :E"),
                                     db::Params{}.set(QStringLiteral("E"), campo(q, "CODIGO_EMPRESA").toDouble(), db::ParamType::Float))
                                .toInt() != 0;
    const ResultadoVinculoOrdem r = verificaVinculoOrdemCompra(c, n, ds.FieldByName(QStringLiteral("NUMERO_ORDEM")).Value());
    if (r.ordem) {
        ds.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).SetValue(r.ordem->numero);
        ds.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).SetValue(r.ordem->ano);
        if (dataset::Field *f = ds.FindField(QStringLiteral("CODIGO_EMPENHO")))
            f->SetValue(r.ordem->codigoEmpenho);
        if (dataset::Field *f = ds.FindField(QStringLiteral("PRAZO_PAGAMENTO")))
            f->SetValue(r.ordem->prazoPagamento);
    }
    if (!r.recusa.isEmpty())
        core::MessageDlg(r.recusa, core::mtError, core::mbOK);
    if (r.aborta)
        core::Abort();
}

} // namespace korva::entry_invoice
