#include "edoc_manager/core/NotasDestinadas.h"

#include <QStringList>

#include <utility>

namespace korva::edoc_manager {

namespace {

// The situation texts of the supplier-invoice view, by the entry invoice's letter.
constexpr std::pair<const char *, const char *> kSituacoes[] = {
    {"A", "Aberta"},       {"F", "Fechada"},      {"C", "Cancelada"},   {"R", "Denegada"},
    {"D", "Divergencias"}, {"V", "Advertencias"}, {"O", "Ag. Análise"}, {"L", "Análisado"},
};
const char *const kSituacaoDesconhecida = "Desconhecida";

} // namespace

QString SQLNotasDestinadas()
{
    // The situation text is written from the same table as situacaoNotaEntrada.
    QStringList casos;
    for (const auto &[letra, texto] : kSituacoes)
        casos << QStringLiteral("WHEN '%1' THEN '%2'").arg(QLatin1String(letra), QString::fromUtf8(texto));
    return QStringLiteral(
               "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.ID_NOTA_FISCAL, N.CODIGO_EMPRESA, N.NOTA_ENTRADA, N.SERIE, N.ESPECIE, N.CHAVE_ACESSO_NFE, "
               "       N.DATA_EMISSAO, N.DATA_ENTRADA, N.VALOR_TOTAL, N.IMPORTADA, N.SITUACAO, "
               "       COALESCE(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) CODIGO_PARCEIRO, COALESCE(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) PARCEIRO, "
               "       CASE N.SITUACAO %1 ELSE '%2' END SITUACAO_NOTA, "
               "       'Importação DFe' MODO, '-' PROTOCOLO "
               "  FROM KORVA_MAT.NOTA_ENTRADA N "
               "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
               "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
               " WHERE N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL "
               "   AND N.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)")
        .arg(casos.join(QLatin1Char(' ')), QLatin1String(kSituacaoDesconhecida));
}

QString situacaoNotaEntrada(const QString &letra)
{
    for (const auto &[l, t] : kSituacoes)
        if (letra == QLatin1String(l))
            return QString::fromUtf8(t);
    return QString::fromLatin1(kSituacaoDesconhecida);
}

} // namespace korva::edoc_manager
