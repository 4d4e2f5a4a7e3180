#pragma once

#include "standins/kit/MailMessage.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>

class QThread;

namespace korva::standins {

namespace internal {
class SmtpWorker;
class SmtpSession;
}

// A loopback SMTP server that keeps every message it is given: on 127.0.0.1, in a thread of its own (a
// sender that blocks its thread, as libcurl does, is served), plain or offering STARTTLS with the
// certificate of a TLS configuration. AUTH PLAIN and LOGIN are accepted (any credentials, or only those
// required); the password is kept only as its SHA-256, never in the clear, not even in the transcript.
// Each message is kept with its envelope and decoded (headers, text, HTML, attachments). A test may make a
// step of the dialogue fail with the reply it gives.
class SmtpSink : public QObject
{
    Q_OBJECT
public:
    enum class Step { Greeting, Auth, MailFrom, RcptTo, Data };

    explicit SmtpSink(QObject *parent = nullptr);
    ~SmtpSink() override;

    // Starts listening on 127.0.0.1 at `port` (0: a free one); false when that fails.
    bool listen(quint16 port = 0);
    // The same, offering STARTTLS with the configuration's certificate and key.
    bool listen(const QSslConfiguration &tls, quint16 port = 0);
    // The same with TLS from the first byte (smtps): no STARTTLS, the greeting comes after the handshake.
    bool listenImplicitTls(const QSslConfiguration &tls, quint16 port = 0);
    void stop();
    quint16 port() const { return m_port.load(); }

    // Only that user and password authenticate (535 otherwise); without it any credentials do.
    void requireCredentials(const QString &user, const QString &password);
    // The step answers that reply ("550 5.7.1 Recusado") from now on, until clearRejections.
    void reject(Step step, const QByteArray &reply);
    void clearRejections();

    QList<MailMessage> messages() const;
    void clear();
    // The SHA-256 (hex) of the password of the last successful AUTH; empty when none.
    QByteArray lastPasswordSha256() const;
    // The client's commands as received, in order, AUTH payloads replaced by "***" and message data left
    // out.
    QList<QByteArray> transcript() const;

    static constexpr qsizetype MaxMessageBytes = 32 * 1024 * 1024;

private:
    friend class internal::SmtpWorker;
    friend class internal::SmtpSession;

    bool start(const QSslConfiguration *tls, bool implicitTls, quint16 port);
    std::optional<QByteArray> rejection(Step step) const;
    bool credentialsAccepted(const QString &user, const QByteArray &passwordSha256) const;

    mutable std::mutex m_mutex;
    QList<MailMessage> m_messages;
    QList<QByteArray> m_transcript;
    QByteArray m_lastPassword;
    QString m_requiredUser;
    QByteArray m_requiredPassword; // SHA-256 hex
    QList<std::pair<Step, QByteArray>> m_rejections;
    std::atomic<quint16> m_port{0};
    QThread *m_thread = nullptr;
    internal::SmtpWorker *m_worker = nullptr;
};

} // namespace korva::standins
