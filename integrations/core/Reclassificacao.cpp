#include "integrations/core/Reclassificacao.h"

#include "entry_invoice/core/FechamentoNota.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/ResultSet.h"
#include "platform/soap/SoapClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace korva::integrations {

using db::Params;
using db::ParamType;

namespace {

const QString kApi = QStringLiteral("BrenvikaWebhooks");
const QString kRecurso = QStringLiteral("Reclassificacao");

QString operacaoApi(const QString &operacao)
{
    if (operacao == QLatin1String("I"))
        return QStringLiteral("insert");
    if (operacao == QLatin1String("D"))
        return QStringLiteral("delete");
    return QStringLiteral("update");
}

QJsonValue json(const QVariant &v)
{
    if (v.isNull())
        return QJsonValue();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODate);
    bool numero = false;
    const double d = v.toDouble(&numero);
    if (numero && v.typeId() != QMetaType::QString)
        return d;
    return v.toString();
}

} // namespace

QString TReclassificacao::corpo(const QString &AId_Reclassificacao, const QString &AOperacao, const QString &ATipoReclassificacao)
{
    const double id = AId_Reclassificacao.trimmed().toDouble();
    if (ATipoReclassificacao != QLatin1String("NF"))
        return {};
    const db::ResultSet cabecalho = m_c.query(QStringLiteral("SELECT CODIGO_EMPRESA, DATA_ENTRADA, NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA "
                                                             "WHERE SEQUENCIAL_NOTA_ENTRADA = :ID"),
                                              Params{}.set(QStringLiteral("ID"), id, ParamType::Float));
    if (cabecalho.isEmpty())
        return {};
    const db::ResultSet itens = m_c.query(QStringLiteral("SELECT IE.CODIGO_MATERIAL, I.CODIGO_MATERIAL, I.QUANTIDADE FROM KORVA_MAT.ITEM_ENTRADA_COMPOSTO I "
                                                         "JOIN KORVA_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA "
                                                         "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :ID ORDER BY I.ID_ITEM_ENTRADA_COMPOSTO"),
                                          Params{}.set(QStringLiteral("ID"), id, ParamType::Float));
    if (itens.isEmpty())
        throw core::Error(QStringLiteral("Não foi encontrado o item para a Reclassificacao informada: ") + AId_Reclassificacao);
    QJsonArray lista;
    for (int i = 0; i < itens.rowCount(); ++i)
        lista.append(QJsonObject{{QStringLiteral("codigo_material_origem"), json(itens.value(i, 0))},
                                 {QStringLiteral("codigo_material_destino"), json(itens.value(i, 1))},
                                 {QStringLiteral("quantidade"), json(itens.value(i, 2))}});
    const QJsonObject dados{{QStringLiteral("codigo_empresa"), json(cabecalho.value(0, 0))},
                            {QStringLiteral("data"), json(cabecalho.value(0, 1))},
                            {QStringLiteral("documento"), json(cabecalho.value(0, 2))},
                            {QStringLiteral("itens"), lista}};
    const QJsonObject objeto{{QStringLiteral("documento"), kRecurso},
                             {QStringLiteral("operacao"), operacaoApi(AOperacao)},
                             {QStringLiteral("id_integracao"), id},
                             {QStringLiteral("dados"), dados}};
    return QString::fromUtf8(QJsonDocument(objeto).toJson(QJsonDocument::Compact));
}

QString TReclassificacao::Post_Reclassificacao(const QString &AId_Reclassificacao, const QString &AOperacao, const QString &ATipoReclassificacao,
                                               const QString &AJsonRetorno)
{
    try {
        const db::ResultSet api = m_c.query(QStringLiteral("SELECT IA.URL, IR.CAMINHO FROM KORVA_MAT.INTEGRACAO_API IA "
                                                           "JOIN KORVA_MAT.INTEGRACAO_RECURSO IR ON IR.ID_INTEGRACAO_API = IA.ID_INTEGRACAO_API "
                                                           "WHERE UPPER(IR.NOME_RECURSO) = UPPER(:R) AND UPPER(IA.NOME) LIKE '%' || UPPER(:A) || '%' "
                                                           "AND IA.URL IS NOT NULL ORDER BY IA.ID_INTEGRACAO_API"),
                                            Params{}.set(QStringLiteral("R"), kRecurso).set(QStringLiteral("A"), kApi));
        if (api.isEmpty())
            return QStringLiteral("OK");
        const QString texto = corpo(AId_Reclassificacao, AOperacao, ATipoReclassificacao);
        if (texto.isEmpty())
            return QStringLiteral("OK");
        QString base = api.value(0, 0).toString().trimmed();
        QString caminho = api.value(0, 1).toString().trimmed();
        if (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        if (!caminho.isEmpty() && !caminho.startsWith(QLatin1Char('/')))
            caminho.prepend(QLatin1Char('/'));
        QNetworkAccessManager rede;
        QNetworkRequest pedido(QUrl(base + caminho));
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        pedido.setTransferTimeout(m_tempoLimiteMs);
        const std::unique_ptr<QNetworkReply> resposta(rede.post(pedido, texto.toUtf8()));
        // The answer is a short text: a larger one is refused like a broken connection.
        soap::waitForReply(resposta.get(), m_tempoLimiteMs, 1024 * 1024);
        const QString corpoResposta = QString::fromUtf8(resposta->readAll()).trimmed();
        const bool erro = resposta->error() != QNetworkReply::NoError;
        const QString erroTexto = resposta->errorString();
        if (erro)
            return corpoResposta.isEmpty() ? erroTexto : corpoResposta;
        if (AJsonRetorno == QLatin1String("S"))
            return corpoResposta;
        return corpoResposta.isEmpty() || corpoResposta == QLatin1String("OK") ? QStringLiteral("OK") : corpoResposta;
    } catch (...) {
        return core::exceptionMessage(std::current_exception());
    }
}

void registraReclassificacao()
{
    entry_invoice::servicoReclassificacao() = [](const QString &id, const QString &operacao, const QString &tipo, const QString &jsonRetorno) {
        db::Database *banco = db::Database::byName(QStringLiteral("Data_Base"));
        if (!banco)
            return QStringLiteral("O banco de dados \"Data_Base\" não está disponível.");
        TReclassificacao r(banco->connection());
        return r.Post_Reclassificacao(id, operacao, tipo, jsonRetorno);
    };
}

} // namespace korva::integrations
