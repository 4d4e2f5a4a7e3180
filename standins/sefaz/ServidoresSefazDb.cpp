#include "standins/sefaz/ServidoresSefazDb.h"

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace korva::standins {

std::vector<fiscal::ServidorSefaz> LerServidoresSefaz(db::Connection &connection)
{
    const db::ResultSet rs = connection.query(QStringLiteral(
        "SELECT DOCUMENTO, SERVICO, UF, AMBIENTE, MODO, ENDERECO FROM KORVA_NFE.SERVIDORES_SEFAZ ORDER BY ID_SERVIDOR_SEFAZ"));
    std::vector<fiscal::ServidorSefaz> rows;
    for (int i = 0; i < rs.rowCount(); ++i)
        rows.push_back({rs.value(i, QStringLiteral("DOCUMENTO")).toString().trimmed(), rs.value(i, QStringLiteral("SERVICO")).toString().trimmed(),
                        rs.value(i, QStringLiteral("UF")).toString().trimmed(), rs.value(i, QStringLiteral("AMBIENTE")).toInt(),
                        rs.value(i, QStringLiteral("MODO")).toString().trimmed(), rs.value(i, QStringLiteral("ENDERECO")).toString().trimmed()});
    return rows;
}

} // namespace korva::standins
