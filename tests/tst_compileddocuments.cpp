// The compiled documents that the program carries, asked for the way the QML engine asks for
// them before it loads a document.
#include <QDirIterator>
#include <QtTest>

#include <private/qqmlmetatype_p.h>
#include <private/qv4compileddata_p.h>

namespace
{

// Returns the unit found for the URL, or null when the lookup finds none. The reason for the
// result goes to p_status; a caller that passes nothing still gives the lookup a valid place to
// write, the local variable, whose value is then dropped.
const QV4::CompiledData::Unit *compiledUnit(const QUrl &p_url,
                                            QQmlMetaType::CachedUnitLookupError *p_status = nullptr)
{
    QQmlMetaType::CachedUnitLookupError status;
    const QV4::CompiledData::Unit *unit =
        QQmlMetaType::findCachedCompilationUnit(p_url, p_status ? p_status : &status);
    return unit;
}

} // namespace

class TestCompiledDocuments : public QObject
{
    Q_OBJECT

private slots:
    void urlFormsOfTheRootDocument_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("found");
        QTest::newRow("resource url") << QUrl("qrc:/qml/qml/main_eglfs.qml") << true;
        QTest::newRow("three slashes") << QUrl("qrc:///qml/qml/main_eglfs.qml") << true;
        QTest::newRow("parent folder") << QUrl("qrc:/qml/qml/images/../main_eglfs.qml") << true;
        // The lookup has to bring the path to one form first: this row and the parent folder row
        // name the root document by a different string and must still reach the same unit.
        QTest::newRow("doubled slash") << QUrl("qrc:/qml//qml/main_eglfs.qml") << true;
        QTest::newRow("no leading slash") << QUrl("qrc:qml/qml/main_eglfs.qml") << true;
        QTest::newRow("file url") << QUrl("file:///qml/qml/main_eglfs.qml") << false;
        QTest::newRow("unknown document") << QUrl("qrc:/qml/qml/NoSuchPage.qml") << false;
        QTest::newRow("document outside the folder") << QUrl("qrc:/main_eglfs.qml") << false;
        QTest::newRow("not a document") << QUrl("qrc:/qtquickcontrols2.conf") << false;
    }

    void urlFormsOfTheRootDocument()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, found);
        const QV4::CompiledData::Unit *root = compiledUnit(QUrl("qrc:/qml/qml/main_eglfs.qml"));
        // The root unit is the reference for the pointer comparison below, so the rows that expect
        // no unit also stop here if it cannot be found.
        QVERIFY(root);
        QQmlMetaType::CachedUnitLookupError status;
        const QV4::CompiledData::Unit *unit = compiledUnit(url, &status);
        if (found) {
            QCOMPARE(unit, root);
            QCOMPARE(status, QQmlMetaType::CachedUnitLookupError::NoError);
        } else {
            QVERIFY(!unit);
            QCOMPARE(status, QQmlMetaType::CachedUnitLookupError::NoUnitFound);
        }
    }

    void everyDocumentHasItsUnit()
    {
        QStringList documents;
        QDirIterator it(QStringLiteral(":/qml/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            documents << it.next();
        // Guards the loop below, which would pass without checking anything if the folder listing
        // came back empty.
        QVERIFY(documents.contains(QStringLiteral(":/qml/qml/main_eglfs.qml")));

        // Keyed by the unit's address, with the document as value, so that a failure can name both
        // documents that share a unit.
        QHash<const QV4::CompiledData::Unit *, QString> units;
        for (const QString &document : qAsConst(documents)) {
            // Resource paths begin with a colon, so ":/qml/qml/main_eglfs.qml" becomes
            // "qrc:/qml/qml/main_eglfs.qml".
            const QUrl url(QStringLiteral("qrc") + document);
            const QV4::CompiledData::Unit *unit = compiledUnit(url);
            QVERIFY2(unit, qPrintable(document));
            // One unit per document.
            QVERIFY2(!units.contains(unit), qPrintable(document + " = " + units.value(unit)));
            units.insert(unit, document);
            // The source stays beside it: the engine falls back to it.
            QFile source(document);
            QVERIFY2(source.open(QIODevice::ReadOnly) && source.size() > 0, qPrintable(document));
        }
    }
};

QTEST_MAIN(TestCompiledDocuments)
#include "tst_compileddocuments.moc"
