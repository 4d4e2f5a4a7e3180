#include "platform/dotmatrix/PrinterOutput.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace korva::dotmatrix {

namespace {

QString &queueProgram()
{
    static QString program = QStringLiteral("lp");
    return program;
}

} // namespace

void setQueueProgram(const QString &program)
{
    queueProgram() = program;
}

void sendToQueue(const QByteArray &job, const QString &queue, const QString &title)
{
    QStringList args;
    if (!queue.isEmpty())
        args << QStringLiteral("-d") << queue;
    args << QStringLiteral("-o") << QStringLiteral("raw");
    if (!title.isEmpty())
        args << QStringLiteral("-t") << title;
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(queueProgram(), args);
    if (!lp.waitForStarted(10000))
        throw OutputError(QStringLiteral("Não foi possível enviar a impressão ao spooler (%1 não foi executado).").arg(queueProgram()));
    lp.write(job);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        lp.waitForFinished(2000);
        throw OutputError(QStringLiteral("O spooler de impressão não respondeu."));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw OutputError(QStringLiteral("O spooler de impressão recusou o trabalho: %1")
                              .arg(QString::fromLocal8Bit(lp.readAll()).trimmed()));
}

void sendToDevice(const QByteArray &job, const QString &device)
{
    QFile f(device);
    if (!f.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        throw OutputError(QStringLiteral("Não foi possível abrir a porta de impressão %1: %2").arg(device, f.errorString()));
    if (f.write(job) != job.size())
        throw OutputError(QStringLiteral("Falha ao enviar a impressão à porta %1: %2").arg(device, f.errorString()));
}

void sendToFile(const QByteArray &job, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(job) != job.size() || !f.flush())
        throw OutputError(QStringLiteral("Não foi possível gravar a impressão em %1: %2").arg(path, f.errorString()));
}

} // namespace korva::dotmatrix
