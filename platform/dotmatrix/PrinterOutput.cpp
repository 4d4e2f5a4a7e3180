/*
 * Delivers finished bytes or files to a CUPS queue, a device or a plain file, and reports failure
 * by throwing OutputError. Both queue senders go through sendJob, which connects, resolves the
 * destination, creates the job and lets a callback stream the document. pendingJobCount opens its
 * own connection and answers 0 instead of throwing. No connection is kept between calls.
 */
#include "platform/dotmatrix/PrinterOutput.h"

#include <QFile>

#include <cups/cups.h>

#include <functional>
#include <memory>

namespace korva::dotmatrix {

namespace {

// Lets unique_ptr close the connection on every way out of a function, including the throws.
struct CloseHttp
{
    void operator()(http_t *h) const { httpClose(h); }
};

// A wait of the scheduler longer than the timeout gives up instead of blocking the window.
int giveUp(http_t *, void *)
{
    // Zero tells CUPS to stop waiting on this connection; a nonzero answer would make it wait
    // again.
    return 0;
}

QString cupsMessage()
{
    // CUPS keeps only the last error, so this must be read before another CUPS call replaces it.
    const char *text = cupsLastErrorString();
    return text && *text ? QString::fromUtf8(text) : QStringLiteral("erro desconhecido");
}

} // namespace

namespace {

// One job to a CUPS queue: the connection to the scheduler, the destination (the default one for an empty
// queue), the job and its one document of `format`, whose bytes `write` sends.
int sendJob(const QString &queue, const QString &title, const char *format,
            const std::function<bool(http_t *)> &write, const QList<JobOption> &options = {})
{
    // The scheduler of CUPS_SERVER / client.conf, read again for each job (the library keeps the first
    // one it found otherwise), reached through its API: no program is run.
    cupsSetServer(nullptr);
    const char *server = cupsServer();
    // Connecting may take up to 10000 ms. After that, each wait for data is limited by the timeout
    // set below.
    std::unique_ptr<http_t, CloseHttp> http(
        httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr));
    if (!http)
        throw OutputError(QStringLiteral("Não foi possível conectar ao spooler de impressão (%1).").arg(QString::fromUtf8(server)));
    httpSetTimeout(http.get(), 60.0, giveUp, nullptr);
    QByteArray destination = queue.toUtf8();
    if (destination.isEmpty()) {
        const char *fallback = cupsGetDefault2(http.get());
        if (!fallback)
            throw OutputError(QStringLiteral("Nenhuma impressora padrão configurada no spooler de impressão."));
        // Copies the name into the byte array, so it no longer depends on the library's own
        // string.
        destination = fallback;
    }
    const QByteArray name = title.isEmpty() ? QByteArray("Korva") : title.toUtf8();
    cups_option_t *jobOptions = nullptr;
    int optionCount = 0;
    // cupsAddOption copies name and value, so the temporary UTF-8 buffers may go after each call.
    // It returns the new count, which has to be fed into the next one.
    for (const JobOption &option : options)
        optionCount = cupsAddOption(option.name.toUtf8().constData(), option.value.toUtf8().constData(), optionCount, &jobOptions);
    const int id = cupsCreateJob(http.get(), destination.constData(), name.constData(), optionCount, jobOptions);
    // Freed before the id is checked, so the list is released whether or not the job was created.
    cupsFreeOptions(optionCount, jobOptions);
    if (id <= 0)
        throw OutputError(QStringLiteral("O spooler de impressão recusou o trabalho: %1").arg(cupsMessage()));
    // The 1 marks this as the job's last document. The short circuit keeps write from running when
    // the scheduler did not agree to receive data.
    if (cupsStartDocument(http.get(), destination.constData(), id, name.constData(), format, 1) != HTTP_STATUS_CONTINUE
        || !write(http.get())) {
        // Taken before the cancel, which would overwrite the reason. The job already exists at
        // this point, so it is cancelled rather than left in the queue half sent.
        const QString why = cupsMessage();
        cupsCancelJob2(http.get(), destination.constData(), id, 0);
        throw OutputError(QStringLiteral("Falha ao enviar a impressão ao spooler: %1").arg(why));
    }
    // The success codes of IPP end at this value; anything greater means the scheduler did not
    // accept the document.
    if (cupsFinishDocument(http.get(), destination.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw OutputError(QStringLiteral("O spooler de impressão recusou o trabalho: %1").arg(cupsMessage()));
    return id;
}

} // namespace

void sendToQueue(const QByteArray &job, const QString &queue, const QString &title)
{
    // The raw format passes the bytes to the printer unfiltered, which the ESC/P commands need.
    // The lambda may hold job by reference because sendJob runs it before returning.
    sendJob(queue, title, CUPS_FORMAT_RAW, [&job](http_t *http) {
        return cupsWriteRequestData(http, job.constData(), size_t(job.size())) == HTTP_STATUS_CONTINUE;
    });
}

void sendFileToQueue(const QString &path, const QString &queue, const QString &title)
{
    sendFileToQueue(path, queue, title, {});
}

int sendFileToQueue(const QString &path, const QString &queue, const QString &title, const QList<JobOption> &options)
{
    QFile file(path);
    // Opened before any contact with the scheduler, so an unreadable file never leaves a job
    // behind.
    if (!file.open(QIODevice::ReadOnly))
        throw OutputError(QStringLiteral("Não foi possível ler o arquivo a imprimir %1: %2").arg(path, file.errorString()));
    // The scheduler tells the file's kind from its contents and converts it for the printer.
    return sendJob(queue, title, CUPS_FORMAT_AUTO, [&file](http_t *http) {
        char buffer[65536];
        for (;;) {
            // Sends the file in pieces of up to 64 KiB, so its size does not matter for memory.
            // Zero is the end of the file; a read error returns false, which makes sendJob cancel
            // the job.
            const qint64 n = file.read(buffer, sizeof buffer);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (cupsWriteRequestData(http, buffer, size_t(n)) != HTTP_STATUS_CONTINUE)
                return false;
        }
    }, options);
}

int pendingJobCount(const QString &queue)
{
    cupsSetServer(nullptr);
    std::unique_ptr<http_t, CloseHttp> http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 10000, nullptr));
    if (!http)
        return 0;
    // A shorter limit than the 60 seconds of sendJob, as this is only a query.
    httpSetTimeout(http.get(), 10.0, giveUp, nullptr);
    QByteArray destination = queue.trimmed().toUtf8();
    if (destination.isEmpty()) {
        const char *fallback = cupsGetDefault2(http.get());
        if (!fallback)
            return 0;
        destination = fallback;
    }
    cups_job_t *jobs = nullptr;
    // The 0 asks for the jobs of all users, not just the current one. A failure gives a negative
    // count, turned into 0 below, so a caller cannot tell it from an empty queue.
    const int count = cupsGetJobs2(http.get(), &jobs, destination.constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count > 0 ? count : 0, jobs);
    return count > 0 ? count : 0;
}

void sendToDevice(const QByteArray &job, const QString &device)
{
    QFile f(device);
    // Unbuffered, so a device error shows in the result of write and not only when the file is
    // closed.
    if (!f.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        throw OutputError(QStringLiteral("Não foi possível abrir a porta de impressão %1: %2").arg(device, f.errorString()));
    if (f.write(job) != job.size())
        throw OutputError(QStringLiteral("Falha ao enviar a impressão à porta %1: %2").arg(device, f.errorString()));
}

void sendToFile(const QByteArray &job, const QString &path)
{
    QFile f(path);
    // The write is buffered, so a full disk may only show at the flush; that is why its result
    // counts too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(job) != job.size() || !f.flush())
        throw OutputError(QStringLiteral("Não foi possível gravar a impressão em %1: %2").arg(path, f.errorString()));
}

} // namespace korva::dotmatrix
