/*
 * Looks for updates by running the maintenance tool as a child process and reading the XML it
 * prints. The readyChanged signal of the application information enables updates and arms a
 * delayed check; checkUpdates() writes the repository list and starts the tool, and onFinished()
 * parses the answer and publishes it through the properties. A listed component other than the
 * application's own also starts the updater at once, without a request from outside. Checks share
 * one QProcess, so they cannot overlap, and m_updateEnabled must be true before a check or the
 * updater can start.
 */
#include "updatemgr.h"

#include "applicationinfo.h"
#include "buildinfo.h"
#include "mainapplogger.h"
#include "systemcommand.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace
{

// The component whose update is only announced by its version; onFinished() starts the updater for
// a component of any other name.
const QString applicationComponent = QStringLiteral("KESTRALUM");

constexpr int checkDelayMs = 5000;

struct Component {
    QString name;
    QString version;
    qint64 size = 0;
};

// The components listed by the maintenance tool: the element children with a non-empty name of
// the first "updates" element. False when the output is not a well-formed XML document.
bool parseComponents(const QByteArray &p_output, QVector<Component> &p_components)
{
    QXmlStreamReader reader(p_output);
    bool inUpdates = false;
    bool updatesSeen = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (inUpdates) {
                const QXmlStreamAttributes attributes = reader.attributes();
                Component component;
                component.name = attributes.value(QStringLiteral("name")).toString();
                component.version = attributes.value(QStringLiteral("version")).toString();
                bool ok = false;
                component.size = attributes.value(QStringLiteral("size")).toLongLong(&ok);
                // A missing or unreadable size counts as 0 and does not drop the component from
                // the list.
                if (!ok)
                    component.size = 0;
                if (!component.name.isEmpty())
                    p_components << component;
                // Moves on to the component's own end tag, whatever it contains. The next end tag
                // the loop itself meets inside the list is therefore that of "updates", which is
                // why the branch below needs no name check.
                reader.skipCurrentElement();
            } else if (!updatesSeen && reader.name() == QLatin1String("updates")) {
                inUpdates = true;
                // Stays true after the list has closed, so a second "updates" element is passed
                // over.
                updatesSeen = true;
            }
        } else if (reader.isEndElement() && inUpdates) {
            inUpdates = false;
        }
    }
    // Empty or truncated output is an error too. Components read before the error remain in
    // p_components, so the caller must test the return value before using them.
    return !reader.hasError();
}

void writeEmptyElements(QXmlStreamWriter &p_writer, const QStringList &p_names)
{
    for (const QString &name : p_names)
        p_writer.writeTextElement(name, QString());
}

} // namespace

UpdateMgr *UpdateMgr::instance()
{
    // The first call must come after the application object has been created, since
    // applicationDirPath() depends on it.
    static UpdateMgr manager(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    return &manager;
}

// No process is started here: the constructor only prepares the process, the timers and the server
// list, and connects them.
UpdateMgr::UpdateMgr(const QString &p_toolsDir, int p_checkTimeLimitMs, QObject *p_parent)
    : QObject(p_parent), m_toolsDir(p_toolsDir), m_process(new QProcess(this)),
      m_updateRepoModel(new ServerSettingsRepoModel(this))
{
    m_process->setArguments({QStringLiteral("--checkupdates")});
    m_process->setProgram(m_toolsDir + QStringLiteral("/maintenancetool"));
    // The tool never waits for an answer on its input.
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardError, this,
            &UpdateMgr::onReadyReadStandardError);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &UpdateMgr::onFinished);
    // QProcess sends no finished() signal when a program fails to start, so onFinished() is not
    // reached and the failure has to be logged here.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError p_error) {
        if (p_error == QProcess::FailedToStart)
            qCWarning(MainAppLogger).noquote()
                << "Could not start" << m_process->program() << ":" << m_process->errorString();
    });
    qCInfo(MainAppLogger, "%s %s", qUtf8Printable(m_process->program()),
           qUtf8Printable(m_process->arguments().join(QLatin1Char(' '))));

    // Set when the program is built; the defaults of a build that sets none never resolve.
    for (const char *server : BuildInfo::updateServers)
        m_updateRepoModel->addServer(QString::fromUtf8(server));

    // The timeout passes false so that the check runs now; true would only arm this timer again.
    m_delayTimer.setSingleShot(true);
    connect(&m_delayTimer, &QTimer::timeout, this, [this] { checkUpdates(false); });

    m_checkTimeLimit.setSingleShot(true);
    m_checkTimeLimit.setInterval(p_checkTimeLimitMs);
    connect(&m_checkTimeLimit, &QTimer::timeout, this, &UpdateMgr::onCheckTimeLimit);

    // Enabling comes first, because checkUpdates() returns without arming the timer while updates
    // are disabled.
    connect(ApplicationInfo::instance(), &ApplicationInfo::readyChanged, this, [this] {
        setUpdateEnabled(true);
        checkUpdates(true);
    });
}

void UpdateMgr::setUpdateRepositories(ServerSettingsRepoModel *p_updateRepositories)
{
    if (!p_updateRepositories)
        return;
    // The model made in the constructor is not deleted when another replaces it; it remains a
    // child of this object.
    m_updateRepoModel = p_updateRepositories;
    emit updateRepositoriesChanged();
}

// Like the other setters below, it emits its signal even when the value is unchanged. Disabling
// does not end a check in progress; a pending delayed one still times out, then stops at the test
// in checkUpdates().
void UpdateMgr::setUpdateEnabled(bool p_enabled)
{
    m_updateEnabled = p_enabled;
    emit updateEnabledChanged(m_updateEnabled);
}

void UpdateMgr::setUpdateAvailable(bool p_available)
{
    m_updateAvailable = p_available;
    emit updateAvailableChanged(m_updateAvailable);
}

void UpdateMgr::setUpdateVersion(QString p_version)
{
    m_updateVersion = p_version;
    emit updateVersionChanged(m_updateVersion);
}

void UpdateMgr::setUpdateMessage(QString p_message)
{
    m_updateMessage = p_message;
    emit updateMessageChanged(m_updateMessage);
}

QStringList UpdateMgr::repositories() const
{
    // The QPointer turns null when the model is destroyed elsewhere; the list is then empty, and
    // startUpdate() refuses to run.
    return m_updateRepoModel ? m_updateRepoModel->repositories() : QStringList();
}

void UpdateMgr::updateRepositories()
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a tool reading
    // the list meanwhile finds the old or the new one, not a half-written one.
    QSaveFile file(m_toolsDir + QStringLiteral("/network.xml"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(MainAppLogger).noquote()
            << "Could not write" << file.fileName() << ":" << file.errorString();
        return;
    }
    const QStringList credentials{QStringLiteral("Host"), QStringLiteral("Port"),
                                  QStringLiteral("Username"), QStringLiteral("Password")};
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Network"));
    writer.writeStartElement(QStringLiteral("Repositories"));
    // Each repository repeats the empty proxy elements directly under "Repositories", with no
    // element grouping them. Without repositories, "Repositories" is written empty.
    for (const QString &repository : repositories()) {
        writer.writeTextElement(QStringLiteral("ProxyType"), QString());
        writer.writeStartElement(QStringLiteral("Ftp"));
        writeEmptyElements(writer, credentials);
        writer.writeEndElement();
        writer.writeStartElement(QStringLiteral("Http"));
        writeEmptyElements(writer, credentials);
        writer.writeEndElement();
        writer.writeStartElement(QStringLiteral("Repository"));
        writer.writeTextElement(QStringLiteral("Host"), repository);
        writer.writeTextElement(QStringLiteral("Username"), QString());
        writer.writeTextElement(QStringLiteral("Password"), QString());
        writer.writeTextElement(QStringLiteral("Enabled"), QStringLiteral("1"));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    // The root is closed without ending the document, so no line feed follows it.
    writer.writeEndElement();
    // When this fails the former file stays in place, and checkUpdates() goes on with it.
    if (!file.commit())
        qCWarning(MainAppLogger).noquote()
            << "Could not write" << file.fileName() << ":" << file.errorString();
}

void UpdateMgr::checkUpdates(bool p_delayed)
{
    if (!m_updateEnabled)
        return;
    // Starting a running timer restarts it: requests at 0 s and 3 s give a single check, at 8 s.
    if (p_delayed) {
        m_delayTimer.start(checkDelayMs);
        return;
    }
    // A check now makes a pending delayed one pointless.
    m_delayTimer.stop();
    // Done before the test for a running tool, so the file is renewed even when this request
    // starts nothing.
    updateRepositories();
    if (m_process->state() != QProcess::NotRunning) {
        qCDebug(MainAppLogger) << "An update check is already running";
        return;
    }
    // Must be cleared for each new check, or a timeout of the previous one would make onFinished()
    // discard this answer.
    m_checkTimedOut = false;
    m_process->start(QIODevice::ReadOnly);
    m_checkTimeLimit.start();
    qCDebug(MainAppLogger) << "Checking for updates...";
}

void UpdateMgr::onReadyReadStandardError()
{
    const QByteArray bytes = m_process->readAllStandardError();
    qCCritical(MainAppLogger, "Update process error : %s", bytes.constData());
}

void UpdateMgr::onCheckTimeLimit()
{
    // The timer also runs on after a failed start, since only onFinished() stops it; there is then
    // nothing to kill.
    if (m_process->state() == QProcess::NotRunning)
        return;
    qCWarning(MainAppLogger).noquote() << m_process->program() << "did not end within"
                                       << m_checkTimeLimit.interval() << "ms and was stopped";
    // Set before the kill, because onFinished() runs as a result of it and relies on this flag to
    // drop the partial output.
    m_checkTimedOut = true;
    m_process->kill();
}

// The exit code and status are not looked at: an answer counts when it parses and lists at least
// one component. Otherwise the properties keep their earlier values.
void UpdateMgr::onFinished(int, QProcess::ExitStatus)
{
    m_checkTimeLimit.stop();
    const QByteArray output = m_process->readAllStandardOutput();
    // The answer of a tool that was stopped is incomplete.
    if (m_checkTimedOut)
        return;

    QVector<Component> components;
    if (!parseComponents(output, components) || components.isEmpty())
        return;

    const QLocale locale = QLocale::system();
    QString message = tr("Update(s) available : \n\n");
    bool updaterStarted = false;
    // Every component goes into the message, but the updater is requested at most once per check.
    // With KESTRALUM and two others listed, the message has three lines, the version is that of
    // KESTRALUM, and the first of the others triggers startUpdate().
    for (const Component &component : components) {
        message += QStringLiteral("   - ") + component.name + QStringLiteral(" : ") +
                   component.version + QStringLiteral(" ( ") +
                   locale.formattedDataSize(component.size, 2, QLocale::DataSizeIecFormat) +
                   QStringLiteral(" )\n");
        if (component.name != applicationComponent) {
            if (!updaterStarted) {
                updaterStarted = true;
                startUpdate();
            }
        } else {
            setUpdateVersion(component.version);
        }
    }
    // The message and the version are set before the availability, so whoever reacts to
    // updateAvailableChanged finds both in place.
    setUpdateMessage(message);
    setUpdateAvailable(true);
}

void UpdateMgr::startUpdate()
{
    if (!m_updateEnabled)
        return;
    // Two updaters would install into the same folder at once.
    if (m_updaterStarted) {
        qCInfo(MainAppLogger) << "The updater was already started";
        return;
    }
    const QStringList repositoryList = repositories();
    if (repositoryList.isEmpty()) {
        qCWarning(MainAppLogger) << "No valid update repository: the updater is not started";
        return;
    }
    // SystemCommand refuses a relative path, so the updater starts only when the tools folder was
    // given as an absolute one.
    const SystemCommand updater(m_toolsDir + QStringLiteral("/updater"));
    // All repositories travel in one argument: "a" and "b" become "a,b".
    const QStringList arguments{QStringLiteral("--copy"), QStringLiteral("--silentUpdate"),
                                QStringLiteral("--verbose"), QStringLiteral("--addRepository"),
                                repositoryList.join(QLatin1Char(','))};
    qCInfo(MainAppLogger, "Starting updater from %s with arguments %s",
           qUtf8Printable(updater.program()), qUtf8Printable(arguments.join(QLatin1Char(' '))));
    // The flag is set only after a successful start, so a failed one can be tried again.
    if (updater.startDetached(arguments))
        m_updaterStarted = true;
}
