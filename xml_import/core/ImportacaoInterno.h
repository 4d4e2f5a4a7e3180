#pragma once

#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
}

// Helpers the import's core units share; not part of what the folder offers.
namespace korva::xml_import::internal {

// The module's connection ("Data_Base").
db::Connection &conexao();
// A column's number, null read as 0.
inline double numero(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// The issuer's supplier group, as a condition on the supplier alias `f` with the issuer's CNPJ bound as
// `:<parametro>`: the suppliers of the CNPJ, those sharing its head office, the head office itself and the
// branches of the CNPJ.
inline QString condicaoGrupoFornecedor(const QString &f, const QString &parametro)
{
    return QStringLiteral("(%1.CGC = :%2 "
                          " OR %1.CGC_MATRIZ IN (SELECT G.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR G WHERE G.CGC = :%2 AND G.CGC_MATRIZ IS NOT NULL) "
                          " OR %1.CGC IN (SELECT G.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR G WHERE G.CGC = :%2 AND G.CGC_MATRIZ IS NOT NULL) "
                          " OR %1.CGC_MATRIZ = :%2)")
        .arg(f, parametro);
}

} // namespace korva::xml_import::internal
