// The expense contract of an invoice the XML import has just created: the import window's instalment
// choice reaches the invoice when the detail window opens it.
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"

#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

namespace korva::entry_invoice {

using namespace korva;

void TF_Nota_Entrada_Detalhe_Novo::assumeContratoImportado()
{
    if (!vNotaImportadaXML || categoria.contrato_despesa != 1 || !F_Nota_Entrada_Novo || !MainTable)
        return;
    dataset::Query &q = nota();
    if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert)
        q.Edit();
    dataset::Field &numero = q.FieldByName(QStringLiteral("NUMERO_TITULO"));
    if (F_Nota_Entrada_Novo->v_numero_titulo.isEmpty())
        numero.Clear();
    else
        numero.SetValue(F_Nota_Entrada_Novo->v_numero_titulo);
    edtParcelaExit();
}

} // namespace korva::entry_invoice
