// The stand-in authority's MDF-e services: synchronous authorisation, consultation, the manifest's events
// (cancellation, closing, driver inclusion) and the service status, each message checked against the
// national schemas of layout 3.00 and its signature against the trusted certificates.
#include "standins/sefaz/SefazStandin.h"

#include "platform/fiscal/SefazTransport.h"
#include "standins/sefaz/SefazStandinInternal.h"

#include <QRegularExpression>

#include <algorithm>

namespace korva::standins {

using namespace internal;

namespace {

// Answers MDF-e requests from m_manifestos and m_eventos. responderMDFe finds the national message
// in the request body, hands it to the status, consultation, event or authorisation code, and
// wraps the answer in that service's result element. Authorisation adds a manifest as authorised,
// events then move it to cancelled or closed, and consultation reports the situation with the
// events kept. Authorisation and events check the schema before the signature and touch the state
// only after the last check. The handlers count on the server's lock being held already;
// manifestos, called by tests, takes it itself.
const char kMDFe[] = "http://www.portalfiscal.inf.br/mdfe";
const char kWsdlRecepcaoSinc[] = "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoSinc";
const char kWsdlStatus[] = "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico";
const char kWsdlConsulta[] = "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeConsulta";
const char kWsdlEvento[] = "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoEvento";

// A QByteArray and not a character array, so that a literal followed by + kAbre concatenates; two
// plain arrays could not be added.
const QByteArray kAbre = "<tpAmb>2</tpAmb><verAplic>KORVA-SEFAZ</verAplic>";

// The service's result element around its national message.
QByteArray resultadoMDFe(const char *wsdl, const char *operacao, const QByteArray &mensagem)
{
    // The element's name is the operation plus "Result": mdfeConsultaMDF gives
    // mdfeConsultaMDFResult, in the namespace of the service.
    return QByteArray("<") + operacao + "Result xmlns=\"" + wsdl + "\">" + mensagem + "</" + operacao + "Result>";
}

QString motivoMDFe(int cStat)
{
    switch (cStat) {
    case 100: return QStringLiteral("Autorizado o uso do MDF-e");
    case 101: return QStringLiteral("Cancelamento de MDF-e homologado");
    case 108: return QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)");
    case 109: return QStringLiteral("Servico Paralisado sem Previsao");
    case 132: return QStringLiteral("Encerramento de MDF-e homologado");
    case 135: return QStringLiteral("Evento registrado e vinculado ao MDF-e");
    case 204: return QStringLiteral("Rejeicao: Duplicidade de MDF-e");
    case 215: return QStringLiteral("Rejeicao: Falha no schema XML");
    case 217: return QStringLiteral("Rejeicao: MDF-e nao consta na base de dados da SEFAZ");
    case 218: return QStringLiteral("Rejeicao: MDF-e ja esta cancelado na base de dados da SEFAZ");
    case 222: return QStringLiteral("Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado");
    case 297: return QStringLiteral("Rejeicao: Assinatura difere do calculado");
    case 298: return QStringLiteral("Rejeicao: Assinatura difere do padrao do Sistema");
    case 539: return QStringLiteral("Rejeicao: Duplicidade de MDF-e, com diferenca na Chave de Acesso");
    case 609: return QStringLiteral("Rejeicao: MDF-e ja esta encerrado na base de dados da SEFAZ");
    case 631: return QStringLiteral("Rejeicao: Duplicidade de evento");
    }
    // Keeps the reason non-empty for a scenario code that the table lacks: 999 gives "Rejeicao:
    // 999".
    return QStringLiteral("Rejeicao: %1").arg(cStat);
}

QString descricaoEventoMDFe(const QString &tipo)
{
    if (tipo == QLatin1String("110111"))
        return QStringLiteral("Cancelamento");
    if (tipo == QLatin1String("110112"))
        return QStringLiteral("Encerramento");
    if (tipo == QLatin1String("110114"))
        return QStringLiteral("Inclusao Condutor");
    return QStringLiteral("Evento");
}

QByteArray retEventoMDFe(const QString &chave, const QString &tipo, int seq, int cStat, const QString &motivo, const QString &dh,
                         const QString &protocolo, bool ns)
{
    // The organ is the state code that opens the key, 43 for a key starting with 43; a message
    // without a key gets 91 so that the element is not empty.
    QByteArray inf = "<infEvento>" + kAbre + "<cOrgao>" + u(chave.left(2).isEmpty() ? QStringLiteral("91") : chave.left(2)) + "</cOrgao><cStat>" +
                     QByteArray::number(cStat) + "</cStat><xMotivo>" + u(motivo) + "</xMotivo>";
    // A key of another length is left out of the reply instead of being echoed, and the event's
    // fields are left out when there is no type.
    if (chave.size() == 44)
        inf += "<chMDFe>" + u(chave) + "</chMDFe>";
    if (!tipo.isEmpty())
        inf += "<tpEvento>" + u(tipo) + "</tpEvento><xEvento>" + u(descricaoEventoMDFe(tipo)) + "</xEvento><nSeqEvento>" + QByteArray::number(seq) +
               "</nSeqEvento>";
    inf += "<dhRegEvento>" + u(dh) + "</dhRegEvento>";
    if (!protocolo.isEmpty())
        inf += "<nProt>" + u(protocolo) + "</nProt>";
    // With `ns` the element stands alone and declares the MDF-e namespace; without it the element
    // is nested in a reply that has declared it already.
    return QByteArray("<retEventoMDFe") + (ns ? QByteArray(" xmlns=\"") + kMDFe + "\"" : QByteArray()) + " versao=\"3.00\">" + inf +
           "</infEvento></retEventoMDFe>";
}

QByteArray protMDFe(const QString &chave, const QString &dh, const QString &protocolo, const QString &digVal, int cStat, const QString &motivo)
{
    QByteArray inf = "<infProt>" + kAbre + "<chMDFe>" + u(chave) + "</chMDFe><dhRecbto>" + u(dh) + "</dhRecbto>";
    // The protocol and the digest belong to an authorisation: for a rejection the caller passes
    // them empty and the elements are omitted, not written blank.
    if (!protocolo.isEmpty())
        inf += "<nProt>" + u(protocolo) + "</nProt>";
    if (!digVal.isEmpty())
        inf += "<digVal>" + u(digVal) + "</digVal>";
    return "<protMDFe versao=\"3.00\">" + inf + "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + u(motivo) + "</xMotivo></infProt></protMDFe>";
}

} // namespace

std::vector<ManifestoAutoridade> SefazStandin::manifestos() const
{
    // The copy is made while the guard is held, so a test gets a consistent list even while the
    // server's thread is answering.
    const auto guard = m_http.lock();
    return m_manifestos;
}

ManifestoAutoridade *SefazStandin::manifesto(const QString &chave)
{
    // The pointer goes into the vector and lasts only until m_manifestos grows or is replaced; use
    // it within the same request and do not keep it.
    for (ManifestoAutoridade &m : m_manifestos)
        if (m.chave == chave)
            return &m;
    return nullptr;
}

std::optional<QByteArray> SefazStandin::responderMDFe(const QByteArray &body)
{
    using fiscal::ElementoXml;
    // The service is recognised by the message element in the body, tried in this order, and not
    // by the path or the SOAP action. When none is found, nullopt tells the caller that the
    // request is not an MDF-e one.
    if (QByteArray m = ElementoXml(body, QStringLiteral("consStatServMDFe")); !m.isEmpty()) {
        // A message that breaks its schema gets 215 even during an outage set by a test; otherwise
        // the code and the reason are those of setStatusServico, shared with the other documents'
        // status.
        const int cStat = m_esquemas.erros(m, "mdfe_v3.00/consStatServMDFe_v3.00.xsd").isEmpty() ? m_status : 215;
        const QString motivo = cStat == 215 ? motivoMDFe(215) : m_motivoStatus;
        return resultadoMDFe(kWsdlStatus, "mdfeStatusServicoMDF",
                             QByteArray("<retConsStatServMDFe xmlns=\"") + kMDFe + "\" versao=\"3.00\">" + kAbre + "<cStat>" + QByteArray::number(cStat) +
                                 "</cStat><xMotivo>" + u(motivo) + "</xMotivo><cUF>43</cUF><dhRecbto>" + agora() +
                                 "</dhRecbto><tMed>1</tMed></retConsStatServMDFe>");
    }
    if (QByteArray m = ElementoXml(body, QStringLiteral("consSitMDFe")); !m.isEmpty())
        return resultadoMDFe(kWsdlConsulta, "mdfeConsultaMDF", consultaMDFe(m));
    if (QByteArray m = ElementoXml(body, QStringLiteral("eventoMDFe")); !m.isEmpty())
        return resultadoMDFe(kWsdlEvento, "mdfeRecepcaoEvento", eventoMDFe(m));
    if (QByteArray m = ElementoXml(body, QStringLiteral("MDFe")); !m.isEmpty())
        return resultadoMDFe(kWsdlRecepcaoSinc, "mdfeRecepcao", autorizacaoMDFe(m));
    return std::nullopt;
}

QByteArray SefazStandin::autorizacaoMDFe(const QByteArray &mdfe)
{
    // The key as the MDF-e schema types it: letters only where the issuer's CNPJ stands.
    static const QRegularExpression id(QStringLiteral("<infMDFe[^>]*\\sId=\"MDFe([0-9]{6}[A-Z0-9]{12}[0-9]{26})\""));
    // Only the first 400 characters are searched, since infMDFe opens the document; this avoids
    // converting and scanning the whole manifest. Without a match the key is empty.
    const QString chave = id.match(QString::fromUtf8(mdfe.left(400))).captured(1);
    const QString cUF = campo(mdfe, "cUF").isEmpty() ? QStringLiteral("43") : campo(mdfe, "cUF");
    auto retorno = [&](int cStat, const QString &motivo, const QByteArray &prot) -> QByteArray {
        return QByteArray("<retMDFe xmlns=\"") + kMDFe + "\" versao=\"3.00\"><tpAmb>2</tpAmb><cUF>" + u(cUF) +
               "</cUF><verAplic>KORVA-SEFAZ</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" + u(motivo) + "</xMotivo>" + prot +
               "</retMDFe>";
    };
    // The manifest against its schema, and its road modal (which the manifest's schema leaves open) against its own.
    QString erros = m_esquemas.erros(mdfe, "mdfe_v3.00/mdfe_v3.00.xsd");
    if (erros.isEmpty()) {
        const QByteArray rodo = fiscal::ElementoXml(mdfe, QStringLiteral("rodo"));
        // A missing road modal gets an error text of its own, because there is no element to give
        // to the schema.
        erros = rodo.isEmpty() ? QStringLiteral("sem o modal rodoviário") : m_esquemas.erros(rodo, "mdfe_v3.00/mdfeModalRodoviario_v3.00.xsd");
    }
    // That text is set even with no schemas loaded, so ativo() is what lets a manifest through
    // when checking is off. The reason is cut to 255 characters before u() escapes it, so the cut
    // cannot split an escaped character.
    if (!erros.isEmpty() && m_esquemas.ativo())
        return retorno(215, QString(QStringLiteral("Rejeicao: Falha no schema XML do MDF-e: ") + erros).left(255), QByteArray());
    const QString dh = QString::fromUtf8(agora());
    int cStat = 100;
    QString motivo;
    // The order is signature, scenario, content rules. An outage scenario is therefore seen only
    // by a well-signed manifest, and it returns at once without a protMDFe; any other scenario
    // code skips the content and duplicate rules.
    if (const int a = assinatura(mdfe, "infMDFe")) {
        cStat = a;
    } else if (const auto *c = cenario(chave, campo(fiscal::ElementoXml(mdfe, QStringLiteral("emit")), "CNPJ"))) {
        cStat = c->first;
        motivo = c->second;
        if (cStat == 108 || cStat == 109)
            return retorno(cStat, motivo.isEmpty() ? motivoMDFe(cStat) : motivo, QByteArray());
    } else if (const regras::Rejeicao r = conteudo(mdfe, regras::Modelo::MDFe, chave)) {
        cStat = r.cStat;
        motivo = r.xMotivo;
    }
    if (motivo.isEmpty())
        motivo = motivoMDFe(cStat);
    QString protocolo;
    // Only 100 draws a protocol and stores the manifest. For other codes `protocolo` stays empty
    // and protMDFe leaves nProt out.
    if (cStat == 100) {
        ManifestoAutoridade m;
        m.chave = chave;
        m.protocolo = protocolo = novoProtocolo();
        m.dhRecbto = dh;
        m.xml = mdfe;
        m_manifestos.push_back(m);
    }
    // The manifest's own result is the reply's status, so that the send reads it where it reads the batch's.
    return retorno(cStat, motivo, protMDFe(chave, dh, protocolo, cStat == 100 ? campo(mdfe, "DigestValue") : QString(), cStat, motivo));
}

QByteArray SefazStandin::consultaMDFe(const QByteArray &mensagem)
{
    const QString chave = campo(mensagem, "chMDFe");
    auto retorno = [&](int cStat, const QString &motivo, const QByteArray &resto) -> QByteArray {
        return QByteArray("<retConsSitMDFe xmlns=\"") + kMDFe + "\" versao=\"3.00\">" + kAbre + "<cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>" +
               u(motivo) + "</xMotivo><cUF>" + u(chave.left(2)) + "</cUF>" + resto + "</retConsSitMDFe>";
    };
    if (!m_esquemas.erros(mensagem, "mdfe_v3.00/consSitMDFe_v3.00.xsd").isEmpty())
        return retorno(215, motivoMDFe(215), QByteArray());
    const ManifestoAutoridade *m = manifesto(chave);
    if (!m)
        return retorno(217, motivoMDFe(217), QByteArray());
    // The outer code tells the present situation, while the protocol built next keeps the original
    // 100: a cancelled manifest answers 101 around an authorisation of 100.
    const int cStat = m->situacao == ManifestoAutoridade::Situacao::Cancelado   ? 101
                      : m->situacao == ManifestoAutoridade::Situacao::Encerrado ? 132
                                                                               : 100;
    QByteArray resto = protMDFe(chave, m->dhRecbto, m->protocolo, campo(m->xml, "DigestValue"), 100, motivoMDFe(100));
    // m_eventos is shared by the documents of every model, so the key selects the manifest's own,
    // in the order they were registered. Refused events are never kept, hence the fixed 135.
    for (const EventoRegistrado &e : m_eventos)
        if (e.chave == chave)
            resto += "<procEventoMDFe versao=\"3.00\">" + e.evento +
                     retEventoMDFe(chave, e.tipo, e.sequencia, 135, motivoMDFe(135), QString::fromUtf8(agora()), e.protocolo, false) +
                     "</procEventoMDFe>";
    return retorno(cStat, motivoMDFe(cStat), resto);
}

QByteArray SefazStandin::eventoMDFe(const QByteArray &evento)
{
    const QString chave = campo(evento, "chMDFe");
    const QString tipo = campo(evento, "tpEvento");
    const int seq = campo(evento, "nSeqEvento").toInt();
    const QString dh = QString::fromUtf8(agora());
    // Refusals share one shape: no protocol, and an empty reason stands for the table's text.
    auto recusa = [&](int cStat, const QString &motivo) {
        return retEventoMDFe(chave, tipo, seq, cStat, motivo.isEmpty() ? motivoMDFe(cStat) : motivo, dh, QString(), true);
    };
    // The type picks the schema of the detail and at the same time limits the service to these
    // three events. An unknown type ends here, before the null pointer could reach the schema
    // check.
    const char *xsd = tipo == QLatin1String("110111")   ? "mdfe_v3.00/evCancMDFe_v3.00.xsd"
                      : tipo == QLatin1String("110112") ? "mdfe_v3.00/evEncMDFe_v3.00.xsd"
                      : tipo == QLatin1String("110114") ? "mdfe_v3.00/evIncCondutorMDFe_v3.00.xsd"
                                                        : nullptr;
    if (!xsd)
        return recusa(489, QStringLiteral("Rejeicao: Tipo de evento nao permitido neste servico"));
    // The event against its schema, and its detail (which the event's schema leaves open) against the type's.
    const QByteArray detEvento = fiscal::ElementoXml(evento, QStringLiteral("detEvento"));
    QByteArray detalhe;
    // Takes whichever detail is present, not the one the type calls for. The check below against
    // the type's schema then refuses a mismatch: type 110111 carrying evEncMDFe gives 215.
    for (const char *nome : {"evCancMDFe", "evEncMDFe", "evIncCondutorMDFe"})
        if (detalhe.isEmpty())
            detalhe = fiscal::ElementoXml(detEvento, QLatin1String(nome));
    if (m_esquemas.ativo() && (!m_esquemas.erros(evento, "mdfe_v3.00/eventoMDFe_v3.00.xsd").isEmpty() || detalhe.isEmpty() ||
                               !m_esquemas.erros(detalhe, xsd).isEmpty()))
        return recusa(215, QString());
    if (const int a = assinatura(evento, "infEvento"))
        return recusa(a, QString());
    // The scenario is looked up but not consumed, so it refuses each well-formed event of the key
    // until it is removed. It comes before the manifest is sought and so works for an unknown key
    // too.
    if (const auto it = m_cenariosEvento.find(chave); it != m_cenariosEvento.end())
        return recusa(it->second.first, it->second.second);
    ManifestoAutoridade *m = manifesto(chave);
    if (!m)
        return recusa(217, QString());
    // Duplicates are tested before the situation: a cancellation sent twice with sequence 1 gets
    // 631, and one with sequence 2 gets 218 because the manifest is already cancelled. A second
    // driver needs a new sequence for the same reason.
    for (const EventoRegistrado &e : m_eventos)
        if (e.chave == chave && e.tipo == tipo && e.sequencia == seq)
            return recusa(631, QString());
    if (m->situacao == ManifestoAutoridade::Situacao::Cancelado)
        return recusa(218, QString());
    if (m->situacao == ManifestoAutoridade::Situacao::Encerrado)
        return recusa(609, QString());
    // Cancelling and closing must quote the protocol of the authorisation; a driver inclusion is
    // exempt from the comparison.
    if (tipo != QLatin1String("110114") && campo(detalhe, "nProt") != m->protocolo)
        return recusa(222, QString());
    // Drawn after the last refusal, so a refused event uses up no number.
    const QString protocolo = novoProtocolo();
    // A driver inclusion matches neither branch: it is registered below and the manifest stays
    // authorised, open to further events. Cancelled and closed are final, since both situations
    // are refused above.
    if (tipo == QLatin1String("110111")) {
        m->situacao = ManifestoAutoridade::Situacao::Cancelado;
        m->protocoloCancelamento = protocolo;
    } else if (tipo == QLatin1String("110112")) {
        m->situacao = ManifestoAutoridade::Situacao::Encerrado;
        m->protocoloEncerramento = protocolo;
    }
    m_eventos.push_back({chave, tipo, seq, campo(evento, "CNPJ"), protocolo, evento});
    return retEventoMDFe(chave, tipo, seq, 135, motivoMDFe(135), dh, protocolo, true);
}

} // namespace korva::standins
