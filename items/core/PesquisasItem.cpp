/*
 * Builds the look-up statements of the item window as text plus bound values, and settles a few
 * small decisions of that window. The look-up builders run nothing themselves: they return a
 * PesquisaItem whose resultado names the 1-based column to hand back, so the column order and that
 * number must change together. Values supplied by the window travel in params, while the pieces
 * spliced into the text are constants or the statement from SqlTiposImpostoRetencao.
 * PadroesMonofasicoGrupoIcms is the one function here that queries the database, through the
 * connection its caller passes.
 */
#include "items/core/PesquisasItem.h"

#include "items/core/RetencaoPrevidencia.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace korva::items {

using db::Params;
using db::ParamType;

namespace {

// Spliced into both variants of the material look-up, so each must alias MATERIAL as M. The CASE
// has no ELSE: a SITUACAO other than D or B shows as null.
const char *kSituacaoMaterial = "CASE M.SITUACAO WHEN 'D' THEN 'Desbloqueado' WHEN 'B' THEN 'Bloqueado' END \"Situação\"";
// Starts with AND, so it can only follow a statement that already has a WHERE. EXISTS tests for an
// occurrence row without joining it, so a material returned on three reports does not gain rows
// from them.
const char *kSomenteBoletim =
    " AND EXISTS (SELECT 1 FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI JOIN KORVA_VEN.PRODUTO PB ON PB.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO "
    "WHERE PB.CODIGO_MATERIAL = M.CODIGO_MATERIAL)";

double numero(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

} // namespace

// "Código" is the second column in both variants, matching the default resultado of 2. The outer
// joins keep materials that have no product, and a material with two products comes out as two
// rows.
PesquisaItem PesquisaMaterial(bool porFornecedor, double fornecedor, bool somenteBoletim)
{
    PesquisaItem p;
    if (porFornecedor) {
        // The COALESCE replaces a missing supplier with the very value it is compared to, so such
        // rows pass. With supplier 10, a row of supplier 10 or of none is listed and a row of
        // supplier 20 is not.
        p.sql = QStringLiteral("SELECT /*PRG #1757*/ M.NOME \"Nome\", M.CODIGO_MATERIAL \"Código\", MF.CODIGO_MATERIAL_FORNECEDOR \"Código Fornecedor\", "
                               "P.CODIGO_PRODUTO \"Código Produto\", %1 FROM KORVA_MAT.MATERIAL M "
                               "LEFT JOIN KORVA_MAT.MATERIAL_FORNECEDOR MF ON MF.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
                               "LEFT JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
                               "WHERE COALESCE(MF.CODIGO_FORNECEDOR, :FORNECEDOR) = :FORNECEDOR")
                    .arg(QLatin1String(kSituacaoMaterial));
        p.params.set(QStringLiteral("FORNECEDOR"), fornecedor, ParamType::Float);
    } else {
        // WHERE 1 = 1 filters nothing; it gives the occurrence condition appended below something
        // to attach its AND to.
        p.sql = QStringLiteral("SELECT /*PRG #1757*/ M.NOME \"Nome\", M.CODIGO_MATERIAL \"Código\", P.CODIGO_PRODUTO \"Código Produto\", %1 "
                               "FROM KORVA_MAT.MATERIAL M LEFT JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL WHERE 1 = 1")
                    .arg(QLatin1String(kSituacaoMaterial));
    }
    if (somenteBoletim)
        p.sql += QLatin1String(kSomenteBoletim);
    return p;
}

PesquisaItem PesquisaAlmoxarifado(double empresa, const QString &material)
{
    PesquisaItem p;
    p.sql = QStringLiteral("SELECT /*PRG #1757*/ A.NOME \"Nome\", A.CODIGO_ALMOXARIFADO \"Código\" FROM KORVA_MAT.V_ALMOXARIFADO A "
                           "JOIN KORVA_MAT.ESTOQUE E ON E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO "
                           "WHERE A.CODIGO_EMPRESA = :EMPRESA AND E.ATIVO = 1 AND E.CODIGO_MATERIAL = :CODIGO_MATERIAL");
    p.params.set(QStringLiteral("EMPRESA"), empresa, ParamType::Float);
    p.params.set(QStringLiteral("CODIGO_MATERIAL"), material, ParamType::String);
    return p;
}

// Case and outer blanks do not count. Equality is tested first, so EX against EX gives "DE"; SP
// with "sp " gives "DE", SP with EX gives "EI" and SP with RJ gives "FE".
QString TipoNaturezaEntrada(const QString &ufEmpresa, const QString &ufParceiro)
{
    if (ufEmpresa.trimmed().toUpper() == ufParceiro.trimmed().toUpper())
        return QStringLiteral("DE");
    return ufParceiro.trimmed().toUpper() == QLatin1String("EX") ? QStringLiteral("EI") : QStringLiteral("FE");
}

PesquisaItem PesquisaCfop(bool frete, const QString &ufEmpresa, const QString &ufParceiro)
{
    PesquisaItem p;
    p.sql = QStringLiteral("SELECT /*PRG #1757*/ NOME \"Descrição\", CODIGO_NATUREZA_OPERACAO \"Código\" FROM KORVA_MAT.NATUREZA_OPERACAO "
                           "WHERE OPERACAO = 'E'");
    // The parameter is bound in the same branch that writes :TIPO, so text and values stay in step
    // for a freight invoice too. The ORDER BY has to be appended after this condition.
    if (!frete) {
        p.sql += QStringLiteral(" AND TIPO_NATUREZA = :TIPO");
        p.params.set(QStringLiteral("TIPO"), TipoNaturezaEntrada(ufEmpresa, ufParceiro), ParamType::String);
    }
    p.sql += QStringLiteral(" ORDER BY NOME");
    return p;
}

// The braces fill sql, params and resultado in the order PesquisaItem declares them, so reordering
// those fields would break this and the other look-ups built the same way.
PesquisaItem PesquisaSituacaoIcms()
{
    return {QStringLiteral("SELECT /*PRG #1757*/ DESCRICAO \"Descrição\", CODIGO_SITUACAO_TRIBUTARIA \"Código\" FROM KORVA_FIS.SITUACAO_TRIBUTARIA "
                           "ORDER BY DESCRICAO"),
            {},
            2};
}

PesquisaItem PesquisaSituacaoIpi()
{
    return {QStringLiteral("SELECT /*PRG #1757*/ DESCRICAO \"Descrição\", CODIGO_SITUACAO_IPI \"Código\" FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI "
                           "WHERE OPERACAO = 'E' ORDER BY DESCRICAO"),
            {},
            2};
}

PesquisaItem PesquisaSituacaoPisCofins()
{
    return {QStringLiteral("SELECT /*PRG #4489*/ DESCRICAO \"Descrição\", CODIGO_SITUACAO_PIS_COFINS \"Código\" "
                           "FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE OPERACAO = 'E' ORDER BY CODIGO_SITUACAO_PIS_COFINS"),
            {},
            2};
}

namespace {

// Table and column names cannot be bound as parameters, so they are spliced in and must be fixed
// names, as both callers pass. The first fills two places: BASE_CREDITO yields
// BASE_CREDITO_PIS_COFINS and BASE_CREDITO_CFOP.
PesquisaItem pesquisaCreditoCfop(const char *tabela, const char *coluna, double cfop)
{
    PesquisaItem p;
    p.sql = QStringLiteral("SELECT T.DESCRICAO \"Descrição\", T.CODIGO_CREDITO \"Código\" FROM KORVA_FIS.%1_PIS_COFINS T "
                           "JOIN KORVA_FIS.%1_CFOP TC ON T.CODIGO_CREDITO = TC.%2 WHERE TC.CODIGO_NATUREZA_OPERACAO = :CFOP ORDER BY T.CODIGO_CREDITO")
                .arg(QLatin1String(tabela), QLatin1String(coluna));
    p.params.set(QStringLiteral("CFOP"), cfop, ParamType::Float);
    return p;
}

} // namespace

PesquisaItem PesquisaBaseCredito(double cfop)
{
    return pesquisaCreditoCfop("BASE_CREDITO", "CODIGO_BASE_CREDITO", cfop);
}

PesquisaItem PesquisaTipoCredito(double cfop)
{
    return pesquisaCreditoCfop("TIPO_CREDITO", "CODIGO_TIPO_CREDITO", cfop);
}

PesquisaItem PesquisaTipoImpostoRetencao(int categoria)
{
    PesquisaItem p;
    // The same rows the tax type's exit accepts.
    p.sql = QStringLiteral("SELECT CODIGO_TIPO_IMPOSTO \"Código\", DESCRICAO \"Nome\" FROM (%1) T").arg(SqlTiposImpostoRetencao());
    // The outer SELECT has no :CATEGORIA of its own; the name has to match the placeholder inside
    // the spliced subquery.
    p.params.set(QStringLiteral("CATEGORIA"), categoria, ParamType::Integer);
    p.resultado = 1;
    return p;
}

PesquisaItem PesquisaTipoServico()
{
    return {QStringLiteral("SELECT /*PRG #1757*/ CODIGO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS ORDER BY CODIGO"),
            {},
            1};
}

std::optional<QString> RetencaoSemTipos(bool possuiRetencao, const QVariant &tipoImposto, const QVariant &tipoServico)
{
    // Null, blanks and a numeric zero such as "0" or "0.00" count as empty; text that is not a
    // number counts as filled.
    const auto vazio = [](const QVariant &v) {
        const QString t = v.isNull() ? QString() : v.toString().trimmed();
        bool ok = false;
        const double n = t.toDouble(&ok);
        return t.isEmpty() || (ok && n == 0);
    };
    // One missing type is enough for the warning: tax type 5 with service type 0 still gives it.
    if (!possuiRetencao || (!vazio(tipoImposto) && !vazio(tipoServico)))
        return std::nullopt;
    return QStringLiteral("Atenção! Esta Nota exige que seja informado o Tipo Imposto e Tipo Serviço do item da Nota de Entrada!");
}

bool QuantidadeEstoqueDigitada(int informarQtdeAuxMovEstoque, bool possuiItensPedidoBoletim)
{
    return informarQtdeAuxMovEstoque == 1 && !possuiItensPedidoBoletim;
}

bool ValoresTravadosPorBoletim(int solicitaBoletim, bool possuiBoletim)
{
    return solicitaBoletim == 1 && possuiBoletim;
}

QString AvisoValoresTravadosPorBoletim()
{
    return QStringLiteral("Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia vinculado na Nota de Entrada ");
}

PadroesMonofasico PadroesMonofasicoGrupoIcms(db::Connection &conexao, const QString &material, const QString &regiao, const QString &cst)
{
    Params p;
    p.set(QStringLiteral("MATERIAL"), material, ParamType::String);
    p.set(QStringLiteral("DESTINO"), regiao, ParamType::String);
    p.set(QStringLiteral("CST"), cst, ParamType::String);
    // One material can reach several group rows through its products; the ORDER BY makes row 0 the
    // one with the lowest ID_ITEM_GRUPO_ICMS.
    const db::ResultSet r = conexao.query(
        QStringLiteral("SELECT /*PRG #1757*/ COALESCE(I.ALIQUOTA, 0), COALESCE(I.ADREMICMSRET, 0), COALESCE(I.REDUCAO, 0), I.ALIQUOTA, "
                       "COALESCE(I.MOTREDADREM, 9), COALESCE(I.ICMS_DIFERIDO, 0), COALESCE(I.ALIQUOTA_DESTINO, 0), COALESCE(PR.INDICE_MISTURA, 0) "
                       "FROM KORVA_VEN.ITEM_GRUPO_ICMS I JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_GRUPO_ICMS = I.SEQUENCIAL_GRUPO_ICMS "
                       "JOIN KORVA_MAT.MATERIAL MA ON MA.CODIGO_MATERIAL = PR.CODIGO_MATERIAL "
                       "WHERE MA.CODIGO_MATERIAL = :MATERIAL AND I.DESTINO = :DESTINO AND I.CODIGO_SITUACAO_TRIBUTARIA = :CST "
                       "ORDER BY I.ID_ITEM_GRUPO_ICMS"),
        p);
    PadroesMonofasico d;
    if (r.isEmpty())
        return d;
    // Values are read by position, so a column inserted into the SELECT shifts those after it.
    // Column 3 is ALIQUOTA without COALESCE, and numero turns its null into 0.
    d.adRemRetencao = numero(r.value(0, 0));
    d.adRemRetido = numero(r.value(0, 1));
    d.reducao = numero(r.value(0, 2));
    d.adRem = numero(r.value(0, 3));
    d.motivo = r.value(0, 4).toInt();
    d.diferimento = numero(r.value(0, 5));
    d.percentualDestino = numero(r.value(0, 6));
    d.indiceMistura = numero(r.value(0, 7));
    return d;
}

} // namespace korva::items
