#pragma once

#include "integrations/core/Conexao.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::integrations {

enum class TAutenticacao { BASIC, OAUTH2 };

// The REST client of the card checkout, on the registry of outside APIs and its call log. Unlike `TConexao`
// it finds the API by its key, authenticates with the API's user and password or with the bearer token kept
// in the registry, sends any of the five methods with a path parameter, hands the reply back apart from its
// result ("OK" or the error object) and never raises. The log rows it writes never supersede earlier ones.
class TBrenvikaCheckoutConn
{
public:
    using Relogio = std::function<QDateTime()>;

    // `conexao`: the module's connection. `relogio`: the current local time (the synthetic reply's dates).
    explicit TBrenvikaCheckoutConn(db::Connection &conexao, int tempoLimiteMs = 15000, Relogio relogio = {});

    // Sends `AJson` to `AServico` (+ "/" + `AParametro` when given) of the API `AIdAPI`: I → POST, G → GET,
    // U → PUT, D → DELETE, any other letter PATCH, always with the body. `AJsonRetorno` receives the reply,
    // `AStatusCode` its status (500 when the API has no address). An error status fails with "Erro ao
    // executar " and the reply, except an empty 404 under `AVerificaVigencia` while `ADataVigente` is false:
    // the reply is then the synthetic expired payment and the call succeeds. The call is logged under the
    // resource `ARecurso` (nothing when empty) with the word of `AMetodoLog` and the key `Aid_integracao`.
    QString RequestJson(const QString &AIdAPI, const QString &AOperacao, const QString &AServico, const QString &ARecurso,
                        const QString &Aid_integracao, const ObjetoJson &AJson, const QString &AParametro, int &AStatusCode,
                        QString &AJsonRetorno, const QString &AMetodoLog, TAutenticacao AAutenticacao, bool AVerificaVigencia,
                        bool ADataVigente);

    // Whether the API `AIdAPI` has an address and the resource `ANomeRecurso` (without case).
    bool RecursoHabilitado(const QString &AIdAPI, const QString &ANomeRecurso);
    // That resource's service path; `ANomeRecurso` when there is none.
    QString RetornaNomeServico(const QString &AIdAPI, const QString &ANomeRecurso);
    // The reply that stands for a payment whose authorisation lapsed: one order whose payment is "EXPIRED".
    QString RetornaPagamentoExpirado() const;

    db::Connection &conexao() { return m_c; }
    QDateTime agora() const { return m_relogio ? m_relogio() : QDateTime::currentDateTime(); }

private:
    void GravarLogIntegracao(const QString &AIdAPI, const QString &ARecurso, const QString &AJsonRetorno, const QString &AJsonEnvio,
                             const QString &AChave, int AStatusCode, int AMetodo);

    db::Connection &m_c;
    int m_tempoLimiteMs;
    Relogio m_relogio;
};

} // namespace korva::integrations
