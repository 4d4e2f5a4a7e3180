#include "items/core/DialogosNota.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <cmath>

namespace korva::items {

using db::Params;
using db::ParamType;

namespace {

double centavos(double v)
{
    return std::round(v * 100.0) / 100.0;
}

double numero(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// The suppliers of the group of :CHAVE: that CNPJ, those sharing its supplier's root, the root itself and
// those whose root is the key.
const char *kGrupoFornecedor = "(F.CGC = :CHAVE OR F.CGC_MATRIZ = :CHAVE "
                               "OR F.CGC_MATRIZ IN (SELECT G.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR G WHERE G.CGC = :CHAVE) "
                               "OR F.CGC IN (SELECT G.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR G WHERE G.CGC = :CHAVE))";

} // namespace

QString chaveGrupoFornecedor(const NotaDialogo &nota)
{
    return nota.cgcMatriz.trimmed().isEmpty() ? nota.cgcFornecedor : nota.cgcMatriz;
}

std::optional<OrdemCompraEncontrada> verificaOrdemCompra(db::Connection &c, const QString &chaveGrupo, const QString &numeroOrdem,
                                                         const QDateTime &dataEmissaoNota)
{
    if (numeroOrdem.trimmed().isEmpty())
        return std::nullopt;
    Params p;
    p.set(QStringLiteral("CHAVE"), chaveGrupo, ParamType::String);
    p.set(QStringLiteral("NUMERO"), numeroOrdem.trimmed(), ParamType::String);
    p.set(QStringLiteral("DATA_EMISSAO"), dataEmissaoNota, ParamType::DateTime);
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.DATA_EMISSAO, O.ANO_PROCESSO, O.NUMERO_PROCESSO, "
                       "COALESCE(O.VALOR_TOTAL, 0) * COALESCE(NULLIF(KORVA_FIN.VALOR_INDICE(O.CODIGO_INDICE, :DATA_EMISSAO), 0), 1) "
                       "FROM KORVA_MAT.ORDEM_COMPRA O JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = O.CODIGO_FORNECEDOR "
                       "WHERE TRIM(O.NUMERO_ORDEM) = :NUMERO AND O.ENVIADA = 1 AND O.DATA_BAIXA IS NULL AND O.APROVADO = 'S' "
                       "AND EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_COMPRA I WHERE I.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA "
                       "AND I.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA AND I.APROVADO = 1 "
                       "AND COALESCE(I.QUANTIDADE_RECEBIDA, 0) < COALESCE(I.QUANTIDADE, 0)) AND ")
            + QString::fromLatin1(kGrupoFornecedor) + QStringLiteral(" ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA"),
        p);
    if (rs.isEmpty())
        return std::nullopt;
    OrdemCompraEncontrada o;
    o.ano = rs.value(0, 0).toInt();
    o.numero = rs.value(0, 1).toInt();
    o.dataEmissao = rs.value(0, 2).toDateTime();
    if (!rs.value(0, 3).isNull() && !rs.value(0, 4).isNull())
        o.processo = QStringLiteral("%1/%2").arg(rs.value(0, 3).toInt()).arg(rs.value(0, 4).toInt());
    o.valor = numero(rs.value(0, 5));
    return o;
}

QString sqlPrazoPagamentoOrdem()
{
    return QStringLiteral(
        "SUBSTR(COALESCE((SELECT MIN(CP.DESCRICAO) FROM KORVA_MAT.COTACAO_COMPRA CC "
        "  JOIN KORVA_MAT.COTACAO_COMPRA_FORNECEDOR CF ON CF.ID_COTACAO_COMPRA = CC.ID_COTACAO_COMPRA AND CF.CODIGO_FORNECEDOR = O.CODIGO_FORNECEDOR "
        "  JOIN KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA CP ON CP.ID_CONDICAO_PAGAMENTO_COMPRA = CF.ID_CONDICAO_PAGAMENTO_COMPRA "
        " WHERE CC.ANO_PROCESSO = O.ANO_PROCESSO AND CC.NUMERO_PROCESSO = O.NUMERO_PROCESSO), "
        " KORVA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(O.NUMERO_ORDEM_COMPRA, O.ANO_ORDEM_COMPRA)), 1, 40)");
}

QString sqlPesquisaOrdemCompra()
{
    const QString aberta = QStringLiteral("I.APROVADO = 1 AND COALESCE(I.QUANTIDADE_RECEBIDA, 0) < COALESCE(I.QUANTIDADE, 0)");
    const QString fator = QStringLiteral("COALESCE(NULLIF(KORVA_FIN.VALOR_INDICE(O.CODIGO_INDICE, :DATA_EMISSAO), 0), 1)");
    const QString atraso = QStringLiteral("KORVA.DIAS_ENTRE(O.PREVISAO_ENTREGA, SYSDATE)");
    return QStringLiteral("SELECT SUBSTR(CAST(O.ANO_ORDEM_COMPRA AS VARCHAR(10)) || '/' || CAST(O.NUMERO_ORDEM_COMPRA AS VARCHAR(10)), 1, 12) \"Ordem Compra\", "
                          "O.NUMERO_ORDEM \"Documento\", O.DATA_EMISSAO \"Data\", O.ID_INTEGRACAO \"Cód. NIMBI\", "
                          "CASE WHEN O.ANO_PROCESSO IS NOT NULL THEN SUBSTR(CAST(O.ANO_PROCESSO AS VARCHAR(10)) || '/' || CAST(O.NUMERO_PROCESSO AS VARCHAR(10)), 1, 12) "
                          "END \"Processo Compra\", O.PREVISAO_ENTREGA \"Previsão Entrega\", "
                          "CASE WHEN ")
        + atraso + QStringLiteral(" > 0 THEN ") + atraso + QStringLiteral(" ELSE 0 END \"Atraso\", COALESCE(O.VALOR_TOTAL, 0) * ") + fator
        + QStringLiteral(" \"Valor\", "
                         "(SELECT SUM((COALESCE(I.QUANTIDADE, 0) - COALESCE(I.QUANTIDADE_RECEBIDA, 0)) * COALESCE(I.VALOR_UNITARIO, 0)) "
                         "FROM KORVA_MAT.ITEM_COMPRA I WHERE I.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA AND I.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA AND ")
        + aberta + QStringLiteral(") * ") + fator
        + QStringLiteral(" \"Vr.Pendente\", X.DESCRICAO \"Índice\", O.VALOR_TOTAL \"Valor Índice\", ") + sqlPrazoPagamentoOrdem()
        + QStringLiteral(" \"Prazo Pagamento\" "
                         "FROM KORVA_MAT.ORDEM_COMPRA O JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = O.CODIGO_FORNECEDOR "
                         "LEFT JOIN KORVA_FIN.INDICE X ON X.CODIGO_INDICE = O.CODIGO_INDICE "
                         "WHERE O.ENVIADA = 1 AND O.DATA_BAIXA IS NULL AND O.APROVADO = 'S' AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                         "AND EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_COMPRA I WHERE I.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA "
                         "AND I.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA AND ")
        + aberta + QStringLiteral(") AND ") + QString::fromLatin1(kGrupoFornecedor).replace(QStringLiteral(":CHAVE"), QStringLiteral(":FORNECEDOR"))
        + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE E JOIN KORVA_MAT.NOTA_ENTRADA N "
                         "ON N.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA WHERE E.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA "
                         "AND E.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA AND COALESCE(N.SITUACAO, ' ') <> 'F') "
                         "ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA");
}

void geraItemEntrada(db::Connection &c, double sequencialNota, int anoOrdem, int numeroOrdem)
{
    // The block's own COMMIT would also commit whatever the caller's transaction holds: the generation
    // commits with the transaction it runs in, once, through its owner.
    db::Connection::DeferCommits semCommitNoBloco(c);
    db::Transaction t(c);
    Params p;
    p.set(QStringLiteral("sequencial_nota"), sequencialNota, ParamType::Float);
    p.set(QStringLiteral("ano"), anoOrdem, ParamType::Float);
    p.set(QStringLiteral("ordem"), numeroOrdem, ParamType::Float);
    c.execute(QStringLiteral("BEGIN\n  korva_mat.pkg_item_entrada.gera_item_entrada(:sequencial_nota, :ano, :ordem);\n  COMMIT; \nEND;"), p);
    t.commit();
}

TotaisOrdens totaisOrdensNota(db::Connection &c, double sequencialNota)
{
    Params p;
    p.set(QStringLiteral("N"), sequencialNota, ParamType::Float);
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT CASE WHEN P.CONSIDERA_DESC_OC_NE = 1 THEN COALESCE(O.VALOR_DESCONTOS, 0) ELSE 0 END, COALESCE(O.IPI, 0), "
                       "COALESCE(O.VALOR_ACRESCIMOS, 0), "
                       "COALESCE((SELECT SUM(I.VALOR_TOTAL) FROM KORVA_MAT.ITEM_COMPRA I LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                       "WHERE I.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA AND I.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA "
                       "AND COALESCE(M.TIPO_MATERIAL, ' ') <> 'S'), 0), "
                       "COALESCE((SELECT SUM(I.VALOR_TOTAL) FROM KORVA_MAT.ITEM_COMPRA I JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                       "WHERE I.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA AND I.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA AND M.TIPO_MATERIAL = 'S'), 0) "
                       "FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE E "
                       "JOIN KORVA_MAT.ORDEM_COMPRA O ON O.ANO_ORDEM_COMPRA = E.ANO_ORDEM_COMPRA AND O.NUMERO_ORDEM_COMPRA = E.NUMERO_ORDEM_COMPRA "
                       "LEFT JOIN KORVA_MAT.PARAMETRO_MATERIAIS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA "
                       "WHERE E.SEQUENCIAL_NOTA_ENTRADA = :N"),
        p);
    TotaisOrdens t;
    for (int i = 0; i < rs.rowCount(); ++i) {
        t.descontos += numero(rs.value(i, 0));
        t.ipi += numero(rs.value(i, 1));
        t.acrescimos += numero(rs.value(i, 2));
        t.produtos += numero(rs.value(i, 3));
        t.servicos += numero(rs.value(i, 4));
    }
    return t;
}

QString sqlTitulosAdiantamento()
{
    // The open value: the title's value less the instalments of invoices that paid it, its offsets and the
    // advance's reimbursement.
    const QString aberto = QStringLiteral(
        "(COALESCE(T.VALOR, 0) - (COALESCE((SELECT SUM(V.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V "
        "WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0) "
        "+ COALESCE(KORVA_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(T.SEQUENCIAL_TITULO_PAGAR), 0) "
        "+ KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(T.ID_ADIANTAMENTO_FORNECEDOR)))");
    return QStringLiteral("SELECT /*PRG 1766*/ * FROM (SELECT T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_EMPRESA, T.DATA_EMISSAO, T.NUMERO_TITULO, "
                          "CASE WHEN COALESCE(A.ANO_ORDEM_COMPRA, 0) <> 0 AND COALESCE(A.NUMERO_ORDEM_COMPRA, 0) <> 0 "
                          "THEN CAST(A.ANO_ORDEM_COMPRA AS VARCHAR(10)) || '/' || CAST(A.NUMERO_ORDEM_COMPRA AS VARCHAR(10)) END OC, "
                          "CASE T.ORIGEM WHEN 'M' THEN 'Materiais' WHEN 'T' THEN 'Contratos' WHEN 'A' THEN 'Adiantamento' WHEN 'D' THEN 'Diversos' "
                          "WHEN 'P' THEN 'Previsões' END DESCRICAO_ORIGEM, T.DATA_VENCIMENTO, T.VALOR, ")
        + aberto
        + QStringLiteral(" VALOR_ABERTO, "
                         "COALESCE((SELECT SUM(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER)) "
                         "FROM KORVA_FIN.ADIANTAMENTO_RESARCIMENTO R WHERE R.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR), 0) "
                         "RESSARCIMENTO_ABERTO, T.DATA_BAIXA, T.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, A.ANO_ORDEM_COMPRA, A.NUMERO_ORDEM_COMPRA "
                         "FROM KORVA_FIN.TITULO_PAGAR T JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
                         "LEFT JOIN KORVA_FIN.ADIANTAMENTO_FORNECEDOR A ON A.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR "
                         "WHERE T.ORIGEM IN ('A', 'T') AND ")
        + QString::fromLatin1(kGrupoFornecedor).replace(QStringLiteral(":CHAVE"), QStringLiteral(":CGC_FORNECEDOR"))
        + QStringLiteral(" AND ((T.SEQUENCIAL_NOTA_ENTRADA IS NULL AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V "
                         "WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)) "
                         "OR COALESCE(T.VALOR, 0) > COALESCE((SELECT SUM(V.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V "
                         "WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0) "
                         "+ KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(T.ID_ADIANTAMENTO_FORNECEDOR)) "
                         "AND (T.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                         "OR T.CODIGO_EMPRESA IN (SELECT L.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL L WHERE L.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA) "
                         "OR T.CODIGO_EMPRESA IN (SELECT L.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL L WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                         "OR L.CODIGO_EMPRESA IN (SELECT H.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL H WHERE H.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))) X "
                         "WHERE X.VALOR_ABERTO > 0 ORDER BY X.ANO_ORDEM_COMPRA, X.NUMERO_ORDEM_COMPRA, X.SEQUENCIAL_TITULO_PAGAR");
}

bool ofereceAdiantamentos(double valorTotalNota, double totalVencimentos)
{
    return std::llround(totalVencimentos * 100.0) < std::llround(valorTotalNota * 100.0);
}

void anexaAdiantamentos(db::Connection &c, double sequencialNota, const std::vector<TituloSelecionado> &titulos)
{
    if (titulos.empty())
        throw core::Exception(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"));
    // Every chosen title is checked before any is attached: an unsettled one leaves all of them as they were.
    for (const TituloSelecionado &t : titulos)
        if (t.dataBaixa.isNull())
            throw core::Exception(QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título (") + t.numeroTitulo
                                  + QStringLiteral(") para poder inclui-lo nos Vencimentos desta Nota!"));
    db::Transaction tr(c);
    for (const TituloSelecionado &t : titulos) {
        Params p;
        p.set(QStringLiteral("NOTA"), sequencialNota, ParamType::Float);
        p.set(QStringLiteral("TITULO"), t.sequencialTitulo, ParamType::Float);
        c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO"), p);
    }
    tr.commit();
}

void verificaJustificativa(const QString &texto)
{
    if (texto.isEmpty())
        throw core::Exception(QStringLiteral("Justificativa inválida !"));
}

QString sqlDivergenciasNota()
{
    return QStringLiteral("SELECT D.TIPO, D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D "
                          "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND COALESCE(D.SITUACAO, ' ') <> 'R' "
                          "AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM O "
                          "WHERE O.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA) "
                          "ORDER BY D.ID_NOTA_ENTRADA_DIVERGENCIA");
}

std::optional<BemNota> bemDaNota(db::Connection &c, double sequencialNota, const QVariant &codigoBem)
{
    bool ok = false;
    const double codigo = codigoBem.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    Params p;
    p.set(QStringLiteral("N"), sequencialNota, ParamType::Float);
    p.set(QStringLiteral("C"), codigo, ParamType::Float);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT B.ID_BEM, B.CODIGO_BEM, B.DESCRICAO FROM KORVA_FIS.BEM B WHERE B.CODIGO_BEM = :C "
                                                    "AND EXISTS (SELECT 1 FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O WHERE O.ID_BEM = B.ID_BEM "
                                                    "AND O.SEQUENCIAL_NOTA_ENTRADA = :N)"),
                                     p);
    if (rs.isEmpty())
        return std::nullopt;
    return BemNota{numero(rs.value(0, 0)), numero(rs.value(0, 1)), rs.value(0, 2).toString()};
}

std::vector<double> notasDoFornecedor(db::Connection &c, const QString &numeroNota, const QVariant &fornecedor, double codigoEmpresa)
{
    bool ok = false;
    const qint64 n = numeroNota.trimmed().toLongLong(&ok);
    if (!ok)
        throw core::Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(numeroNota));
    Params p;
    p.set(QStringLiteral("NOTA"), double(n), ParamType::Float);
    p.set(QStringLiteral("FORNECEDOR"), numero(fornecedor), ParamType::Float);
    p.set(QStringLiteral("EMPRESA"), codigoEmpresa, ParamType::Float);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = :NOTA "
                                                    "AND CODIGO_FORNECEDOR = :FORNECEDOR AND CODIGO_EMPRESA = :EMPRESA "
                                                    "ORDER BY DATA_EMISSAO DESC, SEQUENCIAL_NOTA_ENTRADA DESC"),
                                     p);
    std::vector<double> chaves;
    for (int i = 0; i < rs.rowCount(); ++i)
        chaves.push_back(rs.value(i, 0).toDouble());
    return chaves;
}

bool linhaTributacaoEditavel(bool ehFrete, bool inserindo, const QString &origem)
{
    return !ehFrete && (inserindo || origem == QLatin1String("M"));
}

namespace {
// The kinds an other-tax line never takes: the invoice's own taxes.
QString tiposExcluidos(bool ehFrete)
{
    return ehFrete ? QStringLiteral("(1, 2)") : QStringLiteral("(1, 2, 3, 4, 8, 11)");
}
} // namespace

TipoImpostoOutro tipoImpostoOutro(db::Connection &c, const QVariant &codigo, bool ehFrete, double categoriaEntrada)
{
    TipoImpostoOutro t;
    bool ok = false;
    const double k = codigo.toString().trimmed().toDouble(&ok);
    if (!ok)
        return t;
    Params p;
    p.set(QStringLiteral("K"), k, ParamType::Float);
    p.set(QStringLiteral("CAT"), categoriaEntrada, ParamType::Float);
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT T.DESCRICAO, COALESCE(T.PERMITIR_TODAS_CATEGORIAS, 1), CAST(T.TIPO_ALIQUOTA_IMP_RETENCAO AS VARCHAR(5)), "
                       "T.ALIQUOTA_FIXA_IMP_RETENCAO, T.INCLUIR_DIRF, "
                       "(SELECT COUNT(*) FROM KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C WHERE C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO "
                       "AND C.SEQUENCIAL_CATEGORIA_ENTRADA = :CAT) "
                       "FROM KORVA_FIS.TIPO_IMPOSTO T WHERE T.CODIGO_TIPO_IMPOSTO = :K AND T.CODIGO_TIPO_IMPOSTO NOT IN ")
            + tiposExcluidos(ehFrete),
        p);
    if (rs.isEmpty())
        return t;
    t.encontrado = true;
    t.descricao = rs.value(0, 0).toString();
    t.permitido = numero(rs.value(0, 1)) == 1 || numero(rs.value(0, 5)) > 0;
    t.aliquotaFixa = rs.value(0, 2).toString().trimmed().compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
    t.aliquotaFixaValor = numero(rs.value(0, 3));
    t.incluiDirf = numero(rs.value(0, 4)) == 1;
    return t;
}

QString descricaoRetencao(db::Connection &c, const QVariant &codigoTipoImposto, const QVariant &codigoRetencao)
{
    const QString codigo = codigoRetencao.toString().trimmed();
    bool ok = false;
    const double n = codigo.toDouble(&ok);
    if (codigo.isEmpty() || (ok && n <= 0))
        throw core::Exception(QStringLiteral("Atenção! Código Retenção não localizado. Por favor verifique."));
    Params p;
    p.set(QStringLiteral("T"), numero(codigoTipoImposto), ParamType::Float);
    p.set(QStringLiteral("R"), codigo, ParamType::String);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT R.DESCRICAO FROM KORVA_FIS.TIPO_IMPOSTO_RET_PERMITIDO P "
                                                    "JOIN KORVA_FIS.TIPO_RETENCAO_IRRF R ON R.ID_TIPO_RETENCAO_IRRF = P.ID_TIPO_RETENCAO_IRRF "
                                                    "WHERE P.CODIGO_TIPO_IMPOSTO = :T AND R.CODIGO_RETENCAO = :R"),
                                     p);
    if (rs.isEmpty())
        throw core::Exception(QStringLiteral("Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o cadastro de Tipo Imposto!"));
    return rs.value(0, 0).toString();
}

PesquisaItem pesquisaTipoImpostoOutro(double codigoPais, bool ehFrete, double categoriaEntrada)
{
    PesquisaItem p;
    p.sql = QStringLiteral("SELECT T.CODIGO_TIPO_IMPOSTO \"Código\", T.DESCRICAO \"Nome\" FROM KORVA_FIS.TIPO_IMPOSTO T WHERE T.ENTRADA = 1 "
                           "AND EXISTS (SELECT 1 FROM KORVA_FIS.PAIS_TIPO_IMPOSTO PT JOIN KORVA_FIS.PAIS PA ON PA.ID_PAIS = PT.ID_PAIS "
                           "WHERE PT.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO AND PA.CODIGO_PAIS = :CODIGO_PAIS) "
                           "AND (COALESCE(T.PERMITIR_TODAS_CATEGORIAS, 1) = 1 OR EXISTS (SELECT 1 FROM KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA C "
                           "WHERE C.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO AND C.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA)) "
                           "AND T.CODIGO_TIPO_IMPOSTO NOT IN ")
            + tiposExcluidos(ehFrete) + QStringLiteral(" ORDER BY T.CODIGO_TIPO_IMPOSTO");
    p.params.set(QStringLiteral("CODIGO_PAIS"), codigoPais, ParamType::Float);
    p.params.set(QStringLiteral("CATEGORIA"), categoriaEntrada, ParamType::Float);
    p.resultado = 1;
    return p;
}

PesquisaItem pesquisaCodigoRetencao(const QVariant &codigoTipoImposto)
{
    PesquisaItem p;
    p.sql = QStringLiteral("SELECT R.CODIGO_RETENCAO \"Código Retenção\", R.DESCRICAO \"Descrição\" FROM KORVA_FIS.TIPO_IMPOSTO_RET_PERMITIDO P "
                           "JOIN KORVA_FIS.TIPO_RETENCAO_IRRF R ON R.ID_TIPO_RETENCAO_IRRF = P.ID_TIPO_RETENCAO_IRRF "
                           "WHERE P.CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO ORDER BY R.CODIGO_RETENCAO");
    p.params.set(QStringLiteral("CODIGO_TIPO_IMPOSTO"), numero(codigoTipoImposto), ParamType::Float);
    p.resultado = 1;
    return p;
}

std::optional<double> valorImpostoCalculado(double aliquota, double base)
{
    if (aliquota == 0)
        return std::nullopt;
    return aliquota / 100.0 * base;
}

namespace {
// The company or its head company, for :EMP.
const char *kEmpresaOuMatriz = "(CC.CODIGO_EMPRESA = :EMP OR CC.CODIGO_EMPRESA IN (SELECT L.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL L "
                               "WHERE L.CODIGO_EMPRESA_FILIAL = :EMP))";
QString codigoTexto(const QVariant &v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? QString::number(d, 'f', 0) : QString();
}
} // namespace

TotalCusto LeTotalCusto(db::Connection &c, double sequencialNota)
{
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT /*PRG #1754*/ COALESCE(N.VALOR_TOTAL, 0), "
                       "COALESCE((SELECT SUM(C.VALOR) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO C WHERE C.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA), 0), "
                       "CASE WHEN COALESCE(N.VALOR_TOTAL, 0) = 0 AND COALESCE(CN.NOTA_TRANSFERENCIA_ICMS, 0) = 1 THEN "
                       "  COALESCE((SELECT SUM(T.IMPOSTO_CREDITADO) FROM KORVA_MAT.TRIBUTACAO_ENTRADA T "
                       "            WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND T.CODIGO_TIPO_IMPOSTO = 1 "
                       "              AND T.CODIGO_TIPO_TRIBUTACAO <> 2 AND T.IMPOSTO_CREDITADO > 0), 0) "
                       "ELSE COALESCE(N.VALOR_TOTAL, 0) END "
                       "FROM KORVA_MAT.NOTA_ENTRADA N "
                       "LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CN ON CN.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                       "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
        Params{}.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota, ParamType::Float));
    TotalCusto t;
    if (r.isEmpty())
        return t;
    t.valorTotal = centavos(numero(r.value(0, 0)));
    t.valorDistribuido = centavos(numero(r.value(0, 1)));
    t.aDistribuir = centavos(numero(r.value(0, 2)) - t.valorDistribuido);
    return t;
}

ContaDoEmpenho contaDoEmpenho(db::Connection &c, const QVariant &codigoEmpenho, double codigoEmpresa)
{
    const QString codigo = codigoTexto(codigoEmpenho);
    if (codigo.isEmpty())
        return ContaDoEmpenho{};
    return payables::LeContaContabil(c, codigo.toDouble(), codigoEmpresa);
}

ObjetoCustoConta objetoCustoDaConta(const ContaDoEmpenho &conta)
{
    return payables::DecideObjetoCusto(conta);
}

ReferenciaNota referenciaDaNota(db::Connection &c, double sequencialNota)
{
    Params p;
    p.set(QStringLiteral("N"), sequencialNota, ParamType::Float);
    ReferenciaNota r;
    r.sequencialNota = sequencialNota;
    r.tipo = c.scalar(QStringLiteral("SELECT KORVA_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(:N) FROM DUAL"), p).toInt();
    r.temDocumentos =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = :N"), p).toInt() > 0;
    return r;
}

QString condicaoReferenciaConta(const ReferenciaNota &referencia, const QString &conta, EmpresaReferencia empresa)
{
    if (referencia.tipo == 2) {
        const QString materiais =
            referencia.codigoMaterial.isEmpty()
                ? QStringLiteral("FROM KORVA_MAT.ITEM_ENTRADA IE JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IE.CODIGO_MATERIAL "
                                 "JOIN KORVA_MAT.GRUPO_CONTA_CONTABIL GC ON GC.CODIGO_GRUPO = M.CODIGO_GRUPO AND GC.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
                                 "WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA")
                : QStringLiteral("FROM KORVA_MAT.MATERIAL M "
                                 "JOIN KORVA_MAT.GRUPO_CONTA_CONTABIL GC ON GC.CODIGO_GRUPO = M.CODIGO_GRUPO AND GC.CODIGO_FAMILIA = M.CODIGO_FAMILIA "
                                 "WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL");
        const QString empresas = empresa == EmpresaReferencia::ComMatriz
                                     ? QStringLiteral("(GC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR GC.CODIGO_EMPRESA IN (SELECT L.CODIGO_EMPRESA "
                                                      "FROM KORVA_FIS.FILIAL L WHERE L.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))")
                                     : QStringLiteral("GC.CODIGO_EMPRESA = :CODIGO_EMPRESA");
        return QStringLiteral(" AND EXISTS (SELECT 1 ") + materiais + QStringLiteral(" AND ") + empresas
               + QStringLiteral(" AND CAST(GC.CONTA_DESPESA_ESTOQUE AS VARCHAR(30)) = ") + conta + QLatin1Char(')');
    }
    if (referencia.tipo == 1)
        return QStringLiteral(" AND EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D "
                              "JOIN KORVA_MAT.NOTA_ENTRADA_CUSTO NC ON NC.SEQUENCIAL_NOTA_ENTRADA = D.NOTA_ENTRADA_RELACIONADA "
                              "WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND CAST(NC.CODIGO_EMPENHO AS VARCHAR(30)) = ")
               + conta + QLatin1Char(')');
    return {};
}

QString condicaoReferenciaConta(int tipo, const QString &conta)
{
    ReferenciaNota r;
    r.tipo = tipo;
    return condicaoReferenciaConta(r, conta, EmpresaReferencia::Propria);
}

void parametrosReferenciaConta(Params &p, const ReferenciaNota &referencia, double codigoEmpresa)
{
    p.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), referencia.sequencialNota, ParamType::Float);
    p.set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, ParamType::Float);
    p.set(QStringLiteral("CODIGO_MATERIAL"), referencia.codigoMaterial, ParamType::String);
}

bool contaNaReferencia(db::Connection &c, const ReferenciaNota &referencia, const QString &conta, double codigoEmpresa)
{
    const QString condicao = condicaoReferenciaConta(referencia, QStringLiteral(":CANDIDATA"), EmpresaReferencia::Propria);
    if (condicao.isEmpty())
        return true;
    Params p;
    parametrosReferenciaConta(p, referencia, codigoEmpresa);
    p.set(QStringLiteral("CANDIDATA"), conta, ParamType::String);
    return !c.query(QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 1") + condicao, p).isEmpty();
}

namespace {

// What the budget items of the mode must be, over E (KORVA_GER.EMPENHO): active, financial, of a 'D' or 'I'
// group; unified: numbering an account without children of the company or its head company, within the
// reference kind; classic: tied for the company to a cost object of the connected user. Parameters :EMP,
// :USUARIO and, for a restricting reference kind, :SEQUENCIAL_NOTA_ENTRADA and :CODIGO_EMPRESA.
QString condicaoEmpenho(bool unificado, const ReferenciaNota &referencia, EmpresaReferencia empresa)
{
    const QString comum = QStringLiteral("E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 "
                                         "AND EXISTS (SELECT 1 FROM KORVA_GER.GRUPO_EMPENHO G WHERE G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
                                         "AND G.TIPO IN ('D', 'I')) ");
    if (unificado)
        return comum + QStringLiteral("AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = CAST(E.CODIGO_EMPENHO AS VARCHAR(30)) AND ")
               + QString::fromLatin1(kEmpresaOuMatriz) + QStringLiteral(" AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0")
               + condicaoReferenciaConta(referencia, QStringLiteral("CC.CONTA"), empresa) + QLatin1Char(')');
    return comum + QStringLiteral("AND EXISTS (SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OCF "
                                  "ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO JOIN KORVA_RH.FUNCIONARIO F "
                                  "ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO WHERE EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO "
                                  "AND EC.CODIGO_EMPRESA = :EMP AND UPPER(F.USERNAME) = UPPER(:USUARIO))");
}

Params parametrosEmpenho(const QString &usuario, bool unificado, double codigoEmpresa, const ReferenciaNota &referencia)
{
    Params p;
    p.set(QStringLiteral("EMP"), codigoEmpresa, ParamType::Float);
    if (!unificado)
        p.set(QStringLiteral("USUARIO"), usuario, ParamType::String);
    else
        parametrosReferenciaConta(p, referencia, codigoEmpresa);
    return p;
}

} // namespace

std::optional<QString> empenhoValido(db::Connection &c, bool unificado, const QVariant &codigoEmpenho, double codigoEmpresa,
                                     const ReferenciaNota &referencia)
{
    const QString codigo = codigoTexto(codigoEmpenho);
    if (codigo.isEmpty())
        return std::nullopt;
    Params p = parametrosEmpenho(c.user(), unificado, codigoEmpresa, referencia);
    p.set(QStringLiteral("EMPENHO"), codigo.toDouble(), ParamType::Float);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT /*PRG# 7093*/ E.DESCRICAO FROM KORVA_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = :EMPENHO AND ")
                                         + condicaoEmpenho(unificado, referencia, EmpresaReferencia::Propria),
                                     p);
    if (rs.isEmpty())
        return std::nullopt;
    return rs.value(0, 0).toString();
}

PesquisaItem pesquisaEmpenho(const QString &usuario, bool unificado, double codigoEmpresa, const ReferenciaNota &referencia)
{
    PesquisaItem p;
    p.sql = QStringLiteral("SELECT /*PRG# 7093*/ DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO ")
            + (unificado ? QStringLiteral("\"Conta Contábil\"") : QStringLiteral("\"Código Empenho\""))
            + QStringLiteral(" FROM KORVA_GER.EMPENHO E WHERE ")
            + condicaoEmpenho(unificado, referencia, referencia.codigoMaterial.isEmpty() ? EmpresaReferencia::Propria : EmpresaReferencia::ComMatriz) + QStringLiteral(" ORDER BY E.CODIGO_EMPENHO");
    p.params = parametrosEmpenho(usuario, unificado, codigoEmpresa, referencia);
    p.resultado = 2;
    return p;
}

namespace {
// An active account (CC) without children of the company :EMP or its head company.
QString condicaoContaAtiva()
{
    return QStringLiteral("COALESCE(CC.ATIVA, 1) = 1 AND ") + QString::fromLatin1(kEmpresaOuMatriz)
           + QStringLiteral(" AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0");
}
} // namespace

PesquisaItem pesquisaContaContabil(double codigoEmpresa, const ReferenciaNota &referencia)
{
    PesquisaItem p;
    const QString restricao = condicaoReferenciaConta(referencia, QStringLiteral("CC.CONTA"), EmpresaReferencia::ComMatriz);
    p.sql = QStringLiteral("SELECT /*PRG# 7093*/ CC.CONTA \"Conta\", MIN(CC.CLASSIFICACAO) \"Classificação\", MIN(CC.DESCRICAO) \"Descrição\" "
                           "FROM KORVA_FIS.CONTA_CONTABIL CC WHERE ")
            + condicaoContaAtiva() + restricao + QStringLiteral(" GROUP BY CC.CONTA ORDER BY MIN(CC.CLASSIFICACAO), CC.CONTA");
    p.params.set(QStringLiteral("EMP"), codigoEmpresa, ParamType::Float);
    parametrosReferenciaConta(p.params, referencia, codigoEmpresa);
    p.resultado = 1;
    return p;
}

std::optional<ContaContabil> contaContabilAtiva(db::Connection &c, const QString &conta, double codigoEmpresa)
{
    if (conta.trimmed().isEmpty())
        return std::nullopt;
    Params p;
    p.set(QStringLiteral("CONTA"), conta.trimmed(), ParamType::String);
    p.set(QStringLiteral("EMP"), codigoEmpresa, ParamType::Float);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT /*PRG# 7093*/ CC.CODIGO_CONTA_CONTABIL, CC.DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL CC "
                                                    "WHERE CC.CONTA = :CONTA AND ")
                                         + condicaoContaAtiva() + QStringLiteral(" ORDER BY CC.CODIGO_EMPRESA"),
                                     p);
    if (rs.isEmpty())
        return std::nullopt;
    return ContaContabil{rs.value(0, 0), rs.value(0, 1).toString()};
}

QString contaPadraoEmpenho(db::Connection &c, const QVariant &codigoEmpenho, double codigoEmpresa, const QVariant &codigoObjetoCusto,
                           const ReferenciaNota &referencia)
{
    const QString codigo = codigoTexto(codigoEmpenho);
    if (codigo.isEmpty())
        return QString();
    Params p;
    p.set(QStringLiteral("EMPENHO"), codigo.toDouble(), ParamType::Float);
    p.set(QStringLiteral("EMP"), codigoEmpresa, ParamType::Float);
    p.set(QStringLiteral("OBJ"), codigoObjetoCusto.isNull() ? QVariant() : QVariant(numero(codigoObjetoCusto)), ParamType::Float);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT /*PRG# 7093*/ EC.CONTA FROM KORVA_GER.EMPENHO_CONTA EC WHERE EC.CODIGO_EMPENHO = :EMPENHO "
                                                    "AND EC.CODIGO_EMPRESA = :EMP AND (EC.CODIGO_OBJETO_CUSTO = :OBJ OR EC.CODIGO_OBJETO_CUSTO IS NULL) "
                                                    "ORDER BY CASE WHEN EC.CODIGO_OBJETO_CUSTO IS NULL THEN 1 ELSE 0 END"),
                                     p);
    // With referenced documents only kinds 1 and 2 give a candidate.
    const bool restringe = referencia.tipo == 1 || referencia.tipo == 2;
    const auto permitida = [&](const QString &conta) {
        return !referencia.temDocumentos || (restringe && contaNaReferencia(c, referencia, conta, codigoEmpresa));
    };
    // The account fixed on the budget item; only a budget item without one takes its account for the company.
    const QString fixa = c.scalar(QStringLiteral("SELECT /*PRG# 7093*/ CC.CONTA FROM KORVA_GER.EMPENHO E JOIN KORVA_FIS.CONTA_CONTABIL CC "
                                                 "ON CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL WHERE E.CODIGO_EMPENHO = :EMPENHO"),
                                  Params{}.set(QStringLiteral("EMPENHO"), codigo.toDouble(), ParamType::Float))
                             .toString()
                             .trimmed();
    if (!fixa.isEmpty()) {
        if (permitida(fixa))
            return fixa;
    } else if (!rs.isEmpty() && !rs.value(0, 0).toString().trimmed().isEmpty() && permitida(rs.value(0, 0).toString().trimmed())) {
        return rs.value(0, 0).toString().trimmed();
    }
    const auto conta = contaContabilAtiva(c, codigo, codigoEmpresa);
    return conta && permitida(codigo) ? codigo : QString();
}

namespace {

// What a line's cost object (O, KORVA_GER.OBJETO_CUSTO) must be, its active flag aside: assigned to the
// connected user :USUARIO; classic: tied to the budget item :EMPENHO for the company :EMP; unified, when the
// account has several cost objects: tied to the account :CONTA.
QString condicaoObjetoCusto(bool unificado, const ContaDoEmpenho &conta, Params &p, const QString &usuario, const QVariant &codigoEmpenho,
                            double codigoEmpresa)
{
    p.set(QStringLiteral("USUARIO"), usuario, ParamType::String);
    QString sql = QStringLiteral("EXISTS (SELECT 1 FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OCF JOIN KORVA_RH.FUNCIONARIO F "
                                 "ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO WHERE OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                                 "AND UPPER(F.USERNAME) = UPPER(:USUARIO))");
    if (!unificado) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC WHERE EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                              "AND EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMP)");
        p.set(QStringLiteral("EMPENHO"), numero(codigoEmpenho), ParamType::Float);
        p.set(QStringLiteral("EMP"), codigoEmpresa, ParamType::Float);
    } else if (conta.possuiObjetoCusto > 1) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO WHERE CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                              "AND CO.CODIGO_CONTA_CONTABIL = :CONTA)");
        p.set(QStringLiteral("CONTA"), numero(conta.codigoContaContabil), ParamType::Float);
    }
    return sql;
}

} // namespace

std::optional<ObjetoCustoLinha> objetoCustoValido(db::Connection &c, bool unificado, const QVariant &codigoObjetoCusto, const QVariant &codigoEmpenho,
                                                  double codigoEmpresa, const ContaDoEmpenho &conta)
{
    const QString codigo = codigoTexto(codigoObjetoCusto);
    if (codigo.isEmpty())
        return std::nullopt;
    Params p;
    p.set(QStringLiteral("OBJ"), codigo.toDouble(), ParamType::Float);
    const QString sql = QStringLiteral("SELECT /*PRG# 7093*/ O.ATIVO, O.DESCRICAO FROM KORVA_GER.OBJETO_CUSTO O WHERE O.CODIGO_OBJETO_CUSTO = :OBJ AND ")
                        + condicaoObjetoCusto(unificado, conta, p, c.user(), codigoEmpenho, codigoEmpresa);
    const db::ResultSet rs = c.query(sql, p);
    if (rs.isEmpty())
        return std::nullopt;
    return ObjetoCustoLinha{numero(rs.value(0, 0)) == 1, rs.value(0, 1).toString()};
}

PesquisaItem pesquisaObjetoCusto(const QString &usuario, bool unificado, const QVariant &codigoEmpenho, double codigoEmpresa,
                                 const ContaDoEmpenho &conta)
{
    PesquisaItem p;
    p.sql = QStringLiteral("SELECT /*PRG# 7093*/ O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\" FROM KORVA_GER.OBJETO_CUSTO O "
                           "WHERE O.ATIVO = 1 AND ")
            + condicaoObjetoCusto(unificado, conta, p.params, usuario, codigoEmpenho, codigoEmpresa) + QStringLiteral(" ORDER BY O.CODIGO_OBJETO_CUSTO");
    p.resultado = 2;
    return p;
}

} // namespace korva::items
