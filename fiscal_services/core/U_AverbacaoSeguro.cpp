/*
 * Sends a CT-e, or its cancellation, to the insurer's endorsement service and turns the answer
 * into a result record. One query finds the insurer's access data and both stored XML texts; if
 * the insurer does not use the service, the work ends there with an outcome that says why.
 * Otherwise the chosen XML is sent and the answer text is read in two steps: a text search names
 * the expected element, then the parsed document must really contain it. The overload without a
 * connection looks up the shared database first.
 */
#include "fiscal_services/core/U_AverbacaoSeguro.h"

#include "edoc/core/RetornoSefaz.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlNode.h"
#include "soap_interfaces/U_AverbacaoSeguroATM.h"

namespace korva::fiscal_services {

namespace {

using xml::Node;
using xml::NodeType;

// The child element of that name, letter case aside; a null node when there is none.
Node filho(const Node &pai, QStringView nome)
{
    // Walks the direct children in document order and stops at the first match, so deeper elements
    // are not seen and later duplicates are ignored.
    for (Node n = pai.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.nodeType() == NodeType::Element && n.localName().compare(nome, Qt::CaseInsensitive) == 0)
            return n;
    }
    return {};
}

// The text of the child of that name; empty when it is missing or holds more than a text.
QString texto(const Node &pai, QStringView nome)
{
    // A null parent is accepted, so callers can pass on the result of filho without testing it.
    const Node n = pai.isNull() ? Node() : filho(pai, nome);
    if (n.isNull())
        return {};
    try {
        return n.text();
    } catch (const xml::XmlError &) {
        return {};
    }
}

void leDocumento(TXMLAverbacao &r, const Node &e)
{
    r.NumDoc = texto(e, u"NUMDOC");
    r.SerieDoc = texto(e, u"SERIEDOC");
    r.FilialDoc = texto(e, u"FILIALDOC");
    r.CNPJEmissor = texto(e, u"CNPJEMISSOR");
}

// The parent is a PROTOCOLO element, found either under the outcome element or under the error
// detail. A null node leaves the three fields empty.
void leProtocolo(TXMLAverbacao &r, const Node &protocolo)
{
    r.DataAverbacao = texto(protocolo, u"DATA");
    r.HoraAverbacao = texto(protocolo, u"HORA");
    r.ProtocoloAverbacao = texto(protocolo, u"PROTOCOLONUMERO");
}

} // namespace

TEnvioAverbacao LerDadosAverbacao(db::Connection &conexao, double id_cte)
{
    // COALESCE is needed because in SQL a NULL situation compared with 'C' is not true and would
    // drop the row; as 'P' it stays in.
    const db::ResultSet linhas = conexao.query(
        QStringLiteral("SELECT CTE.ARQUIVO_CTE, CTE.XML_CANCELAMENTO, SEG.UTILIZA_WEB_SERVICE, SEG.CODIGO_ATM, "
                       "SEG.USUARIO_WEB_SERVICE, SEG.SENHA_WEB_SERVICE "
                       "FROM KORVA_FIS.CTE CTE "
                       "JOIN KORVA_FIS.CTE_SEGURO CTE_S ON CTE_S.ID_CTE = CTE.ID_CTE "
                       "JOIN KORVA_FIS.SEGURADORA SEG ON CTE_S.ID_SEGURADORA = SEG.ID_SEGURADORA "
                       "WHERE CTE.TIPO_CTE = 0 AND CTE_S.RESPONSAVEL_SEGURO = 4 "
                       "AND COALESCE(CTE_S.SITUACAO_AVERBACAO, 'P') <> 'C' AND CTE.ID_CTE = :ID_CTE"),
        db::Params{}.set(QStringLiteral("ID_CTE"), id_cte, db::ParamType::Float));
    TEnvioAverbacao envio;
    if (linhas.isEmpty())
        return envio;
    const auto valor = [&](const char *coluna) { return linhas.value(0, QString::fromLatin1(coluna)); };
    envio.xmlCte = valor("ARQUIVO_CTE").toString();
    envio.xmlCteCancel = valor("XML_CANCELAMENTO").toString();
    // Exactly 1 means yes; a NULL column converts to 0 and so means no.
    envio.utilizaWebService = valor("UTILIZA_WEB_SERVICE").toInt() == 1;
    envio.codAtm = valor("CODIGO_ATM").toString();
    envio.usuario = valor("USUARIO_WEB_SERVICE").toString();
    envio.senha = valor("SENHA_WEB_SERVICE").toString();
    envio.retorno = envio.utilizaWebService ? 1 : 0;
    return envio;
}

TXMLAverbacao LerRetornoAverbacao(const QString &resposta)
{
    TXMLAverbacao r;
    const QString maiusculas = resposta.toUpper();
    QString nome;
    // The search wants the bare tag: "<averbado>" matches, but a tag with attributes does not, and
    // the answer then falls through to ERRO.
    if (maiusculas.contains(u"<AVERBADO>")) {
        r.tipoRetorno = TTipoRetorno::trAverbado;
        nome = QStringLiteral("AVERBADO");
    } else if (maiusculas.contains(u"<TESTE>")) {
        r.tipoRetorno = TTipoRetorno::trTeste;
        nome = QStringLiteral("TESTE");
    } else {
        r.tipoRetorno = TTipoRetorno::trErroAverbacao;
        nome = QStringLiteral("ERRO");
    }
    r.XML = resposta;
    const xml::Document documento = xml::Document::parse(edoc::textoXmlParaLeitura(resposta));
    const Node raiz = documento.documentElement();
    Node elemento;
    if (!raiz.isNull() && raiz.exists())
        elemento = raiz.localName().compare(nome, Qt::CaseInsensitive) == 0 ? raiz : filho(raiz, nome);
    if (elemento.isNull()) {
        // The text named the outcome somewhere else (inside another element or a text): no protocol to
        // show for it, so it is not taken for an endorsement.
        r.tipoRetorno = TTipoRetorno::trErroAverbacao;
        r.DescCompletaErro = QStringLiteral("A resposta do serviço de averbação não traz o elemento %1.").arg(nome);
        return r;
    }
    leDocumento(r, elemento);
    if (r.tipoRetorno != TTipoRetorno::trErroAverbacao) {
        leProtocolo(r, filho(elemento, u"PROTOCOLO"));
        return r;
    }
    // The detail may be missing. The fields then stay empty, the code is not "001" and the outcome
    // remains a refusal.
    const Node detalhe = filho(elemento, u"ERRODETALHE");
    r.CodigoErro = texto(detalhe, u"CODIGO");
    r.ValorEnviado = texto(detalhe, u"VALORENVIADO");
    r.ValorEsperado = texto(detalhe, u"VALORESPERADO");
    r.Limite = texto(detalhe, u"LIMITE");
    r.DescCompletaErro = texto(detalhe, u"DESCCOMPLETA");
    // "001": the document was endorsed before; the detail carries that endorsement's protocol.
    if (r.CodigoErro.trimmed() == u"001") {
        leProtocolo(r, detalhe.isNull() ? Node() : filho(detalhe, u"PROTOCOLO"));
        // Only the outcome changes: CodigoErro still holds "001", which tells this case from a
        // first endorsement.
        r.tipoRetorno = TTipoRetorno::trAverbado;
    }
    return r;
}

void AverbarSeguroCTe(db::Connection &conexao, quint8 tipo, TXMLAverbacao &resultado, double id_cte)
{
    if (tipo != AverbacaoCTe && tipo != AverbacaoCancelamento)
        throw core::Exception(QStringLiteral("Tipo de averbação %1 inválido: use 0 (CT-e) ou 1 (cancelamento).").arg(tipo));
    const TEnvioAverbacao envio = LerDadosAverbacao(conexao, id_cte);
    if (!envio.utilizaWebService) {
        // Starts from a blank record so that no field of an earlier endorsement stays in the
        // caller's variable.
        resultado = TXMLAverbacao();
        resultado.tipoRetorno = envio.retorno == -1 ? TTipoRetorno::trNaoPossuiSeguradora : TTipoRetorno::trNaoUtilizaWebService;
        return;
    }
    const std::shared_ptr<soap_interfaces::ATMWebSvrPortType> servico = soap_interfaces::GetATMWebSvrPortType(false);
    const QString resposta = servico->averbaCTe20(envio.usuario, envio.senha, envio.codAtm,
                                                  tipo == AverbacaoCTe ? envio.xmlCte : envio.xmlCteCancel);
    // The assignment comes after the reading, so if the call or the parsing throws, the caller's
    // record keeps its former content.
    resultado = LerRetornoAverbacao(resposta);
}

void AverbarSeguroCTe(quint8 tipo, TXMLAverbacao &resultado, double id_cte)
{
    db::Database *base = db::Database::byName(QStringLiteral("Data_Base"));
    if (base == nullptr)
        throw db::ConnectionError(QStringLiteral("O banco de dados \"Data_Base\" não está disponível."));
    AverbarSeguroCTe(base->connection(), tipo, resultado, id_cte);
}

} // namespace korva::fiscal_services
