#include "link/CupsChannel.h"

#include "link/NetworkDevices.h"

#include "link/CupsLibrary.h"
#include "link/NameLookup.h"
#include "link/TcpChannel.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int localConnectionError(const char *server);

// Every caller below has made sure the library is there: the channel when it opens, the list of
// queues before it asks.
const CupsLibrary &cups()
{
    return *cupsLibrary();
}

// The print system's own words for what went wrong last on this thread.
QString lastPrintSystemError()
{
    return QString::fromUtf8(cups().lastErrorString());
}

// Gives up on a wait of the print system's connection once its time-out has passed, rather than
// wait again.
int giveUp(http_t *, void *)
{
    return 0;
}

// A job must never stop for a password prompt on the terminal: without a password the print
// system refuses, and that is reported.
const char *noPassword(const char *, http_t *, const char *, const char *, void *)
{
    return nullptr;
}

// Why the print system did not take the connection. The client library leaves no usable errno, so
// the print system is asked once more, directly: on its local socket, or (as the client library
// names a print system that has no socket here, "localhost" among them) at its address and port,
// looked up and connected to within the same limits.
struct Unreached {
    int error = 0;
    int lookupError = 0;
    bool timedOut = false; // the look-up or the connection had no answer within the limit
};

Unreached connectionError(const char *server, int port)
{
    Unreached why;
    if (server[0] != '/') {
        const LookupResult found = lookUpHost(QString::fromUtf8(server), quint16(port), PrintSystemLimit);
        if (found.addresses.empty()) {
            why.lookupError = found.error != 0 ? found.error : EAI_NONAME;
            why.timedOut = found.timedOut;
            return why;
        }
        const int fd = connectWithin(found.addresses, PrintSystemLimit, why.error);
        if (fd >= 0) {
            ::close(fd);
            // Answering now, but not a moment ago: the print system was starting or stopping.
            why.error = ECONNREFUSED;
        }
        why.timedOut = why.error == ETIMEDOUT;
        return why;
    }
    why.error = localConnectionError(server);
    return why;
}

int localConnectionError(const char *server)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(server) >= sizeof address.sun_path)
        return ENAMETOOLONG;
    std::strcpy(address.sun_path, server);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return errno;
    const int error =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 ? 0 : errno;
    ::close(fd);
    // Answering now, but not a moment ago: the print system was starting or stopping.
    return error != 0 ? error : ECONNREFUSED;
}

http_t *connectToPrintSystem(Unreached &why)
{
    cups().setPasswordCB2(noPassword, nullptr);
    // The client library keeps the print system it named first; each connection asks afresh
    // (CUPS_SERVER, else the client configuration), as a new program would.
    cups().setServer(nullptr);
    errno = 0;
    http_t *http = cups().connect2(cups().server(), cups().port(), nullptr, AF_UNSPEC, cups().encryption(), 1,
                                   int(PrintSystemLimit.count()), nullptr);
    if (!http) {
        why = connectionError(cups().server(), cups().port());
        return nullptr;
    }
    cups().setTimeout(http, double(PrintSystemLimit.count()) / 1000.0, giveUp, nullptr);
    return http;
}

// The print system as the messages name it: its local socket, or its computer with the port.
QString printSystemAddress()
{
    const QString server = QString::fromUtf8(cups().server());
    if (server.startsWith(QLatin1Char('/')))
        return server;
    const QString host =
        server.contains(QLatin1Char(':')) ? QLatin1Char('[') + server + QLatin1Char(']') : server;
    return host + QLatin1Char(':') + QString::number(cups().port());
}

struct HttpCloser {
    void operator()(http_t *http) const { cups().close(http); }
};
using HttpConnection = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
    void operator()(ipp_t *ipp) const { cups().deleteMessage(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

QString printerUri(const QByteArray &queue)
{
    char uri[HTTP_MAX_URI];
    cups().assembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups().port(),
                        "/printers/%s", queue.constData());
    return QString::fromUtf8(uri);
}

struct QueueState {
    ipp_status_t status = IPP_STATUS_OK;
    QString error; // the print system's words when the question failed
    bool stopped = false;
    bool accepting = true;
    QString message; // what the queue says about its state
};

QueueState askQueue(http_t *http, const QByteArray &queue)
{
    IppMessage request(cups().newRequest(IPP_OP_GET_PRINTER_ATTRIBUTES));
    cups().addString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                     printerUri(queue).toUtf8().constData());
    static const char *const wanted[] = {"printer-state", "printer-state-message",
                                         "printer-is-accepting-jobs"};
    cups().addStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      int(sizeof wanted / sizeof *wanted), nullptr, wanted);
    // cupsDoRequest takes the request and frees it.
    IppMessage response(cups().doRequest(http, request.release(), "/"));
    QueueState state;
    state.status = cups().lastError();
    if (!response || state.status > IPP_STATUS_OK_CONFLICTING) {
        state.error = lastPrintSystemError();
        return state;
    }
    if (ipp_attribute_t *printerState = cups().findAttribute(response.get(), "printer-state", IPP_TAG_ENUM))
        state.stopped = cups().getInteger(printerState, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t *accepting =
            cups().findAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        state.accepting = cups().getBoolean(accepting, 0) != 0;
    if (ipp_attribute_t *message =
            cups().findAttribute(response.get(), "printer-state-message", IPP_TAG_TEXT))
        state.message = QString::fromUtf8(cups().getString(message, 0, nullptr));
    return state;
}

// What the print system says of a job it was given: whether it holds it to print (pending, held,
// printing, stopped with its printer, or printed), and how many documents and kilobytes it holds.
struct JobState {
    bool answered = false;
    ipp_jstate_t state = IPP_JSTATE_ABORTED;
    int documents = 0;
    int kilobytes = -1; // -1: not said
    bool keeps() const { return answered && state != IPP_JSTATE_CANCELED && state != IPP_JSTATE_ABORTED; }
};

JobState askJob(http_t *http, int job)
{
    char uri[HTTP_MAX_URI];
    cups().assembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups().port(),
                        "/jobs/%d", job);
    IppMessage request(cups().newRequest(IPP_OP_GET_JOB_ATTRIBUTES));
    cups().addString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    static const char *const wanted[] = {"job-state", "number-of-documents", "job-k-octets"};
    cups().addStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      int(sizeof wanted / sizeof *wanted), nullptr, wanted);
    IppMessage response(cups().doRequest(http, request.release(), "/"));
    JobState state;
    if (!response || cups().lastError() > IPP_STATUS_OK_CONFLICTING || cups().error(http) != 0)
        return state;
    ipp_attribute_t *jobState = cups().findAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    if (!jobState)
        return state;
    state.answered = true;
    state.state = ipp_jstate_t(cups().getInteger(jobState, 0));
    if (ipp_attribute_t *documents =
            cups().findAttribute(response.get(), "number-of-documents", IPP_TAG_INTEGER))
        state.documents = cups().getInteger(documents, 0);
    if (ipp_attribute_t *size = cups().findAttribute(response.get(), "job-k-octets", IPP_TAG_INTEGER))
        state.kilobytes = cups().getInteger(size, 0);
    return state;
}

void cancelJob(const QByteArray &queue, int job)
{
    Unreached why;
    if (HttpConnection http{connectToPrintSystem(why)})
        cups().cancelJob2(http.get(), queue.constData(), job, 0);
}

} // namespace

struct CupsChannel::Connection {
    HttpConnection http;
    QByteArray queue;
    int job = 0;
};

CupsChannel::CupsChannel(PortDeviceMap devices) : m_devices(std::move(devices)) {}

CupsChannel::~CupsChannel()
{
    release();
}

bool CupsChannel::isOpen() const
{
    return m_connection != nullptr;
}

PortFailure CupsChannel::failureAt(PortStep step, int error) const
{
    PortFailure failure = m_failures.at(step, error);
    // A job that fails is cancelled, or was never made: none of it reaches the printer.
    failure.written = 0;
    failure.length = m_given;
    failure.server = cupsLibrary() ? printSystemAddress() : QString::fromLatin1(CupsLibraryName);
    return failure;
}

PortResult CupsChannel::refused(PortStep step, QueueProblem problem, const QString &reason) const
{
    PortFailure failure = failureAt(step, 0);
    failure.queue = problem;
    failure.reason = reason;
    return describedFailure(std::move(failure));
}

// The last request failed: a queue that is not there or takes no jobs, a connection that broke or
// timed out, or another refusal in the print system's words.
PortResult CupsChannel::printSystemFailure(PortStep step) const
{
    switch (cups().lastError()) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return refused(step, QueueProblem::NoQueue, lastPrintSystemError());
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return refused(step, QueueProblem::NotAccepting, lastPrintSystemError());
    default:
        break;
    }
    if (m_connection && cups().error(m_connection->http.get()) != 0) {
        PortFailure failure = failureAt(step, cups().error(m_connection->http.get()));
        if (failure.error == ETIMEDOUT)
            failure.limitMs = int(PrintSystemLimit.count());
        return describedFailure(std::move(failure));
    }
    return refused(step, QueueProblem::Refused, lastPrintSystemError());
}

PortResult CupsChannel::dropped(PortResult result)
{
    release();
    return result;
}

PortResult CupsChannel::OpenPort(const QString &name)
{
    release();
    m_failures.setTarget(name, m_devices.devicePath(name));
    m_broken = false;
    m_given = 0;
    const auto queue = parseQueueName(m_failures.device());
    if (!queue)
        return m_failures.refused(DeviceRefusal::NotAnAddress);
    m_queue = *queue;

    if (!cupsLibrary()) {
        // The print system's client is not installed: say so as for a print system that is not there.
        return describedFailure(failureAt(PortStep::Open, ELIBACC));
    }
    Unreached why;
    HttpConnection http(connectToPrintSystem(why));
    if (!http) {
        PortFailure failure = failureAt(PortStep::Open, why.error);
        failure.lookupError = why.lookupError;
        if (why.timedOut)
            failure.limitMs = int(PrintSystemLimit.count());
        return describedFailure(std::move(failure));
    }
    m_connection = std::make_unique<Connection>();
    m_connection->http = std::move(http);
    m_connection->queue = m_queue.toUtf8();
    http_t *connection = m_connection->http.get();
    const char *queueName = m_connection->queue.constData();

    // A stopped queue would keep the job and print it whenever someone starts it again: by then
    // these settings may be long out of date.
    const QueueState state = askQueue(connection, m_connection->queue);
    if (state.status > IPP_STATUS_OK_CONFLICTING)
        return dropped(printSystemFailure(PortStep::Open));
    if (state.stopped)
        return dropped(refused(PortStep::Open, QueueProblem::Stopped, state.message));
    if (!state.accepting)
        return dropped(refused(PortStep::Open, QueueProblem::NotAccepting, state.message));

    m_connection->job = cups().createJob(connection, queueName, "Veltrane", 0, nullptr);
    if (m_connection->job == 0)
        return dropped(printSystemFailure(PortStep::Open));
    if (cups().startDocument(connection, queueName, m_connection->job, "Veltrane", CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        return dropped(printSystemFailure(PortStep::Open));
    return {};
}

PortResult CupsChannel::ConfigurePort()
{
    if (!isOpen())
        return m_failures.notOpen(PortStep::Configure);
    return {};
}

PortResult CupsChannel::SendString(const QByteArray &text)
{
    if (!isOpen())
        return m_failures.notOpen(PortStep::Write);
    if (m_broken)
        return m_failures.broken(PortStep::Write);
    // An empty piece of a chunked request would end the document.
    if (text.isEmpty())
        return {};
    m_given += text.size();
    if (cups().writeRequestData(m_connection->http.get(), text.constData(), size_t(text.size())) ==
        HTTP_STATUS_CONTINUE)
        return {};
    m_broken = true;
    return printSystemFailure(PortStep::Write);
}

PortResult CupsChannel::ClosePort()
{
    if (!isOpen())
        return m_failures.notOpen(PortStep::Close);
    // The write that failed is the failure that counts; the job is only dropped.
    if (m_broken)
        return dropped(m_failures.broken(PortStep::Close));
    http_t *http = m_connection->http.get();
    // The answer to the end of the document may never come (a print system that stopped or went
    // away meanwhile); the library then says nothing useful of the document, so the connection's
    // own error and the job's state decide. A job counts only once the print system says it holds
    // all of it.
    const ipp_status_t finished = cups().finishDocument(http, m_connection->queue.constData());
    if (cups().error(http) != 0 || finished > IPP_STATUS_OK_CONFLICTING)
        return dropped(printSystemFailure(PortStep::Close));
    const JobState job = askJob(http, m_connection->job);
    if (!job.answered)
        return dropped(printSystemFailure(PortStep::Close));
    const qsizetype kilobytes = (m_given + 1023) / 1024;
    if (!job.keeps() || job.documents < 1 || (job.kilobytes >= 0 && job.kilobytes < kilobytes))
        return dropped(refused(PortStep::Close, QueueProblem::Refused,
                               QStringLiteral("job %1 holds no complete document").arg(m_connection->job)));

    const int number = m_connection->job;
    m_connection.reset();
    return PortResult::queuedAs(number);
}

void CupsChannel::release() noexcept
{
    if (!m_connection)
        return;
    const QByteArray queue = m_connection->queue;
    const int job = m_connection->job;
    // The job's document is broken off with its connection; the job itself goes on a new one.
    m_connection.reset();
    if (job != 0)
        cancelJob(queue, job);
}

std::optional<QStringList> printQueues()
{
    if (!cupsLibrary())
        return std::nullopt;
    Unreached why;
    HttpConnection http(connectToPrintSystem(why));
    if (!http)
        return std::nullopt;
    QStringList names;
    for (const ipp_op_t operation : {IPP_OP_CUPS_GET_PRINTERS, IPP_OP_CUPS_GET_CLASSES}) {
        IppMessage request(cups().newRequest(operation));
        cups().addString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                         "printer-name");
        IppMessage response(cups().doRequest(http.get(), request.release(), "/"));
        // No queue of a kind answers "not found".
        if (!response) {
            if (cups().lastError() == IPP_STATUS_ERROR_NOT_FOUND)
                continue;
            return std::nullopt;
        }
        for (ipp_attribute_t *name = cups().findAttribute(response.get(), "printer-name", IPP_TAG_NAME); name;
             name = cups().findNextAttribute(response.get(), "printer-name", IPP_TAG_NAME))
            names << QString::fromUtf8(cups().getString(name, 0, nullptr));
    }
    return names;
}
