/*
 * Shows a document's printable PDF by asking the company's document server twice: first for the
 * address of the PDF, then for the PDF itself. servidorDocumentos supplies the settings, and
 * visualizaDanfe runs the steps in a fixed order, checking the key, the server's address, the
 * returned address and the content before a file is written and opened. The first step that fails
 * ends the run. Its warning has been shown by then, so callers need not report a nullopt again;
 * gravaArquivoTemporarioPrivado is the exception, as it returns an empty path and leaves the
 * message to its caller.
 */
#include "xml_import/core/PreviewDanfe.h"

#include "globals/U_Controles.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/soap/HttpExchange.h"
#include "xml_import/core/ImportacaoInterno.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace korva::xml_import {

using namespace korva;

namespace {

// 67,108,864 bytes. It limits both requests, since obtem passes it for the short address answer
// too.
constexpr qsizetype TamanhoMaximoPdf = 64 * 1024 * 1024;

void avisa(const QString &texto)
{
    core::MessageDlg(texto, core::mtWarning, core::mbOK);
}

QUrl enderecoServidor(const ServidorDocumentos &s)
{
    QString host = s.host.trimmed();
    if (!host.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) && !host.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        host = QStringLiteral("http://") + host;
    QUrl url(host);
    // A configured port replaces one written in the host; 0 leaves the host's own port, or the
    // scheme's default.
    if (s.porta > 0)
        url.setPort(s.porta);
    return url;
}

struct Resposta
{
    bool ok = false;
    QByteArray corpo;
};

// A GET; a failure is shown (naming `oque`) and gives ok false.
Resposta obtem(QNetworkAccessManager &rede, const QNetworkRequest &pedido, const ServidorDocumentos &s, const QString &oque)
{
    const soap::HttpExchange troca = soap::exchangeHttp(rede, QByteArrayLiteral("GET"), pedido, {}, s.tempoLimiteMs, TamanhoMaximoPdf);
    const QString servidor = descricaoServidor(pedido.url());
    // Timeout and size are tested before the status, so each gets its own message whatever status
    // came with it.
    if (troca.timedOut) {
        avisa(QStringLiteral("O gerenciador de documentos em %1 não respondeu a tempo ao pedir %2. Tente novamente mais tarde.").arg(servidor, oque));
        return {};
    }
    if (troca.tooLarge) {
        avisa(QStringLiteral("O gerenciador de documentos em %1 enviou %2 maior que o permitido.").arg(servidor, oque));
        return {};
    }
    // Status 0 is taken as no HTTP answer at all, which is why the network's error text is added
    // here.
    if (troca.status == 0) {
        avisa(QStringLiteral("Não foi possível comunicar com o gerenciador de documentos em %1 ao pedir %2. Verifique se o serviço está "
                             "em execução e se o endereço e a porta configurados estão corretos.\r%3")
                  .arg(servidor, oque, troca.networkErrorText));
        return {};
    }
    // Anything but 200 is a refusal, even another success code such as 204, because a body is
    // needed.
    if (troca.status != 200) {
        avisa(QStringLiteral("O gerenciador de documentos em %1 recusou o pedido de %2 (HTTP %3).").arg(servidor, oque).arg(troca.status));
        return {};
    }
    return {true, troca.body};
}

} // namespace

QNetworkRequest pedidoGerenciador(const QUrl &url, const QString &cnpj, const QString &grupo, const QString &usuario, const QString &senha)
{
    QNetworkRequest pedido(url);
    pedido.setRawHeader("encode", "true");
    pedido.setRawHeader("cnpj", cnpj.toUtf8());
    pedido.setRawHeader("grupo", grupo.toUtf8());
    // Basic authentication joins both with a colon and encodes the UTF-8 bytes in Base64. The
    // first colon ends the user name, so the name cannot contain one.
    pedido.setRawHeader("Authorization", "Basic " + (usuario + QLatin1Char(':') + senha).toUtf8().toBase64());
    return pedido;
}

QString descricaoServidor(const QUrl &url)
{
    // port() is -1 when the address names none, which leaves the host alone. Path, query and login
    // stay out of the messages.
    return url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

std::optional<ServidorDocumentos> servidorDocumentos(double codigoEmpresa)
{
    const db::ResultSet r = internal::conexao().query(
        QStringLiteral("SELECT P.XML_HOST, P.XML_PORTA, P.XML_GRUPO, P.XML_USUARIO, P.XML_SENHA, E.CGC "
                       "  FROM KORVA_FIS.EMPRESA E LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
                       " WHERE E.CODIGO_EMPRESA = :EMPRESA"),
        {{QStringLiteral("EMPRESA"), codigoEmpresa}});
    // The LEFT JOIN gives a company without parameters a row of nulls, and an unknown company
    // gives no row. Both read as null here and end in the warning about the host.
    const auto valor = [&](const char *c) { return r.isEmpty() ? QVariant() : r.value(0, QString::fromLatin1(c)); };
    const std::pair<const char *, const char *> exigidos[] = {{"XML_HOST", "Atenção! Host não configurado!"},
                                                              {"XML_PORTA", "Atenção! Porta não configurada!"},
                                                              {"XML_GRUPO", "Atenção! Grupo não configurado!"},
                                                              {"XML_USUARIO", "Atenção! Usuario não configurado!"},
                                                              {"XML_SENHA", "Atenção! Senha não configurada!"}};
    for (const auto &[coluna, mensagem] : exigidos)
        if (valor(coluna).isNull() || valor(coluna).toString().trimmed().isEmpty()) {
            avisa(QString::fromUtf8(mensagem));
            return std::nullopt;
        }
    ServidorDocumentos s;
    s.host = valor("XML_HOST").toString();
    // A text that is not a number gives 0, and enderecoServidor then sets no port.
    s.porta = valor("XML_PORTA").toInt();
    s.grupo = valor("XML_GRUPO").toString();
    s.usuario = valor("XML_USUARIO").toString();
    s.senha = valor("XML_SENHA").toString();
    s.cnpj = fiscal::documentoSemMascara(valor("CGC").toString());
    return s;
}

QString gravaArquivoTemporarioPrivado(const QString &prefixo, const QString &extensao, const QByteArray &conteudo)
{
    QTemporaryFile arquivo(QDir(QDir::tempPath()).filePath(prefixo + QStringLiteral("-XXXXXX.") + extensao));
    // The viewer reads the file after this object is gone, so its destructor must not delete it.
    // From here on a failure has to remove the file explicitly.
    arquivo.setAutoRemove(false);
    if (!arquivo.open())
        return {};
    // Set while the file is still empty, before any content is written.
    arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write or a failed flush, as on a full disk, removes the partial file, so a returned
    // path stands for complete content.
    if (arquivo.write(conteudo) != conteudo.size() || !arquivo.flush()) {
        arquivo.close();
        arquivo.remove();
        return {};
    }
    arquivo.close();
    return arquivo.fileName();
}

std::optional<QString> visualizaDanfe(const ServidorDocumentos &s, const QString &chave, const AbreArquivoVisualizador &abre)
{
    if (!fiscal::formatoChaveAcesso(chave)) {
        avisa(QStringLiteral("A chave de acesso do documento não é válida; o DANFE não pode ser visualizado."));
        return std::nullopt;
    }
    const QUrl base = enderecoServidor(s);
    if (!base.isValid() || base.host().isEmpty()) {
        avisa(QStringLiteral("O endereço do gerenciador de documentos configurado não é válido."));
        return std::nullopt;
    }
    QNetworkAccessManager rede;
    QUrl url = base;
    // Replaces whatever path the configured host carried; `base` is kept unchanged for the
    // comparison further down.
    url.setPath(QStringLiteral("/ManagerAPIWeb/nfe/imprime"));
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("ChaveNota"), chave);
    consulta.addQueryItem(QStringLiteral("Url"), QStringLiteral("1"));
    url.setQuery(consulta);
    const QNetworkRequest pedido = pedidoGerenciador(url, s.cnpj, s.grupo, s.usuario, s.senha);
    const Resposta endereco = obtem(rede, pedido, s, QStringLiteral("o endereço do DANFE"));
    if (!endereco.ok)
        return std::nullopt;

    // The answer is the address of the printable document: only an http(s) address on the configured server,
    // its host and port, without a login of its own.
    const QUrl documento(QString::fromUtf8(endereco.corpo).trimmed(), QUrl::StrictMode);
    const bool http = documento.scheme() == QLatin1String("http") || documento.scheme() == QLatin1String("https");
    const auto porta = [](const QUrl &u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    if (!documento.isValid() || !http || !documento.userInfo().isEmpty() || documento.host().compare(base.host(), Qt::CaseInsensitive) != 0 ||
        porta(documento) != porta(base)) {
        avisa(QStringLiteral("O gerenciador de documentos não devolveu um endereço válido do DANFE do documento %1.").arg(chave));
        return std::nullopt;
    }
    // A plain request: the company headers and the login go with the first request and not with
    // this one.
    const Resposta pdf = obtem(rede, QNetworkRequest(documento), s, QStringLiteral("o DANFE"));
    if (!pdf.ok)
        return std::nullopt;
    // A server can answer 200 with an error page, so the content must begin with the PDF
    // signature.
    if (!pdf.corpo.startsWith("%PDF-")) {
        avisa(QStringLiteral("O arquivo devolvido pelo gerenciador de documentos para o documento %1 não é um PDF.").arg(chave));
        return std::nullopt;
    }
    const QString caminho = gravaArquivoTemporarioPrivado(QStringLiteral("danfe-") + chave, QStringLiteral("pdf"), pdf.corpo);
    if (caminho.isEmpty()) {
        avisa(QStringLiteral("Não foi possível gravar o DANFE do documento %1 na pasta temporária.").arg(chave));
        return std::nullopt;
    }
    const bool aberto = abre ? abre(caminho) : globals::AbreArquivo(caminho);
    // The file stays on disk when the viewer fails, and the message names its path, although the
    // result is nullopt.
    if (!aberto) {
        avisa(QStringLiteral("O DANFE foi gravado em %1, mas não foi possível abri-lo no visualizador de PDF.").arg(caminho));
        return std::nullopt;
    }
    return caminho;
}

} // namespace korva::xml_import
