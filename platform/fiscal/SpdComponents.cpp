#include "platform/fiscal/SpdComponents.h"

#include "platform/fiscal/Certificate.h"

#include <QFileInfo>
#include <QSettings>

#include <zlib.h>

namespace korva::fiscal {

OperacaoIndisponivel::OperacaoIndisponivel(const char *operation)
    : core::Error(QStringLiteral("Operação do componente fiscal ainda não disponível: %1").arg(QLatin1String(operation)))
{
}

TspdComponent::TspdComponent(QObject *owner) : QObject(owner) {}

void TspdComponent::LoadConfig(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(path).toStdString());
    QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw std::runtime_error(QStringLiteral("Arquivo de configuração %1 inválido.").arg(path).toStdString());
    auto text = [&](const char *key, const QString &current) { return ini.value(QLatin1String(key), current).toString(); };
    // A number the file gives must be a valid one: a typo in the environment must not fall to 0 (production).
    auto number = [&](const char *key, int current, int low, int high, const char *rule) {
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
    TPrintSettings &print = PrintSettings();
    print.LogotipoEmitente = text("Impressao/LogotipoEmitente", print.LogotipoEmitente);
    print.ModeloRetrato = text("Impressao/ModeloRetrato", print.ModeloRetrato);
    EmailSettings.ServidorSmtp = text("Email/Servidor", EmailSettings.ServidorSmtp);
    EmailSettings.Porta = porta;
    EmailSettings.Remetente = text("Email/Remetente", EmailSettings.Remetente);
    EmailSettings.Usuario = text("Email/Usuario", EmailSettings.Usuario);
    EmailSettings.Senha = text("Email/Senha", EmailSettings.Senha);
    m_configFile = path;
}

QDateTime TspdComponent::GetVencimentoCertificado() const
{
    return Certificate::load(CaminhoCertificado, SenhaCertificado).notAfter();
}

QByteArray TspdComponent::DescompactarXMLZip(const QByteArray &base64)
{
    constexpr qsizetype kMaxSize = 64 * 1024 * 1024;
    // xs:base64Binary allows whitespace (line breaks) inside the text.
    QByteArray text = base64;
    text.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error("Documento compactado inválido: o texto não está em Base64.");
    const QByteArray &in = *decoded;
    z_stream zs = {};
    // gzip, as the distribution service sends it, or a zlib stream: the header tells which.
    if (inflateInit2(&zs, 32 + MAX_WBITS) != Z_OK)
        throw std::runtime_error("Não foi possível descompactar o documento.");
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = uInt(in.size());
    QByteArray out;
    char buffer[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef *>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buffer, qsizetype(sizeof buffer - zs.avail_out));
        if (out.size() > kMaxSize) {
            inflateEnd(&zs);
            throw std::runtime_error("Documento compactado grande demais.");
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            rc = Z_BUF_ERROR;
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("Documento compactado inválido ou incompleto.");
    return out;
}

QString TspdNFe::StatusDoServico() { throw OperacaoIndisponivel("StatusDoServico"); }
QString TspdNFe::ConsultarNF(const QString &) { throw OperacaoIndisponivel("ConsultarNF"); }
QString TspdNFe::ConsultarDistribuicaoDFeChave(const QString &, const QString &, const QString &)
{
    throw OperacaoIndisponivel("ConsultarDistribuicaoDFeChave");
}
QString TspdNFe::ConsultarDistribuicaoDFe(const QString &, const QString &, const QString &)
{
    throw OperacaoIndisponivel("ConsultarDistribuicaoDFe");
}
QString TspdNFe::EnviarManifestacaoDestinatario(const QString &, const QString &, const QString &, const QString &, const QString &,
                                                const QString &)
{
    throw OperacaoIndisponivel("EnviarManifestacaoDestinatario");
}
QString TspdCTe::StatusDoServico() { throw OperacaoIndisponivel("StatusDoServico"); }
QString TspdCTe::ConsultarCT(const QString &) { throw OperacaoIndisponivel("ConsultarCT"); }
QString TspdCTe::EnviarDesacordo(const QString &, const QString &, const QString &, const QString &)
{
    throw OperacaoIndisponivel("EnviarDesacordo");
}
QString TspdMDFe::StatusDoServicoMDFe() { throw OperacaoIndisponivel("StatusDoServicoMDFe"); }
QString TspdMDFe::ConsultarMDFe(const QString &) { throw OperacaoIndisponivel("ConsultarMDFe"); }
QString TspdNFCe::StatusDoServico() { throw OperacaoIndisponivel("StatusDoServico"); }
QString TspdNFCe::ConsultarNF(const QString &) { throw OperacaoIndisponivel("ConsultarNF"); }

} // namespace korva::fiscal
