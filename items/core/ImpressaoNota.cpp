/*
 * Builds the SQL and bound parameters of the print dialog's look-ups without running them; the
 * caller executes the returned PesquisaDocumento and takes its answer from column 2, so the code
 * must stay the second column selected.
 */
#include "items/core/ImpressaoNota.h"

namespace korva::items {

PesquisaDocumento pesquisaClienteImpressao()
{
    return {QStringLiteral("SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_CLIENTE \"Código\", CGC \"CGC\", NOME_FANTAZIA \"Fantasia\" "
                           "FROM KORVA_FIN.CLIENTE ORDER BY RAZAO_SOCIAL"),
            {},
            2};
}

PesquisaDocumento pesquisaPropriedadeImpressao(const QString &metodoFaturamento, const QVariant &codigoCliente)
{
    if (metodoFaturamento.trimmed() == QLatin1String("METODO_A")) {
        // QC switches the filter on or off inside one fixed statement. Client 7 binds QC = 1 and C
        // = 7, so the subquery restricts the properties to that client's entity; a null or 0
        // client binds QC = 0, which makes the first half of the OR true and lists the
        // cooperative's whole register.
        const bool comCliente = !codigoCliente.isNull() && codigoCliente.toDouble() != 0;
        return {QStringLiteral("SELECT P.ENDERECO \"Endereço\", P.ID_PROPRIEDADE_RURAL \"Código\" FROM KORVA_COOP.PROPRIEDADE_RURAL P "
                               "WHERE (:QC = 0 OR P.ID_ENTIDADE IN (SELECT CL.ID_ENTIDADE FROM KORVA_FIN.CLIENTE CL WHERE CL.CODIGO_CLIENTE = :C)) "
                               "ORDER BY P.ENDERECO"),
                {{QStringLiteral("QC"), comCliente ? 1 : 0}, {QStringLiteral("C"), comCliente ? codigoCliente.toDouble() : 0.0}},
                2};
    }
    return {QStringLiteral("SELECT DESCRICAO \"Descrição\", ID_PROPRIEDADE_RURAL \"Código\" FROM KORVA_PEC.PROPRIEDADE_RURAL ORDER BY DESCRICAO"), {}, 2};
}

PesquisaDocumento pesquisaTransportadoraImpressao()
{
    return {QStringLiteral("SELECT RAZAO_SOCIAL \"Razão Social\", SEQUENCIAL_TRANSPORTADORA \"Código\" FROM KORVA_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA IS NOT NULL ORDER BY RAZAO_SOCIAL"),
            {},
            2};
}

} // namespace korva::items
