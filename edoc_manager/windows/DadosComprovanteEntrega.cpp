/*
 * Collects what the delivery receipts, their slaughter traceability and the invoice stub list
 * print, and decides which selected NF-e may have a receipt. Selections reach the queries through
 * key lists held per database session, so the caller must fill list 1, list 13 or both on the same
 * connection first. For receipts, one query creates the invoice records, and the item and title
 * queries then attach their rows to them by invoice id before totals and the receipt sentence are
 * finished. Splitting into blocks is separate arithmetic that needs only item counts and the lines
 * per block.
 */
#include "edoc_manager/windows/DadosComprovanteEntrega.h"

#include "edoc_manager/windows/LeituraConferencia.h"
#include "platform/db/Connection.h"
#include "platform/fiscal_print/NotaImpressa.h"

#include <QLocale>

#include <cmath>

namespace korva::edoc_manager {
namespace {

using conferencia::texto;

// Rounds to cents with halves going away from zero: 10.126 becomes 1012.6, then 1013, then 10.13,
// and -10.126 becomes -10.13.
double duasCasas(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The text is empty only when both parts are. With one part missing the separator stays, as in "12
// - " or " - Maria"; notasComprovante relies on that separator to cut the code off again.
QString codigoNome(const QString &codigo, const QString &nome)
{
    return codigo.isEmpty() && nome.isEmpty() ? QString() : codigo + QStringLiteral(" - ") + nome;
}

// Subquery of the invoice ids in key list 1, limited to the current session's entries. The queries
// that append it share one selection, so the list must not change between the three reads of
// notasComprovante.
const QString NotasDaSelecao = QStringLiteral("(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)");

} // namespace

// Works on counts alone. The block's line numbers start at 1 and match ItemComprovante::linha,
// which is numbered the same way within each invoice.
std::vector<BlocoComprovante> blocosComprovante(const std::vector<std::pair<double, int>> &notasItens, int linhas)
{
    std::vector<BlocoComprovante> blocos;
    // Guards the division below: zero lines per block would divide by zero, so there are no blocks
    // at all.
    if (linhas <= 0)
        return blocos;
    for (const auto &[id, itens] : notasItens) {
        const int total = (itens + linhas - 1) / linhas;
        for (int q = 1; q <= total; ++q)
            blocos.push_back({id, q, total, q * linhas - (linhas - 1), q * linhas});
    }
    return blocos;
}

// The ICMS-ST is added once for the line, not per unit. For 12.5 of weight in "KG" at 20.00 with
// 3.10 of ST the result is 250.00 + 3.10 = 253.10, and the volumes play no part.
double valorTotalItemComprovante(const QString &unidade, double peso, double volumes, double valorUnitario, double icmsSt)
{
    // Spaces around the unit and letter case are ignored, so " kg " also selects the weight.
    const double base = unidade.trimmed().compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0 ? peso : volumes;
    return duasCasas(base * valorUnitario + icmsSt);
}

// The total is rounded before it is formatted, and the fixed Brazilian locale gives the point for
// thousands and the comma for decimals.
QString dadosReciboComprovante(const QString &cliente, const QString &cnpj, double total)
{
    static const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    // This local texto hides the column reader of the same name inside the function.
    const QString texto = QStringLiteral("Recebemos de ") + cliente + QStringLiteral(" (") + cnpj + QStringLiteral(") a importância de ") +
                          QStringLiteral("R$ ") + pt.toString(duasCasas(total), 'f', 2);
    return texto.trimmed();
}

// The header query runs first because it decides which invoices exist in the map; the other two
// only add to entries it made. The map keeps the invoices in id order.
std::map<qint64, NotaComprovante> notasComprovante(db::Connection &c)
{
    std::map<qint64, NotaComprovante> notas;
    // NOTA_SAIDA is an inner join, so an invoice without an outgoing invoice is left out; the
    // other joins are optional. Category, charge species and payment condition come from the sales
    // order first and the outgoing invoice second, while the romaneio is taken the other way
    // round. The plate prefers the romaneio's own over the one on the outgoing invoice.
    const db::ResultSet rn = c.query(
        QStringLiteral("SELECT NF.ID_NOTA_FISCAL, NF.ESPECIE, NF.NUMERO_DOCUMENTO, NF.DATA_EMISSAO, NF.NOME_DEST, NF.CNPJ_CPF_DEST, NF.LOGRADOURO_DEST, "
                       "NF.NUMERO_DEST, NF.BAIRRO_DEST, NF.MUNICIPIO_DEST, NF.UF_DEST, NF.CEP_DEST, NF.TELEFONE_DEST, E.RAZAO_SOCIAL EMITENTE, "
                       "EN.CODIGO_ENTIDADE, EN.NOME_FANTASIA FANTASIA, EN.FONE FONE_ENTIDADE, NS.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, CP.DESCRICAO CATEGORIA, "
                       "RP.CODIGO_REPRESENTANTE, RP.NOME_FANTASIA REPRESENTANTE, EC.DESCRICAO ESPECIE_COBRANCA, CD.DESCRICAO CONDICAO, "
                       "P.ORDEM_CARREGAMENTO, COALESCE(NS.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_ROMANEIO) SEQUENCIAL_ROMANEIO, COALESCE(RO.PLACA, NS.PLACA_VEICULO) PLACA, FU.CODIGO_FUNCIONARIO, FU.NOME MOTORISTA "
                       "FROM KORVA_NFE.NOTA_FISCAL NF JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
                       "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA "
                       "LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = NF.ID_ENTIDADE_DEST "
                       "LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
                       "LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = COALESCE(P.SEQUENCIAL_CATEGORIA_PEDIDO, NS.SEQUENCIAL_CATEGORIA_PEDIDO) "
                       "LEFT JOIN KORVA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
                       "LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = COALESCE(P.ID_ESPECIE_COBRANCA, NS.ID_ESPECIE_COBRANCA) "
                       "LEFT JOIN KORVA_VEN.CONDICAO_PAGAMENTO CD ON CD.SEQUENCIAL_CONDICAO_PAGAMENTO = COALESCE(P.SEQUENCIAL_CONDICAO_PAGAMENTO, NS.SEQUENCIAL_CONDICAO_PAGAMENTO) "
                       "LEFT JOIN KORVA_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = COALESCE(NS.SEQUENCIAL_ROMANEIO, P.SEQUENCIAL_ROMANEIO) "
                       "LEFT JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = RO.CODIGO_MOTORISTA "
                       "WHERE NF.ID_NOTA_FISCAL IN ") +
        NotasDaSelecao + QStringLiteral(" ORDER BY NF.ID_NOTA_FISCAL"));
    for (int i = 0; i < rn.rowCount(); ++i) {
        const qint64 id = rn.value(i, 0).toLongLong();
        // The joins can return an invoice more than once; the first row is kept and the others are
        // skipped, so the header is not overwritten.
        if (notas.count(id))
            continue;
        // Creates the entry, which is what lets the item and title loops below find this invoice.
        NotaComprovante &n = notas[id];
        n.idNotaFiscal = double(id);
        n.emitente = texto(rn, i, "EMITENTE");
        n.documento = texto(rn, i, "ESPECIE") + QLatin1Char(' ') + texto(rn, i, "NUMERO_DOCUMENTO");
        // The code comes from the registered entity but the name from the invoice itself, so the
        // receipt shows the name as it was invoiced.
        n.cliente = codigoNome(texto(rn, i, "CODIGO_ENTIDADE"), texto(rn, i, "NOME_DEST"));
        n.cnpj = fiscalprint::documentoBr(texto(rn, i, "CNPJ_CPF_DEST"));
        n.fantasia = texto(rn, i, "FANTASIA");
        const QString numero = texto(rn, i, "NUMERO_DEST"), bairro = texto(rn, i, "BAIRRO_DEST");
        // Number and district each bring their own separator, so a missing one leaves no stray
        // mark: "Rua A, 10 - Centro", or "Rua A - Centro" without the number.
        n.endereco1 = texto(rn, i, "LOGRADOURO_DEST") + (numero.isEmpty() ? QString() : QStringLiteral(", ") + numero) +
                      (bairro.isEmpty() ? QString() : QStringLiteral(" - ") + bairro);
        n.endereco2 = fiscalprint::cepBr(texto(rn, i, "CEP_DEST")) + QStringLiteral(" - ") + texto(rn, i, "MUNICIPIO_DEST") +
                      QStringLiteral(" - ") + texto(rn, i, "UF_DEST");
        const QString fone = texto(rn, i, "TELEFONE_DEST");
        // The phone on the invoice has priority; the entity's phone is only the fallback.
        n.fones = fone.isEmpty() ? texto(rn, i, "FONE_ENTIDADE") : fone;
        n.dataEmissao = rn.value(i, QStringLiteral("DATA_EMISSAO")).toDate();
        n.sequencialPedido = rn.value(i, QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble();
        n.pedido = texto(rn, i, "NUMERO_PEDIDO");
        // Without an order number the order's internal sequence is shown instead; with no sales
        // order both can be empty.
        if (n.pedido.isEmpty())
            n.pedido = texto(rn, i, "SEQUENCIAL_PEDIDO");
        n.categoria = texto(rn, i, "CATEGORIA");
        n.agente = codigoNome(texto(rn, i, "CODIGO_REPRESENTANTE"), texto(rn, i, "REPRESENTANTE"));
        n.especieCobranca = texto(rn, i, "ESPECIE_COBRANCA");
        n.condicaoPagamento = texto(rn, i, "CONDICAO");
        n.ordemCarregamento = texto(rn, i, "ORDEM_CARREGAMENTO");
        n.motorista = codigoNome(texto(rn, i, "CODIGO_FUNCIONARIO"), texto(rn, i, "MOTORISTA"));
        n.placa = texto(rn, i, "PLACA");
        n.romaneio = texto(rn, i, "SEQUENCIAL_ROMANEIO");
    }

    // The item lines, numbered within their invoice.
    const db::ResultSet ri = c.query(QStringLiteral("SELECT ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_VOLUMES, "
                                                    "VALOR_UNITARIO, VALOR_ICMS_ST FROM KORVA_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL IN ") +
                                     NotasDaSelecao + QStringLiteral(" ORDER BY ID_NOTA_FISCAL, ID_ITEM_NOTA"));
    for (int i = 0; i < ri.rowCount(); ++i) {
        // Items are looked up, not inserted: using notas[id] here would create invoices with no
        // header for those the first query left out.
        const auto it = notas.find(ri.value(i, 0).toLongLong());
        if (it == notas.end())
            continue;
        NotaComprovante &n = it->second;
        ItemComprovante item;
        // Taken from the size before the push, so it starts at 1 for each invoice. The order by
        // ID_ITEM_NOTA keeps the numbering the same from one read to the next, which the block
        // ranges depend on.
        item.linha = int(n.itens.size()) + 1;
        item.codigo = texto(ri, i, "CODIGO_PRODUTO");
        item.descricao = texto(ri, i, "DESCRICAO");
        item.unidade = texto(ri, i, "UNIDADE_MEDIDA");
        item.peso = ri.value(i, 4).toDouble();
        item.volumes = ri.value(i, 5).toDouble();
        item.valorUnitario = ri.value(i, 6).toDouble();
        item.valorIcmsSt = ri.value(i, 7).toDouble();
        // Needs the unit, weight, volumes, price and ST read above. The value is already rounded
        // per line, so the invoice total adds up to the printed lines.
        item.valorTotal = valorTotalItemComprovante(item.unidade, item.peso, item.volumes, item.valorUnitario, item.valorIcmsSt);
        n.totalVolumes += item.volumes;
        n.totalPeso += item.peso;
        n.totalValor += item.valorTotal;
        n.itens.push_back(item);
    }

    // The receivable titles of each invoice, by due date.
    const db::ResultSet rt = c.query(QStringLiteral("SELECT NS.ID_NOTA_FISCAL, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT "
                                                    "JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = RT.SEQUENCIAL_TITULO_RECEBER "
                                                    "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA "
                                                    "WHERE NS.ID_NOTA_FISCAL IN ") +
                                     NotasDaSelecao + QStringLiteral(" ORDER BY NS.ID_NOTA_FISCAL, T.DATA_VENCIMENTO, T.NUMERO_TITULO"));
    for (int i = 0; i < rt.rowCount(); ++i) {
        const auto it = notas.find(rt.value(i, 0).toLongLong());
        // The due-date order comes from the query and is kept by appending. An invoice without
        // titles keeps an empty list.
        if (it != notas.end())
            it->second.titulos.push_back({texto(rt, i, "NUMERO_TITULO"), rt.value(i, 2).toDate(), rt.value(i, 3).toDouble()});
    }
    // Runs after all items are in, because the receipt sentence quotes the final total.
    for (auto &[id, n] : notas) {
        // The lines are already in cents; rounding the sum removes the small binary error that
        // adding doubles can leave.
        n.totalValor = duasCasas(n.totalValor);
        // Cuts the code off the client text for the receipt sentence. Only the first separator
        // counts, so "101 - Silva - Filial" gives "Silva - Filial"; when there is no code, " -
        // Silva" is cut at position 0 and gives "Silva". The 3 is the length of the separator.
        const int traco = n.cliente.indexOf(QStringLiteral(" - "));
        n.dadosRecibo = dadosReciboComprovante(traco >= 0 ? n.cliente.mid(traco + 3) : n.cliente, n.cnpj, n.totalValor);
    }
    return notas;
}

// One condition is enough. A situation outside the three letters with emission form 1 and flag 0
// is refused; the same invoice with form 2, or with a nonzero flag, is accepted. The letters are
// compared with case.
bool comprovantePermitido(const NFeComprovante &nota)
{
    static const QStringList impressas{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("G")};
    return impressas.contains(nota.situacao) || nota.formaEmissao != 1 || nota.geraDocSemValidadeFiscal != 0;
}

// Returns accepted and refused invoices alike, in date, series and number order; the decision
// itself is left to comprovantePermitido.
QList<NFeComprovante> nfeSelecionadasComprovante(db::Connection &c)
{
    // The category flag is a subquery with MAX so that an invoice with several outgoing invoices
    // still gives one row, and a single flagged category is enough to set it. With no category
    // found it yields null.
    const db::ResultSet r = c.query(QStringLiteral("SELECT NF.ID_NOTA_FISCAL, NF.SITUACAO, NF.NUMERO_DOCUMENTO, NF.FORMA_EMISSAO, "
                                                   "(SELECT MAX(CP.GERA_DOC_SEM_VALIDADE_FISCAL) FROM KORVA_MAT.NOTA_SAIDA NS "
                                                   "JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO "
                                                   "WHERE NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL) GERA_DOC "
                                                   "FROM KORVA_NFE.NOTA_FISCAL NF WHERE NF.ID_NOTA_FISCAL IN ") +
                                    NotasDaSelecao + QStringLiteral(" ORDER BY NF.DATA_EMISSAO, NF.SERIE, NF.NUMERO_DOCUMENTO, NF.ID_NOTA_FISCAL"));
    QList<NFeComprovante> notas;
    // The braces fill NFeComprovante by position, so the order must follow its fields. A null
    // emission form is read as 1, the normal one; read as 0 it would differ from 1 and let the
    // invoice through comprovantePermitido.
    for (int i = 0; i < r.rowCount(); ++i)
        notas << NFeComprovante{r.value(i, 0).toDouble(), texto(r, i, "SITUACAO"), texto(r, i, "NUMERO_DOCUMENTO"),
                                r.value(i, 3).isNull() ? 1 : r.value(i, 3).toInt(), r.value(i, 4).toInt()};
    return notas;
}

// Joins the numbers into one sentence, for example "10, 11", and adds the second line only when
// other documents were printed. The caller is expected to pass at least one number, as the
// sentence is built even for an empty list.
QString avisoComprovantesRecusados(const QStringList &numeros, bool outrosImpressos)
{
    QString aviso = QStringLiteral("Os Documentos ") + numeros.join(QStringLiteral(", ")) +
                    QStringLiteral(" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!");
    if (outrosImpressos)
        aviso += QLatin1Char('\n') + QStringLiteral("OS outros Documentos Selecionados foram impressos!");
    return aviso;
}

// Looks up one invoice by id without using the key lists. It reads the category from the outgoing
// invoice, as nfeSelecionadasComprovante does, and not from the sales order.
int geraDocSemValidadeFiscal(db::Connection &c, double idNotaFiscal)
{
    return c.scalar(QStringLiteral("SELECT CP.GERA_DOC_SEM_VALIDADE_FISCAL FROM KORVA_MAT.NOTA_SAIDA NS "
                                   "JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO "
                                   "WHERE NS.ID_NOTA_FISCAL = :ID"),
                    db::Params{}.set(QStringLiteral("ID"), idNotaFiscal, db::ParamType::Float))
        .toInt();
}

// Only the value 1 turns the payment receipt on; any other number counts as off.
bool imprimeReciboPagamentoEntrega(db::Connection &c, double codigoEmpresa)
{
    return c.scalar(QStringLiteral("SELECT IMPRIME_RECIBO_PGTO_ENTREGA FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                    db::Params{}.set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float))
               .toInt() == 1;
}

// Uses both key lists at once: 13 must hold the sales orders and 1 their invoices, and a row has
// to match both. The chain from order item batch to slaughter batch is made of inner joins, so a
// batch that cannot be followed back to a slaughter gives no row. The company parameter is also an
// inner join, which makes the result empty for companies that do not print traceability.
std::vector<RastreabilidadeComprovante> rastreabilidadeComprovante(db::Connection &c)
{
    // The species is fetched by a subquery with MAX, since a cattle purchase order can have
    // several receipts and a join would repeat the batch for each one.
    const db::ResultSet r = c.query(QStringLiteral(
        "SELECT (SELECT MAX(GE.DESCRICAO) FROM KORVA_PEC.RECEBIMENTO_GADO RG JOIN KORVA_PEC.GRUPO_ESPECIE GE ON GE.ID_GRUPO_ESPECIE = RG.ID_GRUPO_ESPECIE "
        "         WHERE RG.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO) ESPECIE_ANIMAL, "
        "RA.SEQUENCIAL_ABATE, LA.DATA_ABATE, L.QUANTIDADE, PR.DESCRICAO PRODUTO, L.PESO, I.VALOR_UNITARIO, "
        "EN.CODIGO_ENTIDADE, NF.NOME_DEST, NF.CNPJ_CPF_DEST, NF.LOGRADOURO_DEST, NF.NUMERO_DEST, NF.BAIRRO_DEST, NF.MUNICIPIO_DEST, NF.UF_DEST, "
        "NF.CEP_DEST, CD.DESCRICAO CONDICAO, P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO, NF.ESPECIE, NF.NUMERO_DOCUMENTO, NF.DATA_EMISSAO "
        "FROM KORVA_VEN.PEDIDO P "
        "JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
        "JOIN KORVA_VEN.ITEM_PEDIDO_LOTE L ON L.ID_ITEM_PEDIDO = I.ID_ITEM_PEDIDO "
        "JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = L.ID_LOTE "
        "JOIN KORVA_PCP.QUARTEIO Q ON Q.ID_QUARTEIO = LE.ID_QUARTEIO "
        "JOIN KORVA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE "
        "JOIN KORVA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE "
        "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
        "JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL "
        "JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NF.CODIGO_EMPRESA AND PV.IMP_RASTREAB_COMPROV_ENTREGA = 1 "
        "LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
        "LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = NF.ID_ENTIDADE_DEST "
        "LEFT JOIN KORVA_VEN.CONDICAO_PAGAMENTO CD ON CD.SEQUENCIAL_CONDICAO_PAGAMENTO = COALESCE(P.SEQUENCIAL_CONDICAO_PAGAMENTO, NS.SEQUENCIAL_CONDICAO_PAGAMENTO) "
        "WHERE P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 13 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) "
        "AND NF.ID_NOTA_FISCAL IN ") + NotasDaSelecao +
        QStringLiteral(" ORDER BY NF.NOME_DEST, RA.SEQUENCIAL_ABATE, L.ID_ITEM_PEDIDO_LOTE"));
    std::vector<RastreabilidadeComprovante> out;
    for (int i = 0; i < r.rowCount(); ++i) {
        RastreabilidadeComprovante t;
        t.especie = texto(r, i, "ESPECIE_ANIMAL");
        t.sequenciaAbate = r.value(i, QStringLiteral("SEQUENCIAL_ABATE")).toInt();
        t.dataAbate = r.value(i, QStringLiteral("DATA_ABATE")).toDate();
        t.quantidade = r.value(i, QStringLiteral("QUANTIDADE")).toDouble();
        t.produto = texto(r, i, "PRODUTO");
        t.peso = r.value(i, QStringLiteral("PESO")).toDouble();
        t.valorUnitario = r.value(i, QStringLiteral("VALOR_UNITARIO")).toDouble();
        // The batch value is weight times price whatever the unit, and without ICMS-ST, unlike the
        // receipt's item value: 100.5 at 18.30 gives 1839.15.
        t.valorTotal = duasCasas(t.peso * t.valorUnitario);
        t.cliente = codigoNome(texto(r, i, "CODIGO_ENTIDADE"), texto(r, i, "NOME_DEST"));
        t.cnpj = fiscalprint::documentoBr(texto(r, i, "CNPJ_CPF_DEST"));
        const QString numero = texto(r, i, "NUMERO_DEST"), bairro = texto(r, i, "BAIRRO_DEST");
        t.endereco1 = texto(r, i, "LOGRADOURO_DEST") + (numero.isEmpty() ? QString() : QStringLiteral(", ") + numero) +
                      (bairro.isEmpty() ? QString() : QStringLiteral(" - ") + bairro);
        t.endereco2 = fiscalprint::cepBr(texto(r, i, "CEP_DEST")) + QStringLiteral(" - ") + texto(r, i, "MUNICIPIO_DEST") + QStringLiteral(" - ") +
                      texto(r, i, "UF_DEST");
        t.condicaoPagamento = texto(r, i, "CONDICAO");
        t.pedido = texto(r, i, "NUMERO_PEDIDO");
        // Same fallback as on the receipt, so both show the same order identification.
        if (t.pedido.isEmpty())
            t.pedido = texto(r, i, "SEQUENCIAL_PEDIDO");
        t.documento = texto(r, i, "ESPECIE") + QLatin1Char(' ') + texto(r, i, "NUMERO_DOCUMENTO");
        t.data = r.value(i, QStringLiteral("DATA_EMISSAO")).toDate();
        out.push_back(t);
    }
    return out;
}

// Joins two kinds of NF-e in one list: those with a sales order, and those without one whose
// origin is not 'A'. The shared SQL pieces keep the columns and filters of both halves alike.
std::vector<Canhoto> canhotos(db::Connection &c)
{
    // Here key list 13 holds invoice ids, while rastreabilidadeComprovante reads sales orders from
    // the same list; it must be refilled when going from one use to the other.
    const QString notas = QStringLiteral("(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 13 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)");
    // Ends with a comma because each half of the UNION adds its own five columns after it.
    const QString comum = QStringLiteral("NF.CNPJ_CPF_DEST, NF.NOME_DEST, NF.NUMERO_DOCUMENTO, NF.SERIE, NF.DATA_EMISSAO, NF.VALOR_TOTAL, NF.SITUACAO, "
                                         "NF.CHAVE_ACESSO, E.RAZAO_SOCIAL, ");
    const QString base = QStringLiteral(" FROM KORVA_NFE.NOTA_FISCAL NF JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
                                        "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA ");
    // Applied to both halves, so the company restriction and the NFe species hold for the whole
    // list.
    const QString filtro = QStringLiteral("NF.ESPECIE = 'NFe' AND NF.ID_NOTA_FISCAL IN ") + notas +
                           QStringLiteral(" AND NF.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS)");
    // The halves must have the same number of columns in the same order, and the aliases read
    // below come from the first one. The second half fills representative, order and charge
    // species with NULL and takes romaneio and plate from the outgoing invoice. COALESCE on the
    // origin matters: a null compared with 'A' would not be true, and the invoice would drop out.
    // The outer SELECT lets the ORDER BY sort both halves together by alias.
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT * FROM (SELECT ") + comum +
        QStringLiteral("RP.NOME_FANTASIA REPRESENTANTE, P.NUMERO_PEDIDO PEDIDO, EC.DESCRICAO ESPECIE_COBRANCA, P.SEQUENCIAL_ROMANEIO ROMANEIO, "
                       "RO.PLACA PLACA") +
        base +
        QStringLiteral("JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
                       "LEFT JOIN KORVA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE "
                       "LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA "
                       "LEFT JOIN KORVA_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO WHERE ") +
        filtro + QStringLiteral(" UNION SELECT ") + comum +
        QStringLiteral("NULL, NULL, NULL, NS.SEQUENCIAL_ROMANEIO, NS.PLACA_VEICULO") + base + QStringLiteral("WHERE ") + filtro +
        QStringLiteral(" AND COALESCE(NF.ORIGEM, ' ') <> 'A' AND NS.SEQUENCIAL_PEDIDO IS NULL) K ORDER BY ROMANEIO, DATA_EMISSAO, NUMERO_DOCUMENTO"));
    std::vector<Canhoto> lista;
    for (int i = 0; i < r.rowCount(); ++i) {
        Canhoto k;
        k.cnpjCliente = fiscalprint::documentoBr(texto(r, i, "CNPJ_CPF_DEST"));
        k.cliente = texto(r, i, "NOME_DEST");
        k.numero = texto(r, i, "NUMERO_DOCUMENTO");
        k.serie = texto(r, i, "SERIE");
        k.data = r.value(i, QStringLiteral("DATA_EMISSAO")).toDate();
        k.valorTotal = r.value(i, QStringLiteral("VALOR_TOTAL")).toDouble();
        k.situacao = texto(r, i, "SITUACAO");
        k.chaveAcesso = texto(r, i, "CHAVE_ACESSO");
        k.empresa = texto(r, i, "RAZAO_SOCIAL");
        k.representante = texto(r, i, "REPRESENTANTE");
        // Empty for invoices of the second half; unlike on the receipt, no order sequence is put
        // in its place.
        k.pedido = texto(r, i, "PEDIDO");
        k.especieCobranca = texto(r, i, "ESPECIE_COBRANCA");
        k.romaneio = texto(r, i, "ROMANEIO");
        k.placa = texto(r, i, "PLACA");
        lista.push_back(k);
    }
    return lista;
}

} // namespace korva::edoc_manager
