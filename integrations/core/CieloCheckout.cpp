/*
 * Runs the card checkout's operations for one order: creating, updating, reading and deleting its
 * payment link, reading its payment, and capturing or cancelling the transaction. Each operation
 * fills an Operacao and hands it to executa, which reads and checks the order, renews the token if
 * needed, sends the request and calls the write-back. A write-back changes the order and adds a
 * history row in one transaction. Those rows feed later calls: the newest gives the amount sent,
 * the 'A' rows the authorisation's validity. Refusals travel as Recusa and come back as the result
 * text.
 */
#include "integrations/core/CieloCheckout.h"

#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <exception>

namespace korva::integrations {

using db::Params;
using db::ParamType;

namespace {

// One text for the whole process, created on first use and shared by all instances; objetoLink
// reads it when a link is created.
QString &sistemaChamador()
{
    static QString nome;
    return nome;
}

// A failure of an operation, whose text is the operation's result.
struct Recusa
{
    QString texto;
};

// The checkout writes its amounts in cents and its weights in thousandths: the value with that many
// decimals, the separator removed.
QString digitos(double valor, int casas)
{
    // Zeros are kept on both sides: with 2 decimals 12.5 gives "1250", 0.5 gives "050" and 0 gives
    // "000". Code that compares these texts therefore converts them to numbers first.
    return QString::number(valor, 'f', casas).remove(QLatin1Char('.'));
}

double numero(const QVariant &v)
{
    // A database null counts as zero, so in the item weights below null and 0 both mean "not
    // given".
    return v.isNull() ? 0.0 : v.toDouble();
}

// Oracle's TO_CHAR with a mask of 9s, G and D under the Brazilian settings: right-aligned in the mask's width
// plus the sign's place, "." between thousands and "," before the decimals; '#' over the whole width when
// the value has more digits than the mask.
QString mascaraNumero(double valor, int inteiros, int casas)
{
    const QString texto = QString::number(std::fabs(valor), 'f', casas);
    QString parteInteira = texto.section(QLatin1Char('.'), 0, 0);
    const QString decimais = texto.section(QLatin1Char('.'), 1, 1);
    // The sign's place, the digits, the thousands separators, then the comma and decimals: 4 and 3
    // give 1+4+1+4 = 10, 6 and 2 give 1+6+1+3 = 11.
    const int largura = 1 + inteiros + (inteiros - 1) / 3 + (casas > 0 ? 1 + casas : 0);
    // The digits are counted after rounding and before the separators go in, so 9999.9996 with 4
    // and 3 is already "10000" and gives ten '#'.
    if (parteInteira.size() > inteiros)
        return QString(largura, QLatin1Char('#'));
    // Working from the right keeps the positions still to come valid: "1234567" takes a point at
    // 4, then at 1, and becomes "1.234.567".
    for (qsizetype i = parteInteira.size() - 3; i > 0; i -= 3)
        parteInteira.insert(i, QLatin1Char('.'));
    QString r = (valor < 0 ? QStringLiteral("-") : QString()) + parteInteira + (casas > 0 ? QLatin1Char(',') + decimais : QString());
    return r.rightJustified(largura, QLatin1Char(' '));
}

QString cortaOuCompleta(const QString &texto, int largura)
{
    // Long text loses its end and short text gains spaces, so what follows the name starts at the
    // same column in each part.
    return texto.left(largura).leftJustified(largura, QLatin1Char(' '));
}

// The list aggregate of the order's item parts: joined by ",", cut to 512 characters, "|," made "|".
QString agregaPartes(const QStringList &partes)
{
    // The cut comes before the replacement, so the last part may end midway and the result can be
    // shorter than 512. "A|" and "B|" join as "A|,B|" and become "A|B|".
    QString r = partes.join(QLatin1Char(',')).left(512);
    r.replace(QStringLiteral("|,"), QStringLiteral("|"));
    return r;
}

// The order as the checkout reads it (the order query).
struct Pedido
{
    QString numeroPedido;
    qint64 sequencial = 0;
    QString idLink;
    QString orderNumber;
    QString situacao;
    QString cartaoSituacao;
    // executa goes on only when this is 1.
    int tipoIntegracao = 0;
    QString idApi;
    QString valorTotal;     // cents
    // Taken from the order's newest history row, whatever its operation; "000" when there is none.
    QString valorEnviado;   // cents
    // Sum of the order's receivable titles. Without titles it equals valorEnviado, so the checks
    // on the amounts then see no difference.
    QString valorTotalNota; // cents
    QString peso;           // thousandths
    QString descricaoProdutos;
    QString descricaoSomenteProduto;
};

// Reads the order in three steps with the same key: its row with the amounts, the amount to
// pre-authorise from the package, and the items for weight and descriptions.
Pedido lePedido(db::Connection &c, qint64 sequencial)
{
    const Params chave = Params{}.set(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencial, ParamType::Integer);
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT P.NUMERO_PEDIDO, P.SEQUENCIAL_PEDIDO, P.ID_LINK, P.ORDER_NUMBER_LINK, P.SITUACAO, P.CARTAO_SITUACAO,\n"
                       "       E.TIPO_INTEGRACAO_API, E.ID_INTEGRACAO_API,\n"
                       "       (SELECT H.VALOR FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H\n"
                       "         WHERE H.ID_HISTORICO_TRANSACAO_CARTAO = (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO)\n"
                       "                 FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H2 WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)) VALOR_ENVIADO,\n"
                       "       (SELECT SUM(T.VALOR) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT, KORVA_FIN.TITULO_RECEBER T\n"
                       "         WHERE RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
                       "           AND RT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) VALOR_TITULOS\n"
                       "  FROM KORVA_VEN.PEDIDO P, KORVA_FIN.ESPECIE_COBRANCA E\n"
                       " WHERE E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
                       "   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
        chave);
    // The join also drops an order whose collection kind is not found, so it gets this same
    // message.
    if (r.isEmpty())
        throw Recusa{QStringLiteral("Pedido não foi encontrado, Verifique.")};
    Pedido p;
    p.numeroPedido = r.value(0, 0).toString();
    p.sequencial = r.value(0, 1).toLongLong();
    p.idLink = r.value(0, 2).toString();
    p.orderNumber = r.value(0, 3).toString();
    p.situacao = r.value(0, 4).toString();
    p.cartaoSituacao = r.value(0, 5).toString();
    p.tipoIntegracao = r.value(0, 6).toInt();
    // A null API stays an empty text, which chaveApi later turns into key -1.
    p.idApi = r.value(0, 7).isNull() ? QString() : QString::number(r.value(0, 7).toLongLong());
    const double enviado = numero(r.value(0, 8));
    p.valorEnviado = digitos(enviado, 2);
    p.valorTotalNota = r.value(0, 9).isNull() ? p.valorEnviado : digitos(numero(r.value(0, 9)), 2);

    // :VALOR is the function's return. It is bound as a typed null and read back from the same
    // Params after the call, so this object has to be a named, modifiable one.
    Params valor = Params(chave).set(QStringLiteral("VALOR"), QVariant(), ParamType::Float);
    c.execute(QStringLiteral("BEGIN :VALOR := KORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(:SEQUENCIAL_PEDIDO); END;"), valor);
    p.valorTotal = digitos(numero(valor.value(QStringLiteral("VALOR"))), 2);

    // Weight and description of the items, in one read.
    const db::ResultSet itens = c.query(
        QStringLiteral("SELECT I.EXPEDIDO, I.QUANTIDADE, I.QUANTIDADE_PESO, I.QUANTIDADE_EXPEDIDO, I.PESO_MEDIO_ESTOQUE, I.VALOR_UNITARIO,\n"
                       "       I.EMBALAGEM, PR.TIPO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO, PR.DESCRICAO,\n"
                       "       NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)\n"
                       "  FROM KORVA_VEN.ITEM_PEDIDO I, KORVA_VEN.PRODUTO PR\n"
                       " WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                       "   AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
                       " ORDER BY I.ID_ITEM_PEDIDO"),
        chave);
    double pesoTotal = 0;
    QStringList partes;
    QStringList nomes;
    for (int i = 0; i < itens.rowCount(); ++i) {
        const bool expedido = itens.value(i, 0).toInt() == 1;
        const double quantidade = numero(itens.value(i, 1));
        const double quantidadePeso = numero(itens.value(i, 2));
        const double quantidadeExpedida = numero(itens.value(i, 3));
        const double pesoMedio = numero(itens.value(i, 4));
        const double valorUnitario = numero(itens.value(i, 5));
        const bool embalagemL = itens.value(i, 6).toString() == QLatin1String("L");
        const bool unidade = itens.value(i, 7).toString() == QLatin1String("U");
        const double pesoLiquido = numero(itens.value(i, 8));
        const bool unidadeKg = itens.value(i, 10).toString().trimmed().toUpper() == QLatin1String("KG");
        // The average stock weight wins; the product's net weight fills in when the average is
        // zero or null.
        const double pesoPorUnidade = pesoMedio != 0 ? pesoMedio : pesoLiquido;
        // For unit "U" the quantity is a count, so 3 pieces of 2.5 weigh 7.5; otherwise the
        // quantity itself is taken as the weight.
        const double pesoNaoExpedido = unidade ? quantidade * pesoPorUnidade : quantidade;
        const double pesoExpedido = quantidadePeso != 0 ? quantidadePeso : quantidade;
        pesoTotal += expedido ? pesoExpedido : pesoNaoExpedido;
        // The text shows the shipped weight only for packaging "L". A shipped item packed
        // otherwise is described by its ordered weight, although the total above uses the shipped
        // one.
        const double pesoDescricao = expedido && embalagemL ? pesoExpedido : pesoNaoExpedido;
        // What the unit price multiplies: the ordered quantity unless a case below replaces it. A
        // shipped "U" item in KG, weighed at 7.2 and priced 10.00, is worth 72.00 whatever its
        // piece count.
        double fator = quantidade;
        if (expedido && unidade && unidadeKg)
            fator = quantidadePeso != 0 ? quantidadePeso : quantidade * pesoMedio;
        else if (expedido && unidade)
            fator = quantidadeExpedida != 0 ? quantidadeExpedida : quantidade;
        else if (expedido)
            fator = pesoExpedido;
        else if (unidade && unidadeKg)
            fator = quantidade * pesoMedio;
        // Rounded to cents, halves away from zero: 3 at 3.333 make 9.999 and become 10.00.
        const double valorItem = std::round(valorUnitario * fator * 100.0) / 100.0;
        const QString nome = cortaOuCompleta(itens.value(i, 9).toString(), 20);
        // A weight of 7.5 worth 75.00 ends in "7,500(KG) - R$75,00|" and takes 48 characters with
        // name and padding. Ten such parts and their commas fit the 512; the eleventh is cut.
        partes << nome + QStringLiteral(" - ") + mascaraNumero(pesoDescricao, 4, 3) + QStringLiteral("(KG) - ") + QStringLiteral("R$") +
                      mascaraNumero(valorItem, 6, 2).trimmed() + QLatin1Char('|');
        // Without weight and value a part takes 21 characters, so 23 whole items fit.
        nomes << nome + QLatin1Char('|');
    }
    p.peso = digitos(pesoTotal, 3);
    p.descricaoProdutos = agregaPartes(partes);
    p.descricaoSomenteProduto = agregaPartes(nomes);
    return p;
}

QJsonObject objetoDe(const QString &texto)
{
    // Text that is not a JSON object gives an empty object whose fields all read as empty text.
    // Callers therefore test the fields they need, not the parse.
    return QJsonDocument::fromJson(texto.toUtf8()).object();
}

QString textoDe(const QJsonValue &v)
{
    // Numbers and texts end up alike: 1250 and "1250" both give "1250", so callers can parse
    // either form.
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, absent, object and array values all read as empty.
    return QString();
}

// A date of the checkout (ISO 8601; UTC unless it says otherwise) as its UTC date and time, stored as they
// stand, without conversion to local time; null when empty.
QVariant dataCheckout(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QVariant();
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    // Unreadable text is treated like a missing date, so callers need only test for null.
    if (!d.isValid())
        return QVariant();
    // Text with no zone parses as local time; its clock reading is kept because it is taken to be
    // UTC already.
    if (d.timeSpec() == Qt::LocalTime)
        return QDateTime(d.date(), d.time());
    // 09:00 at offset -03:00 becomes 12:00. The result is then rebuilt without its UTC mark, so
    // that the bound value carries just that clock reading.
    const QDateTime utc = d.toUTC();
    return QDateTime(utc.date(), utc.time());
}

// "1250" becomes 12.5; empty or unreadable text becomes 0, not null.
QVariant emReais(const QString &centavos)
{
    bool ok = false;
    const double v = centavos.trimmed().toDouble(&ok);
    return ok ? QVariant(v / 100.0) : QVariant(0.0);
}

// One history row to be written. Dates and value left unset go in as null, and so do the empty
// texts of brand, authorisation and link.
struct Evento
{
    QString operacao;
    QVariant dataEvento;
    QVariant vigencia;
    QVariant valor;
    // The write-backs below set a code from 1 to 8, on the scale of RetornaStatusPagamento.
    int status = 0;
    QString bandeira;
    QString autorizacao;
    QString link;
};

// Opens no transaction: callers run it inside theirs, so that the row and the order's update are
// committed together.
void insereHistorico(db::Connection &c, qint64 pedido, const Evento &e, const QDateTime &agora)
{
    // lePedido takes the highest id as the newest row, so ids must keep coming from this sequence.
    const qint64 id = c.scalar(QStringLiteral("SELECT KORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL FROM DUAL")).toLongLong();
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA,\n"
                             "  DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, BANDEIRA, CODIGO_AUTORIZACAO, LINK_PREAUTORIZACAO)\n"
                             "VALUES (:ID, :PEDIDO, :OPERACAO, :DATA, :DATA_EVENTO, :VIGENCIA, :VALOR, :STATUS, :BANDEIRA, :AUTORIZACAO, :LINK)"),
              Params{}
                  .set(QStringLiteral("ID"), id, ParamType::Integer)
                  .set(QStringLiteral("PEDIDO"), pedido, ParamType::Integer)
                  .set(QStringLiteral("OPERACAO"), e.operacao, ParamType::String)
                  .set(QStringLiteral("DATA"), agora, ParamType::DateTime)
                  .set(QStringLiteral("DATA_EVENTO"), e.dataEvento, ParamType::DateTime)
                  .set(QStringLiteral("VIGENCIA"), e.vigencia, ParamType::DateTime)
                  .set(QStringLiteral("VALOR"), e.valor, ParamType::Float)
                  .set(QStringLiteral("STATUS"), e.status, ParamType::Integer)
                  .set(QStringLiteral("BANDEIRA"), e.bandeira.isEmpty() ? QVariant() : QVariant(e.bandeira), ParamType::String)
                  .set(QStringLiteral("AUTORIZACAO"), e.autorizacao.isEmpty() ? QVariant() : QVariant(e.autorizacao), ParamType::String)
                  .set(QStringLiteral("LINK"), e.link.isEmpty() ? QVariant() : QVariant(e.link), ParamType::String));
}

void exigeResposta(const QString &resposta)
{
    // This also stops an operation whose resource is not enabled, because executa then calls the
    // write-back with an empty reply.
    if (resposta.trimmed().isEmpty())
        throw Recusa{QStringLiteral("Retorno da API vazio. Por favor verifique.")};
}

// Situation, card situation and history operation of a payment read by link (`porLink`) or by order number.
struct Efeito
{
    QString situacao;
    QString cartao;
    QString operacao;
};
// Returns false and leaves `e` untouched for pending (1), not finished (6) and unknown (0)
// payments; the callers then write nothing.
bool efeitoDoPagamento(int codigo, bool porLink, Efeito &e)
{
    switch (codigo) {
    case 2:
    case 7:
        // Paid and authorised are treated alike; the history letter alone tells a read by link
        // from one by order number.
        e = {QStringLiteral("A"), QStringLiteral("A"), porLink ? QStringLiteral("P") : QStringLiteral("F")};
        return true;
    case 3:
        // A denial gives the order the same situation as a cancellation; the card situation "R"
        // tells them apart.
        e = {QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("C")};
        return true;
    case 4:
    case 5:
    case 8:
        e = {QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("C")};
        return true;
    default:
        return false;
    }
}

struct Operacao
{
    // Decides through the registry whether a request is sent, finds the service path and names the
    // log's resource, so it must match the registered name, case aside.
    QString recurso;
    // Gives both the HTTP verb and the word in the log.
    QString letra;
    std::function<QString(const Pedido &)> parametro; // the path parameter; empty function for none
    std::function<ObjetoJson(const Pedido &)> corpo;  // empty function for "{}"
    std::function<void(const Pedido &)> verifica;     // the checks before sending
    bool verificaVigencia = false;
    // The write-back of an accepted reply (or of no reply when the resource is off).
    std::function<void(TBrenvikaCheckoutConn &, const Pedido &, const QString &resposta, bool enviado)> grava;
};

} // namespace

TCieloCheckout::TCieloCheckout(db::Connection &conexao, int tempoLimiteMs) : m_c(conexao), m_tempoLimiteMs(tempoLimiteMs) {}

void TCieloCheckout::setSistemaChamador(const QString &nome)
{
    // Takes effect on links created from then on; the comparison in objetoLink is exact, case
    // included.
    sistemaChamador() = nome;
}

int TCieloCheckout::RetornaStatusPagamento(const QString &status)
{
    // " paid " gives 2. Accents are not folded, so "não finalizado" needs its tilde to give 6.
    const QString s = status.trimmed().toUpper();
    struct Par
    {
        int codigo;
        QStringList textos;
    };
    static const Par tabela[] = {
        {1, {QStringLiteral("PENDENTE"), QStringLiteral("PENDING")}},
        {2, {QStringLiteral("PAGO"), QStringLiteral("PAID")}},
        {3, {QStringLiteral("NEGADO"), QStringLiteral("DENIED")}},
        {4, {QStringLiteral("EXPIRADO"), QStringLiteral("EXPIRED")}},
        {5, {QStringLiteral("CANCELADO"), QStringLiteral("CANCELED"), QStringLiteral("ANULADO"), QStringLiteral("VOIDED")}},
        {6, {QStringLiteral("NÃO FINALIZADO"), QStringLiteral("NOT FINISHED")}},
        {7, {QStringLiteral("AUTORIZADO"), QStringLiteral("AUTHORIZED")}},
        {8, {QStringLiteral("CHARGEBACK")}},
    };
    for (const Par &p : tabela)
        if (p.textos.contains(s))
            return p.codigo;
    // efeitoDoPagamento gives 0 no effect, so a status the table does not know leaves the order as
    // it is.
    return 0;
}

namespace {

// The stored token stands until its validity; otherwise a new one is asked with the API's user and
// password (resource "Token", not logged) and kept in the registry with its validity.
void validaToken(db::Connection &c, int tempoLimiteMs, const TBrenvikaCheckoutConn::Relogio &relogio, const QString &idPedido, const QString &idApi)
{
    const Params chave = Params{}.set(QStringLiteral("ID_INTEGRACAO_API"), idApi.toLongLong(), ParamType::Integer);
    const QVariant validade = c.scalar(QStringLiteral("SELECT VALIDADE_TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"), chave);
    // Taken before the request, so the validity stored below starts counting before the token was
    // issued and does not outlast it.
    const QDateTime agora = relogio ? relogio() : QDateTime::currentDateTime();
    if (!validade.isNull() && agora < validade.toDateTime())
        return;
    // Whatever fails inside, refusals included, leaves as the one text thrown at the end.
    try {
        TBrenvikaCheckoutConn token(c, tempoLimiteMs, relogio);
        int status = 0;
        QString resposta;
        // BASIC is used because the bearer token is the very thing being asked for. The empty
        // resource name keeps the exchange, and so the new token, out of the log.
        const QString resultado =
            token.RecursoHabilitado(idApi, QStringLiteral("Token"))
                ? token.RequestJson(idApi, QStringLiteral("I"), token.RetornaNomeServico(idApi, QStringLiteral("Token")), QString(), idPedido,
                                    ObjetoJson(), QString(), status, resposta, QStringLiteral("I"), TAutenticacao::BASIC, false, true)
                : QString();
        // "OK" alone does not prove a 2xx status, so the range is tested as well. A "Token"
        // resource that is not enabled gives an empty result and is refused here too.
        if (resultado != QLatin1String("OK") || status < 200 || status > 299)
            throw Recusa{QStringLiteral("Falha ao gerar o Token de Autenticação.")};
        const QJsonObject o = objetoDe(resposta);
        const QString acesso = textoDe(o.value(QLatin1String("access_token")));
        bool ok = false;
        // The lifetime may come as a number or as text. Without it no validity can be stored, so
        // the token is refused.
        const qint64 segundos = textoDe(o.value(QLatin1String("expires_in"))).toLongLong(&ok);
        if (acesso.isEmpty() || !ok)
            throw Recusa{QStringLiteral("Falha ao gerar o Token de Autenticação.")};
        // RequestJson reads the token from this row, so storing it is all it takes to pass it to
        // the operation's own request.
        c.execute(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET TOKEN = :TOKEN, VALIDADE_TOKEN = :VALIDADE WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"),
                  Params(chave)
                      .set(QStringLiteral("TOKEN"), acesso, ParamType::String)
                      .set(QStringLiteral("VALIDADE"), agora.addSecs(segundos), ParamType::DateTime));
    } catch (...) {
        throw Recusa{QStringLiteral("Falha ao gerar novo token.")};
    }
}

// Whether the order's card authorisation still holds: the latest validity of its link events (the delivery
// date when they have none) is not past.
bool autorizacaoVigente(db::Connection &c, qint64 pedido, const QDateTime &agora)
{
    // An order without 'A' events gives no row and counts as lapsed. The delivery date stands in
    // when such events exist but none has a validity, since MAX skips nulls.
    const db::ResultSet r = c.query(QStringLiteral("SELECT MAX(H.VIGENCIA_AUTORIZACAO), P.DATA_ENTREGA\n"
                                                   "  FROM KORVA_VEN.PEDIDO P, KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H\n"
                                                   " WHERE H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                                                   "   AND H.OPERACAO = 'A'\n"
                                                   "   AND P.SEQUENCIAL_PEDIDO = :PEDIDO\n"
                                                   " GROUP BY P.DATA_ENTREGA"),
                                    Params{}.set(QStringLiteral("PEDIDO"), pedido, ParamType::Integer));
    if (r.isEmpty())
        return false;
    const QVariant vigencia = r.value(0, 0).isNull() ? r.value(0, 1) : r.value(0, 0);
    return !vigencia.isNull() && vigencia.toDateTime() >= agora;
}

// Body for creating and for updating a link. Both carry the amount to pre-authorise in cents and
// the weight in thousandths; showDescription and the names-only description belong to creation.
ObjetoJson objetoLink(const Pedido &p, bool criacao)
{
    ObjetoJson o;
    o.add(QStringLiteral("Type"), QStringLiteral("Asset"))
        .add(QStringLiteral("name"), QString(QStringLiteral("Pedido (") + p.numeroPedido + QLatin1Char(')')))
        .add(QStringLiteral("description"),
             criacao && sistemaChamador() == QLatin1String("Tolvemar") ? p.descricaoSomenteProduto : p.descricaoProdutos);
    if (criacao)
        o.add(QStringLiteral("showDescription"), QStringLiteral("true"));
    ObjetoJson frete;
    frete.add(QStringLiteral("type"), QStringLiteral("Free"));
    o.add(QStringLiteral("price"), p.valorTotal)
        .add(QStringLiteral("weight"), p.peso)
        .add(QStringLiteral("shipping"), frete)
        .add(QStringLiteral("SoftDescriptor"), QString(QStringLiteral("Pedido") + p.numeroPedido));
    return o;
}

// The id becomes the path parameter; RequestJson leaves out an empty one and would address the
// service without naming a link.
void exigeLink(const Pedido &p)
{
    if (p.idLink.trimmed().isEmpty())
        throw Recusa{QStringLiteral("ID Link Checkout Cielo não localizado, Verifique.")};
}

// In this code the number is stored by gravaRetornoPagamentoLink, so the payment is normally read
// by link before it is captured, cancelled or read by order number.
void exigeOrderNumber(const Pedido &p)
{
    if (p.orderNumber.trimmed().isEmpty())
        throw Recusa{QStringLiteral("Order Number Link não gerado para o pedido, Verifique.")};
}

// With "10000" sent, titles of "10500" are refused while "9500" and "10000" pass.
void exigeValores(const Pedido &p)
{
    if (p.valorEnviado.toDouble() < p.valorTotalNota.toDouble())
        throw Recusa{QStringLiteral("O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.")};
}

// The amount is added when the two differ: number 77 with 10000 sent and 9500 in titles gives
// "77/capture?amount=9500".
QString comValor(const Pedido &p, const QString &acao)
{
    const QString base = p.orderNumber + QLatin1Char('/') + acao;
    return p.valorEnviado.toDouble() != p.valorTotalNota.toDouble() ? base + QStringLiteral("?amount=") + p.valorTotalNota : base;
}

// The link's write-back: created, updated or read ("I", "U", "G"), or deleted ("D").
void gravaRetornoLink(db::Connection &c, const Pedido &p, const QString &resposta, const QString &letra, const QDateTime &agora)
{
    // For a deletion the reply is not read, and id, address, value and validity stay empty; the
    // update below then clears the link from the order.
    const bool exclusao = letra == QLatin1String("D");
    QString id, url;
    QVariant vigencia, valor;
    if (!exclusao) {
        exigeResposta(resposta);
        const QJsonObject o = objetoDe(resposta);
        id = textoDe(o.value(QLatin1String("id")));
        url = textoDe(o.value(QLatin1String("shortUrl")));
        valor = emReais(textoDe(o.value(QLatin1String("price"))));
        vigencia = dataCheckout(textoDe(o.value(QLatin1String("expirationDate"))));
        // Without a readable expiry the link is taken as valid for 360 hours, that is 15 days.
        if (vigencia.isNull())
            vigencia = agora.addSecs(360 * 3600);
    }
    db::Transaction t(c);
    // The empty text is bound as null and NVL keeps the order's situation, so a deletion changes
    // the link and the card situation only.
    const QString situacao = exclusao ? QString() : QStringLiteral("E");
    c.execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET ID_LINK = :ID_LINK, URL_LINK = :URL_LINK,\n"
                             "       SITUACAO = NVL(:SITUACAO, SITUACAO), CARTAO_SITUACAO = :CARTAO_SITUACAO\n"
                             " WHERE SEQUENCIAL_PEDIDO = :PEDIDO"),
              Params{}
                  .set(QStringLiteral("ID_LINK"), id.isEmpty() ? QVariant() : QVariant(id), ParamType::String)
                  .set(QStringLiteral("URL_LINK"), url.isEmpty() ? QVariant() : QVariant(url), ParamType::String)
                  .set(QStringLiteral("SITUACAO"), situacao.isEmpty() ? QVariant() : QVariant(situacao), ParamType::String)
                  .set(QStringLiteral("CARTAO_SITUACAO"), exclusao ? QStringLiteral("C") : QStringLiteral("P"), ParamType::String)
                  .set(QStringLiteral("PEDIDO"), p.sequencial, ParamType::Integer));
    Evento e;
    // autorizacaoVigente looks for 'A', so the validity stored here decides later payment reads.
    // Updating or reading the link adds such a row too.
    e.operacao = exclusao ? QStringLiteral("C") : QStringLiteral("A");
    e.dataEvento = agora;
    e.vigencia = vigencia;
    e.valor = valor;
    // Cancelled (5) for a deletion, otherwise pending (1).
    e.status = exclusao ? 5 : 1;
    e.link = url;
    insereHistorico(c, p.sequencial, e, agora);
    // Runs for created, updated and read links alike, and before the commit, so an error here
    // leaves the commit unreached.
    if (!exclusao) {
        Params n = Params{}.set(QStringLiteral("PEDIDO"), p.sequencial, ParamType::Integer);
        c.execute(QStringLiteral("BEGIN KORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(:PEDIDO); END;"), n);
    }
    t.commit();
}

void gravaRetornoPagamentoLink(db::Connection &c, const Pedido &p, const QString &resposta, const QDateTime &agora)
{
    exigeResposta(resposta);
    // With no order in the reply nothing is written, and the operation still ends in "OK".
    const QJsonArray pedidos = objetoDe(resposta).value(QLatin1String("orders")).toArray();
    if (pedidos.isEmpty())
        return;
    // Only the first order is read. The synthetic expired reply has the same shape and passes
    // through here with code 4.
    const QJsonObject pedido = pedidos.first().toObject();
    const QJsonObject pagamento = pedido.value(QLatin1String("payment")).toObject();
    const int codigo = TCieloCheckout::RetornaStatusPagamento(textoDe(pagamento.value(QLatin1String("status"))));
    Efeito ef;
    if (!efeitoDoPagamento(codigo, true, ef))
        return;
    const QString orderNumber = textoDe(pedido.value(QLatin1String("orderNumber")));
    db::Transaction t(c);
    Params vazio;
    // The mode is on for both writes and switched off again before the commit.
    c.execute(QStringLiteral("BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; END;"), vazio);
    // An empty order number leaves the stored one, which capture and cancellation need for their
    // path.
    c.execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = NVL(:ORDER_NUMBER, ORDER_NUMBER_LINK), SITUACAO = :SITUACAO,\n"
                             "       CARTAO_SITUACAO = :CARTAO, DATA_ALTERACAO = :AGORA\n"
                             " WHERE SEQUENCIAL_PEDIDO = :PEDIDO"),
              Params{}
                  .set(QStringLiteral("ORDER_NUMBER"), orderNumber.isEmpty() ? QVariant() : QVariant(orderNumber), ParamType::String)
                  .set(QStringLiteral("SITUACAO"), ef.situacao, ParamType::String)
                  .set(QStringLiteral("CARTAO"), ef.cartao, ParamType::String)
                  .set(QStringLiteral("AGORA"), agora, ParamType::DateTime)
                  .set(QStringLiteral("PEDIDO"), p.sequencial, ParamType::Integer));
    Evento e;
    e.operacao = ef.operacao;
    e.dataEvento = dataCheckout(textoDe(pagamento.value(QLatin1String("createdDate"))));
    e.vigencia = agora.addSecs(360 * 3600);
    // This row becomes the newest, so its price is the amount the next capture or cancellation
    // compares with the titles.
    e.valor = emReais(textoDe(pagamento.value(QLatin1String("price"))));
    e.status = codigo;
    insereHistorico(c, p.sequencial, e, agora);
    c.execute(QStringLiteral("BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"), vazio);
    t.commit();
}

// Unlike the read by link, this one changes the card situation alone; the order's own situation
// stays as it is.
void gravaRetornoPagamentoPedido(db::Connection &c, const Pedido &p, const QString &resposta, const QDateTime &agora)
{
    exigeResposta(resposta);
    const QJsonObject o = objetoDe(resposta);
    const QJsonArray itens = o.value(QLatin1String("cart")).toObject().value(QLatin1String("items")).toArray();
    // The value comes from the first cart item, not from the payment; with no items it is stored
    // as 0.
    const QString precoUnitario = itens.isEmpty() ? QString() : textoDe(itens.first().toObject().value(QLatin1String("unitPrice")));
    const QJsonObject pagamento = o.value(QLatin1String("payment")).toObject();
    const int codigo = TCieloCheckout::RetornaStatusPagamento(textoDe(pagamento.value(QLatin1String("status"))));
    Efeito ef;
    if (!efeitoDoPagamento(codigo, false, ef))
        return;
    const QVariant finalizado = dataCheckout(textoDe(pagamento.value(QLatin1String("finishedDate"))));
    db::Transaction t(c);
    // Only a changed situation is written. The IS NULL test is needed because `<>` is not true
    // against null in SQL. The history row goes in either way.
    c.execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO\n"
                             " WHERE SEQUENCIAL_PEDIDO = :PEDIDO AND (CARTAO_SITUACAO IS NULL OR CARTAO_SITUACAO <> :CARTAO)"),
              Params{}.set(QStringLiteral("CARTAO"), ef.cartao, ParamType::String).set(QStringLiteral("PEDIDO"), p.sequencial, ParamType::Integer));
    Evento e;
    e.operacao = ef.operacao;
    e.dataEvento = dataCheckout(textoDe(pagamento.value(QLatin1String("createdDate"))));
    // Counted from the moment the payment finished; null when the reply gives no readable finish.
    e.vigencia = finalizado.isNull() ? QVariant() : QVariant(finalizado.toDateTime().addSecs(360 * 3600));
    e.valor = precoUnitario.isEmpty() ? QVariant(0.0) : emReais(precoUnitario);
    e.status = codigo;
    e.bandeira = textoDe(pagamento.value(QLatin1String("brand")));
    e.autorizacao = textoDe(pagamento.value(QLatin1String("authorizationCode")));
    insereHistorico(c, p.sequencial, e, agora);
    t.commit();
}

// Write-back shared by capture and cancellation; `captura` decides which statuses are refused, the
// card situation and the history letter.
void gravaRetornoTransacao(db::Connection &c, const Pedido &p, const QString &resposta, bool captura, const QDateTime &agora)
{
    exigeResposta(resposta);
    bool ok = false;
    // Takes 2 and "2" alike; a missing or non-numeric status is refused rather than read as 0.
    const int status = textoDe(objetoDe(resposta).value(QLatin1String("status"))).toInt(&ok);
    if (!ok)
        throw Recusa{QStringLiteral("A resposta da API não traz a situação da transação.")};
    // Of the codes 1 to 8 only 2 and 7 let a capture go on, and the others are refused before the
    // transaction opens, so nothing is stored. A cancellation accepts all eight.
    if (captura) {
        const char *motivo = nullptr;
        switch (status) {
        case 1:
        case 6:
            motivo = "Transação em processamento";
            break;
        case 3:
            motivo = "Transação não autorizada";
            break;
        case 4:
            motivo = "Transação expirada";
            break;
        case 5:
            motivo = "Transação cancelada pelo logista";
            break;
        case 8:
            motivo = "Transação cancelada pelo cliente";
            break;
        default:
            break;
        }
        if (motivo)
            throw Recusa{QStringLiteral("Erro ao capturar a transação: ") + QString::fromUtf8(motivo)};
    }
    // A code outside 1 to 8 writes nothing, and the operation still returns "OK".
    if (status < 1 || status > 8)
        return;
    db::Transaction t(c);
    c.execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"),
              Params{}
                  .set(QStringLiteral("CARTAO"), captura ? QStringLiteral("A") : QStringLiteral("C"), ParamType::String)
                  .set(QStringLiteral("PEDIDO"), p.sequencial, ParamType::Integer));
    Evento e;
    e.operacao = captura ? QStringLiteral("V") : QStringLiteral("C");
    e.dataEvento = agora;
    // The titles' total turned back from cents, "9500" giving 95.00. The validity of this row
    // stays null.
    e.valor = emReais(p.valorTotalNota);
    e.status = status;
    insereHistorico(c, p.sequencial, e, agora);
    t.commit();
}

} // namespace

namespace {

// The single path of the operations below. The result is "OK", a refusal's text or the request's
// error object, and AJsonRetorno holds the reply if one came.
QString executa(db::Connection &m_c, int m_tempoLimiteMs, const TBrenvikaCheckoutConn::Relogio &m_relogio, const Operacao &op,
                const QString &AIdPedido, QString &AJsonRetorno)
{
    const auto agora = [&m_relogio]() { return m_relogio ? m_relogio() : QDateTime::currentDateTime(); };
    AJsonRetorno.clear();
    try {
        bool ok = false;
        const qint64 chave = AIdPedido.trimmed().toLongLong(&ok);
        // Only creation runs this step, and before lePedido, so that the amount is read after it.
        // Its own commit makes it stand even when the operation is refused later.
        if (op.recurso == QLatin1String("CriarLinkPagamento") && !AIdPedido.trimmed().isEmpty() && AIdPedido.trimmed() != QLatin1String("0")) {
            Params p = Params{}.set(QStringLiteral("p_sequencial_pedido"), ok ? chave : qint64(0), ParamType::Integer);
            db::Transaction t(m_c);
            m_c.execute(QStringLiteral("BEGIN korva_ven.pkg_pedido.atualiza_perc_pre_autorizacao(:p_sequencial_pedido); END;"), p);
            t.commit();
        }
        // An id that is not a number is looked up as order 0.
        const Pedido pedido = lePedido(m_c, ok ? chave : 0);
        if (pedido.tipoIntegracao != 1)
            return QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");
        // Checked before the token and the request, so a refused operation sends nothing.
        if (op.verifica)
            op.verifica(pedido);
        TBrenvikaCheckoutConn conn(m_c, m_tempoLimiteMs, m_relogio);
        bool enviado = false;
        // With the resource missing or the API without an address no request is sent. The
        // write-back still runs, on an empty reply, which the present ones refuse.
        if (conn.RecursoHabilitado(pedido.idApi, op.recurso)) {
            // Must come before RequestJson, which takes the bearer token from the registry.
            validaToken(m_c, m_tempoLimiteMs, m_relogio, AIdPedido, pedido.idApi);
            const QString servico = conn.RetornaNomeServico(pedido.idApi, op.recurso);
            int status = 0;
            // The order's id is the key of the log row. The validity is queried just for the
            // operation that asks for it; the others pass true.
            const QString resultado = conn.RequestJson(pedido.idApi, op.letra, servico, op.recurso, AIdPedido, op.corpo ? op.corpo(pedido) : ObjetoJson(),
                                                       op.parametro ? op.parametro(pedido) : QString(), status, AJsonRetorno, op.letra,
                                                       TAutenticacao::OAUTH2, op.verificaVigencia,
                                                       op.verificaVigencia ? autorizacaoVigente(m_c, pedido.sequencial, agora()) : true);
            // The write-back is skipped, so a failed request leaves the order as it was, while
            // AJsonRetorno keeps the raw reply.
            if (resultado != QLatin1String("OK"))
                return resultado;
            enviado = true;
        }
        // The checkout has already acted by now: an error from here on comes back as text, but the
        // request is not undone.
        op.grava(conn, pedido, AJsonRetorno, enviado);
        return QStringLiteral("OK");
    } catch (const Recusa &r) {
        return r.texto;
    } catch (...) {
        // Database errors become text as well, so callers compare the result with "OK" instead of
        // catching.
        return core::exceptionMessage(std::current_exception());
    }
}

} // namespace

QString TCieloCheckout::CriarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    Operacao op;
    // Must stay equal to the name executa tests before its pre-authorisation step.
    op.recurso = QStringLiteral("CriarLinkPagamento");
    op.letra = QStringLiteral("I");
    op.corpo = [](const Pedido &p) { return objetoLink(p, true); };
    op.grava = [this](TBrenvikaCheckoutConn &, const Pedido &p, const QString &r, bool) { gravaRetornoLink(m_c, p, r, QStringLiteral("I"), agora()); };
    return executa(m_c, m_tempoLimiteMs, m_relogio, op, AIdPedido, AJsonRetorno);
}

// An operation on the order's link, at the link's address, whose reply is the link (or nothing, deleted).
namespace {

Operacao operacaoDoLink(db::Connection &c, const std::function<QDateTime()> &agora, const QString &recurso, const QString &letra)
{
    Operacao op;
    op.recurso = recurso;
    op.letra = letra;
    op.parametro = [](const Pedido &p) { return p.idLink.trimmed(); };
    op.verifica = exigeLink;
    // `agora` and `letra` are copied because they end with this call; the connection is held by
    // reference and must outlive the operation.
    op.grava = [&c, agora, letra](TBrenvikaCheckoutConn &, const Pedido &p, const QString &r, bool enviado) {
        // A link the checkout was not told to delete stays valid there: the order keeps it.
        if (letra == QLatin1String("D") && !enviado)
            throw Recusa{QStringLiteral("A exclusão de link de pagamento não está habilitada para a API do Checkout; o link do pedido foi mantido.")};
        gravaRetornoLink(c, p, r, letra, agora());
    };
    return op;
}

} // namespace

QString TCieloCheckout::AtualizarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    Operacao op = operacaoDoLink(m_c, [this] { return agora(); }, QStringLiteral("AtualizarLinkPagamento"), QStringLiteral("U"));
    // Updating is the link operation built here that adds a body; reading and deleting leave it
    // empty and send "{}".
    op.corpo = [](const Pedido &p) { return objetoLink(p, false); };
    return executa(m_c, m_tempoLimiteMs, m_relogio, op, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::ConsultarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    // A read is written back like a creation: the order goes to "E" with card "P", and a new 'A'
    // row and a notification are added.
    return executa(m_c, m_tempoLimiteMs, m_relogio, operacaoDoLink(m_c, [this] { return agora(); }, QStringLiteral("ConsultarLinkPagamento"), QStringLiteral("G")), AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::ExcluirLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    // The order's link is cleared only after the checkout has accepted the deletion.
    return executa(m_c, m_tempoLimiteMs, m_relogio, operacaoDoLink(m_c, [this] { return agora(); }, QStringLiteral("ExcluirLinkPagamento"), QStringLiteral("D")), AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::ConsultarPagamentoIDLink(const QString &AIdPedido, QString &AJsonRetorno)
{
    Operacao op;
    op.recurso = QStringLiteral("ConsultarPagamentoIDLink");
    op.letra = QStringLiteral("G");
    // The suffix keeps this parameter from ever being empty, so exigeLink is what catches a
    // missing id.
    op.parametro = [](const Pedido &p) { return p.idLink.trimmed() + QStringLiteral("/payments"); };
    op.verifica = exigeLink;
    // An empty 404 after the authorisation lapsed is thus written back as an expired payment, "C"
    // for order and card. While it still holds, the same 404 comes back as an error.
    op.verificaVigencia = true;
    op.grava = [this](TBrenvikaCheckoutConn &, const Pedido &p, const QString &r, bool) { gravaRetornoPagamentoLink(m_c, p, r, agora()); };
    return executa(m_c, m_tempoLimiteMs, m_relogio, op, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const QString &AIdPedido, QString &AJsonRetorno)
{
    Operacao op;
    op.recurso = QStringLiteral("ConsultarPagamentoCheckoutOrderNumber");
    op.letra = QStringLiteral("G");
    op.parametro = [](const Pedido &p) { return p.orderNumber.trimmed(); };
    op.verifica = exigeOrderNumber;
    op.grava = [this](TBrenvikaCheckoutConn &, const Pedido &p, const QString &r, bool) { gravaRetornoPagamentoPedido(m_c, p, r, agora()); };
    return executa(m_c, m_tempoLimiteMs, m_relogio, op, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::CapturarTransacao(const QString &AIdPedido, QString &AJsonRetorno)
{
    Operacao op;
    op.recurso = QStringLiteral("CapturarTransacao");
    op.letra = QStringLiteral("U");
    op.parametro = [](const Pedido &p) { return comValor(p, QStringLiteral("capture")); };
    op.verifica = [](const Pedido &p) {
        exigeOrderNumber(p);
        // After this check an amount in the path can only be lower than the one sent.
        exigeValores(p);
    };
    op.grava = [this](TBrenvikaCheckoutConn &, const Pedido &p, const QString &r, bool) { gravaRetornoTransacao(m_c, p, r, true, agora()); };
    return executa(m_c, m_tempoLimiteMs, m_relogio, op, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::CancelarTransacao(const QString &AIdPedido, QString &AJsonRetorno)
{
    Operacao op;
    op.recurso = QStringLiteral("CancelarTransacao");
    op.letra = QStringLiteral("U");
    op.parametro = [](const Pedido &p) { return comValor(p, QStringLiteral("void")); };
    op.verifica = [](const Pedido &p) {
        exigeOrderNumber(p);
        // Tested before the amounts, so a cancelled order gets this text whatever its totals.
        // Deleted links and expired payments leave "C" too and stop here as well.
        if (p.cartaoSituacao == QLatin1String("C"))
            throw Recusa{QStringLiteral("A Transação já está cancelado no sistema Cielo, Verifique.")};
        exigeValores(p);
    };
    op.grava = [this](TBrenvikaCheckoutConn &, const Pedido &p, const QString &r, bool) { gravaRetornoTransacao(m_c, p, r, false, agora()); };
    return executa(m_c, m_tempoLimiteMs, m_relogio, op, AIdPedido, AJsonRetorno);
}

} // namespace korva::integrations
