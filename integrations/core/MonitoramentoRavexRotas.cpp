// The routes the Ravex service planned from the exported orders, brought back as shipping lists: each
// route of a one-day period becomes a shipping list on the route's vehicle, with the route's orders linked
// in its loading order; and a route import cancelled at the service with its orders.
//
// Each route is stored in a transaction of its own: its import, its shipping list and the orders linked
// to it are kept together when at least one order is linked, and nothing of it stays otherwise. A route
// whose vehicle is not registered leaves only its inconsistency row.

#include "integrations/core/MonitoramentoViagens.h"
#include "integrations/core/MonitoramentoViagensInterno.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace korva::integrations {

using db::Params;
using db::ParamType;
using internal::chaveNumero;
using internal::isoUtc;
using internal::retornoOuErro;
using internal::textoJson;

namespace {

// A number of the reply (a JSON number, or a text written with a decimal point); a failure otherwise.
double numeroDaResposta(const QString &texto, const QString &campo)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    // Empty text counts as unreadable too, so a field that arrives empty stops the import here
    // instead of passing on as 0. A decimal comma is refused as well: "12.5" gives 12.5, while
    // "12,5" fails.
    if (!ok)
        throw core::Error(QStringLiteral("O campo %1 da resposta não é um número: \"%2\".").arg(campo, texto));
    return v;
}

// Separates a reply with nothing in it from a reply of the wrong shape: an empty "data" array
// comes back as an empty list, while a missing, null or non-array "data" throws. Callers can
// therefore treat an empty result as a genuine answer of the service.
QJsonArray dadosDaResposta(const QString &resposta)
{
    bool ok = false;
    const QJsonObject o = internal::objetoJson(resposta, &ok);
    if (!ok || !o.value(QLatin1String("data")).isArray())
        throw core::Error(QStringLiteral("A resposta do serviço não traz a lista \"data\"."));
    return o.value(QLatin1String("data")).toArray();
}

// Turns a nested object back into text, because getCamposJsonString looks fields up in JSON text
// and not in a parsed object.
QString textoDe(const QJsonObject &o)
{
    return textoJson(QJsonValue(o));
}

} // namespace

// --- The checks of a route's orders and vehicle ------------------------------------------------------------

int MonitoramentoViagens::BuscarCodigoVeiculoPlaca(const QString &placa, int codigoEmpresa, double sequencialRomaneio)
{
    // Hyphens and blanks are dropped on both sides before comparing, so "ABC-1234" and "ABC 1234"
    // both match as "ABC1234"; letter case is left as it is. Only equipment marked 'A' counts, and
    // when several share the plate the ordering makes the lowest code win. The company and
    // shipping list number take no part in the search; they serve the inconsistency row.
    const db::ResultSet r = m_c.query(QStringLiteral("select e.codigo_equipamento from korva_fro.equipamento e\n"
                                                     "  left join korva_fis.bem b on b.id_bem = e.id_bem\n"
                                                     " where e.ativo_inativo = 'A'\n"
                                                     "   and replace(replace(e.numero_placa, '-', ''), ' ', '') = replace(replace(:placa, '-', ''), ' ', '')\n"
                                                     " order by e.codigo_equipamento"),
                                      Params{}.set(QStringLiteral("placa"), placa, ParamType::String));
    if (!r.isEmpty())
        return r.value(0, 0).toInt();
    // The inconsistency stays for the integration console, whatever happens to the import.
    const auto grava = [&] {
        const QDateTime agora = m_c.serverDateTime();
        m_c.execute(QStringLiteral("insert into korva_ven.retorno_roteirizador_inconsis (id_inconsistencia, sequencial_romaneio, descricao_inconsistencia,\n"
                                   "  codigo_empresa, data_importacao, sequencial_pedido, placa)\n"
                                   "values (:id, :romaneio, :descricao, :empresa, :agora, 0, :placa)"),
                    Params{}
                        .set(QStringLiteral("id"), qint64(Sequence(QStringLiteral("KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON"))), ParamType::Integer)
                        .set(QStringLiteral("romaneio"), sequencialRomaneio, ParamType::Float)
                        .set(QStringLiteral("descricao"), QStringLiteral("Veículo não cadastrado."), ParamType::String)
                        .set(QStringLiteral("empresa"), codigoEmpresa, ParamType::Integer)
                        .set(QStringLiteral("agora"), agora, ParamType::DateTime)
                        .set(QStringLiteral("placa"), placa.left(10), ParamType::String));
    };
    if (m_c.inTransaction())
        m_c.afterTransaction(grava);
    else
        grava();
    // aborta() does not come back, which is why no value is returned after it. A caller that gets
    // a code can rely on it belonging to a registered vehicle.
    exibirLog(QStringLiteral("Atenção! Veículo não cadastrado, verifique no console de integração"), corErro());
    aborta();
}

// True means the order must be refused. An order number that does not exist at all also finds no
// row, so it is reported the same way as an order of another company.
bool MonitoramentoViagens::PedidoForaDaEmpresa(int codigoEmpresa, double sequencialPedido)
{
    const db::ResultSet r = m_c.query(QStringLiteral("select 1 from korva_ven.pedido where sequencial_pedido = :pedido and codigo_empresa = :empresa"),
                                      Params{}
                                          .set(QStringLiteral("pedido"), sequencialPedido, ParamType::Float)
                                          .set(QStringLiteral("empresa"), codigoEmpresa, ParamType::Integer));
    if (!r.isEmpty())
        return false;
    exibirLog(QStringLiteral("Pedido não é da empresa corrente"), corErro());
    return true;
}

// The join makes the link count only when the shipping list really exists: an order with an empty
// list number, or one pointing to a list that is gone, is still free. The company is part of the
// filter, so an order of another company would come out as not linked; PedidoForaDaEmpresa has to
// be asked first.
bool MonitoramentoViagens::PedidoVinculadoRomaneio(int codigoEmpresa, double sequencialPedido)
{
    const db::ResultSet r = m_c.query(QStringLiteral("select 1 from korva_ven.pedido p\n"
                                                     "  join korva_ven.romaneio r on r.sequencial_romaneio = p.sequencial_romaneio\n"
                                                     " where p.sequencial_pedido = :pedido and p.codigo_empresa = :empresa"),
                                      Params{}
                                          .set(QStringLiteral("pedido"), sequencialPedido, ParamType::Float)
                                          .set(QStringLiteral("empresa"), codigoEmpresa, ParamType::Integer));
    if (r.isEmpty())
        return false;
    exibirLog(QStringLiteral("Pedido já está vinculado a um romaneio"), corErro());
    return true;
}

// Situations 'C' and 'R' both block the link and produce the same message. The shipping list
// number is used in that message alone, not in the query. An order that is not found yields false,
// so this check depends on PedidoForaDaEmpresa having passed before it.
bool MonitoramentoViagens::PedidoCancelado(int codigoEmpresa, double sequencialPedido, double sequencialRomaneio)
{
    const db::ResultSet r = m_c.query(QStringLiteral("select 1 from korva_ven.pedido\n"
                                                     " where sequencial_pedido = :pedido and codigo_empresa = :empresa and situacao in ('C', 'R')"),
                                      Params{}
                                          .set(QStringLiteral("pedido"), sequencialPedido, ParamType::Float)
                                          .set(QStringLiteral("empresa"), codigoEmpresa, ParamType::Integer));
    if (r.isEmpty())
        return false;
    exibirLog(QStringLiteral("O Pedido ") + chaveNumero(sequencialPedido) + QStringLiteral(" está cancelado e não será vinculado ao Romaneio ") +
                  chaveNumero(sequencialRomaneio),
              corErro());
    return true;
}

// --- The route import ----------------------------------------------------------------------------------------

bool MonitoramentoViagens::obterRotas(const QString &recurso, int idApi)
{
    const Registro reg = verificaRecurso(QStringLiteral("Localizando Rotas"), recurso, recurso);
    const QString envio = QStringLiteral("{}");
    // Declared outside the try so that the handler at the end can still read the status, even when
    // the failure comes before or during the call.
    Resposta r;
    try {
        // The period is the day that starts where the last complete import ended (today, before the first).
        const QVariant ponteiro = m_c.scalar(QStringLiteral("select ponteiro_integracao from korva_mat.integracao_recurso where id_integracao_recurso = :id"),
                                             Params{}.set(QStringLiteral("id"), reg.idRecurso));
        QDateTime inicio = ponteiro.toDateTime();
        // A pointer that is null and one that does not convert to a valid date are handled alike:
        // the period then starts at midnight of the database server's current day.
        if (ponteiro.isNull() || !inicio.isValid())
            inicio = QDateTime(m_c.serverDateTime().date(), QTime(0, 0));
        // The parameters are appended directly to the stored resource, so its text must already
        // end where a parameter name can follow. The period is one day long: a start at 14:30 asks
        // up to 14:30 of the next day.
        const QString url = reg.recurso + QStringLiteral("pDataInicial=") + isoUtc(inicio) + QStringLiteral("&pDataFinal=") + isoUtc(inicio.addDays(1));
        r = envia(Verbo::Get, url, envio);
        const QString chave = getCamposJsonString(r.texto, QStringLiteral("id"));
        // The refused reply gets its log row here, since the handler below records the pending
        // state but not the reply text. The throw then leads to that handler.
        if (!aceitaRavex(r)) {
            GravarLogIntegracao(recurso, 0, QStringLiteral("Rotas Pendente"), r.texto, envio, chave, r.status, idApi);
            throw core::Error(r.texto);
        }
        const QJsonArray rotas = dadosDaResposta(r.texto);
        QString resumo;
        // No routes is a normal outcome: the loop is skipped, the log row is still written and the
        // pointer still moves forward.
        if (rotas.isEmpty()) {
            exibirLog(QStringLiteral("Nenhuma Roteirização Disponível..."), corDestaque());
            resumo = QStringLiteral("Roteirização id: ") + vIdRota + QStringLiteral(" concluída...");
        } else {
            exibirLog(QStringLiteral("Rotas Localizadas"), corPasso());
        }
        for (const QJsonValue &valor : rotas) {
            const QJsonObject rota = valor.toObject();
            const QString textoRota = textoDe(rota);
            exibirLog(QStringLiteral("Iniciando Roteirização"), corPasso());
            // A blank default becomes "0", so the shipping list is not stored with an empty
            // freight modality.
            const QString modalidade = vModalidadeFretePadrao.trimmed().isEmpty() ? QStringLiteral("0") : vModalidadeFretePadrao.trimmed();
            // The number is drawn before the vehicle is looked up because the inconsistency row of
            // an unknown plate carries it. It is kept in a member since obterItensRota links the
            // orders to it.
            vSequencialRomaneio = Sequence(QStringLiteral("KORVA_VEN.SQ_ROMANEIO"));
            const QString placa = getCamposJsonString(textoDe(rota.value(QLatin1String("veiculo")).toObject()), QStringLiteral("Placa"));
            // The service sends metres and the shipping list stores kilometres: "12500" becomes
            // 12.5. A missing or unreadable distance fails here, before any row of this route
            // exists.
            const double km = numeroDaResposta(getCamposJsonString(textoRota, QStringLiteral("distanciaAjustadaemMetros")),
                                               QStringLiteral("distanciaAjustadaemMetros")) /
                              1000.0;
            // The lookup stands before the transaction opens, so an unregistered vehicle ends the
            // import with neither an import row nor a shipping list begun for this route.
            const int veiculo = BuscarCodigoVeiculoPlaca(placa, vCodigoEmpresa, vSequencialRomaneio);
            // Must be set before obterItensRota runs, which builds its address from this member;
            // the same value is stored on the shipping list as id_integracao_ravex.
            vIdRota = getCamposJsonString(textoRota, QStringLiteral("id"));

            // Opened anew on each turn of the loop, so a failure in a later route does not undo
            // the routes already committed.
            db::Transaction transacao(m_c);
            const double idRetorno = Sequence(QStringLiteral("KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR"));
            const QDateTime agora = m_c.serverDateTime();
            m_c.execute(QStringLiteral("insert into korva_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa, data_importacao, nome_arquivo, situacao)\n"
                                       "values (:id, :empresa, :agora, 'Retorno Integração RAVEX', 'F')"),
                        Params{}
                            .set(QStringLiteral("id"), qint64(idRetorno), ParamType::Integer)
                            .set(QStringLiteral("empresa"), vCodigoEmpresa, ParamType::Integer)
                            .set(QStringLiteral("agora"), agora, ParamType::DateTime));
            // The planned distance goes into both km_final and km_total_viagem_roteirizacao while
            // km_inicial is 0, so a route of 12.5 km reads as a trip from 0 to 12.5. The list is
            // created released (liberado 1) but not shipped (expedido 0), and one timestamp serves
            // as both its date and its departure. The import row has to be inserted first, as this
            // row carries its id.
            m_c.execute(
                QStringLiteral("insert into korva_ven.romaneio (id_integracao_ravex, id_retorno_roteirizador, sequencial_romaneio, codigo_empresa, exportacao,\n"
                               "  tipo_transporte, expedido, liberado, valor_frete, local_expedicao, possui_romaneio_transbordo, codigo_modalidade_frete, frete,\n"
                               "  data, data_saida, km_final, km_inicial, vale, sobra, em_expedicao, impresso_faturamento, impresso_estoque, nao_possui_bo,\n"
                               "  nao_possui_cheque, pagar_descarga, pagar_entrega, despesa_adicional_frete, expedicao_palm, usuario_visto, codigo_veiculo,\n"
                               "  valor_pedagio, km_total_viagem_roteirizacao)\n"
                               "values (:rota, :retorno, :romaneio, :empresa, 0, 'PR', 0, 1, 0, 'L', 0, :modalidade, 'E', :agora, :agora, :km, 0, 0, 0, 0,\n"
                               "  0, 0, 0, 0, 0, 0, 0, 0, :usuario, :veiculo, 0, :km)"),
                Params{}
                    .set(QStringLiteral("rota"), vIdRota, ParamType::String)
                    .set(QStringLiteral("retorno"), qint64(idRetorno), ParamType::Integer)
                    .set(QStringLiteral("romaneio"), qint64(vSequencialRomaneio), ParamType::Integer)
                    .set(QStringLiteral("empresa"), vCodigoEmpresa, ParamType::Integer)
                    .set(QStringLiteral("modalidade"), modalidade, ParamType::String)
                    .set(QStringLiteral("agora"), agora, ParamType::DateTime)
                    .set(QStringLiteral("km"), km, ParamType::Float)
                    .set(QStringLiteral("usuario"), m_c.user(), ParamType::String)
                    .set(QStringLiteral("veiculo"), veiculo, ParamType::Integer));
            // obterItensRota adds to this counter, so it must start from zero for each route; a
            // count left from the previous route would commit a shipping list without orders.
            m_pedidosVinculados = 0;
            const bool completa = obterItensRota(QStringLiteral("obterItensRota"), idApi, placa, idRetorno);
            // The count decides, not the returned flag, because the two can differ. With three
            // orders of which one belongs to another company, two are linked and the route is
            // committed although completa is false. With all orders cancelled completa is true,
            // yet nothing was linked and the route is rolled back.
            if (m_pedidosVinculados > 0)
                transacao.commit();
            else
                transacao.rollback();
            // Tested after the commit or rollback, so the linked orders of this route are kept.
            // Leaving here skips the remaining routes, the closing log row and the pointer update,
            // so the next import asks for the same period again; the caller still receives true.
            if (!completa)
                return true;
            resumo = QStringLiteral("Roteirização id: ") + vIdRota + QStringLiteral(" concluída...");
            exibirLog(resumo, corSucesso());
        }
        // One row covers the whole import; with several routes, resumo holds the text of the last
        // one.
        GravarLogIntegracao(recurso, 0, resumo, r.texto, envio, chave, r.status, idApi);
        // The next import asks for the day that starts now.
        m_c.execute(QStringLiteral("update korva_mat.integracao_recurso set ponteiro_integracao = :agora where id_integracao_recurso = :id"),
                    Params{}.set(QStringLiteral("agora"), core::Clock::now(), ParamType::DateTime).set(QStringLiteral("id"), reg.idRecurso));
        return true;
    } catch (const db::DatabaseError &) {
        // Database failures go up unchanged, without the pending record, which is kept for the
        // other kinds of failure.
        throw;
    } catch (...) {
        // Refused calls, malformed replies, unregistered vehicles and failures raised while
        // reading a route's items all end here. The status recorded is that of the routes call,
        // even when it was the items call that failed.
        pendente(r.status, recurso, envio, QStringLiteral("Atualização de Rotas Pendente"));
        exibirLog(QStringLiteral("Atenção! Falha na Atualização de Rotas"), corErro());
    }
    aborta();
}

// Links the orders of the route in vIdRota to the shipping list in vSequencialRomaneio, inside the
// transaction the caller has opened; both members must be set beforehand. False means that some
// order was refused, not that none was linked: the number of links is passed back through
// m_pedidosVinculados. An empty item list returns true with the counter untouched.
bool MonitoramentoViagens::obterItensRota(const QString &recurso, int idApi, const QString &placa, double idRetornoRoteirizador)
{
    const Registro reg = verificaRecurso(QStringLiteral("Localizando Ítens Rotas..."), recurso, recurso);
    const QString envio = QStringLiteral("{}");
    const QString url = internal::comValores(reg.recurso, {{QStringLiteral(":id_rota"), vIdRota}});
    Resposta r;
    try {
        r = envia(Verbo::Get, url, envio);
        if (!aceitaRavex(r))
            throw core::Error(r.texto);
        const QString chave = getCamposJsonString(r.texto, QStringLiteral("id"));
        const QJsonArray itens = dadosDaResposta(r.texto);
        bool resultado = true;
        for (const QJsonValue &valor : itens) {
            const QJsonObject pedido = valor.toObject().value(QLatin1String("pedido")).toObject();
            // The number may arrive as a JSON number or as text. An item without a "pedido" object
            // or without its number is not skipped: it raises a failure that ends the whole
            // import.
            const double numero = numeroDaResposta(textoJson(pedido.value(QLatin1String("numero"))), QStringLiteral("numero"));
            const QJsonValue ordemJson = pedido.value(QLatin1String("ordemCarregamento"));
            // A loading order that is absent or null becomes 0, whereas one that is present but
            // not numeric is a failure.
            const double ordem =
                ordemJson.isNull() || ordemJson.isUndefined() ? 0 : numeroDaResposta(textoJson(ordemJson), QStringLiteral("ordemCarregamento"));
            // The order of the two tests matters, as the second also filters by company, and the
            // short circuit means one message per refused order. A refusal marks the route as
            // incomplete, but the loop goes on so that the remaining orders still get linked.
            if (PedidoForaDaEmpresa(vCodigoEmpresa, numero) || PedidoVinculadoRomaneio(vCodigoEmpresa, numero)) {
                resultado = false;
                GravarLogIntegracao(recurso, 0, QStringLiteral("Atualização de Ítens Rotas Pendente"), r.texto, envio, chave, r.status, idApi);
                continue;
            }
            // A cancelled order is logged and left out without touching resultado, so it does not
            // hold back the pointer as the refusals above do.
            if (PedidoCancelado(vCodigoEmpresa, numero, vSequencialRomaneio)) {
                GravarLogIntegracao(recurso, 0,
                                    QStringLiteral("O Pedido ") + chaveNumero(numero) + QStringLiteral(" está cancelado e não será vinculado ao Romaneio ") +
                                        chaveNumero(vSequencialRomaneio),
                                    r.texto, envio, chave, r.status, idApi);
                continue;
            }
            // The plate is cut to its first ten characters, and the conversion of the loading
            // order drops any fraction, so 3.7 would be stored as 3.
            m_c.execute(QStringLiteral("insert into korva_ven.retorno_roteirizador_pedido (id_retorno_roteirizador_pedido, id_retorno_roteirizador,\n"
                                       "  codigo_empresa, placa, ordem_carregamento, sequencial_pedido)\n"
                                       "values (:id, :retorno, :empresa, :placa, :ordem, :pedido)"),
                        Params{}
                            .set(QStringLiteral("id"), qint64(Sequence(QStringLiteral("KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO"))), ParamType::Integer)
                            .set(QStringLiteral("retorno"), qint64(idRetornoRoteirizador), ParamType::Integer)
                            .set(QStringLiteral("empresa"), vCodigoEmpresa, ParamType::Integer)
                            .set(QStringLiteral("placa"), placa.left(10), ParamType::String)
                            .set(QStringLiteral("ordem"), qint64(ordem), ParamType::Integer)
                            .set(QStringLiteral("pedido"), numero, ParamType::Float));
            // The order number alone selects the row here; the company was already verified by
            // PedidoForaDaEmpresa. Once this has run, PedidoVinculadoRomaneio finds the link, so
            // an order repeated in the same reply is refused the second time and makes the route
            // incomplete.
            m_c.execute(QStringLiteral("update korva_ven.pedido set sequencial_romaneio = :romaneio, usuario_inclusao_romaneio = :usuario,\n"
                                       "       data_inclusao_romaneio = :agora, ordem_carregamento = :ordem\n"
                                       " where sequencial_pedido = :pedido"),
                        Params{}
                            .set(QStringLiteral("romaneio"), qint64(vSequencialRomaneio), ParamType::Integer)
                            .set(QStringLiteral("usuario"), m_c.user(), ParamType::String)
                            .set(QStringLiteral("agora"), m_c.serverDateTime(), ParamType::DateTime)
                            .set(QStringLiteral("ordem"), qint64(ordem), ParamType::Integer)
                            .set(QStringLiteral("pedido"), numero, ParamType::Float));
            // Counted after both statements have succeeded, so the caller's commit rests on links
            // that were really written.
            ++m_pedidosVinculados;
            GravarLogIntegracao(recurso, 0, QStringLiteral("Atualização de Ítens Rotas Concluído"), r.texto, envio, chave, r.status, idApi);
        }
        return resultado;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        // The pending record is filed under obterRotas, the import that contains this call, and
        // not under the recurso received here. The status, however, is that of the items call.
        pendente(r.status, QStringLiteral("obterRotas"), envio, QStringLiteral("Atualização de Ítens Rotas Pendente"));
        exibirLog(QStringLiteral("Atenção! Falha na Atualização de Ítens Rotas - ") + retorno + QStringLiteral(", verifique no console de integração"), corErro());
    }
    aborta();
}

// --- Route cancellation --------------------------------------------------------------------------------------

bool MonitoramentoViagens::cancelarRota(const QString &recurso, int idApi)
{
    // The identifier becomes part of the address, so zero or a negative value is stopped before
    // any call is made. The 999 is therefore not a status returned by the service.
    if (vidRetornoRoteirizador <= 0) {
        pendente(999, recurso, QString(), QStringLiteral("Cancelamento da Roteirização Pendente"));
        exibirLog(QStringLiteral("Atenção, informe a roteirização a cancelar."), corErro());
        aborta();
    }
    // The orders are cancelled from the callback, hence only after the service has accepted the
    // route's cancellation. Its boolean result is ignored: a failure of cancelarPedido leaves by
    // aborta() and not by a false value.
    return cancelaNaRoteirizacao(QStringLiteral("Cancelando Rota..."), recurso, idApi, [this, idApi] { cancelarPedido(QStringLiteral("cancelarPedido"), idApi); });
}

// Uses the same vidRetornoRoteirizador as the route's cancellation and does not check it; that
// test is in cancelarRota. On success its message and log row come before the route's own log row,
// because it runs inside the route's callback.
bool MonitoramentoViagens::cancelarPedido(const QString &recurso, int idApi)
{
    return cancelaNaRoteirizacao(QStringLiteral("Cancelando Pedidos..."), recurso, idApi,
                                 [this] { exibirLog(QStringLiteral("Roteirização Cancelada com sucesso..."), corSucesso()); });
}

// The PUT of a route import's cancellation; `aceita` runs on the accepted reply before its log row. A
// failure there (the orders' cancellation after the route's) is said again with this call's reply.
bool MonitoramentoViagens::cancelaNaRoteirizacao(const QString &passo, const QString &recurso, int idApi, const std::function<void()> &aceita)
{
    const Registro reg = verificaRecurso(passo, recurso, recurso);
    const QString envio = QStringLiteral("{}");
    // The same text fills the placeholder of the address and the key of the log row, so the row
    // can be matched to the import that was cancelled.
    const QString chave = chaveNumero(vidRetornoRoteirizador);
    const QString url = internal::comValores(reg.recurso, {{QStringLiteral(":roteiro_integracao_ravex"), chave}});
    Resposta r;
    try {
        r = envia(Verbo::Put, url, envio);
        if (!aceitaRavex(r))
            throw core::Error(r.texto);
        // Runs inside the try, so when the orders' cancellation fails the route's log row is not
        // written and the route is recorded as pending too, although the service has already
        // accepted its cancellation.
        aceita();
        GravarLogIntegracao(recurso, 0, getCamposJsonString(r.texto, QStringLiteral("data")), r.texto, envio, chave, r.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        const QString retorno = retornoOuErro(r.texto);
        // Recorded under the caller's recurso, which tells a pending route cancellation from a
        // pending cancellation of its orders; the description is the same for both.
        pendente(r.status, recurso, envio, QStringLiteral("Cancelamento da Roteirização Pendente"));
        exibirLog(QStringLiteral("Atenção! Falha no Cancelamento da Roteirização - ") + retorno + QStringLiteral(", verifique no console de integração"), corErro());
    }
    aborta();
}

} // namespace korva::integrations
