// The Pathfind calls of the trip monitoring: the loading of the route's points confirmed, the trip's release
// requested, polled and reverted.

#include "integrations/core/Conexao.h"
#include "integrations/core/MonitoramentoViagens.h"
#include "integrations/core/MonitoramentoViagensInterno.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"

#include <QJsonArray>
#include <QJsonObject>

namespace korva::integrations {

using db::Params;
using db::ParamType;
using internal::retornoOuErro;
using internal::texto;

namespace internal {

// Grouping removes repeated points and min(sequencial_pedido) places each one where its first
// order stands: orders 10, 11 and 12 with points A, B and A give A (10), then B (11). Orders
// without a point are left out, and codigoEmpresa 0 switches the company filter off. No matching
// order gives an empty list.
QList<std::pair<QString, QString>> pontosDaRota(db::Connection &c, int codigoEmpresa, double sequencialRomaneio)
{
    const db::ResultSet r = c.query(QStringLiteral("select p.rota_monitoramento_id, p.rota_monitoramento_poi from korva_ven.pedido p\n"
                                                   "  join korva_ven.romaneio r on r.sequencial_romaneio = p.sequencial_romaneio\n"
                                                   " where (:codigo_empresa = 0 or r.codigo_empresa = :codigo_empresa)\n"
                                                   "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                                                   "   and p.rota_monitoramento_poi is not null\n"
                                                   " group by p.rota_monitoramento_id, p.rota_monitoramento_poi\n"
                                                   " order by min(p.sequencial_pedido)"),
                                    Params{}
                                        .set(QStringLiteral("codigo_empresa"), codigoEmpresa, ParamType::Integer)
                                        .set(QStringLiteral("sequencial_romaneio"), sequencialRomaneio, ParamType::Float));
    QList<std::pair<QString, QString>> pontos;
    for (int i = 0; i < r.rowCount(); ++i)
        pontos.append({texto(linha(r, i), "rota_monitoramento_id"), texto(linha(r, i), "rota_monitoramento_poi")});
    return pontos;
}

// Must run while an exception is being handled, because current_exception() holds nothing outside
// a catch block. The reply wins when there is one. The exception's message is used when the call
// failed before any text came back.
QString retornoOuErro(const QString &resposta)
{
    return resposta.isEmpty() ? core::exceptionMessage(std::current_exception()) : resposta;
}

} // namespace internal

namespace {

// The member "status" of the reply object; raises when the reply is no object or has none.
QString statusDaResposta(const QString &resposta)
{
    bool ok = false;
    const QJsonObject o = internal::objetoJson(resposta, &ok);
    // Both tests matter: a reply that does not parse as an object and an object without the member
    // end in the same error. The callers catch it in their general handler, where retornoOuErro
    // shows the raw reply if it has text and this message if it has none.
    if (!ok || !o.contains(QLatin1String("status")))
        throw core::Error(QStringLiteral("A resposta do serviço não traz o status da liberação."));
    return internal::textoJson(o.value(QLatin1String("status")));
}

} // namespace

QString MonitoramentoViagens::urlDaRota(const QString &recurso)
{
    // The copy is needed because QString::replace changes the string it is called on and recurso
    // is const. The route id comes from the loaded m_romaneio row, not from the orders that
    // ConfirmarCarregamento reads.
    return QString(recurso).replace(QStringLiteral(":idRoute"), internal::segmento(texto(m_romaneio, "rota_monitoramento_id")));
}

// Moves status_monitoramento to '1' once the service answers 200. Success returns true; a failed
// call ends in aborta() after its pending record and message, so false is never returned.
bool MonitoramentoViagens::ConfirmarCarregamento(const QString &recurso, int idApi)
{
    const Registro reg = verificaRecurso(QStringLiteral("Enviando Carregamento dos Pedidos"), recurso, recurso);
    const QList<std::pair<QString, QString>> pontos = internal::pontosDaRota(m_c, vCodigoEmpresa, vSequencialRomaneio);
    QJsonArray pois;
    for (const auto &p : pontos)
        pois.append(p.second);
    // The first point's route id stands for the whole list, so the orders are expected to share
    // one route. Without points, idRoute is an empty text and pois an empty array, and the request
    // is still sent.
    ObjetoJson rota;
    rota.add(QStringLiteral("idRoute"), pontos.isEmpty() ? QString() : pontos.first().first).add(QStringLiteral("pois"), QJsonValue(pois));
    // The service receives an array holding one route object, such as
    // [{"idRoute":"7","pois":["A","B"]}] for two points of route 7.
    const QString corpo = QLatin1Char('[') + rota.text() + QLatin1Char(']');
    // Declared outside the try so that the handlers can still read the status and text of whatever
    // reply arrived.
    Resposta resposta;
    try {
        resposta = envia(Verbo::Post, reg.recurso, corpo);
        if (resposta.status != 200)
            throw core::Error(resposta.texto);
        gravaRomaneio(QStringLiteral("status_monitoramento = '1'"), {});
        GravarLogIntegracao(recurso, 0, QStringLiteral("Confirmação de Careregamento Concluído"), resposta.texto, corpo, chaveRomaneio(), resposta.status, idApi);
        exibirLog(QStringLiteral("Carregamento de Pedidos confirmado"), corSucesso());
        return true;
    } catch (const db::DatabaseError &) {
        // Database errors pass through unchanged: they get neither a pending record nor the
        // message about a failed service call.
        throw;
    } catch (...) {
        pendente(resposta.status, recurso, corpo, QStringLiteral("Confirmação de Careregamento Pendente"));
        exibirLog(QStringLiteral("Atenção! Falha na Confirmação do Carregamento de Pedidos - ") + retornoOuErro(resposta.texto) +
                      QStringLiteral(", verique no console de integração"),
                  corErro());
    }
    // Reached only from the general handler. No return follows, so the function relies on aborta()
    // not coming back.
    aborta();
}

// Only asks for the release. Status 202 means accepted, not finished, so the row goes to '2' and
// ConsultarLiberacaoViagem has to find out later whether the release was completed.
bool MonitoramentoViagens::LiberarViagem(const QString &recurso, int idApi)
{
    const Registro reg = verificaRecurso(QStringLiteral("Enviando Liberação de Viagem"), recurso, recurso);
    const QString url = urlDaRota(reg.recurso);
    Resposta resposta;
    try {
        resposta = envia(Verbo::Post, url, QStringLiteral("{}"));
        if (resposta.status != 202)
            throw core::Error(resposta.texto);
        gravaRomaneio(QStringLiteral("status_monitoramento = '2'"), {});
        exibirLog(QStringLiteral("Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi Liberada pelo sistema de monitoramento"),
                  corDestaque());
        // The url is logged in place of the body, because the body is a constant empty object and
        // the route id is carried by the url.
        GravarLogIntegracao(recurso, 0, QStringLiteral("Liberação de Viagem Concluído"), resposta.texto, url, chaveRomaneio(), resposta.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        pendente(resposta.status, recurso, QStringLiteral("Apenas url: ") + url, QStringLiteral("Liberação de Viagem Pendente"));
        exibirLog(QStringLiteral("Atenção! Falha na Liberação da Viagem - ") + retornoOuErro(resposta.texto), corErro());
    }
    aborta();
}

// Decides by the reply's "status" member and does not compare the HTTP code. DONE moves the row to
// '3'. Another status leaves the row as it is, is logged as pending and still returns true, so the
// query can be repeated.
bool MonitoramentoViagens::ConsultarLiberacaoViagem(const QString &recurso, int idApi)
{
    const Registro reg = verificaRecurso(QStringLiteral("Consultando Liberação de Viagem"), recurso, recurso);
    const QString url = urlDaRota(reg.recurso);
    Resposta resposta;
    try {
        resposta = envia(Verbo::Get, url, QStringLiteral("{}"));
        if (statusDaResposta(resposta.texto) == QLatin1String("DONE")) {
            gravaRomaneio(QStringLiteral("status_monitoramento = '3'"), {});
            exibirLog(QStringLiteral("Processo de Liberação de Viagem Concluído"), corSucesso());
            GravarLogIntegracao(recurso, 0, QStringLiteral("Processo de Liberação de Viagem Concluído"), resposta.texto, url, chaveRomaneio(), resposta.status, idApi);
            return true;
        }
        exibirLog(QStringLiteral("Processo de Liberação Viagem pendente no Pathfind"), corDestaque());
        GravarLogIntegracao(recurso, 0, QStringLiteral("Processo de Liberação de Viagem Pendente"), resposta.texto, url, chaveRomaneio(), resposta.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        pendente(resposta.status, recurso, QStringLiteral("Apenas url: ") + url, QStringLiteral("Processo de Liberação de Viagem Pendente"));
        exibirLog(QStringLiteral("Atenção! Falha na Liberação da Viagem - ") + retornoOuErro(resposta.texto), corErro());
    }
    aborta();
}

// REVERTED puts the row back to '0'. Another status changes nothing in the row, is shown with its
// HTTP code, logged as pending and returned as true.
bool MonitoramentoViagens::ReverterLiberacaoViagem(const QString &recurso, int idApi)
{
    const Registro reg = verificaRecurso(QStringLiteral("Cancelando Liberação de Viagem"), recurso, recurso);
    const QString url = urlDaRota(reg.recurso);
    Resposta resposta;
    try {
        resposta = envia(Verbo::Post, url, QStringLiteral("{}"));
        if (statusDaResposta(resposta.texto) == QLatin1String("REVERTED")) {
            gravaRomaneio(QStringLiteral("status_monitoramento = '0'"), {});
            exibirLog(QStringLiteral("Liberação de Viagem Cancelada"), corSucesso());
            GravarLogIntegracao(recurso, 0, QStringLiteral("Processo de Cancelamento da Liberação de Viagem Concluído"), resposta.texto, url, chaveRomaneio(),
                                resposta.status, idApi);
            return true;
        }
        exibirLog(QStringLiteral("statuscode: ") + QString::number(resposta.status) + QStringLiteral(" error: ") + resposta.texto, corErro());
        GravarLogIntegracao(recurso, 0, QStringLiteral("Processo de Cancelamento da Liberação de Viagem Pendente"), resposta.texto, url, chaveRomaneio(),
                            resposta.status, idApi);
        return true;
    } catch (const db::DatabaseError &) {
        throw;
    } catch (...) {
        // Taken once, since the same text goes to the message and to the log row written below.
        const QString retorno = retornoOuErro(resposta.texto);
        pendente(resposta.status, recurso, QStringLiteral("Apenas url: ") + url, QStringLiteral("Processo de Cancelamento da Liberação de Viagem Pendente"));
        exibirLog(QStringLiteral("Atenção! Falha no Cancelamento da Liberação da Viagem - ") + retorno, corErro());
        // Not aborted, so the button writes no row: the call keeps its own.
        GravarLogIntegracao(recurso, 0, vIdentificador, retorno, vJsonEnvio, chaveRomaneio(), resposta.status, idApi);
        // Unlike the three calls above, a failure here is told by the return value, so the caller
        // has to test it.
        return false;
    }
}

} // namespace korva::integrations
