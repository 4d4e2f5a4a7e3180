// The Ravex calls of the trip monitoring: the invoiced trip of a shipping list (the trip, one delivery per
// order, the authorised NF-e with their CT-e, the invoice lines) and its cancellation, and the vehicle of a
// load with its fleet type and carrier. Every object the service accepts keeps the id the reply returns
// ("data") in the row it came from, and a row that has one is not sent again: a send that stopped half-way
// is finished by the next one.

#include "integrations/core/MonitoramentoViagens.h"
#include "integrations/core/MonitoramentoViagensInterno.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"

namespace korva::integrations {

using db::Params;
using db::ParamType;
using internal::linha;
using internal::NoJson;
using internal::retornoOuErro;
using internal::texto;

namespace internal {

// Writes the moment's own clock fields with milliseconds and appends Z as plain text, without
// converting between time zones: 14:05:09 and 7 ms ends in T14:05:09.007Z.
QString isoUtc(const QDateTime &momento)
{
    // An invalid moment gives a null string instead of a lone Z. corpoDaNota tests the date itself
    // before calling, because it needs a JSON null there and not a text.
    if (!momento.isValid())
        return QString();
    return momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// Works on a copy and changes each comma, so 1250,5 becomes 1250.5. The input is expected without
// thousands separators: 1.250,5 would become 1.250.5, which is no number.
QString comPonto(const QString &t)
{
    return QString(t).replace(QLatin1Char(','), QLatin1Char('.'));
}

// Builds a value that goes out without quotes, while campo always builds a text. The argument is
// not checked: whatever is neither null, true nor false is taken as a number, so pass only valid
// JSON literals.
NoJson literal(const char *valor)
{
    NoJson n;
    const QLatin1String v(valor);
    // Relies on a default NoJson being JSON null, so the type and value stay untouched.
    if (v == QLatin1String("null"))
        return n;
    n.tipo = (v == QLatin1String("true") || v == QLatin1String("false")) ? NoJson::Tipo::Logico : NoJson::Tipo::Numero;
    n.valor = v;
    return n;
}

// Puts row values into the placeholders of a configured address, each passed through segmento so
// that it fits as one path segment. A placeholder missing from the address is simply not replaced.
QString comValores(const QString &url, const QList<std::pair<QString, QString>> &valores)
{
    QString u = url;
    // The replacements run one after another on the same string. A placeholder that is the
    // beginning of another would damage the longer one if it came first; the ones used by the
    // callers below do not overlap in that way.
    for (const auto &[marcador, valor] : valores)
        u.replace(marcador, segmento(valor));
    return u;
}

// The keys are held as doubles, and QString::number on a double keeps six significant digits by
// default: 1234567 would come out as 1.23457e+06. Going through qint64 gives 1234567 and drops a
// fraction.
QString chaveNumero(double valor)
{
    return QString::number(qint64(valor));
}

// Finds the first row whose column equals the number, or returns an empty map. The single-object
// calls use it to pick their order, invoice or line out of the whole query result.
QVariantMap linhaDe(const db::ResultSet &r, const char *coluna, double valor)
{
    for (int i = 0; i < r.rowCount(); ++i) {
        QVariantMap m = linha(r, i);
        // The row's keys are in upper case, hence the conversion of the column name. The exact
        // comparison of doubles works for whole-number keys up to 2^53. A null or absent column
        // reads as 0, so searching for 0 can match such a row.
        if (m.value(QString::fromLatin1(coluna).toUpper()).toDouble() == valor)
            return m;
    }
    return {};
}

} // namespace internal

using internal::chaveNumero;
using internal::comPonto;
using internal::comValores;
using internal::linhaDe;
using internal::isoUtc;
using internal::literal;

namespace {

// Begins with a space because it is appended directly to an id or a document description.
const QString kJaIntegrado = QStringLiteral(" já está integrado com Ravex");

// The names must match the placeholders in the trip queries. Those queries treat company 0 as "no
// company filter", so the shipping list number alone then selects the rows.
Params chaveViagem(int codigoEmpresa, double sequencialRomaneio)
{
    return Params{}
        .set(QStringLiteral("codigo_empresa"), codigoEmpresa, ParamType::Integer)
        .set(QStringLiteral("sequencial_romaneio"), sequencialRomaneio, ParamType::Float);
}

// A column's text, its commas made points when `ponto`.
NoJson campo(const QVariantMap &m, const char *coluna, bool ponto = false)
{
    // The result is a JSON text even for numeric columns. That is why measures and amounts need
    // `ponto`: the decimal sign is part of the text that is sent, as in "12,5" becoming "12.5".
    const QString t = texto(m, coluna);
    return NoJson::texto(ponto ? comPonto(t) : t);
}

// Builds the trip from one row of viagemFaturada(). The time is passed in, so the function itself
// reads neither the clock nor the database.
QString corpoViagem(const QVariantMap &v, const QDateTime &agora)
{
    NoJson o = NoJson::objeto();
    // The estimated start is the moment of sending and the end one day later; the departure date
    // that the query selects as estimativainicio is not used here.
    o.add(QStringLiteral("identificador"), campo(v, "identificador"))
        .add(QStringLiteral("estimativaInicio"), isoUtc(agora))
        .add(QStringLiteral("estimativaFim"), isoUtc(agora.addDays(1)))
        .add(QStringLiteral("temperaturaMinima"), campo(v, "temperaturaminima"))
        .add(QStringLiteral("temperaturaMaxima"), campo(v, "temperaturamaxima"))
        .add(QStringLiteral("produto"), QString())
        .add(QStringLiteral("observacoes"), QString())
        .add(QStringLiteral("tipo"), campo(v, "tipo"))
        .add(QStringLiteral("pesoBrutoTotal"), campo(v, "pesobrutototal", true))
        .add(QStringLiteral("pesoLiquidoTotal"), campo(v, "pesoliquidototal", true))
        .add(QStringLiteral("valor"), campo(v, "valor", true))
        .add(QStringLiteral("numeroOrdemCarregamento"), QString())
        .add(QStringLiteral("kmEstimado"), campo(v, "kmestimado"))
        .add(QStringLiteral("quantidadeCaixas"), campo(v, "quantidadecaixas"))
        .add(QStringLiteral("possuiOrdemEspecial"), literal("false"))
        .add(QStringLiteral("divisaoEmpresarial"), campo(v, "divisaoempresarial"))
        .add(QStringLiteral("computarIndicador"), literal("true"));
    // These ids share one form and differ only in name, so a table of JSON key and column adds
    // them. The names do not always match: embarcadorId is read from id_embarcador_ravex. A new id
    // needs its column in viagemFaturada() as well.
    for (const auto &[chave, coluna] : {std::pair{"origemId", "origemid"}, {"destinoId", "destinoid"}, {"tabelaFreteId", "tabelafreteid"},
                                        {"motoristaId", "motoristaid"}, {"embarcadorId", "id_embarcador_ravex"}, {"unidadeId", "unidadeid"},
                                        {"cooperativaId", "cooperativaid"}, {"transportadoraId", "transportadoraid"}, {"veiculoId", "veiculoid"},
                                        {"viagemPlanejadaId", "viagemplanejadaid"}, {"projetoId", "projetoid"}})
        o.add(QString::fromLatin1(chave), campo(v, coluna));
    return o.compacto();
}

// Builds a delivery from one row of entregas(). The weights are sums over the order's invoices,
// and the reference point is the customer's id at the service. Fields with no source in the row go
// out as fixed null or 0 literals.
QString corpoDaEntrega(const QVariantMap &e)
{
    NoJson o = NoJson::objeto();
    o.add(QStringLiteral("sequencia"), campo(e, "sequencia"))
        .add(QStringLiteral("quantidadeEstimadaNotasFiscais"), campo(e, "quantidadeestimadanotasfiscais"))
        .add(QStringLiteral("latitude"), campo(e, "latitude"))
        .add(QStringLiteral("longitude"), campo(e, "longitude"))
        .add(QStringLiteral("dataEstimadaInicioEntrega"), literal("null"))
        .add(QStringLiteral("dataEstimadaFimEntrega"), literal("null"))
        .add(QStringLiteral("pesoBruto"), campo(e, "peso_bruto", true))
        .add(QStringLiteral("pesoLiquido"), campo(e, "peso_liquido", true))
        .add(QStringLiteral("cubagem"), literal("0"))
        .add(QStringLiteral("tipoCliente"), campo(e, "tipocliente"))
        .add(QStringLiteral("cidade"), campo(e, "cidade"))
        .add(QStringLiteral("bairro"), campo(e, "bairro"))
        .add(QStringLiteral("pontoReferenciaId"), campo(e, "pontoreferenciaid"))
        .add(QStringLiteral("agendamentoDataHora"), literal("null"));
    return o.compacto();
}

// Builds an invoice from one row of notasFiscais(). The keys do not always match the columns:
// tipoOperacao is read from tipoocorrencia, and numeroPedido carries the id that the service gave
// to the order's delivery.
QString corpoDaNota(const QVariantMap &n)
{
    NoJson o = NoJson::objeto();
    o.add(QStringLiteral("sequencia"), campo(n, "sequencia"))
        .add(QStringLiteral("numero"), campo(n, "numero"))
        .add(QStringLiteral("serie"), campo(n, "serie"))
        .add(QStringLiteral("tipoOperacao"), campo(n, "tipoocorrencia"))
        .add(QStringLiteral("estimativaInicio"), literal("null"))
        .add(QStringLiteral("estimativaFim"), literal("null"))
        .add(QStringLiteral("pesoBruto"), campo(n, "pesobruto", true))
        .add(QStringLiteral("pesoLiquido"), campo(n, "pesoliquido", true))
        .add(QStringLiteral("cubagem"), literal("0"))
        .add(QStringLiteral("valor"), campo(n, "valor", true))
        .add(QStringLiteral("quantidadeCaixas"), campo(n, "quantidadecaixas", true))
        .add(QStringLiteral("observacoes"), literal("null"))
        .add(QStringLiteral("numeroOrdem"), literal("null"))
        .add(QStringLiteral("ordemEspecial"), literal("false"));
    // Without an authorised CT-e the outer join leaves the number null, and the three CT-e members
    // are left out altogether. The amount cannot serve as the test, because the query turns a
    // missing one into 0.
    if (!n.value(QStringLiteral("NUMEROCTE")).isNull()) {
        // A CT-e without its issue date says so with null, not with an empty date.
        const QDateTime emissao = n.value(QStringLiteral("DATAEMISSAOCTE")).toDateTime();
        o.add(QStringLiteral("numeroCte"), campo(n, "numerocte"))
            .add(QStringLiteral("dataEmissaoCte"), emissao.isValid() ? NoJson::texto(isoUtc(emissao)) : literal("null"))
            .add(QStringLiteral("valorCte"), campo(n, "valorcte", true));
    }
    // The column name remetendeid must stay spelled like the alias in notasFiscais(), since the
    // row is read by that name.
    o.add(QStringLiteral("remetenteId"), campo(n, "remetendeid"))
        .add(QStringLiteral("quantidadeEstimadaItens"), campo(n, "quantidadeestimadaitens", true))
        .add(QStringLiteral("gerenteId"), literal("0"))
        .add(QStringLiteral("supervisorId"), literal("0"))
        .add(QStringLiteral("vendedorId"), literal("0"))
        .add(QStringLiteral("numeroPedido"), campo(n, "numeropedido"));
    return o.compacto();
}

// Builds an invoice line from one row of itensNotaFiscal(). The quantity is the number of volumes,
// while the weights were worked out by the query from the line's own quantity, so the two need not
// be proportional.
QString corpoDoItem(const QVariantMap &i)
{
    NoJson o = NoJson::objeto();
    o.add(QStringLiteral("sequencia"), campo(i, "sequencia"))
        .add(QStringLiteral("referenciaItem"), campo(i, "referenciaitem"))
        .add(QStringLiteral("descricaoItem"), campo(i, "descricaoitem"))
        .add(QStringLiteral("unidade"), campo(i, "unidade"))
        .add(QStringLiteral("valorUnitario"), campo(i, "valorunitario", true))
        .add(QStringLiteral("quantidade"), campo(i, "quantidade", true))
        .add(QStringLiteral("pesoBruto"), campo(i, "pesobruto", true))
        .add(QStringLiteral("pesoLiquido"), campo(i, "pesoliquido", true))
        .add(QStringLiteral("prioridade"), campo(i, "prioridade"))
        .add(QStringLiteral("validoAte"), literal("null"))
        .add(QStringLiteral("dataFabricacao"), literal("null"))
        .add(QStringLiteral("produtoId"), campo(i, "produtoid"));
    return o.compacto();
}

// An empty text counts as null too. The send loops use this on the stored service ids, so a row
// whose id was saved as an empty text is sent again.
bool nulo(const QVariantMap &m, const char *coluna)
{
    return texto(m, coluna).isEmpty();
}

} // namespace

// --- Queries -------------------------------------------------------------------------------------------------

db::ResultSet MonitoramentoViagens::viagemFaturada()
{
    // A cancelled shipping list, one split for transshipment or one with a returned invoice is not a trip.
    return m_c.query(
        QStringLiteral("select r.sequencial_romaneio identificador, r.data_saida estimativainicio, 0 temperaturaminima, 0 temperaturamaxima, 'DIS' tipo,\n"
                       "       t.peso_bruto pesobrutototal, t.peso_liquido pesoliquidototal, t.valor_total valor, t.quantidade_volumes quantidadecaixas,\n"
                       "       r.km_final kmestimado, 0 possuemordemespecial, 0 divisaoempresarial, 0 origemid, 0 destinoid, 0 tabelafreteid,\n"
                       "       0 motoristaid, 0 viagemplanejadaid, 0 projetoid, pa.id_embarcador_ravex, pa.id_empresa_ravex unidadeid,\n"
                       "       pro.id_integracao_ravex cooperativaid, pro.id_integracao_ravex transportadoraid, eq.id_integracao_ravex veiculoid,\n"
                       "       nvl(r.id_viagem_monitoramento, '0') id_monitoramento\n"
                       "  from korva_ven.romaneio r\n"
                       "  join korva_fis.empresa e on e.codigo_empresa = r.codigo_empresa\n"
                       "  left join korva_fro.equipamento eq on eq.codigo_equipamento = r.codigo_veiculo\n"
                       "  left join korva_fro.proprietario pro on pro.codigo_proprietario = eq.codigo_proprietario\n"
                       "  left join korva_ven.parametros pa on pa.codigo_empresa = r.codigo_empresa\n"
                       "  left join (select n.sequencial_romaneio, sum(n.peso_bruto) peso_bruto, sum(n.peso_liquido) peso_liquido,\n"
                       "                    sum(n.valor_total) valor_total, sum(n.quantidade_volumes) quantidade_volumes\n"
                       "               from korva_mat.nota_saida n where n.sequencial_romaneio = :sequencial_romaneio\n"
                       "              group by n.sequencial_romaneio) t on t.sequencial_romaneio = r.sequencial_romaneio\n"
                       " where nvl(r.transbordo_carga, 0) = 0\n"
                       "   and not exists (select 1 from korva_mat.nota_saida n\n"
                       "                     join korva_mat.nota_devolucao d on d.sequencial_nota_saida = n.sequencial_nota_saida\n"
                       "                    where n.sequencial_romaneio = r.sequencial_romaneio)\n"
                       "   and nvl(r.situacao, 'A') <> 'C'\n"
                       "   and (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                       "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                       " order by r.data desc, r.sequencial_romaneio desc"),
        chaveViagem(vCodigoEmpresa, vSequencialRomaneio));
}

// Each address column falls back to the customer's on its own, so a delivery place without
// coordinates still keeps its own city. Loading orders 3, 1 and none are numbered 2, 3 and 1.
// Orders already sent stay in the result, so the numbers do not shift when a send is resumed.
db::ResultSet MonitoramentoViagens::entregas()
{
    // One delivery per order, numbered from the highest loading order down (an order without one first).
    return m_c.query(
        QStringLiteral("select row_number() over (order by case when p.ordem_carregamento is null then 0 else 1 end, p.ordem_carregamento desc,\n"
                       "                                   p.sequencial_pedido) sequencia,\n"
                       "       1 quantidadeestimadanotasfiscais, nvl(le.latitude, cli.latitude) latitude, nvl(le.longitude, cli.longitude) longitude,\n"
                       "       t.peso_bruto, t.peso_liquido, 0 cubagem, tp.descricao tipocliente,\n"
                       "       nvl(le.cidade, cli.cidade) || '/' || nvl(le.uf, cli.uf) cidade, nvl(le.bairro, cli.bairro) bairro,\n"
                       "       cli.id_integracao_ravex pontoreferenciaid, p.sequencial_pedido, p.id_entrega_monitoramento\n"
                       "  from korva_ven.pedido p\n"
                       "  join korva_ven.romaneio r on r.sequencial_romaneio = p.sequencial_romaneio\n"
                       "  left join korva_fin.local_entrega le on le.sequencial_local_entrega = p.sequencial_local_entrega\n"
                       "  left join korva_fin.cliente cli on cli.codigo_cliente = p.codigo_cliente\n"
                       "  left join korva_fin.tipo_cliente tp on tp.sequencial_tipo_cliente = cli.sequencial_tipo_cliente\n"
                       "  left join (select n.sequencial_pedido, sum(n.peso_bruto) peso_bruto, sum(n.peso_liquido) peso_liquido\n"
                       "               from korva_mat.nota_saida n where n.sequencial_romaneio = :sequencial_romaneio\n"
                       "              group by n.sequencial_pedido) t on t.sequencial_pedido = p.sequencial_pedido\n"
                       " where nvl(r.situacao, 'A') <> 'C'\n"
                       "   and (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                       "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                       " order by 1"),
        chaveViagem(vCodigoEmpresa, vSequencialRomaneio));
}

// Gives the authorised invoices with the ids that their addresses need: the trip's id, and the
// delivery's id under the alias numeropedido. Both are null or outdated until the trip and
// delivery are stored, so this has to be queried after they are sent. Grouping includes
// sequencial_nota_saida and the CT-e columns, so an invoice with several of these has several
// rows.
db::ResultSet MonitoramentoViagens::notasFiscais()
{
    return m_c.query(
        QStringLiteral("select 1 sequencia, 'E' tipoocorrencia, nf.numero_documento numero, nf.serie,\n"
                       "       sum(ns.peso_bruto) pesobruto, sum(ns.peso_liquido) pesoliquido, sum(ns.valor_total) valor,\n"
                       "       sum(ns.quantidade_volumes) quantidadecaixas, ct.numero_documento numerocte, ct.data_emissao dataemissaocte,\n"
                       "       nvl(ct.valor_total_carga, 0) valorcte, pa.id_embarcador_ravex remetendeid,\n"
                       "       sum(ns.quantidade_volumes) quantidadeestimadaitens, r.id_viagem_monitoramento, ns.sequencial_nota_saida,\n"
                       "       p.id_entrega_monitoramento numeropedido, nf.id_integracao_monitoramento id_monitoramento_nota, nf.id_nota_fiscal\n"
                       "  from korva_nfe.nota_fiscal nf\n"
                       "  join korva_mat.nota_saida ns on ns.id_nota_fiscal = nf.id_nota_fiscal\n"
                       "  join korva_ven.pedido p on p.sequencial_pedido = ns.sequencial_pedido and p.sequencial_romaneio = ns.sequencial_romaneio\n"
                       "  join korva_ven.romaneio r on r.sequencial_romaneio = ns.sequencial_romaneio\n"
                       "  left join korva_ven.parametros pa on pa.codigo_empresa = r.codigo_empresa\n"
                       "  left join (select cvp.sequencial_nota_saida, c.numero_documento, c.data_emissao, c.valor_total_carga\n"
                       "               from korva_fis.cte_viagem_pedido cvp\n"
                       "               join korva_fis.cte c on c.id_cte = cvp.id_cte and c.situacao = 'A') ct\n"
                       "         on ct.sequencial_nota_saida = ns.sequencial_nota_saida\n"
                       " where nf.situacao = 'A'\n"
                       "   and nvl(r.situacao, 'A') <> 'C'\n"
                       "   and (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                       "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                       " group by nf.numero_documento, nf.serie, ct.numero_documento, ct.data_emissao, ct.valor_total_carga, pa.id_embarcador_ravex,\n"
                       "          r.id_viagem_monitoramento, ns.sequencial_nota_saida, p.id_entrega_monitoramento, nf.id_integracao_monitoramento,\n"
                       "          nf.id_nota_fiscal\n"
                       " order by ns.sequencial_nota_saida"),
        chaveViagem(vCodigoEmpresa, vSequencialRomaneio));
}

db::ResultSet MonitoramentoViagens::itensNotaFiscal(double idNotaFiscal)
{
    // The weight of a line: its quantity when sold by the kilo, else the quantity times the product's weight.
    return m_c.query(
        QStringLiteral("select row_number() over (order by n.sequencial_nota_saida, i.id_item_nota) sequencia,\n"
                       "       row_number() over (order by n.sequencial_nota_saida, i.id_item_nota) prioridade,\n"
                       "       i.codigo_produto referenciaitem, i.descricao descricaoitem, i.unidade_medida unidade, i.valor_unitario valorunitario,\n"
                       "       i.quantidade_volumes quantidade,\n"
                       "       case when upper(i.unidade_medida) = 'KG' then i.quantidade else i.quantidade * p.peso_bruto end pesobruto,\n"
                       "       case when upper(i.unidade_medida) = 'KG' then i.quantidade else i.quantidade * p.peso_bruto end pesoliquido,\n"
                       "       i.id_item_nota, i.id_integracao_monitoramento, i.id_nota_fiscal, p.id_integracao_ravex produtoid\n"
                       "  from korva_nfe.item_nota i\n"
                       "  join korva_mat.nota_saida n on n.id_nota_fiscal = i.id_nota_fiscal\n"
                       "  join korva_ven.romaneio r on r.sequencial_romaneio = n.sequencial_romaneio\n"
                       "  join korva_ven.produto p on p.codigo_produto = i.codigo_produto\n"
                       " where i.id_nota_fiscal = :id_nota_fiscal\n"
                       "   and nvl(r.situacao, 'A') <> 'C'\n"
                       "   and (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                       "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                       " order by 1"),
        chaveViagem(vCodigoEmpresa, vSequencialRomaneio).set(QStringLiteral("id_nota_fiscal"), idNotaFiscal, ParamType::Float));
}

// --- Bodies --------------------------------------------------------------------------------------------------

QString MonitoramentoViagens::corpoViagemFaturada()
{
    // Uses the database server's time rather than the workstation's, so trips sent from different
    // machines share one clock.
    return corpoViagem(linha(viagemFaturada(), 0), m_c.serverDateTime());
}

// Takes the order from vSequencialPedido, which must be set beforehand. The full list is queried
// and then searched because the sequence number depends on the other orders of the shipping list.
QString MonitoramentoViagens::corpoEntrega()
{
    return corpoDaEntrega(linhaDe(entregas(), "sequencial_pedido", vSequencialPedido));
}

QString MonitoramentoViagens::corpoNotaFiscal()
{
    // Despite its name, vSequencialNota is compared with id_nota_fiscal, not with
    // sequencial_nota_saida. Setting the latter would pick another invoice or none.
    return corpoDaNota(linhaDe(notasFiscais(), "id_nota_fiscal", vSequencialNota));
}

// Needs both members set: vSequencialNota selects the invoice whose lines are read, and
// vSequencialItemNota the line among them.
QString MonitoramentoViagens::corpoItemNotaFiscal()
{
    return corpoDoItem(linhaDe(itensNotaFiscal(vSequencialNota), "id_item_nota", vSequencialItemNota));
}

// --- The request pattern of the service ------------------------------------------------------------------

bool MonitoramentoViagens::verificaRecursoRavex(const QString &passo, const QString &recurso, Registro &reg)
{
    // Turns a silent abort of the resource check into vErro and a false return, so that the
    // calling step ends without an exception. `reg` is usable only after true.
    try {
        reg = verificaRecurso(passo, recurso, recurso);
        return true;
    } catch (...) {
        // Only the silent abort is absorbed. Another exception, such as a database error, carries
        // on to the caller with vErro unchanged.
        if (!core::isSilentAbort(std::current_exception()))
            throw;
        vErro = true;
        return false;
    }
}

// A 200 alone is not acceptance: the service can answer 200 with "success" false. Callers read the
// returned id only after this test, since a refusal need not carry one.
bool MonitoramentoViagens::aceitaRavex(const Resposta &r) const
{
    return r.status == 200 && getCamposJsonString(r.texto, QStringLiteral("success")) == QLatin1String("true");
}

// Shared ending of a failed send: it files the pending record, shows the message and writes the
// log row. It neither throws nor sets vErro, so the caller must do its own flagging and return
// false.
void MonitoramentoViagens::falhaRavex(int status, const QString &recurso, const QString &envio, const QString &identificador, const QString &mensagem,
                                      const QString &retorno, const QString &chave, int idApi)
{
    // The pending record receives the status as it is, whereas the log row below turns a status of
    // 0 into 999.
    pendente(status, recurso, envio, identificador);
    exibirLog(mensagem, corErro());
    // The call ends without an abort, so the button writes no row: the call keeps its own.
    GravarLogIntegracao(recurso, 0, identificador, retorno, envio, chave, status == 0 ? 999 : status, idApi);
}

// --- The invoiced trip ---------------------------------------------------------------------------------------

bool MonitoramentoViagens::localizarViagemFaturadaIdentificador(const QString &recurso, int idApi)
{
    Registro reg;
    // The check reports its own failure through vErro, so there is nothing to add before leaving.
    if (!verificaRecursoRavex(QStringLiteral("Localizando Viagem Faturada"), recurso, reg))
        return false;
    const QVariantMap v = linha(viagemFaturada(), 0);
    const QString identificador = texto(v, "identificador");
    const QString envio = QStringLiteral("{}");
    Resposta r;
    try {
        // The shipping list number is appended straight to the configured address, which therefore
        // has to end with its separator.
        r = envia(Verbo::Get, reg.recurso + internal::segmento(identificador), envio);
        if (aceitaRavex(r)) {
            exibirLog(QStringLiteral("Viagem Faturada encontrada"), corSucesso());
            GravarLogIntegracao(recurso, 0, QStringLiteral("Localiza Viagem Faturada"), r.texto, envio, identificador, r.status, idApi);
        } else {
            // Not finding the trip is a normal answer and writes no log row. Whether the trip is
            // sent is decided by viagemRavex from the stored id, not from this lookup, which is
            // why true is returned in both cases.
            exibirLog(QStringLiteral("Viagem Faturada não encontrada"), corDestaque());
        }
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        falhaRavex(r.status, recurso, envio, QStringLiteral("Localiza Viagem Faturada Pendente"),
                   QStringLiteral("Atenção! Falha no Localiza Viagem Faturada - ") + retorno + QStringLiteral(", verifique no console de integração"), retorno,
                   identificador, idApi);
        // The failure is told twice, by the flag and by the return value; viagemRavex stops on
        // either.
        vErro = true;
        return false;
    }
}

// Has three outcomes: accepted gives true with the id stored, refused gives true with vErro set,
// and failed gives false with vErro set. A caller that looks only at the return value would take a
// refusal for success.
bool MonitoramentoViagens::enviarViagemFaturada(const QString &recurso, int idApi)
{
    Registro reg;
    if (!verificaRecursoRavex(QStringLiteral("Enviando Viagem Faturada"), recurso, reg))
        return false;
    // Built before the try, so an error while reading the trip is not reported as a failed call to
    // the service.
    const QString corpo = corpoViagemFaturada();
    Resposta r;
    try {
        r = envia(Verbo::Post, reg.recurso, corpo);
        if (!aceitaRavex(r)) {
            exibirLog(r.texto, corErro());
            vErro = true;
            return true;
        }
        const QString id = getCamposJsonString(r.texto, QStringLiteral("data"));
        // Stored before the messages and the log row. This id is what keeps the next send from
        // creating the trip a second time, and the deliveries read it back from the row for their
        // address.
        gravaRomaneio(QStringLiteral("id_viagem_monitoramento = :v0"), {id});
        exibirLog(QStringLiteral("Viagem Faturada enviada com sucesso"), corSucesso());
        GravarLogIntegracao(recurso, 0, QStringLiteral("Confirmação de Envio de Viagem Faturada Concluído"), r.texto, corpo, QString(), r.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        falhaRavex(r.status, recurso, corpo, QStringLiteral("Envio de Viagem Faturada Pendente"),
                   QStringLiteral("Atenção! Falha no Envio de Viagem Faturada - ") + retorno + QStringLiteral(", verique no console de integração"), retorno,
                   chaveRomaneio(), idApi);
        vErro = true;
        return false;
    }
}

// Asks whether the service already has the delivery of the current order, chosen by
// vSequencialPedido. The answer is only shown and logged; it does not decide whether the delivery
// is sent.
bool MonitoramentoViagens::localizarEntrega(const QString &recurso, int idApi)
{
    Registro reg;
    if (!verificaRecursoRavex(QString(), recurso, reg))
        return false;
    // Queried again on purpose: the trip may have been sent a moment ago, and a row read before
    // that would still carry '0' as its id.
    const QVariantMap v = linha(viagemFaturada(), 0);
    const QVariantMap e = linhaDe(entregas(), "sequencial_pedido", vSequencialPedido);
    const QString url = comValores(reg.recurso, {{QStringLiteral(":id_viagem_monitoramento"), texto(v, "id_monitoramento")},
                                                 {QStringLiteral(":id_integracao_ravex_pedido"), texto(e, "pontoreferenciaid")}});
    const QString envio = QStringLiteral("{}");
    Resposta r;
    try {
        r = envia(Verbo::Get, url, envio);
    } catch (...) {
        // A lookup that fails ends the send: the button writes its row.
        pendente(r.status, recurso, envio, QStringLiteral("Localiza Entrega Pendente"));
        // Rethrowing passes every failure of the request to the caller, database errors included,
        // after the pending record is filed. The other lookup, that of the trip, returns false
        // instead.
        throw;
    }
    if (aceitaRavex(r)) {
        exibirLog(QStringLiteral("Entrega encontrada"), corSucesso());
        GravarLogIntegracao(recurso, 0, QStringLiteral("Localiza Entrega"), r.texto, envio, texto(v, "identificador"), r.status, idApi);
    } else {
        exibirLog(QStringLiteral("Entrega não encontrada"), corDestaque());
    }
    return true;
}

// Sends the order selected by vSequencialPedido and stores the returned id in the order. As with
// the trip, a refusal returns true and is visible only in vErro.
bool MonitoramentoViagens::enviarEntrega(const QString &recurso, int idApi)
{
    Registro reg;
    if (!verificaRecursoRavex(QString(), recurso, reg))
        return false;
    // A fresh read supplies the trip's current id for the address; a value kept from before the
    // trip was sent would point to trip 0.
    const QVariantMap v = linha(viagemFaturada(), 0);
    const QVariantMap e = linhaDe(entregas(), "sequencial_pedido", vSequencialPedido);
    const QString url = comValores(reg.recurso, {{QStringLiteral(":id_viagem_monitoramento"), texto(v, "id_monitoramento")}});
    const QString corpo = corpoDaEntrega(e);
    const QString pedido = chaveNumero(vSequencialPedido);
    Resposta r;
    try {
        r = envia(Verbo::Post, url, corpo);
        if (!aceitaRavex(r)) {
            exibirLog(r.texto, corErro());
            // The flag lets the loop of viagemRavex run on while blocking further deliveries, and
            // afterwards stops it before the invoices.
            vErro = true;
            return true;
        }
        // The id serves twice later on: it marks the order as sent, and notasFiscais() returns it
        // as the delivery part of the invoice addresses.
        gravaCodigo(QStringLiteral("korva_ven.pedido"), QStringLiteral("id_entrega_monitoramento"), QStringLiteral("sequencial_pedido"),
                    getCamposJsonString(r.texto, QStringLiteral("data")), qint64(vSequencialPedido));
        exibirLog(QStringLiteral("Entrega enviada com sucesso"), corSucesso());
        GravarLogIntegracao(recurso, 0, QStringLiteral("Confirmação de Envio de Entrega Concluído"), r.texto, corpo, pedido, r.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        falhaRavex(r.status, recurso, corpo, QStringLiteral("Envio de Entrega Pendente"),
                   QStringLiteral("Atenção! Falha no Envio de Entrega - ") + retorno + QStringLiteral(", verique no console de integração"), retorno, pedido, idApi);
        vErro = true;
        return false;
    }
}

// Entry for sending one chosen invoice: vSequencialNota must hold its id_nota_fiscal. The loop in
// viagemRavex calls enviaNota directly, as it already has the row.
bool MonitoramentoViagens::enviarNotasFiscais(const QString &recurso, int idApi)
{
    return enviaNota(recurso, idApi, linhaDe(notasFiscais(), "id_nota_fiscal", vSequencialNota));
}

// Sends one invoice and then its lines. The row is taken by value because the new id is added to
// it further down. vSequencialNota must name the same invoice as the row, since the key of the
// update and the query of the lines come from the member.
bool MonitoramentoViagens::enviaNota(const QString &recurso, int idApi, QVariantMap nota)
{
    // Called directly, not through verificaRecursoRavex, so an abort of the check leaves this
    // method as an exception and not as false.
    const Registro reg = verificaRecurso(QString(), recurso, recurso);
    // The invoice goes under the delivery of its own order.
    const QString url = comValores(reg.recurso, {{QStringLiteral(":id_viagem_monitoramento"), texto(nota, "id_viagem_monitoramento")},
                                                 {QStringLiteral(":id_entrega_monitoramento"), texto(nota, "numeropedido")}});
    const QString corpo = corpoDaNota(nota);
    const QString chave = chaveNumero(vSequencialNota);
    Resposta r;
    try {
        r = envia(Verbo::Post, url, corpo);
        // A refused invoice is handled as a failure, unlike a refused trip or delivery: the
        // exception leads to the general handler below, which records it and returns false.
        if (!aceitaRavex(r))
            throw core::Error(r.texto);
        const QString id = getCamposJsonString(r.texto, QStringLiteral("data"));
        gravaCodigo(QStringLiteral("korva_nfe.nota_fiscal"), QStringLiteral("id_integracao_monitoramento"), QStringLiteral("id_nota_fiscal"),
                    id, qint64(vSequencialNota));
        exibirLog(QStringLiteral("Nota Fiscal enviada com sucesso"), corSucesso());
        GravarLogIntegracao(recurso, 0, QStringLiteral("Confirmação de Envio de Nota Fiscal Concluído"), r.texto, corpo, chave, r.status, idApi);
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        falhaRavex(r.status, recurso, corpo, QStringLiteral("Envio de Notas Fiscais Pendente"),
                   QStringLiteral("Atenção! Falha no Envio de Notas Fiscais - ") + retorno + QStringLiteral(", verique no console de integração"), retorno, chave,
                   idApi);
        return false;
    }
    // The row was read before the invoice had an id. Without this insertion the addresses of the
    // lines would be built with an empty invoice id. The key is in upper case like the others of
    // the row.
    nota.insert(QStringLiteral("ID_MONITORAMENTO_NOTA"), getCamposJsonString(r.texto, QStringLiteral("data")));
    exibirLog(QStringLiteral("Enviando Itens da Nota Fiscal"), corPasso());
    // The invoice is already stored as sent here, and the result of the lines does not change the
    // true returned for it. Lines left without an id are taken up by the next send.
    itensDaNota(idApi, nota);
    return true;
}

// Sends the lines of the current invoice that have no id yet. It stops with false at the first
// line that fails, while a refused line returns true from enviaItem and the loop goes on.
bool MonitoramentoViagens::itensDaNota(int idApi, const QVariantMap &nota)
{
    const db::ResultSet itens = itensNotaFiscal(vSequencialNota);
    for (int i = 0; i < itens.rowCount(); ++i) {
        const QVariantMap item = linha(itens, i);
        const QString id = texto(item, "id_item_nota");
        if (!nulo(item, "id_integracao_monitoramento")) {
            exibirLog(QStringLiteral("Item Nota Fiscal: ") + id + kJaIntegrado, corDestaque());
            continue;
        }
        // Must be set before enviaItem, which takes the key of the update and of the log row from
        // this member and not from the row it is given.
        vSequencialItemNota = item.value(QStringLiteral("ID_ITEM_NOTA")).toDouble();
        exibirLog(QStringLiteral("Item Nota Fiscal: ") + id, corPasso());
        if (!enviaItem(QStringLiteral("enviarItensNotasFiscais"), idApi, nota, item))
            return false;
    }
    return true;
}

// Entry for sending one chosen line; vSequencialNota and vSequencialItemNota must both be set. The
// invoice has to be stored as sent already, because its id at the service is read from the
// database and forms part of the address.
bool MonitoramentoViagens::enviarItensNotasFiscais(const QString &recurso, int idApi)
{
    return enviaItem(recurso, idApi, linhaDe(notasFiscais(), "id_nota_fiscal", vSequencialNota),
                     linhaDe(itensNotaFiscal(vSequencialNota), "id_item_nota", vSequencialItemNota));
}

// Sends one line under its trip, delivery and invoice, so the invoice row must hold all three ids.
// The line's own id is stored on acceptance.
bool MonitoramentoViagens::enviaItem(const QString &recurso, int idApi, const QVariantMap &nota, const QVariantMap &item)
{
    const Registro reg = verificaRecurso(QString(), recurso, recurso);
    const QString url = comValores(reg.recurso, {{QStringLiteral(":id_viagem_monitoramento"), texto(nota, "id_viagem_monitoramento")},
                                                 {QStringLiteral(":id_entrega_monitoramento"), texto(nota, "numeropedido")},
                                                 {QStringLiteral(":id_integracao_monitoramento_nota"), texto(nota, "id_monitoramento_nota")}});
    const QString corpo = corpoDoItem(item);
    const QString chave = chaveNumero(vSequencialItemNota);
    Resposta r;
    try {
        r = envia(Verbo::Post, url, corpo);
        if (!aceitaRavex(r)) {
            // A refused line is only shown: no flag, no pending record and no log row. It keeps
            // its null id, so it is tried again whenever the invoice is processed.
            exibirLog(r.texto, corErro());
            return true;
        }
        gravaCodigo(QStringLiteral("korva_nfe.item_nota"), QStringLiteral("id_integracao_monitoramento"), QStringLiteral("id_item_nota"),
                    getCamposJsonString(r.texto, QStringLiteral("data")), qint64(vSequencialItemNota));
        exibirLog(QStringLiteral("Itens da Nota Fiscal enviado com sucesso..."), corSucesso());
        GravarLogIntegracao(recurso, 0, QStringLiteral("Envio Itens da Nota Fiscal Concluído"), r.texto, corpo, chave, r.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        falhaRavex(r.status, recurso, corpo, QStringLiteral("Envio de Itens da Nota Fiscal Pendente"),
                   QStringLiteral("Atenção! Falha no Envio de Itens da Nota Fiscal - ") + retorno + QStringLiteral(", verique no console de integração"), retorno,
                   chave, idApi);
        return false;
    }
}

// Runs the whole send in the order that the ids require: trip, deliveries, invoices, lines. Each
// level's address contains the ids stored by the levels above it, so the steps cannot be swapped.
// True means that the run reached its end.
bool MonitoramentoViagens::viagemRavex(int idApi)
{
    db::ResultSet viagem = viagemFaturada();
    if (viagem.isEmpty()) {
        // Nothing of a cancelled, transshipped or returned shipping list goes to the service.
        pendente(999, QStringLiteral("localizarViagemFaturadaIdentificador"), QString(), QStringLiteral("Romaneio não encontrado"));
        exibirLog(QStringLiteral("Atenção, romaneio ") + chaveRomaneio() +
                      QStringLiteral(" não encontrado para integração (cancelado, com transbordo ou com nota devolvida)"),
                  corErro());
        vErro = true;
        return false;
    }
    // Stops only when the lookup itself failed; a trip that was not found returns true and goes on
    // to be sent.
    if (!localizarViagemFaturadaIdentificador(QStringLiteral("localizarViagemFaturadaIdentificador"), idApi))
        return false;
    // The query turns a missing trip id into '0', so this comparison means "never sent". The row
    // was read before the lookup, which does not change the id.
    if (texto(linha(viagem, 0), "id_monitoramento") == QLatin1String("0")) {
        if (!enviarViagemFaturada(QStringLiteral("enviarViagemFaturada"), idApi))
            return false;
    } else {
        exibirLog(QStringLiteral("Viagem já está integrado com Ravex"), corDestaque());
    }
    // Catches the refused trip, for which enviarViagemFaturada returned true. Nothing in this
    // method clears vErro, so a flag already set on entry stops the run here as well.
    if (vErro)
        return false;

    const db::ResultSet lista = entregas();
    for (int i = 0; i < lista.rowCount(); ++i) {
        const QVariantMap e = linha(lista, i);
        // Selects the order for the two calls below, which search the query by this member and not
        // by the row read here.
        vSequencialPedido = e.value(QStringLiteral("SEQUENCIAL_PEDIDO")).toDouble();
        const QString pedido = chaveNumero(vSequencialPedido);
        exibirLog(QStringLiteral("Localizando Entrega: ") + pedido, corPasso());
        // The lookup runs for each delivery, including those already sent and those that follow a
        // refusal; only the sending is skipped for them.
        if (!localizarEntrega(QStringLiteral("localizarEntrega"), idApi))
            return false;
        exibirLog(QStringLiteral("Enviando Entrega"), corPasso());
        // A delivery already sent, and after one the service refused every other, is told as integrated and is
        // not sent now.
        if (!nulo(e, "id_entrega_monitoramento") || vErro) {
            exibirLog(vSequencialPedido == 0 ? QStringLiteral("Entrega já está integrado com Ravex")
                                             : QStringLiteral("Entrega do pedido: ") + pedido + kJaIntegrado,
                      corDestaque());
        } else {
            exibirLog(QStringLiteral("Entrega do pedido: ") + pedido, corPasso());
            if (!enviarEntrega(QStringLiteral("enviarEntregas"), idApi))
                return false;
        }
    }
    // A refused delivery returned true inside the loop, so it is only here that it ends the run.
    // Invoices are held back because theirs might be the delivery that is missing.
    if (vErro)
        return false;

    exibirLog(QStringLiteral("Enviando Notas Fiscais"), corPasso());
    // Read only now, after the deliveries are stored, because each row carries the delivery id for
    // its address. A list read earlier would have nulls there.
    const db::ResultSet notas = notasFiscais();
    for (int i = 0; i < notas.rowCount(); ++i) {
        const QVariantMap n = linha(notas, i);
        // Has to be set before either branch: enviaNota and itensDaNota both read the invoice's
        // key from this member.
        vSequencialNota = n.value(QStringLiteral("ID_NOTA_FISCAL")).toDouble();
        const QString documento = QStringLiteral("Nota Fiscal Documento: ") + texto(n, "numero") + QStringLiteral(" Série: ") + texto(n, "serie");
        if (nulo(n, "id_monitoramento_nota")) {
            exibirLog(documento, corPasso());
            if (!enviaNota(QStringLiteral("enviarNotasFiscais"), idApi, n))
                return false;
        } else {
            exibirLog(documento + kJaIntegrado, corDestaque());
            exibirLog(QStringLiteral("Verificando Itens Pendentes de Nota Fiscal Integrada"), corPasso());
            // An invoice can have its id stored while some of its lines do not, when an earlier
            // run broke off between them. Its lines are therefore checked even though the invoice
            // is not sent again.
            if (!itensDaNota(idApi, n))
                return false;
        }
    }
    exibirLog(QStringLiteral("Notas Fiscal Concluída"), corSucesso());
    return true;
}

// Cancels the trip at the service first and clears the local ids only after it has accepted. In
// the opposite order, a refused cancellation would leave a live trip whose id was lost here.
bool MonitoramentoViagens::cancelarViagemFaturada(const QString &recurso, int idApi)
{
    const Registro reg = verificaRecurso(QStringLiteral("Cancelando Viagem Faturada"), recurso, recurso);
    const db::ResultSet viagem = viagemFaturada();
    // viagemFaturada() leaves out shipping lists with situacao 'C', split loads and returned
    // invoices, so the trip has to be cancelled at the service before the list itself is marked as
    // cancelled.
    if (viagem.isEmpty()) {
        pendente(999, recurso, QString(), QStringLiteral("Romaneio não encontrado"));
        exibirLog(QStringLiteral("Atenção, romaneio ") + chaveRomaneio() + QStringLiteral(" não encontrado para integração"), corErro());
        return false;
    }
    const QString url = comValores(reg.recurso, {{QStringLiteral(":id_viagem_monitoramento"), texto(linha(viagem, 0), "id_monitoramento")}});
    // The body is built as a one-member object so that the reason goes out as a bare number,
    // {"motivoId":20020}, not as a text.
    NoJson corpoJson = NoJson::objeto();
    corpoJson.add(QStringLiteral("motivoId"), literal("20020"));
    const QString corpo = corpoJson.compacto();
    Resposta r;
    try {
        r = envia(Verbo::Put, url, corpo);
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        falhaRavex(r.status, recurso, corpo, QStringLiteral("Cancelamento Viagem Faturada Pendente"),
                   QStringLiteral("Atenção! Falha no Cancelamento da Viagem Faturada - ") + retorno + QStringLiteral(", verique no console de integração"),
                   retorno, chaveRomaneio(), idApi);
        // Nothing has been changed locally at this point, so the stored ids still allow the
        // cancellation to be repeated.
        return false;
    }
    const QString sucesso = getCamposJsonString(r.texto, QStringLiteral("success"));
    // A refusal returns true with the ids kept. The reply is shown only when it says "success"
    // false; one with another status or without that member ends without a message.
    if (!aceitaRavex(r)) {
        if (sucesso == QLatin1String("false"))
            exibirLog(r.texto, corErro());
        return true;
    }
    // The trip, its deliveries, invoices and invoice lines lose their ids together: the next send sends
    // the whole trip again.
    {
        db::Transaction transacao(m_c);
        // Shared by the two statements below, which have the same placeholders. Company 0 again
        // means that the shipping list number alone decides.
        const Params chave = chaveViagem(vCodigoEmpresa, vSequencialRomaneio);
        // The lines are reached through the invoices of the shipping list. The subquery does not
        // use the ids being cleared, so the order of these updates does not affect which rows they
        // find.
        m_c.execute(QStringLiteral("update korva_nfe.item_nota set id_integracao_monitoramento = null\n"
                                   " where id_nota_fiscal in (select ns.id_nota_fiscal from korva_mat.nota_saida ns\n"
                                   "                           where ns.sequencial_romaneio = :sequencial_romaneio\n"
                                   "                             and (:codigo_empresa = 0 or ns.codigo_empresa = :codigo_empresa))"),
                    chave);
        m_c.execute(QStringLiteral("update korva_nfe.nota_fiscal set id_integracao_monitoramento = null\n"
                                   " where id_nota_fiscal in (select ns.id_nota_fiscal from korva_mat.nota_saida ns\n"
                                   "                           where ns.sequencial_romaneio = :sequencial_romaneio\n"
                                   "                             and (:codigo_empresa = 0 or ns.codigo_empresa = :codigo_empresa))"),
                    chave);
        // Gets its own parameters because this statement has no company placeholder; the shipping
        // list number alone selects the orders.
        m_c.execute(QStringLiteral("update korva_ven.pedido set id_entrega_monitoramento = null where sequencial_romaneio = :sequencial_romaneio"),
                    Params{}.set(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio, ParamType::Float));
        // Kept before the commit so that the trip's id goes in the same transaction. If it were
        // cleared apart from the others, a new trip could be sent while its old deliveries still
        // counted as sent and were skipped.
        gravaRomaneio(QStringLiteral("id_viagem_monitoramento = null"), {});
        transacao.commit();
    }
    exibirLog(QStringLiteral("Viagem Faturada cancelada com sucesso"), corSucesso());
    GravarLogIntegracao(recurso, 0, QStringLiteral("Cancelamento Viagem Faturada Concluído"), r.texto, corpo, QString(), r.status, idApi);
    return true;
}

} // namespace korva::integrations

// --- The vehicle of a load -----------------------------------------------------------------------------------

namespace korva::integrations {

namespace {

// Shared key of the two vehicle queries, which use the same placeholder name and so always
// describe the same vehicle.
Params chaveVeiculo(int codigo)
{
    return Params{}.set(QStringLiteral("codigo_equipamento"), codigo, ParamType::Integer);
}

} // namespace

// The vehicle's type: "peso" is its capacity in kilograms, "cubagem" in cubic metres.
db::ResultSet MonitoramentoViagens::tipoVeiculo()
{
    // The joins to type and owner are inner ones, so a vehicle lacking either gives no row;
    // cargaRavex turns that into its message. The tare is the largest among the vehicles of the
    // type: 8000 and 9500 give 9500.
    return m_c.query(QStringLiteral("select pro.cnpj_cpf, pro.id_integracao_ravex transportadorid, tf.id_integracao_ravex tipoveiculoid,\n"
                                    "       eq.numero_patrimonio frota, eq.numero_placa, tf.capacidade_kg peso, tf.capacidade_m3 cubagem,\n"
                                    "       (select max(e2.tara_kg) from korva_fro.equipamento e2 where e2.codigo_tipo = eq.codigo_tipo) tara,\n"
                                    "       tf.codigo_tipo, pro.descricao nome, pro.codigo_proprietario, tf.id_integracao_ravex\n"
                                    "  from korva_fro.equipamento eq\n"
                                    "  join korva_fro.tipo_frota tf on tf.codigo_tipo = eq.codigo_tipo\n"
                                    "  join korva_fro.proprietario pro on pro.codigo_proprietario = eq.codigo_proprietario\n"
                                    " where eq.codigo_equipamento = :codigo_equipamento"),
                     chaveVeiculo(vCodigoVeiculo));
}

// Differs from the type query in giving the vehicle's own tare and its own service id,
// equipamentoid. Wheel types '02' and '05' give 2 and everything else, null included, gives 3;
// corpoVeiculo sends that number as eixos.
db::ResultSet MonitoramentoViagens::veiculo()
{
    return m_c.query(QStringLiteral("select pro.id_integracao_ravex transportadorid, tf.id_integracao_ravex tipoveiculoid, eq.numero_patrimonio frota,\n"
                                    "       eq.numero_placa placa, tf.capacidade_kg peso, tf.capacidade_m3 cubagem, eq.tara_kg tara,\n"
                                    "       case when eq.tipo_rodado in ('02', '05') then 2 else 3 end tipo_rodado, pro.id_integracao_ravex,\n"
                                    "       pro.codigo_proprietario, pro.cnpj_cpf, eq.codigo_equipamento, eq.id_integracao_ravex equipamentoid\n"
                                    "  from korva_fro.equipamento eq\n"
                                    "  join korva_fro.tipo_frota tf on tf.codigo_tipo = eq.codigo_tipo\n"
                                    "  join korva_fro.proprietario pro on pro.codigo_proprietario = eq.codigo_proprietario\n"
                                    " where eq.codigo_equipamento = :codigo_equipamento"),
                     chaveVeiculo(vCodigoVeiculo));
}

// Reads the type through vCodigoVeiculo, which must be set. The description has no source in the
// query and goes out as an empty text, not as null.
QString MonitoramentoViagens::corpoTipoVeiculo()
{
    const QVariantMap t = linha(tipoVeiculo(), 0);
    NoJson o = NoJson::objeto();
    o.add(QStringLiteral("nome"), campo(t, "nome"))
        .add(QStringLiteral("peso"), campo(t, "peso"))
        .add(QStringLiteral("cubagem"), campo(t, "cubagem"))
        .add(QStringLiteral("tara"), campo(t, "tara"))
        .add(QStringLiteral("descricao"), QString())
        .add(QStringLiteral("ehCavalo"), literal("false"));
    return o.compacto();
}

// Reads the vehicle afresh when called, so it picks up the ids of type and carrier that the steps
// before it have just stored. Calling it earlier would send them empty.
QString MonitoramentoViagens::corpoVeiculo()
{
    const QVariantMap v = linha(veiculo(), 0);
    NoJson o = NoJson::objeto();
    o.add(QStringLiteral("transportadoraId"), campo(v, "transportadorid"))
        .add(QStringLiteral("tipoVeiculoId"), campo(v, "tipoveiculoid"))
        .add(QStringLiteral("frota"), campo(v, "frota"))
        .add(QStringLiteral("placa"), campo(v, "placa"))
        .add(QStringLiteral("peso"), campo(v, "peso", true))
        .add(QStringLiteral("cubagem"), campo(v, "cubagem"))
        .add(QStringLiteral("tara"), campo(v, "tara", true))
        .add(QStringLiteral("eixos"), campo(v, "tipo_rodado"))
        .add(QStringLiteral("spot"), literal("false"))
        .add(QStringLiteral("estrangeiro"), literal("false"));
    return o.compacto();
}

// A registration at the service (a POST, or a PUT of the object's own id): the id the reply returns
// written back, the success line and the log row (its identifier the call's text, or the id when there is
// none; its key the object's, or the id); a reply not accepted is a failure, unless `recusaSemFalha`, and a
// failure aborts the operation.
bool MonitoramentoViagens::cadastroRavex(const QString &recurso, int idApi, const CadastroRavex &c)
{
    // Outside the try, so a failed resource check gets neither the pending record nor the failure
    // message of the handler below.
    const Registro reg = verificaRecurso(c.passo, recurso, recurso);
    Resposta r;
    try {
        // The test is for null, not for empty: a suffix that was never set leaves the address as
        // configured, while one set to an empty text still takes the appending branch.
        r = envia(c.verbo, c.sufixo.isNull() ? reg.recurso : reg.recurso + internal::segmento(c.sufixo), c.corpo);
        if (!aceitaRavex(r)) {
            // Leaves with true before anything is written: no id, no message and no log row.
            if (c.recusaSemFalha)
                return true;
            throw core::Error(r.texto);
        }
        const QString id = getCamposJsonString(r.texto, c.campoId);
        // The callback decides which table and key receive the id. It runs inside the try, so a
        // database error raised in it is passed on unchanged and the success message is not shown.
        c.grava(id);
        exibirLog(c.sucesso, corSucesso());
        GravarLogIntegracao(recurso, 0, c.identificador.isNull() ? id : c.identificador, r.texto, c.corpo, c.chave.isNull() ? id : c.chave, r.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        // The pending record can be filed under another resource name than the one called; an
        // empty name falls back to the call's own.
        pendente(r.status, c.recursoPendente.isEmpty() ? recurso : c.recursoPendente, c.corpo, c.pendente);
        exibirLog(c.falha + retornoOuErro(r.texto) + QStringLiteral(", verifique no console de integração"), corErro());
    }
    // No return follows, so a caller never sees false: it gets true or is left by an exception or
    // the abort.
    aborta();
}

// Registers the fleet type of the current vehicle. The id is stored in the type, so other vehicles
// of that type find it there and the type is not sent again for them.
bool MonitoramentoViagens::enviarTipoVeiculo(const QString &recurso, int idApi)
{
    const QVariantMap t = linha(tipoVeiculo(), 0);
    CadastroRavex c;
    c.passo = QStringLiteral("Enviando Tipo Veículo...");
    c.corpo = corpoTipoVeiculo();
    // Captures `t` by reference, which holds because cadastroRavex runs the callback before this
    // function returns. Keeping the callback for later would need a copy.
    c.grava = [&](const QString &id) {
        gravaCodigo(QStringLiteral("korva_fro.tipo_frota"), QStringLiteral("id_integracao_ravex"), QStringLiteral("codigo_tipo"), id, t.value(QStringLiteral("CODIGO_TIPO")));
    };
    c.sucesso = QStringLiteral("Tipo Veículo enviado com sucesso...");
    c.identificador = QStringLiteral("Envio de Tipo Veículo Concluído");
    c.chave = texto(t, "codigo_tipo");
    c.pendente = QStringLiteral("Envio de Tipo Veículo Pendente");
    c.falha = QStringLiteral("Atenção! Falha no Envio do Tipo Veículo - ");
    return cadastroRavex(recurso, idApi, c);
}

// Looks the carrier up by its cnpj_cpf and keeps the id found. The answer is passed on in
// vExisteTransportadora, not in the return value, which is true for "not found" as well.
bool MonitoramentoViagens::localizarTransportadora(const QString &recurso, int idApi)
{
    const Registro reg = verificaRecurso(QStringLiteral("Localizando Transportadora..."), recurso, recurso);
    const QVariantMap t = linha(tipoVeiculo(), 0);
    const QVariantMap v = linha(veiculo(), 0);
    const QString envio = QStringLiteral("{}");
    Resposta r;
    try {
        r = envia(Verbo::Get, reg.recurso + internal::segmento(texto(t, "cnpj_cpf")), envio);
        if (!aceitaRavex(r)) {
            // A refused lookup is read as "the carrier is not registered there". It leaves the
            // owner's stored id alone and writes neither a pending record nor a log row.
            vExisteTransportadora = false;
            return true;
        }
        vExisteTransportadora = true;
        // This reply names the id "id", while the trip, delivery, invoice and line replies are
        // read from "data".
        const QString id = getCamposJsonString(r.texto, QStringLiteral("id"));
        // Stored in the owner, so it serves every vehicle of the same owner. veiculo() returns it
        // as transportadorid the next time it is queried.
        gravaCodigo(QStringLiteral("korva_fro.proprietario"), QStringLiteral("id_integracao_ravex"), QStringLiteral("codigo_proprietario"),
                    id, v.value(QStringLiteral("CODIGO_PROPRIETARIO")));
        exibirLog(QStringLiteral("Atualização Transportadora enviado com sucesso..."), corSucesso());
        GravarLogIntegracao(recurso, 0, id, r.texto, envio, texto(v, "codigo_proprietario"), r.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        pendente(r.status, recurso, envio, QStringLiteral("Consulta de Transportadora Pendente"));
        exibirLog(QStringLiteral("Atenção! Falha na Consulta da Transportadora - ") + retornoOuErro(r.texto) + QStringLiteral(", verifique no console de integração"),
                  corErro());
    }
    // Reached only after a failed request. vExisteTransportadora keeps the value it had before,
    // which is why cargaRavex resets it before calling.
    aborta();
}

// Registers the current vehicle and stores its id there. No identifier is set, so cadastroRavex
// uses the returned id as the identifier of the log row.
bool MonitoramentoViagens::enviarVeiculoRavex(const QString &recurso, int idApi)
{
    const QVariantMap v = linha(veiculo(), 0);
    CadastroRavex c;
    c.passo = QStringLiteral("Enviando Veículo");
    c.corpo = corpoVeiculo();
    // Captures only `this`: the key is the member vCodigoVeiculo, which must still name the
    // vehicle that the body was built from.
    c.grava = [this](const QString &id) {
        gravaCodigo(QStringLiteral("korva_fro.equipamento"), QStringLiteral("id_integracao_ravex"), QStringLiteral("codigo_equipamento"), id, vCodigoVeiculo);
    };
    c.sucesso = QStringLiteral("Veículo enviado com sucesso...");
    c.chave = texto(v, "codigo_equipamento");
    c.pendente = QStringLiteral("Envio de Veículo Pendente");
    c.falha = QStringLiteral("Atenção! Falha no Envio do Veículo - ");
    return cadastroRavex(recurso, idApi, c);
}

// Updates a vehicle that the service already knows. The body is built here and not by
// corpoVeiculo, because it has fewer members: plate, carrier, axles and the foreign flag are not
// sent.
bool MonitoramentoViagens::alterarVeiculoRavex(const QString &recurso, int idApi)
{
    const QVariantMap v = linha(veiculo(), 0);
    NoJson o = NoJson::objeto();
    o.add(QStringLiteral("tipoVeiculoId"), campo(v, "tipoveiculoid"))
        .add(QStringLiteral("frota"), campo(v, "frota"))
        .add(QStringLiteral("peso"), campo(v, "peso"))
        .add(QStringLiteral("cubagem"), campo(v, "cubagem"))
        .add(QStringLiteral("tara"), campo(v, "tara"))
        .add(QStringLiteral("spot"), literal("true"));
    CadastroRavex c;
    c.passo = QStringLiteral("Enviando Atualização Veículo...");
    // Replaces the request's default method; the two registrations above leave it as it is.
    c.verbo = Verbo::Put;
    // The vehicle is addressed by its own id at the service.
    c.sufixo = texto(v, "equipamentoid");
    c.corpo = o.compacto();
    // The id in the reply is written back as after a registration, so the stored value follows
    // whatever the service returns.
    c.grava = [this](const QString &id) {
        gravaCodigo(QStringLiteral("korva_fro.equipamento"), QStringLiteral("id_integracao_ravex"), QStringLiteral("codigo_equipamento"), id, vCodigoVeiculo);
    };
    c.sucesso = QStringLiteral("Veículo enviado com sucesso...");
    c.chave = texto(v, "codigo_equipamento");
    // A fixed name for the pending record, used whatever resource name the caller passed in; the
    // success row still goes under the caller's name.
    c.recursoPendente = QStringLiteral("alterarVeiculo");
    c.pendente = QStringLiteral("Atualização de Veículo Pendente");
    c.falha = QStringLiteral("Atenção! Falha na Atualização do Veículo - ");
    return cadastroRavex(recurso, idApi, c);
}

// Prepares what a vehicle needs at the service in order: its type, its carrier, then the vehicle
// itself, whose body carries the ids of the first two. vCodigoVeiculo is settled first because
// both vehicle queries depend on it.
bool MonitoramentoViagens::cargaRavex(int idApi)
{
    // The vehicle given by the caller, else the shipping list's own.
    if (vCodigoVeiculo == 0)
        vCodigoVeiculo = m_romaneio.value(QStringLiteral("CODIGO_VEICULO")).toInt();
    const QVariantMap t = linha(tipoVeiculo(), 0);
    // An empty row means that the vehicle, its type or its owner is missing. This is the one case
    // that returns false; the failures of the calls below leave by the abort or an exception.
    if (t.isEmpty()) {
        pendente(999, QStringLiteral("enviarTipoVeiculo"), QString(), QStringLiteral("Veículo não encontrado"));
        exibirLog(QStringLiteral("Atenção, veículo sem tipo de frota ou proprietário cadastrado"), corErro());
        return false;
    }
    // A type that already has an id is not sent again. When it has none, the new id is stored
    // before veiculo() is read further down.
    if (nulo(t, "id_integracao_ravex") && !enviarTipoVeiculo(QStringLiteral("enviarTipoVeiculo"), idApi))
        return false;
    // The member may hold the answer for another vehicle, and the lookup is skipped for an owner
    // without cnpj_cpf, so it has to start from false.
    vExisteTransportadora = false;
    if (!nulo(t, "cnpj_cpf")) {
        if (!localizarTransportadora(QStringLiteral("localizarTransportadora"), idApi))
            return false;
        if (!vExisteTransportadora)
            exibirLog(QStringLiteral("Transportadora não localizada"), corDestaque());
    }
    // The vehicle is read again instead of reusing the type row, which does not contain
    // equipamentoid. The result needs no test, because enviarVeiculoRavex either returns true or
    // does not return normally.
    if (!vExisteTransportadora && nulo(linha(veiculo(), 0), "equipamentoid"))
        enviarVeiculoRavex(QStringLiteral("enviarVeiculo"), idApi);
    return true;
}

} // namespace korva::integrations
