/*
 * Compares the next boleto number with the end of the account's range and turns the result into a
 * flag and a ready-made warning text. One query brings the counter, the limit, the names and the
 * notice settings, and the code then picks between run out, running out and nothing to say. A
 * failure is swallowed here, so the caller gets no sign of it.
 */
#include "fiscal_services/core/FaixaNossoNumero.h"

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace korva::fiscal_services {

namespace {

// A numbering type of 'B', or a null one, takes the bank's counter; another type takes the
// account's own. The inner joins give no row unless the account hangs from an agency of the bank
// given.
const QString kSql = QStringLiteral(
    "SELECT /*PRG# 4405*/ COALESCE(B.TIPO_NUMERACAO_BOLETO, 'B') AS TIPO_NUMERACAO_BOLETO,\n"
    " CASE WHEN COALESCE(B.TIPO_NUMERACAO_BOLETO, 'B') = 'B' THEN COALESCE(B.NUMERO_BOLETO, 0) ELSE COALESCE(CC.NUMERO_BOLETO, 0) END AS NUMERO_BOLETO,\n"
    " B.NOME AS NOME_BANCO,\n"
    " COALESCE(CC.NUMERO_CONTA, '') || '-' || COALESCE(CC.DIGITO_CONTA, '') || '(' || COALESCE(CC.NOME, '') || ')' AS NOME_CONTA,\n"
    " CC.NOSSO_NUMERO_INI, CC.NOSSO_NUMERO_FIM, COALESCE(CC.FLAG_MENSAGEM, 0) AS FLAG_MENSAGEM,\n"
    " COALESCE(CC.QUANTIDADE_RESTA_MSG, 0) AS QUANTIDADE_RESTA_MSG\n"
    "FROM KORVA_FIN.BANCO B\n"
    "JOIN KORVA_FIN.AGENCIA AG ON B.CODIGO_BANCO = AG.CODIGO_BANCO\n"
    "JOIN KORVA_FIN.CONTA_CORRENTE CC ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
    "WHERE B.CODIGO_BANCO = :CODIGO_BANCO AND CC.SEQUENCIAL_CONTA_CORRENTE = :SEQ_NUMERO_CONTA");

// A number in its shortest decimal form.
QString numeroCurto(double v)
{
    return QString::number(v, 'g', 17);
}

} // namespace

SituacaoFaixaNossoNumero SituacaoFaixa(db::Connection &c, const QVariant &codigoBanco, const QVariant &seqNumeroConta)
{
    SituacaoFaixaNossoNumero s;
    try {
        const db::ResultSet r = c.query(kSql, db::Params{}
                                                  .set(QStringLiteral("CODIGO_BANCO"), codigoBanco.toDouble(), db::ParamType::Float)
                                                  .set(QStringLiteral("SEQ_NUMERO_CONTA"), seqNumeroConta.toDouble(), db::ParamType::Float));
        if (r.isEmpty() || r.value(0, QStringLiteral("NOSSO_NUMERO_FIM")).isNull())
            return s;
        const bool porBanco = r.value(0, QStringLiteral("TIPO_NUMERACAO_BOLETO")).toString() == QLatin1String("B");
        const double numero = r.value(0, QStringLiteral("NUMERO_BOLETO")).toDouble();
        const double fim = r.value(0, QStringLiteral("NOSSO_NUMERO_FIM")).toDouble();
        const double proximo = numero + 1;
        const QString conta = QStringLiteral("da conta corrente ") + r.value(0, QStringLiteral("NOME_CONTA")).toString();
        QString inicio;
        // With an end of 100 and a last number of 99, the next is 100: the text says the range
        // ended, but esgotada stays false. With a last number of 100, the next is 101 and esgotada
        // is true.
        if (fim <= proximo) {
            s.esgotada = fim < proximo;
            inicio = QStringLiteral("A faixa de nosso-número ") + (porBanco ? QStringLiteral("acabou!") : conta + QStringLiteral(" acabou!"));
        } else if (fim <= numero + r.value(0, QStringLiteral("QUANTIDADE_RESTA_MSG")).toDouble()
                   && r.value(0, QStringLiteral("FLAG_MENSAGEM")).toInt() == 1) {
            // With an end of 1000 and QUANTIDADE_RESTA_MSG at 50, this notice starts at a last
            // number of 950.
            inicio = QStringLiteral("A faixa de nosso-número atual ")
                     + (porBanco ? QStringLiteral("está acabando!!") : conta + QStringLiteral(" está acabando!!"));
        } else {
            return s;
        }
        const QChar cr(QLatin1Char('\r'));
        s.mensagem = inicio + cr + QStringLiteral("Nosso-Número: ") + cr + QStringLiteral(" Atual  -> ") + numeroCurto(proximo) + cr
                     + QStringLiteral(" Limite -> ") + numeroCurto(fim) + cr + cr + QStringLiteral("Entre em contato com o Banco ")
                     + r.value(0, QStringLiteral("NOME_BANCO")).toString() + QStringLiteral(", para obter uma nova faixa.");
    } catch (...) {
        // The check only informs: a failure leaves what was worked out.
    }
    return s;
}

} // namespace korva::fiscal_services
