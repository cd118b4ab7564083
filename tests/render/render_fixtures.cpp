#include "render_fixtures.h"

#include "templates/package_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

namespace lumivex::test {

namespace {

QString Transform(double x, double y) {
    return QStringLiteral(R"({"a":{"a":0,"k":[0,0]},"p":{"a":0,"k":[%1,%2]},"s":{"a":0,"k":[100,100]},)"
                          R"("r":{"a":0,"k":0},"o":{"a":0,"k":100}})")
        .arg(x)
        .arg(y);
}

} // namespace

QString WriteText(const QString& path, const QByteArray& utf8) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(utf8) != utf8.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

QString MakeTemplatePackage(const QString& dir, const TinyTemplate& t) {
    const QString src = dir + QStringLiteral("/src_") + t.name;
    const int sw = t.width / 2, sh = t.height / 3;
    const QString movie =
        QStringLiteral(R"({"v":"5.5.2","fr":25,"ip":0,"op":%1,"w":%2,"h":%3,)"
                       R"("assets":[{"id":"p1","w":%4,"h":%5,"u":"","p":"zp1.jpg","e":0}],"layers":[)"
                       R"({"ty":2,"refId":"p1","ind":1,"ip":0,"op":%1,"st":0,"ks":%6},)"
                       R"({"ty":1,"sc":"%7","sw":%2,"sh":%3,"ind":2,"ip":0,"op":%1,"st":0,"ks":%8}]})")
            .arg(t.frames)
            .arg(t.width)
            .arg(t.height)
            .arg(sw)
            .arg(sh)
            .arg(Transform(t.width / 4, 4), t.background.name(), Transform(0, 0));
    WriteText(src + QStringLiteral("/movie.json"), movie.toUtf8());

    TemplateSource source;
    source.name = t.name;
    source.durationFrames = t.frames;
    source.width = t.width;
    source.height = t.height;
    source.movieFile = src + QStringLiteral("/movie.json");
    source.slots.append({QStringLiteral("zp1.jpg"), QStringLiteral("jpg"), sw, sh});
    if (!t.songFile.isEmpty())
        source.songs.append({QStringLiteral("tune"), QStringLiteral("MP3"), t.songFile, QStringLiteral("0"),
                             QStringLiteral("0")});
    if (!t.lyricFile.isEmpty())
        source.lyrics.append({QStringLiteral("tune"), QStringLiteral("LRC"), t.lyricFile});
    const QString out = dir + QLatin1Char('/') + t.name + QStringLiteral(".mpg");
    QString error;
    if (!WritePackage(source, out, QString(), &error))
        throw std::runtime_error("cannot pack: " + error.toStdString());
    return out;
}

QString MakePhoto(const QString& path, int w, int h, const QColor& colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QDir().mkpath(QFileInfo(path).path());
    if (!img.save(path, "JPG", 95))
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

int RunProgram(const QString& program, const QStringList& args, QString* out, int timeoutMs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs))
        return -1;
    if (out)
        *out = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString MakeTone(const QString& path, double seconds, int frequency) {
    QDir().mkpath(QFileInfo(path).path());
    QString out;
    const int rc = RunProgram(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
         QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(frequency).arg(seconds),
         QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("64k"),
         path},
        &out);
    if (rc != 0)
        throw std::runtime_error("ffmpeg failed: " + out.toStdString());
    return path;
}

ProbeResult Probe(const QString& file) {
    QString out;
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_type,codec_name,width,height,r_frame_rate:format=duration"),
             QStringLiteral("-of"), QStringLiteral("json"), file});
    p.waitForFinished(60000);
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    ProbeResult r;
    for (const QJsonValue& v : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = v.toObject();
        const QString type = s.value(QStringLiteral("codec_type")).toString();
        if (type == QLatin1String("video") && r.videoCodec.isEmpty()) {
            r.videoCodec = s.value(QStringLiteral("codec_name")).toString();
            r.width = s.value(QStringLiteral("width")).toInt();
            r.height = s.value(QStringLiteral("height")).toInt();
            r.frameRate = s.value(QStringLiteral("r_frame_rate")).toString();
        } else if (type == QLatin1String("audio") && r.audioCodec.isEmpty()) {
            r.audioCodec = s.value(QStringLiteral("codec_name")).toString();
        }
    }
    r.duration = root.value(QStringLiteral("format"))
                     .toObject()
                     .value(QStringLiteral("duration"))
                     .toString()
                     .toDouble();
    return r;
}

int ProbeVideoFrames(const QString& file) {
    QString out;
    RunProgram(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"),
                QStringLiteral("default=nw=1:nk=1"), file},
               &out);
    bool ok = false;
    const int n = out.trimmed().toInt(&ok);
    return ok ? n : -1;
}

QList<QImage> ExtractFrames(const QString& file, const QList<int>& indices) {
    QTemporaryDir dir;
    QStringList select;
    for (int i : indices)
        select << QStringLiteral("eq(n\\,%1)").arg(i);
    QString out;
    RunProgram(QStringLiteral("ffmpeg"),
               {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                QStringLiteral("-i"), file, QStringLiteral("-vf"),
                QStringLiteral("select=") + select.join(QLatin1Char('+')), QStringLiteral("-vsync"),
                QStringLiteral("0"), dir.path() + QStringLiteral("/f%03d.png")},
               &out);
    QList<QImage> frames;
    for (int k = 0; k < indices.size(); ++k)
        frames << QImage(dir.path() + QStringLiteral("/f%1.png").arg(k + 1, 3, 10, QLatin1Char('0')));
    return frames;
}

} // namespace lumivex::test
