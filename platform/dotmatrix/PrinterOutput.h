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

// A raw job to a CUPS queue through the `lp` command (arguments passed as a list, the job on its
// standard input; no shell). An empty queue is the system's default destination.
void sendToQueue(const QByteArray &job, const QString &queue, const QString &title);
// The job written to a device that must exist already (a printer port such as /dev/usb/lp0); nothing is
// created under a mistyped name.
void sendToDevice(const QByteArray &job, const QString &device);
// The job written to a file, replacing what it held.
void sendToFile(const QByteArray &job, const QString &path);

// The program run for the queue ("lp" unless set otherwise, e.g. in tests).
void setQueueProgram(const QString &program);

} // namespace korva::dotmatrix
