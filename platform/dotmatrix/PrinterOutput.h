#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korva::dotmatrix {

// A job that could not be handed to its destination; what() is the Portuguese message.
class OutputError : public core::Error
{
public:
    using core::Error::Error;
};

// A raw job to a CUPS queue through the CUPS API (the scheduler of CUPS_SERVER or the client settings; no
// program is run), each wait bounded. An empty queue is the scheduler's default destination.
void sendToQueue(const QByteArray &job, const QString &queue, const QString &title);
// A file (a PDF, a text) to a CUPS queue in the same way; the scheduler tells its kind from its contents.
void sendFileToQueue(const QString &path, const QString &queue, const QString &title);

// One option of a job, as the scheduler takes it ("media" = "Custom.180x180mm" for a paper of that size).
struct JobOption
{
    QString name;
    QString value;
};
// The file as one job with the options given, which apply to this job only (the queue's defaults stay as
// they are); returns the job's id at the scheduler.
int sendFileToQueue(const QString &path, const QString &queue, const QString &title, const QList<JobOption> &options);
// Jobs of the queue (empty: the default destination) not finished yet; 0 when the scheduler cannot be reached
// or does not know the queue.
int pendingJobCount(const QString &queue);
// The job written to a device that must exist already (a printer port such as /dev/usb/lp0); nothing is
// created under a mistyped name.
void sendToDevice(const QByteArray &job, const QString &device);
// The job written to a file, replacing what it held.
void sendToFile(const QByteArray &job, const QString &path);

} // namespace korva::dotmatrix
