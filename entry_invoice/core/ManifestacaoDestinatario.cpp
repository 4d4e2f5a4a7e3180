/*
 * Prepares and sends the recipient's events for fiscal documents, records them, and fetches a
 * document's full XML. PreparaManifestacao turns the marked rows into keys and permitted choices;
 * EnviaManifestacao then sends the chosen event key by key, judges each reply and writes the
 * history that SQLHistoricoManifesto reads back. BaixaXmlDocumento is a separate path: it queries
 * the distribution, keeps only documents whose own key matches the one asked for, and stores the
 * result. The context supplies the log, the company and the fiscal components, and what must
 * outlast a call is kept in the database.
 */
#include "entry_invoice/core/ManifestacaoDestinatario.h"

#include "edoc/core/EdocComponentes.h"
#include "edoc/core/RetornoSefaz.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"

#include <tuple>

namespace korva::entry_invoice {

using namespace korva;
using db::Params;

// The position of a text is the integer value of its EventoManifesto, the same numbering
// PreparaManifestacao uses for its choices, so both orders must change together. The list is built
// once and returned by reference.
const QStringList &EventosManifesto()
{
    static const QStringList eventos = {QStringLiteral("Conhecimento da Operação"), QStringLiteral("Confirmação da Operação"),
                                        QStringLiteral("Desconhecimento da Operação"), QStringLiteral("Operação não realizada"),
                                        QStringLiteral("Desacordo"), QStringLiteral("Cancelamento Desacordo")};
    return eventos;
}

// The codes do not follow the order of the enum: Conhecimento has value 0 but code 2, Confirmacao
// has value 1 but code 1. They therefore cannot be computed from the enum value. Both disagreement
// choices fall to the default and give an empty string.
QString CodigoEventoManifesto(EventoManifesto evento)
{
    switch (evento) {
    case EventoManifesto::Conhecimento:
        return QStringLiteral("2");
    case EventoManifesto::Confirmacao:
        return QStringLiteral("1");
    case EventoManifesto::Desconhecimento:
        return QStringLiteral("3");
    case EventoManifesto::NaoRealizada:
        return QStringLiteral("4");
    default:
        return {};
    }
}

// The disagreement needs its own letter here because CodigoEventoManifesto has no code for it; the
// other events keep the code that was sent.
QString CodigoHistoricoManifesto(EventoManifesto evento)
{
    return evento == EventoManifesto::Desacordo ? QStringLiteral("X") : CodigoEventoManifesto(evento);
}

namespace {

// The reason is logged first because nothing after the abort runs. Being noreturn, it lets callers
// use it as a guard without a return of their own.
[[noreturn]] void recusa(const ContextoDocumentos &ctx, const QString &texto)
{
    ctx.log(texto, CorResultado::Vermelho);
    core::Abort();
}

} // namespace

// Refusals leave through recusa, so a returned value holds between 1 and 50 keys and a choice
// range that fits the kind of the last marked row.
PreparoManifestacao PreparaManifestacao(const ContextoDocumentos &ctx, const std::vector<DocumentoDestinado> &documentos,
                                        const std::function<void()> &verificaServidor)
{
    PreparoManifestacao p;
    if (ContaSelecionados(documentos) == 0)
        recusa(ctx, QStringLiteral("Nenhuma nota foi selecionada para Manifestar!"));
    if (verificaServidor)
        verificaServidor();
    bool misturado = false;
    QString primeiroCte;
    bool temCte = false;
    for (const DocumentoDestinado &d : documentos) {
        if (d.marca != 1)
            continue;
        // The key is kept as it stands in the row; EnviaManifestacao trims it before sending.
        p.chaves << d.chave;
        p.especie = d.especie;
        if (d.especie == QLatin1String("CTE")) {
            const QString descricao = d.mdeDescricao.toUpper();
            // The first marked CT-e sets the reference that later ones are compared with. Only a
            // difference involving DESACORDO counts: DESACORDO against an empty description sets
            // misturado, while two different descriptions that are both something else do not.
            // Case is ignored because the descriptions were converted to upper case.
            if (!temCte) {
                temCte = true;
                primeiroCte = descricao;
            } else if (descricao != primeiroCte && (descricao == QLatin1String("DESACORDO") || primeiroCte == QLatin1String("DESACORDO"))) {
                misturado = true;
            }
        }
    }
    // Runs before the checks below, so that a refusal's message is logged after the clearing and
    // not before it.
    if (ctx.limpaResultado)
        ctx.limpaResultado();
    if (p.chaves.size() < 1 || p.chaves.size() > 50)
        recusa(ctx, QStringLiteral("Selecione no mímino 1 chave e no máximo 50 chaves."));
    if (p.especie == QLatin1String("CTE")) {
        if (misturado)
            recusa(ctx, QStringLiteral("As chaves selecionadas estão com situação MDe Diferentes. Por favor verifique!"));
        // A CT-e already in disagreement can only be offered its cancellation (value 5), any other
        // only the disagreement (value 4). First and last choice are equal, leaving a range of
        // one. For an NF-e the defaults 0 to 3 stay.
        const int escolha = int(primeiroCte == QLatin1String("DESACORDO") ? EventoManifesto::CancelamentoDesacordo : EventoManifesto::Desacordo);
        p.primeiraEscolha = p.ultimaEscolha = escolha;
        p.escolhaFixa = true;
    }
    return p;
}

ParametrosXmlEmpresa LeParametrosXmlEmpresa(db::Connection &conexao, double codigoEmpresa)
{
    const db::ResultSet r = conexao.query(
        QStringLiteral("SELECT LOWER(P.XML_HOST) AS XML_HOST, P.XML_PORTA, P.XML_GRUPO, P.XML_USUARIO, P.XML_SENHA, P.EDOC_DELIMITADOR, "
                       "E.CGC, E.UF, ES.FUSO_HORARIO FROM KORVA_FIS.EMPRESA E "
                       "LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
                       "LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = E.UF WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        Params{}.set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa));
    ParametrosXmlEmpresa p;
    // An unknown company gives a structure of empty strings, not an error. The test must precede
    // the lambda below, which reads row 0.
    if (r.isEmpty())
        return p;
    auto t = [&r](const char *c) { return r.value(0, QLatin1String(c)).toString(); };
    p.host = t("XML_HOST");
    p.porta = t("XML_PORTA");
    p.grupo = t("XML_GRUPO");
    p.usuario = t("XML_USUARIO");
    p.senha = t("XML_SENHA");
    p.delimitador = t("EDOC_DELIMITADOR");
    p.cnpj = fiscal::documentoSemMascara(t("CGC"));
    p.uf = t("UF");
    p.fusoHorario = t("FUSO_HORARIO");
    return p;
}

QString ConfiguraServidorXml(db::Connection &conexao, const ContextoDocumentos &ctx)
{
    const ParametrosXmlEmpresa p = LeParametrosXmlEmpresa(conexao, ctx.codigoEmpresa);
    const struct
    {
        // A reference into p, which must outlive this table; no text is copied.
        const QString &valor;
        const char *mensagem;
    } exigidos[] = {{p.host, "Atenção! Host não configurado!"},         {p.porta, "Atenção! Porta não configurada!"},
                    {p.grupo, "Atenção! Grupo não configurado!"},       {p.usuario, "Atenção! Usuario não configurado!"},
                    {p.senha, "Atenção! Senha não configurada!"},       {p.delimitador, "Atenção! Delimitador não configurado!"}};
    // The error is raised only after the whole loop, so the user sees all missing parameters at
    // once and not just the first.
    bool completo = true;
    for (const auto &e : exigidos)
        if (e.valor.isEmpty()) {
            ctx.log(QString::fromUtf8(e.mensagem), CorResultado::Vermelho);
            completo = false;
        }
    if (!completo)
        throw core::Error(QStringLiteral("Atenção! Host não configurado para CNPJ ") + p.cnpj);
    const QString endereco = (p.host.startsWith(QLatin1String("http")) ? QString() : QStringLiteral("http://")) + p.host + QLatin1Char(':') + p.porta;
    ctx.log(QStringLiteral("Conectado no e-Doc (") + endereco + QStringLiteral("). CNPJ: ") + p.cnpj, CorResultado::Preto);
    return p.delimitador.isEmpty() ? QStringLiteral("|") : p.delimitador;
}

namespace {

// The status of the event itself: inside retEnvEvento / retEventoCTe the lot's own status (128) stands
// before the event's.
QString statusEvento(const QString &retorno, const QString &lido)
{
    // Narrowing to infEvento first skips the lot's status: a reply with 128 for the lot and 135
    // inside infEvento gives 135. When the reply has no such block, as when the whole lot is
    // rejected, the status already read by the caller is used.
    const QString evento = edoc::RetornaValorTag(edoc::RetornaValorTag(retorno, QStringLiteral("<infEvento"), QStringLiteral("</infEvento")),
                                                 QStringLiteral("<cStat"), QStringLiteral("</cStat"));
    return evento.isEmpty() ? lido : evento;
}

// The time zone of a state, on the connection given.
QString fusoHorario(db::Connection &conexao, const QString &uf)
{
    return conexao.scalar(QStringLiteral("select fuso_horario from korva_mat.estado where uf = :pUF"), Params{}.set(QStringLiteral("pUF"), uf)).toString();
}

} // namespace

int EnviaManifestacao(db::Connection &conexao, const ContextoDocumentos &ctx, const QStringList &chaves, const QString &especie,
                      EventoManifesto evento, const QString &justificativa)
{
    const bool nfe = especie == QLatin1String("NFE");
    if (!nfe && evento == EventoManifesto::CancelamentoDesacordo)
        throw core::Error(QStringLiteral("O evento \"Cancelamento Desacordo\" não é enviado à Sefaz por este sistema; nada foi enviado nem registrado."));
    // One comparison covers both kinds: an NF-e with the disagreement is true == true, and a CT-e
    // with any other event is false == false. Both are refused before the loop, so no key has been
    // sent yet.
    if (nfe == (evento == EventoManifesto::Desacordo))
        throw core::Error(QStringLiteral("Evento de manifestação não permitido para o documento."));
    if (ctx.limpaResultado)
        ctx.limpaResultado();
    int registrados = 0;
    for (const QString &linha : chaves) {
        // Blank entries are skipped without being sent, logged or counted.
        const QString chave = linha.trimmed();
        if (chave.isEmpty())
            continue;
        // The database server's clock (Brasilia's wall time) as the instant it is in the zone of the company's state.
        const QDateTime agora = conexao.serverDateTime();
        QString retorno;
        edoc::TRetornoManager r;
        if (nfe) {
            const QString codigo = CodigoEventoManifesto(evento);
            const QString just = codigo == QLatin1String("3") || codigo == QLatin1String("4") ? justificativa : QString();
            ctx.log(QStringLiteral("Chave: ") + chave, CorResultado::Preto);
            ctx.log(QStringLiteral("Enviando MDe a Sefaz..."), CorResultado::Azul);
            const std::unique_ptr<fiscal::TspdNFe> c = ctx.componenteNFe(int(ctx.codigoEmpresa));
            // The same zone converts the time and is passed along with it, so the local time and
            // the zone sent always agree. It comes from the state of the component, not from the
            // parameters table.
            const QString fuso = fusoHorario(conexao, c->UF);
            retorno = c->EnviarManifestacaoDestinatario(codigo, chave, c->CNPJ, just, fiscal::TspdComponent::DataHoraDoServidorNoFuso(agora, fuso), 1, fuso,
                                                        QStringLiteral("91"));
            r = edoc::LerRetornoSefaz(retorno);
        } else {
            const std::unique_ptr<fiscal::TspdCTe> c = ctx.componenteCTe(int(ctx.codigoEmpresa));
            retorno = c->EnviarDesacordo(chave, fiscal::TspdComponent::DataHoraDoServidorNoFuso(agora, fusoHorario(conexao, c->UF)), justificativa,
                                         QStringLiteral("01"));
            r = edoc::LerRetornoEventoCTe(retorno);
        }
        const QString status = statusEvento(retorno, r.situacao);
        // The codes for an event already registered count as accepted, so sending a key again
        // still records it in the history. They differ by kind: 573 on a CT-e or 631 on an NF-e is
        // treated as a refusal.
        const bool aceito = status == QLatin1String("135") || (nfe && status == QLatin1String("573")) || (!nfe && status == QLatin1String("631"));
        const QString texto = QStringLiteral("Manifesto da Chave ") + chave + QStringLiteral(" - ") + r.descricaoSituacao + QLatin1Char('!');
        if (!aceito) {
            ctx.log(texto, CorResultado::Vermelho);
            // A refusal does not stop the remaining keys; it only leaves this one out of the
            // count.
            continue;
        }
        // Opened only after the authority has answered, so this transaction does not span the web
        // call. Each key commits alone: if the third of three raises an error, the first two stay
        // recorded, but the exception ends the loop and the count is not returned.
        db::Transaction t(conexao);
        // EVENTO takes the history code, so a disagreement is stored as "X" rather than empty. The
        // reply is cut to its first 4000 characters.
        conexao.execute(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO, "
                                       "JUSTIFICATIVA, USUARIO, WEBSERVICE_RETORNO) VALUES (:ID, :CHAVE, :DATA, :EVENTO, NULL, :USUARIO, :RETORNO)"),
                        Params{}
                            .set(QStringLiteral("ID"), conexao.nextSequenceValue(QStringLiteral("KORVA_NFE.SQ_HISTORICO_MANIFESTO")))
                            .set(QStringLiteral("CHAVE"), chave)
                            .set(QStringLiteral("DATA"), conexao.serverDateTime())
                            .set(QStringLiteral("EVENTO"), CodigoHistoricoManifesto(evento))
                            .set(QStringLiteral("USUARIO"), conexao.user())
                            .set(QStringLiteral("RETORNO"), retorno.left(4000)));
        t.commit();
        ++registrados;
        ctx.log(texto, CorResultado::Verde);
    }
    return registrados;
}

QString SQLHistoricoManifesto()
{
    // The CASE accepts both the numeric codes written by EnviaManifestacao and two-letter ones; a
    // code outside the list gives a null description. The identifier breaks ties between rows with
    // the same date.
    return QStringLiteral(
        "SELECT H.ID_HISTORICO_MANIFESTO, H.CHAVE_ACESSO, H.DATA_EVENTO, H.EVENTO,\n"
        "       CASE WHEN H.EVENTO IN ('1', 'CO') THEN 'Confirmação da Operação' WHEN H.EVENTO IN ('2', 'CC') THEN 'Ciência da Operação'\n"
        "            WHEN H.EVENTO IN ('3', 'DO') THEN 'Desconhecimento' WHEN H.EVENTO IN ('4', 'OR') THEN 'Operação não Realizada'\n"
        "            WHEN H.EVENTO = 'X' THEN 'Desacordo' END AS DESCRICAO_EVENTO,\n"
        "       H.JUSTIFICATIVA, H.USUARIO, H.WEBSERVICE_RETORNO\n"
        "  FROM KORVA_NFE.HISTORICO_MANIFESTO H\n"
        " WHERE H.CHAVE_ACESSO = :CHAVE\n"
        " ORDER BY H.DATA_EVENTO DESC, H.ID_HISTORICO_MANIFESTO DESC");
}

namespace {

// The access key a distributed document is of: the Id of its infNFe or infCte (without its prefix) for a
// processed document, chNFe or chCTe of a summary; empty when it cannot be read.
QString chaveDistribuida(const QByteArray &xml)
{
    xml::Document doc;
    try {
        doc = xml::Document::parse(xml);
    } catch (const xml::EXMLParseError &) {
        // Unreadable XML gives an empty key instead of an error, so BaixaXmlDocumento reports that
        // document as not identified and goes on with the next.
        return {};
    }
    const xml::Node raiz = doc.documentElement();
    // A summary carries the key as a direct child of its root, so it is tried before the complete
    // layouts.
    for (const char *resumo : {"chNFe", "chCTe"})
        if (raiz.hasChild(resumo))
            return raiz.childText(resumo).trimmed();
    for (const auto &[documento, informacao, prefixo] : {std::tuple{"NFe", "infNFe", "NFe"}, std::tuple{"CTe", "infCte", "CTe"}}) {
        // The root may be the document itself or a wrapper around it, as in a processed document;
        // both lead to the same information element.
        const xml::Node inf = (raiz.localName() == QLatin1String(documento) ? raiz : raiz.child(documento)).child(informacao);
        const QString id = inf.attribute("Id");
        // The prefix proves that the Id belongs to this kind and is then cut off: "NFe123" gives
        // "123", the form in which the rows hold their keys.
        if (id.startsWith(QLatin1String(prefixo)))
            return id.mid(int(qstrlen(prefixo)));
    }
    return {};
}

} // namespace

ResultadoDownload BaixaXmlDocumento(db::Connection &conexao, const ContextoDocumentos &ctx, const DocumentoDestinado &d)
{
    ResultadoDownload resultado;
    const QString chave = d.chave.trimmed();
    const QString especie = d.especie.toUpper();
    const bool nfe = especie == QLatin1String("NFE");
    // For any other kind nothing is queried or logged, and the default result says that nothing
    // was downloaded.
    if (!nfe && especie != QLatin1String("CTE"))
        return resultado;
    const QString cnpj = LeParametrosXmlEmpresa(conexao, ctx.codigoEmpresa).cnpj;
    QString retorno;
    try {
        if (nfe) {
            const std::unique_ptr<fiscal::TspdNFe> c = ctx.componenteNFe(int(d.codigoEmpresa));
            const QString codigoUf = RetornaCodigoSefazPorUF(conexao, c->UF);
            ctx.log(QStringLiteral("Executando download da NFe."), CorResultado::Preto);
            retorno = c->ConsultarDistribuicaoDFeChave(codigoUf, cnpj, chave);
        } else {
            const std::unique_ptr<fiscal::TspdCTe> c = ctx.componenteCTe(int(d.codigoEmpresa));
            const QString codigoUf = RetornaCodigoSefazPorUF(conexao, c->UF);
            ctx.log(QStringLiteral("Executando download da CTe."), CorResultado::Preto);
            // An NF-e is asked for by its key, but a CT-e by the NSU kept in the row. The key of
            // the returned document is therefore compared with the requested one further down.
            retorno = c->ConsultarDistribuicaoDFe(codigoUf, cnpj, d.nsuCompleto, fiscal::nkEspecifico);
        }
    } catch (...) {
        // The message is only an addition for the user: the exception goes on to the caller for
        // both kinds, and the database has not been changed at this point.
        if (nfe)
            ctx.log(QStringLiteral("Indisponibilidade na consulta com a Sefaz, aguarde e tente novamente mais tarde."), CorResultado::Vermelho);
        throw;
    }
    // Schema and document are taken from the same docZip: the complete processed document of the key when
    // the reply has one, else its summary.
    const fiscal::PaginaDistribuicao pagina = fiscal::LerPaginaDistribuicao(retorno);
    const QString completo = nfe ? QStringLiteral("procNFe") : QStringLiteral("procCTe");
    const QString resumo = nfe ? QStringLiteral("resNFe") : QStringLiteral("resCTe");
    // Both pointers refer to elements of pagina.documentos, so pagina must stay alive and
    // unchanged until the XML has been stored. If several documents match, the last of each sort
    // is kept.
    const fiscal::DocumentoDistribuido *processado = nullptr;
    const fiscal::DocumentoDistribuido *sumario = nullptr;
    // With any other status both pointers stay null, and the function ends in the "não retornado"
    // message without writing anything.
    if (pagina.cStat == QLatin1String("138"))
        for (const fiscal::DocumentoDistribuido &doc : pagina.documentos) {
            if (!doc.schema.contains(completo) && !doc.schema.contains(resumo))
                continue;
            // Only the document of the key asked for is kept under that key.
            const QString daChave = chaveDistribuida(doc.xml);
            if (daChave != chave) {
                ctx.log(QStringLiteral("O documento devolvido pela Sefaz é o da chave ") + (daChave.isEmpty() ? QStringLiteral("(não identificada)") : daChave) +
                            QStringLiteral(", e não o da chave pedida ") + chave + QStringLiteral("; ele não foi gravado."),
                        CorResultado::Vermelho);
                continue;
            }
            if (doc.schema.contains(completo))
                processado = &doc;
            else if (doc.schema.contains(resumo))
                sumario = &doc;
        }
    if (processado) {
        // The XML and the flags of its consultation row are committed together, so that a row is
        // not marked as downloaded without its XML. baixado is set only after the commit.
        db::Transaction t(conexao);
        conexao.execute(QStringLiteral("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CODIGO_EMPRESA, CHAVE_ACESSO, ID_MDECONSULTARETORNO, "
                                       "TIPO_DOCUMENTO, ARQUIVO_XML) VALUES (:ID, :EMPRESA, :CHAVE, :IDMDE, :TIPO, :XML)"),
                        Params{}
                            .set(QStringLiteral("ID"), conexao.nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_MDE_XMLNFE")))
                            .set(QStringLiteral("EMPRESA"), d.codigoEmpresa)
                            .set(QStringLiteral("CHAVE"), chave)
                            .set(QStringLiteral("IDMDE"), d.idMdeConsultaRetorno)
                            .set(QStringLiteral("TIPO"), especie)
                            .set(QStringLiteral("XML"), QString::fromUtf8(processado->xml)));
        conexao.execute(nfe ? QStringLiteral("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET CIENCIAOPERACAO_CONFIRMADA = 'S', XML_DOWNLOAD = 'S', "
                                             "XML_EXPORTADO = 'S', WEBSERVICE_RETORNO = :RETORNO WHERE ID_MDECONSULTARETORNO = :ID")
                            : QStringLiteral("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET CIENCIAOPERACAO_CONFIRMADA = 'S', XML_DOWNLOAD = 'S', "
                                             "XML_EXPORTADO = 'S' WHERE ID_MDECONSULTARETORNO = :ID"),
                        nfe ? Params{}.set(QStringLiteral("RETORNO"), QStringLiteral("Download NFe gerado a partir da importação")).set(QStringLiteral("ID"), d.idMdeConsultaRetorno)
                            : Params{}.set(QStringLiteral("ID"), d.idMdeConsultaRetorno));
        t.commit();
        resultado.baixado = true;
    } else if (sumario) {
        ctx.log(QStringLiteral("Xml completo ainda não disponível, caso a chave não possua um manifesto de ciência execute-o novamente e aguarde até "
                               "a Sefaz disponibilizar o arquivo completo."),
                CorResultado::Azul);
        // Reached only when no complete document of the key came back; a complete one takes
        // precedence over a summary in the same reply.
        db::Transaction t(conexao);
        conexao.execute(QStringLiteral("DELETE FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE_ACESSO = :CHAVE"), Params{}.set(QStringLiteral("CHAVE"), chave));
        t.commit();
        resultado.completo = false;
        // Leaves before the closing message, which would wrongly say that the authority returned
        // nothing.
        return resultado;
    }
    // When neither form was found, completo is still true while baixado is false, so a caller must
    // test baixado to know whether an XML was stored.
    ctx.log(resultado.baixado ? QStringLiteral("Download da ") + especie + QStringLiteral(" concluído.")
                              : QStringLiteral("Download da ") + especie + QStringLiteral(" não retornado da Sefaz."),
            resultado.baixado ? CorResultado::Verde : CorResultado::Vermelho);
    return resultado;
}

} // namespace korva::entry_invoice
