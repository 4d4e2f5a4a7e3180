/*
 * Lets printing code run against a loopback IPP server inside the test process, and shows the test
 * what was sent. start() opens the port and starts a thread that takes one connection at a time,
 * cuts its bytes into HTTP requests, decodes each body as IPP and sends the reply back on the same
 * connection. The test points the print library at server() once start() has returned true,
 * prints, then reads documents() and jobs(). Those two share their data with the thread under one
 * mutex, and the destructor ends the thread.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <cups/ipp.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace korva::test {

// A print scheduler that answers at once: an IPP server on a loopback port, in a thread of its own, with
// one raw queue "korva_teste" that is also the default destination. It answers CUPS-Get-Default,
// CUPS-Get-Printers and Get-Printer-Attributes with the queue's description, Create-Job and Send-Document
// (keeping the document's bytes as they came) and any other operation with "successful-ok", over HTTP/1.1 with "Expect: 100-continue" and chunked bodies as the print library sends
// them. The requests are read with the IPP codec of the print library; no scheduler process is started, so
// a loaded machine does not make a job wait.
class ImmediatePrintQueue
{
public:
    ImmediatePrintQueue() = default;
    // The thread works through this object's address and the object owns the listening socket, so
    // it can be neither copied nor moved.
    ImmediatePrintQueue(const ImmediatePrintQueue &) = delete;
    ImmediatePrintQueue &operator=(const ImmediatePrintQueue &) = delete;
    ~ImmediatePrintQueue()
    {
        // Set before the shutdown, so that the thread finds it when accept() or the current
        // request returns. shutdown() is what wakes a thread blocked in accept(); one that is
        // waiting on a silent peer comes back when its receive timeout ends.
        m_stop = true;
        if (m_listener >= 0) {
            ::shutdown(m_listener, SHUT_RDWR);
            ::close(m_listener);
        }
        // There is no thread to join if start() was not called or failed before creating it.
        if (m_thread.joinable())
            m_thread.join();
    }

    // Call it once per object, before server(): until then the port is 0. On false the destructor
    // still closes whatever socket was opened.
    bool start()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_listener < 0)
            return false;
        // The zeroed address asks for port 0, so the system picks a free one and getsockname()
        // reads it back; tests running side by side do not collide.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&a), &n) != 0)
            return false;
        m_port = ntohs(a.sin_port);
        // Started last, with the socket already listening and m_port set: the thread reads both
        // without a lock, and an early client waits in the backlog.
        m_thread = std::thread([this] { serve(); });
        return true;
    }
    // The value of CUPS_SERVER that reaches it.
    QByteArray server() const { return QByteArray("127.0.0.1:") + QByteArray::number(m_port); }

    // The documents' bytes received so far, one job after the other; and the jobs created.
    QByteArray documents() const
    {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_documents;
    }
    int jobs() const
    {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_jobs;
    }

private:
    struct Reader
    {
        const QByteArray *data;
        // Once the attributes are read, this is the offset of the first byte after them, where the
        // document's data starts.
        int pos;
    };
    static ssize_t readIpp(void *ctx, ipp_uchar_t *buffer, size_t bytes)
    {
        auto *r = static_cast<Reader *>(ctx);
        const size_t left = size_t(r->data->size() - r->pos);
        // Never gives more than is left: with 10 bytes in the body, two reads of 8 return 8 and
        // then 2, and a further one returns 0, the end of the input.
        const size_t n = bytes < left ? bytes : left;
        std::memcpy(buffer, r->data->constData() + r->pos, n);
        r->pos += int(n);
        return ssize_t(n);
    }
    static ssize_t writeIpp(void *ctx, ipp_uchar_t *buffer, size_t bytes)
    {
        static_cast<QByteArray *>(ctx)->append(reinterpret_cast<const char *>(buffer), qsizetype(bytes));
        return ssize_t(bytes);
    }

    void serve()
    {
        while (!m_stop) {
            const int peer = ::accept(m_listener, nullptr, nullptr);
            if (peer < 0)
                return;
            // A peer silent for ten seconds makes recv() fail, which drops the connection. This
            // frees the thread for the next client and bounds the destructor's wait.
            timeval t{10, 0};
            ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
            // Kept for the whole connection, because one read may bring the end of a request
            // together with the start of the next.
            QByteArray pending;
            while (!m_stop && request(peer, pending)) {
            }
            ::close(peer);
        }
    }

    // Reads more bytes into `pending`; false when the peer closed or went silent.
    static bool more(int peer, QByteArray &pending)
    {
        char buffer[65536];
        const ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        pending.append(buffer, qsizetype(n));
        return true;
    }
    static void sendAll(int peer, const QByteArray &bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
            // to a closed peer into an error instead of a SIGPIPE, which would end the test
            // process.
            const ssize_t n = ::send(peer, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    // One HTTP request and its answer; false when the connection ended.
    bool request(int peer, QByteArray &pending)
    {
        qsizetype end;
        while ((end = pending.indexOf("\r\n\r\n")) < 0)
            if (!more(peer, pending))
                return false;
        // Lower-cased so that names and values compare whatever their case; header() must
        // therefore be given lower-case names.
        const QByteArray head = pending.left(end).toLower();
        pending.remove(0, end + 4);
        auto header = [&head](const char *name) {
            // The leading line break ties the match to the start of a line, so a name inside
            // another header's value is not taken for it.
            const QByteArray key = QByteArray("\r\n") + name + ':';
            const qsizetype at = head.indexOf(key);
            if (at < 0)
                return QByteArray();
            const qsizetype from = at + key.size();
            const qsizetype to = head.indexOf("\r\n", from);
            // The last header has no line break after it, since the head was cut before the blank
            // line; -1 then takes all that remains.
            return head.mid(from, to < 0 ? -1 : to - from).trimmed();
        };
        if (!head.startsWith("post ")) {
            sendAll(peer, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
            return true;
        }
        // Must go out before the body is read: a client that sent this header may hold the body
        // back until it gets the answer.
        if (header("expect") == "100-continue")
            sendAll(peer, "HTTP/1.1 100 Continue\r\n\r\n");
        QByteArray body;
        if (header("transfer-encoding") == "chunked") {
            for (;;) {
                qsizetype line;
                while ((line = pending.indexOf("\r\n")) < 0)
                    if (!more(peer, pending))
                        return false;
                bool ok = false;
                const qsizetype size = pending.left(line).split(';').front().trimmed().toLongLong(&ok, 16);
                if (!ok)
                    return false;
                // Waits for the size line, the data and the line break after each. For
                // "5\r\nhello\r\n", line is 1 and size 5: 10 bytes are needed, the data is taken
                // from offset 3, and all 10 are removed. The chunk of size 0 ends the body.
                while (pending.size() < line + 2 + size + 2)
                    if (!more(peer, pending))
                        return false;
                body += pending.mid(line + 2, size);
                pending.remove(0, line + 2 + size + 2);
                if (size == 0)
                    break;
            }
        } else {
            // Without this header the length is 0 and the body empty, which answer() rejects as a
            // bad request.
            const qsizetype length = header("content-length").toLongLong();
            while (pending.size() < length)
                if (!more(peer, pending))
                    return false;
            body = pending.left(length);
            pending.remove(0, length);
        }
        sendAll(peer, answer(body));
        return true;
    }

    QByteArray answer(const QByteArray &body)
    {
        ipp_t *in = ippNew();
        Reader r{&body, 0};
        const ipp_state_t state = ippReadIO(&r, readIpp, 1, nullptr, in);
        ipp_t *out = ippNew();
        ippSetVersion(out, 2, 0);
        ippSetRequestId(out, ippGetRequestId(in));
        // IPP wants the charset and then the language as the first attributes of a message, so
        // these two stay ahead of the rest.
        ippAddString(out, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr, "utf-8");
        ippAddString(out, IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "attributes-natural-language", nullptr, "en");
        // The codec reaches the data state only after the end-of-attributes tag; a truncated or
        // malformed message stops short of it.
        if (state != IPP_STATE_DATA) {
            ippSetStatusCode(out, IPP_STATUS_ERROR_BAD_REQUEST);
        } else {
            ippSetStatusCode(out, IPP_STATUS_OK);
            switch (int(ippGetOperation(in))) {
            case IPP_OP_CUPS_GET_DEFAULT:
            case IPP_OP_CUPS_GET_PRINTERS:
            case IPP_OP_GET_PRINTER_ATTRIBUTES:
                impressora(out);
                break;
            case IPP_OP_CREATE_JOB: {
                std::lock_guard<std::mutex> g(m_mutex);
                ++m_jobs;
                // The running count doubles as the job's id: the first job is 1, the second 2.
                ippAddInteger(out, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", m_jobs);
                ippAddInteger(out, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_PENDING);
                break;
            }
            case IPP_OP_SEND_DOCUMENT: {
                std::lock_guard<std::mutex> g(m_mutex);
                // What follows the IPP attributes is the document itself, appended with no
                // separator. The reply names the latest job created, whatever id the request
                // carries.
                m_documents += body.mid(r.pos);
                ippAddInteger(out, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", m_jobs);
                ippAddInteger(out, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_PENDING);
                break;
            }
            default:
                break;
            }
        }
        QByteArray ipp;
        // The writer continues from the message's state; idle makes it begin with the header.
        ippSetState(out, IPP_STATE_IDLE);
        ippWriteIO(&ipp, writeIpp, 1, nullptr, out);
        ippDelete(in);
        ippDelete(out);
        return QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: ") + QByteArray::number(ipp.size()) + "\r\n\r\n" +
               ipp;
    }

    // The queue's description: what the print library reads of a destination before it creates a job there.
    void impressora(ipp_t *out) const
    {
        // Points back at this same server, so the job for the queue arrives here too.
        const QByteArray uri = "ipp://" + server() + "/printers/korva_teste";
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "korva_teste");
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr, uri.constData());
        // Only reported to the client; nothing in this class connects to it.
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, "socket://127.0.0.1:9100");
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, "korva_teste");
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-make-and-model", nullptr, "Local Raw Printer");
        ippAddInteger(out, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        ippAddBoolean(out, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippAddInteger(out, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-type", 0x4); // a local black-and-white printer
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_MIMETYPE, "document-format-supported", nullptr, "application/octet-stream");
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_MIMETYPE, "document-format-default", nullptr, "application/octet-stream");
        const int operacoes[] = {IPP_OP_PRINT_JOB, IPP_OP_VALIDATE_JOB, IPP_OP_CREATE_JOB, IPP_OP_SEND_DOCUMENT, IPP_OP_CANCEL_JOB,
                                 IPP_OP_GET_JOB_ATTRIBUTES, IPP_OP_GET_JOBS, IPP_OP_GET_PRINTER_ATTRIBUTES};
        ippAddIntegers(out, IPP_TAG_PRINTER, IPP_TAG_ENUM, "operations-supported", int(sizeof operacoes / sizeof *operacoes), operacoes);
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_CHARSET, "charset-configured", nullptr, "utf-8");
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_CHARSET, "charset-supported", nullptr, "utf-8");
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_LANGUAGE, "natural-language-configured", nullptr, "en");
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_LANGUAGE, "generated-natural-language-supported", nullptr, "en");
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "ipp-versions-supported", nullptr, "2.0");
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "uri-security-supported", nullptr, "none");
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "uri-authentication-supported", nullptr, "none");
        ippAddString(out, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "job-creation-attributes-supported", nullptr, "copies");
        ippAddBoolean(out, IPP_TAG_PRINTER, "multiple-document-jobs-supported", 0);
    }

    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    // Written by the destroying thread and read by the serving one.
    std::atomic<bool> m_stop{false};
    // Guards m_documents and m_jobs; mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    QByteArray m_documents;
    int m_jobs = 0;
};

} // namespace korva::test
