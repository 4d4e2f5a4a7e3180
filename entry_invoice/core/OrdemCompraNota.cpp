#include "entry_invoice/core/OrdemCompraNota.h"

#include "entry_invoice/core/ChaveAcessoNota.h"

#include "platform/db/Connection.h"

namespace korva::entry_invoice {

using db::ParamType;
using db::Params;

namespace {

const QString kMensagemVariasOrdens =
    QStringLiteral("Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias Ordens de Compra para a mesma "
                   "nota fiscal. Por favor verifique.");

// The payment terms of an order as its own supplier's quotation row names them, or its instalments.
const QString kPrazoPagamento = QStringLiteral(
    "SUBSTR(COALESCE((SELECT MIN(CP.DESCRICAO) FROM KORVA_MAT.COTACAO_COMPRA CC "
    "  JOIN KORVA_MAT.COTACAO_COMPRA_FORNECEDOR CF ON CF.ID_COTACAO_COMPRA = CC.ID_COTACAO_COMPRA AND CF.CODIGO_FORNECEDOR = O.CODIGO_FORNECEDOR "
    "  JOIN KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA CP ON CP.ID_CONDICAO_PAGAMENTO_COMPRA = CF.ID_CONDICAO_PAGAMENTO_COMPRA "
    " WHERE CC.ANO_PROCESSO = O.ANO_PROCESSO AND CC.NUMERO_PROCESSO = O.NUMERO_PROCESSO), "
    " KORVA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(O.NUMERO_ORDEM_COMPRA, O.ANO_ORDEM_COMPRA)), 1, 40)");

} // namespace

QString chaveGrupoOrdem(const NotaVinculoOrdem &nota)
{
    return nota.cgcMatriz.trimmed().isEmpty() ? nota.cgcFornecedor : nota.cgcMatriz;
}

bool validarEmissaoCompra(db::Connection &c, const QVariant &sequencialCategoria)
{
    if (sequencialCategoria.isNull())
        return false;
    const QVariant v = c.scalar(QStringLiteral("SELECT C.VALIDAR_EMISSAO_ORDEM_COMPRA FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C "
                                               " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA"),
                                Params{}.set(QStringLiteral("SEQUENCIAL_CATEGORIA"), sequencialCategoria.toDouble(), ParamType::Float));
    return !v.isNull() && v.toInt() == 1;
}

ResultadoVinculoOrdem verificaVinculoOrdemCompra(db::Connection &c, const NotaVinculoOrdem &nota, const QVariant &numeroOrdem)
{
    ResultadoVinculoOrdem r;
    const bool semNumero = numeroOrdem.isNull() || numeroOrdem.toString().trimmed().isEmpty();
    if (!nota.permiteVariasOrdens && !semNumero) {
        const bool temVinculo = !c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.V_ORDEM_COMPRA_ENTREGUE OC WHERE OC.SEQUENCIAL_NOTA_ENTRADA = :S"),
                                         Params{}.set(QStringLiteral("S"), nota.sequencial, ParamType::Float))
                                     .isEmpty();
        if (temVinculo) {
            r.aborta = true;
            r.recusa = kMensagemVariasOrdens;
            return r;
        }
    }
    if (semNumero) {
        r.aborta = true;
        return r;
    }
    Params p;
    p.set(QStringLiteral("NUMERO_ORDEM"), numeroOrdem.toString().trimmed(), ParamType::String);
    p.set(QStringLiteral("FORNECEDOR"), chaveGrupoOrdem(nota), ParamType::String);
    // The supplier group of :FORNECEDOR: itself, the suppliers of its head office, the head office, and
    // the branches of a head office.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.CODIGO_EMPENHO, O.DATA_EMISSAO, ") + kPrazoPagamento +
            QStringLiteral(" PRAZO_PAGAMENTO FROM KORVA_MAT.ORDEM_COMPRA O "
                           " WHERE TRIM(O.NUMERO_ORDEM) = :NUMERO_ORDEM AND O.CODIGO_FORNECEDOR IN ("
                           "   SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC = :FORNECEDOR "
                           "   UNION SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC_MATRIZ IN "
                           "     (SELECT G.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR G WHERE G.CGC = :FORNECEDOR) "
                           "   UNION SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC IN "
                           "     (SELECT G.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR G WHERE G.CGC = :FORNECEDOR) "
                           "   UNION SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC_MATRIZ = :FORNECEDOR) "
                           " ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA"),
        p);
    if (rs.isEmpty()) {
        r.aborta = true;
        r.recusa = QStringLiteral("Ordem compra inexistente ou não pertence ao mesmo fornecedor da nota !");
        return r;
    }
    OrdemVinculada o;
    o.ano = rs.value(0, 0).toInt();
    o.numero = rs.value(0, 1).toInt();
    o.codigoEmpenho = rs.value(0, 2);
    o.dataEmissao = dataDoValor(rs.value(0, 3));
    o.prazoPagamento = rs.value(0, 4).toString();
    r.ordem = o;
    if (validarEmissaoCompra(c, nota.sequencialCategoria) && nota.dataEmissao.isValid() && o.dataEmissao.isValid() && nota.dataEmissao < o.dataEmissao) {
        r.aborta = true;
        r.recusa = QStringLiteral("A emissão da ordem compra (") + o.dataEmissao.toString(QStringLiteral("dd/MM/yyyy")) +
                   QStringLiteral(") não pode ser maior que a emissão da nota (") + nota.dataEmissao.toString(QStringLiteral("dd/MM/yyyy")) +
                   QStringLiteral(") !");
    }
    return r;
}

} // namespace korva::entry_invoice
