#include "platform/movie_json_check.h"

#include "platform/stored_png.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace lumivex {

namespace {

constexpr double kMaxStage = 16384;
constexpr double kMaxRate = 1000;

Error notAMovie(const QString& why) {
    return Error{Error::Kind::Format, {}, why};
}

bool number(const QJsonObject& o, const char* key, double& value) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return false;
    value = v.toDouble();
    return std::isfinite(value);
}

void writeValue(const QJsonValue& value, QByteArray& out);

void writeString(const QString& text, QByteArray& out) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    // Runs that need no escape go in whole: embedded pictures are megabytes of them.
    qsizetype run = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto u = static_cast<unsigned char>(c);
        if (c != '"' && c != '\\' && u >= 0x20)
            continue;
        out.append(utf8.constData() + run, i - run);
        run = i + 1;
        if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += '\\';
            out += c;
        }
    }
    out.append(utf8.constData() + run, utf8.size() - run);
    out += '"';
}

// Where an embedded picture goes in the written movie: its base64 at byte `at` of the text.
struct Splice {
    qsizetype at;
    QImage* picture;
};
using Splices = std::vector<Splice>;

// The text with the pictures' base64 put in, in one allocation of the final size: the pictures are
// megabytes, and a buffer growing around them would copy them over at every step. Each picture
// is let go once written.
QByteArray spliced(const QByteArray& text, const Splices& splices) {
    qsizetype size = text.size();
    for (const Splice& s : splices)
        size += StoredPngBase64Size(*s.picture);
    QByteArray out(size, Qt::Uninitialized);
    char* to = out.data();
    qsizetype from = 0;
    for (const Splice& s : splices) {
        to = std::copy(text.constData() + from, text.constData() + s.at, to);
        to = WriteStoredPngBase64(*s.picture, to);
        *s.picture = QImage();
        from = s.at;
    }
    std::copy(text.constData() + from, text.constData() + text.size(), to);
    return out;
}

void writeObject(const QJsonObject& object, QByteArray& out, MoviePictures* pictures = nullptr,
                 QImage* picture = nullptr, Splices* splices = nullptr);

// The movie's asset list; a picture handed over takes the place of its asset's "p".
void writeAssets(const QJsonArray& assets, MoviePictures& pictures, QByteArray& out, Splices& splices) {
    out += '[';
    for (qsizetype i = 0; i < assets.size(); ++i) {
        if (i)
            out += ',';
        const auto found = pictures.find(i);
        if (found != pictures.end() && assets.at(i).isObject())
            writeObject(assets.at(i).toObject(), out, nullptr, &*found, &splices);
        else
            writeValue(assets.at(i), out);
    }
    out += ']';
}

// `pictures`: the movie's, when this is the movie; `picture`: the picture of this asset's "p".
// Where the pictures go is noted in `splices`.
void writeObject(const QJsonObject& object, QByteArray& out, MoviePictures* pictures, QImage* picture,
                 Splices* splices) {
    out += '{';
    bool first = true;
    auto member = [&](const QString& key, const QJsonValue& v) {
        if (!first)
            out += ',';
        first = false;
        writeString(key, out);
        out += ':';
        if (picture && splices && key == QLatin1String("p")) {
            out += "\"data:image/png;base64,";
            splices->push_back({out.size(), picture});
            out += '"';
        } else if (pictures && splices && key == QLatin1String("assets") && v.isArray()) {
            writeAssets(v.toArray(), *pictures, out, *splices);
        } else {
            writeValue(v, out);
        }
    };
    const QString type = QStringLiteral("ty");
    if (object.contains(type))
        member(type, object.value(type));
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() != type)
            member(it.key(), it.value());
    out += '}';
}

void writeValue(const QJsonValue& value, QByteArray& out) {
    switch (value.type()) {
    case QJsonValue::Object:
        writeObject(value.toObject(), out);
        break;
    case QJsonValue::Array: {
        out += '[';
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i)
                out += ',';
            writeValue(array.at(i), out);
        }
        out += ']';
        break;
    }
    case QJsonValue::String:
        writeString(value.toString(), out);
        break;
    case QJsonValue::Double: {
        const double d = value.toDouble();
        if (std::trunc(d) == d && std::abs(d) < 1e15)
            out += QByteArray::number(static_cast<qint64>(d));
        else
            out += QByteArray::number(d, 'g', 17);
        break;
    }
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    default:
        out += "null";
        break;
    }
}

// The largest number an animatable property takes: its fixed value, or the first component of
// every keyframe's start and end values.
double MaxValue(const QJsonValue& property) {
    const QJsonValue k = property.toObject().value(QLatin1String("k"));
    double best = 0;
    const auto take = [&best](const QJsonValue& v) {
        const double d = v.isArray() ? v.toArray().at(0).toDouble() : v.toDouble();
        if (std::isfinite(d) && d > best)
            best = d;
        if (!std::isfinite(d))
            best = HUGE_VAL;
    };
    if (k.isArray() && !k.toArray().isEmpty() && k.toArray().at(0).isObject()) {
        for (const QJsonValue& key : k.toArray()) {
            take(key.toObject().value(QLatin1String("s")));
            take(key.toObject().value(QLatin1String("e")));
        }
    } else {
        take(k);
    }
    return best;
}

// Points of a path property: the vertex list of its value, the longest over its keyframes.
double PathPoints(const QJsonValue& property) {
    const QJsonValue k = property.toObject().value(QLatin1String("k"));
    const auto vertices = [](const QJsonValue& shape) {
        const QJsonValue s = shape.isArray() ? shape.toArray().at(0) : shape;
        return double(s.toObject().value(QLatin1String("v")).toArray().size());
    };
    if (k.isArray()) {
        double best = 0;
        for (const QJsonValue& key : k.toArray()) {
            const QJsonObject o = key.toObject();
            best = std::max(
                {best, vertices(o.value(QLatin1String("s"))), vertices(o.value(QLatin1String("e")))});
        }
        return best;
    }
    return vertices(k);
}

// What the player would build for a movie, weighed before rlottie builds it.
class WorkCounter {
  public:
    explicit WorkCounter(const QJsonObject& root) {
        for (const QJsonValue& a : root.value(QLatin1String("assets")).toArray()) {
            const QJsonObject asset = a.toObject();
            if (asset.contains(QLatin1String("layers")))
                precomps_.insert(asset.value(QLatin1String("id")).toString(), asset);
        }
    }

    // Weight of the movie; `problem` says why when it is out of bounds (then the result is HUGE_VAL).
    double movie(const QJsonObject& root, QString& problem) {
        const double w = layers(root.value(QLatin1String("layers")).toArray(), 0);
        problem = problem_;
        return problem_.isEmpty() ? w : HUGE_VAL;
    }

  private:
    double refuse(const QString& why) {
        if (problem_.isEmpty())
            problem_ = why;
        return HUGE_VAL;
    }

    double layers(const QJsonArray& list, int depth) {
        if (depth > kMaxMovieDepth)
            return refuse(QStringLiteral("预合成嵌套超过 %1 层").arg(kMaxMovieDepth));
        double total = 0;
        for (const QJsonValue& v : list) {
            total += layer(v.toObject(), depth);
            if (total > kMaxMovieWork)
                return refuse(QStringLiteral("动画要求的绘制工作量太大(图层、形状、复制)"));
        }
        return total;
    }

    double layer(const QJsonObject& l, int depth) {
        double total = 1;
        for (const QJsonValue& mask : l.value(QLatin1String("masksProperties")).toArray())
            total += 1 + PathPoints(mask.toObject().value(QLatin1String("pt")));
        total += shapes(l.value(QLatin1String("shapes")).toArray(), depth);
        if (l.value(QLatin1String("ty")).toInt(-1) == 0) {
            const QString ref = l.value(QLatin1String("refId")).toString();
            const auto asset = precomps_.constFind(ref);
            if (asset != precomps_.constEnd()) {
                if (open_.contains(ref))
                    return refuse(QStringLiteral("预合成“%1”包含了它自己").arg(ref));
                auto known = weights_.constFind(ref);
                if (known == weights_.constEnd()) {
                    open_.insert(ref);
                    const double w = layers(asset->value(QLatin1String("layers")).toArray(), depth + 1);
                    open_.remove(ref);
                    known = weights_.insert(ref, w);
                }
                total += *known;
            }
        }
        return total;
    }

    double shapes(const QJsonArray& items, int depth) {
        if (depth > kMaxMovieDepth * 4)
            return refuse(QStringLiteral("形状组嵌套太深"));
        double total = 0;
        for (const QJsonValue& v : items) {
            const QJsonObject item = v.toObject();
            const QString type = item.value(QLatin1String("ty")).toString();
            if (type == QLatin1String("gr")) {
                total += 1 + shapes(item.value(QLatin1String("it")).toArray(), depth + 1);
            } else if (type == QLatin1String("rp")) {
                // A repeater copies everything above it in its group.
                const double copies = MaxValue(item.value(QLatin1String("c")));
                if (copies > kMaxRepeaterCopies)
                    return refuse(QStringLiteral("复制器要求超过 %1 个副本").arg(kMaxRepeaterCopies));
                total = total * std::max(copies, 1.0) + 1;
            } else if (type == QLatin1String("sh")) {
                total += 1 + PathPoints(item.value(QLatin1String("ks")));
            } else if (type == QLatin1String("sr")) {
                total += 1 + 2 * MaxValue(item.value(QLatin1String("pt")));
            } else {
                total += 1;
            }
            if (total > kMaxMovieWork)
                return refuse(QStringLiteral("动画要求的绘制工作量太大(图层、形状、复制)"));
        }
        return total;
    }

    QHash<QString, QJsonObject> precomps_;
    QHash<QString, double> weights_;
    QSet<QString> open_;
    QString problem_;
};

// Pixels of a picture as its header says; -1 when no header can be read.
qint64 PicturePixels(QImageReader& reader) {
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return -1;
    return qint64(size.width()) * size.height();
}

// A transparent pixel as a PNG data URI.
QString blankPicture() {
    static const QString uri = [] {
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.fill(Qt::transparent);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pixel.save(&buffer, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }();
    return uri;
}

// Checks the image assets: paths stay inside the folder, all pictures together within the pixel
// bound, each counted at its declared size where that is larger than its own (rlottie and the
// fitting scale a picture to it, whether a layer shows it or not). An embedded picture whose
// header Qt cannot read is replaced by a transparent pixel: rlottie's decoder skips the checks
// Qt's makes (a PNG whose header fails its CRC), so it would decode what no bound has weighed.
Result<void> CheckImages(QJsonObject& root, const QString& resourceFolder) {
    const QString folder = QDir::cleanPath(resourceFolder.isEmpty() ? QStringLiteral(".") : resourceFolder);
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    qint64 pixels = 0;
    QJsonArray assets = root.value(QLatin1String("assets")).toArray();
    bool blanked = false;
    for (qsizetype i = 0; i < assets.size(); ++i) {
        QJsonObject asset = assets.at(i).toObject();
        if (asset.contains(QLatin1String("layers")) || !asset.contains(QLatin1String("p")))
            continue;
        const QString id = asset.value(QLatin1String("id")).toString();
        const QString file = asset.value(QLatin1String("p")).toString();
        if (file.isEmpty())
            continue;
        double dw = 0, dh = 0;
        number(asset, "w", dw);
        number(asset, "h", dh);
        if (dw > kMaxStage || dh > kMaxStage || dw < 0 || dh < 0)
            return notAMovie(QStringLiteral("图片“%1”声明的大小超过 %2 像素").arg(id).arg(kMaxStage));
        qint64 count = -1;
        if (asset.value(QLatin1String("e")).toInt(0) != 0) {
            // Embedded: rlottie decodes "data:...;base64,<data>" only.
            if (!file.startsWith(QLatin1String("data:")))
                continue;
            QByteArray bytes =
                QByteArray::fromBase64(file.mid(file.indexOf(QLatin1Char(',')) + 1).toLatin1());
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            count = PicturePixels(reader);
            if (count < 0) {
                asset.insert(QLatin1String("p"), blankPicture());
                assets.replace(i, asset);
                blanked = true;
                continue;
            }
        } else {
            const QString relative = asset.value(QLatin1String("u")).toString() + file;
            const QString path = QDir::cleanPath(folder + QLatin1Char('/') + relative);
            const QFileInfo info(path);
            const QString real = info.exists() ? info.canonicalFilePath() : path;
            const QString inside = info.exists() ? realFolder : folder;
            if (relative.startsWith(QLatin1Char('/')) || !real.startsWith(inside + QLatin1Char('/')))
                return notAMovie(QStringLiteral("图片“%1”在动画所在的文件夹之外").arg(id));
            if (info.exists()) {
                QImageReader reader(real);
                count = PicturePixels(reader);
                if (count < 0 && info.isFile() && info.size() > 0)
                    return Error{Error::Kind::Picture, real, QStringLiteral("图片“%1”无法读取").arg(id)};
            }
            if (count < 0)
                count = qint64(dw) * qint64(dh); // still to come (a slot's photo): as declared
        }
        pixels += std::max(count, qint64(dw) * qint64(dh));
        if (pixels > kMaxMovieImagePixels)
            return notAMovie(QStringLiteral("图片合计超过 %1 像素").arg(kMaxMovieImagePixels));
    }
    if (blanked)
        root.insert(QLatin1String("assets"), assets);
    return {};
}

} // namespace

Result<QByteArray> PrepareMovieJson(const QByteArray& json, const MovieEdit& edit,
                                    const QString& resourceFolder, const MovieVariant& variant,
                                    QByteArray* variantJson) {
    if (json.isEmpty())
        return notAMovie(QStringLiteral("文件是空的"));
    if (json.size() > kMaxMovieBytes)
        return notAMovie(QStringLiteral("文件太大"));
    // rlottie compares keys as C strings: "shapes\0x" is "shapes" to it but not to these checks.
    if (json.contains('\0') || json.contains("\\u0000"))
        return notAMovie(QStringLiteral("文件里有空字符(NUL)"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return notAMovie(QStringLiteral("不是有效的 JSON(第 %1 字节附近有错)").arg(error.offset));
    if (!doc.isObject())
        return notAMovie(QStringLiteral("不是一个 JSON 对象"));
    QJsonObject root = doc.object();
    double w = 0, h = 0, fr = 0, ip = 0, op = 0;
    if (!number(root, "w", w) || !number(root, "h", h) || w < 1 || h < 1 || w > kMaxStage || h > kMaxStage)
        return notAMovie(QStringLiteral("没有可用的画面大小 \"w\"、\"h\""));
    if (!number(root, "fr", fr) || fr <= 0 || fr > kMaxRate)
        return notAMovie(QStringLiteral("没有可用的帧率 \"fr\""));
    if (!number(root, "ip", ip) || !number(root, "op", op) || op - ip < 1 || op - ip > kMaxMovieFrames)
        return notAMovie(QStringLiteral("没有可用的帧范围 \"ip\"、\"op\""));
    if (!root.value(QLatin1String("layers")).isArray())
        return notAMovie(QStringLiteral("没有图层列表 \"layers\""));
    const QJsonValue assets = root.value(QLatin1String("assets"));
    if (!assets.isUndefined() && !assets.isArray())
        return notAMovie(QStringLiteral("\"assets\" 不是列表"));
    // Bounded before anything reads a picture or rlottie builds the movie.
    QString why;
    if (WorkCounter(root).movie(root, why) > kMaxMovieWork || !why.isEmpty())
        return notAMovie(why.isEmpty() ? QStringLiteral("动画要求的绘制工作量太大") : why);
    if (Result<void> images = CheckImages(root, resourceFolder); !images)
        return images.error();
    QByteArray out;
    out.reserve(json.size());
    if (edit) {
        QJsonObject copy = root;
        MoviePictures pictures;
        edit(copy, pictures);
        if (variant && variantJson) {
            QJsonObject other = copy;
            MoviePictures otherPictures = pictures;
            if (variant(other, otherPictures)) {
                QByteArray text;
                Splices otherSplices;
                writeObject(other, text, &otherPictures, nullptr, &otherSplices);
                *variantJson = otherSplices.empty() ? text : spliced(text, otherSplices);
            }
        }
        Splices splices;
        writeObject(copy, out, &pictures, nullptr, &splices);
        return splices.empty() ? out : spliced(out, splices);
    }
    writeObject(root, out);
    return out;
}

} // namespace lumivex
