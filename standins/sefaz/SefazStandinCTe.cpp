// The stand-in authority's CT-e issuer services: synchronous authorisation, the cancellation event and voiding.
#include "standins/sefaz/SefazStandin.h"

#include "platform/fiscal/SefazTransport.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlNode.h"
#include "standins/sefaz/SefazStandinInternal.h"

#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>

namespace korva::standins {

using namespace internal;

namespace {

// Answers the CT-e issuer's authorisation, cancellation and voiding requests with XML built as
// strings. A compressed CT-e goes from recepcaoSincronaCTe through DescompactaGzip to
// autorizacaoCTe; a cancellation has its schemas checked here and passes to the shared
// cancelamento; a voiding is decided wholly in inutilizacaoCTe. Checks run in a fixed order and
// the first to fail gives the code, so moving one changes the rejection a test gets. Accepted
// authorisations and voidings take a number from novoProtocolo and stay in m_documentos or
// m_inutilizacoes, state that later requests read and that the server's lock guards.
QString motivoCTe(int cStat)
{
    switch (cStat) {
    case 100: return QStringLiteral("Autorizado o uso do CT-e");
    case 108: return QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)");
    case 109: return QStringLiteral("Servico Paralisado sem Previsao");
    case 110: return QStringLiteral("Uso Denegado");
    case 204: return QStringLiteral("Rejeicao: Duplicidade de CT-e");
    case 215: return QStringLiteral("Rejeicao: Falha no schema XML");
    case 244: return QStringLiteral("Rejeicao: Falha na descompactacao da area de dados");
    case 297: return QStringLiteral("Rejeicao: Assinatura difere do calculado");
    case 298: return QStringLiteral("Rejeicao: Assinatura difere do padrao do Sistema");
    case 539: return QStringLiteral("Rejeicao: Duplicidade de CT-e, com diferenca na Chave de Acesso");
    }
    // A code outside the table still gets a non-empty reason, which a scenario with a code of its
    // own and no text relies on: 999 gives "Rejeicao: 999".
    return QStringLiteral("Rejeicao: %1").arg(cStat);
}

// The attribute of the first element of that local name.
QString atributo(const QByteArray &xml, const char *elemento, const char *nome)
{
    // The element is cut out first and parsed alone, so its attributes are read from the root of a
    // small document. A missing element and one that does not parse both give an empty string, and
    // callers need no error path of their own.
    const QByteArray e = fiscal::ElementoXml(xml, QLatin1String(elemento));
    if (e.isEmpty())
        return {};
    try {
        return xml::Document::parse(e).documentElement().attribute(nome);
    } catch (const xml::XmlError &) {
        return {};
    }
}

constexpr char kWsdlRecepcaoSincCTe[] = "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4";

} // namespace

QByteArray DescompactaGzip(const QByteArray &dados)
{
    z_stream zs = {};
    // The empty input is tested before inflateInit2, so this early return leaves no zlib state to
    // release. Adding 16 to MAX_WBITS makes zlib accept the GZip wrapper alone: a bare zlib or
    // deflate stream fails in the first inflate.
    if (dados.isEmpty() || inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        return {};
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(dados.constData()));
    zs.avail_in = uInt(dados.size());
    QByteArray out;
    char bloco[16384];
    int r = Z_OK;
    // Each pass offers a fresh 16384-byte block and appends what was written: 20000 bytes of
    // content come out as 16384 and then 3616. Truncated input ends the loop too, since inflate
    // returns Z_BUF_ERROR once it can make no progress.
    while (r == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(bloco);
        zs.avail_out = sizeof bloco;
        r = inflate(&zs, Z_NO_FLUSH);
        out.append(bloco, qsizetype(sizeof bloco - zs.avail_out));
    }
    inflateEnd(&zs);
    // Only Z_STREAM_END proves that the stream was complete and its checksum matched; the partial
    // output of a cut or damaged one is dropped.
    return r == Z_STREAM_END ? out : QByteArray();
}

std::optional<QByteArray> SefazStandin::recepcaoSincronaCTe(const QByteArray &acao, const QByteArray &envelope)
{
    // The message area as the service's contract has it: cteDadosMsg in the service's namespace, whose
    // content is text only.
    QXmlStreamReader r(envelope);
    bool doServico = acao.contains(kWsdlRecepcaoSincCTe);
    std::optional<QString> area;
    // Stops at the first cteDadosMsg. Other CT-e services use the same element name, so the name
    // alone does not settle the service: the action or the namespace must, and otherwise nullopt
    // lets the caller try another service.
    while (!r.atEnd() && !area) {
        r.readNext();
        if (!r.isStartElement() || r.name() != QLatin1String("cteDadosMsg"))
            continue;
        if (r.namespaceUri() == QLatin1String(kWsdlRecepcaoSincCTe))
            doServico = true;
        if (!doServico)
            return std::nullopt;
        area = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (r.hasError())
            area = QString(); // elements inside: the CT-e sent as it stands
    }
    // Reached without an area when the envelope has no cteDadosMsg or breaks before it. If the
    // action named the service, the request is still ours: the absent area counts as empty text
    // and ends in the 244 below.
    if (!doServico)
        return std::nullopt;
    QByteArray base64 = area.value_or(QString()).toLatin1();
    // Base64 may arrive wrapped in lines, and the strict decoding below aborts on a blank or a
    // line break, so these go first. Any other foreign character still makes it fail.
    base64.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
    const auto decodificado = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray cte = decodificado ? DescompactaGzip(*decodificado) : QByteArray();
    if (cte.isEmpty())
        return QByteArray("<retCTe xmlns=\"") + kCTe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF><verAplic>KORVA-SEFAZ</verAplic><cStat>244</cStat><xMotivo>" +
               u(motivoCTe(244)) + "</xMotivo></retCTe>";
    return autorizacaoCTe(cte);
}

QByteArray SefazStandin::autorizacaoCTe(const QByteArray &cte)
{
    // The Id is the key behind the prefix "CTe", so dropping three characters leaves the 44 of the
    // key. Without an infCte the key is empty.
    const QString chave = atributo(cte, "infCte", "Id").mid(3);
    const QString versao = atributo(cte, "infCte", "versao");
    const QString cnpj = campo(fiscal::ElementoXml(cte, QStringLiteral("emit")), "CNPJ");
    const QByteArray cUF = campo(cte, "cUF").isEmpty() ? QByteArray("35") : u(campo(cte, "cUF"));
    // Read once, so that the reply and the document kept carry the same instant of receipt.
    const QByteArray dh = agora();
    auto retorno = [&](int cStat, const QString &motivo, const QByteArray &protocolo) -> QByteArray {
        return QByteArray("<retCTe xmlns=\"") + kCTe + "\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>" + cUF + "</cUF><verAplic>KORVA-SEFAZ</verAplic><cStat>" +
               QByteArray::number(cStat) + "</cStat><xMotivo>" + u(motivo) + "</xMotivo>" + protocolo + "</retCTe>";
    };
    // Layout 4.00 against its schema; there is no schema of 3.00 here, so a 3.00 document is taken as it comes.
    if (versao == QLatin1String("4.00") && !m_esquemas.erros(cte, "cte_v4.00/cte_v4.00.xsd").isEmpty())
        return retorno(215, motivoCTe(215), QByteArray());
    int cStat = 100;
    QString motivo;
    const auto *c = cenario(chave, cnpj);
    // An outage speaks for the service and not for the document: it is answered before the
    // signature is looked at, without a protCTe, and nothing is stored.
    if (c && (c->first == 108 || c->first == 109))
        return retorno(c->first, c->second.isEmpty() ? motivoCTe(c->first) : c->second, QByteArray());
    // The signature comes before the scenario, so a badly signed CT-e gets 297 or 298 even when
    // its key has one set. A scenario in turn replaces the content and duplicate rules: with 100
    // set, a key already held is authorised again.
    if (const int a = assinatura(cte, "infCte")) {
        cStat = a;
    } else if (c) {
        cStat = c->first;
        motivo = c->second;
    } else if (const regras::Rejeicao r = conteudo(cte, regras::Modelo::CTe, chave)) {
        cStat = r.cStat;
        motivo = r.xMotivo;
    }
    if (motivo.isEmpty())
        motivo = motivoCTe(cStat);
    QByteArray inf = "<infProt><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><chCTe>" + u(chave) + "</chCTe><dhRecbto>" + dh + "</dhRecbto>";
    // Authorised and denied documents both take a protocol and are kept; a rejection leaves no
    // trace, so the same key can be sent again once corrected.
    if (cStat == 100 || cStat == 110) {
        DocumentoAutoridade d;
        d.chave = chave;
        d.situacao = cStat == 100 ? DocumentoAutoridade::Situacao::Autorizado : DocumentoAutoridade::Situacao::Denegado;
        d.protocolo = novoProtocolo();
        d.dhRecbto = QString::fromUtf8(dh);
        d.nomeEmitente = campo(fiscal::ElementoXml(cte, QStringLiteral("emit")), "xNome");
        d.valor = campo(cte, "vTPrest");
        d.xml = cte;
        // A known key is overwritten in place, which keeps one entry per key for the lookups.
        if (DocumentoAutoridade *old = documentoMutavel(chave))
            *old = d;
        else
            m_documentos.push_back(d);
        inf += "<nProt>" + u(d.protocolo) + "</nProt><digVal>" + u(campo(cte, "DigestValue")) + "</digVal>";
    }
    // The document's result is also the reply's own code, which the reply reader takes.
    return retorno(cStat, motivo, "<protCTe versao=\"4.00\">" + inf + "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + u(motivo) +
                                      "</xMotivo></infProt></protCTe>");
}

QByteArray SefazStandin::cancelamentoCTe(const QByteArray &evento)
{
    // The event's schema leaves its detail open: the cancellation group is checked against its own.
    if (!m_esquemas.erros(evento, "cte_v4.00/eventoCTe_v4.00.xsd").isEmpty() ||
        !m_esquemas.erros(fiscal::ElementoXml(evento, QStringLiteral("evCancCTe")), "cte_v4.00/evCancCTe_v4.00.xsd").isEmpty())
        return retornoEvento(true, campo(evento, "chCTe"), QStringLiteral("110111"), descricaoEvento(QStringLiteral("110111")),
                             campo(evento, "nSeqEvento").toInt(), 215, motivoCTe(215), QString::fromUtf8(agora()), QString());
    return cancelamento(evento, true);
}

QByteArray SefazStandin::inutilizacaoCTe(const QByteArray &mensagem)
{
    const QString cnpj = campo(mensagem, "CNPJ");
    const QString ano = campo(mensagem, "ano");
    const QString modelo = campo(mensagem, "mod");
    const int serie = campo(mensagem, "serie").toInt();
    const qint64 ini = campo(mensagem, "nCTIni").toLongLong();
    const qint64 fim = campo(mensagem, "nCTFin").toLongLong();
    // The protocol decides the shape of the reply: when it is empty, as in a refusal, the range
    // and nProt are left out and only the status, the state and the time remain.
    auto retorno = [&](int cStat, const QString &motivo, const QString &protocolo) -> QByteArray {
        QByteArray inf = "<infInut><tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" +
                         u(motivo) + "</xMotivo><cUF>" + u(campo(mensagem, "cUF")) + "</cUF>";
        if (!protocolo.isEmpty())
            inf += "<ano>" + u(ano) + "</ano><CNPJ>" + u(cnpj) + "</CNPJ><mod>" + u(modelo) + "</mod><serie>" + QByteArray::number(serie) +
                   "</serie><nCTIni>" + QByteArray::number(ini) + "</nCTIni><nCTFin>" + QByteArray::number(fim) + "</nCTFin>";
        inf += "<dhRecbto>" + agora() + "</dhRecbto>";
        if (!protocolo.isEmpty())
            inf += "<nProt>" + u(protocolo) + "</nProt>";
        return QByteArray("<retInutCTe xmlns=\"") + kCTe + "\" versao=\"3.00\">" + inf + "</infInut></retInutCTe>";
    };
    // The 4.00 layout has no voiding message of its own (nor a schema of it here): its fields are checked one by one.
    static const char *const kCampos[] = {"tpAmb", "xServ", "cUF", "ano", "CNPJ", "mod", "serie", "nCTIni", "nCTFin", "xJust"};
    // An unreadable number converts to 0, so ini < 1 also catches text in nCTIni, and fim < ini
    // catches it in nCTFin. A range of one number, 15 to 15, is valid.
    if (!std::all_of(std::begin(kCampos), std::end(kCampos), [&](const char *c) { return !campo(mensagem, c).isEmpty(); }) ||
        campo(mensagem, "xServ") != QLatin1String("INUTILIZAR") || ini < 1 || fim < ini)
        return retorno(215, motivoCTe(215), QString());
    if (const int a = assinatura(mensagem, "infInut"))
        return retorno(a, motivoCTe(a), QString());
    // Two inclusive ranges overlap when each starts no later than the other ends: with 10 to 20
    // voided, 15 to 30 is refused and 21 to 30 passes. The list also holds NF-e voidings, hence
    // the look at the stored message for a CT-e one.
    for (const InutilizacaoRegistrada &i : m_inutilizacoes)
        if (i.inut.contains("<inutCTe") && i.cnpj == cnpj && i.ano == ano && i.serie == serie && i.inicial <= fim && ini <= i.final)
            return retorno(256, QStringLiteral("Rejeicao: Um CT-e da faixa ja esta inutilizado na Base de dados da SEFAZ"), QString());
    for (const DocumentoAutoridade &d : m_documentos) {
        // Positions in the key, from 0: issuer CNPJ at 6, model at 20, series at 22, number at 25.
        // Series and number are zero-padded there and so are compared as integers: "001" matches
        // series 1 and "000000015" is number 15.
        const qint64 numero = d.chave.mid(25, 9).toLongLong();
        if (d.chave.mid(6, 14) == cnpj && d.chave.mid(20, 2) == modelo && d.chave.mid(22, 3).toInt() == serie && numero >= ini && numero <= fim)
            return retorno(241, QStringLiteral("Rejeicao: Um numero da faixa ja foi utilizado"), QString());
    }
    const QString protocolo = novoProtocolo();
    m_inutilizacoes.push_back({cnpj, ano, serie, ini, fim, protocolo, mensagem});
    return retorno(102, QStringLiteral("Inutilizacao de numero homologado"), protocolo);
}

} // namespace korva::standins
