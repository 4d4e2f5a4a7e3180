/*
 * Holds a fixed warning text and one read-only query whose rows are joined into a single string;
 * the two functions share no state and can be called in either order.
 */
#include "edoc_manager/core/TermoCompromisso.h"

#include "platform/db/Connection.h"

namespace korva::edoc_manager {

QString mensagemTermoCompromissoSemDocumento()
{
    return QString::fromUtf8("É necessário parametrizar o documento referente ao Termo de Compromisso nos Parâmetros Comerciais aba Faturamento. "
                             "Verifique!");
}

QString sequenciaisRomaneioTermoCompromisso(db::Connection &c)
{
    // The caller must have filled CLAUSULA_IN under CHAVE 1 beforehand; without such rows the
    // subquery matches nothing and the text is empty.
    const db::ResultSet r = c.query(QStringLiteral("SELECT DISTINCT N.SEQUENCIAL_ROMANEIO FROM KORVA_MAT.NOTA_SAIDA N "
                                                   "WHERE N.ID_NOTA_FISCAL IN (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 1) "
                                                   "AND N.SEQUENCIAL_ROMANEIO IS NOT NULL ORDER BY N.SEQUENCIAL_ROMANEIO"));
    QStringList romaneios;
    for (int i = 0; i < r.rowCount(); ++i)
        romaneios << r.value(i, 0).toString();
    return romaneios.join(QStringLiteral("\r\n"));
}

} // namespace korva::edoc_manager
