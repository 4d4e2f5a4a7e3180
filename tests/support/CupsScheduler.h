#pragma once

#include "tests/support/Files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace korva::test {

// A CUPS scheduler of the test's own, in a temporary folder, with one raw queue whose device is a socket
// the test listens on.
class CupsScheduler
{
public:
    // `makeDefault`: the queue is also the scheduler's default destination.
    bool start(QString &why, quint16 port, bool makeDefault = false)
    {
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (cupsd.isEmpty() || lpadmin.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty()) {
            why = QStringLiteral("cupsd, lpadmin or lp not installed");
            return false;
        }
        // The scheduler runs its backends and filters as a user of its own: its folder must be reachable by
        // others, which a private temporary folder (mode 0700, as `mktemp -d` makes) is not.
        const QString base = reachableTempBase();
        if (base.isEmpty()) {
            why = QStringLiteral("no temporary folder the scheduler's user can reach (%1 is private)").arg(QDir::tempPath());
            return false;
        }
        m_dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/korva-cups-XXXXXX"));
        if (!m_dir->isValid()) {
            why = QStringLiteral("cannot create the scheduler's folder under ") + base;
            return false;
        }
        const QString root = m_dir->path();
        for (const char *sub : {"spool", "cache", "log", "state", "tmp"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        m_socket = root + QStringLiteral("/cups.sock");
        write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel warn\nErrorLog %2/log/error_log\nWebInterface No\nBrowsing No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(m_socket, root));
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\nTempDir %1/tmp\n"
                             "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nSandboxing Relaxed\n")
                  .arg(root));
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                        | QFile::ReadOther | QFile::ExeOther);
        m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                              QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        if (!m_cupsd.waitForStarted(5000)) {
            why = QStringLiteral("cupsd did not start");
            return false;
        }
        for (QDeadlineTimer t(10000); !QFile::exists(m_socket) && !t.hasExpired();)
            QThread::msleep(100);
        QThread::msleep(300);
        if (m_cupsd.state() != QProcess::Running || !QFile::exists(m_socket)) {
            why = QStringLiteral("cupsd ended: ") + QString::fromLocal8Bit(m_cupsd.readAll()) + QString::fromLocal8Bit(readAllText(root + QStringLiteral("/log/error_log")));
            return false;
        }
        QProcess admin;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), m_socket);
        admin.setProcessEnvironment(env);
        admin.start(lpadmin, {QStringLiteral("-p"), QStringLiteral("korva_teste"), QStringLiteral("-E"), QStringLiteral("-v"),
                              QStringLiteral("socket://127.0.0.1:%1").arg(port), QStringLiteral("-m"), QStringLiteral("raw")});
        if (!admin.waitForFinished(15000) || admin.exitCode() != 0) {
            why = QStringLiteral("lpadmin failed: ") + QString::fromLocal8Bit(admin.readAllStandardError());
            return false;
        }
        if (makeDefault) {
            admin.start(lpadmin, {QStringLiteral("-d"), QStringLiteral("korva_teste")});
            if (!admin.waitForFinished(15000) || admin.exitCode() != 0) {
                why = QStringLiteral("lpadmin -d failed: ") + QString::fromLocal8Bit(admin.readAllStandardError());
                return false;
            }
        }
        return true;
    }
    QString socket() const { return m_socket; }
    ~CupsScheduler()
    {
        if (m_cupsd.state() == QProcess::Running) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000)) {
                m_cupsd.kill();
                m_cupsd.waitForFinished(2000);
            }
        }
    }

    // The first of the temporary folder, /tmp and /var/tmp that every user can pass through (each folder from
    // the root down lets others traverse it) and this process can write to; empty when there is none.
    static QString reachableTempBase()
    {
        for (const QString &candidate : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
            const QFileInfo folder(candidate);
            if (!folder.isDir() || !folder.isWritable())
                continue;
            bool reachable = true;
            for (QString p = folder.absoluteFilePath(); reachable; p = QFileInfo(p).path()) {
                reachable = QFileInfo(p).permissions().testFlag(QFile::ExeOther);
                if (QDir(p).isRoot())
                    break;
            }
            if (reachable)
                return folder.absoluteFilePath();
        }
        return QString();
    }

private:
    void write(const QString &name, const QString &text)
    {
        QFile f(m_dir->filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }
    static QByteArray readAllText(const QString &path) { return korva::test::readFile(path); }
    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_cupsd;
    QString m_socket;
};


// What the queue's device received: every connection the backend opened on `listener`, read until they are
// all closed after some bytes came, or until `waitMs` passed.
inline QByteArray receiveJob(QTcpServer &listener, int waitMs = 30000)
{
    // The device's bytes are taken as each read brings them: the queue's backend writes the job and closes
    // at once, and a socket closed by its peer may drop what was left unread. The backend may also open a
    // connection only to see that the device answers and close it empty before the one that carries the job.
    QByteArray received;
    QList<QTcpSocket *> peers;
    for (QDeadlineTimer t(waitMs); !t.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        while (listener.hasPendingConnections()) {
            QTcpSocket *peer = listener.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [&received, peer] { received += peer->readAll(); });
            received += peer->readAll();
            peers << peer;
        }
        bool open = false;
        for (QTcpSocket *peer : peers) {
            if (peer->state() == QAbstractSocket::ConnectedState) {
                open = true;
                peer->waitForReadyRead(20);
            }
            received += peer->readAll();
        }
        if (!open && !received.isEmpty())
            break;
    }
    return received;
}

} // namespace korva::test
