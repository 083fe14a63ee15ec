/*
 * Exercises the room list of ApplicationSettings through its two orders. Rooms are stored in the
 * order they were added, while the view shows them sorted and filtered. The current room is kept
 * as a stored row but is chosen and reported as a view row, so the tests compare both numberings.
 * Typically a test prepares rooms, clears the spies, makes one change, and then reads the view,
 * the settings on disk and the recorded signals.
 */
#include "app/applicationsettings.h"
#include "settingsfixture.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Each test gets a fresh home, a fresh store and spies on the room signals.
class RoomFixture
{
public:
    RoomFixture()
        : settings(new ApplicationSettings),
          indexChanged(settings.get(), &ApplicationSettings::roomIndexChanged),
          modelChanged(settings.get(), &ApplicationSettings::roomsModelChanged),
          error(settings.get(), &ApplicationSettings::error)
    {
    }

    // Leaves the spies empty, so that the counts in a test concern only what it does afterwards.
    void addRooms(const QStringList &p_names)
    {
        for (const QString &name : p_names)
            settings->addRoom(name);
        clearSpies();
    }

    void clearSpies()
    {
        indexChanged.clear();
        modelChanged.clear();
        error.clear();
    }

    // The room names from top to bottom as a user would see them, after sorting and filtering.
    QStringList viewRows() const
    {
        QStringList names;
        const FilterProxyModel *view = settings->roomsModel();
        for (int row = 0; row < view->rowCount(); ++row)
            names.append(view->index(row, 0).data().toString());
        return names;
    }

    // Read from the settings file and not from the object under test, so the tests also cover what
    // was written.
    QStringList storedRooms() const
    {
        return readSettingsOnDisk(home.settingsPath()).value("General/Rooms").toStringList();
    }

    // This is a stored row, not a view row. A missing key reads as 0, which is also the first
    // stored row, whereas "no room" is stored as -1.
    int storedIndex() const
    {
        return readSettingsOnDisk(home.settingsPath()).value("General/RoomIndex").toInt();
    }

    // The declaration order matters. The home must exist before the settings are created in it,
    // and the spies need the settings object. Destruction runs the other way, so the home goes
    // last.
    TempHome home;
    std::unique_ptr<ApplicationSettings> settings;
    QSignalSpy indexChanged;
    QSignalSpy modelChanged;
    QSignalSpy error;
};

class TestRoomList : public QObject
{
    Q_OBJECT

private slots:
    void roomsSortCaseInsensitivelyInAddingOrderOnDisk();
    void addFoldsAndTrimsAndRefusesDuplicates();
    void namesThatCannotBeRoomsAreRefused_data();
    void namesThatCannotBeRoomsAreRefused();
    void choosingAViewRowStoresItsSourceRow();
    void addingMovesTheCurrentRoomInTheView();
    void filterShowsMatchesAndHidesTheCurrentRoom();
    void removeKeepsOrReplacesTheCurrentRoom_data();
    void removeKeepsOrReplacesTheCurrentRoom();
    void removeUnderAFilterRemovesTheRightRoom();
    void removeOfAMissingRowDoesNothing_data();
    void removeOfAMissingRowDoesNothing();
    void invalidStoredIndexGivesNoRoom();
    void roomsModelCannotBeCleared();
    void roomsSurviveARestart();
    void proxyStaysAConsistentModel();
    void qmlListsTheRoomsAsModelData();
};

void TestRoomList::roomsSortCaseInsensitivelyInAddingOrderOnDisk()
{
    RoomFixture f;
    f.settings->addRoom(QStringLiteral("b"));
    f.settings->addRoom(QStringLiteral("A"));
    f.settings->addRoom(QStringLiteral("c"));

    QCOMPARE(f.viewRows(), (QStringList{"A", "b", "c"}));
    QCOMPARE(f.storedRooms(), (QStringList{"b", "A", "c"}));
    // One signal for each accepted room.
    QCOMPARE(f.modelChanged.count(), 3);
    // No room is current: nothing to move.
    QCOMPARE(f.indexChanged.count(), 0);
    QCOMPARE(f.settings->roomIndex(), -1);
}

// A name is cleaned before it is compared and stored: accents are folded and outer blanks removed.
// "Salle Émeraude " and " Salle Émeraude" therefore both become "Salle Emeraude", and the second
// is a duplicate.
void TestRoomList::addFoldsAndTrimsAndRefusesDuplicates()
{
    RoomFixture f;
    f.settings->addRoom(QStringLiteral("Salle Émeraude "));
    QCOMPARE(f.storedRooms(), QStringList{"Salle Emeraude"});
    QCOMPARE(f.viewRows(), QStringList{"Salle Emeraude"});

    f.clearSpies();
    f.settings->addRoom(QStringLiteral(" Salle Émeraude"));
    QCOMPARE(f.error.count(), 1);
    // The message quotes the name as it was given, with its accent and its leading blank, hence
    // the two spaces before Salle.
    QCOMPARE(f.error.at(0).at(0).toString(),
             QStringLiteral("Room or configuration  Salle Émeraude already exists !"));
    QCOMPARE(f.modelChanged.count(), 0);
    QCOMPARE(f.storedRooms(), QStringList{"Salle Emeraude"});
    QCOMPARE(f.viewRows(), QStringList{"Salle Emeraude"});

    // The duplicate test is case-sensitive, while sorting ignores case.
    f.settings->addRoom(QStringLiteral("salle emeraude"));
    // Still the one error of the refused duplicate: the spies were not cleared in between.
    QCOMPARE(f.error.count(), 1);
    QCOMPARE(f.storedRooms(), (QStringList{"Salle Emeraude", "salle emeraude"}));
    // Only the size is checked, because the two names are equal when case is ignored and their
    // relative order is not part of the rule.
    QCOMPARE(f.viewRows().size(), 2);
}

void TestRoomList::namesThatCannotBeRoomsAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    // Nothing is left of this name once its outer blanks are trimmed, so it counts as empty.
    QTest::newRow("blanks only") << QStringLiteral("   \t ");
    QTest::newRow("line break inside") << QStringLiteral("Cave\nLoc: Bar");
    QTest::newRow("carriage return inside") << QStringLiteral("Cave\rBar");
    // A tab at either end would be trimmed away; inside the name it causes a refusal.
    QTest::newRow("tab inside") << QStringLiteral("Cave\tBar");
    QTest::newRow("other control character") << QStringLiteral("Cave\x07");
}

void TestRoomList::namesThatCannotBeRoomsAreRefused()
{
    QFETCH(QString, name);
    RoomFixture f;
    f.addRooms({QStringLiteral("Bar")});
    // With a current room in place, a name that slipped through could also show as a move of the
    // index.
    f.settings->setRoomIndex(0);
    f.clearSpies();

    f.settings->addRoom(name);

    QCOMPARE(f.storedRooms(), QStringList{"Bar"});
    QCOMPARE(f.viewRows(), QStringList{"Bar"});
    QCOMPARE(f.modelChanged.count(), 0);
    QCOMPARE(f.indexChanged.count(), 0);
    // These names are refused silently, unlike a duplicate, which is reported through error().
    QCOMPARE(f.error.count(), 0);
}

void TestRoomList::choosingAViewRowStoresItsSourceRow()
{
    RoomFixture f;
    f.addRooms({"b", "A", "c"});

    // The view is A, b, c and the store is b, A, c. View row 0 is therefore A, stored as row 1,
    // while the signal and roomIndex() keep to the view's numbering.
    f.settings->setRoomIndex(0);
    QCOMPARE(f.storedIndex(), 1);
    QCOMPARE(f.indexChanged.count(), 1);
    QCOMPARE(f.indexChanged.at(0).at(0).toInt(), 0);
    QCOMPARE(f.settings->roomIndex(), 0);
    QCOMPARE(f.settings->currentRoom(), QStringLiteral("A"));

    // A row past the end of the view: no room.
    f.settings->setRoomIndex(3);
    // The view has rows 0 to 2. Row 3 maps to nothing, so -1 is stored and, unlike for a negative
    // argument, also announced.
    QCOMPARE(f.storedIndex(), -1);
    QCOMPARE(f.indexChanged.count(), 2);
    QCOMPARE(f.indexChanged.at(1).at(0).toInt(), -1);
    QCOMPARE(f.settings->currentRoom(), QString());

    // A negative index is stored and announced to nobody.
    f.settings->setRoomIndex(2);
    f.settings->setRoomIndex(-1);
    QCOMPARE(f.storedIndex(), -1);
    // Two signals came before and choosing row 2 sent the third; the call with -1 added none.
    QCOMPARE(f.indexChanged.count(), 3);
}

void TestRoomList::addingMovesTheCurrentRoomInTheView()
{
    RoomFixture f;
    f.addRooms({"B"});
    f.settings->setRoomIndex(0);
    f.clearSpies();

    f.settings->addRoom(QStringLiteral("A"));

    // B stays at stored row 0 because A is appended after it. In the view A sorts first and pushes
    // B from row 0 to row 1, so only the view index changes and is announced.
    QCOMPARE(f.storedIndex(), 0);
    QCOMPARE(f.indexChanged.count(), 1);
    QCOMPARE(f.indexChanged.at(0).at(0).toInt(), 1);
    QCOMPARE(f.settings->roomIndex(), 1);
    QCOMPARE(f.settings->currentRoom(), QStringLiteral("B"));
}

void TestRoomList::filterShowsMatchesAndHidesTheCurrentRoom()
{
    RoomFixture f;
    // Stored rows are Bar 0, Cave 1, abbaye 2, Scene 3; the view shows abbaye, Bar, Cave, Scene.
    f.addRooms({"Bar", "Cave", "abbaye", "Scene"});
    f.settings->setRoomIndex(1); // Bar
    QCOMPARE(f.settings->currentRoom(), QStringLiteral("Bar"));
    f.settings->setRoomIndex(2); // Cave
    f.clearSpies();

    f.settings->filterRooms(QStringLiteral("B"));
    // The filter ignores case and matches anywhere in the name, so "B" also finds abbaye.
    QCOMPARE(f.viewRows(), (QStringList{"abbaye", "Bar"}));
    // Cave is hidden, so it has no view row, yet it remains the current room because its stored
    // row is untouched. Typing in the search field must not change the venue, hence no signal.
    QCOMPARE(f.settings->roomIndex(), -1);
    QCOMPARE(f.settings->currentRoom(), QStringLiteral("Cave"));
    QCOMPARE(f.indexChanged.count(), 0);

    // A view row under the filter maps to the room's place in the stored list.
    f.settings->setRoomIndex(1);
    QCOMPARE(f.storedIndex(), 0);
    QCOMPARE(f.settings->currentRoom(), QStringLiteral("Bar"));

    // A room added under the filter enters the view at the next search.
    f.settings->addRoom(QStringLiteral("Bastille"));
    QCOMPARE(f.viewRows(), (QStringList{"abbaye", "Bar"}));
    f.settings->filterRooms(QStringLiteral("ba"));
    QCOMPARE(f.viewRows(), (QStringList{"abbaye", "Bar", "Bastille"}));

    f.settings->filterRooms(QString());
    QCOMPARE(f.viewRows(), (QStringList{"abbaye", "Bar", "Bastille", "Cave", "Scene"}));
    // With the filter gone, Bar is back at view row 1 and is still the room chosen under the
    // filter.
    QCOMPARE(f.settings->roomIndex(), 1);
}

void TestRoomList::removeKeepsOrReplacesTheCurrentRoom_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("removedViewRow");
    QTest::addColumn<QString>("currentAfter");
    QTest::addColumn<int>("storedAfter");
    // The view rows that roomIndexChanged is expected to carry, in order. In the first row below,
    // removing A moves c from view row 2 to row 1, while its stored row stays 0.
    QTest::addColumn<QVariantList>("indexSignals");

    // Added as c, A, b: stored (source) order c, A, b; view order A, b, c.
    // Removing another room never hands the venue to a neighbour of the removed one.
    QTest::newRow("other room above in the view") << "c" << 0 << "c" << 0 << QVariantList{1};
    // View row 2 is c, stored first. Removing it moves A from stored row 1 to 0; its view row
    // stays 0 but is announced all the same.
    QTest::newRow("other room stored before") << "A" << 2 << "A" << 0 << QVariantList{0};
    // View row 1 is b, stored after A, so neither number of A changes.
    QTest::newRow("other room stored after") << "A" << 1 << "A" << 1 << QVariantList{0};
    // Removing c, stored first, moves b from stored row 2 to 1.
    QTest::newRow("other room, last of the view") << "b" << 2 << "b" << 1 << QVariantList{1};
    // A gives way to b, which takes over view row 0. The store is then c, b, so b is stored as row
    // 1.
    QTest::newRow("current room: the next in the view") << "A" << 0 << "b" << 1 << QVariantList{0};
    // No room follows c in the view, so the choice falls to none and not back to b.
    QTest::newRow("current room, last of the view: none")
        << "c" << 2 << "" << -1 << QVariantList{-1};
    QTest::newRow("no current room stays none") << "" << 1 << "" << -1 << QVariantList{};
}

void TestRoomList::removeKeepsOrReplacesTheCurrentRoom()
{
    QFETCH(QString, current);
    QFETCH(int, removedViewRow);
    QFETCH(QString, currentAfter);
    QFETCH(int, storedAfter);
    QFETCH(QVariantList, indexSignals);

    RoomFixture f;
    f.addRooms({"c", "A", "b"});
    // The table names rooms; setRoomIndex() wants a view row, so the name is looked up in the view
    // first.
    if (!current.isEmpty())
        f.settings->setRoomIndex(f.viewRows().indexOf(current));
    QCOMPARE(f.settings->currentRoom(), current);
    // Read before the removal, since afterwards the same row holds another room or none.
    const QString removed = f.viewRows().at(removedViewRow);
    f.clearSpies();

    f.settings->removeRoom(removedViewRow);

    QVERIFY(!f.storedRooms().contains(removed));
    QCOMPARE(f.storedRooms().size(), 2);
    QCOMPARE(f.viewRows().size(), 2);
    QCOMPARE(f.settings->currentRoom(), currentAfter);
    QCOMPARE(f.storedIndex(), storedAfter);
    // Only the first argument of each signal is kept. qAsConst() lets the loop read the spy's list
    // without detaching it.
    QVariantList emitted;
    for (const QList<QVariant> &arguments : qAsConst(f.indexChanged))
        emitted.append(arguments.at(0));
    QCOMPARE(emitted, indexSignals);
    // roomIndex() is checked against the view itself, apart from what the signals said.
    QCOMPARE(f.settings->roomIndex(),
             currentAfter.isEmpty() ? -1 : f.viewRows().indexOf(currentAfter));
    QCOMPARE(f.modelChanged.count(), 1);
}

void TestRoomList::removeUnderAFilterRemovesTheRightRoom()
{
    RoomFixture f;
    f.addRooms({"Cave", "Bar", "abbaye", "Scene"});
    f.settings->setRoomIndex(3); // Scene, stored row 3
    f.settings->filterRooms(QStringLiteral("b"));
    QCOMPARE(f.viewRows(), (QStringList{"abbaye", "Bar"}));

    // Row 1 of the filtered view is Bar, stored as row 1. Its removal moves Scene, hidden by the
    // filter, from stored row 3 to 2, and it must stay current.
    f.settings->removeRoom(1);

    QCOMPARE(f.storedRooms(), (QStringList{"Cave", "abbaye", "Scene"}));
    QCOMPARE(f.viewRows(), QStringList{"abbaye"});
    QCOMPARE(f.settings->currentRoom(), QStringLiteral("Scene"));
    QCOMPARE(f.storedIndex(), 2);
}

void TestRoomList::removeOfAMissingRowDoesNothing_data()
{
    QTest::addColumn<int>("row");
    // With two rooms the valid rows are 0 and 1, so 2 is the first one past the end.
    QTest::newRow("past the end") << 2;
    QTest::newRow("negative") << -1;
}

void TestRoomList::removeOfAMissingRowDoesNothing()
{
    QFETCH(int, row);
    RoomFixture f;
    f.addRooms({"A", "B"});
    f.settings->setRoomIndex(1);
    f.clearSpies();

    f.settings->removeRoom(row);

    QCOMPARE(f.storedRooms(), (QStringList{"A", "B"}));
    QCOMPARE(f.viewRows(), (QStringList{"A", "B"}));
    QCOMPARE(f.storedIndex(), 1);
    QCOMPARE(f.indexChanged.count(), 0);
    QCOMPARE(f.modelChanged.count(), 0);
}

void TestRoomList::invalidStoredIndexGivesNoRoom()
{
    RoomFixture f;
    f.addRooms({"A", "B"});
    // Written straight into the store, past setRoomIndex(), as a damaged or outdated settings file
    // would supply it. With two rooms, row 7 does not exist.
    f.settings->Settings()->setValue(QStringLiteral("General/RoomIndex"), 7);
    QCOMPARE(f.settings->roomIndex(), -1);
    QCOMPARE(f.settings->currentRoom(), QString());

    // Removing a room does not turn the stale index into a real room.
    f.settings->removeRoom(0);
    QCOMPARE(f.settings->currentRoom(), QString());
    QCOMPARE(f.indexChanged.count(), 0);
}

void TestRoomList::roomsModelCannotBeCleared()
{
    RoomFixture f;
    FilterProxyModel *proxy = f.settings->roomsModel();
    // A null model is ignored: the proxy stays in place and no signal is sent.
    f.settings->setRoomsModel(nullptr);
    QCOMPARE(f.settings->roomsModel(), proxy);
    QCOMPARE(f.modelChanged.count(), 0);

    // The store keeps working on its proxy.
    f.settings->addRoom(QStringLiteral("A"));
    f.settings->setRoomIndex(0);
    f.settings->removeRoom(0);
    QCOMPARE(f.storedRooms(), QStringList());

    FilterProxyModel other;
    f.settings->setRoomsModel(&other);
    QCOMPARE(f.settings->roomsModel(), &other);
    // One signal for adding A, one for removing it and one for the new model; choosing the room
    // sends none of this kind.
    QCOMPARE(f.modelChanged.count(), 3);
    // The original proxy is put back because other is a local declared after the fixture: it is
    // destroyed first, while the settings would still refer to it.
    f.settings->setRoomsModel(proxy);
}

void TestRoomList::roomsSurviveARestart()
{
    // The home outlives both settings objects. The inner block destroys the first one before the
    // second reads the same store.
    TempHome home;
    {
        ApplicationSettings settings;
        settings.addRoom(QStringLiteral("Scène"));
        settings.addRoom(QStringLiteral("Bar"));
        settings.setRoomIndex(1); // Scene
    }
    ApplicationSettings restarted;
    QCOMPARE(restarted.roomsModel()->rowCount(), 2);
    QCOMPARE(restarted.roomsModel()->index(0, 0).data().toString(), QStringLiteral("Bar"));
    // Scene is stored as row 0 but sorts after Bar, so the restored choice appears as view row 1.
    QCOMPARE(restarted.roomIndex(), 1);
    QCOMPARE(restarted.currentRoom(), QStringLiteral("Scene"));
}

void TestRoomList::proxyStaysAConsistentModel()
{
    RoomFixture f;
    // From here on the tester checks the model's signals and indexes at each change. It is
    // attached while the list is still empty, so the first insertions are covered too.
    QAbstractItemModelTester tester(f.settings->roomsModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.addRooms({"Cave", "bar", "Abbaye", "scene", "Bastille"});
    // Leaves Abbaye, bar, Bastille and Cave, so the removal of row 1 takes bar out from the middle
    // of a filtered view.
    f.settings->filterRooms(QStringLiteral("a"));
    f.settings->removeRoom(1);
    // Nothing matches, so the next room is added while the view is empty, and lifting the filter
    // then has to bring back several rows at once.
    f.settings->filterRooms(QStringLiteral("zz"));
    f.settings->addRoom(QStringLiteral("Zz top"));
    f.settings->filterRooms(QString());
    f.settings->removeRoom(0);
    // The reset leaves no room, which empties a filled view under the tester's eyes.
    f.settings->initSettings(true);
    QCOMPARE(f.viewRows(), QStringList());
}

void TestRoomList::qmlListsTheRoomsAsModelData()
{
    RoomFixture f;
    f.addRooms({"Cave", "bar"});
    qmlRegisterType<FilterProxyModel>("EngineAPI", 1, 0, "FilterProxyModel");

    QQmlEngine engine;
    // The engine does not own the settings object. The fixture was declared first, so it outlives
    // the engine and the document.
    engine.rootContext()->setContextProperty(QStringLiteral("AppSettings"), f.settings.get());
    QQmlComponent component(&engine);
    // The delegate reads modelData, so the proxy has to go on offering the room name under that
    // name. The names() function collects the delegates by position, which makes their order
    // testable.
    component.setData("import QtQuick 2.15\n"
                      "Item {\n"
                      "    function names() {\n"
                      "        var result = []\n"
                      "        for (var i = 0; i < rooms.count; ++i)\n"
                      "            result.push(rooms.itemAt(i).name)\n"
                      "        return result\n"
                      "    }\n"
                      "    Repeater {\n"
                      "        id: rooms\n"
                      "        model: AppSettings.roomsModel\n"
                      "        delegate: Item { property string name: modelData }\n"
                      "    }\n"
                      "}\n",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));

    // A JavaScript function of a QML object returns its result as a QVariant, here turned into a
    // list of names.
    const auto names = [&root] {
        QVariant result;
        QMetaObject::invokeMethod(root.get(), "names", Q_RETURN_ARG(QVariant, result));
        return result.toStringList();
    };
    QCOMPARE(names(), (QStringList{"bar", "Cave"}));

    // The document is not reloaded: the Repeater has to follow the proxy's row signals. Annexe
    // sorts first, so bar is at row 1 when the next removal takes it.
    f.settings->addRoom(QStringLiteral("Annexe"));
    QCOMPARE(names(), (QStringList{"Annexe", "bar", "Cave"}));
    f.settings->removeRoom(1);
    QCOMPARE(names(), (QStringList{"Annexe", "Cave"}));
}

QTEST_MAIN(TestRoomList)
#include "tst_roomlist.moc"
