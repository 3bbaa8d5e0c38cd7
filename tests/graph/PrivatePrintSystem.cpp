/*
 * Runs a private CUPS daemon for tests out of a temporary folder that holds its configuration,
 * spool, logs and printed files. The constructor makes the folder, WriteConfiguration fills it,
 * and Start launches cupsd and points this process's CUPS calls at the folder's socket through
 * CUPS_SERVER. Each step runs only if the one before it succeeded, and the first failure is kept
 * as text in failure. The destructor stops the daemon before it deletes the folder.
 */
#include "PrivatePrintSystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <utility>

namespace {

// Every queue is built from this description; if it cannot be read, WriteConfiguration fails and
// no daemon is started.
const QString genericPdfPrinter =
    QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");

// One printers.conf entry per row: state and accepting are copied verbatim, and an empty
// stateMessage drops the StateMessage line.
struct Queue {
    const char* name;
    const char* state;
    const char* accepting;
    const char* stateMessage;
};
// The first row has to be a queue that answers once the daemon is up, because QueueAnswers asks
// for it.
const Queue queues[] = {
    {"Pdf", "Idle", "Yes", ""},
    {"Stopped", "Stopped", "Yes", "Došel toner"},
    {"Rejecting", "Idle", "No", "V opravě"},
};

// Returns true only if the file opened for writing, which truncates it, and every byte was
// written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Polls every 50 ms and tests the condition before the clock, so it runs at least once even for
// zero, and once more after the last sleep. With 20000 it gives up after roughly 400 failed polls.
bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > milliseconds) {
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

// Once CUPS_SERVER is set, the default server is the private socket, so a null answer means the
// daemon is not answering yet. The dest is freed with a count of zero when there is none.
bool QueueAnswers() {
    cups_dest_t* queue = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queues[0].name, nullptr);
    cupsFreeDests(queue != nullptr ? 1 : 0, queue);
    return queue != nullptr;
}

} // namespace

PrivatePrintSystem::PrivatePrintSystem() {
    // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name
    // afterwards.
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/vaskolin-cups-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        failure = QStringLiteral("cannot create a folder for the daemon");
        return;
    }
    // The destructor skips removal while folder is still empty.
    folder = QString::fromLocal8Bit(pattern);
    // A daemon started by root runs its filters as the user lp, who must
    // reach the queues' files in here.
    ::chmod(pattern.constData(), 0711);
    // On any failure daemon stays null and failure holds the reason.
    if (WriteConfiguration()) {
        Start();
    }
}

// Stops the daemon before its folder is removed. It gets SIGTERM and ten seconds to exit, then a
// kill and an unbounded wait.
PrivatePrintSystem::~PrivatePrintSystem() {
    if (daemon) {
        daemon->terminate();
        if (!daemon->waitForFinished(10000)) {
            daemon->kill();
            daemon->waitForFinished();
        }
    }
    if (!folder.isEmpty()) {
        QDir(folder).removeRecursively();
    }
}

bool PrivatePrintSystem::WriteConfiguration() {
    // Every folder that the settings below point into must exist before cupsd starts.
    for (const char* sub : {"etc/ppd", "spool", "tmp", "cache", "state", "log", "out"}) {
        QDir().mkpath(folder + QLatin1Char('/') + QLatin1String(sub));
    }
    const QByteArray root = folder.toLocal8Bit();
    const std::pair<const char*, const char*> folders[] = {
        {"ServerRoot", "/etc"},
        {"RequestRoot", "/spool"},
        {"TempDir", "/tmp"},
        {"CacheDir", "/cache"},
        {"StateDir", "/state"},
        {"ErrorLog", "/log/error_log"},
        {"AccessLog", "/log/access_log"},
        {"PageLog", "/log/page_log"},
        {"Printcap", "/state/printcap"},
    };
    // FileDevice Yes allows the file: device URIs used below. Each pair then becomes a line such
    // as "ServerRoot <folder>/etc".
    QByteArray files = "FileDevice Yes\n";
    for (const auto& [setting, path] : folders) {
        files += setting + QByteArray(" ") + root + path + "\n";
    }
    // The daemon listens only on a socket inside the folder and lets every request through without
    // authentication.
    const QByteArray daemonSettings = "Listen " + root + "/cups.sock\n" +
                                      "Browsing No\nWebInterface No\nLogLevel warn\n"
                                      "DefaultAuthType None\n"
                                      "<Policy default>\n<Limit All>\nOrder allow,deny\n"
                                      "Allow all\n</Limit>\n</Policy>\n";
    QByteArray printers;
    QFile model(genericPdfPrinter);
    if (!model.open(QIODevice::ReadOnly)) {
        failure = genericPdfPrinter + QStringLiteral(" is missing; run scripts/install-deps");
        return false;
    }
    // The model's paper is Letter, and it wraps its PDF in printer job
    // language for a printer; the queues want A4 and a plain PDF file.
    QByteArray a4;
    while (!model.atEnd()) {
        const QByteArray line = model.readLine();
        if (!line.startsWith("*JCLBegin") && !line.startsWith("*JCLToPDFInterpreter") &&
            !line.startsWith("*JCLEnd")) {
            a4 += line;
        }
    }
    // Only the exact form with one space, such as "*DefaultPageSize: Letter", becomes A4.
    for (const char* key : {"PageSize", "PageRegion", "ImageableArea", "PaperDimension"}) {
        a4.replace("*Default" + QByteArray(key) + ": Letter",
                   "*Default" + QByteArray(key) + ": A4");
    }
    for (const Queue& queue : queues) {
        const QByteArray name = queue.name;
        const QByteArray stateMessage = queue.stateMessage;
        printers += "<Printer " + name + ">\nDeviceURI file://" + root + "/out/" + name +
                    ".pdf\nState " + queue.state +
                    (stateMessage.isEmpty() ? QByteArray() : "\nStateMessage " + stateMessage) +
                    "\nAccepting " + queue.accepting + "\nShared No\n</Printer>\n";
        if (!WriteFile(folder + QStringLiteral("/etc/ppd/") + QLatin1String(name) +
                           QStringLiteral(".ppd"),
                       a4)) {
            failure = QStringLiteral("cannot write the queues' printer description");
            return false;
        }
    }
    if (!WriteFile(folder + QStringLiteral("/etc/cups-files.conf"), files) ||
        !WriteFile(folder + QStringLiteral("/etc/cupsd.conf"), daemonSettings) ||
        !WriteFile(folder + QStringLiteral("/etc/printers.conf"), printers)) {
        failure = QStringLiteral("cannot write the daemon's configuration");
        return false;
    }
    return true;
}

bool PrivatePrintSystem::Start() {
    // Searches only these two folders, not PATH.
    const QString cupsd = QStandardPaths::findExecutable(
        QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    if (cupsd.isEmpty()) {
        failure = QStringLiteral("cupsd is missing; run scripts/install-deps");
        return false;
    }
    const QString socket = folder + QStringLiteral("/cups.sock");
    // Set before the daemon starts, so that every later CUPS_HTTP_DEFAULT call in this process
    // reaches this daemon.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    daemon = std::make_unique<QProcess>();
    daemon->setProcessChannelMode(QProcess::ForwardedChannels);
    // -f keeps cupsd in the foreground, where QProcess owns it; -c and -s name the two generated
    // files.
    daemon->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"),
                          folder + QStringLiteral("/etc/cupsd.conf"), QStringLiteral("-s"),
                          folder + QStringLiteral("/etc/cups-files.conf")});
    // A started process is not enough: the daemon must also answer for the first queue within
    // twenty seconds.
    const bool answering = daemon->waitForStarted(10000) && WaitFor(QueueAnswers, 20000);
    if (!answering) {
        failure = QStringLiteral("cupsd did not answer on ") + socket + QStringLiteral("; see ") +
                  folder + QStringLiteral("/log/error_log");
        return false;
    }
    return true;
}

QString PrivatePrintSystem::OutputOf(const QString& queue) const {
    // Matches the DeviceURI that WriteConfiguration wrote for the queue.
    return folder + QStringLiteral("/out/") + queue + QStringLiteral(".pdf");
}

int PrivatePrintSystem::JobsOf(const QString& queue) const {
    cups_job_t* jobs = nullptr;
    // The 0 counts jobs of every user, and completed jobs are included.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toLocal8Bit().constData(), 0,
                                   CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
}

bool PrivatePrintSystem::WaitUntilIdle(const QString& queue) const {
    // Asks the daemon afresh on every poll, for up to sixty seconds, until no job of the queue is
    // pending or processing.
    return WaitFor(
        [&] {
            cups_job_t* jobs = nullptr;
            const int active =
                cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toLocal8Bit().constData(), 0,
                             CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(active, jobs);
            return active == 0;
        },
        60000);
}
