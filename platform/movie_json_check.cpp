#include "platform/movie_json_check.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <cstdio>

namespace lumivex {

namespace {

constexpr double kMaxStage = 16384;
constexpr double kMaxRate = 1000;
constexpr double kMaxFrames = 10'000'000;
constexpr qsizetype kMaxBytes = 256 * 1024 * 1024;

std::nullopt_t fail(QString* problem, const QString& text) {
    if (problem)
        *problem = text;
    return std::nullopt;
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
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

void writeObject(const QJsonObject& object, QByteArray& out) {
    out += '{';
    bool first = true;
    auto member = [&](const QString& key, const QJsonValue& v) {
        if (!first)
            out += ',';
        first = false;
        writeString(key, out);
        out += ':';
        writeValue(v, out);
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

} // namespace

std::optional<QByteArray> PrepareMovieJson(const QByteArray& json, QString* problem,
                                           const MovieAssetEdit& editAsset) {
    if (json.isEmpty())
        return fail(problem, QStringLiteral("empty file"));
    if (json.size() > kMaxBytes)
        return fail(problem, QStringLiteral("file too large"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(problem,
                    QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject())
        return fail(problem, QStringLiteral("not a JSON object"));
    const QJsonObject root = doc.object();
    double w = 0, h = 0, fr = 0, ip = 0, op = 0;
    if (!number(root, "w", w) || !number(root, "h", h) || w < 1 || h < 1 || w > kMaxStage || h > kMaxStage)
        return fail(problem, QStringLiteral("no usable stage size \"w\", \"h\""));
    if (!number(root, "fr", fr) || fr <= 0 || fr > kMaxRate)
        return fail(problem, QStringLiteral("no usable frame rate \"fr\""));
    if (!number(root, "ip", ip) || !number(root, "op", op) || op - ip < 1 || op - ip > kMaxFrames)
        return fail(problem, QStringLiteral("no usable frame range \"ip\", \"op\""));
    if (!root.value(QLatin1String("layers")).isArray())
        return fail(problem, QStringLiteral("no layer list \"layers\""));
    const QJsonValue assets = root.value(QLatin1String("assets"));
    if (!assets.isUndefined() && !assets.isArray())
        return fail(problem, QStringLiteral("\"assets\" is not a list"));
    QByteArray out;
    out.reserve(json.size());
    if (editAsset && assets.isArray()) {
        QJsonArray edited = assets.toArray();
        for (qsizetype i = 0; i < edited.size(); ++i) {
            if (!edited.at(i).isObject())
                continue;
            QJsonObject asset = edited.at(i).toObject();
            editAsset(asset);
            edited.replace(i, asset);
        }
        QJsonObject copy = root;
        copy.insert(QLatin1String("assets"), edited);
        writeObject(copy, out);
        return out;
    }
    writeObject(root, out);
    return out;
}

} // namespace lumivex
