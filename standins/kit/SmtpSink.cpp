#include "standins/kit/SmtpSink.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

namespace korva::standins {

namespace {

QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QByteArray addressOf(const QByteArray &argument)
{
    // "FROM:<a@b>" or "TO:<a@b> SIZE=..."
    const qsizetype open = argument.indexOf('<');
    const qsizetype close = argument.indexOf('>', open + 1);
    if (open >= 0 && close > open)
        return argument.mid(open + 1, close - open - 1).trimmed();
    const qsizetype colon = argument.indexOf(':');
    return argument.mid(colon + 1).trimmed().split(' ').value(0);
}

} // namespace

namespace internal {

// One client's dialogue.
class SmtpSession : public QObject
{
public:
    SmtpSession(SmtpSink *sink, QSslSocket *socket, const QSslConfiguration *tls, bool implicitTls)
        : m_sink(sink), m_socket(socket), m_offerTls(tls != nullptr && !implicitTls)
    {
        socket->setParent(this);
        if (tls)
            socket->setSslConfiguration(*tls);
        connect(socket, &QSslSocket::readyRead, this, &SmtpSession::read);
        connect(socket, &QSslSocket::disconnected, this, &QObject::deleteLater);
        if (tls && implicitTls) {
            // smtps: the dialogue starts once the handshake is done; a failed one just drops the client.
            connect(socket, &QSslSocket::encrypted, this, &SmtpSession::greet);
            connect(socket, &QSslSocket::errorOccurred, socket, &QSslSocket::abort);
            socket->startServerEncryption();
            return;
        }
        greet();
    }

private:
    void greet()
    {
        if (const auto refused = m_sink->rejection(SmtpSink::Step::Greeting)) {
            reply(*refused);
            m_socket->disconnectFromHost();
            return;
        }
        reply("220 127.0.0.1 ESMTP sumidouro de testes");
    }

    enum class State { Command, AuthPlain, AuthLoginUser, AuthLoginPassword, Data };

    void reply(const QByteArray &line) { m_socket->write(line + "\r\n"); }

    void note(const QByteArray &command)
    {
        const std::lock_guard guard(m_sink->m_mutex);
        m_sink->m_transcript << command;
    }

    void read()
    {
        m_buffer += m_socket->readAll();
        if (m_buffer.size() > SmtpSink::MaxMessageBytes + 64 * 1024) {
            reply("552 5.3.4 Mensagem grande demais");
            m_socket->disconnectFromHost();
            return;
        }
        for (;;) {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end < 0)
                return;
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            if (!line_(line))
                return;
        }
    }

    // Handles a line; false when the rest of the buffer must wait (TLS starting) or the session ended.
    bool line_(const QByteArray &line)
    {
        switch (m_state) {
        case State::Data:
            return dataLine(line);
        case State::AuthPlain:
            note("***");
            m_state = State::Command;
            authPlain(line);
            return true;
        case State::AuthLoginUser:
            note("***");
            m_user = QString::fromUtf8(QByteArray::fromBase64(line));
            m_state = State::AuthLoginPassword;
            reply("334 UGFzc3dvcmQ6");
            return true;
        case State::AuthLoginPassword:
            note("***");
            m_state = State::Command;
            authenticate("LOGIN", m_user, QByteArray::fromBase64(line));
            return true;
        case State::Command:
            break;
        }
        const qsizetype space = line.indexOf(' ');
        const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
        const QByteArray argument = space < 0 ? QByteArray() : line.mid(space + 1).trimmed();
        note(verb == "AUTH" ? "AUTH " + argument.split(' ').value(0).toUpper() + (argument.contains(' ') ? " ***" : "") : line);
        if (verb == "EHLO") {
            reset();
            QByteArray answer = "250-127.0.0.1\r\n250-SIZE " + QByteArray::number(SmtpSink::MaxMessageBytes) + "\r\n250-8BITMIME\r\n";
            if (m_offerTls && !m_socket->isEncrypted())
                answer += "250-STARTTLS\r\n";
            m_socket->write(answer + "250 AUTH PLAIN LOGIN\r\n");
        } else if (verb == "HELO") {
            reset();
            reply("250 127.0.0.1");
        } else if (verb == "STARTTLS") {
            if (!m_offerTls || m_socket->isEncrypted()) {
                reply("502 5.5.1 STARTTLS indisponível");
                return true;
            }
            reply("220 2.0.0 Pronto para TLS");
            m_buffer.clear();
            reset();
            m_authUser.clear();
            m_socket->startServerEncryption();
            return false;
        } else if (verb == "AUTH") {
            if (const auto refused = m_sink->rejection(SmtpSink::Step::Auth)) {
                reply(*refused);
                return true;
            }
            const QList<QByteArray> words = argument.split(' ');
            const QByteArray mechanism = words.value(0).toUpper();
            if (mechanism == "PLAIN") {
                if (words.size() > 1) {
                    authPlain(words[1]);
                } else {
                    m_state = State::AuthPlain;
                    reply("334 ");
                }
            } else if (mechanism == "LOGIN") {
                if (words.size() > 1) {
                    m_user = QString::fromUtf8(QByteArray::fromBase64(words[1]));
                    m_state = State::AuthLoginPassword;
                    reply("334 UGFzc3dvcmQ6");
                } else {
                    m_state = State::AuthLoginUser;
                    reply("334 VXNlcm5hbWU6");
                }
            } else {
                reply("504 5.5.4 Mecanismo não aceito");
            }
        } else if (verb == "MAIL") {
            if (const auto refused = m_sink->rejection(SmtpSink::Step::MailFrom)) {
                reply(*refused);
                return true;
            }
            reset();
            m_from = addressOf(argument);
            m_inMail = true;
            reply("250 2.1.0 Remetente aceito");
        } else if (verb == "RCPT") {
            if (!m_inMail) {
                reply("503 5.5.1 Falta o MAIL FROM");
            } else if (const auto refused = m_sink->rejection(SmtpSink::Step::RcptTo)) {
                reply(*refused);
            } else {
                m_recipients << addressOf(argument);
                reply("250 2.1.5 Destinatário aceito");
            }
        } else if (verb == "DATA") {
            if (m_recipients.isEmpty()) {
                reply("503 5.5.1 Falta o RCPT TO");
            } else if (const auto refused = m_sink->rejection(SmtpSink::Step::Data)) {
                reply(*refused);
            } else {
                m_state = State::Data;
                m_data.clear();
                reply("354 Envie a mensagem; termine com <CRLF>.<CRLF>");
            }
        } else if (verb == "RSET") {
            reset();
            reply("250 2.0.0 OK");
        } else if (verb == "NOOP") {
            reply("250 2.0.0 OK");
        } else if (verb == "QUIT") {
            reply("221 2.0.0 Até logo");
            m_socket->disconnectFromHost();
            return false;
        } else {
            reply("502 5.5.2 Comando não reconhecido");
        }
        return true;
    }

    bool dataLine(const QByteArray &line)
    {
        if (line == ".") {
            m_state = State::Command;
            MailMessage mail = parseMail(m_data);
            mail.mailFrom = m_from;
            mail.recipients = m_recipients;
            mail.authUser = m_authUser;
            mail.authMechanism = m_authMechanism;
            mail.tls = m_socket->isEncrypted();
            {
                const std::lock_guard guard(m_sink->m_mutex);
                m_sink->m_messages << mail;
            }
            reset();
            reply("250 2.0.0 Mensagem aceita");
            return true;
        }
        m_data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
        if (m_data.size() > SmtpSink::MaxMessageBytes) {
            reply("552 5.3.4 Mensagem grande demais");
            m_socket->disconnectFromHost();
            return false;
        }
        return true;
    }

    void authPlain(const QByteArray &payload)
    {
        // authorization identity \0 user \0 password
        const QList<QByteArray> parts = QByteArray::fromBase64(payload).split('\0');
        if (parts.size() != 3) {
            reply("501 5.5.2 Credenciais malformadas");
            return;
        }
        authenticate("PLAIN", QString::fromUtf8(parts[1]), parts[2]);
    }

    void authenticate(const QByteArray &mechanism, const QString &user, const QByteArray &password)
    {
        const QByteArray digest = sha256(password);
        if (!m_sink->credentialsAccepted(user, digest)) {
            reply("535 5.7.8 Credenciais inválidas");
            return;
        }
        m_authUser = user;
        m_authMechanism = mechanism;
        {
            const std::lock_guard guard(m_sink->m_mutex);
            m_sink->m_lastPassword = digest;
        }
        reply("235 2.7.0 Autenticado");
    }

    void reset()
    {
        m_from.clear();
        m_recipients.clear();
        m_inMail = false;
    }

    SmtpSink *m_sink;
    QSslSocket *m_socket;
    bool m_offerTls;
    QByteArray m_buffer;
    State m_state = State::Command;
    QByteArray m_from;
    QList<QByteArray> m_recipients;
    bool m_inMail = false;
    QByteArray m_data;
    QString m_user;
    QString m_authUser;
    QByteArray m_authMechanism;
};

// Lives on the sink's thread: every connection is a QSslSocket, so that STARTTLS can turn it to TLS.
class SmtpWorker : public QTcpServer
{
public:
    SmtpWorker(SmtpSink *sink, const QSslConfiguration *tls, bool implicitTls)
        : m_sink(sink), m_hasTls(tls != nullptr), m_implicitTls(implicitTls)
    {
        if (tls)
            m_tls = *tls;
    }

    void shutdown(QThread *home)
    {
        close();
        qDeleteAll(findChildren<SmtpSession *>(Qt::FindDirectChildrenOnly));
        moveToThread(home);
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        auto *session = new SmtpSession(m_sink, socket, m_hasTls ? &m_tls : nullptr, m_implicitTls);
        session->setParent(this);
    }

private:
    SmtpSink *m_sink;
    bool m_hasTls;
    bool m_implicitTls;
    QSslConfiguration m_tls;
};

} // namespace internal

SmtpSink::SmtpSink(QObject *parent) : QObject(parent) {}

SmtpSink::~SmtpSink()
{
    stop();
}

bool SmtpSink::listen(quint16 port)
{
    return start(nullptr, false, port);
}

bool SmtpSink::listen(const QSslConfiguration &tls, quint16 port)
{
    return start(&tls, false, port);
}

bool SmtpSink::listenImplicitTls(const QSslConfiguration &tls, quint16 port)
{
    return start(&tls, true, port);
}

bool SmtpSink::start(const QSslConfiguration *tls, bool implicitTls, quint16 port)
{
    stop();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("standin-smtp"));
    m_worker = new internal::SmtpWorker(this, tls, implicitTls);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    bool ok = false;
    quint16 bound = 0;
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            ok = m_worker->listen(QHostAddress::LocalHost, port);
            bound = m_worker->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        stop();
        return false;
    }
    m_port = bound;
    return true;
}

void SmtpSink::stop()
{
    if (!m_thread)
        return;
    QThread *home = thread();
    QMetaObject::invokeMethod(m_worker, [this, home] { m_worker->shutdown(home); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
    m_port = 0;
}

void SmtpSink::requireCredentials(const QString &user, const QString &password)
{
    const std::lock_guard guard(m_mutex);
    m_requiredUser = user;
    m_requiredPassword = sha256(password.toUtf8());
}

void SmtpSink::reject(Step step, const QByteArray &reply)
{
    const std::lock_guard guard(m_mutex);
    m_rejections.append({step, reply});
}

void SmtpSink::clearRejections()
{
    const std::lock_guard guard(m_mutex);
    m_rejections.clear();
}

QList<MailMessage> SmtpSink::messages() const
{
    const std::lock_guard guard(m_mutex);
    return m_messages;
}

void SmtpSink::clear()
{
    const std::lock_guard guard(m_mutex);
    m_messages.clear();
    m_transcript.clear();
    m_lastPassword.clear();
}

QByteArray SmtpSink::lastPasswordSha256() const
{
    const std::lock_guard guard(m_mutex);
    return m_lastPassword;
}

QList<QByteArray> SmtpSink::transcript() const
{
    const std::lock_guard guard(m_mutex);
    return m_transcript;
}

std::optional<QByteArray> SmtpSink::rejection(Step step) const
{
    const std::lock_guard guard(m_mutex);
    for (const auto &[s, reply] : m_rejections)
        if (s == step)
            return reply;
    return std::nullopt;
}

bool SmtpSink::credentialsAccepted(const QString &user, const QByteArray &passwordSha256) const
{
    const std::lock_guard guard(m_mutex);
    if (m_requiredUser.isEmpty() && m_requiredPassword.isEmpty())
        return true;
    return user == m_requiredUser && passwordSha256 == m_requiredPassword;
}

} // namespace korva::standins
