// The MDF-e component: conversion, signature, synchronous authorisation, consultation, status and the
// manifest's events (cancellation, closing, driver inclusion) at the tax authority's MDF-e services.
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SpdComponents.h"

#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/SpdInternal.h"
#include "platform/fiscal/Tx2MDFe.h"
#include "platform/fiscal/XmlSignature.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace korva::fiscal {

using namespace internal;

namespace {

// Takes a manifest from TX2 text to signed XML, to the authority and on to its later events.
// Signing and sending both record the signed XML in m_assinados under the access key, and that map
// later supplies the manifest half of the processed file and the place of closing. Cancellation,
// closing and driver inclusion check their arguments, build their own detail element and share
// enviarEvento, which wraps, signs and sends it. Answers go back to the caller as XML text, so a
// refusal by the authority has to be read from them.
const char kMDFe[] = "http://www.portalfiscal.inf.br/mdfe";

const OperacaoWsdl kWsdlRecepcaoSinc{"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoSinc", "mdfeRecepcao", "mdfeDadosMsg"};
const OperacaoWsdl kWsdlStatus{"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico", "mdfeStatusServicoMDF", "mdfeDadosMsg"};
const OperacaoWsdl kWsdlConsulta{"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeConsulta", "mdfeConsultaMDF", "mdfeDadosMsg"};
const OperacaoWsdl kWsdlEvento{"http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoEvento", "mdfeRecepcaoEvento", "mdfeDadosMsg"};

const QString kDocumento = QStringLiteral("MDFe");

// Returns the key without its "MDFe" prefix, or an empty string when nothing matches. Only the
// first 400 bytes are searched, so the infMDFe opening tag must end its Id within them; both
// callers strip the XML declaration first. The [^>]* keeps the match inside that one tag.
QString chaveDoMDFe(const QByteArray &mdfe)
{
    static const QRegularExpression id(QStringLiteral("<infMDFe[^>]*\\sId=\"MDFe(%1)\"").arg(QLatin1String(PadraoChaveAcesso)));
    return id.match(QString::fromUtf8(mdfe.left(400))).captured(1);
}

// The result holds digits only, which is why the event builders can insert it with u() instead of
// esc().
QString protocoloValido(const QString &protocolo)
{
    const QString p = protocolo.trimmed();
    if (!allDigits(p, 15))
        throw OperacaoFiscalError(QStringLiteral("Protocolo de autorização inválido: \"%1\" (15 dígitos).").arg(protocolo));
    return p;
}

// Leading zeros are accepted, so "007" gives 7. The limit of 999 matches the three digits
// enviarEvento reserves in the event's Id.
int sequenciaValida(const QString &sequencia)
{
    bool ok = false;
    const int seq = sequencia.trimmed().toInt(&ok);
    if (!ok || seq < 1 || seq > 999)
        throw OperacaoFiscalError(QStringLiteral("Sequência do evento inválida: \"%1\".").arg(sequencia));
    return seq;
}

} // namespace

QString TspdMDFe::ConverterTx2ParaXml(const QString &tx2)
{
    return QString::fromUtf8(ConverterTx2MDFe(tx2).xml);
}

QString TspdMDFe::AssinarMDFe(const QString &xml)
{
    // The declaration has to go because gravarProcessado places these bytes inside an envelope
    // with a declaration of its own, and XML allows one only at the very start.
    const QByteArray mdfe = semDeclaracao(xml.toUtf8());
    const QString chave = chaveDoMDFe(mdfe);
    if (chave.isEmpty())
        throw AssinaturaError(QStringLiteral("O MDF-e a assinar não tem a chave de acesso no Id de infMDFe."));
    // The second argument must equal the Id attribute of infMDFe, prefix included, since that is
    // the element the signature refers to.
    const QByteArray assinado = assinar(mdfe, QStringLiteral("MDFe") + chave);
    // Signing the same key again replaces the earlier entry.
    m_assinados[chave] = assinado;
    return QString::fromUtf8(assinado);
}

// Looks in memory only and returns an empty array for an unknown key; manifestoConhecido adds the
// search on disk.
QByteArray TspdMDFe::MDFeAssinado(const QString &chave) const
{
    const auto it = m_assinados.find(chave.trimmed());
    return it == m_assinados.end() ? QByteArray() : it->second;
}

// Prefers the copy in memory, then tries the file in DiretorioXml. An unknown manifest is not an
// error: the result is empty and EncerrarMDFe falls back on its arguments.
QByteArray TspdMDFe::manifestoConhecido(const QString &chave) const
{
    if (const QByteArray m = MDFeAssinado(chave); !m.isEmpty())
        return m;
    if (DiretorioXml.trimmed().isEmpty())
        return {};
    QFile f(QDir(DiretorioXml).filePath(chave + QStringLiteral("-mdfe.xml")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The file name is the one gravarProcessado uses, whose content is an mdfeProc envelope, so
    // the inner MDFe is taken out. At most 64 MiB are read.
    return ElementoXml(f.read(64 * 1024 * 1024), QStringLiteral("MDFe"));
}

// Does nothing unless the protocol's first cStat is 100 and the signed XML is in memory. A
// protocol for a manifest that this component neither signed nor sent therefore leaves no file,
// and no error either.
void TspdMDFe::gravarProcessado(const QByteArray &protMDFe) const
{
    if (primeiroTexto(protMDFe, "cStat") != QLatin1String("100"))
        return;
    const QString chave = primeiroTexto(protMDFe, "chMDFe");
    const QByteArray mdfe = MDFeAssinado(chave);
    if (mdfe.isEmpty())
        return;
    // The signed bytes are joined in as they stand, because rebuilding the XML could alter the
    // content the signature covers.
    guardarProcessado(chave + QStringLiteral("-mdfe.xml"),
                  QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><mdfeProc xmlns=\"") + kMDFe + "\" versao=\"3.00\">" + mdfe + protMDFe +
                      "</mdfeProc>");
}

QString TspdMDFe::EnviarMDFeSincrono(const QString &xml)
{
    // Extracting the element lets the caller pass the manifest inside a wrapper; what is sent and
    // remembered is the MDFe alone.
    const QByteArray mdfe = ElementoXml(semDeclaracao(xml.toUtf8()), QStringLiteral("MDFe"));
    const QString chave = chaveDoMDFe(mdfe);
    if (chave.isEmpty())
        throw OperacaoFiscalError(QStringLiteral("O texto a enviar não tem um MDF-e com a chave de acesso no Id de infMDFe."));
    if (!mdfe.contains("SignatureValue"))
        throw OperacaoFiscalError(QStringLiteral("O MDF-e %1 não está assinado.").arg(chave));
    // Recorded before the call, for two reasons: gravarProcessado finds the XML by its key, and if
    // the call throws after the authority received the manifest, a later ConsultarMDFe can still
    // write the processed file.
    m_assinados[chave] = mdfe;
    const QByteArray ret =
        chamar(kDocumento, ServicoSefaz::Autorizacao, ufDoComponente(UF), ModoOperacao, kWsdlRecepcaoSinc, mdfe, QStringLiteral("retMDFe"));
    // An answer without protMDFe leaves nothing to store and is returned for the caller to read.
    if (const QByteArray prot = ElementoXml(ret, QStringLiteral("protMDFe")); !prot.isEmpty())
        gravarProcessado(prot);
    return QString::fromUtf8(ret);
}

QString TspdMDFe::StatusDoServicoMDFe()
{
    const QString uf = ufDoComponente(UF);
    const QByteArray msg = QByteArray("<consStatServMDFe xmlns=\"") + kMDFe + "\" versao=\"3.00\"><tpAmb>" + u(tpAmb()) +
                           "</tpAmb><xServ>STATUS</xServ></consStatServMDFe>";
    return QString::fromUtf8(chamar(kDocumento, ServicoSefaz::StatusServico, uf, ModoOperacao, kWsdlStatus, msg, QStringLiteral("retConsStatServMDFe")));
}

QString TspdMDFe::ConsultarMDFe(const QString &chave)
{
    // Validated first because the key goes into the message through u(), unescaped, and ufDaChave
    // may take the state from it.
    const QString k = chaveValida(chave);
    const QByteArray msg = QByteArray("<consSitMDFe xmlns=\"") + kMDFe + "\" versao=\"3.00\"><tpAmb>" + u(tpAmb()) +
                           "</tpAmb><xServ>CONSULTAR</xServ><chMDFe>" + u(k) + "</chMDFe></consSitMDFe>";
    const QByteArray ret =
        chamar(kDocumento, ServicoSefaz::ConsultaProtocolo, ufDaChave(UF, k), ModoOperacao, kWsdlConsulta, msg, QStringLiteral("retConsSitMDFe"));
    // An authorised manifest whose signed XML the component knows gets its processed file, as after the send.
    if (const QByteArray prot = ElementoXml(ret, QStringLiteral("protMDFe")); !prot.isEmpty())
        gravarProcessado(prot);
    return QString::fromUtf8(ret);
}

// Expects a key already checked by chaveValida, since parts are cut from it by position, and a
// detail that is finished XML with its free text escaped, since it is inserted as is.
QString TspdMDFe::enviarEvento(const QString &tipo, const QString &chave, const QString &dataHoraEvento, const QString &fusoHorario,
                               const QString &sequencia, const QByteArray &detalhe) const
{
    const int seq = sequenciaValida(sequencia);
    // Without a configured CNPJ the issuer's is read from the key, after the state (2 characters)
    // and the year and month (4).
    const QString cnpj = CNPJ.trimmed().isEmpty() ? chave.mid(6, 14) : CNPJ.trimmed();
    // The sequence is padded here but not in nSeqEvento: 2 becomes "002" at the end of the Id and
    // stays "2" in the element. The same id is passed to assinar below, so the two must not drift
    // apart.
    const QString id = QStringLiteral("ID") + tipo + chave + QStringLiteral("%1").arg(seq, 3, 10, QLatin1Char('0'));
    const QByteArray evento = QByteArray("<eventoMDFe xmlns=\"") + kMDFe + "\" versao=\"3.00\"><infEvento Id=\"" + u(id) + "\"><cOrgao>" +
                              u(chave.left(2)) + "</cOrgao><tpAmb>" + u(tpAmb()) + "</tpAmb>" + documentoInteressado(cnpj) + "<chMDFe>" +
                              u(chave) + "</chMDFe><dhEvento>" + u(dataHoraComFuso(dataHoraEvento, fusoHorario)) + "</dhEvento><tpEvento>" +
                              u(tipo) + "</tpEvento><nSeqEvento>" + QByteArray::number(seq) + "</nSeqEvento><detEvento versaoEvento=\"3.00\">" +
                              detalhe + "</detEvento></infEvento></eventoMDFe>";
    return QString::fromUtf8(chamar(kDocumento, ServicoSefaz::RecepcaoEvento, ufDaChave(UF, chave), ModoOperacao, kWsdlEvento, assinar(evento, id),
                                    QStringLiteral("retEventoMDFe")));
}

QString TspdMDFe::CancelarMDFe(const QString &chave, const QString &protocolo, const QString &justificativa, const QString &dataHoraEvento,
                               const QString &sequencia, const QString &fusoHorario)
{
    const QString k = chaveValida(chave);
    // The justification is free text and needs esc(); an "&" in it would otherwise break the XML.
    const QByteArray detalhe = "<evCancMDFe><descEvento>Cancelamento</descEvento><nProt>" + u(protocoloValido(protocolo)) + "</nProt><xJust>" +
                               esc(textoEvento(justificativa, "A justificativa")) + "</xJust></evCancMDFe>";
    return enviarEvento(QStringLiteral("110111"), k, dataHoraEvento, fusoHorario, sequencia, detalhe);
}

// Uses the last unloading town listed under infDoc. A town code 3550308 gives state "35" and town
// "3550308"; with no town both fields stay empty, which the caller tests.
TspdMDFe::LocalEncerramento TspdMDFe::LocalDeEncerramentoMDFe(const QByteArray &mdfe)
{
    const std::vector<QByteArray> municipios = ElementosXml(ElementoXml(mdfe, QStringLiteral("infDoc")), QStringLiteral("cMunDescarga"));
    if (municipios.empty())
        return {};
    const QString cMun = primeiroTexto(municipios.back(), "cMunDescarga");
    // The IBGE code of a town begins with its state's.
    return {cMun.left(2), cMun};
}

QString TspdMDFe::EncerrarMDFe(const QString &chave, const QString &protocolo, const QString &dataHoraEvento, const QString &sequencia,
                               const QString &dataEncerramento, const QString &codigoUf, const QString &codigoMunicipio,
                               const QString &fusoHorario, const QString &encerradoPorTerceiro)
{
    const QString k = chaveValida(chave);
    static const QRegularExpression data(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString dtEnc = dataEncerramento.trimmed();
    // The pattern fixes the exact shape that goes into dtEnc, and QDate rejects impossible days
    // such as 30 February, which the pattern lets through.
    if (!data.match(dtEnc).hasMatch() || !QDate::fromString(dtEnc, Qt::ISODate).isValid())
        throw OperacaoFiscalError(QStringLiteral("Data de encerramento inválida: \"%1\" (AAAA-MM-DD).").arg(dataEncerramento));
    // The manifest's own unloading town wins over the codigoUf and codigoMunicipio arguments. They
    // are used only when it yields none, and then as a pair, so state and town never come from
    // different sources.
    LocalEncerramento local = LocalDeEncerramentoMDFe(manifestoConhecido(k));
    if (local.codigoMunicipio.isEmpty())
        local = {codigoUf.trimmed(), codigoMunicipio.trimmed()};
    // Applies to both sources. State "33" with town 3550308 is refused because the town code does
    // not begin with 33.
    if (!allDigits(local.codigoMunicipio, 7) || UfPorCodigo(local.codigoUf).isEmpty() || local.codigoUf == QLatin1String("91") ||
        !local.codigoMunicipio.startsWith(local.codigoUf))
        throw OperacaoFiscalError(QStringLiteral("Local de encerramento inválido: UF \"%1\", município \"%2\" (códigos IBGE).")
                                      .arg(local.codigoUf, local.codigoMunicipio));
    // Blank leaves indEncPorTerceiro out of the event altogether; "0" is refused rather than read
    // as blank.
    const QString terceiro = encerradoPorTerceiro.trimmed();
    if (!terceiro.isEmpty() && terceiro != QLatin1String("1"))
        throw OperacaoFiscalError(QStringLiteral("Indicador de encerramento por terceiro inválido: \"%1\" (vazio ou 1).").arg(encerradoPorTerceiro));
    const QByteArray detalhe = "<evEncMDFe><descEvento>Encerramento</descEvento><nProt>" + u(protocoloValido(protocolo)) + "</nProt><dtEnc>" +
                               u(dtEnc) + "</dtEnc><cUF>" + u(local.codigoUf) + "</cUF><cMun>" + u(local.codigoMunicipio) + "</cMun>" +
                               (terceiro.isEmpty() ? QByteArray() : QByteArray("<indEncPorTerceiro>1</indEncPorTerceiro>")) + "</evEncMDFe>";
    return enviarEvento(QStringLiteral("110112"), k, dataHoraEvento, fusoHorario, sequencia, detalhe);
}

QString TspdMDFe::IncluirCondutorMDFe(const QString &chave, const QString &dataHoraEvento, const QString &nomeCondutor, const QString &cpfCondutor,
                                      const QString &fusoHorario, const QString &sequencia)
{
    const QString k = chaveValida(chave);
    // Blanks are collapsed before the length is measured, so padding cannot make a one-letter name
    // pass.
    const QString nome = nomeCondutor.simplified();
    if (nome.size() < 2 || nome.size() > 60)
        throw OperacaoFiscalError(QStringLiteral("O nome do condutor deve ter de 2 a 60 caracteres."));
    const QString cpf = cpfCondutor.trimmed();
    if (!allDigits(cpf, 11))
        throw OperacaoFiscalError(QStringLiteral("CPF do condutor inválido: \"%1\" (11 dígitos).").arg(cpfCondutor));
    // A given sequence is used without asking the authority; a blank one costs a consultation,
    // which may also write the processed file.
    QString seq = sequencia.trimmed();
    if (seq.isEmpty()) {
        // Every inclusion is an event of its own: the next sequence after those the authority registered.
        int inclusoes = 0;
        // The type is read from the eventoMDFe part of each registered event, so a tpEvento
        // elsewhere in the record does not count. Two inclusions among other events give sequence
        // 3, and none gives 1.
        for (const QByteArray &proc : ElementosXml(ConsultarMDFe(k).toUtf8(), QStringLiteral("procEventoMDFe")))
            if (primeiroTexto(ElementoXml(proc, QStringLiteral("eventoMDFe")), "tpEvento") == QLatin1String("110114"))
                ++inclusoes;
        seq = QString::number(inclusoes + 1);
    }
    const QByteArray detalhe = "<evIncCondutorMDFe><descEvento>Inclusao Condutor</descEvento><condutor><xNome>" + esc(nome) + "</xNome><CPF>" + u(cpf) +
                               "</CPF></condutor></evIncCondutorMDFe>";
    // The computed sequence passes the same check as a typed one, so after 999 inclusions the
    // next, 1000, is refused before sending.
    return enviarEvento(QStringLiteral("110114"), k, dataHoraEvento, fusoHorario, seq, detalhe);
}

} // namespace korva::fiscal
