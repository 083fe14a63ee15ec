// The resource tree that the program carries: every path the code names, the generated icons,
// the fonts, the style file, the display configuration and the device-settings menu.
#include "app/applicationfonts.h"

#include <QDomDocument>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSettings>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QtTest>

namespace
{

// Names without the _black_24dp suffix, which the tests append. An entry added here is checked for
// presence, for size and for a drawing of its own.
const QStringList materialIcons = {"add",
                                   "app_settings_alt",
                                   "check",
                                   "clear",
                                   "content_copy",
                                   "edit",
                                   "fiber_manual_record",
                                   "fullscreen",
                                   "fullscreen_exit",
                                   "graphic_eq",
                                   "info",
                                   "menu",
                                   "mic",
                                   "mic_off",
                                   "person",
                                   "pin",
                                   "screenshot",
                                   "security_update",
                                   "settings",
                                   "show_chart",
                                   "stop_circle",
                                   "sync",
                                   "history",
                                   "mic_none",
                                   "swap_vert",
                                   "volume_off",
                                   "volume_up"};

// File names used as they are, without a suffix. These pictures have no fixed size, so they are
// only required to draw something.
const QStringList productPictures = {"measure_adult_on",
                                     "measure_adult_off",
                                     "measure_child_on",
                                     "measure_child_off",
                                     "settings_adult",
                                     "settings_child",
                                     "measure_screenshot",
                                     "icon",
                                     "icon_bis",
                                     "software_logo_black_bis",
                                     "software_logo_full_white",
                                     "software_logo_white"};

// The variable part of the font file names: Bold stands for Roboto-Bold.ttf.
const QStringList fontFaces = {"Black", "Bold", "Light", "Medium", "Regular", "Thin"};

// The leading colon selects the Qt resource system, so nothing is read from disk: "icon" gives
// :/qml/qml/images/svg/icon.svg.
QString svgPath(const QString &p_name)
{
    return QStringLiteral(":/qml/qml/images/svg/") + p_name + QStringLiteral(".svg");
}

// The picture drawn into a transparent image: how many pixels it covers.
int coveredPixels(QSvgRenderer &p_renderer, const QSize &p_size)
{
    // The format needs an alpha channel for the count below, and the fill is required because a
    // new QImage holds uninitialised pixels.
    QImage image(p_size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Without a target rectangle the drawing is scaled to the whole image, so a 24 by 24 icon
    // fills a 96 by 96 one.
    p_renderer.render(&painter);
    // Ends the drawing before the pixels are read back.
    painter.end();
    // Any alpha above zero counts, so the faint pixels of smoothed edges are included.
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return covered;
}

} // namespace

// Resources are looked up by literal path at run time, so a renamed or forgotten file would not
// stop the build. The tables give one row per file, and a failure therefore carries the name of
// the file concerned.
class TestResourceTree : public QObject
{
    Q_OBJECT

private slots:
    void pathsExistAndAreNotEmpty_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("root document") << ":/qml/qml/main_eglfs.qml";
        for (const QString &icon : materialIcons)
            QTest::newRow(qPrintable(icon)) << svgPath(icon + QStringLiteral("_black_24dp"));
        for (const QString &picture : productPictures)
            QTest::newRow(qPrintable(picture)) << svgPath(picture);
        QTest::newRow("png logo") << ":/qml/qml/images/png/software_logo_white_bis.png";
        for (const QString &face : fontFaces)
            QTest::newRow(qPrintable(face))
                << QStringLiteral(":/qml/fonts/qml/fonts/Roboto-%1.ttf").arg(face);
        // The repeated folders belong to the resource path and have to be spelt out in full, as in
        // the font paths above.
        QTest::newRow("loading") << ":/images/gif/qml/images/gif/loading.gif";
        QTest::newRow("application catalogue") << ":/translations/kestralum_fr.qm";
        QTest::newRow("qt catalogue") << ":/translations/qt_fr.qm";
        QTest::newRow("supplementary catalogue") << ":/translations/qt_du_fr.qm";
        QTest::newRow("settings menu") << ":/translations/settingsview_fr.xml";
        QTest::newRow("style") << ":/qtquickcontrols2.conf";
        QTest::newRow("display") << ":/linux/display.conf";
    }

    void pathsExistAndAreNotEmpty()
    {
        QFETCH(QString, path);
        QFile file(path);
        // Opening fails when the path is not in the resource tree. An empty file opens without
        // trouble, hence the separate size check.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        QVERIFY2(file.size() > 0, qPrintable(path));
    }

    void iconsAreDrawn24By24_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &icon : materialIcons)
            QTest::newRow(qPrintable(icon)) << icon;
    }

    void iconsAreDrawn24By24()
    {
        QFETCH(QString, name);
        // The renderer is invalid when the file is missing or is not usable SVG, so this also
        // guards the measurements that follow.
        QSvgRenderer renderer(svgPath(name + QStringLiteral("_black_24dp")));
        QVERIFY(renderer.isValid());
        // The default size and the view box are separate facts in an SVG: a file could declare 24
        // by 24 and still draw in other coordinates, which would scale its glyph differently from
        // its neighbours.
        QCOMPARE(renderer.defaultSize(), QSize(24, 24));
        QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 24, 24));
        // Neither blank nor a filled square: a glyph covers part of its box.
        const int covered = coveredPixels(renderer, QSize(96, 96));
        // The image has 9216 pixels. The lower bound is 9216 / 50, which integer division makes
        // 184, and the upper bound is 9216 * 9 / 10, or 8294.
        QVERIFY2(covered > 96 * 96 / 50, qPrintable(QString::number(covered)));
        QVERIFY2(covered < 96 * 96 * 9 / 10, qPrintable(QString::number(covered)));
    }

    void iconsDiffer()
    {
        // Each name has its own glyph: no two icons share a drawing.
        QHash<QByteArray, QString> seen;
        // Files are compared byte for byte. The hash goes from content to the first icon that had
        // it, so a failure names both: if history repeated the drawing of sync, it would print
        // "history = sync".
        for (const QString &icon : materialIcons) {
            QFile file(svgPath(icon + QStringLiteral("_black_24dp")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            QVERIFY2(!seen.contains(content), qPrintable(icon + " = " + seen.value(content)));
            seen.insert(content, icon);
        }
    }

    void productPicturesAreDrawn_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &picture : productPictures)
            QTest::newRow(qPrintable(picture)) << picture;
    }

    void productPicturesAreDrawn()
    {
        QFETCH(QString, name);
        QSvgRenderer renderer(svgPath(name));
        QVERIFY(renderer.isValid());
        // Drawn at the size the file itself declares, since these pictures follow no common
        // format. One visible pixel is enough.
        QVERIFY(coveredPixels(renderer, renderer.defaultSize()) > 0);
    }

    void logoAndBusyPictureAreImages()
    {
        const QImage logo(QStringLiteral(":/qml/qml/images/png/software_logo_white_bis.png"));
        QVERIFY(!logo.isNull());
        // Tells that the format carries alpha; whether there are solid pixels is counted below.
        QVERIFY(logo.hasAlphaChannel());
        // Light artwork for a dark background.
        int light = 0;
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x) {
                const QRgb pixel = logo.pixel(x, y);
                // The conditional applies to the whole && expression: a pixel adds 1 only if it is
                // fully opaque and its weighted grey exceeds 200 out of 255. Half-transparent
                // edges are left out.
                light += qAlpha(pixel) == 255 && qGray(pixel) > 200 ? 1 : 0;
            }
        QVERIFY(light > 100);

        // More than one frame makes the picture an animation, and read() decodes the first of
        // them, which the frame count alone does not prove.
        QImageReader busy(QStringLiteral(":/images/gif/qml/images/gif/loading.gif"));
        QVERIFY(busy.supportsAnimation());
        QVERIFY2(busy.imageCount() > 1, qPrintable(QString::number(busy.imageCount())));
        QVERIFY(!busy.read().isNull());
    }

    void fontsRegisterAsRoboto()
    {
        // This part must run before the loop below. The loop registers the files itself and would
        // hide a face that registerApplicationFonts() had left out.
        registerApplicationFonts();
        const QStringList styles = QFontDatabase().styles(QStringLiteral("Roboto"));
        for (const char *style : {"Black", "Regular", "Bold", "Thin", "Medium"})
            QVERIFY2(styles.contains(QLatin1String(style)), qPrintable(styles.join(", ")));

        for (const QString &face : fontFaces) {
            // The result is -1 when the font cannot be loaded, so zero is a valid id.
            const int id = QFontDatabase::addApplicationFont(
                QStringLiteral(":/qml/fonts/qml/fonts/Roboto-%1.ttf").arg(face));
            QVERIFY2(id >= 0, qPrintable(face));
            // The list must hold this single name: a face that announced a family of its own would
            // not be found as a style of Roboto.
            QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{"Roboto"});
        }
    }

    void styleFile()
    {
        // In the INI format a section and its key are joined by a slash, so Style under [Controls]
        // is read as Controls/Style.
        QSettings style(QStringLiteral(":/qtquickcontrols2.conf"), QSettings::IniFormat);
        QCOMPARE(style.status(), QSettings::NoError);
        // The point sizes are strings here because the values are compared as text.
        const QMap<QString, QString> expected = {
            {"Controls/Style", "Material"},     {"Material/Theme", "Dark"},
            {"Material/Variant", "Dense"},      {"Material/Accent", "Green"},
            {"Default/Font/Family", "Roboto"},  {"Default/Font/PointSize", "10"},
            {"Material/Font/Family", "Roboto"}, {"Material/Font/PointSize", "10"}};
        // Together with the loop this makes the match exact: equal counts rule out extra keys, and
        // the loop rules out missing or different ones.
        QCOMPARE(style.allKeys().size(), expected.size());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(style.value(it.key()).toString(), it.value());
    }

    void displayConfiguration()
    {
        QFile file(QStringLiteral(":/linux/display.conf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject config = document.object();
        QCOMPARE(config.value("device").toString(), QStringLiteral("/dev/dri/card0"));
        // Comparing with a QJsonValue asks for a real JSON boolean. A missing key or the string
        // "true" would not be equal.
        QCOMPARE(config.value("hwcursor"), QJsonValue(true));
        QCOMPARE(config.value("pbuffers"), QJsonValue(true));
        QCOMPARE(config.value("separateScreens"), QJsonValue(true));
        const QJsonArray outputs = config.value("outputs").toArray();
        QCOMPARE(outputs.size(), 3);
        const QStringList names = {"DSI1", "HDMI1", "HDMI2"};
        for (int i = 0; i < outputs.size(); ++i) {
            const QJsonObject output = outputs.at(i).toObject();
            QCOMPARE(output.value("name").toString(), names.at(i));
            // The default of -1 keeps a missing index from passing as 0 on the first output.
            QCOMPARE(output.value("virtualIndex").toInt(-1), i);
            QCOMPARE(output.value("mode").toString(), QStringLiteral("1920x1080"));
            // toBool() gives false both for a missing key and for an explicit false. The next
            // check settles it: the first output has the key, and the two others must not have it
            // at all.
            QCOMPARE(output.value("primary").toBool(), i == 0);
            QCOMPARE(output.contains("primary"), i == 0);
        }
    }

    void settingsMenu()
    {
        QFile file(QStringLiteral(":/translations/settingsview_fr.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The raw bytes are checked before parsing, because the parsed text no longer shows how
        // the ampersand was escaped. In the parsed titles below it is a plain &.
        QVERIFY(content.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(content.contains("Date &amp; Heure"));

        QDomDocument document;
        QString error;
        QVERIFY2(document.setContent(content, &error), qPrintable(error));
        const QDomElement root = document.documentElement();
        // The document element is itself called xml, apart from the declaration on the first line.
        QCOMPARE(root.tagName(), QStringLiteral("xml"));
        const QDomElement settings = root.firstChildElement(QStringLiteral("settings"));
        // firstChildElement() returns a null element when nothing matches, and the loop below
        // would then run zero times.
        QVERIFY(!settings.isNull());
        // Title, view and path of each entry, in menu order.
        const QList<QStringList> expected = {
            {QStringLiteral("Réseau"), "NetworkSettings", "network"},
            {QStringLiteral("Affichage"), "Display", "display"},
            {QStringLiteral("Date & Heure"), "TimeDate", "timedate"},
            {QStringLiteral("Langue & Région"), "Language", "locale"},
            {QStringLiteral("Alimentation"), "Power", "power"}};
        QList<QStringList> items;
        // Walking by element skips white space and comments between the entries.
        for (QDomElement item = settings.firstChildElement(); !item.isNull();
             item = item.nextSiblingElement()) {
            QCOMPARE(item.tagName(), QStringLiteral("item"));
            // A missing child yields an empty text, which shows up as a difference in the final
            // comparison.
            items << QStringList{item.firstChildElement("title").text(),
                                 item.firstChildElement("view").text(),
                                 item.firstChildElement("path").text()};
        }
        // One comparison covers the number of entries, their order and their three texts.
        QCOMPARE(items, expected);
    }
};

// QFontDatabase needs a GUI application object, which this macro creates and QTEST_GUILESS_MAIN
// would not.
QTEST_MAIN(TestResourceTree)
#include "tst_resourcetree.moc"
