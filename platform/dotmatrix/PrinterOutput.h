#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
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
// The job written to a device that must exist already (a printer port such as /dev/usb/lp0); nothing is
// created under a mistyped name.
void sendToDevice(const QByteArray &job, const QString &device);
// The job written to a file, replacing what it held.
void sendToFile(const QByteArray &job, const QString &path);

} // namespace korva::dotmatrix
