#pragma once

#include "platform/dataset/DataSet.h"

#include <QString>
#include <QVariant>

#include <unordered_map>

namespace korva::db {
class Connection;
}

// Helpers the import's core units share; not part of what the folder offers.
namespace korva::xml_import::internal {

// The fields of a dataset, each found by its name once: a loop over the rows asks for the same names on
// every row.
class CamposPorNome
{
public:
    explicit CamposPorNome(const dataset::DataSet &t) : m_t(t) {}
    const dataset::Field &operator()(const char *nome)
    {
        const dataset::Field *&f = m_campos[nome];
        if (!f)
            f = &m_t.FieldByName(QString::fromLatin1(nome));
        return *f;
    }

private:
    const dataset::DataSet &m_t;
    std::unordered_map<const char *, const dataset::Field *> m_campos;
};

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

// The company's entry (TIPO "E") and outgoing (TIPO "S") invoices of an access key, entry invoices first:
// TIPO, TIPO_DOC, SEQUENCIAL_NOTA, ESPECIE, SERIE, DOCUMENTO, DATA_EMISSAO, VALOR_TOTAL, CODIGO_MODELO_DOCUMENTO,
// CHAVE_ACESSO_NFE, SITUACAO; parameters :CHAVE_ACESSO and :CODIGO_EMPRESA.
inline QString sqlNotaEntradaSaidaPorChave()
{
    return QStringLiteral(
        "SELECT * FROM ("
        "SELECT 'E' TIPO, 'Entrada' TIPO_DOC, N.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA, N.ESPECIE, N.SERIE, "
        "       N.NOTA_ENTRADA DOCUMENTO, N.DATA_EMISSAO, N.VALOR_TOTAL, "
        "       COALESCE(M.CODIGO, MC.CODIGO) CODIGO_MODELO_DOCUMENTO, N.CHAVE_ACESSO_NFE, N.SITUACAO "
        "  FROM KORVA_MAT.NOTA_ENTRADA N "
        "  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
        "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD "
        "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MC ON MC.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD "
        " WHERE N.CHAVE_ACESSO_NFE = :CHAVE_ACESSO AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA "
        "UNION ALL "
        "SELECT 'S', 'Saida', S.SEQUENCIAL_NOTA_SAIDA, S.ESPECIE, S.SERIE, S.NOTA_SAIDA, S.DATA_SAIDA, S.VALOR_TOTAL, "
        "       '55', NF.CHAVE_ACESSO, S.SITUACAO "
        "  FROM KORVA_MAT.NOTA_SAIDA S "
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL "
        " WHERE NF.CHAVE_ACESSO = :CHAVE_ACESSO AND S.CODIGO_EMPRESA = :CODIGO_EMPRESA) X "
        " ORDER BY TIPO, SEQUENCIAL_NOTA");
}

} // namespace korva::xml_import::internal
