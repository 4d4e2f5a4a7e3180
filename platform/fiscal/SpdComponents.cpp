/*
 * Holds the common base of the fiscal components and the NF-e and NFC-e ones. An operation checks
 * its arguments, builds its message as text, signs it where needed and hands it to chamar, which
 * finds the address, wraps, sends and unwraps. Signed notes are kept by access key and later
 * joined with their protocols into processed files, held in memory and, if a folder is set, on
 * disk. In EPEC mode the receipt is made here and kept in the object, so it must be consulted on
 * the same one. The internal helpers also serve the CT-e component.
 */
#include "platform/fiscal/SpdComponents.h"

#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/SpdInternal.h"
#include "platform/fiscal/Tx2NFe.h"
#include "platform/fiscal/XmlSignature.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTimeZone>

#include <zlib.h>

#include <algorithm>

namespace korva::fiscal {

OperacaoIndisponivel::OperacaoIndisponivel(const char *operation)
    : core::Error(QStringLiteral("Operação do componente fiscal ainda não disponível: %1").arg(QLatin1String(operation)))
{
}

TspdComponent::TspdComponent(QObject *owner) : QObject(owner) {}

// The three numbers are read and checked before the first property is assigned, so a file refused
// for one of them leaves the component as it was. A key the file lacks keeps the current value,
// and m_configFile is set last.
void TspdComponent::LoadConfig(const QString &path)
{
    // QSettings opens a missing file as an empty one without an error, so the file is tested
    // first.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(path).toStdString());
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw std::runtime_error(QStringLiteral("Arquivo de configuração %1 inválido.").arg(path).toStdString());
    // The current value is the default, so an absent key changes nothing, while a key present with
    // an empty value clears the property.
    auto text = [&](const char *key, const QString &current) { return ini.value(QLatin1String(key), current).toString(); };
    // A number the file gives must be a valid one: a typo in the environment must not fall to 0 (production).
    auto number = [&](const char *key, int current, int low, int high, const char *rule) {
        // An absent key returns the current value without the range check. For Geral/Ambiente, "2"
        // and "abc" both throw and " 1 " is accepted after trimming.
        if (!ini.contains(QLatin1String(key)))
            return current;
        bool ok = false;
        const int value = ini.value(QLatin1String(key)).toString().trimmed().toInt(&ok);
        if (!ok || value < low || value > high)
            throw std::runtime_error(QStringLiteral("Arquivo de configuração %1 inválido: %2").arg(path, QString::fromUtf8(rule)).toStdString());
        return value;
    };
    const int ambiente = number("Geral/Ambiente", Ambiente, 0, 1, "Ambiente deve ser 0 (produção) ou 1 (homologação).");
    const int porta = number("Email/Porta", EmailSettings.Porta, 1, 65535, "Porta deve ser um número de 1 a 65535.");
    const int timeout = number("Geral/Timeout", TimeoutSegundos, 1, 120, "Timeout deve ser um número de 1 a 120 segundos.");
    CNPJ = text("Geral/CNPJ", CNPJ);
    UF = text("Geral/UF", UF);
    Ambiente = ambiente;
    ModoOperacao = text("Geral/ModoOperacao", ModoOperacao);
    ArquivoServidoresHom = text("Geral/ArquivoServidoresHom", ArquivoServidoresHom);
    ArquivoServidoresProd = text("Geral/ArquivoServidoresProd", ArquivoServidoresProd);
    DiretorioEsquemas = text("Geral/DiretorioEsquemas", DiretorioEsquemas);
    DiretorioTemplates = text("Geral/DiretorioTemplates", DiretorioTemplates);
    DiretorioLog = text("Geral/DiretorioLog", DiretorioLog);
    DiretorioXml = text("Geral/DiretorioXml", DiretorioXml);
    CertificadosConfiaveis = text("Geral/CertificadosConfiaveis", CertificadosConfiaveis);
    TimeoutSegundos = timeout;
    // A reference, so the assignments below change the component's own print settings.
    TPrintSettings &print = PrintSettings();
    print.LogotipoEmitente = text("Impressao/LogotipoEmitente", print.LogotipoEmitente);
    print.ModeloRetrato = text("Impressao/ModeloRetrato", print.ModeloRetrato);
    EmailSettings.ServidorSmtp = text("Email/Servidor", EmailSettings.ServidorSmtp);
    EmailSettings.Porta = porta;
    EmailSettings.Remetente = text("Email/Remetente", EmailSettings.Remetente);
    EmailSettings.Usuario = text("Email/Usuario", EmailSettings.Usuario);
    EmailSettings.Senha = text("Email/Senha", EmailSettings.Senha);
    // Qt reads "0", "false" and the empty text as false, and any other text as true.
    EmailSettings.TlsImplicito = ini.value(QStringLiteral("Email/TlsImplicito"), EmailSettings.TlsImplicito).toBool();
    EmailSettings.CertificadosConfiaveis = text("Email/CertificadosConfiaveis", EmailSettings.CertificadosConfiaveis);
    m_configFile = path;
}

// The certificate is loaded anew on each call, so a replaced file or a changed path counts from
// the next one.
QDateTime TspdComponent::GetVencimentoCertificado() const
{
    return Certificate::load(CaminhoCertificado, SenhaCertificado).notAfter();
}

namespace {
// The ceiling for one decompressed document: 64 MiB.
constexpr qsizetype MaximoDocumento = 64 * 1024 * 1024;
// Named because LerPaginaDistribuicao recognises this failure by comparing the exception's text
// with it; both places must use the same constant.
constexpr const char DocumentoGrandeDemais[] = "Documento compactado grande demais.";
} // namespace

QByteArray TspdComponent::DescompactarXMLZip(const QByteArray &base64)
{
    return DescompactarXMLZip(base64, MaximoDocumento);
}

// The limit given can lower the ceiling and not raise it, since the smaller of the two counts.
QByteArray TspdComponent::DescompactarXMLZip(const QByteArray &base64, qsizetype limite)
{
    const qsizetype kMaxSize = std::min(limite, MaximoDocumento);
    // xs:base64Binary allows whitespace (line breaks) inside the text.
    QByteArray text = base64;
    text.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    // Without this option Qt skips characters that are not Base64 and decodes the rest, and the
    // damage would show up as a misleading compression error.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error("Documento compactado inválido: o texto não está em Base64.");
    const QByteArray &in = *decoded;
    // Zeroed so that zlib uses its default allocation functions.
    z_stream zs = {};
    // gzip, as the distribution service sends it, or a zlib stream: the header tells which.
    if (inflateInit2(&zs, 32 + MAX_WBITS) != Z_OK)
        throw std::runtime_error("Não foi possível descompactar o documento.");
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = uInt(in.size());
    QByteArray out;
    char buffer[64 * 1024];
    int rc = Z_OK;
    // Each turn inflates up to 64 KiB and appends it. Z_OK means that there is more to do;
    // Z_STREAM_END ends the loop with a whole document, and any other code ends it with an error.
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        // Tested after every block, so a small input that expands enormously is stopped at most
        // one block above the limit. This exit leaves the loop by an exception and has to free
        // zlib's state itself.
        if (out.size() > kMaxSize) {
            inflateEnd(&zs);
            throw std::runtime_error(DocumentoGrandeDemais);
        }
        // The input is used up while the buffer still has room, so the stream was cut short. A
        // full buffer is different: zlib may hold more output, and the loop takes another turn.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            rc = Z_BUF_ERROR;
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("Documento compactado inválido ou incompleto.");
    return out;
}

namespace internal {


// Qt's HTML escaping replaces the ampersand, both angle brackets and the double quote by entities
// that XML also defines. Free text typed by the user goes through here.
QByteArray esc(const QString &s)
{
    return s.toHtmlEscaped().toUtf8();
}

// Converts without escaping, unlike esc, so a markup character in the value would reach the XML as
// it is.
QByteArray u(const QString &s)
{
    return s.toUtf8();
}

// Compares with '0' to '9' because QChar::isDigit would also accept the digits of other scripts.
// The length must match exactly.
bool allDigits(const QString &s, int length)
{
    if (s.size() != length)
        return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Returns the trimmed key. Callers go on with this result and not with their argument, which may
// still have blanks around it.
QString chaveValida(const QString &chave)
{
    const QString k = chave.trimmed();
    if (!formatoChaveAcesso(k))
        throw OperacaoFiscalError(QStringLiteral("Chave de acesso inválida: \"%1\" (a chave tem 44 dígitos).").arg(chave));
    return k;
}

// The element naming the interested party: CNPJ (14 characters, upper-case letters allowed in the first 12) or
// CPF (11 digits).
QByteArray documentoInteressado(const QString &cnpj)
{
    const QString d = cnpj.trimmed();
    if (formatoCnpj(d))
        return "<CNPJ>" + u(d) + "</CNPJ>";
    if (allDigits(d, 11))
        return "<CPF>" + u(d) + "</CPF>";
    throw OperacaoFiscalError(QStringLiteral("CNPJ ou CPF inválido: \"%1\".").arg(cnpj));
}

// "91" is a known code, since UfPorCodigo gives "AN" for it, but it is no state and cannot be the
// author's.
QString codigoUfValido(const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (UfPorCodigo(c).isEmpty() || c == QLatin1String("91"))
        throw OperacaoFiscalError(QStringLiteral("Código da UF inválido: \"%1\".").arg(codigo));
    return c;
}

// The fixed width lets two numbers be compared as text: "9" sorts after "10", but with zeros to 15
// digits it sorts before. BaixarDocumentosDestinados relies on this. An empty number counts as
// zero.
QString nsu15(const QString &nsu)
{
    const QString n = nsu.trimmed().isEmpty() ? QStringLiteral("0") : nsu.trimmed();
    if (n.size() > 15 || !allDigits(n, int(n.size())))
        throw OperacaoFiscalError(QStringLiteral("Número de sequência (NSU) inválido: \"%1\".").arg(nsu));
    return n.rightJustified(15, QLatin1Char('0'));
}

// The event's date-time with its zone, as the layouts require.
QString dataHoraComFuso(const QString &dataHora, const QString &fuso)
{
    static const QRegularExpression full(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}([+-]\\d{2}:\\d{2})?$"));
    static const QRegularExpression zone(QStringLiteral("^[+-]\\d{2}:\\d{2}$"));
    const QString d = dataHora.trimmed();
    const QRegularExpressionMatch m = full.match(d);
    if (!m.hasMatch())
        throw OperacaoFiscalError(QStringLiteral("Data e hora do evento inválida: \"%1\".").arg(dataHora));
    // An offset already in the text wins and fuso is not even looked at. Otherwise fuso is
    // required: a text ending in "T10:00:00" with "-03:00" gives "T10:00:00-03:00".
    if (!m.captured(1).isEmpty())
        return d;
    if (!zone.match(fuso.trimmed()).hasMatch())
        throw OperacaoFiscalError(QStringLiteral("Fuso horário do evento não informado ou inválido: \"%1\".").arg(fuso));
    return d + fuso.trimmed();
}

// A free text of the events (justification, observation): 15 to 255 characters, no blank at either end.
QString textoEvento(const QString &texto, const char *campo)
{
    // Inner runs of blanks and line breaks become one blank before the length is counted, so
    // padding with spaces does not reach the minimum of 15. campo is the subject of the message,
    // such as "A justificativa".
    const QString t = texto.simplified();
    if (t.size() < 15 || t.size() > 255)
        throw OperacaoFiscalError(QStringLiteral("%1 deve ter de 15 a 255 caracteres.").arg(QString::fromUtf8(campo)));
    return t;
}

// Needed because these texts are put inside other XML, where a declaration is allowed at the very
// start alone. A text without one is just trimmed.
QByteArray semDeclaracao(const QByteArray &xml)
{
    QByteArray x = xml.trimmed();
    if (x.startsWith("<?xml")) {
        const qsizetype end = x.indexOf("?>");
        x = x.mid(end + 2).trimmed();
    }
    return x;
}

struct Manifestacao
{
    const char *codigo;
    const char *tipo;
    const char *descricao;
    bool justificativa; // required (true), optional (false)
    // Looked at when justificativa is false. With both false, a justification given by the caller
    // is left out of the event.
    bool aceitaJustificativa;
};

// The descriptions go into descEvento exactly as written here, without accents.
constexpr Manifestacao kManifestacoes[] = {
    {"1", "210200", "Confirmacao da Operacao", false, false},
    {"2", "210210", "Ciencia da Operacao", false, false},
    {"3", "210220", "Desconhecimento da Operacao", false, true},
    {"4", "210240", "Operacao nao Realizada", true, true},
};

// Accepts the short code or the event type: "4" and "210240" find the same row. The reference
// points into a constant table and stays valid.
const Manifestacao &manifestacao(const QString &codigo)
{
    const QString c = codigo.trimmed();
    for (const Manifestacao &m : kManifestacoes)
        if (c == QLatin1String(m.codigo) || c == QLatin1String(m.tipo))
            return m;
    throw OperacaoFiscalError(QStringLiteral("Evento de manifestação do destinatário desconhecido: \"%1\".").arg(codigo));
}

} // namespace internal
using namespace internal;

// Ambiente counts from 0 and the layouts from 1: 0 (production) gives "1" and 1 (homologation)
// gives "2".
QString TspdComponent::tpAmb() const
{
    return Ambiente == 0 ? QStringLiteral("1") : QStringLiteral("2");
}

// The one way out to the services. documento, uf and modo serve to find the address; what is sent
// comes from operacao and mensagem. The SOAP parts are removed from the reply, and the caller gets
// the element named by retorno or an exception.
QByteArray TspdComponent::chamar(const QString &documento, ServicoSefaz servico, const QString &uf, const QString &modo,
                                 const OperacaoWsdl &operacao, const QByteArray &mensagem, const QString &retorno) const
{
    // The table of addresses is supplied from outside and may not have been set yet.
    if (!Servidores)
        throw OperacaoFiscalError(QStringLiteral("Endereços dos serviços da SEFAZ não configurados."));
    const QString endereco = Servidores->endereco(documento, servico, uf, Ambiente, modo);
    if (endereco.isEmpty())
        throw OperacaoFiscalError(QStringLiteral("Não há endereço da SEFAZ para %1 %2 da UF %3 em %4 no modo \"%5\". Peça a quem cadastra "
                                                 "os servidores da SEFAZ que inclua este endereço, ou escolha outro modo de emissão.")
                                      .arg(DescricaoServico(servico), DocumentoFalado(documento), uf,
                                           Ambiente == 0 ? QStringLiteral("produção") : QStringLiteral("homologação"), ModoFalado(modo)));
    const QByteArray wsdl(operacao.wsdl);
    const QByteArray dados(operacao.dadosMsg);
    // Without a wrapper the data element declares the WSDL namespace itself. With one, as in the
    // distribution services, the declaration moves to the outer element named after the operation,
    // and the data element inherits it.
    QByteArray corpo = "<" + dados + (operacao.embrulhada ? QByteArray() : " xmlns=\"" + wsdl + "\"") + ">" + semDeclaracao(mensagem) +
                       "</" + dados + ">";
    if (operacao.embrulhada)
        corpo = QByteArray("<") + operacao.operacao + " xmlns=\"" + wsdl + "\">" + corpo + "</" + operacao.operacao + ">";
    ChamadaSefaz chamada;
    chamada.endereco = QUrl(endereco);
    // The action is the WSDL namespace, a slash and the operation, so for the NF-e's status it
    // ends in "NFeStatusServico4/nfeStatusServicoNF".
    chamada.acao = wsdl + "/" + operacao.operacao;
    chamada.envelope = EnvelopeSoap12(corpo);
    // Bounded again here, because LoadConfig checks a value from the file alone: 0 becomes 1000 ms
    // and 500 becomes 120000 ms.
    chamada.timeoutMs = std::clamp(TimeoutSegundos, 1, 120) * 1000;
    chamada.certificadosConfiaveis = CertificadosConfiaveis;
    // The certificate is read for this call only; its password is not copied anywhere.
    const QByteArray resposta = EnviarSoap(chamada, Certificate::load(CaminhoCertificado, SenhaCertificado));
    return MensagemDoRetorno(resposta, retorno);
}

// The result comes without a declaration, ready to be placed inside a batch or a SOAP body. id
// must be the Id that the builder of the message wrote.
QByteArray TspdComponent::assinar(const QByteArray &xml, const QString &id) const
{
    return semDeclaracao(AssinarXml(xml, id, Certificate::load(CaminhoCertificado, SenhaCertificado)));
}

namespace internal {

// Returns the abbreviation trimmed and in upper case, the form used for the address and the
// messages. "AN" is refused, since its code "91" is not a company's state.
QString ufDoComponente(const QString &uf)
{
    const QString code = CodigoPorUf(uf);
    if (code.isEmpty() || code == QLatin1String("91"))
        throw OperacaoFiscalError(QStringLiteral("UF da empresa não informada ou inválida: \"%1\".").arg(uf));
    return uf.trimmed().toUpper();
}

// The state a key-based call goes to: the UF property, or the key's own state when it is empty.
QString ufDaChave(const QString &uf, const QString &chave)
{
    return ufDoComponente(uf.trimmed().isEmpty() ? UfPorCodigo(chave.left(2)) : uf);
}

} // namespace internal
using namespace internal;

namespace internal {

// What the NF-e and CT-e services differ in.
struct DadosLeiaute
{
    // The name under which the addresses are looked up, not the name of an XML element.
    const char *documento;
    const char *ns;
    const char *status;
    const char *retornoStatus;
    const char *consulta;
    const char *tagChave;
    const char *retornoConsulta;
    // The distribution message has a version of its own for each layout; the status and key
    // queries are written with 4.00.
    const char *versaoDistribuicao;
    OperacaoWsdl wsdlStatus;
    OperacaoWsdl wsdlConsulta;
    OperacaoWsdl wsdlDistribuicao;
};

const DadosLeiaute kNFeLeiaute{"NFe", kNFe, "consStatServ", "retConsStatServ", "consSitNFe", "chNFe", "retConsSitNFe", "1.01",
                               {"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4", "nfeStatusServicoNF", "nfeDadosMsg"},
                               {"http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4", "nfeConsultaNF", "nfeDadosMsg"},
                               {"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe", "nfeDistDFeInteresse", "nfeDadosMsg", true}};
// Differs from the NF-e's row in the document name alone: the messages and services are the same,
// but the addresses are looked up as "NFCe".
const DadosLeiaute kNFCeLeiaute{"NFCe", kNFe, "consStatServ", "retConsStatServ", "consSitNFe", "chNFe", "retConsSitNFe", "1.01",
                                {"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4", "nfeStatusServicoNF", "nfeDadosMsg"},
                                {"http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4", "nfeConsultaNF", "nfeDadosMsg"},
                                {"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe", "nfeDistDFeInteresse", "nfeDadosMsg", true}};
const DadosLeiaute kCTeLeiaute{"CTe", kCTe, "consStatServCTe", "retConsStatServCTe", "consSitCTe", "chCTe", "retConsSitCTe", "1.00",
                               {"http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4", "cteStatusServicoCT", "cteDadosMsg"},
                               {"http://www.portalfiscal.inf.br/cte/wsdl/CTeConsultaV4", "cteConsultaCT", "cteDadosMsg"},
                               {"http://www.portalfiscal.inf.br/cte/wsdl/CTeDistribuicaoDFe", "cteDistDFeInteresse", "cteDadosMsg", true}};

// nkEspecifico asks for the one document with that number. Any other type sends the last number
// already received, for the service to go on from there.
QByteArray consultaNsu(const QString &nsu, TipoNSU tipo)
{
    if (tipo == nkEspecifico)
        return "<consNSU><NSU>" + u(nsu15(nsu)) + "</NSU></consNSU>";
    return "<distNSU><ultNSU>" + u(nsu15(nsu)) + "</ultNSU></distNSU>";
}

} // namespace internal
using namespace internal;

// An empty modo means the component's own ModoOperacao. The CT-e passes its mode explicitly,
// because some of its modes share the normal servers.
QString TspdComponent::statusServico(Leiaute leiaute, const QString &modo) const
{
    const DadosLeiaute &l = leiaute == Leiaute::NFe ? kNFeLeiaute : leiaute == Leiaute::NFCe ? kNFCeLeiaute : kCTeLeiaute;
    const QString uf = ufDoComponente(UF);
    const QByteArray msg = QByteArray("<") + l.status + " xmlns=\"" + l.ns + "\" versao=\"4.00\"><tpAmb>" + u(tpAmb()) + "</tpAmb><cUF>" +
                           u(CodigoPorUf(uf)) + "</cUF><xServ>STATUS</xServ></" + l.status + ">";
    return QString::fromUtf8(chamar(QLatin1String(l.documento), ServicoSefaz::StatusServico, uf, modo.isEmpty() ? ModoOperacao : modo, l.wsdlStatus, msg,
                                    QLatin1String(l.retornoStatus)));
}

// The call goes to the state in the UF property when it is filled, and to the state of the key
// when it is empty.
QString TspdComponent::consultarChave(Leiaute leiaute, const QString &chave, const QString &modo) const
{
    const DadosLeiaute &l = leiaute == Leiaute::NFe ? kNFeLeiaute : leiaute == Leiaute::NFCe ? kNFCeLeiaute : kCTeLeiaute;
    const QString k = chaveValida(chave);
    const QByteArray msg = QByteArray("<") + l.consulta + " xmlns=\"" + l.ns + "\" versao=\"4.00\"><tpAmb>" + u(tpAmb()) +
                           "</tpAmb><xServ>CONSULTAR</xServ><" + l.tagChave + ">" + u(k) + "</" + l.tagChave + "></" + l.consulta + ">";
    return QString::fromUtf8(chamar(QLatin1String(l.documento), ServicoSefaz::ConsultaProtocolo, ufDaChave(UF, k), modo.isEmpty() ? ModoOperacao : modo, l.wsdlConsulta,
                                    msg, QLatin1String(l.retornoConsulta)));
}

// The address is that of the national environment in normal mode, whatever UF and ModoOperacao
// hold. uf is the numeric code here ("35" and not "SP"); it goes into the message as the author's
// state.
QString TspdComponent::distribuicao(Leiaute leiaute, const QString &uf, const QString &cnpj, const QByteArray &consulta) const
{
    const DadosLeiaute &l = leiaute == Leiaute::NFe ? kNFeLeiaute : leiaute == Leiaute::NFCe ? kNFCeLeiaute : kCTeLeiaute;
    const QByteArray msg = QByteArray("<distDFeInt xmlns=\"") + l.ns + "\" versao=\"" + l.versaoDistribuicao + "\"><tpAmb>" + u(tpAmb()) +
                           "</tpAmb><cUFAutor>" + u(codigoUfValido(uf)) + "</cUFAutor>" + documentoInteressado(cnpj) + consulta + "</distDFeInt>";
    return QString::fromUtf8(chamar(QLatin1String(l.documento), ServicoSefaz::DistribuicaoDFe, QStringLiteral("AN"), QStringLiteral("moNormal"),
                                    l.wsdlDistribuicao, msg, QStringLiteral("retDistDFeInt")));
}

// Leaves a mark for the next EnviarNF: m_ignorarModo tells whether that send must pass over the
// EPEC mode. Conversion and sending therefore belong on the same object, in this order. The other
// parameters are not used.
QString TspdNFe::ConverterLoteParaXml(const QString &tx2, TipoConversao, const QString &, bool)
{
    const LoteNFeConvertido lote = ConverterTx2NFe(tx2);
    m_ignorarModo = lote.ignorarModo;
    return QString::fromUtf8(lote.xml());
}

// Signs each note of the text and returns them one after the other, without a common root.
// notasDoTexto can read that form again when EnviarNF gets it.
QString TspdNFe::AssinarNota(const QString &xml)
{
    const std::vector<QByteArray> assinadas =
        AssinarLote(semDeclaracao(xml.toUtf8()), "infNFe", Certificate::load(CaminhoCertificado, SenhaCertificado));
    QByteArray out;
    for (const QByteArray &nfe : assinadas) {
        // Skips the four characters of the attribute's opening and takes 47: "NFe" and the 44 of
        // the key. mid(3) then leaves the key, under which the note is kept.
        const QString id = QString::fromUtf8(nfe.mid(nfe.indexOf("Id=\"") + 4, 47));
        if (id.startsWith(QLatin1String("NFe")))
            m_assinadas[id.mid(3)] = nfe;
        out += nfe;
    }
    return QString::fromUtf8(out);
}

QByteArray TspdNFe::NFeAssinada(const QString &chave) const
{
    const auto it = m_assinadas.find(chave.trimmed());
    return it == m_assinadas.end() ? QByteArray() : it->second;
}

namespace internal {

const OperacaoWsdl kWsdlAutorizacao{"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4", "nfeAutorizacaoLote", "nfeDadosMsg"};
const OperacaoWsdl kWsdlRetAutorizacao{"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRetAutorizacao4", "nfeRetAutorizacaoLote", "nfeDadosMsg"};
const OperacaoWsdl kWsdlInutilizacao{"http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4", "nfeInutilizacaoNF", "nfeDadosMsg"};
// Its namespace is used a second time for the nfeResultMsg element put around the replies to
// events.
const OperacaoWsdl kWsdlEventoNFe{"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4", "nfeRecepcaoEvento", "nfeDadosMsg"};

// The text of the first element of that local name, in document order; empty when there is none or no XML.
QString primeiroTexto(const QByteArray &xml, const char *tag)
{
    // The first match in document order counts. Where a tag occurs at several levels, as cStat
    // does in a batch reply, the caller must cut the right element out first.
    const QByteArray e = ElementoXml(xml, QLatin1String(tag));
    if (e.isEmpty())
        return {};
    const xml::Document doc = xml::Document::parse(e);
    return doc.documentElement().text().trimmed();
}

QString chaveDaNFe(const QByteArray &nfe)
{
    // Looks at the first 400 bytes alone, where the opening tag of infNFe is expected. Empty when
    // there is no key of the valid pattern.
    static const QRegularExpression id(QStringLiteral("<infNFe[^>]*\\sId=\"NFe(%1)\"").arg(QLatin1String(PadraoChaveAcesso)));
    return id.match(QString::fromUtf8(nfe.left(400))).captured(1);
}

// The NFe elements of a text: NFe elements one after the other, with or without XML declarations, or an enviNFe.
std::vector<QByteArray> notasDoTexto(const QByteArray &texto)
{
    QByteArray t = texto;
    // Notes in a row have no single root, so a temporary one is put around them to make the text
    // parse. Declarations are removed everywhere and not just at the start, because each note may
    // bring its own.
    static const QRegularExpression declaracao(QStringLiteral("<\\?xml[^?]*\\?>"));
    t = QString::fromUtf8(t).remove(declaracao).toUtf8();
    return ElementosXml("<lote>" + t + "</lote>", QStringLiteral("NFe"));
}

// An empty number becomes "1". The text is returned as typed, without padding.
QString numeroDoLote(const QString &lote)
{
    const QString l = lote.trimmed().isEmpty() ? QStringLiteral("1") : lote.trimmed();
    if (l.size() > 15 || !allDigits(l, int(l.size())))
        throw OperacaoFiscalError(QStringLiteral("Número do lote inválido: \"%1\" (até 15 dígitos).").arg(lote));
    return l;
}

// The signed event element of the NF-e (evento versao 1.00) of that type for the key.
QByteArray eventoNFe(const QString &tipo, const QString &chave, const QString &orgao, const QString &tpAmb, const QByteArray &autor,
                     const QString &dhEvento, int sequencia, const QByteArray &detalhe, QString *id)
{
    *id = QStringLiteral("ID") + tipo + chave + QStringLiteral("%1").arg(sequencia, 2, 10, QLatin1Char('0'));
    // The event is returned unsigned; the caller passes *id to assinar. The Id has "ID", the
    // 6-digit type, the key and the sequence in two digits, 54 characters in all, and sequence 1
    // ends in "01".
    return QByteArray("<evento xmlns=\"") + kNFe + "\" versao=\"1.00\"><infEvento Id=\"" + u(*id) + "\"><cOrgao>" + u(orgao) + "</cOrgao><tpAmb>" +
           u(tpAmb) + "</tpAmb>" + autor + "<chNFe>" + u(chave) + "</chNFe><dhEvento>" + u(dhEvento) + "</dhEvento><tpEvento>" + u(tipo) +
           "</tpEvento><nSeqEvento>" + QByteArray::number(sequencia) + "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">" +
           detalhe + "</detEvento></infEvento></evento>";
}

void gravarArquivo(const QString &pasta, const QString &nome, const QByteArray &conteudo)
{
    // An empty folder means that no files are wanted, which is not an error.
    if (pasta.trimmed().isEmpty())
        return;
    QDir().mkpath(pasta);
    // QSaveFile writes to a temporary file and puts it in place on commit. A failed write leaves
    // an earlier file of that name intact and no half-written one.
    QSaveFile f(QDir(pasta).filePath(nome));
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw OperacaoFiscalError(QStringLiteral("Não foi possível gravar o arquivo %1 na pasta %2.").arg(nome, pasta));
}

} // namespace internal
using namespace internal;

// Memory comes before the disk: if the file cannot be written and the exception goes up,
// XmlProcessado can still return the content.
void TspdComponent::guardarProcessado(const QString &nome, const QByteArray &conteudo) const
{
    m_processados[nome] = conteudo;
    gravarArquivo(DiretorioXml, nome, conteudo);
}

// Asks the memory first and then the folder, so a document stored in an earlier run is found too.
// Empty when neither has it or the file cannot be opened.
QByteArray TspdComponent::XmlProcessado(const QString &nome) const
{
    if (const auto it = m_processados.find(nome); it != m_processados.end())
        return it->second;
    if (nome.isEmpty() || DiretorioXml.trimmed().isEmpty())
        return {};
    QFile f(QDir(DiretorioXml).filePath(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Converts the instant to the offset, so the clock reading changes with it: 15:00 UTC in "-03:00"
// becomes 12:00:00-03:00. Hours above 14 and minutes above 59 are refused.
QString TspdComponent::DataHoraNoFuso(const QDateTime &instante, const QString &fuso)
{
    static const QRegularExpression zone(QStringLiteral("^([+-])(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = zone.match(fuso.trimmed());
    if (!m.hasMatch() || m.captured(2).toInt() > 14 || m.captured(3).toInt() > 59)
        throw OperacaoFiscalError(QStringLiteral("Fuso horário do evento não informado ou inválido: \"%1\".").arg(fuso));
    // The sign applies to hours and minutes together: "-03:00" gives -10800 seconds and "-03:30"
    // gives -12600.
    const int segundos = (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60) * (m.captured(1) == QLatin1String("-") ? -1 : 1);
    // The format writes no offset, so the text checked above is appended.
    return instante.toOffsetFromUtc(segundos).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + fuso.trimmed();
}

// A local time is reinterpreted and not converted: its digits are taken as UTC-3 whatever zone the
// machine is set to, so 10:00 stays 10:00 and means 13:00 UTC. A value with another time
// specification already names its instant and passes unchanged, as does an invalid one.
QDateTime TspdComponent::InstanteDoServidor(const QDateTime &relogio)
{
    if (!relogio.isValid() || relogio.timeSpec() != Qt::LocalTime)
        return relogio;
    return QDateTime(relogio.date(), relogio.time(), QTimeZone(-3 * 3600));
}

// An invalid clock gives an empty text. A UTC value is converted, so 13:00 UTC reads 10:00; a
// local one keeps its digits, as InstanteDoServidor explains.
QString TspdComponent::DataHoraDoServidor(const QDateTime &relogio)
{
    if (!relogio.isValid())
        return {};
    return InstanteDoServidor(relogio).toOffsetFromUtc(-3 * 3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + FusoDoServidor;
}

// An empty zone falls back to the server's. Any other must pass the check in DataHoraNoFuso.
QString TspdComponent::DataHoraDoServidorNoFuso(const QDateTime &relogio, const QString &fuso)
{
    return DataHoraNoFuso(InstanteDoServidor(relogio), fuso.trimmed().isEmpty() ? FusoDoServidor : fuso);
}

QByteArray TspdComponent::enviarEvento(const QString &documento, const QByteArray &eventoAssinado, const QString &uf, const QString &modo) const
{
    // The batch number is the clock in milliseconds, cut by the modulus to 15 digits at most. Each
    // batch holds the one event.
    const QByteArray lote = QByteArray::number(QDateTime::currentMSecsSinceEpoch() % 1000000000000000LL);
    const QByteArray msg = QByteArray("<envEvento xmlns=\"") + kNFe + "\" versao=\"1.00\"><idLote>" + lote + "</idLote>" + eventoAssinado +
                           "</envEvento>";
    return chamar(documento, ServicoSefaz::RecepcaoEvento, uf, modo, kWsdlEventoNFe, msg, QStringLiteral("retEnvEvento"));
}

// Joins a protocol with the signed note of the same key. Statuses other than 100 and 150, and keys
// unknown to this object, are passed over in silence. The note goes in exactly as kept, since a
// changed text could break its signature.
void TspdNFe::gravarProcessado(const QByteArray &protNFe) const
{
    const QString chave = primeiroTexto(protNFe, "chNFe");
    const QString cStat = primeiroTexto(protNFe, "cStat");
    if (cStat != QLatin1String("100") && cStat != QLatin1String("150"))
        return;
    const auto it = m_assinadas.find(chave);
    if (it == m_assinadas.end())
        return;
    const QByteArray proc = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"") + kNFe + "\" versao=\"4.00\">" + it->second +
                            protNFe + "</nfeProc>";
    guardarProcessado(chave + QStringLiteral("-nfe.xml"), proc);
}

// Teaches the object notes that it neither signed nor sent, so that a later ConsultarNF or
// ConsultarRecibo can build their processed files. Notes without a key are skipped, and a note
// already known is replaced.
void TspdNFe::ConhecerNFe(const QString &xml)
{
    for (const QByteArray &n : notasDoTexto(xml.toUtf8()))
        if (const QString chave = chaveDaNFe(n); !chave.isEmpty())
            m_assinadas[chave] = n;
}

// Checks the batch number, the count of notes (1 to 50) and each key, and then sends the batch or
// registers the notes by EPEC. The protocols are obtained afterwards, by passing the receipt
// number to ConsultarRecibo.
QString TspdNFe::EnviarNF(const QString &lote, const QString &xml, bool)
{
    const QString idLote = numeroDoLote(lote);
    const std::vector<QByteArray> notas = notasDoTexto(xml.toUtf8());
    if (notas.empty())
        throw OperacaoFiscalError(QStringLiteral("O lote a enviar não tem nenhuma NF-e."));
    if (notas.size() > 50)
        throw OperacaoFiscalError(QStringLiteral("O lote a enviar tem %1 NF-e; o máximo é 50.").arg(notas.size()));
    for (const QByteArray &n : notas) {
        const QString chave = chaveDaNFe(n);
        if (chave.isEmpty())
            throw OperacaoFiscalError(QStringLiteral("Uma NF-e do lote não tem a chave de acesso no Id de infNFe."));
        // Kept now because the processed file is made when the protocol comes, and ConsultarRecibo
        // has nothing but the receipt number to go by.
        m_assinadas[chave] = n;
    }
    // The mark is read and cleared, so one conversion affects one send. A batch refused by the
    // checks above does not use it up.
    const bool ignorar = m_ignorarModo;
    m_ignorarModo = false;
    if (ModoOperacao == QLatin1String("moEPEC") && !ignorar)
        return enviarEpec(notas);
    QByteArray msg = QByteArray("<enviNFe xmlns=\"") + kNFe + "\" versao=\"4.00\"><idLote>" + u(idLote) + "</idLote><indSinc>0</indSinc>";
    for (const QByteArray &n : notas)
        msg += n;
    msg += "</enviNFe>";
    // EPEC mode gets here when the mark says to pass over it; the notes then go to the normal
    // servers of the state.
    const QString modo = ModoOperacao == QLatin1String("moEPEC") ? QStringLiteral("moNormal") : ModoOperacao;
    return QString::fromUtf8(chamar(QStringLiteral("NFe"), ServicoSefaz::Autorizacao, ufDoComponente(UF), modo, kWsdlAutorizacao, msg,
                                    QStringLiteral("retEnviNFe")));
}

// A receipt made by enviarEpec is answered from memory, without a call. Any other goes to the
// service, and each protocol in its reply may complete a processed file.
QString TspdNFe::ConsultarRecibo(const QString &recibo)
{
    const QString nRec = recibo.trimmed();
    if (!allDigits(nRec, 15))
        throw OperacaoFiscalError(QStringLiteral("Número do recibo inválido: \"%1\" (15 dígitos).").arg(recibo));
    if (const auto it = m_recibosEpec.find(nRec); it != m_recibosEpec.end())
        return QString::fromUtf8(it->second);
    const QByteArray msg = QByteArray("<consReciNFe xmlns=\"") + kNFe + "\" versao=\"4.00\"><tpAmb>" + u(tpAmb()) + "</tpAmb><nRec>" + u(nRec) +
                           "</nRec></consReciNFe>";
    const QString modo = ModoOperacao == QLatin1String("moEPEC") ? QStringLiteral("moNormal") : ModoOperacao;
    const QByteArray ret =
        chamar(QStringLiteral("NFe"), ServicoSefaz::RetAutorizacao, ufDoComponente(UF), modo, kWsdlRetAutorizacao, msg, QStringLiteral("retConsReciNFe"));
    for (const QByteArray &prot : ElementosXml(ret, QStringLiteral("protNFe")))
        gravarProcessado(prot);
    return QString::fromUtf8(ret);
}

// Common path of the NF-e and NFC-e cancellations; documento decides whose address is used. The
// arguments are checked, the event is signed and sent, and a registered cancellation is stored
// before the reply is returned.
QString TspdComponent::cancelarEvento(const QString &documento, const QString &chave, const QString &protocolo, const QString &justificativa,
                                      const QString &dataHora, int sequencia, const QString &fusoHorario) const
{
    const QString k = chaveValida(chave);
    const QString prot = protocolo.trimmed();
    if (!allDigits(prot, 15))
        throw OperacaoFiscalError(QStringLiteral("Protocolo de autorização inválido: \"%1\" (15 dígitos).").arg(protocolo));
    if (sequencia < 1 || sequencia > 20)
        throw OperacaoFiscalError(QStringLiteral("Sequência do evento inválida: %1.").arg(sequencia));
    // Without a CNPJ property the issuer's comes from the key, at positions 6 to 19.
    const QString cnpj = CNPJ.trimmed().isEmpty() ? k.mid(6, 14) : CNPJ.trimmed();
    const QByteArray detalhe = "<descEvento>Cancelamento</descEvento><nProt>" + u(prot) + "</nProt><xJust>" +
                               esc(textoEvento(justificativa, "A justificativa")) + "</xJust>";
    QString id;
    const QByteArray evento = eventoNFe(QStringLiteral("110111"), k, k.left(2), tpAmb(), documentoInteressado(cnpj),
                                        dataHoraComFuso(dataHora, fusoHorario), sequencia, detalhe, &id);
    const QByteArray assinado = assinar(evento, id);
    const QString modo = ModoOperacao == QLatin1String("moEPEC") ? QStringLiteral("moNormal") : ModoOperacao;
    // The empty UF makes ufDaChave take the state of the key, so the UF property has no say here.
    const QByteArray ret = enviarEvento(documento, assinado, ufDaChave(QString(), k), modo);
    // The batch reply has a cStat of its own ahead of the event's, and primeiroTexto takes the
    // first one. Cutting retEvento out first makes the status below the event's.
    const QByteArray retEvento = ElementoXml(ret, QStringLiteral("retEvento"));
    const QString cStat = primeiroTexto(retEvento, "cStat");
    // The signed event and its answer are stored together for these two statuses. After any other
    // the reply is still returned, for the caller to read the reason.
    if (cStat == QLatin1String("135") || cStat == QLatin1String("155"))
        guardarProcessado(k + QStringLiteral("-caneve.xml"),
                          QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe xmlns=\"") + kNFe + "\" versao=\"1.00\">" + assinado +
                              retEvento + "</procEventoNFe>");
    // chamar has removed the service's result element, so one is put around the reply again, for
    // rejections too.
    return QString::fromUtf8(QByteArray("<nfeResultMsg xmlns=\"") + kWsdlEventoNFe.wsdl + "\">" + ret + "</nfeResultMsg>");
}

QString TspdNFe::CancelarNFeEvento(const QString &chave, const QString &protocolo, const QString &justificativa, const QString &dataHora,
                                   int sequencia, const QString &fusoHorario, const QString &)
{
    return cancelarEvento(QStringLiteral("NFe"), chave, protocolo, justificativa, dataHora, sequencia, fusoHorario);
}

// Parses everything first and then checks in a fixed order, so the message names the first wrong
// field. The NF-e and the CT-e share it; what they return is ready for both the elements and the
// Id.
FaixaInutilizacao internal::faixaInutilizacao(const QString &ano, const QString &cnpj, const QString &serie, const QString &numeroInicial,
                                              const QString &numeroFinal)
{
    FaixaInutilizacao f;
    // The last two digits are kept: "2025" and "25" both give "25", while "5" fails the check
    // below.
    f.ano = ano.trimmed().right(2);
    f.cnpj = cnpj.trimmed();
    bool okSerie = false, okIni = false, okFim = false;
    f.serie = serie.trimmed().toInt(&okSerie);
    f.inicial = numeroInicial.trimmed().toLongLong(&okIni);
    f.final = numeroFinal.trimmed().toLongLong(&okFim);
    if (!allDigits(f.ano, 2))
        throw OperacaoFiscalError(QStringLiteral("Ano da inutilização inválido: \"%1\".").arg(ano));
    if (!formatoCnpj(f.cnpj))
        throw OperacaoFiscalError(QStringLiteral("CNPJ da inutilização inválido: \"%1\".").arg(cnpj));
    if (!okSerie || f.serie < 0 || f.serie > 999)
        throw OperacaoFiscalError(QStringLiteral("Série da inutilização inválida: \"%1\".").arg(serie));
    // A range of one number is valid, with both ends equal. The upper bound of 999999999 is the
    // largest number that fits the nine digits of the Id.
    if (!okIni || !okFim || f.inicial < 1 || f.final < f.inicial || f.final > 999999999)
        throw OperacaoFiscalError(QStringLiteral("Faixa de numeração inválida: %1 a %2.").arg(numeroInicial, numeroFinal));
    return f;
}

QString FaixaInutilizacao::id(const QString &cUF, const QString &modelo) const
{
    // The numbers are padded to fixed widths: series 1 from 10 to 12 gives "001", "000000010" and
    // "000000012". With a 14-character CNPJ the Id has 43 characters.
    return QStringLiteral("ID") + cUF + ano + cnpj + modelo + QStringLiteral("%1").arg(serie, 3, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(inicial, 9, 10, QLatin1Char('0')) + QStringLiteral("%1").arg(final, 9, 10, QLatin1Char('0'));
}

// An empty model counts as 55. Model 65 is accepted too and goes to the NF-e's address, as the
// lookup uses "NFe" for both. The first parameter is not used.
QString TspdNFe::InutilizarNF(const QString &, const QString &ano, const QString &cnpj, const QString &modelo, const QString &serie,
                              const QString &numeroInicial, const QString &numeroFinal, const QString &justificativa)
{
    const QString m = modelo.trimmed().isEmpty() ? QStringLiteral("55") : modelo.trimmed();
    if (m != QLatin1String("55") && m != QLatin1String("65"))
        throw OperacaoFiscalError(QStringLiteral("Modelo da inutilização inválido: \"%1\" (55 ou 65).").arg(modelo));
    const FaixaInutilizacao f = faixaInutilizacao(ano, cnpj, serie, numeroInicial, numeroFinal);
    const QString uf = ufDoComponente(UF);
    const QString cUF = CodigoPorUf(uf);
    const QString id = f.id(cUF, m);
    const QByteArray inut = QByteArray("<inutNFe xmlns=\"") + kNFe + "\" versao=\"4.00\"><infInut Id=\"" + u(id) + "\"><tpAmb>" + u(tpAmb()) +
                            "</tpAmb><xServ>INUTILIZAR</xServ><cUF>" + u(cUF) + "</cUF><ano>" + u(f.ano) + "</ano><CNPJ>" + u(f.cnpj) + "</CNPJ><mod>" + u(m) +
                            "</mod><serie>" + QByteArray::number(f.serie) + "</serie><nNFIni>" + QByteArray::number(f.inicial) + "</nNFIni><nNFFin>" +
                            QByteArray::number(f.final) + "</nNFFin><xJust>" + esc(textoEvento(justificativa, "A justificativa")) +
                            "</xJust></infInut></inutNFe>";
    const QString modo = ModoOperacao == QLatin1String("moEPEC") ? QStringLiteral("moNormal") : ModoOperacao;
    return QString::fromUtf8(
        chamar(QStringLiteral("NFe"), ServicoSefaz::Inutilizacao, uf, modo, kWsdlInutilizacao, assinar(inut, id), QStringLiteral("retInutNFe")));
}

// The caller sees the same two steps as in an ordinary send: a retEnviNFe with a receipt number
// now, and a retConsReciNFe with one protocol a note when it consults that number. The events are
// sent one by one, in the order of the notes.
QString TspdNFe::enviarEpec(const std::vector<QByteArray> &notas)
{
    // Each NF-e is registered by its EPEC event (110140) at the national environment; the receipt the console
    // then consults is answered from the events, with the reason the contingency is recognised by.
    const QString agora = DataHoraNoFuso(RelogioEventos ? RelogioEventos() : QDateTime::currentDateTimeUtc(),
                                         FusoHorario.trimmed().isEmpty() ? QStringLiteral("-03:00") : FusoHorario);
    QByteArray protocolos;
    for (const QByteArray &n : notas) {
        const QString chave = chaveDaNFe(n);
        // These parts are cut out first because issuer and recipient use the same tags. A search
        // for CNPJ or IE in the whole note would find the issuer's for both.
        const QByteArray emit = ElementoXml(n, QStringLiteral("emit"));
        const QByteArray dest = ElementoXml(n, QStringLiteral("dest"));
        const QByteArray tot = ElementoXml(n, QStringLiteral("ICMSTot"));
        QByteArray destino = "<UF>" + u(primeiroTexto(dest, "UF")) + "</UF>";
        // An empty CNPJ or CPF is left out. idEstrangeiro is written even when empty if the note
        // has the element, so that a foreign recipient without a number is still identified as
        // one.
        for (const char *doc : {"CNPJ", "CPF", "idEstrangeiro"})
            if (const QString v = primeiroTexto(dest, doc); !v.isEmpty() || (qstrcmp(doc, "idEstrangeiro") == 0 && dest.contains("<idEstrangeiro")))
                destino += QByteArray("<") + doc + ">" + esc(v) + "</" + doc + ">";
        if (const QString ie = primeiroTexto(dest, "IE"); !ie.isEmpty())
            destino += "<IE>" + u(ie) + "</IE>";
        destino += "<vNF>" + u(primeiroTexto(tot, "vNF")) + "</vNF><vICMS>" + u(primeiroTexto(tot, "vICMS")) + "</vICMS><vST>" +
                   u(primeiroTexto(tot, "vST")) + "</vST>";
        const QByteArray detalhe = "<descEvento>EPEC</descEvento><cOrgaoAutor>" + u(chave.left(2)) + "</cOrgaoAutor><tpAutor>1</tpAutor><verAplic>KORVA-KIT</verAplic><dhEmi>" +
                                   u(primeiroTexto(n, "dhEmi")) + "</dhEmi><tpNF>" + u(primeiroTexto(n, "tpNF")) + "</tpNF><IE>" +
                                   u(primeiroTexto(emit, "IE")) + "</IE><dest>" + destino + "</dest>";
        QString id;
        // The event names "91" as its organ and goes to "AN", unlike a cancellation, which goes to
        // the state of the key. The sequence is 1 for each note.
        const QByteArray evento = eventoNFe(QStringLiteral("110140"), chave, QStringLiteral("91"), tpAmb(),
                                            "<CNPJ>" + u(primeiroTexto(emit, "CNPJ")) + "</CNPJ>", agora, 1, detalhe, &id);
        const QByteArray ret = ElementoXml(enviarEvento(QStringLiteral("NFe"), assinar(evento, id), QStringLiteral("AN"), QStringLiteral("moNormal")), QStringLiteral("retEvento"));
        const QString cStat = primeiroTexto(ret, "cStat");
        const QString motivo = primeiroTexto(ret, "xMotivo");
        const QString prot = primeiroTexto(ret, "nProt");
        // A registered event gets the prefix "EPEC 124 RECEBIDO: " before its reason, also when
        // the status was 136. A refused one keeps the authority's own reason. The status is copied
        // unchanged in both cases.
        const bool registrado = cStat == QLatin1String("124") || cStat == QLatin1String("136");
        protocolos += "<protNFe versao=\"4.00\"><infProt><tpAmb>" + u(tpAmb()) + "</tpAmb><verAplic>KORVA-KIT</verAplic><chNFe>" + u(chave) +
                      "</chNFe><dhRecbto>" + u(primeiroTexto(ret, "dhRegEvento")) + "</dhRecbto>" + (prot.isEmpty() ? QByteArray() : "<nProt>" + u(prot) + "</nProt>") +
                      "<cStat>" + u(cStat) + "</cStat><xMotivo>" + esc(registrado ? QStringLiteral("EPEC 124 RECEBIDO: ") + motivo : motivo) +
                      "</xMotivo></infProt></protNFe>";
    }
    // "90" and 13 digits taken from the clock make 15, the length ConsultarRecibo demands. The
    // padding keeps that length when the remainder is shorter.
    const QString recibo = QStringLiteral("90") + QString::number(QDateTime::currentMSecsSinceEpoch() % 10000000000000LL).rightJustified(13, QLatin1Char('0'));
    const QByteArray abre = QByteArray("<tpAmb>") + u(tpAmb()) + "</tpAmb><verAplic>KORVA-KIT</verAplic>";
    // Kept in this object's memory alone. The same number asked of another object is not found
    // there and goes to the service.
    m_recibosEpec[recibo] = QByteArray("<retConsReciNFe xmlns=\"") + kNFe + "\" versao=\"4.00\">" + abre + "<nRec>" + u(recibo) +
                            "</nRec><cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>" + u(CodigoPorUf(ufDoComponente(UF))) + "</cUF><dhRecbto>" +
                            u(agora) + "</dhRecbto>" + protocolos + "</retConsReciNFe>";
    return QString::fromUtf8(QByteArray("<retEnviNFe xmlns=\"") + kNFe + "\" versao=\"4.00\">" + abre +
                             "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>" + u(CodigoPorUf(ufDoComponente(UF))) + "</cUF><dhRecbto>" +
                             u(agora) + "</dhRecbto><infRec><nRec>" + u(recibo) + "</nRec><tMed>1</tMed></infRec></retEnviNFe>");
}

QString TspdNFe::StatusDoServico()
{
    return statusServico(Leiaute::NFe);
}

QString TspdNFe::ConsultarNF(const QString &chave)
{
    const QString ret = consultarChave(Leiaute::NFe, chave);
    // An authorised NF-e whose signed XML the kit knows gets its processed file, as after the receipt.
    for (const QByteArray &prot : ElementosXml(ret.toUtf8(), QStringLiteral("protNFe")))
        gravarProcessado(prot);
    return ret;
}

// Asks for one document by its access key, where the next method goes by sequence number.
QString TspdNFe::ConsultarDistribuicaoDFeChave(const QString &uf, const QString &cnpj, const QString &chave)
{
    return distribuicao(Leiaute::NFe, uf, cnpj, "<consChNFe><chNFe>" + u(chaveValida(chave)) + "</chNFe></consChNFe>");
}

QString TspdNFe::ConsultarDistribuicaoDFe(const QString &uf, const QString &cnpj, const QString &nsu, TipoNSU tipo)
{
    return distribuicao(Leiaute::NFe, uf, cnpj, consultaNsu(nsu, tipo));
}

// Asks for page after page, starting after ultimoNsu, until the service has no more. With 0 to
// start, a page that ends at 50 of a maximum of 120 leads to another request from 50, and one that
// ends at 120 is the last. Any exception discards what was collected and leaves *ultimoNsuFinal
// untouched.
std::vector<DocumentoDistribuido> TspdNFe::BaixarDocumentosDestinados(const QString &uf, const QString &cnpj, const QString &ultimoNsu,
                                                                      QString *ultimoNsuFinal)
{
    std::vector<DocumentoDistribuido> documentos;
    QSet<QString> vistos;
    QString ultimo = nsu15(ultimoNsu);
    // The service hands out at most 50 documents a page; a bound on the pages keeps a peer that never
    // reaches its maximum from looping for ever.
    for (int pagina = 0; pagina < 1000; ++pagina) {
        const PaginaDistribuicao p = LerPaginaDistribuicao(ConsultarDistribuicaoDFe(uf, cnpj, ultimo));
        // Status 137 ends the search normally, with the last number unchanged; 138 brings
        // documents, and any other is reported as a refusal.
        if (p.cStat == QLatin1String("137"))
            break;
        if (p.cStat != QLatin1String("138"))
            throw OperacaoFiscalError(QStringLiteral("A SEFAZ recusou a distribuição de documentos: %1 - %2").arg(p.cStat, p.xMotivo));
        // A document that comes again on a later page is recognised by its number, and the first
        // copy is kept.
        for (const DocumentoDistribuido &d : p.documentos)
            if (!vistos.contains(d.nsu)) {
                vistos.insert(d.nsu);
                documentos.push_back(d);
            }
        const QString proximo = nsu15(p.ultNSU);
        // Both have 15 digits, so comparing the texts compares the numbers. Without an advance the
        // next request would bring the same page again.
        if (proximo <= ultimo)
            throw OperacaoFiscalError(QStringLiteral("A SEFAZ respondeu a distribuição sem avançar o número de sequência (%1).").arg(p.ultNSU));
        ultimo = proximo;
        if (ultimo >= nsu15(p.maxNSU))
            break;
    }
    // May be null when the caller does not want it. After the bound on the pages it holds the
    // number reached, from which another call can go on.
    if (ultimoNsuFinal)
        *ultimoNsuFinal = ultimo;
    return documentos;
}

// Sends one of the four manifestations in kManifestacoes. It goes out in normal mode whatever
// ModoOperacao holds, and no processed file is stored.
QString TspdNFe::EnviarManifestacaoDestinatario(const QString &codigoEvento, const QString &chave, const QString &cnpj,
                                                const QString &justificativa, const QString &dataHora, int sequencia,
                                                const QString &fusoHorario, const QString &orgao)
{
    const Manifestacao &m = manifestacao(codigoEvento);
    const QString k = chaveValida(chave);
    if (sequencia < 1 || sequencia > 20)
        throw OperacaoFiscalError(QStringLiteral("Sequência do evento inválida: %1.").arg(sequencia));
    // An empty organ means the national environment. The same code picks the address further down:
    // "91" gives "AN" and "35" gives "SP".
    const QString orgaoEvento = orgao.trimmed().isEmpty() ? QStringLiteral("91") : orgao.trimmed();
    if (UfPorCodigo(orgaoEvento).isEmpty())
        throw OperacaoFiscalError(QStringLiteral("Órgão do evento inválido: \"%1\".").arg(orgao));
    QByteArray detalhe = QByteArray("<descEvento>") + m.descricao + "</descEvento>";
    // "4" always gets the element, so textoEvento throws when its text is missing or too short.
    // "3" gets it when a text was given, and "1" and "2" never do.
    if (m.justificativa || (m.aceitaJustificativa && !justificativa.trimmed().isEmpty()))
        detalhe += "<xJust>" + esc(textoEvento(justificativa, "A justificativa")) + "</xJust>";
    QString id;
    const QByteArray evento = eventoNFe(QLatin1String(m.tipo), k, orgaoEvento, tpAmb(), documentoInteressado(cnpj),
                                        dataHoraComFuso(dataHora, fusoHorario), sequencia, detalhe, &id);
    const QByteArray ret = enviarEvento(QStringLiteral("NFe"), assinar(evento, id), UfPorCodigo(orgaoEvento), QStringLiteral("moNormal"));
    // The result element of the service around the batch reply: the readers look for retEnvEvento under the root.
    return QString::fromUtf8(QByteArray("<nfeResultMsg xmlns=\"") + kWsdlEventoNFe.wsdl + "\">" + ret + "</nfeResultMsg>");
}

// Reads the children of the root by local name, so neither the prefix nor their order matters, and
// unknown elements are passed over. A document without a root gives an empty page, whose empty
// cStat the download then reports as a refusal.
PaginaDistribuicao LerPaginaDistribuicao(const QString &retorno)
{
    PaginaDistribuicao p;
    const xml::Document doc = xml::Document::parse(retorno.toUtf8());
    const xml::Node root = doc.documentElement();
    if (root.isNull())
        return p;
    // The sum of the decompressed sizes. The limit counts for the page as a whole, so many
    // documents of moderate size cannot exceed it together.
    qsizetype usado = 0;
    for (xml::Node n = root.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.nodeType() != xml::NodeType::Element)
            continue;
        const QString tag = n.localName();
        if (tag == QLatin1String("cStat"))
            p.cStat = n.text().trimmed();
        else if (tag == QLatin1String("xMotivo"))
            p.xMotivo = n.text();
        else if (tag == QLatin1String("ultNSU"))
            p.ultNSU = n.text().trimmed();
        else if (tag == QLatin1String("maxNSU"))
            p.maxNSU = n.text().trimmed();
        else if (tag == QLatin1String("loteDistDFeInt"))
            for (xml::Node z = n.firstChild(); !z.isNull(); z = z.nextSibling())
                if (z.nodeType() == xml::NodeType::Element && z.localName() == QLatin1String("docZip")) {
                    // What the page still allows is passed down as the limit of the next document.
                    // With 100 MiB used out of 128, it may have 28 MiB; with nothing used, the
                    // ceiling of 64 MiB for one document decides.
                    const qsizetype resta = LimiteDistribuicao - usado;
                    try {
                        p.documentos.push_back({z.attribute("NSU"), z.attribute("schema"), TspdComponent::DescompactarXMLZip(z.text().toLatin1(), resta)});
                    } catch (const std::runtime_error &e) {
                        // The message about the page is right when its remainder was the tighter
                        // limit. If 64 MiB or more were left, the document itself was too large
                        // and the first error goes on, as does any other failure, such as invalid
                        // Base64.
                        if (resta >= MaximoDocumento || qstrcmp(e.what(), DocumentoGrandeDemais) != 0)
                            throw;
                        throw std::runtime_error("Documentos da distribuição grandes demais: juntos passam de 128 MiB.");
                    }
                    usado += p.documentos.back().xml.size();
                }
    }
    return p;
}
QString TspdNFCe::StatusDoServico()
{
    return statusServico(Leiaute::NFCe);
}

// Returns the reply as it is. Unlike the NF-e's method of the same name, it makes no processed
// file from the protocols.
QString TspdNFCe::ConsultarNF(const QString &chave)
{
    return consultarChave(Leiaute::NFCe, chave);
}

// The same path as the NF-e's cancellation, processed file included, with the address looked up
// under "NFCe". The last parameter is not used.
QString TspdNFCe::CancelarNF(const QString &chave, const QString &protocolo, const QString &justificativa, const QString &dataHora, int sequencia,
                             const QString &fusoHorario, const QString &)
{
    return cancelarEvento(QStringLiteral("NFCe"), chave, protocolo, justificativa, dataHora, sequencia, fusoHorario);
}

} // namespace korva::fiscal
