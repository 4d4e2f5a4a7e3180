/*
 * Builds and posts the JSON notice that tells a webhooks API which products of a document were
 * turned into other products. Two queries share one pair of parameters: the first finds the
 * document's header, the second sums what moved per origin, destination and warehouse, and the
 * kind given by the caller switches on a single branch of each union. Rows become JSON objects
 * under lower-case column names, the item list is nested in the header's data, and the whole is
 * wrapped in the head supplied by the registry's client, which also sends it. Failures while
 * building or sending come back as text, with "OK" for success or nothing to send. The entry
 * invoice code reaches the post through a function slot filled by the registration at the end.
 */
#include "integrations/core/Reclassificacao.h"

#include "entry_invoice/core/FechamentoNota.h"
#include "integrations/core/Conexao.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/ResultSet.h"


namespace korva::integrations {

using db::Params;
using db::ParamType;

namespace {

// The API and resource names go together to the check that the resource is enabled and to the
// lookup of the service name, so both calls must keep using this same pair; the resource name is
// also written into the head of the body.
const QString kApi = QStringLiteral("BrenvikaWebhooks");
const QString kRecurso = QStringLiteral("Reclassificacao");

// The document of each kind: a reclassification production order ("OP"), an entry invoice whose received
// products are stocked as other products ("NF"), the shipped batches of a shipping list booked as other
// products ("FAT"), a deboning production order ("EP"). One row per document found, the earliest first.
const QString kCabecalho = QStringLiteral(
    "select codigo_empresa, data, documento from (\n"
    " select tp.codigo_empresa, tp.data_criacao data, 'OP' || tp.id_tabela_pcp documento\n"
    "   from korva_pcp.tabela_pcp tp\n"
    "  where 'OP' = :tipo and tp.id_tabela_pcp = :id_reclassificacao and tp.operacao = 'C'\n"
    "    and exists (select 1 from korva_pcp.ordem_producao op\n"
    "                  join korva_ven.produto po on po.sequencial_produto = op.sequencial_produto\n"
    "                  join korva_mat.material m on m.codigo_material = po.codigo_material\n"
    "                  join korva_fis.tipo_item_efd te on te.id_tipo_item_efd = m.id_tipo_item_efd\n"
    "                  join korva_pcp.item_tabela_pcp it on it.id_tabela_pcp = op.id_tabela_pcp\n"
    "                  join korva_pcp.lote_entrada le on le.id_tabela_pcp = it.id_tabela_pcp and le.sequencial_produto = it.sequencial_produto\n"
    "                 where op.id_tabela_pcp = tp.id_tabela_pcp)\n"
    " union all\n"
    " select ne.codigo_empresa, ne.data_entrada, 'NE' || ne.sequencial_nota_entrada\n"
    "   from korva_mat.nota_entrada ne\n"
    "  where 'NF' = :tipo and ne.sequencial_nota_entrada = :id_reclassificacao\n"
    "    and exists (select 1 from korva_mat.fornecedor f\n"
    "                  join korva_ven.recepcao_produto r on r.id_entidade = f.id_entidade\n"
    "                  join korva_ven.item_recepcao_produto irp on irp.id_recepcao_produto = r.id_recepcao_produto\n"
    "                 where f.codigo_fornecedor = ne.codigo_fornecedor and r.numero_nota_entrada = ne.nota_entrada and r.serie = ne.serie\n"
    "                   and exists (select 1 from korva_ven.composicao c\n"
    "                                 join korva_ven.produto pp on pp.sequencial_produto = c.sequencial_produto\n"
    "                                where (c.sequencial_produto_componente = irp.sequencial_produto or c.sequencial_produto = irp.sequencial_produto)\n"
    "                                  and pp.codigo_material in (select ie.codigo_material from korva_mat.item_entrada ie\n"
    "                                                              where ie.sequencial_nota_entrada = ne.sequencial_nota_entrada)))\n"
    " union all\n"
    " select p.codigo_empresa, p.data_emissao, 'ROM' || p.sequencial_romaneio\n"
    "   from korva_ven.pedido p\n"
    "  where 'FAT' = :tipo and p.sequencial_romaneio = :id_reclassificacao\n"
    "    and exists (select 1 from korva_ven.item_pedido ip\n"
    "                  join korva_ven.conta_corrente_produto cc on cc.sequencial_conta_corrente = ip.seq_conta_corrente_entrada\n"
    "                  join korva_ven.produto pr on pr.sequencial_produto = cc.sequencial_produto\n"
    "                  join korva_mat.material m on m.codigo_material = pr.codigo_material\n"
    "                  join korva_fis.tipo_item_efd te on te.id_tipo_item_efd = m.id_tipo_item_efd\n"
    "                 where ip.sequencial_pedido = p.sequencial_pedido\n"
    "                   and exists (select 1 from korva_ven.item_pedido_lote l where l.id_item_pedido = ip.id_item_pedido))\n"
    " union all\n"
    " select tp.codigo_empresa, tp.data_criacao, 'EP' || tp.id_tabela_pcp\n"
    "   from korva_pcp.tabela_pcp tp\n"
    "  where 'EP' = :tipo and tp.id_tabela_pcp = :id_reclassificacao\n"
    "    and exists (select 1 from korva_pcp.ordem_producao op\n"
    "                  join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao\n"
    "                  join korva_ven.composicao c on c.sequencial_produto = op.sequencial_produto\n"
    "                  join korva_ven.produto filho on filho.sequencial_produto = c.sequencial_produto_componente\n"
    "                 where op.id_tabela_pcp = tp.id_tabela_pcp)\n"
    ") cabecalho order by data, documento");

// What moved, from which product to which, per warehouse; rows whose origin is their destination are left out.
const QString kItens = QStringLiteral(
    "select origem codigo_produto_origem, almoxarifado codigo_almoxarifado_origem, ' ' id_endereco_origem,\n"
    "       destino codigo_produto_destino, almoxarifado codigo_almoxarifado_destino, ' ' id_endereco_destino, quantidade, peso\n"
    "  from (\n"
    " select po.codigo_produto origem, pi.codigo_produto destino, le.codigo_almoxarifado almoxarifado, count(*) quantidade, sum(le.peso) peso\n"
    "   from korva_pcp.tabela_pcp tp\n"
    "   join korva_pcp.ordem_producao op on op.id_tabela_pcp = tp.id_tabela_pcp\n"
    "   join korva_ven.produto po on po.sequencial_produto = op.sequencial_produto\n"
    "   join korva_pcp.item_tabela_pcp it on it.id_tabela_pcp = tp.id_tabela_pcp\n"
    "   join korva_ven.produto pi on pi.sequencial_produto = it.sequencial_produto\n"
    "   join korva_pcp.lote_entrada le on le.id_tabela_pcp = tp.id_tabela_pcp and le.sequencial_produto = it.sequencial_produto\n"
    "  where 'OP' = :tipo and tp.id_tabela_pcp = :id_reclassificacao and tp.operacao = 'C'\n"
    "  group by po.codigo_produto, pi.codigo_produto, le.codigo_almoxarifado\n"
    " union all\n"
    " select origem, destino, almoxarifado, sum(quantidade), sum(peso)\n"
    "   from (select (select max(pp.codigo_material) from korva_ven.composicao c\n"
    "                   join korva_ven.produto pp on pp.sequencial_produto = c.sequencial_produto\n"
    "                  where (c.sequencial_produto_componente = irp.sequencial_produto or c.sequencial_produto = irp.sequencial_produto)\n"
    "                    and pp.codigo_material in (select ie.codigo_material from korva_mat.item_entrada ie\n"
    "                                                where ie.sequencial_nota_entrada = ne.sequencial_nota_entrada)) origem,\n"
    "                pr.codigo_material destino, irp.codigo_almoxarifado almoxarifado, irp.peso peso,\n"
    "                case when pr.romaneio_composicao = 1\n"
    "                     then (select sum(c2.quantidade) from korva_ven.composicao c2 where c2.sequencial_produto = pr.sequencial_produto)\n"
    "                     when coalesce(pr.apuracao_quantidade_expedida, 0) = 0 then 1\n"
    "                     when coalesce(irp.quantidade, 0) = 0 then 1\n"
    "                     else irp.quantidade end quantidade\n"
    "           from korva_mat.nota_entrada ne\n"
    "           join korva_mat.fornecedor f on f.codigo_fornecedor = ne.codigo_fornecedor\n"
    "           join korva_ven.recepcao_produto r on r.numero_nota_entrada = ne.nota_entrada and r.serie = ne.serie and r.id_entidade = f.id_entidade\n"
    "           join korva_ven.item_recepcao_produto irp on irp.id_recepcao_produto = r.id_recepcao_produto\n"
    "           join korva_ven.produto pr on pr.sequencial_produto = irp.sequencial_produto\n"
    "          where 'NF' = :tipo and ne.sequencial_nota_entrada = :id_reclassificacao) recebido\n"
    "  where origem is not null\n"
    "  group by origem, destino, almoxarifado\n"
    " union all\n"
    " select pl.codigo_produto, pc.codigo_produto, l.codigo_almoxarifado, count(*), sum(l.peso)\n"
    "   from korva_ven.pedido p\n"
    "   join korva_ven.item_pedido ip on ip.sequencial_pedido = p.sequencial_pedido\n"
    "   join korva_ven.item_pedido_lote l on l.id_item_pedido = ip.id_item_pedido\n"
    "   join korva_ven.produto pl on pl.sequencial_produto = l.sequencial_produto\n"
    "   join korva_ven.conta_corrente_produto cc on cc.sequencial_conta_corrente = ip.seq_conta_corrente_entrada\n"
    "   join korva_ven.produto pc on pc.sequencial_produto = cc.sequencial_produto\n"
    "  where 'FAT' = :tipo and p.sequencial_romaneio = :id_reclassificacao\n"
    "  group by pl.codigo_produto, pc.codigo_produto, l.codigo_almoxarifado\n"
    " union all\n"
    " select filho.codigo_material, po.codigo_produto, po.codigo_almoxarifado, count(*), sum(pd.peso)\n"
    "   from korva_pcp.tabela_pcp tp\n"
    "   join korva_pcp.ordem_producao op on op.id_tabela_pcp = tp.id_tabela_pcp\n"
    "   join korva_ven.produto po on po.sequencial_produto = op.sequencial_produto\n"
    "   join korva_ven.composicao c on c.sequencial_produto = op.sequencial_produto\n"
    "   join korva_ven.produto filho on filho.sequencial_produto = c.sequencial_produto_componente\n"
    "   join korva_pec.pesagem_desossa pd on pd.id_ordem_producao = op.id_ordem_producao\n"
    "   join korva_ven.conta_corrente_produto cc on cc.sequencial_produto = filho.sequencial_produto and cc.documento = tp.id_tabela_pcp\n"
    "        and cc.operacao = 'S' and cc.quantidade > 0 and cc.quantidade2 > 0 and cc.id_pesagem_desossa = pd.id_pesagem_desossa\n"
    "   join korva_mat.tipo_movimentacao tm on tm.id_tipo_movimentacao = cc.id_tipo_movimentacao and tm.classificacao = 'R'\n"
    "  where 'EP' = :tipo and tp.id_tabela_pcp = :id_reclassificacao\n"
    "  group by filho.codigo_material, po.codigo_produto, po.codigo_almoxarifado\n"
    ") movimento\n"
    " where origem <> destino\n"
    " order by origem, destino");

// A column's value as the API takes it: texts as strings, numbers as numbers, date and time as
// "yyyy-mm-dd hh:nn:ss", dates as "yyyy-mm-dd", an empty column as null.
QJsonValue json(const QVariant &v)
{
    // Null is tested before the type: a null that still carries a date type would otherwise reach
    // its branch and go out as an empty string instead of a JSON null.
    if (v.isNull())
        return QJsonValue();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        // The text has neither milliseconds nor a zone offset, so the receiver gets the clock time
        // just as the column holds it.
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // Text is returned before the numeric attempt below, so a product code stored as "00123"
        // keeps its zeros and stays a JSON string.
        return v.toString();
    default:
        break;
    }
    bool numero = false;
    // Integers, decimals and booleans convert here (true becomes 1). A double holds whole numbers
    // exactly only up to 2^53. A type with no numeric form, such as a time, leaves the flag false
    // and goes out as its text.
    const double d = v.toDouble(&numero);
    return numero ? QJsonValue(d) : QJsonValue(v.toString());
}

// A row with its columns in the query's order, named in lower case.
ObjetoJson linha(const db::ResultSet &r, int row)
{
    ObjetoJson o;
    // The column aliases of the two queries are the API's key names, so renaming an alias changes
    // the body: a column reported as "CODIGO_EMPRESA" is sent as "codigo_empresa".
    for (int c = 0; c < r.columnCount(); ++c)
        o.add(r.columns().at(c).name.toLower(), json(r.value(row, c)));
    return o;
}

// Both queries name the same two parameters, so one set serves them both. The kind is bound as
// received, without trimming or a change of case; one that matches no branch yields no header row
// and therefore no post.
Params parametros(const QString &id, const QString &tipo)
{
    bool numero = false;
    // The key is compared as a number: " 15 " becomes 15, while an empty text, "abc" or "1,5"
    // fails to convert and searches for key 0 instead of raising.
    const double chave = id.trimmed().toDouble(&numero);
    return Params{}.set(QStringLiteral("id_reclassificacao"), numero ? chave : 0.0, ParamType::Float).set(QStringLiteral("tipo"), tipo, ParamType::String);
}

} // namespace

// Header first, items second: a missing header means there is nothing to report and gives an empty
// object, while a header without items is an error. Callers must tell the two apart, since only
// the second one throws.
ObjetoJson TReclassificacao::corpo(const QString &AId_Reclassificacao, const QString &AOperacao, const QString &ATipoReclassificacao)
{
    const Params p = parametros(AId_Reclassificacao, ATipoReclassificacao);
    const db::ResultSet cabecalho = m_c.query(kCabecalho, p);
    if (cabecalho.isEmpty())
        return {};
    // Quantity and weight are totals per origin, destination and warehouse. For an "OP" with one
    // production order and one table item, three lots of 10, 9.5 and 10.5 in the same warehouse
    // become one item with quantity 3 and weight 30.
    const db::ResultSet itens = m_c.query(kItens, p);
    // The item query is stricter than the header query, so this can happen to a document that was
    // found. A shipping list whose batches of product 100 are booked as product 100 again has a
    // header, but its row is dropped because origin equals destination. For "EP", weighings
    // without their matching stock movement drop out too.
    if (itens.isEmpty())
        throw core::Error(QStringLiteral("Não foi encontrado o item para a Reclassificacao informada: ") + AId_Reclassificacao);
    QList<ObjetoJson> lista;
    for (int i = 0; i < itens.rowCount(); ++i)
        lista << linha(itens, i);
    // Only the first header row is used. A shipping list gives one row per qualifying order, all
    // with the same document text, so the company and date sent are those of the order that sorts
    // first.
    ObjetoJson dados = linha(cabecalho, 0);
    dados.add(QStringLiteral("itens"), lista);
    // The head receives the operation already translated by the client and the id as the caller
    // wrote it, not the number used in the queries.
    ObjetoJson objeto = TConexao::RetornaHeadJson(kRecurso, TConexao::RetornaOperacao(AOperacao), AId_Reclassificacao);
    objeto.add(QStringLiteral("dados"), dados);
    return objeto;
}

// The result is always to be read as text: anything other than "OK" is a failure message or, when
// the caller asked for it, the API's answer.
QString TReclassificacao::Post_Reclassificacao(const QString &AId_Reclassificacao, const QString &AOperacao, const QString &ATipoReclassificacao,
                                               const QString &AJsonRetorno)
{
    TConexao conexao(m_c, m_tempoLimiteMs);
    // Checked before any document query runs, so an installation without this resource pays for
    // neither query. The check stands outside the try block, so an exception from it goes on to
    // the caller.
    if (!conexao.RecursoHabilitado(kApi, kRecurso))
        return QStringLiteral("OK");
    try {
        const ObjetoJson objeto = corpo(AId_Reclassificacao, AOperacao, ATipoReclassificacao);
        // Must come before the request, or a document without reclassification would be posted
        // with an empty body.
        if (objeto.isEmpty())
            return QStringLiteral("OK");
        int status = 0;
        // The fixed "I" stays for updates and deletes too, because the notice always goes out as a
        // POST; the real operation travels in the head and in the separate operation argument.
        return conexao.RequestJson(kApi, QStringLiteral("I"), conexao.RetornaNomeServico(kApi, kRecurso), AId_Reclassificacao, objeto, status, AOperacao,
                                   AJsonRetorno);
    } catch (...) {
        // Covers the missing items error, database errors and whatever the request throws, so a
        // failed notice reaches the caller as a message and not as an exception.
        return core::exceptionMessage(std::current_exception());
    }
}

// Has to run before an invoice is closed or reopened for the notice to go through this code.
// Running it again just assigns the same function.
void registraReclassificacao()
{
    entry_invoice::servicoReclassificacao() = [](const QString &id, const QString &operacao, const QString &tipo, const QString &jsonRetorno) {
        // The database is looked up by name at each call, not at registration, so registering does
        // not require it to be available yet. The lambda captures nothing that could outlive its
        // owner.
        db::Database *banco = db::Database::byName(QStringLiteral("Data_Base"));
        // Reported as text like other failures. The lambda declares no return type, so each of its
        // returns must yield a QString.
        if (!banco)
            return QStringLiteral("O banco de dados \"Data_Base\" não está disponível.");
        // No time limit is given, so the default of 10000 ms applies to posts made through the
        // slot. The object lives for this one call.
        TReclassificacao r(banco->connection());
        return r.Post_Reclassificacao(id, operacao, tipo, jsonRetorno);
    };
}

} // namespace korva::integrations
