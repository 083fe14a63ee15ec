// Build tool for the resource tree.
//
//   resourcetool icons <font.ttf> <font.css> <output folder> <name>...
//       Writes "<name>_black_24dp.svg" for every icon name: the glyph of the icon font at the code
//       point that the font's style sheet gives the name, as a black path in a 24 x 24 picture.
//   resourcetool render <picture.svg> <picture.png> <width> <height>
//       Renders an SVG picture to a PNG image of the given size on a transparent background.
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace
{

constexpr int iconSize = 24;

int fail(const QString &p_message)
{
    std::fprintf(stderr, "resourcetool: %s\n", qPrintable(p_message));
    return 1;
}

// The icon names of the font's style sheet with their code points
// (".material-icons.<name>:before { content: "\<hex>"; }").
QHash<QString, uint> readCodePoints(const QString &p_cssPath)
{
    QHash<QString, uint> codePoints;
    QFile file(p_cssPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return codePoints;
    const QString css = QString::fromUtf8(file.readAll());
    static const QRegularExpression rule(QStringLiteral(
        R"(\.material-icons\.([a-z0-9_]+):before\s*\{\s*content:\s*"\\([0-9a-fA-F]+)\")"));
    QRegularExpressionMatchIterator it = rule.globalMatch(css);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        codePoints.insert(match.captured(1), match.captured(2).toUInt(nullptr, 16));
    }
    return codePoints;
}

QString number(qreal p_value)
{
    return QString::number(qRound(p_value * 1000.0) / 1000.0, 'g', 8);
}

// The outline as SVG path data: moves, lines and cubic curves, each sub-path closed.
QString pathData(const QPainterPath &p_path)
{
    QString data;
    bool open = false;
    for (int i = 0; i < p_path.elementCount(); ++i) {
        const QPainterPath::Element element = p_path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            if (open)
                data += QLatin1Char('Z');
            data += QLatin1Char('M') + number(element.x) + QLatin1Char(' ') + number(element.y);
            open = true;
            break;
        case QPainterPath::LineToElement:
            data += QLatin1Char('L') + number(element.x) + QLatin1Char(' ') + number(element.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = p_path.elementAt(i + 1);
            const QPainterPath::Element end = p_path.elementAt(i + 2);
            data += QLatin1Char('C') + number(element.x) + QLatin1Char(' ') + number(element.y) +
                    QLatin1Char(' ') + number(c2.x) + QLatin1Char(' ') + number(c2.y) +
                    QLatin1Char(' ') + number(end.x) + QLatin1Char(' ') + number(end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    if (open)
        data += QLatin1Char('Z');
    return data;
}

bool writeFile(const QString &p_path, const QByteArray &p_content)
{
    QSaveFile file(p_path);
    return file.open(QIODevice::WriteOnly) && file.write(p_content) == p_content.size() &&
           file.commit();
}

int writeIcons(const QStringList &p_args)
{
    if (p_args.size() < 4)
        return fail(QStringLiteral("icons needs a font, a style sheet, a folder and names"));
    // At a pixel size of 24 the font's em square is the icon's 24 x 24 grid.
    const QRawFont font(p_args.at(0), iconSize);
    if (!font.isValid())
        return fail(QStringLiteral("cannot read the font %1").arg(p_args.at(0)));
    const QHash<QString, uint> codePoints = readCodePoints(p_args.at(1));
    if (codePoints.isEmpty())
        return fail(QStringLiteral("no code points in %1").arg(p_args.at(1)));

    for (const QString &name : p_args.mid(3)) {
        if (!codePoints.contains(name))
            return fail(QStringLiteral("no icon named %1").arg(name));
        const uint codePoint = codePoints.value(name);
        const QVector<quint32> glyphs =
            font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
        if (glyphs.size() != 1 || glyphs.first() == 0)
            return fail(QStringLiteral("the font has no glyph for %1").arg(name));
        // Glyph outlines sit on the base line (y = 0, upwards negative): move the em box's top
        // to the picture's top.
        const QPainterPath outline = font.pathForGlyph(glyphs.first()).translated(0, font.ascent());
        if (outline.isEmpty())
            return fail(QStringLiteral("the glyph of %1 is empty").arg(name));
        // TrueType outlines are filled by the non-zero winding rule (holes turn the other way).
        const QString svg =
            QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                           "viewBox=\"0 0 24 24\">\n<path fill=\"#000000\" fill-rule=\"nonzero\" "
                           "d=\"%1\"/>\n</svg>\n")
                .arg(pathData(outline));
        const QString path = p_args.at(2) + QLatin1Char('/') + name + "_black_24dp.svg";
        if (!writeFile(path, svg.toUtf8()))
            return fail(QStringLiteral("cannot write %1").arg(path));
    }
    return 0;
}

int renderPicture(const QStringList &p_args)
{
    if (p_args.size() != 4)
        return fail(QStringLiteral("render needs a picture, an image, a width and a height"));
    QSvgRenderer renderer(p_args.at(0));
    if (!renderer.isValid())
        return fail(QStringLiteral("cannot read the picture %1").arg(p_args.at(0)));
    bool widthOk = false;
    bool heightOk = false;
    const int width = p_args.at(2).toInt(&widthOk);
    const int height = p_args.at(3).toInt(&heightOk);
    if (!widthOk || !heightOk || width <= 0 || height <= 0)
        return fail(QStringLiteral("bad image size"));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    QSaveFile file(p_args.at(1));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(p_args.at(1)));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // A build step: no display is needed, nor wanted.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return fail(QStringLiteral("usage: resourcetool icons|render ..."));
    const QString command = args.takeFirst();
    if (command == QLatin1String("icons"))
        return writeIcons(args);
    if (command == QLatin1String("render"))
        return renderPicture(args);
    return fail(QStringLiteral("unknown command %1").arg(command));
}
