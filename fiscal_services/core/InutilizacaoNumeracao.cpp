/*
 * Voids a range of document numbers and records it in the database. verificaFaixa checks the
 * entered range; inutilizaNFe and inutilizaCTe do not call it, so it has to have passed before
 * either runs. Both read the company's parameters first. The voiding is then either a form post,
 * whose text reply goes through validaException before validaRetornoInutilizacao splits it, or a
 * native call with a structured answer. An accepted range goes to grava, so an error there means a
 * range that is voided but not recorded.
 */
#include "fiscal_services/core/InutilizacaoNumeracao.h"

#include "edoc/core/EdocComponentes.h"
#include "edoc_manager/core/ClienteManager.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

namespace korva::fiscal_services {

using db::Params;
using db::ParamType;

namespace {

// Surrounding blanks are allowed. Text that is no number, or a value too big for 64 bits, makes
// toLongLong answer 0 with ok false, so "abc", "0" and "-3" are all turned down. The left side of
// && sets ok before the right side reads it.
bool numeroPositivo(const QString &t)
{
    bool ok = false;
    return t.trimmed().toLongLong(&ok) > 0 && ok;
}

const QString kProblemas = QStringLiteral("Problemas ao inutilizar faixa de numeração!\r");

// Puts the common heading before the reason. A text passed through here twice would carry the
// heading twice, so callers hand over the bare reason.
[[noreturn]] void falha(const QString &motivo)
{
    throw core::Exception(kProblemas + motivo);
}

// toPercentEncoding works on UTF-8 and keeps just letters, digits and "-", ".", "_", "~", so a "&"
// or "=" inside a value cannot break the pair: "a&b" becomes "a%26b" and a blank becomes "%20".
QByteArray par(const QString &nome, const QString &valor)
{
    return QUrl::toPercentEncoding(nome) + '=' + QUrl::toPercentEncoding(valor);
}

// The reply as the server sent it, or the request's own failure as the clerk reads it.
QString postaNoServidor(const PostaFormulario &posta, DocumentoInutilizacao documento, const ParametrosInutilizacao &p,
                        const FaixaInutilizacao &faixa)
{
    // Tested before the try, so the exception raised here cannot reach the catch below.
    if (!posta)
        falha(QStringLiteral("O envio ao gerenciador de documentos não está disponível."));
    try {
        return posta(caminhoInutilizacao(documento), p.cnpj, corpoInutilizacao(documento, p, faixa));
    } catch (const core::Error &e) {
        falha(e.message());
    }
}

// A range voided at the authority but not written here: the clerk is given its protocol to keep.
[[noreturn]] void falhaAoGravar(const QString &protocolo, const core::Error &e)
{
    throw core::Exception(QStringLiteral("A faixa foi inutilizada (protocolo %1), mas não pôde ser gravada: %2").arg(protocolo, e.message()));
}

// Writes the voided range with its protocol, in a transaction of its own: an NF-e/NFS-e range of the
// company with its operation (and, from the authority, its reply), a CT-e range with its issuer.
void grava(db::Connection &c, DocumentoInutilizacao documento, double codigoEmpresa, const FaixaInutilizacao &faixa, const QString &protocolo,
           const std::optional<QString> &xml, ResultadoInutilizacao &r)
{
    const bool cte = documento == DocumentoInutilizacao::CTe;
    // The range is already voided when this runs, so the database steps from the sequence to the
    // commit all sit in the try: a core::Error from any of them becomes a message that still
    // carries the protocol.
    try {
        db::Transaction t(c);
        r.id = double(c.nextSequenceValue(cte ? QStringLiteral("KORVA_FIS.SQ_CTE_INUTILIZACAO") : QStringLiteral("KORVA_MAT.SQ_INUTILIZACAO_NFE")));
        Params p;
        // The number texts are converted without looking at the result, which relies on
        // verificaFaixa having accepted the range; text that does not parse would be written as 0.
        p.set(QStringLiteral("ID"), r.id, ParamType::Float)
            .set(QStringLiteral("SERIE"), faixa.serie.trimmed(), ParamType::String)
            .set(QStringLiteral("INICIAL"), faixa.numeroInicial.trimmed().toLongLong(), ParamType::Integer)
            .set(QStringLiteral("FINAL"), faixa.numeroFinal.trimmed().toLongLong(), ParamType::Integer)
            .set(QStringLiteral("USUARIO"), c.user(), ParamType::String)
            .set(QStringLiteral("MOTIVO"), faixa.motivo, ParamType::String)
            .set(QStringLiteral("EMPRESA"), codigoEmpresa, ParamType::Float)
            .set(QStringLiteral("PROTOCOLO"), protocolo, ParamType::String)
            // The voiding's time as the clerk reads it in the list: the wall time of the company's state.
            .set(QStringLiteral("DATA"), edoc::DataHoraServidorNoEstado(c, codigoEmpresa), ParamType::DateTime);
        if (cte) {
            p.set(QStringLiteral("EMITENTE"), faixa.idEntidadeEmitente, ParamType::Float);
            c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_INUTILIZACAO (ID_CTE_INUTILIZACAO, SERIE, NUMERO_INICIAL, NUMERO_FINAL, DATA_CRIACAO, "
                                     "USUARIO_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, ID_ENTIDADE_EMIT) "
                                     "VALUES (:ID, :SERIE, :INICIAL, :FINAL, :DATA, :USUARIO, :MOTIVO, :EMPRESA, :PROTOCOLO, :EMITENTE)"),
                      p);
        } else {
            // A missing reply is bound as a null value, which is what the server path gives by
            // passing nullopt.
            p.set(QStringLiteral("OPERACAO"), faixa.indicadorOperacao, ParamType::Integer)
                .set(QStringLiteral("XML"), xml ? QVariant(*xml) : QVariant(), ParamType::String);
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL, DATA_CRIACAO, "
                                     "USUARIO_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, INDICADOR_OPERACAO, XML) "
                                     "VALUES (:ID, :SERIE, :INICIAL, :FINAL, :DATA, :USUARIO, :MOTIVO, :EMPRESA, :PROTOCOLO, :OPERACAO, :XML)"),
                      p);
        }
        t.commit();
    } catch (const core::Error &e) {
        falhaAoGravar(protocolo, e);
    }
    // Set after the commit, so gravada never stands for a row that failed to be written. The
    // message is left to the callers: the native path fills it before this call, the server path
    // after it.
    r.gravada = true;
    r.protocolo = protocolo;
}

// The server's voiding: the post, its refusal or its protocol and message, and the range written.
ResultadoInutilizacao inutilizaNoServidor(db::Connection &c, DocumentoInutilizacao documento, double codigoEmpresa, const ParametrosInutilizacao &p,
                                          const FaixaInutilizacao &faixa, const PostaFormulario &posta)
{
    const QString resposta = postaNoServidor(posta, documento, p, faixa);
    // The refusal has to be ruled out before the reply is split, because the split takes the first
    // word of any text as the protocol and a refusal would then be written as a voiding.
    if (const auto erro = validaException(resposta))
        falha(*erro);
    const RetornoInutilizacaoServidor lido = validaRetornoInutilizacao(resposta, documento);
    ResultadoInutilizacao r;
    grava(c, documento, codigoEmpresa, faixa, lido.protocolo, std::nullopt, r);
    r.mensagem = lido.mensagem;
    return r;
}

// The company's parameters, or the operation's failure.
ParametrosInutilizacao parametros(db::Connection &c, DocumentoInutilizacao documento, double codigoEmpresa, double idEntidadeEmitente)
{
    // LeParametrosInutilizacao raises its errors bare; here they get the heading the clerk sees
    // for the other failures of the operation.
    try {
        return LeParametrosInutilizacao(c, documento, codigoEmpresa, idEntidadeEmitente);
    } catch (const core::Error &e) {
        falha(e.message());
    }
}

} // namespace

// The first failing check decides the answer, and the order matters: both ends are known to be
// numbers before they are compared. They are compared as numbers, so "9" to "10" passes although
// "10" sorts first as text. Equal ends are accepted as a range of one number. A reversed range,
// such as 20 to 10, is the one refusal marked as a warning.
std::optional<RecusaFaixa> verificaFaixa(DocumentoInutilizacao documento, const FaixaInutilizacao &faixa)
{
    if (!numeroPositivo(faixa.numeroInicial))
        return RecusaFaixa{QStringLiteral("O Campo faixa inicial deve ser preenchido!")};
    if (!numeroPositivo(faixa.numeroFinal))
        return RecusaFaixa{QStringLiteral("O Campo faixa final deve ser preenchido!")};
    if (faixa.serie.trimmed().isEmpty())
        return RecusaFaixa{QStringLiteral("O Campo Série deve ser preenchido!")};
    if (documento == DocumentoInutilizacao::CTe && faixa.idEntidadeEmitente <= 0)
        return RecusaFaixa{QStringLiteral("O Emitente deve ser preenchido!")};
    if (faixa.numeroFinal.trimmed().toLongLong() < faixa.numeroInicial.trimmed().toLongLong())
        return RecusaFaixa{QStringLiteral("O campo faixa inicial não pode ser maior que o campo faixa final!"), true};
    if (faixa.motivo.size() < 15)
        return RecusaFaixa{QStringLiteral("O Campo motivo deve ser preenchido e ter mais de 15 caracteres!")};
    return std::nullopt;
}

ParametrosInutilizacao LeParametrosInutilizacao(db::Connection &c, DocumentoInutilizacao documento, double codigoEmpresa, double idEntidadeEmitente)
{
    Params p;
    p.set(QStringLiteral("EMPRESA"), codigoEmpresa, ParamType::Float);
    // Both queries return group, mode and CNPJ in this order, since the values are read by
    // position further down.
    db::ResultSet r;
    if (documento == DocumentoInutilizacao::CTe) {
        p.set(QStringLiteral("ID_ENTIDADE"), idEntidadeEmitente, ParamType::Float);
        // The two tables are not joined to each other; each is narrowed by its own bound value. A
        // missing parameters row or a missing issuer therefore gives no row at all and ends in the
        // exception below.
        r = c.query(QStringLiteral("SELECT P.EDOC_GRUPO, P.MENSAGEIRO, KORVA.SO_NUMERO(ENT.CPF_CNPJ) FROM KORVA_NFE.PARAMETROS P, KORVA_VEN.ENTIDADE ENT "
                                   "WHERE P.CODIGO_EMPRESA = :EMPRESA AND ENT.ID_ENTIDADE = :ID_ENTIDADE"),
                    p);
    } else {
        // The outer join keeps a company that has no parameters row. Its group and mode then read
        // as empty text, and because empty is not "M", inutilizaNFe takes the native path. The
        // exception below is raised here only when the company itself is not found.
        r = c.query(QStringLiteral("SELECT P.EDOC_GRUPO, P.MENSAGEIRO, KORVA.SO_NUMERO(E.CGC) FROM KORVA_FIS.EMPRESA E LEFT JOIN KORVA_NFE.PARAMETROS P "
                                   "ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA WHERE E.CODIGO_EMPRESA = :EMPRESA"),
                    p);
    }
    if (r.isEmpty())
        throw core::Exception(QStringLiteral("Parâmetros não cadastrados para empresa %1! Por Favor verifique!").arg(qint64(codigoEmpresa)));
    ParametrosInutilizacao a;
    // The year comes from the database server's clock, not from this machine's. It is kept as a
    // number, so 2024 gives 24 and 2005 gives 5, without a leading zero.
    a.ano = c.serverDateTime().date().year() % 100;
    a.grupo = r.value(0, 0).toString();
    a.mensageiro = r.value(0, 1).toString();
    a.cnpj = r.value(0, 2).toString();
    return a;
}

QString caminhoInutilizacao(DocumentoInutilizacao documento)
{
    // NF-e leaves the switch to reach the final return, which also answers for a value outside the
    // three enumerators.
    switch (documento) {
    case DocumentoInutilizacao::NFSe:
        return QStringLiteral("nfse/inutiliza");
    case DocumentoInutilizacao::CTe:
        return QStringLiteral("cte/inutiliza");
    case DocumentoInutilizacao::NFe:
        break;
    }
    return QStringLiteral("nfe/inutiliza");
}

QByteArray corpoInutilizacao(DocumentoInutilizacao documento, const ParametrosInutilizacao &p, const FaixaInutilizacao &faixa)
{
    const QString ano = QString::number(p.ano);
    const QString serie = faixa.serie.trimmed();
    const QString inicio = faixa.numeroInicial.trimmed();
    const QString fim = faixa.numeroFinal.trimmed();
    QList<QByteArray> pares;
    // The two forms are not interchangeable: the names differ ("CNPJ" and "cnpj", "NFIni" and
    // "CTIni") and the CT-e form carries no group. The reason is sent as typed, while series and
    // numbers are trimmed.
    if (documento != DocumentoInutilizacao::CTe) {
        const std::pair<QString, QString> campos[] = {{QStringLiteral("Grupo"), p.grupo}, {QStringLiteral("CNPJ"), p.cnpj},
                                                      {QStringLiteral("Ano"), ano},       {QStringLiteral("Serie"), serie},
                                                      {QStringLiteral("NFIni"), inicio},  {QStringLiteral("NFFin"), fim},
                                                      {QStringLiteral("Justificativa"), faixa.motivo}};
        for (const auto &[nome, valor] : campos)
            pares.append(par(nome, valor));
        return pares.join('&');
    }
    const std::pair<QString, QString> campos[] = {{QStringLiteral("Ano"), ano},      {QStringLiteral("cnpj"), p.cnpj},
                                                  {QStringLiteral("Serie"), serie},  {QStringLiteral("CTIni"), inicio},
                                                  {QStringLiteral("CTFin"), fim},    {QStringLiteral("Justificativa"), faixa.motivo}};
    // CT-e sends its fields twice: as pairs of their own and gathered as name=value lines in one
    // last field. The lines stay unencoded here because par encodes the whole text once. Serie 1
    // and CTIni 10 alone would give "arquivo=Serie%3D1%0D%0ACTIni%3D10%0D%0A".
    QString arquivo;
    for (const auto &[nome, valor] : campos) {
        // Skipping before both uses keeps the pairs and the gathered lines in step.
        if (valor.isEmpty())
            continue;
        pares.append(par(nome, valor));
        arquivo += nome + QLatin1Char('=') + valor + QStringLiteral("\r\n");
    }
    pares.append(par(QStringLiteral("arquivo"), arquivo));
    return pares.join('&');
}

std::optional<QString> validaException(const QString &retorno)
{
    // Acceptance has to be shown by the reply: one without "|102|" counts as refused even if it
    // has no error word, and so does an empty one. "EXCEPTION" is matched in capitals, the
    // rejection words in any case, and any of them outweighs a "|102|" in the same reply.
    const bool recusada = retorno.contains(QLatin1String("EXCEPTION")) || retorno.contains(QLatin1String("REJEICAO"), Qt::CaseInsensitive) ||
                          retorno.contains(QStringLiteral("Rejeição"), Qt::CaseInsensitive) || !retorno.contains(QLatin1String("|102|"));
    if (!recusada)
        return std::nullopt;
    QString texto = retorno;
    // Drops at most two pieces that end in a comma: "a,b,c,d" leaves "c,d" and "a,b" leaves "b". A
    // reply without commas is given whole, and later commas stay in the text.
    for (int i = 0; i < 2; ++i) {
        const qsizetype virgula = texto.indexOf(QLatin1Char(','));
        if (virgula < 0)
            break;
        texto = texto.mid(virgula + 1);
    }
    return texto;
}

RetornoInutilizacaoServidor validaRetornoInutilizacao(const QString &retorno, DocumentoInutilizacao documento)
{
    // For "123|102|ok,done" the replacements give "123 102 ok,done". The protocol is "123" and the
    // rest is "102 ok,done". NF-e and NFS-e cut the rest at the first comma, leaving "done"; CT-e
    // cuts at the first blank, leaving "ok,done".
    QString t = retorno.trimmed();
    t.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
    RetornoInutilizacaoServidor r;
    const qsizetype branco = t.indexOf(QLatin1Char(' '));
    r.protocolo = branco < 0 ? t : t.left(branco);
    QString resto = branco < 0 ? QString() : t.mid(branco + 1);
    const QChar separador = documento == DocumentoInutilizacao::CTe ? QLatin1Char(' ') : QLatin1Char(',');
    // Without a separator indexOf gives -1, so the cut starts at 0 and the whole rest becomes the
    // message.
    r.mensagem = resto.mid(resto.indexOf(separador) + 1);
    return r;
}

PostaFormulario PostaPeloGerenciador(db::Connection &c, double codigoEmpresa)
{
    // The connection is captured by reference and has to outlive the returned function; the
    // company code is copied. Each post builds a new client and reads the company's parameters
    // again, so a change to them counts from the next post.
    return [&c, codigoEmpresa](const QString &caminho, const QString &cnpj, const QByteArray &corpo) {
        edoc_manager::ClienteManager cliente;
        cliente.configura(edoc_manager::leParametrosClienteManager(c, codigoEmpresa), cnpj);
        return cliente.postCorpo(caminho, corpo);
    };
}

ResultadoInutilizacao inutilizaNFe(db::Connection &c, double codigoEmpresa, bool nfse, const FaixaInutilizacao &faixa, const PostaFormulario &posta,
                                   const InutilizadorNFe &nativo)
{
    const DocumentoInutilizacao documento = nfse ? DocumentoInutilizacao::NFSe : DocumentoInutilizacao::NFe;
    // The issuer is 0 because LeParametrosInutilizacao reads it for CT-e only.
    const ParametrosInutilizacao p = parametros(c, documento, codigoEmpresa, 0);
    // The mode has to be exactly "M" for an NF-e to be posted; an empty mode goes on to the native
    // call. nativo is not looked at on the server path, so it may be empty there.
    if (nfse || p.mensageiro == QLatin1String("M"))
        return inutilizaNoServidor(c, documento, codigoEmpresa, p, faixa, posta);
    if (!nativo)
        falha(QStringLiteral("A inutilização pelo componente de NF-e não está disponível."));
    edoc::TRetornoManager retorno;
    try {
        // The year is padded to two digits, so 5 is passed as "05".
        retorno = nativo(QStringLiteral("%1").arg(p.ano, 2, 10, QLatin1Char('0')), p.cnpj, QStringLiteral("55"), faixa.serie.trimmed(),
                         faixa.numeroInicial.trimmed(), faixa.numeroFinal.trimmed(), faixa.motivo);
    } catch (const core::Error &e) {
        falha(e.message());
    }
    ResultadoInutilizacao r;
    // Filled before the code is tested: a refusal on this path comes back as a message with
    // gravada false, whereas the server path throws.
    r.mensagem = retorno.codigoRetorno + QStringLiteral(" - ") + retorno.descricaoRetorno;
    // This call stays outside the try above, so a failed write keeps its own text with the
    // protocol and does not get the heading of a failed voiding.
    if (retorno.codigoRetorno == QLatin1String("102"))
        grava(c, documento, codigoEmpresa, faixa, retorno.protocolo, retorno.XML ? std::optional<QString>(retorno.XML->join(QLatin1Char('\n'))) : std::nullopt,
              r);
    return r;
}

ResultadoInutilizacao inutilizaCTe(db::Connection &c, double codigoEmpresa, const FaixaInutilizacao &faixa, const PostaFormulario &posta)
{
    const ParametrosInutilizacao p = parametros(c, DocumentoInutilizacao::CTe, codigoEmpresa, faixa.idEntidadeEmitente);
    // Refused before anything is posted, so no range has been voided at this point. A missing
    // company or issuer is reported first, by the read above.
    if (p.mensageiro != QLatin1String("M"))
        falha(QStringLiteral("A partir de 24/04/2023 para ambientes de homologação e 26/06/2023 para ambientes de produção o serviço de Inutilização "
                             "de CT-e será desativado pela SEFAZ conforme Norma Técnica 2023.001"));
    return inutilizaNoServidor(c, DocumentoInutilizacao::CTe, codigoEmpresa, p, faixa, posta);
}

SqlInutilizacoes SqlListaInutilizacoesNFe(double codigoEmpresa, bool nfse)
{
    const QString colunas = QStringLiteral(
        "SELECT N.ID_INUTILIZACAO_NFE, N.SERIE, N.NUMERO_INICIAL, N.NUMERO_FINAL, SUBSTR(N.MOTIVO, 1, 250) MOTIVO_FORMATADO, N.DATA_CRIACAO, "
        "N.NUMERO_PROTOCOLO, N.USUARIO_CRIACAO, N.INDICADOR_OPERACAO, ");
    Params p;
    p.set(QStringLiteral("EMPRESA"), codigoEmpresa, ParamType::Float);
    // NFS-e and NF-e ranges are written to the same table without a column for the kind, so NFS-e
    // rows are picked by the company's NFS-e series. The inner join means a company without a
    // KORVA_VEN.PARAMETROS row lists nothing. The mode is the constant 'M' because NFS-e is voided
    // through the server whatever the company's mode.
    if (nfse)
        return {colunas + QStringLiteral("'M' MENSAGEIRO FROM KORVA_MAT.INUTILIZACAO_NFE N JOIN KORVA_VEN.PARAMETROS V ON V.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                                         "WHERE N.CODIGO_EMPRESA = :EMPRESA AND N.SERIE = V.SERIE_NFSE AND N.NUMERO_PROTOCOLO IS NOT NULL "
                                         "ORDER BY N.DATA_CRIACAO DESC, N.ID_INUTILIZACAO_NFE DESC"),
                p};
    // The outer join keeps the ranges of a company without parameters, with a null mode. The
    // identifier as second sort key fixes the order of ranges that share a date.
    return {colunas + QStringLiteral("P.MENSAGEIRO FROM KORVA_MAT.INUTILIZACAO_NFE N LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                                     "WHERE N.CODIGO_EMPRESA = :EMPRESA AND N.NUMERO_PROTOCOLO IS NOT NULL "
                                     "ORDER BY N.DATA_CRIACAO DESC, N.ID_INUTILIZACAO_NFE DESC"),
            p};
}

SqlInutilizacoes SqlListaInutilizacoesCTe(double idEntidadeEmitente)
{
    // Rows are chosen by issuer alone; the company stored with the range is not compared.
    return {QStringLiteral("SELECT N.ID_CTE_INUTILIZACAO, N.SERIE, N.NUMERO_INICIAL, N.NUMERO_FINAL, SUBSTR(N.MOTIVO, 1, 250) MOTIVO_FORMATADO, "
                           "N.DATA_CRIACAO, N.NUMERO_PROTOCOLO, N.USUARIO_CRIACAO FROM KORVA_FIS.CTE_INUTILIZACAO N "
                           "WHERE N.ID_ENTIDADE_EMIT = :EMITENTE AND N.NUMERO_PROTOCOLO IS NOT NULL "
                           "ORDER BY N.DATA_CRIACAO DESC, N.ID_CTE_INUTILIZACAO DESC"),
            Params{}.set(QStringLiteral("EMITENTE"), idEntidadeEmitente, ParamType::Float)};
}

} // namespace korva::fiscal_services
