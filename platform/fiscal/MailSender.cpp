/*
 * Composes a MIME message as text and hands it to libcurl, which delivers it by SMTP over TLS.
 * Sending first builds the whole message in memory, so a bad address or attachment name raises
 * EmailError before a connection is opened. During the transfer libcurl calls back twice over: one
 * callback feeds it the message piece by piece, the other keeps the server's latest refusal. If
 * the transfer fails, the libcurl code becomes a Portuguese reason and that refusal is appended to
 * it.
 */
#include "platform/fiscal/MailSender.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <curl/curl.h>

#include <memory>

namespace korva::fiscal {

namespace {

// One plain address: no display name, no line break, exactly one "@" with something on each side.
QByteArray endereco(const QString &texto)
{
    // Blanks, commas, semicolons, quotes and angle brackets are excluded because the address is
    // later written between "<" and ">" and joined to others with commas; one of them inside could
    // pass for a second address.
    static const QRegularExpression valido(QStringLiteral("^[^\\s<>,;\"@]+@[^\\s<>,;\"@]+$"));
    const QString a = texto.trimmed();
    if (!valido.match(a).hasMatch())
        throw EmailError(QStringLiteral("Endereço de e-mail inválido: %1").arg(a.left(80)));
    return a.toUtf8();
}

bool ascii(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

// A header value: as it is when plain printable ASCII, else encoded words of UTF-8 (RFC 2047).
QByteArray cabecalho(const QString &valor)
{
    if (valor.contains(QLatin1Char('\r')) || valor.contains(QLatin1Char('\n')))
        throw EmailError(QStringLiteral("O assunto ou um nome de anexo do e-mail contém quebra de linha."));
    if (ascii(valor))
        return valor.toLatin1();
    // Words of at most 45 bytes of text, so that each encoded word stays under 76 characters.
    QByteArray out;
    const QByteArray utf8 = valor.toUtf8();
    // Forty-five bytes make 60 base64 characters, and the 12 of the "=?UTF-8?B?" and "?=" around
    // them bring a word to 72. If a two-byte "ç" occupies bytes 44 and 45, the byte after the cut
    // is a continuation byte, so n drops to 44 and the letter moves whole to the next word.
    int i = 0;
    while (i < utf8.size()) {
        int n = std::min<int>(45, int(utf8.size()) - i);
        while (i + n < utf8.size() && (uchar(utf8[i + n]) & 0xC0) == 0x80) // do not split a character
            --n;
        // A line break followed by a space continues the same header; readers drop that gap
        // between two encoded words, so the text joins up again.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, n).toBase64() + "?=";
        i += n;
    }
    return out;
}

// Cuts the base64 text into lines of 76 characters, the MIME limit, each closed by CRLF. 60 bytes
// become 80 characters, thus one line of 76 and one of 4. Empty data give no line at all.
QByteArray base64Linhas(const QByteArray &dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (int i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

QByteArray lista(const QStringList &enderecos)
{
    QByteArrayList partes;
    for (const QString &e : enderecos)
        partes << endereco(e);
    return partes.join(", ");
}

// The RFC 5322 date, in English whatever the process locale.
QByteArray dataEmail(const QDateTime &data)
{
    const QLocale c = QLocale::c();
    // Worked in minutes, with the sign kept apart so that hours and minutes are both taken from
    // the absolute value: -12600 seconds are -210 minutes, written "-0330".
    const int offset = data.offsetFromUtc() / 60;
    const QString zona = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (c.toString(data, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QLatin1Char(' ') + zona).toLatin1();
}

// The composed message and how much of it libcurl has already taken; lePayload moves posicao
// forward and never past the end of dados.
struct Leitura
{
    QByteArray dados;
    qsizetype posicao = 0;
};

size_t lePayload(char *destino, size_t tamanho, size_t itens, void *usuario)
{
    auto *l = static_cast<Leitura *>(usuario);
    // Copies the smaller of the room offered and the bytes left. Once everything has been read
    // this is 0, which tells libcurl that the message is complete.
    const size_t n = std::min<size_t>(tamanho * itens, size_t(l->dados.size() - l->posicao));
    memcpy(destino, l->dados.constData() + l->posicao, n);
    l->posicao += qsizetype(n);
    return n;
}

// The server's refusals (4xx, 5xx) as they arrive; what the client sends, the login included, is never
// looked at. The last one explains a failure (the closing QUIT's answer comes after it).
int guardaResposta(CURL *, curl_infotype tipo, char *dados, size_t tamanho, void *usuario)
{
    if (tipo != CURLINFO_HEADER_IN)
        return 0;
    auto *ultima = static_cast<QByteArray *>(usuario);
    // The data come with a length and no terminating zero, so the copy is bounded by tamanho, and
    // by 512 bytes to keep the error text short.
    const QByteArray linha = QByteArray(dados, qsizetype(std::min<size_t>(tamanho, 512))).trimmed();
    if (linha.startsWith('4') || linha.startsWith('5'))
        *ultima = linha;
    // libcurl requires 0 from this callback.
    return 0;
}

// What went wrong, in the clerk's words.
QString motivo(CURLcode codigo, const ServidorSmtp &servidor, long timeout)
{
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("o endereço do servidor não foi encontrado");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("o servidor não aceitou a conexão (fora do ar ou porta errada)");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("o servidor não respondeu em %1 segundos").arg(timeout);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("o servidor recusou o usuário ou a senha");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("o servidor não oferece conexão segura (STARTTLS)");
    case CURLE_SSL_CONNECT_ERROR:
        // Only the implicit form blames the port: a server that expects STARTTLS there greets in
        // plain text, and the TLS handshake fails.
        return servidor.seguranca == SegurancaSmtp::TlsImplicito
                   ? QStringLiteral("não foi possível estabelecer a conexão segura (TLS) com o servidor; verifique se a porta é de SMTP com TLS")
                   : QStringLiteral("não foi possível estabelecer a conexão segura (TLS) com o servidor");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("o certificado do servidor não é confiável");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("o arquivo de certificados confiáveis não pôde ser lido");
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("o servidor recusou o envio");
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("a conexão com o servidor foi interrompida");
    default:
        return QStringLiteral("falha de comunicação com o servidor (código %1)").arg(int(codigo));
    }
}

// Deleter for both libcurl types held by unique_ptr; the pointer's type picks the overload, so the
// handle and the recipient list are released on an exception too.
struct LiberaCurl
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

QByteArray composeEmail(const MensagemEmail &m, const QDateTime &data, const QByteArray &fronteiraDada)
{
    // A message with only copies is refused as well, since the To header is always written.
    if (m.para.isEmpty())
        throw EmailError(QStringLiteral("O e-mail não tem destinatário."));
    QByteArray fronteira = fronteiraDada;
    // The bodies are all base64, whose alphabet has neither "-" nor "_", so a boundary of this
    // form cannot turn up inside a part. Its "=" is why the Content-Type header puts it in quotes.
    if (fronteira.isEmpty())
        fronteira = "=_korva_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const QByteArray remetente = endereco(m.remetente);
    QByteArray out;
    out += "Date: " + dataEmail(data) + "\r\n";
    out += "From: " + remetente + "\r\n";
    out += "To: " + lista(m.para) + "\r\n";
    if (!m.copia.isEmpty())
        out += "Cc: " + lista(m.copia) + "\r\n";
    for (const QString &e : m.copiaOculta)
        endereco(e); // checked; never written
    out += "Subject: " + cabecalho(m.assunto) + "\r\n";
    // A random number, the date in seconds and the sender's domain together keep the identifier
    // distinct between messages, even those sent in the same second.
    out += "Message-ID: <" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "." +
           QByteArray::number(data.toSecsSinceEpoch()) + "@" + remetente.mid(remetente.indexOf('@') + 1) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n\r\n";
    out += "--" + fronteira + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += base64Linhas(m.texto.toUtf8());
    for (const AnexoEmail &a : m.anexos) {
        const QByteArray nome = cabecalho(a.nome);
        // The test looks at the original name, not the encoded one, because base64 may itself
        // contain "/". A quote would end the quoted parameter early, and a slash would make the
        // name look like a path.
        if (a.nome.trimmed().isEmpty() || a.nome.contains(QLatin1Char('"')) || a.nome.contains(QLatin1Char('/')))
            throw EmailError(QStringLiteral("Nome de anexo inválido: %1").arg(a.nome.left(80)));
        const QByteArray tipo = a.tipo.isEmpty() ? QByteArray("application/octet-stream") : cabecalho(a.tipo);
        out += "--" + fronteira + "\r\n";
        out += "Content-Type: " + tipo + "; name=\"" + nome + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=\"" + nome + "\"\r\n\r\n";
        out += base64Linhas(a.conteudo);
    }
    out += "--" + fronteira + "--\r\n";
    return out;
}

void enviaEmail(const ServidorSmtp &servidor, const MensagemEmail &mensagem, const QDateTime &data)
{
    if (servidor.host.trimmed().isEmpty())
        throw EmailError(QStringLiteral("O servidor de e-mail (SMTP) não está configurado."));
    // With only letters, digits, dots and hyphens allowed, the host cannot bring a port, path or
    // user of its own into the URL built below.
    static const QRegularExpression hostValido(QStringLiteral("^[A-Za-z0-9.\\-]+$"));
    if (!hostValido.match(servidor.host.trimmed()).hasMatch() || servidor.porta <= 0 || servidor.porta > 65535)
        throw EmailError(QStringLiteral("Endereço do servidor de e-mail inválido: %1:%2").arg(servidor.host.left(80)).arg(servidor.porta));
    // Composed before libcurl is touched; this also checks each sender and recipient address used
    // further down.
    Leitura leitura{composeEmail(mensagem, data)};
    // A static local is initialised once per process. Its result is kept, so if the global setup
    // fails, later sends stop at the null handle too.
    static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    std::unique_ptr<CURL, LiberaCurl> curl(iniciado ? curl_easy_init() : nullptr);
    if (!curl)
        throw EmailError(QStringLiteral("Não foi possível preparar o envio do e-mail."));
    const QByteArray esquema = servidor.seguranca == SegurancaSmtp::TlsImplicito ? "smtps://" : "smtp://";
    const QByteArray url = esquema + servidor.host.trimmed().toLatin1() + ":" + QByteArray::number(servidor.porta);
    const QByteArray de = QByteArray("<" + endereco(mensagem.remetente) + ">");
    curl_slist *rcpt = nullptr;
    // The envelope takes all three lists, which is how hidden copies are delivered without a
    // header. libcurl copies each string, so the temporary may go. The raw list has no owner
    // inside the loop, but endereco cannot throw here: composeEmail has already accepted the same
    // addresses.
    for (const QStringList *l : {&mensagem.para, &mensagem.copia, &mensagem.copiaOculta})
        for (const QString &e : *l)
            rcpt = curl_slist_append(rcpt, QByteArray("<" + endereco(e) + ">").constData());
    std::unique_ptr<curl_slist, LiberaCurl> destinatarios(rcpt);
    const QByteArray usuario = servidor.usuario.toUtf8();
    const QByteArray senha = servidor.senha.toUtf8();
    // The lower bound matters: libcurl reads 0 as its default or as no limit, so a configured 0
    // becomes 1 second.
    const long timeout = std::clamp(servidor.timeoutSegundos, 1, 600);
    const QByteArray autoridades = servidor.certificadosConfiaveis.toLocal8Bit();
    QByteArray ultimaResposta;
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // The login never goes in the clear: a server without STARTTLS is refused (smtps is TLS throughout).
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!autoridades.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, autoridades.constData());
    // Without a user no credentials are set and the message goes unauthenticated.
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinatarios.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, lePayload);
    curl_easy_setopt(c, CURLOPT_READDATA, &leitura);
    // Upload mode makes libcurl send a mail, pulling its text through lePayload.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Connecting gets at most 30 seconds of the total: 60 allows 30, while 10 allows 10.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(timeout, 30L));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeout);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, guardaResposta);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &ultimaResposta);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // only for guardaResposta: nothing is written anywhere
    const CURLcode r = curl_easy_perform(c);
    if (r != CURLE_OK) {
        QString texto = QStringLiteral("Não foi possível enviar o e-mail pelo servidor %1:%2: %3.")
                            .arg(servidor.host.trimmed()).arg(servidor.porta).arg(motivo(r, servidor, timeout));
        // A refusal (4xx, 5xx) is the server's own word on it; a stray password is masked all the same.
        if (!ultimaResposta.isEmpty()) {
            QString resposta = QString::fromUtf8(ultimaResposta);
            // An empty search text would match at every position and scatter asterisks through the
            // reply.
            if (!servidor.senha.isEmpty())
                resposta.replace(servidor.senha, QStringLiteral("***"));
            texto += QStringLiteral(" Resposta do servidor: %1").arg(resposta);
        }
        throw EmailError(texto);
    }
}

} // namespace korva::fiscal
