#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QUrl>
#include <QVariant>
#include <QString>
#include <QStringList>

namespace korva::db {
class Connection;
}

class QUrl;
class QNetworkRequest;

namespace korva::integrations {

// A JSON object written with its keys in the order they are added: the APIs of the registry read their
// bodies in a fixed order, which a hashed or sorted object would not keep.
class ObjetoJson
{
public:
    // A text, number, Boolean or null.
    ObjetoJson &add(const QString &chave, const QJsonValue &valor);
    ObjetoJson &add(const QString &chave, const ObjetoJson &objeto);
    ObjetoJson &add(const QString &chave, const QList<ObjetoJson> &lista);
    // A number written with the characters of `texto` when they are a JSON number, else as `texto`'s value.
    ObjetoJson &addNumero(const QString &chave, const QString &texto);
    bool isEmpty() const { return m_membros.isEmpty(); }
    QString text() const;

private:
    ObjetoJson &addTexto(const QString &chave, const QString &json);
    QStringList m_membros;
};

// One HTTP request of a registry client, as every client of the registry sends it: the body with its JSON
// content type, the authorisation given (nothing when empty), no redirects followed, the whole exchange
// bounded by `tempoLimiteMs`. An authorisation that carries a secret goes only over https or to this machine.
struct RespostaHttp
{
    int status = 0;        // the HTTP status; 0 when no answer came
    QString corpo;         // the answer's text
    QString falha;         // why no answer came (in Portuguese), empty when one came
    bool recusada = false; // the connection was refused (no server listening)
};
RespostaHttp enviaRequisicaoHttp(const QByteArray &verbo, const QUrl &endereco, const QByteArray &autorizacao, const QByteArray &corpo,
                                 int tempoLimiteMs, const QString &nomeApi);

// The exchange itself, for a client that sets its own headers: `pedido` sent with `verbo` and `corpo`, the whole
// exchange bounded by `tempoLimiteMs` and the answer by 4 MiB. Each client words its own failures.
struct TrocaHttp
{
    int status = 0;         // the HTTP status; 0 when no answer came
    QByteArray corpo;       // the answer's bytes
    bool esgotada = false;  // the time limit ran out
    bool grande = false;    // the answer passed the accepted size
    int erroRede = 0;       // QNetworkReply::NetworkError when no status came
    QString textoErroRede;  // Qt's text of that error
};
TrocaHttp trocaHttp(const QByteArray &verbo, QNetworkRequest pedido, const QByteArray &corpo, int tempoLimiteMs);

// Whether credentials may go to that address: https, or this machine (the loopback stand-ins).
bool enderecoSeguro(const QUrl &url);

// Writes one row of the call log `korva_mat.integracao_log` for the resource `idRecurso`, with the outcome of
// the status (`situacao`, pending flag) and the resource's `ponteiro_integracao` and `ultima_mensagem`, in a
// transaction of its own on `c`. With `superaPendentes` the earlier pending rows of the same resource,
// identifier and key are marked done by the new row, and the resource is stamped only when there were none;
// without it nothing else in the log changes and the resource is stamped after every call.
void gravaLinhaLogIntegracao(db::Connection &c, const QVariant &idRecurso, const QString &identificador, const QString &chave, int status,
                             const QString &jsonEnvio, const QString &jsonRetorno, const QString &mensagemRetorno, bool superaPendentes);
// The outcome text of a logged call by its status ("Integração Concluida", ...).
QString situacaoIntegracao(int status);

// The outside APIs of the module are kept in the registry of the ERP database: `korva_mat.integracao_api`
// (one row per API: its address and credentials), `korva_mat.integracao_recurso` (one row per operation of
// an API: its service path; the row's presence switches the operation on) and the call log
// `korva_mat.integracao_log` (one row per call; a later call of the same operation on the same business
// object supersedes the earlier pending rows).
//
// `TConexao` sends one JSON request to an API of the registry with basic authentication and logs the call.
// Created for one call and freed. The look-ups run on the module's connection; the log rows are written
// apart from the caller's open transaction (after it ends) and stay when the caller rolls its work back.
class TConexao
{
public:
    // `conexao`: the module's connection ("Data_Base"). `tempoLimiteMs` bounds the whole request.
    explicit TConexao(db::Connection &conexao, int tempoLimiteMs = 15000);
    // On the module's connection "Data_Base"; without it, ErroRotina.
    TConexao();

    // Sends `AJson` to the API `ANomeApi` at the service path `AServico` with the method of `AOperacao`
    // (I → POST, U → PUT, D → DELETE with the body; any other letter sends nothing), logs the call under the
    // operation word of `AMetodoLog` and the key `Aid_integracao`, and returns the reply ("OK" for an
    // accepted reply under `AJsonRetorno` "N"), the error object, or raises (see the log rules).
    // `AStatusCode` receives the HTTP status (10061 for a refused connection, 404 for other failures).
    QString RequestJson(const QString &ANomeApi, const QString &AOperacao, const QString &AServico, const QString &Aid_integracao,
                        const ObjetoJson &AJson, int &AStatusCode, const QString &AMetodoLog, const QString &AJsonRetorno);

    // Whether the operation is switched on: a resource `ANomeRecurso` (without case) of an API whose name
    // contains `ANomeApi` (without case) and that has an address.
    bool RecursoHabilitado(const QString &ANomeApi, const QString &ANomeRecurso);
    // The service path of that resource; `ANomeRecurso` itself when there is none.
    QString RetornaNomeServico(const QString &ANomeApi, const QString &ANomeRecurso);
    // "delete" for "D", "insert" for "I", "update" for anything else.
    static QString RetornaOperacao(const QString &AOperacao);
    // {"documento", "operacao", "id_integracao" (a number written with the key's characters)}.
    static ObjetoJson RetornaHeadJson(const QString &ADocumento, const QString &AOperacao, const QString &Aid_integracao);

    // The error object: {"errorCode": "404", "status": "Erro", "message": texto}, as text.
    static QString RetornaErroJson(const QString &texto);
    // The method code of an operation letter: I 0, U 1, G 2, D 3, any other 4 (only the first character counts).
    static int RetornaVerboHttp(const QString &AOperacao);
    // The log word of a method code: "INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH".
    static QString palavraLog(int metodo);

private:
    struct DadosApi
    {
        bool encontrada = false;
        QString url;
        QString usuario;
        QString senha;
    };
    DadosApi dadosApi(const QString &nomeApi);
    QString RetornaNomeRecurso(const QString &nomeApi, const QString &servico);
    void GravarLogIntegracao(const QString &servico, int metodo, int status, const QString &chave, const QString &jsonEnvio,
                             const QString &jsonRetorno, const QString &prefixo, const QString &nomeApi, const QString &mensagem);

    db::Connection &m_c;
    int m_tempoLimiteMs;
};

} // namespace korva::integrations
