/*
 * Checks how ApplicationSettings lists and chooses logos from a USB stick's folder, and how it
 * writes, repairs and reads the desktop autostart entry. The tests that touch files build a
 * TempHome first and the settings object after it, so the object is destroyed before the home it
 * uses. They then act through the public setters and getters, and compare three views of the
 * result: the return values, the signals caught by spies, and the files read back from disk. Order
 * matters, because reading the logo index is what fills the logo list, and constructing the
 * settings already writes the autostart entry.
 */
#include "app/applicationsettings.h"
#include "settingsfixture.h"

#include <QSignalSpy>
#include <QtTest>

namespace
{

// Sorts its own copy, so a caller can compare a list without relying on the order in which the
// files were found.
QStringList sorted(QStringList p_list)
{
    p_list.sort();
    return p_list;
}

} // namespace

// Qt Test runs the private slots in order of declaration and calls a test once per row of the slot
// with the same name plus "_data". The class has no fields, so no state passes from one test to
// the next through it.
class TestLogosAutostart : public QObject
{
    Q_OBJECT

private slots:
    void logosListsThePlainFilesOfTheStick();
    void storedIndexChoosesAListedFile();
    void indexPastTheListFallsBackToNoLogo_data();
    void indexPastTheListFallsBackToNoLogo();
    void refreshShowsTheNewSticksLogo();
    void chosenLogoKeptByItsName();
    void settingTheIndexOrTheLogo();
    void firstStartWritesTheEntry();
    void writtenEntryIsRepairedAtOnce_data();
    void writtenEntryIsRepairedAtOnce();
    void entryIsADesktopEntryRunningThisProgram_data();
    void entryIsADesktopEntryRunningThisProgram();
    void execQuotesAndEscapesThePath_data();
    void execQuotesAndEscapesThePath();
    void readingWithoutAnEntryCreatesNoFile();
    void readingRepairsAndInterpretsAnEntry_data();
    void readingRepairsAndInterpretsAnEntry();
};

// The folder holds five files but only three names are expected: the dot file and the one in the
// subfolder are left out. A name is cut at its first dot, so "logo.club.png" is listed as "logo".
void TestLogosAutostart::logosListsThePlainFilesOfTheStick()
{
    TempHome home;
    QVERIFY(QDir().mkpath(home.logoFolder() + "/sub"));
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/a.png", "\x89PNG"));
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/b.jpg", "\x89PNG"));
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/logo.club.png", "\x89PNG"));
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/.hidden.png", "\x89PNG"));
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/sub/c.png", "\x89PNG"));

    ApplicationSettings settings;
    // Nothing is listed before the first read of the index.
    QCOMPARE(settings.logos(), QStringList());

    // With nothing stored the index is -1, not 0. This call also fills the list, so it has to come
    // before logos() is read below.
    QCOMPARE(settings.logoIndex(), -1);
    const QStringList logos = settings.logos();
    // Four entries: the empty one at position 0, which stands for no logo, then the three files.
    QCOMPARE(logos.size(), 4);
    QCOMPARE(logos.first(), QString());
    QCOMPARE(sorted(logos.mid(1)), (QStringList{"a", "b", "logo"}));
    QCOMPARE(settings.currentLogo(), QUrl());
}

void TestLogosAutostart::storedIndexChoosesAListedFile()
{
    TempHome home;
    QVERIFY(QDir().mkpath(home.logoFolder()));
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/a.png", "\x89PNG"));
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/b.jpg", "\x89PNG"));
    ApplicationSettings settings;
    // Set before any read of the index, so the setter is tried while the list is still empty.
    // Position 2 is the second file, since position 0 is the empty entry.
    settings.setLogoIndex(2);

    QCOMPARE(settings.logoIndex(), 2);
    const QUrl logo = settings.currentLogo();
    QVERIFY(logo.isLocalFile());
    QCOMPARE(QFileInfo(logo.toLocalFile()).absolutePath(), QDir(home.logoFolder()).absolutePath());
    // Compared with the listed name rather than a fixed one, so the test holds whichever of the
    // two files comes second.
    QCOMPARE(QFileInfo(logo.toLocalFile()).baseName(), settings.logos().at(2));
    QVERIFY(sameStoredValue(
        readSettingsOnDisk(home.settingsPath()).value("General/Establishment/LogoIndex"), 2));
}

void TestLogosAutostart::indexPastTheListFallsBackToNoLogo_data()
{
    QTest::addColumn<bool>("stickPresent");
    QTest::addColumn<int>("stored");
    // Two files make three entries, positions 0 to 2, so 3 is the first position past the end.
    // Without a stick only the empty entry is left, and 1 is already too far.
    QTest::newRow("index 3 with two files") << true << 3;
    QTest::newRow("no stick, index 1") << false << 1;
}

void TestLogosAutostart::indexPastTheListFallsBackToNoLogo()
{
    QFETCH(bool, stickPresent);
    QFETCH(int, stored);
    TempHome home;
    if (stickPresent) {
        QVERIFY(QDir().mkpath(home.logoFolder()));
        QVERIFY(writeFileMakingFolders(home.logoFolder() + "/a.png", "\x89PNG"));
        QVERIFY(writeFileMakingFolders(home.logoFolder() + "/b.jpg", "\x89PNG"));
    }
    ApplicationSettings settings;
    // Written straight into the store instead of through setLogoIndex(), so that only the bare
    // number is there when the index is read. The sync puts it on disk, where the later check
    // looks for it.
    settings.Settings()->setValue(QStringLiteral("General/Establishment/LogoIndex"), stored);
    settings.Settings()->sync();
    // The spies start after the write, so they count only what the read itself emits.
    QSignalSpy indexChanged(&settings, &ApplicationSettings::logoIndexChanged);
    QSignalSpy logoChanged(&settings, &ApplicationSettings::currentLogoChanged);

    // This read does the work that the checks below rely on: it falls back to 0, fills the list
    // and creates the missing folder.
    QCOMPARE(settings.logoIndex(), 0);

    // Shown as no logo, but the venue's choice stays stored for the stick that holds it.
    QVERIFY(sameStoredValue(
        readSettingsOnDisk(home.settingsPath()).value("General/Establishment/LogoIndex"), stored));
    QCOMPARE(indexChanged.count(), 0);
    QCOMPARE(logoChanged.count(), 0);
    QCOMPARE(settings.currentLogo(), QUrl());
    // Without a stick, the folder is created where the stick would be mounted.
    QVERIFY(QFileInfo(home.logoFolder()).isDir());
    QCOMPARE(settings.logos().size(), stickPresent ? 3 : 1);
}

// The chosen logo is followed by its file name: a file added before it, a start without the
// stick and the stick's return all keep it.
void TestLogosAutostart::chosenLogoKeptByItsName()
{
    TempHome home;
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/b.png", "\x89PNG"));
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/club.png", "\x89PNG"));
    {
        // The block ends this object's life before the stick is moved away, so the next object
        // behaves like a new start of the program.
        ApplicationSettings settings;
        QCOMPARE(settings.logos(), QStringList());
        QCOMPARE(settings.logoIndex(), -1);
        QCOMPARE(settings.logos(), (QStringList{"", "b", "club"}));
        settings.setLogoIndex(2);

        // "a" sorts before "b", which pushes "club" from position 2 to position 3. Following the
        // number alone would now show "b".
        QVERIFY(writeFileMakingFolders(home.logoFolder() + "/a.png", "\x89PNG"));
        QSignalSpy indexChanged(&settings, &ApplicationSettings::logoIndexChanged);
        settings.refreshLogos();
        QCOMPARE(settings.logos(), (QStringList{"", "a", "b", "club"}));
        QCOMPARE(indexChanged.count(), 1);
        QCOMPARE(indexChanged.at(0).at(0).toInt(), 3);
        QCOMPARE(settings.logoIndex(), 3);
        QCOMPARE(QFileInfo(settings.currentLogo().toLocalFile()).fileName(), "club.png");
    }
    // A start without the stick: no logo shown, nothing stored over the choice.
    const QString stick = home.usbMount();
    // Renaming the mount folder plays the part of pulling out the stick while keeping its files
    // for later.
    QVERIFY(QDir(stick).rename(stick, stick + ".away"));
    {
        ApplicationSettings settings;
        QCOMPARE(settings.logoIndex(), 0);
        QCOMPARE(settings.currentLogo(), QUrl());
        const QVariantMap onDisk = readSettingsOnDisk(home.settingsPath());
        QCOMPARE(onDisk.value("General/Establishment/LogoFile").toString(), "club.png");
        // Still 2, although the refresh above announced 3: following the file to its new position
        // does not rewrite the stored number.
        QVERIFY(sameStoredValue(onDisk.value("General/Establishment/LogoIndex"), 2));
    }
    // The start without the stick created an empty logo folder at the mount place, and it must go
    // before the stick can take its name back. rmdir removes only empty folders, so the inner one
    // goes first, and a stray file would fail the test.
    QVERIFY(QDir().rmdir(stick + "/KESTRALUM/logos") && QDir().rmdir(stick + "/KESTRALUM"));
    QVERIFY(QDir().rmdir(stick));
    QVERIFY(QDir(stick + ".away").rename(stick + ".away", stick));
    ApplicationSettings settings;
    // The stored number is 2 but the stored name is "club.png", and the name wins: the list is
    // again "", "a", "b", "club", so the result is 3.
    QCOMPARE(settings.logoIndex(), 3);
    QCOMPARE(QFileInfo(settings.currentLogo().toLocalFile()).fileName(), "club.png");
}

void TestLogosAutostart::refreshShowsTheNewSticksLogo()
{
    TempHome home;
    QVERIFY(QDir().mkpath(home.logoFolder()));
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/club.png", "\x89PNG"));
    ApplicationSettings settings;
    settings.setLogoIndex(1);
    QCOMPARE(QFileInfo(settings.currentLogo().toLocalFile()).baseName(), QStringLiteral("club"));

    // Another stick with another logo at the same place.
    QVERIFY(QFile::remove(home.logoFolder() + "/club.png"));
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/festival.png", "\x89PNG"));
    QSignalSpy logosChanged(&settings, &ApplicationSettings::logosChanged);
    QSignalSpy indexChanged(&settings, &ApplicationSettings::logoIndexChanged);
    QSignalSpy logoChanged(&settings, &ApplicationSettings::currentLogoChanged);

    settings.refreshLogos();

    QCOMPARE(logosChanged.count(), 1);
    QCOMPARE(logosChanged.at(0).at(0).toStringList(), (QStringList{"", "festival"}));
    QCOMPARE(indexChanged.count(), 1);
    // The number is 1 before and after, yet the signal is still expected, because the entry behind
    // it has changed.
    QCOMPARE(indexChanged.at(0).at(0).toInt(), 1);
    QCOMPARE(logoChanged.count(), 1);
    QCOMPARE(QFileInfo(settings.currentLogo().toLocalFile()).baseName(),
             QStringLiteral("festival"));
}

void TestLogosAutostart::settingTheIndexOrTheLogo()
{
    TempHome home;
    QVERIFY(QDir().mkpath(home.logoFolder()));
    QVERIFY(writeFileMakingFolders(home.logoFolder() + "/a.png", "\x89PNG"));
    ApplicationSettings settings;
    // Fills the list before the spies exist, so the counts below come from the setters alone. The
    // list is then "" and "a", with positions 0 and 1.
    settings.refreshLogos();
    QSignalSpy indexChanged(&settings, &ApplicationSettings::logoIndexChanged);
    QSignalSpy logoChanged(&settings, &ApplicationSettings::currentLogoChanged);

    settings.setLogoIndex(1);
    QCOMPARE(indexChanged.count(), 1);
    QCOMPARE(logoChanged.count(), 1);

    // Not a position of the list: stored and announced, but no logo chosen.
    settings.setLogoIndex(5);
    QCOMPARE(indexChanged.count(), 2);
    QCOMPARE(indexChanged.at(1).at(0).toInt(), 5);
    QCOMPARE(logoChanged.count(), 1);

    // Together these two calls take the logo count from 1 to 3. The file named in the URL is not
    // created by the test.
    settings.setLogoIndex(1);
    settings.setCurrentLogo(QUrl::fromLocalFile(home.path() + "/elsewhere.png"));
    QCOMPARE(logoChanged.count(), 3);
    // The property follows the index, not the last URL given.
    QCOMPARE(settings.currentLogo(), QUrl::fromLocalFile(home.logoFolder() + "/a.png"));
}

void TestLogosAutostart::firstStartWritesTheEntry()
{
    TempHome home;
    // Construction alone must write the entry; no setter or getter is called before the file is
    // read.
    ApplicationSettings settings;

    // Read as raw bytes because QSettings writes the blank of a group name as "%20" in an INI
    // file, and a reader that decodes it would hide the difference. A desktop environment looks
    // for the literal group "[Desktop Entry]".
    const QByteArray content = readFile(home.autostartPath());
    QVERIFY(content.startsWith("[Desktop Entry]\n"));
    QVERIFY(!content.contains("%20"));
    const QVariantMap entry = readSettingsOnDisk(home.autostartPath());
    // The keys of a QVariantMap come out sorted, so the expected list is in alphabetical order.
    // Comparing the whole list also catches an extra key.
    QCOMPARE(entry.keys(),
             (QStringList{"Desktop Entry/Exec", "Desktop Entry/Name", "Desktop Entry/Type",
                          "Desktop Entry/X-GNOME-Autostart-enabled",
                          "Desktop Entry/X-KDE-autostart-after"}));
    QVERIFY(sameStoredValue(entry.value("Desktop Entry/X-GNOME-Autostart-enabled"), true));
    QCOMPARE(entry.value("Desktop Entry/X-KDE-autostart-after").toString(),
             QStringLiteral("panel"));
}

void TestLogosAutostart::writtenEntryIsRepairedAtOnce_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("after");
    QTest::newRow("off") << false << "none";
    QTest::newRow("on") << true << "panel";
}

void TestLogosAutostart::writtenEntryIsRepairedAtOnce()
{
    QFETCH(bool, enabled);
    QFETCH(QString, after);
    TempHome home;
    ApplicationSettings settings;
    // Starting from the opposite value makes the next call a real change in both rows, whatever
    // the default is. The spy is created afterwards so that this first call is not counted.
    settings.setRunAtStartup(!enabled);
    QSignalSpy changed(&settings, &ApplicationSettings::runAtStartupChanged);

    settings.setRunAtStartup(enabled);

    // The file is right as soon as it is written, without any read of the property.
    const QByteArray content = readFile(home.autostartPath());
    QVERIFY(content.startsWith("[Desktop Entry]\n"));
    QVERIFY(!content.contains("%20"));
    const QVariantMap entry = readSettingsOnDisk(home.autostartPath());
    QCOMPARE(entry.size(), 5);
    QVERIFY(sameStoredValue(entry.value("Desktop Entry/X-GNOME-Autostart-enabled"), enabled));
    QCOMPARE(entry.value("Desktop Entry/X-KDE-autostart-after").toString(), after);
    // The choice is kept in two places, the autostart entry and the program's own settings file,
    // and both must agree.
    QVERIFY(sameStoredValue(readSettingsOnDisk(home.settingsPath()).value("General/RunAtStartup"),
                            enabled));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), enabled);

    QCOMPARE(settings.runAtStartup(), enabled);
}

void TestLogosAutostart::entryIsADesktopEntryRunningThisProgram_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
}

void TestLogosAutostart::entryIsADesktopEntryRunningThisProgram()
{
    QFETCH(bool, enabled);
    TempHome home;
    ApplicationSettings settings;

    settings.setRunAtStartup(enabled);

    // Line by line, as a desktop environment reads it: the group, then key=value lines.
    const QList<QByteArray> lines = readFile(home.autostartPath()).split('\n');
    QCOMPARE(lines.value(0), QByteArray("[Desktop Entry]"));
    QVERIFY(lines.contains("Type=Application"));
    QVERIFY(lines.contains("Name=KESTRALUM"));
    // The test program's path holds no reserved character: Exec is the path itself.
    const QString program = QCoreApplication::applicationFilePath();
    QVERIFY(QFileInfo(program).isExecutable());
    QVERIFY(lines.contains("Exec=" + program.toUtf8()));
    QVERIFY(lines.contains(enabled ? "X-GNOME-Autostart-enabled=true"
                                   : "X-GNOME-Autostart-enabled=false"));
    QVERIFY(lines.contains(enabled ? "X-KDE-autostart-after=panel" : "X-KDE-autostart-after=none"));
    QCOMPARE(settings.runAtStartup(), enabled);
}

void TestLogosAutostart::execQuotesAndEscapesThePath_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/kst/bin/kestralum"
                           << "/opt/kst/bin/kestralum";
    QTest::newRow("blank") << "/opt/my apps/kestralum"
                           << "\"/opt/my apps/kestralum\"";
    // Two layers of escaping apply. Quoting turns $ into \$, then the rule for string values
    // doubles the backslash, so the file holds \\$ inside double quotes.
    QTest::newRow("dollar") << "/opt/a$b/kestralum"
                            << "\"/opt/a\\\\$b/kestralum\"";
    // A percent sign starts a field code in Exec, so it is doubled; it does not by itself call for
    // quotes.
    QTest::newRow("percent") << "/opt/100%/kestralum"
                             << "/opt/100%%/kestralum";
    // One backslash becomes two by quoting and four by the string rule. The C++ literal shows
    // eight because each is escaped once more in the source.
    QTest::newRow("backslash") << "/opt/a\\b/k"
                               << "\"/opt/a\\\\\\\\b/k\"";
}

void TestLogosAutostart::execQuotesAndEscapesThePath()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(ApplicationSettings::desktopEntryExec(program), exec);
}

void TestLogosAutostart::readingWithoutAnEntryCreatesNoFile()
{
    TempHome home;
    ApplicationSettings settings;
    // The constructor has just written the entry, so it must be deleted to get the case without
    // one. remove() fails on a missing file, which also confirms that it was there.
    QVERIFY(QFile::remove(home.autostartPath()));

    // A missing entry reads as off, and asking must not bring the file back.
    QCOMPARE(settings.runAtStartup(), false);

    QVERIFY(!QFileInfo::exists(home.autostartPath()));
    QVERIFY(sameStoredValue(readSettingsOnDisk(home.settingsPath()).value("General/RunAtStartup"),
                            false));
}

void TestLogosAutostart::readingRepairsAndInterpretsAnEntry_data()
{
    // The GNOME key is true in each row, so the KDE value alone decides the outcome, and only the
    // exact lower-case "panel" counts as on.
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("panel") << QByteArray("panel") << true;
    QTest::newRow("other case") << QByteArray("Panel") << false;
    QTest::newRow("none") << QByteArray("none") << false;
}

void TestLogosAutostart::readingRepairsAndInterpretsAnEntry()
{
    QFETCH(QByteArray, after);
    QFETCH(bool, enabled);
    TempHome home;
    ApplicationSettings settings;
    // Replaces the entry written by the constructor with one whose group name is still escaped, so
    // the repair has to come from the read below.
    QVERIFY(writeFileMakingFolders(home.autostartPath(),
                                   "[Desktop%20Entry]\nX-GNOME-Autostart-enabled=true\n"
                                   "X-KDE-autostart-after=" +
                                       after + "\n"));

    QCOMPARE(settings.runAtStartup(), enabled);

    // The whole file is compared: only the group line changes, and the missing Type, Name and Exec
    // lines are not added by a read.
    QCOMPARE(readFile(home.autostartPath()),
             "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\nX-KDE-autostart-after=" + after +
                 "\n");
    QVERIFY(sameStoredValue(readSettingsOnDisk(home.settingsPath()).value("General/RunAtStartup"),
                            enabled));
}

// Supplies main() with an application object, which applicationFilePath() needs in order to return
// the program's path.
QTEST_MAIN(TestLogosAutostart)
#include "tst_logosautostart.moc"
