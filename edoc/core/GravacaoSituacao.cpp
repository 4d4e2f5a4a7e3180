/*
 * Changes the situation of a fiscal document in the database only where the transition is allowed.
 * GravaSituacao, RetemEmProcessamento and ReservaParaEnvio all go through grava, which puts the
 * permitted starting situations in the UPDATE's own WHERE clause, so test and write are one
 * statement. When no row changes, the situation is read again to explain why, and a repeated
 * authorisation goes to mantemAutorizacao. Refusals come back as text in the result and are
 * logged, while database errors are not caught here.
 */
#include "edoc/core/GravacaoSituacao.h"

#include "platform/db/Block.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QStringList>
#include <QtGlobal>

namespace korva::edoc {

// Each entry gives the table, its key column, its situation column and the name used in messages.
// These names are inserted in the SQL as text, not bound, so they must stay constants of the
// program.
const TabelaDocumento DocumentoNFe{"KORVA_NFE.NOTA_FISCAL", "ID_NOTA_FISCAL", "SITUACAO", "NF-e"};
const TabelaDocumento DocumentoCTe{"KORVA_FIS.CTE", "ID_CTE", "SITUACAO", "CT-e"};
const TabelaDocumento DocumentoMDFe{"KORVA_FIS.MDFE", "ID_MDFE", "SITUACAO_MDFE", "MDF-e"};
// The last value lists extra letters that count as Digitacao: a coupon with "I" is treated like
// one with "D".
const TabelaDocumento DocumentoNFCe{"KORVA_PDV.CUPOM", "ID_CUPOM", "SITUACAO", "NFC-e", "I"};

namespace {

// The row's situation: none when there is no such row, being keyed in when the row has none, and a letter
// the table does not know as itself unknown (nothing may be changed from it).
struct Lida
{
    bool existe = false;
    std::optional<SituacaoDocumento> situacao;
    QString letra;
};

// A null situation is read as 'D', the same rule the UPDATE in grava applies, so that both judge a
// row alike.
Lida leSituacao(db::Connection &c, const TabelaDocumento &t, double id)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT COALESCE(%1, 'D') FROM %2 WHERE %3 = :ID_DOCUMENTO")
                                        .arg(QLatin1String(t.coluna), QLatin1String(t.tabela), QLatin1String(t.chave)),
                                    db::Params{}.set(QStringLiteral("ID_DOCUMENTO"), id, db::ParamType::Float));
    Lida l;
    if (r.isEmpty())
        return l;
    l.existe = true;
    l.letra = r.value(0, 0).toString().trimmed();
    // The empty test is needed because contains() is true for an empty text, which would turn a
    // blank letter into Digitacao.
    l.situacao = QString::fromLatin1(t.comoDigitacao).contains(l.letra) && !l.letra.isEmpty() ? SituacaoDocumento::Digitacao : SituacaoPorLetra(l.letra);
    return l;
}

// Whether `para` may follow `de`: by the table, and for the console's hold also from A to P.
bool permitida(SituacaoDocumento de, SituacaoDocumento para, bool retencao)
{
    return PodeMudarSituacao(de, para) || (retencao && de == SituacaoDocumento::Autorizada && para == SituacaoDocumento::Processamento);
}

struct Atribuicao
{
    QString coluna;
    QString expressao;
};

// "COLUNA = expressão, ..." one by one (a comma inside parentheses or quotes belongs to its expression).
QList<Atribuicao> separaAtribuicoes(const QString &atribuicoes)
{
    QList<Atribuicao> lista;
    for (const QString &a : db::splitTopLevel(atribuicoes, QLatin1Char(','))) {
        // Only the first equals sign splits, so an expression may contain others. A piece without
        // one, or with nothing before it, is dropped.
        const qsizetype igual = a.indexOf(QLatin1Char('='));
        if (igual > 0)
            lista.push_back({a.left(igual).trimmed(), a.mid(igual + 1).trimmed()});
    }
    return lista;
}

// The text a bound expression (":NOME") gives; none for any other expression.
std::optional<QString> valorLigado(const QString &expressao, const db::Params &params)
{
    if (!expressao.startsWith(QLatin1Char(':')))
        return std::nullopt;
    return params.value(expressao.mid(1)).toString().trimmed();
}

// An authorisation is the authority's once: a document authorised already keeps its protocol, date and XML.
// The same authorisation read again (its protocol) is the one kept, and fills only what the row still lacks;
// one without a protocol or with another protocol (a late or repeated answer) is logged and not written.
ResultadoSituacao mantemAutorizacao(db::Connection &c, const TabelaDocumento &t, double id, const QString &atribuicoes, db::Params params,
                                    const ExecutaSituacao &executa)
{
    const QList<Atribuicao> lista = separaAtribuicoes(atribuicoes);
    std::optional<QString> protocoloNovo;
    QString colunaProtocolo;
    for (const Atribuicao &a : lista)
        if (a.coluna.compare(QLatin1String("NUMERO_PROTOCOLO"), Qt::CaseInsensitive) == 0) {
            colunaProtocolo = a.coluna;
            protocoloNovo = valorLigado(a.expressao, params);
        }
    params.set(QStringLiteral("ID_DOCUMENTO"), id, db::ParamType::Float);
    QString protocoloGuardado;
    // The stored protocol is read from the column the caller assigns. Without such a column there
    // is nothing to compare, and the stored text stays empty.
    if (!colunaProtocolo.isEmpty())
        protocoloGuardado = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :ID_DOCUMENTO")
                                        .arg(colunaProtocolo, QLatin1String(t.tabela), QLatin1String(t.chave)),
                                    db::Params{}.set(QStringLiteral("ID_DOCUMENTO"), id, db::ParamType::Float))
                                .value(0, 0)
                                .toString()
                                .trimmed();
    // With 135 stored, an answer with 135 is the same authorisation and one with 136 is not. With
    // nothing stored, 135 is accepted. An assigned protocol that is empty or not a bound parameter
    // is refused, even when the row has none. Assignments that do not mention the protocol at all
    // are accepted.
    const bool mesma = colunaProtocolo.isEmpty() ||
                       (protocoloNovo && !protocoloNovo->isEmpty() && (protocoloGuardado.isEmpty() || *protocoloNovo == protocoloGuardado));
    ResultadoSituacao resultado;
    resultado.atual = SituacaoDocumento::Autorizada;
    if (mesma) {
        QStringList completa;
        // COALESCE keeps a value the row already has and takes the new one only where the column
        // is null. Both texts go into one arg() call, which replaces in a single pass, so a
        // percent sign in an expression is not mistaken for a placeholder.
        for (const Atribuicao &a : lista)
            completa << QStringLiteral("%1 = COALESCE(%1, %2)").arg(a.coluna, a.expressao);
        if (!completa.isEmpty()) {
            params.set(QStringLiteral("SITUACAO_AUTORIZADA"), LetraSituacao(SituacaoDocumento::Autorizada), db::ParamType::String);
            // The situation is tested again in the WHERE clause, so a document that left A since
            // it was read is not touched.
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :ID_DOCUMENTO AND %4 = :SITUACAO_AUTORIZADA")
                                    .arg(QLatin1String(t.tabela), completa.join(QStringLiteral(", ")), QLatin1String(t.chave), QLatin1String(t.coluna));
            executa ? executa(c, sql, params) : c.execute(sql, params);
        }
        // True means the answer agrees with what is stored, not that a row changed: it is also set
        // when there was nothing to assign, and the update's row count is not consulted.
        resultado.gravada = true;
        return resultado;
    }
    const QString documento = QStringLiteral("%1 %2").arg(QLatin1String(t.nome)).arg(qint64(id));
    resultado.aviso = QString::fromUtf8("%1 já está Autorizada (A)%2: a autorização recebida depois (%3) não foi gravada; "
                                        "ficam o protocolo, a data e o XML guardados.")
                          .arg(documento, protocoloGuardado.isEmpty() ? QString() : QStringLiteral(" com o protocolo ") + protocoloGuardado,
                               protocoloNovo && !protocoloNovo->isEmpty() ? QStringLiteral("protocolo ") + *protocoloNovo : QStringLiteral("sem protocolo"));
    qWarning("%s", qPrintable(resultado.aviso));
    return resultado;
}

// `lida` is the situation the caller saw; when present, it is the only one the change may start
// from. Without it, each situation that may lead to `para` is accepted. An empty `executa` means
// the statement runs directly on the connection.
ResultadoSituacao grava(db::Connection &c, const TabelaDocumento &t, double id, SituacaoDocumento para, const std::optional<SituacaoDocumento> &lida,
                        const QString &atribuicoes, db::Params params, const ExecutaSituacao &executa, bool retencao = false)
{
    // An authorised document is never written again as authorised: the answer is weighed against what it keeps.
    const bool autoriza = para == SituacaoDocumento::Autorizada && !retencao;
    // The situations the change may start from, each bound.
    QStringList origens;
    for (const SituacaoInfo &i : TabelaSituacoes()) {
        if ((lida && i.situacao != *lida) || !permitida(i.situacao, para, retencao))
            continue;
        // Left out so that a document already in A fails the UPDATE and reaches mantemAutorizacao,
        // instead of having its protocol, date and XML overwritten.
        if (autoriza && i.situacao == SituacaoDocumento::Autorizada)
            continue;
        // For a coupon, Digitacao contributes its own letter and "I", bound as SITUACAO_DE_0 and
        // SITUACAO_DE_1 when it is the first situation accepted. The number comes from the size of
        // the list, so names never repeat. The caller's parameters must not use these names, nor
        // SITUACAO_NOVA and ID_DOCUMENTO.
        QStringList letras{LetraSituacao(i.situacao)};
        if (i.situacao == SituacaoDocumento::Digitacao)
            for (const char *l = t.comoDigitacao; *l; ++l)
                letras << QString(QLatin1Char(*l));
        for (const QString &letra : letras) {
            const QString nome = QStringLiteral("SITUACAO_DE_%1").arg(origens.size());
            params.set(nome, letra, db::ParamType::String);
            origens << QLatin1Char(':') + nome;
        }
    }
    ResultadoSituacao resultado;
    // With no permitted origin the IN list would be empty, which is not valid SQL, so the
    // statement is skipped and only the explanation below is produced.
    if (!origens.isEmpty()) {
        params.set(QStringLiteral("SITUACAO_NOVA"), LetraSituacao(para), db::ParamType::String);
        params.set(QStringLiteral("ID_DOCUMENTO"), id, db::ParamType::Float);
        const QString coluna = QLatin1String(t.coluna);
        // The database compares and writes in one statement. If another user changes the row
        // first, the WHERE clause no longer matches and no row is updated. The caller's
        // assignments are added to the same SET, so they are written together with the new
        // situation or not at all.
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = :SITUACAO_NOVA%3 WHERE %4 = :ID_DOCUMENTO AND COALESCE(%2, 'D') IN (%5)")
                                .arg(QLatin1String(t.tabela), coluna, atribuicoes.trimmed().isEmpty() ? QString() : QStringLiteral(", ") + atribuicoes,
                                     QLatin1String(t.chave), origens.join(QStringLiteral(", ")));
        // A custom executor must return the number of rows changed, because zero is taken as a
        // refusal.
        resultado.gravada = (executa ? executa(c, sql, params) : c.execute(sql, params)) > 0;
        if (resultado.gravada)
            return resultado;
    }
    // This read only explains the refusal. It happens after the UPDATE, so it shows the row as it
    // is now, which may differ from what the UPDATE met.
    const Lida agora = leSituacao(c, t, id);
    if (autoriza && agora.existe && agora.situacao == SituacaoDocumento::Autorizada && (!lida || lida == agora.situacao))
        return mantemAutorizacao(c, t, id, atribuicoes, std::move(params), executa);
    // Stays without a value when the row is missing or its letter is unknown; the messages then
    // show the raw letter instead of a name.
    resultado.atual = agora.situacao;
    const QString documento = QStringLiteral("%1 %2").arg(QLatin1String(t.nome)).arg(qint64(id));
    if (!agora.existe)
        resultado.aviso = QString::fromUtf8("%1: documento não encontrado; a situação %2 não foi gravada.").arg(documento, NomeSituacao(para));
    else if (lida && agora.situacao != lida)
        resultado.aviso = QString::fromUtf8("%1: a situação mudou para %2 (%3) desde a seleção, talvez por outro usuário; o envio não foi feito.")
                              .arg(documento, agora.situacao ? NomeSituacao(*agora.situacao) : agora.letra, agora.letra);
    else
        resultado.aviso = QString::fromUtf8("%1 permanece em %2 (%3): a mudança para %4 (%5) não é permitida.")
                              .arg(documento, agora.situacao ? NomeSituacao(*agora.situacao) : agora.letra, agora.letra, NomeSituacao(para),
                                   LetraSituacao(para));
    qWarning("%s", qPrintable(resultado.aviso));
    return resultado;
}

} // namespace

ResultadoSituacao GravaSituacao(db::Connection &c, const TabelaDocumento &t, double id, SituacaoDocumento para, const QString &atribuicoes,
                                db::Params params, const ExecutaSituacao &executa)
{
    return grava(c, t, id, para, std::nullopt, atribuicoes, std::move(params), executa);
}

// An answer for the moment only, since the row may change before a write. GravaSituacao tests
// again inside its UPDATE, so its result is the one that decides. A missing row or an unknown
// letter gives false.
bool PodeGravarSituacao(db::Connection &c, const TabelaDocumento &t, double id, SituacaoDocumento para)
{
    const Lida l = leSituacao(c, t, id);
    return l.existe && l.situacao && PodeMudarSituacao(*l.situacao, para);
}

// The final true allows the step from A to P and also turns off the special handling of
// authorisations.
ResultadoSituacao RetemEmProcessamento(db::Connection &c, const TabelaDocumento &t, double id, const QString &atribuicoes, db::Params params)
{
    return grava(c, t, id, SituacaoDocumento::Processamento, std::nullopt, atribuicoes, std::move(params), {}, true);
}

// Claims a document for sending by moving it to Processamento, provided it is still in the
// situation the user saw. If two users both selected it in D, the first moves it to P; the
// second's UPDATE, which expects D, matches nothing, and the result says that the situation
// changed. A blank `lida` skips this comparison and leaves just the transition rules.
ResultadoSituacao ReservaParaEnvio(db::Connection &c, const TabelaDocumento &t, double id, const QString &lida, const QString &atribuicoes,
                                   db::Params params)
{
    std::optional<SituacaoDocumento> vista;
    if (!lida.trimmed().isEmpty()) {
        vista = QString::fromLatin1(t.comoDigitacao).contains(lida.trimmed()) ? SituacaoDocumento::Digitacao : SituacaoPorLetra(lida);
        // An unknown letter must stop here: passed on as an empty `vista`, it would mean that no
        // situation was expected, and the comparison would be skipped.
        if (!vista) {
            ResultadoSituacao r;
            r.aviso = QString::fromUtf8("%1 %2: situação desconhecida (%3); o envio não foi feito.").arg(QLatin1String(t.nome)).arg(qint64(id)).arg(lida);
            qWarning("%s", qPrintable(r.aviso));
            return r;
        }
    }
    return grava(c, t, id, SituacaoDocumento::Processamento, vista, atribuicoes, std::move(params), {});
}

// For the column XML and the root nfeProc the test inside the NOT is situation 'A' together with a
// text containing "<nfeProc". A document in P may therefore be written whatever its XML holds,
// while an authorised one that already has that root is protected. The names are inserted as text,
// so they must be program constants.
QString CondicaoXmlGravavel(const TabelaDocumento &t, const char *colunaXml, const char *raiz)
{
    // An empty column compares as an empty text: NULL would make the whole condition unknown, and an authorised
    // document without its XML could never take it.
    return QStringLiteral("NOT (COALESCE(%1, 'D') = 'A' AND COALESCE(%2, '') LIKE '%<%3%')").arg(QLatin1String(t.coluna), QLatin1String(colunaXml), QLatin1String(raiz));
}

// Counts the row by key with the same condition, so the result is 1 or 0 for a unique key. A
// document that does not exist also gives false.
bool XmlGravavel(korva::db::Connection &c, const TabelaDocumento &t, double id, const char *colunaXml, const char *raiz)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :ID_DOCUMENTO AND %3")
                        .arg(QLatin1String(t.tabela), QLatin1String(t.chave), CondicaoXmlGravavel(t, colunaXml, raiz)),
                    db::Params{}.set(QStringLiteral("ID_DOCUMENTO"), id, db::ParamType::Float))
               .toInt() > 0;
}

} // namespace korva::edoc
