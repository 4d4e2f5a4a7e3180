/*
 * Supports an item's entry with remittance notes, IVA parameters and the decision on the
 * book-observation box. The look-up and the search by number share one FROM/WHERE text and one set
 * of binds, so a note offered by the first is also found by the second. Values that cannot be
 * found come back as nullopt, and the Aviso functions supply the matching texts without showing
 * them. The box decision touches no database: it works purely on the codes and types handed to it.
 */
#include "items/core/ComplementosItem.h"

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace korva::items {

using db::Params;
using db::ParamType;

namespace {

// The remittances for storage of the supplier's entity that carry the material.
const char *kRemessas =
    " FROM KORVA_MAT.NOTA_SAIDA NS "
    "JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO "
    "JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE "
    "JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = C.ID_ENTIDADE "
    "WHERE NS.SITUACAO = 'I' AND CP.REMESSA_ARMAZENAGEM = 1 AND F.CODIGO_FORNECEDOR = :FORNECEDOR "
    "AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_SAIDA_PRODUTO IP JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO "
    "WHERE IP.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA AND P.CODIGO_MATERIAL = :MATERIAL)";

// Binds the two markers inside kRemessas; a marker added there needs its value here, which then
// serves both queries.
Params paramsRemessa(double fornecedor, const QString &material)
{
    Params p;
    p.set(QStringLiteral("FORNECEDOR"), fornecedor, ParamType::Float);
    p.set(QStringLiteral("MATERIAL"), material, ParamType::String);
    return p;
}

} // namespace

// Builds the search without running it. DISTINCT merges notes that agree in both number and date,
// so the user sees such a pair once.
PesquisaItem PesquisaNotaRemessa(double fornecedor, const QString &material)
{
    PesquisaItem p;
    p.sql = QStringLiteral("SELECT DISTINCT NS.NOTA_SAIDA \"Nota Saída\", NS.DATA_SAIDA \"Data Saída\"%1 ORDER BY NS.DATA_SAIDA")
                .arg(QLatin1String(kRemessas));
    p.params = paramsRemessa(fornecedor, material);
    p.resultado = 1;
    return p;
}

std::optional<double> BuscaNotaRemessa(db::Connection &conexao, double fornecedor, const QString &material, double numero)
{
    Params p = paramsRemessa(fornecedor, material);
    p.set(QStringLiteral("NUMERO"), numero, ParamType::Float);
    // kRemessas ends inside its WHERE clause, which is why a further AND can follow it. MIN
    // reduces several notes with the same number to the lowest key, and gives null when none
    // matches.
    const QVariant v = conexao.scalar(QStringLiteral("SELECT MIN(NS.SEQUENCIAL_NOTA_SAIDA)%1 AND NS.NOTA_SAIDA = :NUMERO").arg(QLatin1String(kRemessas)), p);
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

QString AvisoNotaRemessaNaoLocalizada()
{
    return QStringLiteral("Atenção! Nota Remessa não localizada. Por favor verifique.");
}

// The completeness test sits in the WHERE clause, so an unknown material and one with a missing
// parameter both give no row. A rate of 0 is not null and therefore counts as filled.
std::optional<ParametrosIva> BuscaParametrosIva(db::Connection &conexao, const QString &material)
{
    const db::ResultSet r = conexao.query(QStringLiteral("SELECT /*PRG #1757*/ IVA_CODIGO_CFOP, IVA_RUBRO, IVA_INCISO, IVA_CAIXA, IVA_ALIQUOTA "
                                                         "FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :MATERIAL AND IVA_CODIGO_CFOP IS NOT NULL "
                                                         "AND IVA_RUBRO IS NOT NULL AND IVA_INCISO IS NOT NULL AND IVA_CAIXA IS NOT NULL "
                                                         "AND IVA_ALIQUOTA IS NOT NULL"),
                                          Params{}.set(QStringLiteral("MATERIAL"), material, ParamType::String));
    if (r.isEmpty())
        return std::nullopt;
    ParametrosIva p;
    p.cfop = r.value(0, 0);
    p.rubro = r.value(0, 1).toString();
    p.inciso = r.value(0, 2);
    p.caixa = r.value(0, 3);
    p.aliquota = r.value(0, 4).toDouble();
    return p;
}

QString AvisoSemParametrosIva(const QString &material, const QString &nome)
{
    // Both values go into one arg call, so a "%2" inside the material code is not taken for the
    // place of the name.
    return QStringLiteral("ATENÇÃO! \nO Produto informado %1 - %2\n não possui Parametros IVA cadastrado para o mesmo! Por favor, verifique!")
        .arg(material, nome);
}

// Works as a chain in which the first matching rule decides, so the order of the tests is part of
// the result.
AcaoObservacaoLivros AcaoObservacaoLivrosNaTroca(const TrocaSituacaoObservacao &t)
{
    if (!t.mudou)
        return AcaoObservacaoLivros::Nenhuma;
    // Stands before the monophasic test: the first code given to an item runs the click even when
    // the item is monophasic.
    if (t.anterior.trimmed().isEmpty())
        return AcaoObservacaoLivros::Clique;
    if (t.monofasico)
        return AcaoObservacaoLivros::Nenhuma;
    // Type "1" is the taxed one, compared as trimmed text: " 1 " matches, "01" does not. From "2"
    // to "1" the box is marked, from "1" to "2" its click runs, and from "2" to "3" or "1" to "1"
    // nothing happens.
    const bool eraTributada = t.tipoAnterior.trimmed() == QLatin1String("1");
    const bool tributada = t.tipoNovo.trimmed() == QLatin1String("1");
    if (!eraTributada && tributada)
        return AcaoObservacaoLivros::Marca;
    if (eraTributada && !tributada)
        return AcaoObservacaoLivros::Clique;
    return AcaoObservacaoLivros::Nenhuma;
}

const QStringList &ColunasObservacaoLivros()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QStringList c{QStringLiteral("IMPRIME_OBS_ALIQUOTA_ICMS"), QStringLiteral("IMPRIME_OBS_VALOR_ICMS"),
                               QStringLiteral("IMPRIME_OBS_BASE_CALCULO_ICMS"), QStringLiteral("IMPRIME_OBS_ALIQUOTA_REDUCAO"),
                               QStringLiteral("IMPRIME_OBS_LIVROS")};
    return c;
}

} // namespace korva::items
