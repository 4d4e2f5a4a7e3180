/*
 * Reads an entry invoice from the database for the printed forms and writes back its print mark
 * and number. Every header passes through one query, SqlCabecalho, whose gap takes one of three
 * joins that decide where the party comes from; a single mapping then turns the row into a
 * CabecalhoNota, and the client variant overwrites party and carrier afterwards. Items,
 * instalments and parameters are separate reads that keep no state between calls beyond the shared
 * connection. Only numbering and marking write, each in its own transaction, and numbering must
 * hold its lock before it reads the last number.
 */
#include "customer_layouts/core/FonteNotaBanco.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

#include <QDateTime>

namespace korva::customer_layouts {

namespace {

// The bind name, which must stay equal to the :SEQUENCIAL_NOTA_ENTRADA placeholder spelled out in
// the statements below; renaming one without the others leaves the key unbound.
const QString Chave = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");

// Returns a fresh set on each call, so callers such as cabecalhoDoCliente and numera can add their
// own parameters to it. The key travels as a double and is bound as Float to match.
db::Params chave(double sequencial)
{
    db::Params p;
    p.set(Chave, sequencial, db::ParamType::Float);
    return p;
}

// Reads row 0 without a check, so callers test isEmpty() first. A null column becomes an empty
// text, which the fallbacks in le count on.
QString texto(const db::ResultSet &r, const char *column)
{
    return r.value(0, QLatin1String(column)).toString();
}

// A null column reads as 0. That covers the sums of SqlCabecalho, which are null for an invoice
// without items or taxes, since the COALESCE inside a SUM does not help when there are no rows.
double numero(const db::ResultSet &r, const char *column)
{
    return r.value(0, QLatin1String(column)).toDouble();
}

// "DD/MM/YYYY" of a date column, empty for a null.
QString data(const QVariant &v)
{
    if (v.isNull())
        return {};
    // The column may arrive as a date, a date-time or plain text, depending on the backend, so
    // each reading is tried in turn until one is valid.
    QDate d = v.toDate();
    if (!d.isValid())
        d = v.toDateTime().date();
    // Cutting at 19 characters drops whatever follows the seconds: "2026-03-19 14:05:00.123" is
    // read as 2026-03-19 14:05:00 and gives "19/03/2026". Text that fits no format ends as an
    // empty string.
    if (!d.isValid())
        d = QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).date();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A date and time as the data layer renders it: the date, then, unless the time of day is exactly
// midnight, a blank and the time ("19/03/2026 14:05:00"; "19/03/2026" at midnight).
QString dataHora(const QVariant &v)
{
    // Reuses the date rule, so a null or unreadable value gives an empty text here too, never a
    // time alone.
    const QString dia = data(v);
    if (dia.isEmpty())
        return dia;
    QTime t = v.toDateTime().time();
    // Anything not typed as a date-time is read again from its text. A pure date has no time part
    // to match the format, so the time stays invalid and only the day is shown.
    if (v.typeId() != QMetaType::QDateTime)
        t = QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).time();
    return !t.isValid() || t == QTime(0, 0) ? dia : dia + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
}

// Takes an empty text as missing, like a null, so a column saved blank still falls back to b. A
// text of one space counts as present.
QString primeiroNaoNulo(const QVariant &a, const QString &b)
{
    return a.isNull() || a.toString().isEmpty() ? b : a.toString();
}

// The joined text of two columns, as the database's concatenation gives it (null parts as empty).
QString junta(const QString &a, const QString &b)
{
    // The separator is added even when both parts are empty, so the result is then a single space
    // and not an empty text; le guards against this for the carrier's address.
    return a + QLatin1Char(' ') + b;
}

// One row per invoice: item and tax totals are subqueries, because joining those tables would
// repeat the header once per item. %1 receives the join that must supply alias E, and the left
// joins after it keep invoices without rural property or carrier. Prefixes such as T_ and PR_ keep
// apart columns that share a name, as le reads them by alias.
const char *const SqlCabecalho =
    "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.USO_INTERNO, N.CODIGO_EMPRESA, N.DATA_EMISSAO,"
    "       N.DATA_ENTRADA, N.TOTAL_PRODUTOS, N.VALOR_TOTAL, N.FRETE, N.DESCONTOS, N.DESPESAS_ACESSORIAS,"
    "       N.OBSERVACOES, N.ESPECIE_VOLUMES, N.PESO_BRUTO, N.PESO_LIQUIDO, N.PLACA_VEICULO,"
    "       (SELECT SUM(I.QUANTIDADE_UND) FROM KORVA_MAT.ITEM_ENTRADA I"
    "         WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,"
    "       E.CODIGO_ENTIDADE, E.NOME, E.CPF_CNPJ, E.RG_INSCRICAO, E.ENDERECO, E.NUMERO, E.BAIRRO, E.CIDADE,"
    "       E.CEP, E.FONE, E.UF,"
    "       PR.INSCRICAO_PRODUTOR, PR.DESCRICAO PR_DESCRICAO, PR.BAIRRO PR_BAIRRO, PR.CEP PR_CEP,"
    "       C.DESCRICAO C_DESCRICAO, C.UF C_UF,"
    "       T.SEQUENCIAL_TRANSPORTADORA, T.RAZAO_SOCIAL T_RAZAO_SOCIAL, T.CGC T_CGC,"
    "       T.INSCRICAO_ESTADUAL T_IE, T.CIDADE T_CIDADE, T.UF T_UF, T.ENDERECO T_ENDERECO,"
    "       T.NUMERO T_NUMERO, T.PLACA_VEICULO T_PLACA,"
    "       KORVA_MAT.F_BASE_ICMS(N.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS,"
    "       KORVA_MAT.F_VALOR_ICMS(N.SEQUENCIAL_NOTA_ENTRADA) VALOR_ICMS,"
    "       KORVA_MAT.F_VALOR_IPI(N.SEQUENCIAL_NOTA_ENTRADA) VALOR_IPI,"
    "       (SELECT SUM(COALESCE(I.BASE_CALCULO_ICMS_ST, 0)) FROM KORVA_MAT.ITEM_ENTRADA I"
    "         WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS_ST,"
    "       (SELECT SUM(COALESCE(I.VALOR_ICMS_ST, 0)) FROM KORVA_MAT.ITEM_ENTRADA I"
    "         WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) VALOR_ICMS_ST,"
    "       (SELECT SUM(COALESCE(TB.IMPOSTO_CREDITADO, 0)) FROM KORVA_MAT.TRIBUTACAO_ENTRADA TB"
    "         WHERE TB.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND TB.CODIGO_TIPO_IMPOSTO = 11) VALOR_ISS,"
    "       KORVA_MAT.F_NATUREZA_OPERACAO(N.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA,"
    "       (SELECT MIN(NO.NOME) FROM KORVA_MAT.NATUREZA_OPERACAO NO"
    "         WHERE NO.CODIGO_NATUREZA_OPERACAO = KORVA_MAT.NATUREZA_DEVOLUCAO(N.SEQUENCIAL_NOTA_ENTRADA)) DESCRICAO_NATUREZA"
    "  FROM KORVA_MAT.NOTA_ENTRADA N"
    "%1"
    "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL"
    "  LEFT JOIN KORVA_FIN.CEP CP ON CP.CEP = PR.CEP"
    "  LEFT JOIN KORVA_FIN.CIDADE C ON C.ID_CIDADE = CP.CODIGO_CIDADE"
    "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA"
    " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA";

// The routes to the invoice's entity (the company and the category must exist on both).
#define KORVA_EMPRESA_CATEGORIA \
    "  JOIN KORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = N.CODIGO_EMPRESA" \
    "  JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CA ON CA.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"
// Inner joins throughout: an invoice whose company, category, supplier or entity is missing yields
// no row, and the header comes back as nullopt.
const char *const PeloFornecedor = KORVA_EMPRESA_CATEGORIA
    "  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
    "  JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE";
// Without an entity of its own: the invoice, its natures and taxes for a form that reads its party
// elsewhere.
const char *const SemEntidade =
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
    "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE";
// Reaches alias E through the client instead of the supplier. Alias F does not exist on this
// route, so SqlCabecalho itself must not refer to it.
const char *const PeloCliente = KORVA_EMPRESA_CATEGORIA
    "  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
    "  JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = CL.ID_ENTIDADE";

} // namespace

// Leaves horaEntrada at its default; only the client route fills that field.
std::optional<CabecalhoNota> FonteNotaBanco::cabecalho(double sequencialNotaEntrada)
{
    return le(sequencialNotaEntrada, PeloFornecedor);
}

std::optional<CabecalhoNota> FonteNotaBanco::cabecalhoPeloCliente(double sequencialNotaEntrada)
{
    // An invoice that has no client gives no row here, even when cabecalho finds it through its
    // supplier.
    std::optional<CabecalhoNota> h = le(sequencialNotaEntrada, PeloCliente);
    // The database's clock when the header is read, never the workstation's.
    if (h)
        h->horaEntrada = m_c.serverDateTime().toString(QStringLiteral("HH:mm:ss"));
    return h;
}

// Reads the invoice table alone, so it answers even for an invoice that the header routes reject
// for a missing party or category. A null company reads as 0.
int FonteNotaBanco::empresaDaNota(double sequencialNotaEntrada)
{
    return m_c.scalar(QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                      chave(sequencialNotaEntrada))
        .toInt();
}

// The shared reader behind the three header routes. The rota text is spliced into the statement as
// SQL, so it must be one of the constants above and never a value from outside; the invoice key is
// bound.
std::optional<CabecalhoNota> FonteNotaBanco::le(double sequencialNotaEntrada, const char *rota)
{
    const db::ResultSet r = m_c.query(QString::fromLatin1(SqlCabecalho).arg(QLatin1String(rota)),
                                      chave(sequencialNotaEntrada));
    if (r.isEmpty())
        return std::nullopt;
    CabecalhoNota h;
    h.sequencialNotaEntrada = numero(r, "SEQUENCIAL_NOTA_ENTRADA");
    h.notaEntrada = numero(r, "NOTA_ENTRADA");
    h.usoInterno = texto(r, "USO_INTERNO");
    h.codigoEmpresa = r.value(0, QStringLiteral("CODIGO_EMPRESA")).toInt();
    h.dataEmissao = data(r.value(0, QStringLiteral("DATA_EMISSAO")));
    h.dataEntrada = data(r.value(0, QStringLiteral("DATA_ENTRADA")));
    // The same column as dataEntrada, rendered a second time with its time of day for the forms
    // that show both.
    h.dataHoraEntrada = dataHora(r.value(0, QStringLiteral("DATA_ENTRADA")));
    h.totalProdutos = numero(r, "TOTAL_PRODUTOS");
    h.valorTotal = numero(r, "VALOR_TOTAL");
    h.frete = numero(r, "FRETE");
    h.descontos = numero(r, "DESCONTOS");
    h.despesasAcessorias = numero(r, "DESPESAS_ACESSORIAS");
    h.observacoes = texto(r, "OBSERVACOES");
    h.especieVolumes = texto(r, "ESPECIE_VOLUMES");
    h.pesoBruto = numero(r, "PESO_BRUTO");
    h.pesoLiquido = numero(r, "PESO_LIQUIDO");
    // The sum is null when the invoice has no items or none has a quantity. The member then keeps
    // its default, so "no quantity" is not turned into a 0 here.
    const QVariant volumes = r.value(0, QStringLiteral("QUANTIDADE_VOLUMES"));
    if (!volumes.isNull())
        h.quantidadeVolumes = volumes.toDouble();

    // The entity's code in eight digits after a blank, as the form has always shown it.
    h.razaoSocialFornecedor = QStringLiteral(" %1 - %2")
                                  .arg(r.value(0, QStringLiteral("CODIGO_ENTIDADE")).toLongLong(), 8, 10, QLatin1Char('0'))
                                  .arg(texto(r, "NOME"));
    h.cgcFornecedor = fiscal::documentoSemMascara(texto(r, "CPF_CNPJ"));
    // The rural property takes precedence over the entity, decided field by field: a property with
    // a description but no post code shows its own description and the entity's post code. Its
    // city and state are not stored on it but found through its post code, so an unknown code
    // falls back to the entity's.
    h.ieFornecedor = primeiroNaoNulo(r.value(0, QStringLiteral("INSCRICAO_PRODUTOR")), texto(r, "RG_INSCRICAO"));
    h.enderecoFornecedor = primeiroNaoNulo(r.value(0, QStringLiteral("PR_DESCRICAO")), junta(texto(r, "ENDERECO"), texto(r, "NUMERO")));
    h.bairroFornecedor = primeiroNaoNulo(r.value(0, QStringLiteral("PR_BAIRRO")), texto(r, "BAIRRO"));
    h.cidadeFornecedor = primeiroNaoNulo(r.value(0, QStringLiteral("C_DESCRICAO")), texto(r, "CIDADE"));
    h.cepFornecedor = primeiroNaoNulo(r.value(0, QStringLiteral("PR_CEP")), texto(r, "CEP"));
    h.foneFornecedor = texto(r, "FONE");
    h.ufFornecedor = primeiroNaoNulo(r.value(0, QStringLiteral("C_UF")), texto(r, "UF"));

    // Kept in a local because the freight type below tests the name as stored, while the header's
    // member may keep its default when there is no carrier.
    const QString transportadora = texto(r, "T_RAZAO_SOCIAL");
    if (!transportadora.isEmpty())
        h.razaoSocialTransportadora = transportadora;
    // Stored with or without punctuation: the letters and digits are what the CPF/CNPJ rule rebuilds.
    h.cgcTransportadora = fiscal::documentoSemMascara(texto(r, "T_CGC"));
    h.ieTransportadora = texto(r, "T_IE");
    h.cidadeTransportadora = texto(r, "T_CIDADE");
    h.ufTransportadora = texto(r, "T_UF");
    // Tests the carrier's key and not its text: without a carrier, junta would give a lone space
    // where the address should stay unset.
    if (!r.value(0, QStringLiteral("SEQUENCIAL_TRANSPORTADORA")).isNull())
        h.enderecoTransportadora = junta(texto(r, "T_ENDERECO"), texto(r, "T_NUMERO"));
    // The carrier's registered plate wins, then the one typed on the invoice, then the fixed text
    // "DVS", so the field is never empty.
    h.placaCaminhao = primeiroNaoNulo(r.value(0, QStringLiteral("T_PLACA")),
                                      primeiroNaoNulo(r.value(0, QStringLiteral("PLACA_VEICULO")), QStringLiteral("DVS")));
    // Only a carrier named exactly PROPRIO gives 1. Any other name gives 2, and so does an invoice
    // without a carrier.
    h.tipoFrete = transportadora == QLatin1String("PROPRIO") ? 1 : 2;

    // The code and the name come from two database functions and may disagree, as the forms print them.
    h.codigoNaturezaOperacao = texto(r, "CODIGO_NATUREZA");
    h.descricaoNaturezaOperacao = texto(r, "DESCRICAO_NATUREZA");
    h.baseCalculoIcms = numero(r, "BASE_ICMS");
    h.valorIcms = numero(r, "VALOR_ICMS");
    h.baseCalculoIcmsSt = numero(r, "BASE_ICMS_ST");
    h.valorIcmsSt = numero(r, "VALOR_ICMS_ST");
    h.valorIpi = numero(r, "VALOR_IPI");
    h.valorIss = numero(r, "VALOR_ISS");
    return h;
}

// The caller chooses the client, whatever party the invoice has. Two reads are combined: the first
// brings client and carrier, the second the invoice through le, whose party and carrier data are
// then overwritten. The given carrier counts only when the invoice has none of its own.
std::optional<CabecalhoNota> FonteNotaBanco::cabecalhoDoCliente(double sequencialNotaEntrada, double codigoCliente,
                                                               double sequencialTransportadora)
{
    db::Params p = chave(sequencialNotaEntrada);
    p.set(QStringLiteral("CODIGO_CLIENTE"), codigoCliente, db::ParamType::Float);
    p.set(QStringLiteral("TRANSPORTADORA"), sequencialTransportadora, db::ParamType::Float);
    const db::ResultSet r = m_c.query(
        QStringLiteral("SELECT CL.RAZAO_SOCIAL, CL.ENDERECO, CL.NUMERO, CL.BAIRRO, CL.INSCRICAO_ESTADUAL, CL.CIDADE, CL.CEP,"
                       "       CL.UF, CL.CGC, CL.FONE,"
                       "       T.RAZAO_SOCIAL T_RAZAO_SOCIAL, T.UF T_UF, T.CIDADE T_CIDADE, T.CGC T_CGC, T.ENDERECO T_ENDERECO,"
                       "       T.NUMERO T_NUMERO, T.INSCRICAO_ESTADUAL T_IE"
                       "  FROM KORVA_MAT.NOTA_ENTRADA N"
                       "  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = :CODIGO_CLIENTE"
                       "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T"
                       "    ON T.SEQUENCIAL_TRANSPORTADORA = COALESCE(N.SEQUENCIAL_TRANSPORTADORA, :TRANSPORTADORA)"
                       " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
        p);
    // Empty when either the invoice or the client does not exist; a missing carrier does not empty
    // it, being a left join.
    if (r.isEmpty())
        return std::nullopt;
    // The invoice itself (dates, totals, natures, taxes) as every form reads it.
    std::optional<CabecalhoNota> nota = le(sequencialNotaEntrada, SemEntidade);
    // The two reads are separate statements, so the invoice can be gone by the second one even
    // though the first found it.
    if (!nota)
        return std::nullopt;
    // A reference into the optional, so the changes below are already in what is returned.
    // Whatever is not assigned here, such as dates, totals, taxes and the plate, stays as le read
    // it.
    CabecalhoNota &h = *nota;
    h.codigoCliente = codigoCliente;

    // A foreign client ('EX') has no state registration, post code or state here.
    const bool exterior = texto(r, "UF") == QLatin1String("EX");
    h.razaoSocialFornecedor = texto(r, "RAZAO_SOCIAL");
    h.enderecoFornecedor = junta(texto(r, "ENDERECO"), texto(r, "NUMERO"));
    h.bairroFornecedor = texto(r, "BAIRRO");
    h.ieFornecedor = exterior ? QString() : texto(r, "INSCRICAO_ESTADUAL");
    h.cidadeFornecedor = texto(r, "CIDADE");
    h.cepFornecedor = exterior ? QString() : texto(r, "CEP");
    h.ufFornecedor = exterior ? QString() : texto(r, "UF");
    // Taken as stored, punctuation included, whereas le passes the document through
    // documentoSemMascara first.
    h.cgcFornecedor = texto(r, "CGC");
    h.foneFornecedor = texto(r, "FONE");

    const QString transportadora = texto(r, "T_RAZAO_SOCIAL");
    // Unlike le, which leaves the default, an absent carrier is written out here as the client
    // itself carrying the goods.
    h.razaoSocialTransportadora = transportadora.isEmpty() ? QStringLiteral("O Mesmo") : transportadora;
    h.ufTransportadora = texto(r, "T_UF");
    h.cidadeTransportadora = texto(r, "T_CIDADE");
    h.cgcTransportadora = texto(r, "T_CGC");
    h.enderecoTransportadora = junta(texto(r, "T_ENDERECO"), texto(r, "T_NUMERO"));
    h.ieTransportadora = texto(r, "T_IE");
    // Replaces the value le derived from the invoice's own carrier, so on this route PROPRIO does
    // not lead to 1.
    h.tipoFrete = 2;
    return nota;
}

// Only titles of species TIT are returned, in the order of their keys. The result is empty when
// the invoice has none.
std::vector<TituloNota> FonteNotaBanco::titulos(double sequencialNotaEntrada)
{
    const db::ResultSet r = m_c.query(
        QStringLiteral("SELECT T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR_TITULO"
                       "  FROM KORVA_FIN.TITULO_PAGAR T"
                       "  JOIN KORVA_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
                       " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND ES.CODIGO_ESPECIE = 'TIT'"
                       " ORDER BY T.SEQUENCIAL_TITULO_PAGAR"),
        chave(sequencialNotaEntrada));
    std::vector<TituloNota> out;
    // Columns are read by position, so the order of the SELECT list and of TituloNota's members
    // must change together.
    for (int i = 0; i < r.rowCount(); ++i)
        out.push_back({r.value(i, 0).toString(), data(r.value(i, 1)), r.value(i, 2).toDouble()});
    return out;
}

// An item whose material is not registered is left out by the inner join, while one without a
// fiscal classification stays with an empty code. The product's classification is a MIN subquery
// because several products may share a material, and a join would then print the item more than
// once. Equal names are ordered by item key, which keeps the order stable between prints.
std::vector<ItemNota> FonteNotaBanco::itens(double sequencialNotaEntrada)
{
    const db::ResultSet r = m_c.query(
        QStringLiteral("SELECT I.CODIGO_MATERIAL, I.DETALHES, M.NOME, M.TIPO_MATERIAL, I.CODIGO_SITUACAO_TRIBUTARIA,"
                       "       I.UNIDADE_ENTRADA, I.QUANTIDADE_UND, I.VALOR_UNITARIO, I.VALOR_UNITARIO_ITEM,"
                       "       I.VALOR_TOTAL, I.ICMS, CF.CODIGO_CLASSIFICACAO, I.IPI, I.VALOR_IPI,"
                       "       (SELECT MIN(CP.CODIGO_CLASSIFICACAO) FROM KORVA_VEN.PRODUTO P"
                       "          JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CP ON CP.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL"
                       "         WHERE P.CODIGO_MATERIAL = I.CODIGO_MATERIAL) CLASSIFICACAO_PRODUTO"
                       "  FROM KORVA_MAT.ITEM_ENTRADA I"
                       "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"
                       "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL"
                       " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
                       " ORDER BY M.NOME, I.SEQUENCIAL_ITEM_ENTRADA"),
        chave(sequencialNotaEntrada));
    std::vector<ItemNota> out;
    // Positions 0 to 14 follow the SELECT list: 11 is the material's classification and 14 the
    // product's. A new column belongs at the end, as one in the middle would shift every later
    // field without an error.
    for (int i = 0; i < r.rowCount(); ++i) {
        ItemNota item;
        item.codigoMaterial = r.value(i, 0).toString();
        item.detalhes = r.value(i, 1).toString();
        item.nomeMaterial = r.value(i, 2).toString();
        item.tipoMaterial = r.value(i, 3).toString();
        item.codigoSituacaoTributaria = r.value(i, 4).toString();
        item.unidadeEntrada = r.value(i, 5).toString();
        item.quantidadeUnd = r.value(i, 6).toDouble();
        item.valorUnitario = r.value(i, 7).toDouble();
        item.valorUnitarioItem = r.value(i, 8).toDouble();
        item.valorTotal = r.value(i, 9).toDouble();
        item.aliquotaIcms = r.value(i, 10).toDouble();
        item.codigoClassificacao = r.value(i, 11).toString();
        item.aliquotaIpi = r.value(i, 12).toDouble();
        item.valorIpi = r.value(i, 13).toDouble();
        item.classificacaoProduto = r.value(i, 14).toString();
        out.push_back(item);
    }
    return out;
}

std::optional<int> FonteNotaBanco::imprimeTipoNota(int codigoEmpresa)
{
    const QVariant v = m_c.scalar(QStringLiteral("SELECT IMPRIME_TIPO_NOTA FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                  db::Params{{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}});
    // Keeps a parameter that was never set apart from a stored 0, leaving the choice of default to
    // the caller.
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

// Looks up the next number without locking or writing, so nothing is reserved: a second call
// before the invoice is saved returns the same number. A company without a parameter row gets 0.
double FonteNotaBanco::proximoNumero(int codigoEmpresa)
{
    const db::Params empresa{{QStringLiteral("EMPRESA"), codigoEmpresa}};
    const db::ResultSet p = m_c.query(
        QStringLiteral("SELECT CONTROLA_NUMERACAO_NOTA, ESPECIE, SERIE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
        empresa);
    if (p.isEmpty())
        return 0;
    // With control on, numbers run separately for the configured species and series: a highest
    // number of 120 gives 121, and no invoice yet gives 0 + 1 = 1. A null flag reads as 0 and
    // takes the general rule below.
    if (p.value(0, 0).toInt() == 1) {
        db::Params serie = empresa;
        serie.set(QStringLiteral("ESPECIE"), p.value(0, 1));
        serie.set(QStringLiteral("SERIE"), p.value(0, 2));
        return m_c.scalar(QStringLiteral("SELECT COALESCE(MAX(NOTA_ENTRADA), 0) + 1 FROM KORVA_MAT.NOTA_ENTRADA"
                                         " WHERE CODIGO_EMPRESA = :EMPRESA AND ESPECIE = :ESPECIE AND SERIE = :SERIE"
                                         "   AND COALESCE(ORIGEM, ' ') <> 'D'"),
                           serie)
            .toDouble();
    }
    // Without control, one run covers all series of species NF. The COALESCE on ORIGEM matters:
    // comparing a null with 'D' is not true in SQL, so invoices without an origin would drop out
    // of the maximum.
    return m_c.scalar(QStringLiteral("SELECT COALESCE(MAX(NOTA_ENTRADA), 0) + 1 FROM KORVA_MAT.NOTA_ENTRADA"
                                     " WHERE CODIGO_EMPRESA = :EMPRESA AND ESPECIE = 'NF' AND COALESCE(ORIGEM, ' ') <> 'D'"),
                       empresa)
        .toDouble();
}

// Holds accented UTF-8 text, so it must be turned into a QString with fromUtf8; a Latin-1
// conversion would garble it.
const char *const MensagemNumeracaoOcupada =
    "A numeração de notas está sendo usada por outro usuário. Tente imprimir novamente em instantes.";
// %1 takes the company's code when the message is raised.
const char *const MensagemSemSequencia = "A empresa %1 não possui sequência de notas cadastrada; a nota não foi numerada.";

// Six digits are all zero only at multiples of a million: 1000000 becomes 1000001, while 1200000
// ends in 200000 and is kept. One step is enough, since the next number ends in 000001.
double proximoNumeroSemZeros(double numero)
{
    // A number whose six printed digits would all be zero is never given.
    const QString texto = QString::number(qint64(numero));
    // Numbers of up to six digits are left alone, 0 included. The conversion through qint64
    // matters, as a double would print 1000000 as "1e+06" and the digit test would fail.
    if (texto.size() > 6 && texto.right(6).toLongLong() == 0)
        return numero + 1;
    return numero;
}

// Gives the invoice the company's next number and returns it, moving the sequence, the invoice and
// its stock ledger together. The order is fixed: lock, read the maximum, write, commit. Throws
// core::Exception when the lock cannot be had or the company has no sequence.
double FonteNotaBanco::numera(double sequencialNotaEntrada, int codigoEmpresa)
{
    // Optional so that the transaction can begin inside the try block and still live until the
    // commit at the end of the method.
    std::optional<db::Transaction> t;
    try {
        // SQLite takes the write lock when the transaction begins (waiting the connection's busy time);
        // PostgreSQL waits a bounded time for the table lock.
        t.emplace(m_c);
        // The lock comes before the maximum is read; otherwise two stations could read the same
        // value and give one number twice. EXCLUSIVE mode blocks other writers and other holders
        // of this lock but still lets plain reads through, and SET LOCAL limits the timeout to
        // this transaction.
        if (m_c.backend() == db::Backend::PostgreSQL) {
            m_c.execute(QStringLiteral("SET LOCAL lock_timeout = '3s'"));
            m_c.execute(QStringLiteral("LOCK TABLE KORVA_MAT.NOTA_SAIDA_SEQUENCIA IN EXCLUSIVE MODE"));
        }
    } catch (const db::DatabaseError &) {
        // Drops the transaction before the message goes up. The catch covers only the begin and
        // the lock, so a database error in a later statement reaches the caller unchanged.
        t.reset();
        throw core::Exception(QString::fromUtf8(MensagemNumeracaoOcupada));
    }
    const db::Params empresa{{QStringLiteral("EMPRESA"), codigoEmpresa}};
    const QVariant maior = m_c.scalar(
        QStringLiteral("SELECT MAX(SEQUENCIA_NOTA) FROM KORVA_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = :EMPRESA"), empresa);
    // Without a sequence the invoice would be numbered 0 for good: refused, nothing written.
    if (maior.isNull())
        throw core::Exception(QString::fromUtf8(MensagemSemSequencia).arg(codigoEmpresa));
    // With 999999 as the last number, the sum is 1000000 and the invoice gets 1000001; the
    // sequence stores that adjusted value, so the next invoice gets 1000002.
    const double numero = proximoNumeroSemZeros(maior.toDouble() + 1);

    // One parameter set serves the three updates, so sequence, invoice and ledger receive the same
    // number.
    db::Params p = chave(sequencialNotaEntrada);
    p.set(QStringLiteral("NOTA"), numero, db::ParamType::Float);
    p.set(QStringLiteral("EMPRESA"), codigoEmpresa);
    // Sets every sequence row of the company to the new number, matching the MAX read over those
    // same rows.
    m_c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = :NOTA WHERE CODIGO_EMPRESA = :EMPRESA"), p);
    // Also sets the print mark that marca writes, so a numbered invoice is marked in the same
    // step. The %1 takes a further assignment supplied by the entry_invoice module and must stay
    // inside the SET list.
    m_c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET USO_INTERNO = 'I', NOTA_ENTRADA = :NOTA, %1"
                               " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA")
                    .arg(entry_invoice::NovaVersaoNotaEntrada()),
                p);
    // Only this invoice's ledger rows of its materials: the rows of other documents keep their numbers.
    m_c.execute(QStringLiteral("UPDATE KORVA_MAT.CONTA_CORRENTE_ESTOQUE SET DOCUMENTO = :NOTA"
                               " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
                               "   AND SEQUENCIAL_MATERIAL IN (SELECT M.SEQUENCIAL_MATERIAL FROM KORVA_MAT.ITEM_ENTRADA I"
                               "         JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"
                               "        WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"),
                p);
    // Nothing is committed until all three tables are updated; an exception before this point
    // skips the commit.
    t->commit();
    return numero;
}

// Marks the invoice as printed and leaves its number alone. Repeating it writes the same value
// again, so a reprint changes nothing.
void FonteNotaBanco::marca(double sequencialNotaEntrada)
{
    db::Transaction t(m_c);
    m_c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET USO_INTERNO = 'I' WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                chave(sequencialNotaEntrada));
    t.commit();
}

// Reads the property from the KORVA_COOP schema, not from the KORVA_PEC table that the header
// query joins. The state registration is preferred to the producer's, but COALESCE skips only
// nulls, unlike primeiroNaoNulo, which also passes over empty texts.
std::optional<PropriedadeRural> FonteNotaBanco::propriedadeRural(double idPropriedade)
{
    const db::ResultSet r = m_c.query(QStringLiteral("SELECT /*PRG# 1688*/ ID_PROPRIEDADE_RURAL, ENDERECO, BAIRRO,"
                                                     "       COALESCE(INSCRICAO_ESTADUAL, INSCRICAO_PRODUTOR) INSCRICAO, CNPJ, CIDADE, CEP, UF"
                                                     "  FROM KORVA_COOP.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :PROPRIEDADE"),
                                      db::Params{{QStringLiteral("PROPRIEDADE"), idPropriedade}});
    if (r.isEmpty())
        return std::nullopt;
    PropriedadeRural p;
    p.idPropriedadeRural = r.value(0, 0).toDouble();
    p.endereco = texto(r, "ENDERECO");
    p.bairro = texto(r, "BAIRRO");
    p.inscricao = texto(r, "INSCRICAO");
    p.cnpj = texto(r, "CNPJ");
    p.cidade = texto(r, "CIDADE");
    p.cep = texto(r, "CEP");
    p.uf = texto(r, "UF");
    return p;
}

} // namespace korva::customer_layouts
